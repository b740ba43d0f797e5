/*
 * Tests the database choice dialog. Choosing a file writes Database.ini and reopens the main
 * connection on that file. A refused choice leaves both the ini text and the connection as they
 * were. When the program has a log-in, the current user is checked again in the chosen database,
 * and giving up the log-in ends the program through EProgramExit. Most tests switch the connection
 * to the module's own before-connect handler and drive the dialog with chooseFile through the
 * scripted UI; the last test checks that server values are braced in the connection string.
 */
#include "AccessFixture.h"

#include "ConnectionString.h"
#include "FormOpeners.h"
#include "IniFile.h"
#include "TFDYSec.h"
#include "TFLogin.h"
#include "UserPasswords.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace accesstest;

namespace {

// The main connection opens as at start-up: through the module's before-connect handler.
void useRealBeforeConnect(AccessFixture& f) {
    TFSDM* m = f.fsdm.get();
    // The fixture clears BeforeConnect; putting the module's handler back makes the reopen after a
    // choice take the start-up path; m stays valid while the fixture holds fsdm.
    f.fsdm->DB->BeforeConnect = [m](TMorvaneDB& c) { m->DBBeforeConnect(c); };
}

QString iniText(const AccessFixture& f) {
    QFile in(f.home.path() + "/Database.ini");
    // A missing or unreadable file reads as empty, so before/after comparisons still work when no
    // ini exists.
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

struct Outcome {
    int result = 0;
    // True when pressing Select left the dialog visible with no modal result, that is, when the
    // choice was refused.
    bool stayedOpen = false;
};

// Chooses fileName on the file page and presses Select.
Outcome chooseFile(AccessFixture& f, const QString& fileName) {
    Outcome out;
    f.ui.handlers["FDYSec"] = [&](TFormML* form) {
        auto* d = static_cast<TFDYSec*>(form);
        d->CBType->setCurrentIndex(0);
        const auto items = d->FileListBox1->findItems(fileName, Qt::MatchFixedString);
        // An empty or unlisted name selects nothing before Select is pressed.
        if (!items.isEmpty()) d->FileListBox1->setCurrentItem(items.first());
        d->BtnSelect->click();
        out.stayedOpen = d->isVisible() && d->ModalResult() == 0;
        // Cancelling a refused dialog makes the modal run end with mrCancel.
        if (out.stayedOpen) d->BtnCancel->click();
        return d->ModalResult();
    };
    QPointer<TFDYSec> d;
    out.result = ShowFormModal(d);
    return out;
}

} // namespace

class tst_dbchoice : public QObject {
    Q_OBJECT
private slots:
    void filePageWritesIniAndReopens();
    void refusedChoicesLeaveIniAlone_data();
    void refusedChoicesLeaveIniAlone();
    void confirmsTheUserByRightsCodeLevel();
    void withoutLoginNoUserIsConfirmed();
    void loginFailingAfterThePasswordEndsTheProgram();
    void serverValuesAreBraced();
};

void tst_dbchoice::filePageWritesIniAndReopens() {
    AccessFixture f;
    useRealBeforeConnect(f);
    QVERIFY(QFile::copy(f.db, f.home.path() + "/DB/Sube2.mdb"));
    // The two databases hold different names for ALI, so the query below reads "yeni" only from
    // Sube2.mdb.
    f.exec("UPDATE [USER] SET ADI='eski' WHERE KODU='ALI'");
    testsupport::ExecSqlite(f.home.path() + "/DB/Sube2.mdb", "UPDATE [USER] SET ADI='yeni' WHERE KODU='ALI'");
    const Outcome o = chooseFile(f, "Sube2.mdb");
    QCOMPARE(o.result, int(mrOk));
    QVERIFY2(f.ui.errors().isEmpty(), qPrintable(f.ui.errors().join(" | ")));
    IniFile ini(f.home.path() + "/Database.ini");
    QCOMPARE(ini.value("Database", "SQL Server 2000"), QString("0"));
    // The ini keeps the path relative to the program folder, with a backslash.
    QCOMPARE(ini.value("Hotel", QString::fromUtf8("Veri Tabanı Dosyası")), QString("DB\\Sube2.mdb"));
    QVERIFY(f.ui.infos.value(0).contains("Sube2.mdb"));
    QVERIFY(f.fsdm->DB->Connected());
    QVERIFY(f.fsdm->DB->DataSource().endsWith("Sube2.mdb"));
    DbResult r = f.fsdm->DB->Query("SELECT ADI FROM [USER] WHERE KODU='ALI'");
    QCOMPARE(r.value(0, 0).toString(), QString("yeni"));
    // The fixture sets RightsActive to false, so true here shows that the reopen set it.
    QVERIFY(RightsActive);
}

void tst_dbchoice::refusedChoicesLeaveIniAlone_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("why"); // the reason under the first line
    QTest::newRow("a Jet file") << "JET.MDB" << int(mrYes) << "Seçilen Veritabanı Açılamadı : JET.MDB"
                                << "bir Access (Jet) veri tabanı dosyası";
    QTest::newRow("not a database") << "bos.mdb" << int(mrYes) << "Seçilen Veritabanı Açılamadı : bos.mdb"
                                    << "veri tabanı";
    QTest::newRow("an empty file") << "BOS0.MDB" << int(mrYes) << "Seçilen Veritabanı Açılamadı : BOS0.MDB"
                                   << "Dosya boş: bir veri tabanı değil.";
    QTest::newRow("nothing chosen") << "" << int(mrYes) << "Önce Databaseleri Seçiniz"
                                    << "";
    // Only this row declines the confirmation, and it uses a valid file, so no error is expected.
    QTest::newRow("confirmation declined") << "Sube2.mdb" << int(mrNo) << ""
                                           << "";
}

