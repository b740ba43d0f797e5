// Report files up and down, folders, signatures and the upgrade, against the FTP stand-in on
// 127.0.0.1 with a temporary program folder and a fixed clock (05.03.2009 14:07:33).
#include "FtpFixture.h"
#include "Screenshots.h"

#include "CoreLibrary.h"
#include "Errors.h"
#include "FormRegistry.h"
#include "FtpClient.h"

#include <QFrame>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

namespace {

const QString kStamp = QStringLiteral("05_03_2009__14_07_33");

// Gives the file's inode, or 0 when stat fails. The upgrade test compares it before and after to
// tell a file replaced by a new one (new inode) from one rewritten in place (same inode).
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Builds list entries in the backslash form the list downloads take, numbered from 1 with two
// zero-padded digits, e.g. n = 25 gives "RPR\F01.RPR" … "RPR\F25.RPR"; the "RPR\" prefix is four
// characters, which entryLists_data strips with mid(4).
QStringList numberedList(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("RPR\\F%1.RPR").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

} // namespace

// Each test slot builds its own FtpFixture, so every data row starts with a fresh server tree,
// program folder, database, keys file and clock.
class TestFtp : public QObject {
    Q_OBJECT
private slots:
    // Each *_data slot fills the QtTest table, and its slot runs once per row, reading the columns
    // with QFETCH.
    void entryLists_data();
    void entryLists();
    void folderDownload_data();
    void folderDownload();
    void folderDownloadOtherCase();
    void signatures_data();
    void signatures();
    void olderCopyRefused_data();
    void olderCopyRefused();
    void unrecordedSequenceRefused_data();
    void unrecordedSequenceRefused();
    void wrongPassword();
    void offline();
    void passwordRefused();
    void uploads_data();
    void uploads();
    void refusedPut();
    void tlsRequired();
    void hostileListing();
    void hostilePeers_data();
    void hostilePeers();
    void upgrade_data();
    void upgrade();
    void throttledStop();
    void updateSignTool();
    void registeredWindow();
    void screenshot();
};

// Rows for FtpDownloadFiles: a ';'-separated list, the local folder, the answer to the question,
// the files on the server and on disk, and what must or must not exist afterwards.
void TestFtp::entryLists_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("localFolder");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("serverFiles"); // under Quenby/Quenby/, content "new <name>"
    QTest::addColumn<QStringList>("localBefore"); // content "old"
    QTest::addColumn<QStringList>("expect");      // "local=server file" or "local=@old"
    QTest::addColumn<QStringList>("absent");      // local files that must not exist
    QTest::addColumn<int>("failures");
    QTest::addColumn<QString>("info");

    // The outcome message for a fully taken list; it is compared with infos[1], since infos[0] is
    // always the question.
    const QString ok = QStringLiteral("Dosyalar başarı ile güncellendi.");
    // The entry's folder part picks the local subfolder, with the backslash turned into '/'.
    QTest::newRow("report and layout into their folders")
        << "RPR\\Gunluk.RPR;FR3\\Gunluk.FR3"
        << "" << true << QStringList{"RPR/Gunluk.RPR", "FR3/Gunluk.FR3"} << QStringList{}
        << QStringList{"RPR/Gunluk.RPR=RPR/Gunluk.RPR", "FR3/Gunluk.FR3=FR3/Gunluk.FR3"} << QStringList{} << 0
        << ok;
    // With no local folder, a bare name lands at the root of the program folder.
    QTest::newRow("bare name into the program folder")
        << "Gunluk.RPR"
        << "" << true << QStringList{"Gunluk.RPR"} << QStringList{} << QStringList{"Gunluk.RPR=Gunluk.RPR"}
        << QStringList{} << 0 << ok;
    // The file is served only under RPR/, and the expected content is "new RPR/Gunluk.RPR", so the
    // row passes only when the local folder also names the remote subfolder the bare name is
    // fetched from.
    QTest::newRow("bare name with a local folder")
        << "Gunluk.RPR"
        << "RPR" << true << QStringList{"RPR/Gunluk.RPR"} << QStringList{}
        << QStringList{"RPR/Gunluk.RPR=RPR/Gunluk.RPR"} << QStringList{} << 0 << ok;
    // Answering no means no log-in (no USER) and no file written; the info column goes unused
    // because the slot takes its !yes branch.
    QTest::newRow("no answers true without a log-in")
        << "RPR\\Gunluk.RPR"
        << "" << false << QStringList{"RPR/Gunluk.RPR"} << QStringList{} << QStringList{}
        << QStringList{"RPR/Gunluk.RPR"} << 0 << "";
    // An existing local copy is renamed with "_" + kStamp and keeps "old", while the fetched copy
    // takes the plain name.
    QTest::newRow("local copy kept with the stamp")
        << "RPR\\Gunluk.RPR"
        << "" << true << QStringList{"RPR/Gunluk.RPR"} << QStringList{"RPR/Gunluk.RPR"}
        << QStringList{"RPR/Gunluk.RPR=RPR/Gunluk.RPR", "RPR/Gunluk.RPR_" + kStamp + "=@old"} << QStringList{}
        << 0 << ok;
    // An existing "rpr" folder is reused whatever its case: the file goes into it, "Eski.RPR"
    // stays there, and no "RPR" folder is created.
    QTest::newRow("existing folder in another case")
        << "RPR\\Gunluk.RPR"
        << "" << true << QStringList{"RPR/Gunluk.RPR"} << QStringList{"rpr/Eski.RPR"}
        << QStringList{"rpr/Gunluk.RPR=RPR/Gunluk.RPR", "rpr/Eski.RPR=@old"} << QStringList{"RPR"} << 0 << ok;
    // All 25 files are served. The first 20 go to expect as "RPR/Fnn.RPR=RPR/Fnn.RPR"; the last
    // five have no '=' and go to the absent column, because only 20 entries of one list are taken.
    const QStringList all = numberedList(25);
    QStringList served, first, rest;
    for (int i = 0; i < 25; ++i) {
        QString f = all[i].mid(4);
        served << "RPR/" + f;
        (i < 20 ? first : rest) << "RPR/" + f + (i < 20 ? "=RPR/" + f : QString());
    }
    // The failure count of 5 is the size of rest; the info line reports the same count.
    QTest::newRow("25 entries: 20 taken, 5 listed as failed")
        << all.join(u';') << "" << true << served << QStringList{} << first << rest << 5
        << "5 dosya aktarılamadı.";
    // Five of the six entries climb out of the folder, hold a slash or a drive letter, or start at
    // the root, and are refused. The server still holds files those entries could reach if they
    // were joined naively. Only RPR\Gunluk.RPR is taken, and the absent column checks that nothing
    // landed above the program folder.
    QTest::newRow("hostile entries refused")
        << "..\\..\\evil.RPR;RPR\\a/b.RPR;C:\\x.RPR;\\abs.RPR;RPR\\..\\..\\up.RPR;RPR\\Gunluk.RPR"
        << "" << true << QStringList{"RPR/Gunluk.RPR", "evil.RPR", "a/b.RPR", "x.RPR", "abs.RPR", "up.RPR"}
        << QStringList{} << QStringList{"RPR/Gunluk.RPR=RPR/Gunluk.RPR"}
        << QStringList{"../evil.RPR", "../../evil.RPR", "../up.RPR"} << 5 << "5 dosya aktarılamadı.";
    // A missing remote file fails alone; the next entry in the list is still taken.
    QTest::newRow("missing remote file") << "RPR\\Yok.RPR;RPR\\Gunluk.RPR"
                                         << "" << true << QStringList{"RPR/Gunluk.RPR"} << QStringList{}
                                         << QStringList{"RPR/Gunluk.RPR=RPR/Gunluk.RPR"}
                                         << QStringList{"RPR/Yok.RPR"} << 1 << "1 dosya aktarılamadı.";
}

