/*
 * Builds and runs the password-change dialog on the simple form's panel, with four upper-casing
 * edits and the code prefilled with the session user. Posting runs change(), which checks the new
 * password against its repeat, finds the user row in the module's tUser set and verifies the old
 * password through UserPasswords. After the user confirms, it writes the new password onto the
 * record. A scope guard cancels any pending edit and closes tUser on every exit, thrown errors
 * included. When the changed user is the session user, the session's password is refreshed from
 * the posted row.
 */
#include "TFSifreD.h"

#include "Dialogs.h"
#include "Errors.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TField.h"
#include "TPanel.h"
#include "Translate.h"
#include "UiServices.h"
#include "UpperCaseEdit.h"
#include "UserPasswords.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

TFSifreD::TFSifreD(QWidget* parent) : TFSimple(parent) {
    setObjectName(QStringLiteral("FSifreD"));
}

void TFSifreD::buildComponents() {
    TFSimple::buildComponents();
    setWindowTitle(QStringLiteral("Sifre Degistirme"));
    BtnPost->setText(QStringLiteral("&Değiştir"));
    auto* form = new QFormLayout(Panel3);
    // Each edit takes the UserPasswords length limit and upper-casing, so what is typed here
    // follows the same rules as the user list's password box.
    auto edit = [&](const char* name, const QString& label, bool masked) {
        auto* e = new QLineEdit(Panel3);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(UserPasswords::kMaxLength);
        if (masked) e->setEchoMode(QLineEdit::Password);
        MakeUpperCaseEdit(e);
        form->addRow(label, e);
        return e;
    };
    EKodu = edit("EKodu", QStringLiteral("Kullanıcı Kodu"), false);
    EEskiSifre = edit("EEskiSifre", QStringLiteral("Eski Şifre"), true);
    EYeniSifre = edit("EYeniSifre", QStringLiteral("Yeni Şifre"), true);
    EYeniSifreTekrar = edit("EYeniSifreTekrar", QStringLiteral("Yeni Şifre (Tekrar)"), true);
}

void TFSifreD::FormShow() {
    TFSimple::FormShow();
    EKodu->setText(FSDM->UserCode);
    EEskiSifre->setFocus();
}

void TFSifreD::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Shift+Enter steps back one field; setting key to 0 consumes it, so the base handler never
    // sees it.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shift.testFlag(Qt::ShiftModifier)) {
        focusPreviousChild();
        key = 0;
        return;
    }
    TFSimple::FormKeyDown(key, shift);
}

void TFSifreD::BtnPostClick() {
    change();
}

void TFSifreD::change() {
    const QString code = EKodu->text();
    // An empty code only moves focus back and raises no error.
    if (code.isEmpty()) {
        EKodu->setFocus();
        return;
    }
    // The repeat is compared before the table is touched, so a mismatch opens nothing.
    if (EYeniSifre->text() != EYeniSifreTekrar->text())
        throw EUserError(
            Translate(QStringLiteral("Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz.")));
    TDDSet* user = FSDM->tUser;
    TMorvaneDB& db = *FSDM->DB;
    const bool hashed = UserPasswords::HashedMode(db);
    // In hashed mode the hash column is added first, with tUser closed, so the reopen below
    // carries it.
    if (hashed && !UserPasswords::HasHashColumn(db)) {
        user->Close();
        UserPasswords::EnsureHashColumn(db);
    }
    const auto closeUser = qScopeGuard([user] {
        try {
            if (user->State() != dsBrowse && user->Active()) user->Cancel();
            user->Close();
        } catch (...) {
        }
    });
    // Closing and reopening re-reads the rows, so Locate sees the current passwords.
    if (user->Active()) user->Close();
    user->Open();
    // User rows only: a group's code is a rights code, nobody logs in with it.
    if (!user->Locate(QStringLiteral("KODU"), code) ||
        user->FieldByName(QStringLiteral("YGRUBU"))->AsBoolean())
        throw EUserError(QStringLiteral("Kullanıcı Kodu Geçersiz."));
    // SIFRESI is always read; the hash is read only where the column exists, and Matches gets
    // both.
    UserPasswords::Stored stored;
    stored.found = true;
    stored.sifresi = user->FieldByName(QStringLiteral("SIFRESI"))->AsString();
    if (TField* h = user->FindField(QStringLiteral("SIFREHASH"))) stored.hash = h->AsString();
    if (!UserPasswords::Matches(stored, EEskiSifre->text()))
        throw EUserError(QStringLiteral("Eski Şifreniz Hatalı"));
    // Declining returns with nothing edited, and the dialog stays open.
    if (!ConfirmYesNo(QStringLiteral("Şifreniz Yeni Şifre İle Değiştirilecektir; Onaylıyor musunuz ?")))
        return;
    user->Edit();
    UserPasswords::SetOnRecord(*user, EYeniSifre->text());
    user->Post();
    if (code == FSDM->UserCode) {
        TField* h = user->FindField(QStringLiteral("SIFREHASH"));
        const QString hash = h ? h->AsString() : QString();
        // The session keeps the hash when the row has one, else SIFRESI.
        FSDM->UserPassword = hash.isEmpty() ? user->FieldByName(QStringLiteral("SIFRESI"))->AsString() : hash;
    }
    // Closing frees the dialog: it is hidden while the message shows and ends last.
    hide();
    ShowInfo(QStringLiteral("Şifreniz Başarı ile Değiştirildi"));
    setModalResult(mrOk);
}