void tst_dbchoice::refusedChoicesLeaveIniAlone() {
    QFETCH(QString, file);
    QFETCH(int, answer);
    QFETCH(QString, error);
    QFETCH(QString, why);
    AccessFixture f;
    useRealBeforeConnect(f);
    QVERIFY(QFile::copy(f.db, f.home.path() + "/DB/Sube2.mdb"));
    QFile jet(f.home.path() + "/DB/JET.MDB");
    QVERIFY(jet.open(QIODevice::WriteOnly));
    jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, '\0'));
    jet.close();
    QFile empty(f.home.path() + "/DB/bos.mdb");
    QVERIFY(empty.open(QIODevice::WriteOnly));
    // Plain text that is no database, then a zero-byte file, for the two other refusals.
    empty.write("no database here");
    empty.close();
    QFile nothing(f.home.path() + "/DB/BOS0.MDB");
    QVERIFY(nothing.open(QIODevice::WriteOnly));
    nothing.close();
    // A known ini is written first, so any change made by a refused choice shows in the text
    // comparison below.
    WriteDbIni("Database", "SQL Server 2000", "0");
    WriteDbIni("Hotel", QString::fromUtf8("Veri Tabanı Dosyası"), "DB\\MORVANE.MDB");
    const QString before = iniText(f);
    // Answers the confirmation message; with nothing queued, runModal answers OK.
    f.ui.confirms << answer;
    const Outcome o = chooseFile(f, file);
    QVERIFY(o.stayedOpen);
    QCOMPARE(o.result, int(mrCancel));
    if (!error.isEmpty())
        QVERIFY2(!f.ui.errors().isEmpty() && f.ui.errors().first().startsWith(error),
                 qPrintable(f.ui.errors().join(" | ")));
    if (!why.isEmpty()) {
        const QString shown = f.ui.errors().first();
        // The reason is looked for below the first line, which carries the file name.
        QVERIFY2(shown.section(u'\n', 1).contains(why), qPrintable(shown));
    }
    QCOMPARE(iniText(f), before);
    // The main connection was left on its database.
    QVERIFY(f.fsdm->DB->DataSource().endsWith("MORVANE.MDB"));
}

void tst_dbchoice::confirmsTheUserByRightsCodeLevel() {
    // With the same password in the chosen database, AYSE is confirmed without a log-in; with a
    // different one, the log-in appears and cancelling it ends the program.
    for (const bool samePassword : {true, false}) {
        AccessFixture f;
        useRealBeforeConnect(f);
        ProgramHasLogin = true;
        f.setConfig("Guvenlik", QString::fromUtf8("Şifreler Özet Olarak Saklansın"), "0");
        const QString other = f.home.path() + "/DB/Sube2.mdb";
        QVERIFY(QFile::copy(f.db, other));
        if (!samePassword)
            testsupport::ExecSqlite(other, "UPDATE [USER] SET SIFRESI='BAŞKA' WHERE KODU='AYSE'");
        f.fsdm->UserCode = "AYSE";
        f.fsdm->UserPassword = QString::fromUtf8("GÜL");
        // The level starts at 0, so a 7 afterwards can only come from the confirmation.
        UserLevel = 0;
        bool loginShown = false;
        f.ui.handlers["FLogin"] = [&](TFormML* form) {
            loginShown = true;
            static_cast<TFLogin*>(form)->BtnCancel->click(); // Yes: the program ends
            return form->ModalResult();
        };
        bool exited = false;
        try {
            chooseFile(f, "Sube2.mdb");
        } catch (const EProgramExit&) {
            exited = true;
        }
        QCOMPARE(loginShown, !samePassword);
        QCOMPARE(exited, !samePassword);
        if (samePassword) {
            QCOMPARE(f.fsdm->RightsCode, QString("GENEL"));
            QCOMPARE(UserLevel, 7); // the group's level, not her own 1
            QCOMPARE(f.fsdm->UserFullName, QString::fromUtf8("Ayşe Kaya"));
        }
    }
}