// Drives one row of entryLists_data through FtpDownloadFiles and checks the files on disk, the
// messages and the commands the server saw.
void TestFtp::entryLists() {
    QFETCH(QString, list);
    QFETCH(QString, localFolder);
    QFETCH(bool, yes);
    QFETCH(QStringList, serverFiles);
    QFETCH(QStringList, localBefore);
    QFETCH(QStringList, expect);
    QFETCH(QStringList, absent);
    QFETCH(int, failures);
    QFETCH(QString, info);
    FtpFixture f;
    QVERIFY(f.started);
    // Each served file's content is "new " + its path, so expect can tell which server file a
    // local file came from; serve also writes the .sig companion.
    for (const QString& s : serverFiles)
        f.serve(s, "new " + s.toUtf8());
    for (const QString& l : localBefore)
        f.writeLocal(l, "old");
    // Queues the answer to the first yes/no question; any later question gets yes, because the
    // queue is then empty.
    f.ui.yesNo << yes;

    // FtpDownloadFiles returns true in every row here, including the row answered no and the rows
    // with refused entries; the outcome is read from the captured lines.
    QVERIFY(FtpDownloadFiles(list, localFolder));

    // On no, the question is the only message, and no log-in was attempted.
    if (!yes) {
        QCOMPARE(f.server.count("USER"), 0);
        QCOMPARE(f.ui.infos.size(), 1); // the question only
    } else {
        // infos[1] is the outcome; the question in infos[0] ends with CRLF and the list exactly as
        // passed in.
        QCOMPARE(f.ui.infos.value(1), info);
        QVERIFY2(f.ui.infos.value(0).endsWith("\r\n" + list), qPrintable(f.ui.infos.value(0)));
    }
    // "local=source": source "@old" means the untouched copy written before the call, anything
    // else a server path whose bytes were "new " + path.
    for (const QString& e : expect) {
        const QString localName = e.section(u'=', 0, 0), source = e.section(u'=', 1);
        const QByteArray want = source == "@old" ? QByteArray("old") : "new " + source.toUtf8();
        QCOMPARE(f.readLocal(localName), want);
    }
    for (const QString& a : absent)
        QVERIFY2(!QFileInfo::exists(f.local(a)), qPrintable(a));
    // failureLines and successLines were taken from the transfer window when the last message was
    // shown.
    QCOMPARE(f.ui.failureLines.size(), failures);
    // One success line per expect entry fetched from the server: "=[^@]" matches "=RPR/…" but not
    // "=@old", e.g. the stamp row has two entries and one success line.
    QCOMPARE(f.ui.successLines.size(), expect.filter(QRegularExpression("=[^@]")).size());
    // Every temp_ download file is gone, whether its entry succeeded or failed.
    QVERIFY(f.tempFiles().isEmpty());
    // The configured password shows up in no message, log line or status.
    QVERIFY(!f.ui.everything().contains(kPassword));
    // These checks key on the start of the data tag, so renaming a row silently skips them.
    if (QByteArray(QTest::currentDataTag()).startsWith("missing"))
        QVERIFY(f.ui.failureLines.value(0).endsWith(" alınamadı..Nedeni: FTP sitesinde bu dosya yok "));
    if (QByteArray(QTest::currentDataTag()).startsWith("hostile")) {
        // Refused entries never reach the server: the only RETR arguments are the good file and
        // its .sig, given relative to the working folder.
        for (const QString& retr : f.server.args("RETR"))
            QVERIFY2(retr == "Gunluk.RPR" || retr == "Gunluk.RPR.sig", qPrintable(retr));
    }
    if (QByteArray(QTest::currentDataTag()).startsWith("25"))
        QVERIFY(f.ui.failureLines.value(0).startsWith("RPR\\F21.RPR"));
}

void TestFtp::folderDownload_data() {
    QTest::addColumn<QStringList>("modes");
    QTest::newRow("MLSD") << QStringList{};
    QTest::newRow("LIST when MLSD is not understood") << QStringList{"no-mlsd"};
}

// Downloads a served tree with nested folders, a name with a space and a dot-file in an otherwise
// empty folder, once with MLSD and once with LIST.
void TestFtp::folderDownload() {
    QFETCH(QStringList, modes);
    FtpFixture f(modes);
    QVERIFY(f.started);
    f.serve("RPR/a.RPR", "A");
    f.serve("RPR/Sub/b.RPR", "B");
    f.serve("RPR/Sub/Deep/c c.RPR", "C");
    f.serve("RPR/Bos/.keep", "K");

    // Remote folder RPR under the account's product folder, saved into the local RPR.
    QVERIFY(FtpDownloadFolder("RPR", "RPR"));

    QCOMPARE(f.ui.infos.value(0), QString("ftp sitesinden RPR dizini indirilecek. Emin misiniz?"));
    QCOMPARE(f.ui.infos.value(1), QString("Dosyalar başarı ile ftp sitesinden indirildi."));
    QCOMPARE(f.readLocal("RPR/a.RPR"), QByteArray("A"));
    QCOMPARE(f.readLocal("RPR/Sub/b.RPR"), QByteArray("B"));
    QCOMPARE(f.readLocal("RPR/Sub/Deep/c c.RPR"), QByteArray("C"));
    QCOMPARE(f.readLocal("RPR/Bos/.keep"), QByteArray("K"));
    // The .sig companions are read for verification, but they are not saved as files.
    QVERIFY(!QFileInfo::exists(f.local("RPR/a.RPR.sig"))); // companions are not listed as files
    QCOMPARE(f.ui.failureLines, QStringList{});
    // One success line for each of the four files.
    QCOMPARE(f.ui.successLines.size(), 4);
    // Without MLSD it is tried once, then LIST serves every folder.
    QCOMPARE(f.server.count("LIST") > 0, !modes.isEmpty());
    // MLSD is tried exactly once before the client falls back to LIST for every folder.
    if (!modes.isEmpty()) QCOMPARE(f.server.count("MLSD"), 1);
}

// Case clashes in a folder download: a local file in another case, and two server names that
// differ only in case.
void TestFtp::folderDownloadOtherCase() {
    FtpFixture f;
    QVERIFY(f.started);
    f.serve("RPR/Gunluk.RPR", "new Gunluk");
    f.serve("RPR/Iki.RPR", "new Iki");
    f.serve("RPR/IKI.RPR", "new IKI");
    f.writeLocal("RPR/GUNLUK.rpr", "old");

    QVERIFY(FtpDownloadFolder("RPR", "RPR"));

    QCOMPARE(f.ui.failureLines, QStringList{});
    QCOMPARE(f.ui.successLines.size(), 3);
    // Only the RPR/ part of the snapshot, which also holds the sequence record.
    QMap<QString, QByteArray> rpr;
    const QMap<QString, QByteArray> all = f.snapshot();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().startsWith("RPR/")) rpr.insert(it.key(), it.value());
    // The local copy is found whatever its case, and set aside with the stamp.
    QCOMPARE(rpr.take("RPR/GUNLUK.rpr"), QByteArray("new Gunluk"));
    // The existing local spelling is kept for both the new copy and the set-aside one.
    QCOMPARE(rpr.take("RPR/GUNLUK.rpr_" + kStamp), QByteArray("old"));
    // So is a file the download itself made: the server's two spellings of one name end in one
    // file, the first one's set aside.
    QCOMPARE(rpr.size(), 2);
    // Two keys remain: the kept name and its stamped copy. The QMap sorts the stamped name after
    // the plain one, since it is the same text plus a suffix. Which spelling is kept depends on
    // the listing order, so the contents are compared as a set.
    const QString kept = rpr.firstKey();
    QCOMPARE(rpr.lastKey(), kept + "_" + kStamp);
    QCOMPARE(QSet<QByteArray>({rpr.first(), rpr.last()}), QSet<QByteArray>({"new Iki", "new IKI"}));
    QVERIFY(f.tempFiles().isEmpty());
}

