/*
 * Drives the log-in form with Qt Test key events as a user would. AccessFixture supplies a
 * database and a scripted UI whose handlers act on each modal form by name. typeLogin installs the
 * FLogin handler, and runLogin calls TFLogin::Run and turns the program-exit exception into false.
 * Each test sets up users and CONFIG settings, logs in, then checks the session globals, the USER
 * and LOG rows and the recorded statements. main doubles as a second program: started with
 * --second-login, it logs in once on a given folder and database and exits with 0 on success.
 */
#include "AccessFixture.h"

#include "AppFolders.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "StatusText.h"
#include "TApplication.h"
#include "TDDSet.h"
#include "TFLogin.h"
#include "TFSifreD.h"
#include "Translate.h"
#include "UserPasswords.h"

#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>

using namespace accesstest;

namespace {

QString trOr(const char* turkish, const char* english) {
    // Expected messages follow the system language, chosen by the same IsTurkishSystem check.
    return IsTurkishSystem() ? QString::fromUtf8(turkish) : QString::fromUtf8(english);
}

// Types the code, Enter (to the password), the password and Enter, as a user would; when the
// log-in is refused the user gives up with Cancel and Yes.
void typeLogin(AccessUi& ui, const QString& code, const QString& password) {
    // code and password are captured by value, because the handler runs later, inside
    // TFLogin::Run, after typeLogin has returned. The qWarning calls only log, so the test's own
    // checks decide the outcome.
    ui.handlers[QStringLiteral("FLogin")] = [code, password](TFormML* f) {
        auto* login = static_cast<TFLogin*>(f);
        login->activateWindow();
        if (!QTest::qWaitForWindowActive(login)) qWarning("login not active");
        typeText(login->EUserKodu, code);
        QTest::keyClick(login->EUserKodu, Qt::Key_Return);
        if (!login->ESifre->hasFocus()) qWarning("Enter in the code field did not lead to the password");
        typeText(login->ESifre, password);
        QTest::keyClick(login->ESifre, Qt::Key_Return);
        // Cancel is clicked only on a refused log-in; the handler returns whatever modal result
        // the form ended with.
        if (!login->Succeeded()) login->BtnCancel->click();
        return login->ModalResult();
    };
}

// TFLogin::Run; false when it ended the program.
bool runLogin() {
    // Any exception other than EProgramExit passes through and fails the test.
    try {
        TFLogin::Run();
        return true;
    } catch (const EProgramExit&) {
        return false;
    }
}

} // namespace

class tst_login : public QObject {
    Q_OBJECT
private slots:
    void login_data();
    void login();
    void seededSupervisorMustChangePassword();
    void temporaryPasswordCancelledChangeKeepsIt();
    void emptyPasswordAskedWhileEmpty();
    void auditSwitchOffWritesNoLogRows();
    void changeDialog_data();
    void changeDialog();
    void hashedModeKeepsPasswordsOutOfFiles();
    void compatibilityModeOverOdbc();
    void switchingModesLocksNobodyOut();
    void previewDropsKeysWithoutText();
    void failureAfterThePasswordLeavesNoUser_data();
    void failureAfterThePasswordLeavesNoUser();
    void twoProgramsFirstLogInsOnAnOlderFile_data();
    void twoProgramsFirstLogInsOnAnOlderFile();
    void userUpgradeDoneOnlyWhenItsColumnIsThere();
};

