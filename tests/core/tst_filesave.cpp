// Every file the program writes whole, saved again on a disk that has no room left: the save
// says it failed, the user is told where the caller tells, and the file holds what it held.
#include "AppFolders.h"
#include "AppHome.h"
#include "BandReport.h"
#include "BandReportFile.h"
#include "DbParameters.h"
#include "Errors.h"
#include "FsdmGlobals.h"
#include "IniFile.h"
#include "ScriptError.h"
#include "ScriptStringList.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SmallDisk.h"
#include "TFConfirmMsgForm.h"
#include "TextFile.h"
#include "TextReportTemplate.h"
#include "UpdateSignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// One file the program writes: its row name, its path below the program folder, and a save
// function. The function takes a version number, so each call writes different content.
struct SaveCase {
    const char* name;
    const char* file; // below the program folder
    // Saves the file's version v; whether the save said it succeeded.
    std::function<bool(const QString& path, int v)> save;
    // Rows with tellsUser expect exactly one message from the save. The other rows, apart from the
    // two read rows, must instead report the failure through the save's result.
    bool tellsUser; // the save itself shows the message (the others' callers do)
};

// Set for each row to a temporary folder that is not on the small disk, so the copy's source can
// still be written once the small disk is full.
QString g_outside; // a folder on another disk, for copies

// The vector is built once on first use. The data function and the test index into the same
// vector, so a row's index always names the same case.
const std::vector<SaveCase>& cases() {
    static const std::vector<SaveCase> all = {
        {"Database.ini (WriteDbIni after the database choice)", "Database.ini",
         [](const QString&, int v) {
             return WriteDbIni(QStringLiteral("Parameters"), QStringLiteral("Server Name"),
                               QStringLiteral("SUNUCU%1").arg(v));
         },
         true},
        {"a default written by a read (ReadIni)", "Opt.Ini",
         [](const QString&, int v) {
             // Each version asks for a new key (Anahtar1, Anahtar2, Anahtar3), so every read
             // writes a fresh default and the third save must change the file. The lambda returns
             // true because a read reports no success of its own.
             ReadIni(QStringLiteral("Opt"), QStringLiteral("Genel"), QStringLiteral("Anahtar%1").arg(v),
                     QStringLiteral("1"));
             return true;
         },
         false},
        {"a layout default written by a read (ReadTnm)", "Tnm/TFListe.Tnm",
         [](const QString&, int v) {
             ReadTnm(QStringLiteral("TFListe"), QStringLiteral("Kolonlar"),
                     QStringLiteral("Genislik%1").arg(v), QStringLiteral("100"));
             return true;
         },
         false},
        {"a layout saved whole (IniFile::save)", "Tnm/TFKart.Tnm",
         [](const QString& path, int v) {
             IniFile ini(path);
             ini.setValue(QStringLiteral("Kolonlar"), QStringLiteral("Sira%1").arg(v), QStringLiteral("1"));
             return ini.save();
         },
         false},
        {"a text file (TextFile::save)", "Notlar.txt",
         [](const QString& path, int v) {
             TextFile f;
             return f.save(path, QStringLiteral("satır %1\n").arg(v).repeated(20));
         },
         false},
        {"a list file (WriteTextLines)", "OPT/Uyruk.txt",
         [](const QString& path, int v) {
             return WriteTextLines(path, {QStringLiteral("TÜRK"), QString::number(v)});
         },
         false},
        {"a text report (TextReportTemplate::WriteLines)", "Rpr/KONAKLAYAN.RPR",
         [](const QString& path, int v) {
             return TextReportTemplate::WriteLines(
                 path, {QStringLiteral("SELECT * FROM RES"), QStringLiteral("Sayfa %1").arg(v)});
         },
         false},
        {"a band report design (BandReportFile::save)", "FR3/FATURA.FR3",
         [](const QString& path, int v) {
             BandReport r;
             r.addPage();
             r.setVariable(QStringLiteral("Surum"), QString::number(v));
             try {
                 // A failed save shows up as EUserError and becomes false.
                 BandReportFile::save(r, path);
             } catch (const EUserError&) {
                 return false;
             }
             return true;
         },
         false},
        {"the accepted signature sequences (AcceptedSequences::accept)", "Sequences.txt",
         [](const QString& path, int v) {
             // The bool returned by accept stands for the save's result.
             return UpdateSignature::AcceptedSequences::read(path).accept(QStringLiteral("Ostrel.exe"),
                                                                          quint64(v));
         },
         false},
        {"a script's list (TStringList.SaveToFile)", "OPT/Liste.txt",
         [](const QString& path, int v) {
             ScriptStringList list;
             list.setText(QStringLiteral("Çağ %1\n").arg(v).repeated(40));
             try {
                 list.saveToFile(path);
             } catch (const ScriptRuntimeError&) {
                 return false;
             }
             return true;
         },
         false},
        {"a copy (CopyFileByStreams)", "Kopya.dat",
         [](const QString& path, int v) {
             const QString source = g_outside + QStringLiteral("/kaynak.dat");
             QFile f(source);
             if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
             // The source is 3000 copies of the digit v, e.g. '2' for the second save, so a copy
             // that succeeds always changes the target's bytes.
             f.write(QByteArray(3000, char('0' + v)));
             f.close();
             // CopyFileByStreams gives no result here. The row relies on its message and on the
             // byte comparison instead.
             CopyFileByStreams(source, path);
             return true;
         },
         true},
    };
    return all;
}