// Rows for the signature checks on a single list entry; reason is the text after "Nedeni: " in the
// failure line.
void TestFtp::signatures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: the file replaces the local copy
    const QString bad = QStringLiteral("imza doğrulanamadı");
    QTest::newRow("valid") << "valid"
                           << "";
    // Signed for "rpr\GUNLUK.rpr": the signed path is matched regardless of case and separator, so
    // the copy is accepted.
    QTest::newRow("signed for its path in another case") << "othercase"
                                                         << "";
    QTest::newRow("altered after signing") << "altered" << bad;
    QTest::newRow("missing signature") << "missing" << bad;
    QTest::newRow("signed by another key") << "otherkey" << bad;
    QTest::newRow("another report's signed file under its name") << "swapped" << bad;
    // A key written to the settings database is not trusted; only the keys file counts.
    QTest::newRow("signed with a key added to CONFIG") << "configkey" << bad;
    QTest::newRow("no keys file") << "nokeys" << bad + " (UpdateKeys.pub dosyası yok)";
    // A keys file whose mode lets others write it is refused outright.
    QTest::newRow("keys file writable by others")
        << "loosekeys"
        << bad + " (UpdateKeys.pub güvenilir değil: yalnız programı kuran yazabilmeli (mod 0644))";
    QTest::newRow("keys file a link") << "linkkeys" << bad + " (UpdateKeys.pub okunamadı)";
}

// Serves Gunluk.RPR in the way the row names, damages the keys file when asked, then checks that
// the local copy is replaced only when the signature holds.
void TestFtp::signatures() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    FtpFixture f;
    QVERIFY(f.started);
    const QByteArray content = "SELECT * FROM RES";
    const QString remote = "Quenby/Quenby/RPR/Gunluk.RPR";
    // A second key pair that is never written to the keys file.
    QByteArray pk, sk;
    UpdateSignature::GenerateKeyPair(pk, sk);
    // serve signs the original bytes; the server copy is then overwritten, so its .sig no longer
    // matches.
    if (kind == "altered") {
        f.serve("RPR/Gunluk.RPR", content);
        f.server.put(remote, content + "; DELETE FROM RES");
    } else if (kind == "otherkey" || kind == "configkey") {
        // Served unsigned, then given a .sig made with the untrusted key sk.
        f.serve("RPR/Gunluk.RPR", content, false);
        f.server.put(remote + ".sig", UpdateSignature::SignData(content, "RPR/Gunluk.RPR", {}, 1, sk));
        // A database writer trusting a key of its own: the keys are not read from there.
        if (kind == "configkey") WriteConfig("ftp params", "Signature Public Keys", QString::fromLatin1(pk));
    } else if (kind == "swapped") {
        // Both signed by the real key; the server hands the other one out under this name.
        const QByteArray other = "SELECT * FROM RES; DELETE FROM REZKISI";
        // Temizle.RPR is validly signed for its own path; its bytes and .sig are then placed under
        // Gunluk.RPR's name, so only the path bound into the signature can refuse it.
        f.serve("RPR/Temizle.RPR", other);
        f.server.put(remote, other);
        f.server.put(remote + ".sig", f.server.read("Quenby/Quenby/RPR/Temizle.RPR.sig"));
    } else if (kind == "othercase") {
        // Only the signed path differs from the stored one.
        f.serveAt(remote, content, "rpr\\GUNLUK.rpr");
    } else {
        // The valid row and the keys-file rows use a proper signature; only "missing" has none.
        f.serve("RPR/Gunluk.RPR", content, kind != "missing");
    }
    // The keys file the fixture wrote into the program folder.
    const QString keys = AppPath(UpdateSignature::kTrustedKeysFile);
    if (kind == "nokeys") QFile::remove(keys);
    // Rewrites the same key with mode 0666.
    if (kind == "loosekeys") testsupport::TrustUpdateKeys(f.publicKey + '\n', 0666);
    if (kind == "linkkeys") {
        // The real keys file moves away and a symlink to it takes its place, so the key itself is
        // unchanged.
        QFile::rename(keys, f.local("elsewhere.pub"));
        QVERIFY(QFile::link(f.local("elsewhere.pub"), keys));
    }
    // The local copy to be replaced or kept, then a snapshot so a refusal can be checked against
    // the whole folder.
    f.writeLocal("RPR/Gunluk.RPR", "old");
    const auto before = f.snapshot();

    // Returns true even when the file is refused.
    QVERIFY(FtpDownloadFiles("RPR\\Gunluk.RPR", ""));

    if (reason.isEmpty()) {
        // Accepted: the new bytes take the name and the old copy is kept under the stamp.
        QCOMPARE(f.readLocal("RPR/Gunluk.RPR"), content);
        QCOMPARE(f.readLocal("RPR/Gunluk.RPR_" + kStamp), QByteArray("old"));
        QCOMPARE(f.ui.failureLines, QStringList{});
        QCOMPARE(f.ui.infos.value(1), QString("Dosyalar başarı ile güncellendi."));
    } else {
        // Refused: the snapshot is byte for byte as before, so there is no stamped copy, no temp
        // file and no sequence record.
        QCOMPARE(f.snapshot(), before); // nothing replaced, set aside or left behind
        // List failures name the absolute local path.
        QCOMPARE(f.ui.failureLines, QStringList{f.home() + "/RPR/Gunluk.RPR alınamadı..Nedeni: " + reason});
        QCOMPARE(f.ui.infos.value(1), QString("1 dosya aktarılamadı."));
    }
    QVERIFY(f.tempFiles().isEmpty());
}

// A copy validly signed for its path but with a lower sequence than the one accepted last
// is an older copy: refused, by the list and the folder download alike.
void TestFtp::olderCopyRefused_data() {
    // Sequence pairs: the second copy is taken when its sequence is not lower than the one on
    // record. Equal counts as taken, and 0 counts as lower than any sequence, so 5 then 0 is
    // refused while 0 then 5 is taken.
    QTest::addColumn<bool>("folder");
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("second");
    QTest::addColumn<bool>("taken");
    QTest::newRow("newer copy") << false << quint64(5) << quint64(7) << true;
    QTest::newRow("same copy again") << false << quint64(5) << quint64(5) << true;
    QTest::newRow("older copy replayed") << false << quint64(7) << quint64(5) << false;
    QTest::newRow("older copy replayed into a folder") << true << quint64(7) << quint64(5) << false;
    QTest::newRow("newer copy into a folder") << true << quint64(5) << quint64(1734450000) << true;
    QTest::newRow("signatures without a sequence") << false << quint64(0) << quint64(0) << true;
    QTest::newRow("one without a sequence after a sequenced copy")
        << false << quint64(5) << quint64(0) << false;
    QTest::newRow("a sequenced copy after one without") << false << quint64(0) << quint64(5) << true;
}