// Each row gives optional setup SQL, what is typed, the expected error, and the session values
// expected on success: level, rights code, language and report folder name.
void tst_login::login_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error"); // empty: the log-in succeeds
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("rpr");

    const QString wrongCode = trOr("Kullanıcı Kodu Hatalı !", "Wrong User Code !");
    const QString wrongPassword = trOr("Kullanıcı Şifresi Hatalı !", "Wrong User Password !");
    const QString seededLang = IsTurkishSystem() ? "tr" : "EN";
    const QString seededRpr = IsTurkishSystem() ? "RPR" : "RPR_en";
    // Deleting every user makes the log-in seed the supervisor S with an empty password, at level
    // 7 with rights GENEL; language and folder depend on the system language.
    QTest::newRow("empty table seeds S") << "DELETE FROM [USER]"
                                         << "S"
                                         << ""
                                         << "" << 7 << "GENEL" << seededLang << seededRpr;
    // GENEL is a group's row and not a user, so it is refused as a wrong code, just like an
    // unknown code.
    QTest::newRow("a group's code") << ""
                                    << "GENEL"
                                    << "" << wrongCode << 0 << ""
                                    << ""
                                    << "";
    QTest::newRow("unknown code") << ""
                                  << "YOK"
                                  << "" << wrongCode << 0 << ""
                                  << ""
                                  << "";
    QTest::newRow("wrong password") << ""
                                    << "ALI"
                                    << "KUS" << wrongPassword << 0 << ""
                                    << ""
                                    << "";
    QTest::newRow("password of another user") << ""
                                              << "ALI"
                                              << "GÜL" << wrongPassword << 0 << ""
                                              << ""
                                              << "";
    // Typing "kuş" in lower case still admits ALI. He has his own level 3, so his rights code is
    // his own code.
    QTest::newRow("own level, TR, typed in lower case") << ""
                                                        << "ALI"
                                                        << "kuş"
                                                        << "" << 3 << "ALI"
                                                        << "tr"
                                                        << "RPR";
    // AYSE takes her group's level 7 and rights GENEL; language EN gives the folder RPR_en.
    QTest::newRow("group level, EN") << ""
                                     << "AYSE"
                                     << "gül"
                                     << "" << 7 << "GENEL"
                                     << "EN"
                                     << "RPR_en";
    QTest::newRow("TURKISH") << ""
                             << "CAN"
                             << "294"
                             << "" << 2 << "MUTFAK"
                             << "tr"
                             << "RPR";
    // DENIZ's group YOK has no row: level 0, rights code YOK, and language falls back to tr with
    // folder RPR.
    QTest::newRow("empty language, group without a row")
        << "INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,GRUBU,YGRUBU) VALUES ('DENIZ','Deniz','Q',4,'YOK',0)"
        << "DENIZ"
        << "q"
        << "" << 0 << "YOK"
        << "tr"
        << "RPR";
}

void tst_login::login() {
    QFETCH(QString, setup);
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, error);
    QFETCH(int, level);
    QFETCH(QString, rights);
    QFETCH(QString, language);
    QFETCH(QString, rpr);
    AccessFixture f;
    if (!setup.isEmpty()) f.exec(setup);
    // Preset to "xx" so that a log-in which never sets the language is caught.
    LanguageCode = QStringLiteral("xx");
    // Qt's Turkish, as the program starts with it.
    SetQtLanguage(QStringLiteral("tr"));
    const auto qtEnglish = qScopeGuard([] { SetQtLanguage(QString()); });
    typeLogin(f.ui, code, password);
    const bool ok = runLogin();
    QCOMPARE(ok, error.isEmpty());
    // On refusal the close confirmation was the last info, and no user code or level is left in
    // the session.
    if (!ok) {
        QVERIFY2(f.ui.errors().contains(error), qPrintable(f.ui.errors().join(" | ")));
        QCOMPARE(f.ui.infos.last(), QString("Program Kapanacaktır ; Emin misiniz ?"));
        QCOMPARE(f.fsdm->UserCode, QString());
        QCOMPARE(UserLevel, 0);
        return;
    }
    QVERIFY2(f.ui.errors().isEmpty(), qPrintable(f.ui.errors().join(" | ")));
    // The code is stored in upper case. The FR3 and FRF folder names come from rpr by replacing
    // RPR, so RPR_en gives FR3_en and FRF_en. The report folder and Users/<CODE> are created under
    // the home folder.
    QCOMPARE(f.fsdm->UserCode, code.toUpper());
    QCOMPARE(f.fsdm->RightsCode, rights);
    QCOMPARE(UserLevel, level);
    QCOMPARE(LanguageCode, language);
    QCOMPARE(ForeignLanguage, language != "tr");
    QCOMPARE(RprFolderName, rpr);
    QCOMPARE(Fr3FolderName, QString(rpr).replace("RPR", "FR3"));
    QCOMPARE(FrfFolderName, QString(rpr).replace("RPR", "FRF"));
    QVERIFY(QDir(f.home.path() + "/" + rpr).exists());
    QVERIFY(QDir(f.home.path() + "/Users/" + code.toUpper()).exists());
    QVERIFY(f.fsdm->DB->eUserCode.startsWith(code.toUpper() + " ("));
    // Qt's own texts follow the language: the edit menu of a text field.
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    // section drops the tab and the shortcut after it, leaving the bare first entry of the menu.
    QCOMPARE(menu->actions().first()->text().section(u'\t', 0, 0),
             language == "tr" ? QString("&Geri al") : QString("&Undo"));
    // No statement carried the password or the code in its text.
    for (const QString& s : f.statements) {
        // Only passwords longer than two characters are checked, since "" or "q" would match
        // unrelated text. Statements on [USER] with WHERE must not carry the code as a quoted
        // literal.
        if (password.size() > 2 && s.contains("USER"))
            QVERIFY2(!s.contains(password.toUpper()), qPrintable(s));
        if (s.contains("[USER]") && s.contains("WHERE"))
            QVERIFY2(!s.contains("'" + code.toUpper() + "'"), qPrintable(s));
    }
}