void tst_dbchoice::withoutLoginNoUserIsConfirmed() {
    AccessFixture f;
    useRealBeforeConnect(f);
    QVERIFY(QFile::copy(f.db, f.home.path() + "/DB/Sube2.mdb"));
    // The fixture leaves ProgramHasLogin false.
    QVERIFY(!ProgramHasLogin);
    QCOMPARE(chooseFile(f, "Sube2.mdb").result, int(mrOk));
    QVERIFY(!f.ui.shownForms.contains("FLogin"));
    QCOMPARE(f.fsdm->UserCode, QString());
    QCOMPARE(UserLevel, 0);
}

// The user is not confirmed in the chosen database, the log-in's password matches there but a
// later step fails, and the user gives up: the program ends, not running as him at level 0.
void tst_dbchoice::loginFailingAfterThePasswordEndsTheProgram() {
    AccessFixture f;
    useRealBeforeConnect(f);
    ProgramHasLogin = true;
    const QString other = f.home.path() + "/DB/Sube2.mdb";
    QVERIFY(QFile::copy(f.db, other));
    // The trigger aborts every update of [USER] in the copy with "kilitli", so a step after the
    // password check fails.
    QVERIFY(testsupport::ExecSqlite(other, "UPDATE [USER] SET SIFRESI='BAŞKA' WHERE KODU='AYSE';"
                                           "CREATE TRIGGER NOUPDATE BEFORE UPDATE ON [USER] "
                                           "BEGIN SELECT RAISE(ABORT,'kilitli'); END"));
    f.fsdm->UserCode = "AYSE";
    f.fsdm->UserPassword = QString::fromUtf8("GÜL");
    f.fsdm->RightsCode = "GENEL";
    UserLevel = 7;
    QString afterFailure;
    f.ui.handlers["FLogin"] = [&](TFormML* form) {
        auto* login = static_cast<TFLogin*>(form);
        login->activateWindow();
        (void)QTest::qWaitForWindowActive(login);
        // The code and password are typed in lower case.
        typeText(login->EUserKodu, "ayse");
        QTest::keyClick(login->EUserKodu, Qt::Key_Return);
        typeText(login->ESifre, QString::fromUtf8("başka"));
        QTest::keyClick(login->ESifre, Qt::Key_Return);
        // Taken after the failed step while the log-in is still open: user, rights code and level
        // are already cleared.
        afterFailure = f.fsdm->UserCode + '|' + f.fsdm->RightsCode + '|' + QString::number(UserLevel);
        login->BtnCancel->click(); // Evet: the program ends
        return login->ModalResult();
    };
    bool exited = false;
    try {
        chooseFile(f, "Sube2.mdb");
    } catch (const EProgramExit&) {
        exited = true;
    }
    QVERIFY(f.ui.shownForms.contains("FLogin"));
    QVERIFY2(f.ui.errors().join('|').contains("kilitli"), qPrintable(f.ui.errors().join('|')));
    // All three were cleared, although they held AYSE, GENEL and 7 before the choice.
    QCOMPARE(afterFailure, QString("||0"));
    QVERIFY(exited);
}

void tst_dbchoice::serverValuesAreBraced() {
    // Each value carries a semicolon, an equals sign or braces that would split or end an unbraced
    // connection-string value.
    const QString cs =
        TFDYSec::ServerConnectionString("srv;Database=x", "sa}{", "p=w;Trusted_Connection=yes", "db");
    const ConnItems items = ParseConnectionString(cs);
    QStringList keys;
    for (const auto& i : items)
        keys << i.first;
    // Only these seven keys appear; no Database or Trusted_Connection piece embedded in a value
    // becomes a key of its own.
    QCOMPARE(keys, QStringList({"Provider", "User ID", "Password", "Persist Security Info", "Initial Catalog",
                                "Data Source", "Driver"}));
    // Each value parses back exactly as it was given.
    QCOMPARE(ConnValue(cs, "Data Source"), QString("srv;Database=x"));
    QCOMPARE(ConnValue(cs, "User ID"), QString("sa}{"));
    QCOMPARE(ConnValue(cs, "Password"), QString("p=w;Trusted_Connection=yes"));
}

QTEST_MAIN(tst_dbchoice)
#include "tst_dbchoice.moc"
