// The settings list: secret values masked until the system password, their audit rows
// starred, edits read back after the list closes, the database named.
#include "tst_config_fixture.h"

#include "ConfigValueDelegate.h"
#include "SecretMask.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFConfig.h"
#include "TField.h"

#include "../export/XlsxReadBack.h"
#include "FsdmGlobals.h"
#include "GridExport.h"
#include "GridFilterRow.h"
#include "GridPrintLink.h"
#include "GridProxyModel.h"
#include "GridSummary.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QProcess>

using namespace viewerstest;

namespace {

// The information text that is expected in ui.infos when a rename is refused. The script-field
// case adds this text itself, because that path throws instead of showing a message.
const QString kRenameRefused =
    QStringLiteral("Şifre tutan bir ayarın adı şifre olmayan bir ada değiştirilemez.");

// What the value cell of the row with this key shows.
QString shownValue(TFConfig& f, const QString& key) {
    // Scans listData's records by KEYNAME. It then maps the matching record through the grid's
    // proxy to the VALUESTR cell, so sorting or grouping in the view does not change which cell is
    // read. It returns "<no row>" when no record has the key and "<no mask>" when the cell has no
    // ConfigValueDelegate.
    TDataSet* list = f.listData();
    for (int row = 0; row < list->RecordCount(); ++row) {
        if (list->valueAt(row, list->FieldByName("KEYNAME")).toString() != key) continue;
        StdGridColumn* column = f.DBG->columnByFieldName("VALUESTR");
        const QModelIndex index = f.DBG->proxy()->indexForRecord(row, f.DBG->columnIndex(column));
        auto* delegate = dynamic_cast<ConfigValueDelegate*>(f.DBG->itemDelegateForIndex(index));
        if (!delegate) return QStringLiteral("<no mask>");
        // initStyleOption fills option.text with what the delegate paints. This reads the masked
        // "******" rather than the stored value.
        QStyleOptionViewItem option;
        delegate->initStyleOption(&option, index);
        return option.text;
    }
    return QStringLiteral("<no row>");
}

// Returns the first visible child named "cellEditor", or nullptr; hidden ones are skipped. Tests
// use it to get the in-cell QLineEdit that F2 opens, and with QTRY_VERIFY to wait until that
// editor closes.
QWidget* openEditor(const StdGridView& grid) {
    for (QWidget* w : grid.findChildren<QWidget*>("cellEditor"))
        if (w->isVisible()) return w;
    return nullptr;
}

// The keys of the rows the list shows.
QStringList listedKeys(TFConfig& f) {
    // Keys come back in record order. After a value filter this is exactly the filtered set, which
    // the filter checks compare against.
    QStringList keys;
    TDataSet* list = f.listData();
    for (int row = 0; row < list->RecordCount(); ++row)
        keys << list->valueAt(row, list->FieldByName("KEYNAME")).toString();
    return keys;
}

// Types text into the filter row's cell of the value column (as a click on it opens it) and
// applies it with Enter.
void filterValues(TFConfig& f, const QString& text) {
    f.DBG->filterRow()->enter(f.DBG->columnByFieldName("VALUESTR"));
    auto* line = qobject_cast<QLineEdit*>(f.DBG->filterRow()->editor());
    QVERIFY(line);
    // Selecting all first makes the typed text replace the previous filter. For example, "9586"
    // followed by "3015" filters by "3015" alone, not by "95863015".
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

// A desktop opener on PATH that opens nothing, while the fixture lives.
struct NoDesktopOpener {
    // Holds PATH as it was when the struct was built. The destructor puts it back, so the override
    // lasts only for the object's scope.
    QByteArray saved = qgetenv("PATH");
    explicit NoDesktopOpener(const QString& home) {
        // Writes an owner-executable shell script named xdg-open into home/bin; the script only
        // exits with status 0.
        QDir(home).mkpath("bin");
        QFile script(home + "/bin/xdg-open");
        if (script.open(QIODevice::WriteOnly)) script.write("#!/bin/sh\nexit 0\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Putting home/bin first makes a lookup of xdg-open find the script before any other copy.
        // The rest of PATH follows unchanged.
        qputenv("PATH", (home + "/bin:").toLocal8Bit() + saved);
    }
    ~NoDesktopOpener() { qputenv("PATH", saved); }
};

} // namespace

// init() gives each test slot a fresh ViewerFixture and cleanup() drops it. The database copy, the
// queued passwords and the recorded messages therefore never carry over from one test to the next.
class TestConfig : public QObject {
    Q_OBJECT
    std::unique_ptr<ViewerFixture> fx;

    // The rows the tests look at, after the template's own: the list holds only them.
    QString kFilter;
    // Inserts eight HOTEL rows: six with keys expected to be secret and two plain ones. After the
    // insert, kFilter is closed at the new maximum. For example, if init read 40, the rows become
    // 41 to 48 and the filter becomes "CONFIGID > 40 AND CONFIGID <= 48". Rows written later, such
    // as the form's own settings, fall outside it.
    void seed() {
        fx->exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                 "('HOTEL','Sistem','Kapi Kilit Kart Turu','kk1'),"
                 "('HOTEL','Kapi Kart','Login Sifre','9586'),"
                 "('HOTEL','Kapi Kart','Server Port','3015'),"
                 "('HOTEL','Mail','SMTP Password','pw'),"
                 "('HOTEL','Ftp','Ftp Pswd','ftp1'),"
                 "('HOTEL','Kapi Kart','Lisans Anahtari','LIC-1'),"
                 "('HOTEL','Yedek','Yedek ŞİFRE','ys'),"
                 "('HOTEL','Kapi Kart','OdaNo Basindaki Sifiri Kaldir','1')");
        // The form's own settings, made as it opens, come after these.
        kFilter += " AND CONFIGID <= " + fx->value("SELECT MAX(CONFIGID) FROM CONFIG").toString();
    }

private slots:
    void init() {
        fx = std::make_unique<ViewerFixture>();
        // Read after the fixture constructor has stored the system password, so that row lies
        // below the window. Tests that need it OR it into the filter.
        kFilter = "CONFIGID > " + fx->value("SELECT MAX(CONFIGID) FROM CONFIG").toString();
    }
    void cleanup() { fx.reset(); }

    // Each row gives a section, a key and the expected IsSecretSetting result. Sistem keys split
    // both ways, and the section's case differs ("sistem", "FTP" against "Ftp"). Turkish and
    // English password words appear in the keys, and a key containing "Sifiri" is expected not to
    // be secret.
    void secretRule_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("secret");
        QTest::newRow("system password") << "Sistem"
                                         << "Sistem Şifresi" << true;
        QTest::newRow("an operation's password") << "Sistem"
                                                 << "Kapi Kilit Kart Turu" << true;
        QTest::newRow("a switch of Sistem") << "Sistem"
                                            << "Use Google Translation" << false;
        QTest::newRow("a setting of Sistem") << "sistem"
                                             << "Translation Service Address" << false;
        QTest::newRow("licence key") << "Kapi Kart"
                                     << "Lisans Anahtari" << true;
        QTest::newRow("Sifre") << "Kapi Kart"
                               << "Login Sifre" << true;
        QTest::newRow("ŞİFRE") << "Yedek"
                               << "Yedek ŞİFRE" << true;
        QTest::newRow("Password") << "Mail"
                                  << "SMTP Password" << true;
        QTest::newRow("Pswd") << "FTP"
                              << "Ftp Pswd" << true;
        QTest::newRow("a plain setting") << "Kapi Kart"
                                         << "Server Port" << false;
        QTest::newRow("Sifir is no password") << "Kapi Kart"
                                              << "OdaNo Basindaki Sifiri Kaldir" << false;
    }
    void secretRule() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(bool, secret);
        // Calls the rule directly, with no form or database involved.
        QCOMPARE(SecretMask::IsSecretSetting(section, key), secret);
    }

    void secretsShowMaskedUntilTheSystemPassword() {
        // Written after init, so this row falls inside the CONFIGID window together with the
        // seeded ones.
        fx->setting("Sistem", "Use Google Translation", "1");
        seed();
        auto f = fx->make<TFConfig>(kFilter);
        QCOMPARE(f->windowTitle(), QStringLiteral("Konfigürasyon Tablosu"));
        // Nine is the eight seeded rows plus the Sistem switch written above.
        QCOMPARE(f->tDBG->RecordCount(), 9);
        // All six secret keys show exactly six stars whatever the stored length. "kk1" has three
        // characters and "LIC-1" has five, so the mask does not reveal the length of a value.
        for (const char* key : {"Kapi Kilit Kart Turu", "Login Sifre", "SMTP Password", "Ftp Pswd",
                                "Lisans Anahtari", "Yedek ŞİFRE"})
            QCOMPARE(shownValue(*f, QString::fromUtf8(key)), QStringLiteral("******"));
        QCOMPARE(shownValue(*f, "Server Port"), QStringLiteral("3015"));
        QCOMPARE(shownValue(*f, "Use Google Translation"), QStringLiteral("1"));
        QCOMPARE(shownValue(*f, "OdaNo Basindaki Sifiri Kaldir"), QStringLiteral("1"));

        // A wrong password shows nothing more.
        fx->ui.passwords << "yanlis";
        // ViewerUi takes "yanlis" from the queue at the prompt. It differs from the system
        // password "gizli" that the fixture stored, so prompts becomes 1 and the values stay
        // masked.
        f->mnuSifreleriGoster->trigger();
        QCOMPARE(fx->ui.prompts, 1);
        QCOMPARE(shownValue(*f, "Login Sifre"), QStringLiteral("******"));
        fx->ui.passwords << "gizli";
        // The queued "gizli" matches, so secretsShown() turns on. The same delegate then paints
        // the stored text.
        f->mnuSifreleriGoster->trigger();
        QVERIFY(f->secretsShown());
        QCOMPARE(shownValue(*f, "Login Sifre"), QStringLiteral("9586"));
        QCOMPARE(shownValue(*f, "Lisans Anahtari"), QStringLiteral("LIC-1"));
        // The stored values are as they were.
        QCOMPARE(fx->value("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Login Sifre'").toString(), "9586");
    }

    void maskedCellOpensEmptyAndCanBeOverwritten() {
        seed();
        auto f = fx->make<TFConfig>(kFilter);
        // The grid opens already editable in place, which the F2 presses below rely on.
        QVERIFY(f->DBG->Editing());
        TDataSet* list = f->listData();
        // RecNo() is 1-based and focusRecord takes a 0-based row, hence the minus one.
        auto focusValue = [&](const char* key) {
            QVERIFY(list->Locate("KEYNAME", QString::fromUtf8(key)));
            f->DBG->setFocus();
            f->DBG->focusRecord(list->RecNo() - 1, f->DBG->columnByFieldName("VALUESTR"));
        };
        // Opened and left: the secret stays.
        focusValue("Login Sifre");
        // For a masked value, F2 opens an empty editor in Password echo mode, so the secret text
        // never reaches the widget.
        QTest::keyClick(f->DBG.data(), Qt::Key_F2);
        auto* line = qobject_cast<QLineEdit*>(openEditor(*f->DBG));
        QVERIFY(line);
        QCOMPARE(line->text(), QString());
        QCOMPARE(line->echoMode(), QLineEdit::Password);
        // Pressing Return without typing anything must not write an empty value over the stored
        // secret.
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!openEditor(*f->DBG));
        // Posts only if the editor left the dataset outside browse state, so the database check
        // sees whatever reached the buffer.
        if (list->State() != dsBrowse) list->Post();
        QCOMPARE(fx->value("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Login Sifre'").toString(), "9586");

        // Typed over: the new value is stored as typed.
        focusValue("Login Sifre");
        QTest::keyClick(f->DBG.data(), Qt::Key_F2);
        line = qobject_cast<QLineEdit*>(openEditor(*f->DBG));
        QVERIFY(line);
        // Typed into the empty editor, "7777" replaces the value and is stored exactly as typed.
        // The key is still a secret one, so the cell is masked again.
        QTest::keyClicks(line, "7777");
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!openEditor(*f->DBG));
        list->Post();
        QCOMPARE(fx->value("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Login Sifre'").toString(), "7777");
        QCOMPARE(shownValue(*f, "Login Sifre"), QStringLiteral("******"));

        // A plain value opens with its text.
        focusValue("Server Port");
        QTest::keyClick(f->DBG.data(), Qt::Key_F2);
        line = qobject_cast<QLineEdit*>(openEditor(*f->DBG));
        QVERIFY(line);
        // A plain value opens with its stored text in Normal echo mode.
        QCOMPARE(line->text(), QStringLiteral("3015"));
        QCOMPARE(line->echoMode(), QLineEdit::Normal);
    }

    // A secret row renamed in the edit buffer stays masked (cell, editor, copy) until posted;
    // a plain row renamed to a secret name is masked at once. Cancelled, nothing is logged.
    void renamedRowKeepsItsMask_data() {
        QTest::addColumn<QString>("storedSection");
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("typedSection");
        QTest::addColumn<QString>("typedKey");
        // A secret's name is refused when it would leave the value under a plain name.
        QTest::addColumn<bool>("refused");
        // The system password rows use the fixture's row, which is ORed into the filter. A rename
        // is refused when the new key loses the password word. A section change alone is accepted,
        // and so is a new key that still names a password. Both renamed: the section change goes
        // through and the key change is refused.
        QTest::newRow("system password, key renamed")
            << "Sistem"
            << "Sistem Şifresi"
            << "gizli" << QString() << "Use Google Translation" << true;
        QTest::newRow("system password, section renamed") << "Sistem"
                                                          << "Sistem Şifresi"
                                                          << "gizli"
                                                          << "Eski" << QString() << false;
        QTest::newRow("system password, both renamed") << "Sistem"
                                                       << "Sistem Şifresi"
                                                       << "gizli"
                                                       << "Eski"
                                                       << "Not" << true;
        QTest::newRow("a password key renamed") << "Kapi Kart"
                                                << "Login Sifre"
                                                << "9586" << QString() << "Login" << true;
        QTest::newRow("a password key renamed to another") << "Kapi Kart"
                                                           << "Login Sifre"
                                                           << "9586" << QString() << "Giris Sifre" << false;
        QTest::newRow("a plain key renamed to a password") << "Kapi Kart"
                                                           << "Server Port"
                                                           << "3015" << QString() << "Server Sifre" << false;
    }
    void renamedRowKeepsItsMask() {
        QFETCH(QString, storedSection);
        QFETCH(QString, storedKey);
        QFETCH(QString, value);
        QFETCH(QString, typedSection);
        QFETCH(QString, typedKey);
        QFETCH(bool, refused);
        seed();
        // Counts the CONFIG audit rows before the form opens. Comparing after the cancel proves
        // that no audit row was written.
        const QString logs = "SELECT COUNT(*) FROM LOG WHERE [TABLE]='CONFIG'";
        const int logsBefore = fx->value(logs).toInt();
        // The system password row lies below kFilter's window, because the fixture wrote it before
        // init. It is added back here with OR.
        auto f = fx->make<TFConfig>(kFilter + " OR KEYNAME='Sistem Şifresi'");
        TDataSet* list = f->listData();
        QVERIFY(list->Locate("KEYNAME", storedKey));
        const int row = list->RecNo() - 1;
        // Selecting all before typing makes the typed text replace the field instead of extending
        // it. Return closes the editor and writes the text into the buffer.
        auto type = [&](const char* field, const QString& text) {
            f->DBG->setFocus();
            f->DBG->focusRecord(row, f->DBG->columnByFieldName(QLatin1String(field)));
            QTest::keyClick(f->DBG.data(), Qt::Key_F2);
            auto* line = qobject_cast<QLineEdit*>(openEditor(*f->DBG));
            QVERIFY(line);
            line->selectAll();
            QTest::keyClicks(line, text);
            QTest::keyClick(line, Qt::Key_Return);
            QTRY_VERIFY(!openEditor(*f->DBG));
        };
        // An empty typed value skips that field. For example, the key-only rows never touch
        // SECTIONSTR.
        if (!typedSection.isEmpty()) type("SECTIONSTR", typedSection);
        if (!typedKey.isEmpty()) type("KEYNAME", typedKey);
        // The refusal message appears in exactly the refused rows.
        QCOMPARE(fx->ui.infos.contains(kRenameRefused), refused);
        // If the refused rename left the dataset in browse state, Edit() reopens it, so every row
        // runs the checks below on an edit buffer.
        if (refused && list->State() == dsBrowse) list->Edit();
        QCOMPARE(list->State(), dsEdit);
        // The buffer holds the typed key unless nothing was typed or the rename was refused. For
        // example, the "Giris Sifre" row expects "Giris Sifre", and the "Login" row expects "Login
        // Sifre".
        const QString shownKey = typedKey.isEmpty() || refused ? storedKey : typedKey;
        QCOMPARE(list->FieldByName("KEYNAME")->AsString(), shownKey);
        // Masked before anything is posted. This includes "Server Port" renamed to "Server Sifre",
        // whose stored name is still plain.
        QCOMPARE(shownValue(*f, shownKey), QStringLiteral("******"));

        // The value's editor opens empty.
        f->DBG->focusRecord(row, f->DBG->columnByFieldName("VALUESTR"));
        QTest::keyClick(f->DBG.data(), Qt::Key_F2);
        auto* line = qobject_cast<QLineEdit*>(openEditor(*f->DBG));
        QVERIFY(line);
        QCOMPARE(line->text(), QString());
        QCOMPARE(line->echoMode(), QLineEdit::Password);
        // Escape closes only the cell editor. The row edit stays pending, as the next check shows.
        QTest::keyClick(line, Qt::Key_Escape);
        QTRY_VERIFY(!openEditor(*f->DBG));
        QCOMPARE(list->State(), dsEdit);

        // Copied, it is stars.
        QApplication::clipboard()->clear();
        f->DBG->setFocus();
        // Ctrl+C copies the focused row. The check requires the stars and forbids the stored
        // value.
        QTest::keyClick(f->DBG.data(), Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.contains("******") && !copied.contains(value), qPrintable(copied));

        // Cancelled: nothing stored, nothing logged, the mask as before.
        if (list->State() != dsBrowse) list->Cancel();
        QCOMPARE(fx->value("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='" + storedKey + "'").toString(),
                 value);
        QCOMPARE(fx->value(logs).toInt(), logsBefore);
        QCOMPARE(shownValue(*f, storedKey),
                 SecretMask::IsSecretSetting(storedSection, storedKey) ? QStringLiteral("******") : value);
    }

    // A secret value never comes to stand under a plain name, whichever way the name is
    // changed: so neither the list nor the log shows it in clear.
    void secretKeepsASecretName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::newRow("F2 on the name, posted") << "rename"
                                                << "SMS Şifre";
        QTest::newRow("F2 on the section, posted") << "section"
                                                   << "Kapi Kilit Kart Turu";
        QTest::newRow("Çoğalt, the copy renamed") << "copy"
                                                  << "SMS Şifre";
        QTest::newRow("a script's field change") << "field"
                                                 << "SMS Şifre";
    }
    void secretKeepsASecretName() {
        QFETCH(QString, path);
        QFETCH(QString, key);
        seed();
        // Inserted after seed(), so the row lies above the window's upper bound. The OR below adds
        // it back, because AND binds tighter than OR in the filter.
        fx->exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                 "('HOTEL','Sms','SMS Şifre','sms-7731')");
        kFilter += " OR KEYNAME='SMS Şifre'";
        fx->fsdm->DB->eUserCode = QStringLiteral("ADMIN");
        auto f = fx->make<TFConfig>(kFilter);
        TDataSet* list = f->listData();
        QVERIFY(list->Locate("KEYNAME", key));
        // The original secret ("sms-7731" or "kk1"), taken before any change. The list and the log
        // are later searched for it.
        const QString value = list->FieldByName("VALUESTR")->AsString();
        const int row = list->RecNo() - 1;
        // Unlike the lambda in the previous test, this one changes only the focused column and
        // keeps the record focused beforehand.
        auto typeInto = [&](const char* field, const QString& text) {
            f->DBG->setFocus();
            f->DBG->setFocusedColumn(f->DBG->columnByFieldName(QLatin1String(field)));
            QTest::keyClick(f->DBG.data(), Qt::Key_F2);
            auto* line = qobject_cast<QLineEdit*>(openEditor(*f->DBG));
            QVERIFY(line);
            line->selectAll();
            QTest::keyClicks(line, text);
            QTest::keyClick(line, Qt::Key_Return);
            QTRY_VERIFY(!openEditor(*f->DBG));
        };
        // "Kapi Kilit Kart Turu" is secret only through its Sistem section, as secretRule shows.
        // Renaming its section to "Notlar" is therefore refused like a key rename.
        if (path == "rename" || path == "section") {
            f->DBG->focusRecord(row, f->DBG->columnByFieldName("KEYNAME"));
            typeInto(path == "rename" ? "KEYNAME" : "SECTIONSTR", "Notlar");
        } else if (path == "copy") {
            f->DBG->focusRecord(row, f->DBG->columnByFieldName("KEYNAME"));
            // Çoğalt opens an insert buffer copied from the focused record. Renaming the copy's
            // key must be refused too, so the duplicate does not hold the value under "Notlar".
            f->action(QStringLiteral("ACogalt"))->trigger();
            QCOMPARE(list->State(), dsInsert);
            typeInto("KEYNAME", "Notlar");
        } else {
            // Setting the field from code throws instead of showing a dialog, so the test records
            // the refusal message itself. This keeps the common check below the same for all four
            // paths.
            list->Edit();
            QVERIFY_THROWS_EXCEPTION(std::exception, list->FieldByName("KEYNAME")->setAsString("Notlar"));
            fx->ui.infos << kRenameRefused;
        }
        QVERIFY2(fx->ui.infos.contains(kRenameRefused), qPrintable(fx->ui.infos.join(" | ")));
        // Whatever is still pending is posted before the new value is written to the row.
        if (list->State() != dsBrowse) list->Post();
        // Then a new value, as a user would type it on the row.
        QVERIFY(list->Locate("KEYNAME", key));
        list->Edit();
        list->FieldByName("VALUESTR")->setAsString("yeni-9999");
        list->Post();

        // No row ends up named "Notlar" in either the key or the section, whichever path was
        // taken.
        QCOMPARE(
            fx->value("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME='Notlar' OR SECTIONSTR='Notlar'").toInt(),
            0);
        // Every record holding the old or the new value must be masked, including a copy inserted
        // through Çoğalt.
        for (int r = 0; r < list->RecordCount(); ++r) {
            const QString shown = list->valueAt(r, list->FieldByName("KEYNAME")).toString();
            const QString v = list->valueAt(r, list->FieldByName("VALUESTR")).toString();
            if (v == value || v == "yeni-9999") QCOMPARE(shownValue(*f, shown), QStringLiteral("******"));
        }
        // COALESCE keeps a NULL column from turning a whole concatenated entry into NULL in
        // SQLite.
        const QString logged =
            fx->value("SELECT GROUP_CONCAT(COALESCE(DEGISIKLIK,'') || ' ' || COALESCE(ICERIK1,''), ' | ') "
                      "FROM LOG WHERE [TABLE]='CONFIG'")
                .toString();
        QVERIFY2(!logged.contains(value) && !logged.contains("yeni-9999"), qPrintable(logged));
    }

    // Copy, the four exports and the value filter hand out what the cells show.
    void maskedValuesLeaveOnlyAsStars() {
        seed();
        NoDesktopOpener opener(fx->home.path());
        auto f = fx->make<TFConfig>(kFilter);
        TDataSet* list = f->listData();
        const QStringList secrets{"kk1", "9586", "pw", "ftp1", "LIC-1"};
        auto noSecret = [&](const QByteArray& bytes, const QString& where) {
            for (const QString& s : secrets)
                QVERIFY2(!bytes.contains(("\t" + s).toUtf8()) && !bytes.contains((">" + s + "<").toUtf8()) &&
                             !bytes.contains((" " + s + " ").toUtf8()) &&
                             !bytes.contains((s + "\r").toUtf8()),
                         qPrintable(where + ": " + QString::fromUtf8(bytes)));
        };

        // Ctrl+C on the selected rows.
        QVERIFY(list->Locate("KEYNAME", "Login Sifre"));
        f->DBG->setFocus();
        // All rows are selected, so the clipboard holds every row tab-separated, for example
        // "Login Sifre\t******".
        f->DBG->selectAll();
        QApplication::clipboard()->clear();
        QTest::keyClick(f->DBG.data(), Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.contains("Login Sifre\t******"), qPrintable(copied));
        QVERIFY2(copied.contains("Server Port\t3015"), qPrintable(copied));
        noSecret(copied.toUtf8(), "clipboard");

        // Text, XML, Excel and HTML, each read back from its file.
        for (const char* action : {"ATextGonder", "AXMLGonder", "AExceleGonder", "AHTMLGonder"}) {
            f->action(QLatin1String(action))->trigger();
            const QString ext = QString::fromLatin1(action) == "ATextGonder"     ? "txt"
                                : QString::fromLatin1(action) == "AXMLGonder"    ? "xml"
                                : QString::fromLatin1(action) == "AExceleGonder" ? "xlsx"
                                                                                 : "html";
            const QString path = UserFolder + "Konfigürasyon Tablosu." + ext;
            QVERIFY2(QFile::exists(path), qPrintable(path + " " + fx->ui.infos.join(" | ")));
            QByteArray bytes;
            if (ext == "xlsx") {
                const XlsxReadBack x = XlsxReadBack::read(path);
                QVERIFY(x.ok());
                QStringList values;
                for (const auto& cell : x.cells())
                    values << cell.toObject().value("v").toVariant().toString();
                QVERIFY2(values.contains("******") && values.contains("3015"), qPrintable(values.join(",")));
                bytes = ("\t" + values.join("\t") + "\t").toUtf8();
            } else {
                QFile in(path);
                QVERIFY(in.open(QIODevice::ReadOnly));
                bytes = in.readAll();
                QVERIFY2(bytes.contains("******") && bytes.contains("3015"), bytes.constData());
            }
            noSecret(bytes, ext);
        }

        // A filter on the values never lists a secret row, whatever its value.
        filterValues(*f, "9586");
        QCOMPARE(listedKeys(*f), QStringList());
        filterValues(*f, "3015");
        QCOMPARE(listedKeys(*f), QStringList{"Server Port"});
        // Shown after the system password, they are filtered as any row.
        fx->ui.passwords << "gizli";
        f->mnuSifreleriGoster->trigger();
        filterValues(*f, "9586");
        QCOMPARE(listedKeys(*f), QStringList{"Login Sifre"});
    }

    // Summaries of the value column, in the footer and in each group's footer, as shown, as
    // exported and as printed: a summary over a masked value is the mask, as its cell.
    void summariesOfTheValuesShowTheMask_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("En Büyük") << int(GridSummaryKind::Max);
        QTest::newRow("En Küçük") << int(GridSummaryKind::Min);
    }
    void summariesOfTheValuesShowTheMask() {
        QFETCH(int, kind);
        seed();
        auto f = fx->make<TFConfig>(kFilter);
        StdGridView* grid = f->DBG.data();
        StdGridColumn* value = grid->columnByFieldName("VALUESTR");
        // Shows the footer and the group footers, puts Max or Min on VALUESTR, and puts Count on
        // KEYNAME.
        grid->setFooterVisible(true);
        grid->setGroupFootersVisible(true);
        grid->setSummary(value, GridSummaryKind(kind));
        grid->setSummary(grid->columnByFieldName("KEYNAME"), GridSummaryKind::Count);
        // Max or Min over a column that includes masked values shows the mask rather than any
        // stored value.
        QCOMPARE(grid->footerText(value), QStringLiteral("******"));
        // A count tells nothing of the values.
        QCOMPARE(grid->footerText(grid->columnByFieldName("KEYNAME")), QStringLiteral("8"));

        // The seeded sections are Sistem, Kapi Kart, Mail, Ftp and Yedek, which gives five groups.
        // The Kapi Kart group also holds two plain rows, and its footer is still masked.
        grid->groupByColumn(grid->columnByFieldName("SECTIONSTR"));
        QStringList groupFooters;
        // walk visits the lines in the same order and kinds that an export produces. Only the
        // group footers' text for the value column is collected.
        GridExport::walk(grid, [&](const GridExport::Line& l) {
            if (l.kind == GridExport::GroupFooterLine) groupFooters << GridExport::footerText(grid, l, value);
        });
        // Kapi Kart, Ftp, Mail, Sistem and Yedek each hold a secret.
        QCOMPARE(groupFooters.size(), 5);
        QCOMPARE(groupFooters, QStringList(5, QStringLiteral("******")));

        // All six secret values, including "ys".
        const QStringList secrets{"kk1", "9586", "pw", "ftp1", "LIC-1", "ys"};
        const QString text = fx->home.path() + "/ayarlar.txt", pdf = fx->home.path() + "/ayarlar.pdf";
        GridExport::exportText(grid, text);
        QFile file(text);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString exported = QString::fromUtf8(file.readAll());
        GridPrintLink link;
        link.setComponent(grid);
        link.exportPdf(pdf);
        QProcess reader;
        // pdftotext with -layout writes the PDF's text to standard output ("-"), so the printed
        // page can be searched like the text export. The tool has to be on PATH.
        reader.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(reader.waitForFinished(60000));
        const QString printed = QString::fromUtf8(reader.readAllStandardOutput());
        // The same checks apply to the exported text and the printed text. The plain row must
        // appear, and no secret may stand between whitespace or the ends of the text.
        for (const QString& out : {exported, printed}) {
            QVERIFY2(out.contains("Server Port") && out.contains("3015"), qPrintable(out));
            for (const QString& s : secrets)
                QVERIFY2(!QRegularExpression("(^|\\s)" + QRegularExpression::escape(s) + "(\\s|$)")
                              .match(out)
                              .hasMatch(),
                         qPrintable(s + " in: " + out));
        }
    }

    void auditRowsStarTheSecrets() {
        seed();
        fx->fsdm->DB->eUserCode = QStringLiteral("ADMIN");
        auto f = fx->make<TFConfig>(kFilter);
        TDataSet* list = f->listData();
        // Each Post here writes one CONFIG row to LOG. lastLog reads a column of the row with the
        // highest LOGID.
        auto change = [&](const char* key, const char* to) {
            QVERIFY(list->Locate("KEYNAME", QString::fromUtf8(key)));
            list->Edit();
            list->FieldByName("VALUESTR")->setAsString(QString::fromUtf8(to));
            list->Post();
        };
        auto lastLog = [&](const char* column) {
            return fx
                ->value(
                    QStringLiteral("SELECT %1 FROM LOG WHERE [TABLE]='CONFIG' ORDER BY LOGID DESC LIMIT 1")
                        .arg(QLatin1String(column)))
                .toString();
        };
        change("Login Sifre", "1234");
        // An update is logged as YENILE, with both sides of the VALUESTR change starred.
        QCOMPARE(lastLog("ISLEM"), QStringLiteral("YENILE"));
        QCOMPARE(lastLog("DEGISIKLIK"), QStringLiteral("BP : VALUESTR:***->*** / "));
        QVERIFY(lastLog("ICERIK1").contains("VALUESTR    : ***\t--> ***"));
        QVERIFY(!lastLog("ICERIK1").contains("1234"));
        QVERIFY(!lastLog("ICERIK1").contains("9586"));
        // Stored as typed: the suite's other programs read it.
        QCOMPARE(fx->value("SELECT VALUESTR FROM CONFIG WHERE KEYNAME='Login Sifre'").toString(), "1234");

        // A plain value is audited as it is.
        change("Server Port", "4000");
        // A plain value keeps its old and new values in the log: "3015->4000".
        QCOMPARE(lastLog("DEGISIKLIK"), QStringLiteral("BP : VALUESTR:3015->4000 / "));

        // A deleted secret row lists its value starred.
        QVERIFY(list->Locate("KEYNAME", QStringLiteral("SMTP Password")));
        // A delete is logged as SIL. Its content lists the fields with the secret value starred.
        list->Delete();
        QCOMPARE(lastLog("ISLEM"), QStringLiteral("SIL"));
        QVERIFY(lastLog("ICERIK1").contains("VALUESTR    : ***"));
        QVERIFY(!lastLog("ICERIK1").contains(": pw"));

        // A key renamed to another password name keeps its value starred.
        QVERIFY(list->Locate("KEYNAME", QStringLiteral("Ftp Pswd")));
        // Both names are password names, so this rename is accepted. The old value "ftp1" still
        // appears in neither log column.
        list->Edit();
        list->FieldByName("KEYNAME")->setAsString("Ftp Sifre");
        list->FieldByName("VALUESTR")->setAsString("yeni");
        list->Post();
        QVERIFY(!lastLog("DEGISIKLIK").contains("ftp1"));
        QVERIFY(!lastLog("ICERIK1").contains("ftp1"));
    }

    void closingMakesTheNextReadTakeTheNewValue() {
        fx->setting("Test", "Anahtar", "eski");
        // With the cache on, this read stores "eski". The later reads show that the form's post
        // alone does not change what ReadConfig returns.
        ConfigCacheOn = true;
        QCOMPARE(ReadConfig("Test", "Anahtar", "x"), QStringLiteral("eski")); // now cached
        // This filter replaces the CONFIGID window, so the list holds only the single Test row.
        auto f = fx->make<TFConfig>("SECTIONSTR='Test'");
        QCOMPARE(f->tDBG->RecordCount(), 1);
        f->tDBG->Edit();
        f->tDBG->FieldByName("VALUESTR")->setAsString("yeni");
        f->tDBG->Post();
        QCOMPARE(ReadConfig("Test", "Anahtar", "x"), QStringLiteral("eski")); // the cache, while open
        // Closing the form makes the next read return the posted "yeni".
        f->close();
        QCOMPARE(ReadConfig("Test", "Anahtar", "x"), QStringLiteral("yeni"));
    }

    void labelNamesTheDatabase() {
        auto f = fx->make<TFConfig>(kFilter);
        // The label shows the expected database file name and is visible.
        QCOMPARE(f->LDataBase->text(), QStringLiteral("MORVANE.MDB"));
        QVERIFY(f->LDataBase->isVisible());
        // Columns as the list declares them.
        QVERIFY(!f->DBG->columnByFieldName("CONFIGID") || !f->DBG->columnByFieldName("CONFIGID")->Visible());
        QCOMPARE(f->DBG->columnByFieldName("SECTIONSTR")->Caption(), QStringLiteral("Bölüm"));
        QCOMPARE(f->DBG->columnByFieldName("KEYNAME")->Caption(), QStringLiteral("Parametre Adı"));
        QCOMPARE(f->DBG->columnByFieldName("VALUESTR")->Caption(), QStringLiteral("Değeri"));
    }
};

QTEST_MAIN(TestConfig)
#include "tst_config.moc"