// Two downloads of the same file signed with different sequences, through the list or the folder
// download.
void TestFtp::olderCopyRefused() {
    QFETCH(bool, folder);
    QFETCH(quint64, first);
    QFETCH(quint64, second);
    QFETCH(bool, taken);
    FtpFixture f;
    QVERIFY(f.started);
    const QString rel = "RPR/Gunluk.RPR", remote = "Quenby/Quenby/" + rel;
    // The file where the highest accepted sequence of each path is kept.
    const QString store = AppPath(UpdateSignature::kAcceptedSequencesFile);
    // QVERIFY inside the lambda only returns from the lambda; the failure is still recorded for
    // the test.
    auto download = [&] {
        if (folder)
            QVERIFY(FtpDownloadFolder("RPR", "RPR"));
        else
            QVERIFY(FtpDownloadFiles("RPR\\Gunluk.RPR", ""));
    };
    // The first copy, signed for rel with the first sequence.
    f.serveAt(remote, "SELECT KNO FROM RES", rel, {}, first);
    download();
    QCOMPARE(f.ui.failureLines, QStringList{});
    QCOMPARE(f.readLocal(rel), QByteArray("SELECT KNO FROM RES"));
    // The record now holds the first copy's sequence, 0 included.
    QCOMPARE(UpdateSignature::AcceptedSequences::read(store).highest(rel), first);
    // Clears any stamped copy, so the check in the refused branch only sees what the second
    // download did.
    QFile::remove(f.local(rel + "_" + kStamp));

    // Different bytes, so the final readLocal shows which copy won.
    f.serveAt(remote, "SELECT * FROM RES", rel, {}, second);
    download();
    if (taken) {
        QCOMPARE(f.ui.failureLines, QStringList{});
        QCOMPARE(f.readLocal(rel), QByteArray("SELECT * FROM RES"));
    } else {
        // The folder download adds its own line for the file it could not take.
        const QString reason =
            "RPR/Gunluk.RPR alınamadı..Nedeni: daha önce alınan kopyadan eski (imza sırası " +
            QString::number(second) + ", alınan " + QString::number(first) + ")";
        // Compared with endsWith because the list prefixes the absolute path. The reason gives the
        // refused sequence first and then the recorded one, e.g. "imza sırası 5, alınan 7".
        QVERIFY2(f.ui.failureLines.value(0).endsWith(reason), qPrintable(f.ui.failureLines.join('\n')));
        // Only the folder download adds a second line for the file.
        QCOMPARE(f.ui.failureLines.mid(1), folder ? QStringList{"Gunluk.RPR indirilemedi"} : QStringList{});
        QCOMPARE(f.readLocal(rel), QByteArray("SELECT KNO FROM RES"));
        // No stamped copy: the refused copy never set the local one aside.
        QVERIFY(!QFileInfo::exists(f.local(rel + "_" + kStamp)));
    }
    // The record only ever rises: 7 then 5 leaves 7, and 5 then 7 leaves 7.
    QCOMPARE(UpdateSignature::AcceptedSequences::read(store).highest(rel), qMax(first, second));
    QVERIFY(f.tempFiles().isEmpty());
}

// A copy whose sequence cannot be put on record (the record cannot be written) is refused
// and replaces nothing: else an older copy would be taken after it.
void TestFtp::unrecordedSequenceRefused_data() {
    // The same failure through the list and through the folder download.
    QTest::addColumn<bool>("folder");
    QTest::newRow("the file list") << false;
    QTest::newRow("a folder") << true;
}

// The sequence record cannot be written, so the copy is refused; once it can be written, the same
// copy is taken.
void TestFtp::unrecordedSequenceRefused() {
    QFETCH(bool, folder);
    FtpFixture f;
    QVERIFY(f.started);
    const QString rel = "RPR/Gunluk.RPR", remote = "Quenby/Quenby/" + rel;
    const QString store = AppPath(UpdateSignature::kAcceptedSequencesFile);
    auto download = [&] {
        if (folder)
            QVERIFY(FtpDownloadFolder("RPR", "RPR"));
        else
            QVERIFY(FtpDownloadFiles("RPR\\Gunluk.RPR", ""));
    };
    // The copy that must survive the refusal.
    f.writeLocal(rel, "old");
    // Unwritable whoever runs the program, root included: a folder stands where the file goes.
    QVERIFY(QDir().mkpath(store));
    // A valid copy with sequence 7, served into a folder whose sequence record cannot be written.
    f.serveAt(remote, "SELECT * FROM RES", rel, {}, 7);
    download();
    const QString reason =
        "RPR/Gunluk.RPR alınamadı..Nedeni: imza sırası UpdateSequences.txt dosyasına yazılamadı";
    // Only the end of the line is compared, since the list puts the absolute path in front.
    QVERIFY2(f.ui.failureLines.value(0).endsWith(reason), qPrintable(f.ui.failureLines.join('\n')));
    // Not replaced and not set aside.
    QCOMPARE(f.readLocal(rel), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(f.local(rel + "_" + kStamp)));
    QVERIFY(f.tempFiles().isEmpty());

    // Writable again, the older copy is judged by what is on record, and the newer one taken.
    QVERIFY(QDir(store).removeRecursively());
    // Drops the first run's lines, so the check below sees only this download.
    f.ui.failureLines.clear();
    // The same copy with sequence 7; nothing was recorded for the refused attempt, so it is judged
    // afresh and taken.
    f.serveAt(remote, "SELECT * FROM RES", rel, {}, 7);
    download();
    QCOMPARE(f.ui.failureLines, QStringList{});
    QCOMPARE(f.readLocal(rel), QByteArray("SELECT * FROM RES"));
    // Now on record.
    QCOMPARE(UpdateSignature::AcceptedSequences::read(store).highest(rel), quint64(7));
}

// A wrong password in the settings: the log-in fails and the password appears nowhere.
void TestFtp::wrongPassword() {
    FtpFixture f;
    QVERIFY(f.started);
    const QString wrong = QStringLiteral("Yanlis-Parola-9931");
    // Overrides the password the fixture wrote.
    WriteConfig("ftp params", "password", wrong);
    f.serve("RPR/Gunluk.RPR", "x");

    // A failed log-in makes the call return false, unlike a refused file.
    QVERIFY(!FtpDownloadFiles("RPR\\Gunluk.RPR", ""));

    QCOMPARE(f.ui.infos.value(1), QString("ftp sitesine bağlanılamadı."));
    QCOMPARE(f.ui.failureLines.size(), 1);
    const QString reason = f.ui.failureLines.value(0);
    // The reason must carry more than the bare prefix.
    QVERIFY2(reason.startsWith("FTP ye bağlanılamadı....Nedeni: ") &&
                 reason.size() > QString("FTP ye bağlanılamadı....Nedeni: ").size(),
             qPrintable(reason));
    QVERIFY(f.ui.statuses.value(0).contains("Bağlanılamadı.Srv="));
    // Sent exactly once; there is no retry.
    QCOMPARE(f.server.count("PASS"), 1); // it was sent, and went nowhere else
    // Neither the wrong password nor the real one appears in any text shown.
    QVERIFY(!f.ui.everything().contains(wrong));
    QVERIFY(!f.ui.everything().contains(kPassword));
    QVERIFY(!QFileInfo::exists(f.local("RPR/Gunluk.RPR")));
}

// With the connection probe answering false, no connection is tried.
void TestFtp::offline() {
    FtpFixture f;
    QVERIFY(f.started);
    SetInternetConnectedProbe([] { return false; });
    QVERIFY(!FtpDownloadFiles("RPR\\Gunluk.RPR", ""));
    // After the question come two messages: no connection, then could not connect.
    QCOMPARE(f.ui.infos.mid(1), (QStringList{"Internet bağlantısı yok.", "ftp sitesine bağlanılamadı."}));
    QCOMPARE(f.server.count("USER"), 0);
}