// Records the text of the message form as well.
class MessageUi : public ScriptedUiServices {
public:
    QStringList messages;
    int runModal(QDialog* dialog) override {
        // Records the MessageText of each TFConfirmMsgForm before the scripted services answer it,
        // so the test can read the wording of the failure message.
        if (auto* msg = qobject_cast<TFConfirmMsgForm*>(dialog)) messages << msg->MessageText;
        return ScriptedUiServices::runModal(dialog);
    }
};

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    // A file that is absent or unreadable yields "<missing>", which differs from any content the
    // saves write, so a deleted file fails the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestFileSave : public QObject {
    Q_OBJECT
private slots:
    void fullDiskKeepsTheFile_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << int(i);
    }
    void fullDiskKeepsTheFile() {
        QFETCH(int, index);
        const SaveCase& c = cases()[size_t(index)];
        SmallDisk disk;
        // A row is skipped, not failed, when the small disk cannot be mounted; why() gives the
        // reason.
        if (!disk.mounted()) QSKIP(qPrintable(disk.why()));
        QTemporaryDir outside;
        g_outside = outside.path();
        MessageUi ui;
        SetUi(&ui);
        // The scope guard removes the UI on every exit, including the early returns of failed
        // checks.
        auto noUi = qScopeGuard([] { SetUi(nullptr); });
        // The config cache is destroyed and switched off, and the program home is set to the small
        // disk, so each row starts from the files there.
        DestroyConfigCache();
        ConfigCacheOn = false;
        AppHome::set(disk.path());
        AppHome::setProgramArgs({});
        const QString path = disk.path() + u'/' + QLatin1String(c.file);
        // Subfolders such as Tnm, OPT, Rpr and FR3 are created while the disk still has room.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));

        QVERIFY2(c.save(path, 1), "the first save, with room, failed");
        const QByteArray before = bytesOf(path);
        QVERIFY(before.size() > 0);
        QVERIFY(ui.texts().isEmpty());

        // From here on the save has no room. The file must keep both its size and its bytes, so a
        // truncated or partly written file fails.
        QVERIFY(disk.fill());
        const bool claimed = c.save(path, 2);
        const QByteArray after = bytesOf(path);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after, before);
        // This branch takes the two rows whose names contain "Read", the ReadIni and ReadTnm
        // cases.
        if (QByteArray(c.name).contains("Read")) {
            QVERIFY(ui.texts().isEmpty()); // a read goes on with its default, quietly
        } else if (c.tellsUser) {
            QVERIFY2(ui.messages.size() == 1 &&
                         ui.messages.first().contains(QStringLiteral("kaydedilmedi")) &&
                         ui.messages.first().contains(path),
                     qPrintable(ui.messages.join(u'|')));
        } else {
            QVERIFY2(!claimed, "the save on a full disk said it succeeded");
        }
        // Once the disk is freed, the third save must succeed and change the bytes. This shows the
        // failed save left nothing in the way of later writes.
        disk.empty();
        QVERIFY(c.save(path, 3));
        QVERIFY(bytesOf(path) != before);
    }
};

QTEST_MAIN(TestFileSave)
#include "tst_filesave.moc"