// A code of "ANY" seeds the table but is itself refused. The two rows are S and the group row
// GENEL with YGRUBU 1, which S points to through GRUBU.
void tst_login::seededSupervisorMustChangePassword() {
    AccessFixture f;
    f.exec("DELETE FROM [USER]");
    typeLogin(f.ui, "ANY", "X");
    // Any code seeds; the message names S, the code typed is still refused.
    QVERIFY(!runLogin());
    QCOMPARE(f.ui.infos.value(0),
             trOr("İlk Kullanıcı Kodu S Olarak Eklenmiştir !", "As the first User Code \"S\" Added!"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM [USER]"), QString("2"));
    QCOMPARE(f.scalar("SELECT GRUBU FROM [USER] WHERE KODU='S'"), QString("GENEL"));
    QCOMPARE(f.scalar("SELECT YGRUBU FROM [USER] WHERE KODU='GENEL'"), QString("1"));

    // Cleared so the checks that follow see only the second log-in.
    f.ui.infos.clear();
    f.ui.shownForms.clear();
    QString shownCode;
    // Records which code the change dialog shows, then sets the new password typed twice.
    f.ui.handlers["FSifreD"] = [&](TFormML* form) {
        auto* d = static_cast<TFSifreD*>(form);
        shownCode = d->EKodu->text();
        typeText(d->EYeniSifre, "yeni");
        typeText(d->EYeniSifreTekrar, "yeni");
        d->BtnPost->click();
        return d->ModalResult();
    };
    typeLogin(f.ui, "S", "");
    QVERIFY(runLogin());
    QCOMPARE(f.ui.shownForms, QStringList({"FLogin", "FSifreD"}));
    QCOMPARE(shownCode, QString("S"));
    QVERIFY(f.ui.infos.contains("Geçiçi olarak verilmiş şifreyi değiştirmek zorundasınız."));
    QVERIFY(f.ui.infos.contains("Şifreniz Başarı ile Değiştirildi"));
    // Seeding happens once.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM [USER]"), QString("2"));
    // "yeni" was set. "YENİ", its Turkish upper-case form with dotted İ, admits S, while the old
    // empty password no longer does.
    typeLogin(f.ui, "S", "YENİ");
    QVERIFY(runLogin());
    typeLogin(f.ui, "S", "");
    QVERIFY(!runLogin());
}

// Hashing is off, so SIFRESI can be read as plain text. CAN's change dialog is shown but no
// handler fills it, and his password stays 294.
void tst_login::temporaryPasswordCancelledChangeKeepsIt() {
    AccessFixture f;
    f.setConfig("Guvenlik", "Şifreler Özet Olarak Saklansın", "0");
    typeLogin(f.ui, "CAN", "294");
    QVERIFY(runLogin());
    QCOMPARE(f.ui.shownForms, QStringList({"FLogin", "FSifreD"}));
    QCOMPARE(f.scalar("SELECT SIFRESI FROM [USER] WHERE KODU='CAN'"), QString("294"));
    // The setting names the temporary password.
    f.setConfig("Sistem", "Geçici Şifre", "KUŞ");
    f.ui.shownForms.clear();
    typeLogin(f.ui, "ALI", "kuş");
    QVERIFY(runLogin());
    // Once the setting names KUŞ, ALI's matching password brings up the dialog and CAN's 294 no
    // longer does.
    QCOMPARE(f.ui.shownForms, QStringList({"FLogin", "FSifreD"}));
    f.ui.shownForms.clear();
    typeLogin(f.ui, "CAN", "294");
    QVERIFY(runLogin());
    QCOMPARE(f.ui.shownForms, QStringList({"FLogin"}));
}

// Runs in both storage modes. The temporary-password setting is emptied, so only an empty password
// can make the dialog appear.
void tst_login::emptyPasswordAskedWhileEmpty() {
    for (const char* hashed : {"1", "0"}) {
        AccessFixture f;
        f.exec("DELETE FROM [USER]");
        f.setConfig("Guvenlik", "Şifreler Özet Olarak Saklansın", hashed);
        f.setConfig("Sistem", "Geçici Şifre", "");
        // The seeded supervisor cancels the change dialog on every log-in.
        f.ui.handlers["FSifreD"] = [](TFormML* form) {
            static_cast<TFSifreD*>(form)->BtnVazgec->click();
            return form->ModalResult();
        };
        // Three rounds show that cancelling the dialog does not stop it from being asked at the
        // next log-in.
        for (int round = 0; round < 3; ++round) {
            f.ui.shownForms.clear();
            typeLogin(f.ui, "S", "");
            QVERIFY(runLogin());
            QCOMPARE(f.ui.shownForms, QStringList({"FLogin", "FSifreD"}));
        }
        // Still the empty password, and the session still recognises its user.
        QVERIFY(UserPasswords::Matches(UserPasswords::Read(*f.fsdm->DB, "S", true), ""));
        QVERIFY(UserPasswords::VerifierMatches(UserPasswords::Read(*f.fsdm->DB, "S", true),
                                               f.fsdm->UserPassword));
        // A row whose hash is that of the empty password is asked too.
        f.exec("UPDATE [USER] SET SIFRESI='" + UserPasswords::Sentinel() + "', SIFREHASH='" +
               UserPasswords::Hash("") + "' WHERE KODU='S'");
        f.ui.shownForms.clear();
        typeLogin(f.ui, "S", "");
        QVERIFY(runLogin());
        QCOMPARE(f.ui.shownForms, QStringList({"FLogin", "FSifreD"}));
    }
}

// Runs with auditing on and off. LOG is emptied after the log-in so its rows don't count. Editing
// one user row then leaves exactly "1" row when on, and "0" when off.
void tst_login::auditSwitchOffWritesNoLogRows() {
    for (const char* on : {"1", "0"}) {
        AccessFixture f;
        f.setConfig("Log", "Database LogTut Aktif", on);
        typeLogin(f.ui, "ALI", "KUŞ");
        QVERIFY(runLogin());
        f.exec("DELETE FROM [LOG]");
        TDDSet* user = f.fsdm->tUser;
        user->Open();
        QVERIFY(user->Locate("KODU", "AYSE"));
        user->Edit();
        user->FieldByName("GOREVI")->setValue("Resepsiyon");
        user->Post();
        user->Close();
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM [LOG]"), QString(on));
    }
}

void tst_login::changeDialog_data() {
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("error");
    QTest::newRow("wrong old") << "KUS"
                               << "YENI"
                               << "YENI"
                               << "Eski Şifreniz Hatalı";
    QTest::newRow("mismatched new") << "KUŞ"
                                    << "YENI"
                                    << "YENİ"
                                    << "Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz.";
    QTest::newRow("changed, typed in lower case") << "kuş"
                                                  << "şimdi"
                                                  << "ŞİMDİ"
                                                  << "";
}

void tst_login::changeDialog() {
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(QString, error);
    // Each row runs in plain mode and in hashed mode, each on a fresh fixture.
    for (const char* hashed : {"0", "1"}) {
        AccessFixture f;
        f.setConfig("Guvenlik", "Şifreler Özet Olarak Saklansın", hashed);
        typeLogin(f.ui, "ALI", "KUŞ");
        QVERIFY(runLogin());
        // Both password columns are joined, so a change to either one shows.
        const QString before = f.scalar("SELECT SIFRESI FROM [USER] WHERE KODU='ALI'") + "|" +
                               f.scalar("SELECT SIFREHASH FROM [USER] WHERE KODU='ALI'");
        bool stayedOpen = false;
        f.ui.handlers["FSifreD"] = [&](TFormML* form) {
            auto* d = static_cast<TFSifreD*>(form);
            typeText(d->EEskiSifre, oldPassword);
            typeText(d->EYeniSifre, newPassword);
            typeText(d->EYeniSifreTekrar, repeated);
            d->BtnPost->click();
            // Still visible with no result means the dialog rejected the input; Vazgeç then closes
            // it.
            stayedOpen = d->isVisible() && d->ModalResult() == 0;
            if (stayedOpen) d->BtnVazgec->click();
            return d->ModalResult();
        };
        QPointer<TFSifreD> d;
        ShowFormModal(d);
        QCOMPARE(stayedOpen, !error.isEmpty());
        // The user table is closed again whether the change was saved or refused.
        QVERIFY(!f.fsdm->tUser->Active());
        const QString after = f.scalar("SELECT SIFRESI FROM [USER] WHERE KODU='ALI'") + "|" +
                              f.scalar("SELECT SIFREHASH FROM [USER] WHERE KODU='ALI'");
        if (!error.isEmpty()) {
            QVERIFY2(f.ui.errors().contains(error), qPrintable(f.ui.errors().join(" | ")));
            QCOMPARE(after, before);
            continue;
        }
        QVERIFY(after != before);
        // In plain mode the new password is stored as its upper-case form.
        if (QByteArray(hashed) == "0")
            QCOMPARE(f.scalar("SELECT SIFRESI FROM [USER] WHERE KODU='ALI'"), QString("ŞİMDİ"));
        // The session still recognises its user.
        QVERIFY(UserPasswords::VerifierMatches(UserPasswords::Read(*f.fsdm->DB, "ALI", true),
                                               f.fsdm->UserPassword));
        // The new password admits ALI and the old one no longer does.
        typeLogin(f.ui, "ALI", "şimdi");
        QVERIFY(runLogin());
        typeLogin(f.ui, "ALI", "KUŞ");
        QVERIFY(!runLogin());
    }
}

// Hashed mode: the row holds only a placeholder and a hash. Typing the secret in lower case still
// logs in, and the session keeps a hash-format verifier instead of the typed text.
void tst_login::hashedModeKeepsPasswordsOutOfFiles() {
    AccessFixture f;
    // Written as the editors write it; the plain form was never in this file.
    const QString secret = "KAPUANAHTAR42";
    f.exec("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU,SIFRESI,SIFREHASH) VALUES ('EMRE','Emre',6,0,'" +
           UserPasswords::Sentinel() + "','" + UserPasswords::Hash(secret) + "')");
    f.setConfig("Sistem", "Geçici Şifre", "");
    typeLogin(f.ui, "EMRE", secret.toLower());
    QVERIFY(runLogin());
    QVERIFY(f.fsdm->UserPassword.startsWith("$argon2id$"));
    // A change in hashed mode: the new password reaches neither the file, the LOG rows nor
    // the logs.
    const QString next = "YENIANAHTAR77";
    f.ui.handlers["FSifreD"] = [&](TFormML* form) {
        auto* d = static_cast<TFSifreD*>(form);
        typeText(d->EEskiSifre, secret);
        typeText(d->EYeniSifre, next);
        typeText(d->EYeniSifreTekrar, next);
        d->BtnPost->click();
        return d->ModalResult();
    };
    QPointer<TFSifreD> d;
    ShowFormModal(d);
    QVERIFY(f.scalar("SELECT SIFREHASH FROM [USER] WHERE KODU='EMRE'").startsWith("$argon2id$"));
    const QString sentinel = f.scalar("SELECT SIFRESI FROM [USER] WHERE KODU='EMRE'");
    // The placeholder left in SIFRESI has 15 characters, all lower case.
    QCOMPARE(sentinel.size(), 15);
    QCOMPARE(sentinel, sentinel.toLower());
    QVERIFY(f.scalar("SELECT COUNT(*) FROM [LOG]").toInt() > 0); // the change was audited
    // LOG rows were written, but none has SIFRE in its content or change columns.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM [LOG] WHERE ICERIK1 LIKE '%SIFRE%' OR DEGISIKLIK LIKE '%SIFRE%'"),
             QString("0"));
    // The connection is closed before the files on disk are scanned for either password.
    f.fsdm->DB->Close();
    QVERIFY(!f.anyFileContains(secret.toUtf8()));
    QVERIFY(!f.anyFileContains(next.toUtf8()));
    for (const QString& s : f.statements)
        QVERIFY2(!s.contains(next) && !s.contains(secret) && !s.contains("$argon2id$"), qPrintable(s));
    typeLogin(f.ui, "EMRE", next);
    QVERIFY(runLogin());
}

// Plain mode: the password is stored as typed in upper case, no hash is written, the session holds
// the same plain text, and "KUS" is refused.
void tst_login::compatibilityModeOverOdbc() {
    AccessFixture f(true);
    f.setConfig("Guvenlik", "Şifreler Özet Olarak Saklansın", "0");
    typeLogin(f.ui, "ALI", "kuş");
    QVERIFY(runLogin());
    QCOMPARE(f.scalar("SELECT SIFRESI FROM [USER] WHERE KODU='ALI'"), QString("KUŞ"));
    QVERIFY(f.value("SELECT SIFREHASH FROM [USER] WHERE KODU='ALI'").isNull());
    QCOMPARE(f.fsdm->UserPassword, QString("KUŞ"));
    typeLogin(f.ui, "ALI", "KUS");
    QVERIFY(!runLogin());
    // Hashed mode over the same driver.
    f.setConfig("Guvenlik", "Şifreler Özet Olarak Saklansın", "1");
    typeLogin(f.ui, "AYSE", "GÜL");
    QVERIFY(runLogin());
    QVERIFY(f.scalar("SELECT SIFREHASH FROM [USER] WHERE KODU='AYSE'").startsWith("$argon2id$"));
}

void tst_login::switchingModesLocksNobodyOut() {
    AccessFixture f;
    // Hashed (the file database's default): the first log-in writes the hash.
    typeLogin(f.ui, "ALI", "KUŞ");
    QVERIFY(runLogin());
    QVERIFY(f.scalar("SELECT SIFREHASH FROM [USER] WHERE KODU='ALI'").startsWith("$argon2id$"));
    QVERIFY(f.scalar("SELECT SIFRESI FROM [USER] WHERE KODU='ALI'") != "KUŞ");
    // Switched off: the hash still admits him, the sentinel admits nobody.
    f.setConfig("Guvenlik", "Şifreler Özet Olarak Saklansın", "0");
    typeLogin(f.ui, "ALI", "KUŞ");
    QVERIFY(runLogin());
    const QString sentinel = f.scalar("SELECT SIFRESI FROM [USER] WHERE KODU='ALI'");
    // The placeholder read back from SIFRESI, typed as a password, must not admit.
    typeLogin(f.ui, "ALI", sentinel);
    QVERIFY(!runLogin());
    // A user first seen in compatibility mode keeps his plain password, then gets the hash.
    typeLogin(f.ui, "AYSE", "GÜL");
    QVERIFY(runLogin());
    QVERIFY(f.value("SELECT SIFREHASH FROM [USER] WHERE KODU='AYSE'").isNull());
    f.setConfig("Guvenlik", "Şifreler Özet Olarak Saklansın", "1");
    typeLogin(f.ui, "AYSE", "GÜL");
    QVERIFY(runLogin());
    QVERIFY(f.scalar("SELECT SIFREHASH FROM [USER] WHERE KODU='AYSE'").startsWith("$argon2id$"));
    typeLogin(f.ui, "AYSE", "GÜL");
    QVERIFY(runLogin());
}

// "alx" shows as ALX, Left is ignored, and Backspace removes X. Had Home moved the cursor, Delete
// would have removed the A and the i would have gone to the front. "ALİ" shows the cursor stayed
// at the end, and that lower-case i was entered as İ.
void tst_login::previewDropsKeysWithoutText() {
    AccessFixture f;
    QString seen;
    f.ui.handlers["FLogin"] = [&seen](TFormML* form) {
        auto* login = static_cast<TFLogin*>(form);
        login->activateWindow();
        (void)QTest::qWaitForWindowActive(login);
        typeText(login->EUserKodu, "alx");
        QTest::keyClick(login->EUserKodu, Qt::Key_Left);      // dropped: the cursor stays at the end
        QTest::keyClick(login->EUserKodu, Qt::Key_Backspace); // typed: removes the X
        QTest::keyClick(login->EUserKodu, Qt::Key_Home);
        QTest::keyClick(login->EUserKodu, Qt::Key_Delete);
        typeText(login->EUserKodu, "i");
        seen = login->EUserKodu->text();
        login->EUserKodu->setText("ALI");
        QTest::keyClick(login->EUserKodu, Qt::Key_Return);
        typeText(login->ESifre, "kuş");
        // Alt+F4 leaves the form open. Escape asks the close question, the queued mrNo refuses it,
        // and Enter then logs in.
        QTest::keyClick(login->ESifre, Qt::Key_F4, Qt::AltModifier);
        QTest::keyClick(login->ESifre, Qt::Key_Escape); // Cancel, answered No: stays open
        QTest::keyClick(login->ESifre, Qt::Key_Return);
        return login->ModalResult();
    };
    f.ui.confirms << mrNo;
    QVERIFY(runLogin());
    QCOMPARE(seen, QString("ALİ"));
    QCOMPARE(f.ui.infos.value(0), QString("Program Kapanacaktır ; Emin misiniz ?"));
    QCOMPARE(f.fsdm->UserCode, QString("ALI"));
}

void tst_login::failureAfterThePasswordLeavesNoUser_data() {
    QTest::addColumn<bool>("retry");
    QTest::newRow("then Vazgeç and Evet") << false;
    QTest::newRow("then OK once the fault is gone") << true;
}

// The password matches, and a later step of the log-in (here the password's upgrade to a
// hash, refused by the database) fails: nothing of the user is left in the session, and the
// outcome is the success flag's.
void tst_login::failureAfterThePasswordLeavesNoUser() {
    QFETCH(bool, retry);
    AccessFixture f;
    // Every UPDATE on USER now aborts with "kilitli", so a step after the password match fails.
    f.exec("CREATE TRIGGER NOUPDATE BEFORE UPDATE ON [USER] BEGIN SELECT RAISE(ABORT,'kilitli'); END");
    // Preset so the test can show that a failed log-in clears it.
    f.fsdm->DB->eUserCode = "ONCEKI (PC)";
    QString afterFailure;
    f.ui.handlers["FLogin"] = [&](TFormML* form) {
        auto* login = static_cast<TFLogin*>(form);
        login->activateWindow();
        (void)QTest::qWaitForWindowActive(login);
        typeText(login->EUserKodu, "ALI");
        QTest::keyClick(login->EUserKodu, Qt::Key_Return);
        typeText(login->ESifre, "kuş");
        QTest::keyClick(login->ESifre, Qt::Key_Return);
        // Taken while the form is still open after the failure: code, rights and eUserCode are
        // empty, and the level is 0.
        afterFailure = QStringList{f.fsdm->UserCode, f.fsdm->RightsCode, f.fsdm->DB->eUserCode,
                                   QString::number(UserLevel), login->isVisible() ? "open" : "closed"}
                           .join('|');
        if (retry) {
            // With the trigger gone, a second Enter completes the log-in.
            f.exec("DROP TRIGGER NOUPDATE");
            QTest::keyClick(login->ESifre, Qt::Key_Return);
        } else {
            login->BtnCancel->click(); // "Program Kapanacaktır" answered Evet
        }
        return login->ModalResult();
    };
    QCOMPARE(runLogin(), retry);
    QVERIFY2(f.ui.errors().join('|').contains("kilitli"), qPrintable(f.ui.errors().join('|')));
    QCOMPARE(afterFailure, QString("|||0|open"));
    if (retry) {
        QCOMPARE(f.fsdm->UserCode, QString("ALI"));
        QCOMPARE(f.fsdm->RightsCode, QString("ALI"));
        QCOMPARE(UserLevel, 3);
        QVERIFY(f.fsdm->DB->eUserCode.startsWith("ALI ("));
    } else {
        QCOMPARE(f.fsdm->UserCode, QString());
        QCOMPARE(f.fsdm->DB->eUserCode, QString());
    }
}

void tst_login::twoProgramsFirstLogInsOnAnOlderFile_data() {
    QTest::addColumn<QString>("column");
    QTest::newRow("password hash (log-in)") << "SIFREHASH";
    QTest::newRow("QOR (once-only upgrade)") << "QOR";
}

// An older file without the column; this program's log-in is about to add it when a second
// program, started right then, logs in and adds it first. This log-in goes on: the column is
// there, whoever added it.
void tst_login::twoProgramsFirstLogInsOnAnOlderFile() {
    // The column is dropped to make the file older. The hook fires once, when the log-in is about
    // to add the column back. It starts this same binary as the second program and waits up to 60
    // s, killing it if it has not finished. A crash or a kill reports 99.
    QFETCH(QString, column);
    AccessFixture f;
    f.exec("ALTER TABLE [USER] DROP COLUMN " + column);
    QString second;
    int secondExit = -1;
    auto will = f.fsdm->DB->WillExecute;
    f.fsdm->DB->WillExecute = [&](TMorvaneDB& c, const QString& sql) {
        if (secondExit == -1 && sql.startsWith("ALTER TABLE [USER] ADD") && sql.contains(column)) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QCoreApplication::applicationFilePath(),
                    {"--second-login", f.home.path(), f.db, "AYSE", QString::fromUtf8("GÜL")});
            if (!p.waitForFinished(60000)) p.kill();
            second = QString::fromUtf8(p.readAll());
            secondExit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 99;
        }
        // Chains to any hook that was already installed, so its behaviour is kept.
        if (will) will(c, sql);
    };
    QStringList statusLine; // where the once-only upgrade's failures go
    SetStatusSink([&](const QString& text, int) { statusLine << text; });
    auto noSink = qScopeGuard([] { SetStatusSink(nullptr); });
    typeLogin(f.ui, "ALI", QString::fromUtf8("kuş"));
    const bool ok = runLogin();
    // The second program must have succeeded. This log-in must show no error and no "duplicate"
    // status text, both users end up with hashes, and the once-only flag reads "1".
    QVERIFY2(secondExit == 0, qPrintable(QString::number(secondExit) + ": " + second));
    QVERIFY2(f.ui.errors().isEmpty(), qPrintable(f.ui.errors().join(" | ")));
    QVERIFY2(statusLine.filter("duplicate").isEmpty(), qPrintable(statusLine.join(" | ")));
    QVERIFY(ok);
    QCOMPARE(f.fsdm->UserCode, QString("ALI"));
    QVERIFY(f.scalar("SELECT SIFREHASH FROM [USER] WHERE KODU='ALI'").startsWith("$argon2id$"));
    QVERIFY(f.scalar("SELECT SIFREHASH FROM [USER] WHERE KODU='AYSE'").startsWith("$argon2id$"));
    QCOMPARE(f.scalar("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='User Tablosu 4Guncellendi'"), QString("1"));
}