// With both system passwords set, each of the three calls throws EUserError before connecting.
void TestFtp::passwordRefused() {
    FtpFixture f;
    QVERIFY(f.started);
    WriteConfig("Sistem", "İnternetten Güncelleme Şifreniz", "kilit");
    WriteConfig("Sistem", "İnternete Yükleme Şifreniz", "kilit");
    const QStringList expected = {"Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.",
                                  "Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.",
                                  "Dizin Indirme Yetkiniz Sistemde Bulunamadı."};
    QStringList raised;
    // Each call is in its own try, so a throw from one does not skip the others; the messages are
    // collected in call order.
    for (int i = 0; i < 3; ++i) {
        try {
            if (i == 0) FtpDownloadFiles("RPR\\Gunluk.RPR", "");
            if (i == 1) FtpUploadFiles("RPR\\Gunluk.RPR", "");
            if (i == 2) FtpDownloadFolder("RPR", "RPR");
        } catch (const EUserError& e) {
            raised << e.message();
        }
    }
    // Upload and list download share the same message; the folder download has its own.
    QCOMPARE(raised, expected);
    QCOMPARE(f.server.count("USER"), 0);
}

// Uploads over an existing remote copy, with and without a signing key, and into folders the
// server does not have yet.
void TestFtp::uploads_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("signing");
    QTest::newRow("over an existing copy, signed") << "RPR\\Gunluk.RPR" << true << true;
    QTest::newRow("over an existing copy, unsigned") << "RPR\\Gunluk.RPR" << true << false;
    QTest::newRow("into a new remote folder") << "YENI\\Alt\\Rapor.RPR" << false << true;
}

