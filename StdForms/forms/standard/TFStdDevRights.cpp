/*
 * Applies the user's rights to the form's actions, menus and grid, and runs the tools for editing
 * rights, form design, design reset, the form list and user menus. ApplyRights stores the eight
 * granted rights in GrantedRights, which the action rules elsewhere read, and enables the matching
 * actions only when the rights are active. Most tools first require the system password, and each
 * reports when the form it opens cannot be found.
 */
#include "TFStdDev.h"

#include "AppFolders.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormDesignerLink.h"
#include "FormMenuEditing.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "Rights.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "StdGridView.h"
#include "TFSDM.h"
#include "Translate.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>

// ---------------------------------------------------------------------------------------
// Rights, design and menu tools

void TFStdDev::ApplyRights(const QString& rightsCode, const QString& caption, QMenuBar* menu) {
    // The order here matches the indices of GrantedRights and of rights.granted.
    static const char* const actions[8] = {"AEkle",   "AYenile", "ASil",     "ASec",
                                           "ACogalt", "AYazdir", "AListele", "ADetay"};
    const FormRights rights = ReadRights(rightsCode, caption);
    for (int i = 0; i < 8; ++i) {
        // GrantedRights is always filled in, even when the rights are not active and the actions
        // keep their enabled state.
        GrantedRights[i] = rights.granted[i];
        if (rights.active) action(QLatin1String(actions[i]))->setEnabled(rights.granted[i]);
    }
    ApplyMenuRights(menu, rights);
    ApplyDataRights(rights);
    // A form without a record page edits in the grid itself. For example, with editing allowed and
    // adding refused, grid cells can be edited but no new rows can be added, and AutoEdit follows
    // the edit right.
    if (!TSR) {
        const bool edit = action(QStringLiteral("AYenile"))->isEnabled();
        const bool add = action(QStringLiteral("AEkle"))->isEnabled();
        DBG->setEditing(edit);
        DBG->setInserting(add);
        dsDBG->AutoEdit = edit;
    }
}

// Rights editor, design, design reset, design record and menu: the tools of the rights
// and design menu.

void TFStdDev::AYetkilerExecute() {
    if (!SystemPasswordCheck()) return;
    const QString key = RightsKeyOf(this);
    // The key is stored in RightsFormCaption before the editor opens, so that the editor can see
    // which form it edits.
    RightsFormCaption = key;
    const TFormClass editor = FindFormClass(QStringLiteral("TFYetkiTDev"));
    if (editor.isNull()) {
        ShowInfo(QStringLiteral("Yetki tanımları bu programda henüz yok."));
        return;
    }
    QPointer<QWidget> form;
    // The filter covers the form's own rights and those of its menu, the same key with " Menu"
    // added.
    OpenForm(editor, form, 0, "(FORM=" + QuoteSql(key) + " OR FORM=" + QuoteSql(key + " Menu") + ")", true);
}

void TFStdDev::AFormDizaynExecute() {
    // Design is blocked only by an explicit "0"; a missing setting defaults to allowed.
    if (ReadConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1")) ==
        QLatin1String("0"))
        throw EUserError(Translate(QStringLiteral("Konfigürasyon Tablosunda Form Tasarimi Aktif Değil")));
    if (!DesignActive) {
        ShowInfo(QStringLiteral("Bu Form İçin Tasarim Aktif Değil !"));
        return;
    }
    FormDesignerLink* link = CurrentFormDesignerLink();
    if (!link) {
        ShowInfo(QStringLiteral("Form tasarımı bu programda henüz yok."));
        return;
    }
    // The link asks for the system password: a design is every user's.
    link->startDesign(this, 1);
}

void TFStdDev::AFormSilExecute() {
    // The reset wipes the design of every user: the system password guards it.
    if (!SystemPasswordCheck()) return;
    if (!ConfirmYesNo(QStringLiteral("Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?"))) return;
    const QString reopen = Translate(QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız"));
    // The "reopen" message is shown whether the deletes succeed or fail; on failure the error is
    // still rethrown.
    try {
        ExecOrOpenSql("DELETE FROM FORMDETAY WHERE FORMADI=" + QuoteSql(objectName()));
        ExecOrOpenSql("DELETE FROM FORMLAR WHERE FORMADI=" + QuoteSql(objectName()));
        // The column layouts are deleted only if the user also agrees and the form has a layout
        // file.
        if (ConfirmYesNo(QStringLiteral("Kolon Tasarımları da Silinsin mi ?")) && !TnmFile.isEmpty())
            QFile::remove(TnmFile);
    } catch (...) {
        ShowInfo(reopen);
        throw;
    }
    ShowInfo(reopen);
}

void TFStdDev::AFormTasAcExecute() {
    if (!SystemPasswordCheck()) return;
    const TFormClass list = FindFormClass(QStringLiteral("TFFormList"));
    if (list.isNull()) {
        ShowInfo(QStringLiteral("Form listesi bu programda henüz yok."));
        return;
    }
    QPointer<QWidget> form;
    // The form list opens filtered to this form's name.
    OpenForm(list, form, 1, "FORMADI=" + QuoteSql(objectName()), true);
}

void TFStdDev::AMenuTasarimExecute() {
    // A command's script runs for everyone who picks it: only the system password edits them.
    if (!SystemPasswordCheck() || !FSDM) return;
    // Menus are built before editing and built again only when the editor reports a change.
    FSDM->BuildUserMenus(this);
    if (EditFormMenuOf(this, StdMenu)) FSDM->BuildUserMenus(this);
}

void TFStdDev::RegisterFormCaption() {
    // Registers the form's rights key in the users' configuration, so that rights can be defined
    // for it.
    AddToUsersCfg(RightsKeyOf(this));
}