// The once-only USER step on an older file whose ALTER cannot run (another program holds the
// write lock): not marked done, so the next log-in adds QOR and only then marks it.
void tst_login::userUpgradeDoneOnlyWhenItsColumnIsThere() {
    AccessFixture f;
    f.exec("ALTER TABLE [USER] DROP COLUMN QOR");
    // A second connection to the same file. Just before the ALTER it takes the write lock with
    // BEGIN IMMEDIATE. CommandTimeout 1 keeps the ALTER from waiting long.
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open_v2(f.db.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    auto closeOther = qScopeGuard([&] { sqlite3_close(other); });
    bool locked = false;
    f.fsdm->DB->CommandTimeout = 1;
    auto will = f.fsdm->DB->WillExecute;
    f.fsdm->DB->WillExecute = [&](TMorvaneDB& c, const QString& sql) {
        if (!locked && sql.startsWith("ALTER TABLE [USER] ADD") && sql.contains("QOR"))
            locked = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (will) will(c, sql);
    };
    // Once the ALTER has run (here, failed), the lock is released so the rest of the log-in can
    // write.
    f.fsdm->DB->ExecuteComplete = [&](TMorvaneDB&, const QString& sql, qint64, const EDatabaseError*) {
        if (sql.startsWith("ALTER TABLE [USER] ADD"))
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    };
    const QString flag = "SELECT VALUESTR FROM CONFIG WHERE KEYNAME='User Tablosu 4Guncellendi'";
    typeLogin(f.ui, "ALI", QString::fromUtf8("kuş"));
    QVERIFY(runLogin());
    QVERIFY(locked);
    // First log-in: it succeeds, QOR is still missing, and the flag is not "1".
    QCOMPARE(f.value("SELECT COUNT(*) FROM pragma_table_info('USER') WHERE name='QOR'").toInt(), 0);
    QVERIFY2(f.scalar(flag) != "1", qPrintable(f.scalar(flag)));

    // Second log-in: QOR is added, the flag reads "1", and every row has a QOR value.
    typeLogin(f.ui, "ALI", QString::fromUtf8("kuş"));
    QVERIFY(runLogin());
    QCOMPARE(f.value("SELECT COUNT(*) FROM pragma_table_info('USER') WHERE name='QOR'").toInt(), 1);
    QCOMPARE(f.scalar(flag), QString("1"));
    QCOMPARE(f.value("SELECT COUNT(*) FROM [USER] WHERE QOR IS NULL").toInt(), 0);
}

namespace {

// The second program of twoProgramsFirstLogInsOnAnOlderFile: its own first log-in on the same
// program folder and database.
int secondLogin(const QString& home, const QString& db, const QString& code, const QString& password) {
    // Resets program-wide state and the config cache and points the home folder at the first
    // program's folder, since this process starts fresh.
    ResetGlobals();
    DestroyConfigCache();
    Workstation() = WorkstationFormat();
    AppHome::set(home);
    AppHome::setProgramArgs({});
    AccessUi ui;
    SetUi(&ui);
    IsSqlServer = false;
    RightsActive = false;
    LanguageCode = QStringLiteral("tr");
    int rc = 1;
    {
        // The module is scoped so it is destroyed before the UI is unset. BeforeConnect is cleared
        // and the SQLite connection string is set directly.
        auto fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + db);
        RegisterFormsLibrary();
        typeLogin(ui, code, password);
        // Returns 0 only when the log-in succeeded with no error. The errors go to stdout, which
        // the first program reads with channels merged.
        if (runLogin() && ui.errors().isEmpty()) rc = 0;
        QTextStream(stdout) << ui.errors().join(QStringLiteral(" | ")) << Qt::endl;
    }
    SetUi(nullptr);
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Exactly six arguments (program name, flag and four values) select the second-program mode;
    // any other command line runs the tests.
    if (argc == 6 && QByteArray(argv[1]) == "--second-login")
        return secondLogin(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromUtf8(argv[4]), QString::fromUtf8(argv[5]));
    tst_login test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_login.moc"