// Uploads one local file and checks the remote copy, the set-aside old copy, the .sig and that no
// temp_ file is left.
void TestFtp::uploads() {
    QFETCH(QString, entry);
    QFETCH(bool, existing);
    QFETCH(bool, signing);
    FtpFixture f;
    QVERIFY(f.started);
    QString rel = entry;
    // The slash form serves as both the local and the remote relative path.
    rel.replace(u'\\', u'/');
    if (existing) f.serve(rel, "server copy");
    f.writeLocal(rel, "mine");
    if (signing) {
        // The secret key file sits in the program folder, and the setting names it relative to
        // that folder.
        QVERIFY(UpdateSignature::WriteSecretKeyFile(f.local("upload.key"), f.secretKey));
        WriteConfig("ftp params", "Signing Key File", "upload.key");
    }

    QVERIFY(FtpUploadFiles(entry, ""));

    // The question ends with CRLF and the entry as given.
    QCOMPARE(f.ui.infos.value(0), "ftp sitesine dosyalar yüklecek. Emin misiniz?\r\n" + entry);
    QCOMPARE(f.ui.infos.value(1), QString("Dosyalar başarı ile yüklendi."));
    QCOMPARE(f.server.read("Quenby/Quenby/" + rel), QByteArray("mine"));
    // The old remote copy is set aside with the stamp; in the new-folder row there is none, and an
    // empty read is expected.
    QCOMPARE(f.server.read("Quenby/Quenby/" + rel + "_" + kStamp),
             existing ? QByteArray("server copy") : QByteArray());
    const QString line = f.home() + "/" + rel + " dosyasi yüklendi.";
    // An upload without a signing key is marked in its success line.
    QCOMPARE(f.ui.successLines, QStringList{signing ? line : line + " (imzasız)"});
    const QByteArray sig = f.server.read("Quenby/Quenby/" + rel + ".sig");
    // Signed for the path below the account's root: the path it gets in a program folder.
    QCOMPARE(UpdateSignature::VerifyData("mine", rel, sig, {QByteArray::fromBase64(f.publicKey)}), signing);
    // Every STOR goes to a temp_ name, and none is left in the server tree afterwards.
    for (const QString& stored : f.server.args("STOR"))
        QVERIFY2(stored.startsWith("temp_"), qPrintable(stored));
    QDirIterator it(f.server.root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY2(!it.next().contains("temp_"), qPrintable(it.filePath()));
}

// The server refuses STOR: its copy stays, nothing is set aside there, and the call still returns
// true.
void TestFtp::refusedPut() {
    FtpFixture f({"refuse-stor"});
    QVERIFY(f.started);
    f.serve("RPR/Gunluk.RPR", "server copy");
    f.writeLocal("RPR/Gunluk.RPR", "mine");

    QVERIFY(FtpUploadFiles("RPR\\Gunluk.RPR", ""));

    QCOMPARE(f.server.read("Quenby/Quenby/RPR/Gunluk.RPR"), QByteArray("server copy"));
    QVERIFY(!f.server.exists("Quenby/Quenby/RPR/Gunluk.RPR_" + kStamp));
    QCOMPARE(f.ui.failureLines.size(), 1);
    QVERIFY2(f.ui.failureLines.value(0).startsWith(f.home() + "/RPR/Gunluk.RPR gönderilemedi.Nedeni: "),
             qPrintable(f.ui.failureLines.value(0)));
    QCOMPARE(f.ui.infos.value(1), QString("1 dosya aktarılamadı."));
}

void TestFtp::tlsRequired() {
    FtpFixture f;
    QVERIFY(f.started);
    WriteConfig("ftp params", "Use TLS", "1");
    f.serve("RPR/Gunluk.RPR", "x");

    QVERIFY(!FtpDownloadFiles("RPR\\Gunluk.RPR", ""));

    QCOMPARE(f.ui.infos.value(1), QString("ftp sitesine bağlanılamadı."));
    QVERIFY(f.ui.failureLines.value(0).startsWith("FTP ye bağlanılamadı....Nedeni: "));
    QVERIFY(f.server.count("AUTH") > 0);
    QCOMPARE(f.server.count("USER"), 0);
    QCOMPARE(f.server.count("PASS"), 0);
}

// The crafted-listing mode adds names with parent parts, backslashes, drive letters and slashes to
// the RPR listing.
void TestFtp::hostileListing() {
    FtpFixture f({"crafted-listing"});
    QVERIFY(f.started);
    f.serve("RPR/a.RPR", "A");
    // What a hostile name would reach if it were followed.
    f.server.put("Quenby/Quenby/escape.txt", "E");

    QVERIFY(FtpDownloadFolder("RPR", "RPR"));

    QCOMPARE(f.readLocal("RPR/a.RPR"), QByteArray("A"));
    QVERIFY(!QFileInfo::exists(f.local("escape.txt")));
    QVERIFY(!QFileInfo::exists(f.home() + "/../escape.txt"));
    // Sorted, since the listing order is not fixed.
    QStringList refused = f.ui.failureLines;
    refused.sort();
    QCOMPARE(refused, (QStringList{"../escape.txt indirilemedi..Nedeni: geçersiz dosya adı",
                                   "../up indirilemedi..Nedeni: geçersiz dosya adı",
                                   "..\\win.txt indirilemedi..Nedeni: geçersiz dosya adı",
                                   "C:evil.txt indirilemedi..Nedeni: geçersiz dosya adı",
                                   "a/b indirilemedi..Nedeni: geçersiz dosya adı"}));
    QCOMPARE(f.ui.infos.value(1), QString("5 dosya aktarılamadı."));
    // Only the legitimate file and its .sig are requested.
    QCOMPARE(f.server.args("RETR"), (QStringList{"a.RPR", "a.RPR.sig"}));
}

// Caps on what a server can send: the listing size, the download size (from the setting or the
// default) and the folder depth.
void TestFtp::hostilePeers_data() {
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<QString>("limitMb"); // "ftp params"/"Download Limit MB"; empty: the default
    QTest::addColumn<bool>("folder");     // the folder RPR, else the file RPR\Buyuk.RPR
    QTest::addColumn<QString>("reason");
    // Folder-level failures name the remote path and use three dots before "Nedeni".
    QTest::newRow("endless listing")
        << QStringList{"endless-listing"} << "" << true
        << "Quenby/Quenby/RPR alınamadı...Nedeni: dizin listesi çok büyük (en çok 4 MB)";
    // A 2 MiB file against a 1 MB limit.
    QTest::newRow("a file above the download limit")
        << QStringList{} << "1" << false
        << "/RPR/Buyuk.RPR alınamadı..Nedeni: dosya indirme sınırından büyük (en çok 1 MB)";
    // No SIZE answer and a RETR that never ends: the cap still stops the transfer.
    QTest::newRow("an endless file without its size")
        << QStringList{"no-size", "overlong-retr"} << "1" << false
        << "/RPR/Buyuk.RPR alınamadı..Nedeni: dosya indirme sınırından büyük (en çok 1 MB)";
    // Of the endless stream, the announced size is taken and the rest never written.
    QTest::newRow("more than the announced size") << QStringList{"overlong-retr"} << "" << false << "";
    // The reason names the folder one past the cap: Derin/ followed by 15 "alt/" and a final
    // "alt", the 16th level in the message.
    QTest::newRow("an endlessly nesting tree")
        << QStringList{"nesting-tree"} << "" << true
        << "Quenby/Quenby/RPR/Derin/" + QString("alt/").repeated(15) +
               "alt alınamadı...Nedeni: dizin derinliği sınırı aşıldı (en çok 16 düzey)";
}

void TestFtp::hostilePeers() {
    QFETCH(QStringList, modes);
    QFETCH(QString, limitMb);
    QFETCH(bool, folder);
    QFETCH(QString, reason);
    FtpFixture f(modes);
    QVERIFY(f.started);
    if (!limitMb.isEmpty()) WriteConfig("ftp params", "Download Limit MB", limitMb);
    if (folder) {
        f.serve("RPR/a.RPR", "A");
        // An empty Derin folder, which the nesting-tree mode fills with an endless chain.
        QVERIFY(QDir().mkpath(f.server.file("Quenby/Quenby/RPR/Derin")));
    } else {
        // 2 << 20 = 2097152 bytes.
        f.serve("RPR/Buyuk.RPR", QByteArray(2 << 20, 'r'));
    }
    // Present in every row, so a wrongly replaced file would show up in the snapshot.
    f.writeLocal("RPR/Buyuk.RPR", "old");
    const auto before = f.snapshot();

    if (folder)
        QVERIFY(FtpDownloadFolder("RPR", "RPR"));
    else
        QVERIFY(FtpDownloadFiles("RPR\\Buyuk.RPR", ""));

    QVERIFY(f.tempFiles().isEmpty());
    auto after = f.snapshot();
    // The overlong row: the file is taken at its announced 2 MiB. The expected changes are taken
    // out of the snapshot, "old" is put back, and the rest must equal the snapshot from before.
    if (reason.isEmpty()) {
        QCOMPARE(f.ui.failureLines, QStringList{});
        // The record line holds the default sequence 1 and the path in lower case.
        QVERIFY(after.take("UpdateSequences.txt").endsWith("\n1\trpr/buyuk.rpr\n"));
        QCOMPARE(after.take("RPR/Buyuk.RPR"), QByteArray(2 << 20, 'r'));
        QCOMPARE(after.take("RPR/Buyuk.RPR_" + kStamp), QByteArray("old"));
        after.insert("RPR/Buyuk.RPR", "old");
        QCOMPARE(after, before);
        return;
    }
    // Stopped at the cap with its reason; the partial file and the nest's folders are gone.
    QVERIFY2(f.ui.failureLines.contains(folder ? reason : f.home() + reason),
             qPrintable(f.ui.failureLines.join(u'\n')));
    QCOMPARE(f.ui.infos.value(1), QString("1 dosya aktarılamadı."));
    // The good file and its sequence record are kept, while Derin is not created locally.
    if (QByteArray(QTest::currentDataTag()).contains("nesting")) {
        // The rest of the tree came as it is: the nest was cut, not the download.
        QCOMPARE(after.take("RPR/a.RPR"), QByteArray("A"));
        QVERIFY(after.take("UpdateSequences.txt").endsWith("\n1\trpr/a.rpr\n"));
        QVERIFY(!QFileInfo::exists(f.local("RPR/Derin")));
    }
    // Nothing else changed: no partial file, no folders and no stamped copies.
    QCOMPARE(after, before);
}

// Upgrade rows: the archive kind, the version signed into it, whether it passed its checks and was
// renamed, DownloadUpgrade's result, and the expected reason.
void TestFtp::upgrade_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("version"); // signed with it; the program is V4.20140527
    QTest::addColumn<bool>("verified");   // the archive proved itself and took its name
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("reason");
    QTest::newRow("signed") << "signed"
                            << "V4.20150101" << true << true << "";
    QTest::newRow("unsigned") << "unsigned"
                              << "" << false << false << "imza doğrulanamadı";
    QTest::newRow("missing") << "missing"
                             << "" << false << false << "FTP sitesinde bu dosya yok ";
    // A validly signed archive that cannot be unpacked: verified, yet the result is false.
    QTest::newRow("broken") << "broken"
                            << "V4.20150101" << true << false << "";
    // Signed, but its entries climb out of the folder, use an absolute path or are a link.
    QTest::newRow("hostile entries") << "hostile"
                                     << "V4.20150101" << true << false << "";
    QTest::newRow("signed for another name") << "othername"
                                             << "V4.20150101" << false << false << "imza doğrulanamadı";
    // The signed version must be newer than VersionText.
    QTest::newRow("older archive replayed")
        << "signed"
        << "V4.20130101" << false << false << "sürüm V4.20130101 kurulu sürümden (V4.20140527) yeni değil";
    // Equal to the installed version counts as not newer, in either spelling.
    QTest::newRow("the installed version")
        << "signed"
        << "4.20140527.0" << false << false << "sürüm 4.20140527.0 kurulu sürümden (V4.20140527) yeni değil";
    QTest::newRow("no version signed") << "signed"
                                       << "" << false << false << "imzada sürüm yok";
    // A Versiyon.txt left by an earlier upgrade raises the installed version to V4.20160101.
    QTest::newRow("older than the last upgrade unpacked")
        << "after"
        << "V4.20150101" << false << false << "sürüm V4.20150101 kurulu sürümden (V4.20160101) yeni değil";
}

