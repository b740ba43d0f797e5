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
    // Every right until the rights of the user are read (the rights work narrows them).
    for (bool& r : GrantedRights)
        r = true;
    static const char* const actions[8] = {"AEkle",   "AYenile", "ASil",     "ASec",
                                           "ACogalt", "AYazdir", "AListele", "ADetay"};
    if (RightsActive) {
        const RightsRow row = ReadFormRights(rightsCode, caption);
        // Without a row the user level decides; a rights table that cannot be read grants nothing.
        for (int i = 0; i < 8; ++i) {
            const bool on = RightGranted(row, Right(i), row.found || row.failed);
            action(QLatin1String(actions[i]))->setEnabled(on);
            GrantedRights[i] = on;
        }
        if (menu) {
            const RightsRow m = FindRightsRow(rightsCode, caption + " MENU");
            const bool byItem[9] = {m.LISTE,  m.EKLE,   m.YENILE, m.SIL,  m.SEC,
                                    m.COGALT, m.YAZDIR, m.RAPOR,  m.DETAY};
            const QList<QAction*> items = menu->actions();
            for (int i = 0; i < items.size(); ++i)
                items[i]->setEnabled(m.found || m.failed ? (i < 9 ? byItem[i] : m.RAPOR) : UserLevel > 1);
        }
    }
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
    RightsFormCaption = windowTitle();
    const TFormClass editor = FindFormClass(QStringLiteral("TFYetkiTDev"));
    if (editor.isNull()) {
        ShowInfo(QStringLiteral("Yetki tanımları bu programda henüz yok."));
        return;
    }
    QPointer<QWidget> form;
    OpenForm(editor, form, 0,
             "(FORM=" + QuoteSql(windowTitle()) + " OR FORM=" + QuoteSql(windowTitle() + " Menu") + ")",
             true);
}

void TFStdDev::AFormDizaynExecute() {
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
    try {
        ExecOrOpenSql("DELETE FROM FORMDETAY WHERE FORMADI=" + QuoteSql(objectName()));
        ExecOrOpenSql("DELETE FROM FORMLAR WHERE FORMADI=" + QuoteSql(objectName()));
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
    OpenForm(list, form, 1, "FORMADI=" + QuoteSql(objectName()), true);
}

void TFStdDev::AMenuTasarimExecute() {
    // A command's script runs for everyone who picks it: only the system password edits them.
    if (!SystemPasswordCheck() || !FSDM) return;
    FSDM->BuildUserMenus(this);
    if (EditFormMenuOf(this, StdMenu)) FSDM->BuildUserMenus(this);
}

void TFStdDev::RegisterFormCaption() {
    AddToUsersCfg(windowTitle());
}