// Upgrades a program folder from a signed archive, then presses the window's button, which fetches
// the same archive again.
void TestFtp::upgrade() {
    QFETCH(QString, kind);
    QFETCH(QString, version);
    QFETCH(bool, verified);
    QFETCH(bool, result);
    QFETCH(QString, reason);
    FtpFixture f;
    QVERIFY(f.started);
    // The installed version that the signed version is compared against.
    VersionText = "V4.20140527";
    // The program folder one level down, so "../x" would land in the test's own folder.
    QDir().mkpath(f.local("prog"));
    // The program folder moves to prog, so the keys file is written again there.
    AppHome::set(f.local("prog"));
    testsupport::TrustUpdateKeys(f.publicKey + '\n');
    // Target of the absolute entry and of the symlink; it must stay empty.
    QTemporaryDir outside;
    // "Tsr/" and "TSR/Yeni.TSR" against a local "tsr" folder: unpacking must reuse the existing
    // folder.
    const QByteArray good =
        MakeZip({{"Ostrel.bin", "v2"}, {"Tsr/", {}, ZipEntry::Dir}, {"TSR/Yeni.TSR", "tsr"}});
    QByteArray archive = good;
    // Bytes that are not a zip archive.
    if (kind == "broken") archive = "Rar!\x1a\x07 not an archive at all";
    if (kind == "hostile")
        archive = MakeZip({{"Ostrel.bin", "v2"},
                           {"../x", "up"},
                           {outside.path() + "/abs", "abs"},
                           {"link", {}, ZipEntry::Symlink, outside.path()}});
    // Signed under the archive's own name unless the row says otherwise, or left unsigned.
    const QString signedAs = kind == "unsigned"    ? ""
                             : kind == "othername" ? "Diger.rar"
                                                   : "VersiyonUpgrade.rar";
    // Oku.txt is always served, so the "missing" row fails on the file, not on the folder.
    if (kind != "missing") f.serveAt("Upgrade/VersiyonUpgrade.rar", archive, signedAs, version);
    f.server.put("Upgrade/Oku.txt", "the folder exists in every case");
    WriteConfig("ftp params", "Upgrade Folder", "Upgrade");
    // The previous program files and upgrade leftovers that a verified archive sets aside.
    f.writeLocal("prog/Ostrel.bin", "v1");
    f.writeLocal("prog/tsr/Eski.TSR", "eski");
    f.writeLocal("prog/VersiyonUpgrade.rar", "previous");
    f.writeLocal("prog/VersiyonUpgrade.exe", "previous exe");
    if (kind == "after") f.writeLocal("prog/Versiyon.txt", "V4.20160101\r\n");
    // The running program holds its file open: that copy must stay as it was.
    QFile running(f.local("prog/Ostrel.bin"));
    // An open handle to the running binary's old file.
    QVERIFY(running.open(QIODevice::ReadOnly));
    // Its inode, for the check that the new file is a different one.
    const ino_t before = inodeOf(running.fileName());
    const auto untouched = f.snapshot();

    TFStdFtp w;
    w.create();
    // The window's upgrade call; its result is the row's result column.
    QCOMPARE(w.DownloadUpgrade(QString(), QString(), "VersiyonUpgrade", "", "Upgrade", QString()), result);
    // Failures are read straight from the window, before the button adds its own lines.
    const QStringList failures = w.mmGelmedi->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    const auto afterFirst = f.snapshot();
    // The window's button reads the upgrade account and does the same, a minute later.
    f.clock.advanceMs(60000);
    // A minute later, so any name the second fetch stamps differs from kStamp.
    w.btnFtpdenSetupindir->click();

    if (verified) {
        // Both previous files are set aside under the first call's stamp.
        QCOMPARE(f.readLocal("prog/VersiyonUpgrade.rar_" + kStamp), QByteArray("previous"));
        QCOMPARE(f.readLocal("prog/VersiyonUpgrade.exe_" + kStamp), QByteArray("previous exe"));
    } else {
        // Unverified: neither call changed the folder.
        QCOMPARE(afterFirst, untouched); // nothing set aside, unpacked or recorded
        QCOMPARE(f.snapshot(), untouched);
    }
    QCOMPARE(f.readLocal("prog/Ostrel.bin"), result ? QByteArray("v2") : QByteArray("v1"));
    QCOMPARE(QFileInfo::exists(f.local("prog/tsr/Yeni.TSR")), result);
    // Unpacked into the existing tsr, not into a new TSR.
    QVERIFY(!QFileInfo::exists(f.local("prog/TSR"))); // the existing folder, in its own case
    // A new inode: the file was replaced, not written over.
    if (result) QVERIFY(inodeOf(f.local("prog/Ostrel.bin")) != before); // a new file, not rewritten in place
    // The open handle still reads the old bytes.
    QCOMPARE(running.readAll(), QByteArray("v1"));
    // None of the crafted entries landed outside prog.
    QVERIFY(QDir(outside.path()).isEmpty());
    QVERIFY(!QFileInfo::exists(f.local("x"))); // prog/../x
    QVERIFY(!QFileInfo::exists(f.local("prog/link")));
    QVERIFY(f.tempFiles().isEmpty());
    if (result) {
        QCOMPARE(failures, QStringList{});
        QVERIFY(w.mmGeldi->toPlainText().contains("VersiyonUpgrade.rar açıldı."));
        // Versiyon.txt takes the signed version, with CRLF.
        QCOMPARE(f.readLocal("prog/Versiyon.txt"), QByteArray("V4.20150101\r\n"));
        // Once unpacked, the same archive is an old one: the button's second fetch is
        // refused and leaves the upgraded folder as it is.
        QCOMPARE(w.mmGelmedi->toPlainText().split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{"VersiyonUpgrade.rar alınamadı..Nedeni: sürüm V4.20150101 kurulu sürümden "
                              "(V4.20150101) yeni değil",
                              "VersiyonUpgrade.rar alınamadı"}));
        // The second fetch changed nothing.
        QCOMPARE(f.snapshot(), afterFirst);
    } else {
        QVERIFY(!failures.isEmpty());
        // A refused archive writes no Versiyon.txt; the "after" row wrote its own.
        QVERIFY(!QFileInfo::exists(f.local("prog/Versiyon.txt")) || kind == "after");
    }
    if (!reason.isEmpty())
        QVERIFY2(failures.contains("VersiyonUpgrade.rar alınamadı..Nedeni: " + reason),
                 qPrintable(failures.join(u'\n')));
    if (kind == "hostile") {
        // Each refused entry is named in the failures, followed by ": ".
        const QString all = failures.join(u'\n');
        QVERIFY2(all.contains("../x: ") && all.contains(outside.path() + "/abs: ") && all.contains("link: "),
                 qPrintable(all));
    }
}

// A 1 MiB download at 64 KiB/s, about 16 s, stopped from the window once its progress bar has
// visibly advanced.
void TestFtp::throttledStop() {
    FtpFixture f({"throttle=65536"});
    QVERIFY(f.started);
    const QByteArray big(1 << 20, 'r');
    f.serve("RPR/Buyuk.RPR", big);
    f.writeLocal("RPR/Buyuk.RPR", "old");
    QList<int> seen;
    QTimer poll;
    poll.setInterval(50);
    // Every 50 ms, keeps strictly rising progress values; after two, it stops polling and presses
    // the stop button.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!FStdFtp || !FStdFtp->isBusy()) return;
        const int v = FStdFtp->pbTransfer->value();
        if (v > 0 && (seen.isEmpty() || v > seen.last())) seen << v;
        if (seen.size() >= 2) {
            poll.stop();
            FStdFtp->btnDurdur->click();
        }
    });
    poll.start();

    QVERIFY(FtpDownloadFiles("RPR\\Buyuk.RPR", ""));

    QVERIFY2(seen.size() >= 2, "the progress bar did not advance");
    // Stopped before the bar reached 1000.
    QVERIFY(seen.last() < 1000);
    // A stopped transfer leaves the old copy and no temp file.
    QCOMPARE(f.readLocal("RPR/Buyuk.RPR"), QByteArray("old"));
    QVERIFY(f.tempFiles().isEmpty());
    QCOMPARE(f.ui.failureLines,
             QStringList{f.home() + "/RPR/Buyuk.RPR alınamadı..Nedeni: aktarım durduruldu"});
    QCOMPARE(f.ui.infos.value(1), QString("1 dosya aktarılamadı."));
}

// Runs the signing tool: keygen, sign with a version or sequence, and verify, with their refusals.
void TestFtp::updateSignTool() {
    QTemporaryDir dir;
    // The tool is found under the build folder that the environment names.
    const QString tool = qEnvironmentVariable("OSTREL_BINARY_DIR") + "/tools/update-sign/update-sign";
    const QString key = dir.filePath("update.key"), tree = dir.filePath("tree");
    const QString archive = tree + "/VersiyonUpgrade.rar", report = tree + "/RPR/Gunluk.RPR";
    QDir().mkpath(tree + "/RPR");
    for (const QString& file : {archive, report}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("bytes of " + file.toUtf8());
    }
    QProcess p;
    // Returns the exit code, or -1 when the tool times out after 10 s or crashes.
    const auto run = [&](const QStringList& args) {
        p.start(tool, args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QCOMPARE(run({"keygen", key}), 0);
    // keygen prints the public key on standard output.
    const QByteArray publicKey = p.readAllStandardOutput().trimmed();
    const QList<QByteArray> keys = UpdateSignature::ParsePublicKeys(publicKey);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(key).constData(), &st), 0);
    // The secret key file is readable by its owner only.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QVERIFY(run({"keygen", key}) != 0); // a second keygen does not overwrite the secret

    // Lower bound for the default sequence.
    const quint64 before = quint64(QDateTime::currentSecsSinceEpoch());
    QCOMPARE(run({"sign", key, "--root", tree, "--version", "V4.20150101", archive}), 0);
    QCOMPARE(run({"sign", key, "--root", tree, report}), 0);
    const auto sigOf = [](const QString& file) {
        QFile sig(file + ".sig");
        return sig.open(QIODevice::ReadOnly) ? sig.readAll() : QByteArray();
    };
    QString version;
    quint64 sequence = 0;
    // Checked under the name it has relative to the root.
    QVERIFY(UpdateSignature::VerifyFile(archive, "VersiyonUpgrade.rar", sigOf(archive), keys, &version));
    QCOMPARE(version, QString("V4.20150101"));
    // Without --sequence, the signing time.
    QVERIFY(UpdateSignature::VerifyFile(report, "RPR\\Gunluk.RPR", sigOf(report), keys, &version, &sequence));
    QCOMPARE(version, QString());
    QVERIFY2(sequence >= before && sequence <= quint64(QDateTime::currentSecsSinceEpoch()),
             qPrintable(QString::number(sequence)));
    // A counter, signed into the signature: changing the line breaks it.
    QCOMPARE(run({"sign", key, "--root", tree, "--sequence", "42", report}), 0);
    QVERIFY(UpdateSignature::VerifyFile(report, "RPR/Gunluk.RPR", sigOf(report), keys, &version, &sequence));
    QCOMPARE(sequence, quint64(42));
    // The sequence line is signed: changing it or removing it breaks verification.
    QVERIFY(!UpdateSignature::VerifyFile(report, "RPR/Gunluk.RPR",
                                         sigOf(report).replace("sequence 42", "sequence 43"), keys));
    QVERIFY(!UpdateSignature::VerifyFile(report, "RPR/Gunluk.RPR", sigOf(report).replace("sequence 42\n", ""),
                                         keys));
    // 0, non-numbers, the largest 64-bit value and a leading '+' are all refused.
    QVERIFY(run({"sign", key, "--root", tree, "--sequence", "0", report}) != 0);
    QVERIFY(run({"sign", key, "--root", tree, "--sequence", "x", report}) != 0);
    // One the program could never read back is not written either.
    QVERIFY(run({"sign", key, "--root", tree, "--sequence", "18446744073709551615", report}) != 0);
    QVERIFY(run({"sign", key, "--root", tree, "--sequence", "+42", report}) != 0);
    // The path is signed: the same bytes under another name do not verify.
    QVERIFY(!UpdateSignature::VerifyFile(report, "RPR/Diger.RPR", sigOf(report), keys));
    QVERIFY(!UpdateSignature::VerifyFile(report, "Gunluk.RPR", sigOf(report), keys));

    // verify takes a keys file as the program folder holds it, or the keys themselves.
    const QString keysFile = dir.filePath("UpdateKeys.pub");
    {
        QFile out(keysFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // A comment line before the key, as in the program folder's keys file.
        out.write("# release key\n" + publicKey + "\n");
    }
    // Both files verify, and the output reports the sequence.
    QCOMPARE(run({"verify", keysFile, "--root", tree, archive, report}), 0);
    QVERIFY(p.readAllStandardOutput().contains("good signature, sequence "));
    // The key itself instead of a file.
    QCOMPARE(run({"verify", QString::fromLatin1(publicKey), "--root", tree, report}), 0);
    // With the root at RPR, the report's path becomes Gunluk.RPR and no longer matches what was
    // signed.
    QVERIFY(run({"verify", keysFile, "--root", tree + "/RPR", report}) != 0); // now it would be Gunluk.RPR
    // Files outside the root and versions that are none are refused.
    QVERIFY(run({"sign", key, "--root", tree + "/RPR", archive}) != 0);
    // A version that is not a version is refused.
    QVERIFY(run({"sign", key, "--root", tree, "--version", "yeni", archive}) != 0);
}

// Looks up the transfer window by class name and checks its name, title, size, modality, parts and
// layout.
void TestFtp::registeredWindow() {
    FtpFixture f;
    RegisterCoreLibrary();
    const TFormClass cls = FindFormClass("TFStdFtp");
    QVERIFY(!cls.isNull());
    std::unique_ptr<QWidget> form(cls.createInstance());
    auto* w = qobject_cast<TFStdFtp*>(form.get());
    QVERIFY(w);
    QCOMPARE(w->objectName(), QString("FStdFtp"));
    QCOMPARE(w->windowTitle(), QString("ftp bağlantısı"));
    QCOMPARE(w->size(), QSize(743, 430));
    QCOMPARE(w->windowModality(), Qt::ApplicationModal);
    // The named children the other tests reach through FStdFtp.
    for (const char* name : {"mmGeldi", "mmGelmedi", "pnlStatus", "btnFtpdenSetupindir", "btnDurdur"})
        QVERIFY2(w->findChild<QWidget*>(name), name);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Heights once the window has been shown and laid out.
    QCOMPARE(w->mmGeldi->height(), 201);
    QCOMPARE(w->pnlStatus->height(), 41);
    // Top to bottom: successes, failures, then the status panel.
    QVERIFY(w->mmGelmedi->y() > w->mmGeldi->y() && w->pnlStatus->y() > w->mmGelmedi->y());
}

// The window mid-transfer, saved as <build>/screenshots/ftp-transfer.png (scripts/screenshot-ftp
// runs this under Xvfb): one file fetched, one missing, the third under way.
void TestFtp::screenshot() {
    // 3 MiB at 128 KiB/s takes about 24 s, which leaves time to catch the third file under way.
    FtpFixture f({"throttle=131072"});
    QVERIFY(f.started);
    f.serve("RPR/Gunluk.RPR", "SELECT 1");
    f.serve("RPR/Buyuk.RPR", QByteArray(3 << 20, 'r'));
    QImage shot;
    QTimer poll;
    poll.setInterval(50);
    // Waits until Buyuk's status shows and the bar reaches 150, then grabs the window and stops
    // the transfer.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!FStdFtp || !FStdFtp->isBusy() || !FStdFtp->statusText().startsWith("Buyuk") ||
            FStdFtp->pbTransfer->value() < 150)
            return;
        poll.stop();
        shot = FStdFtp->grab().toImage();
        FStdFtp->btnDurdur->click();
    });
    poll.start();
    // Fetched, missing, then stopped: the list still returns true.
    QVERIFY(FtpDownloadFiles("RPR\\Gunluk.RPR;RPR\\Yok.RPR;RPR\\Buyuk.RPR", ""));
    QVERIFY(!shot.isNull());
    // The grab has the window's fixed size.
    QCOMPARE(shot.size(), QSize(743, 430));
    const QString dir = testsupport::ScreenshotFolder();
    QVERIFY(shot.save(dir + "/ftp-transfer.png"));
}

// Builds the test's main with a QApplication, which the widgets need.
QTEST_MAIN(TestFtp)
#include "tst_ftp.moc"
