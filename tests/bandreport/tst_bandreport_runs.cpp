// Band-report runs: designs with their detail queries, rights, missing designs, automatic
// updates, prints, the file-name helper, the upload code and the record forms' picker.
#include "BandReportRuns.h"
#include "Errors.h"
#include "FsdmGlobals.h"
#include "ReportServices.h"
#include "ReportUploadCode.h"
#include "ReportsLibrary.h"
#include "RunFixture.h"
#include "TFRPFSec.h"
#include "TextReportOutputs.h"

#include <QListWidget>
#include <QPushButton>

using namespace bandtest;

// Each private slot is a Qt Test case; a slot ending in _data fills the table of rows for the slot
// of the same name, and QtTest runs that slot once per row.
class TestBandRuns : public QObject {
    Q_OBJECT
private slots:
    void detailQueryFollowsMaster_data();
    void detailQueryFollowsMaster();
    void refusedListRight();
    void missingDesign_data();
    void missingDesign();
    void automaticUpdateOff();
    void automaticUpdateFetches();
    void printDirect();
    void printKeepsExistingHost();
    void replaceFileExt_data();
    void replaceFileExt();
    void namesStayInTheirFolder_data();
    void namesStayInTheirFolder();
    void reportQueryDialogOpened();
    void uploadCode();
    void formTemplatePicker_data();
    void formTemplatePicker();
    void textReportKindOne();
};

// The first row links the detail query to the master, so each M: line is followed by its own
// guests. The other two rows each drop one of the linking variables. They expect one info naming
// the missing variable, and detail lines that no longer follow their master.
void TestBandRuns::detailQueryFollowsMaster_data() {
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected"); // the body lines, joined by "|"
    // Worked example of the linked order: Ali Veli has two D: lines, Ayşe Kaya has one, and Can
    // Demir has three.
    const QString linked = "M:Ali Veli|D:Ali Veli|D:Zeynep Veli|M:Ayşe Kaya|D:Ayşe Kaya|M:Can Demir|D:Can "
                           "Demir|D:Deniz Demir|D:Ece Demir";
    QTest::newRow("SQLD MFIELD DFIELD") << QStringList{"SQLD", "MFIELD", "DFIELD"} << QString() << linked;
    // Without the master field the query is not linked: every guest under every reservation.
    QTest::newRow("no MFIELD") << QStringList{"SQLD", "DFIELD"}
                               << "Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"
                               << "M:Ali Veli|D:Ali Veli|D:Zeynep Veli|D:Ayşe Kaya";
    QTest::newRow("no DFIELD") << QStringList{"SQLD", "MFIELD"}
                               << "Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?"
                               << "M:Ali Veli|D:Ali Veli|D:Zeynep Veli|D:Ayşe Kaya";
}

// Writes a design built from the row's variables and runs it on the fixture's reservations. From
// the single preview it keeps only the M: and D: lines, then compares their start with the
// expected text.
void TestBandRuns::detailQueryFollowsMaster() {
    QFETCH(QStringList, variables);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    RunFixture f;
    QVERIFY(f.ok());
    f.writeDesign("FR3/RES.FR3", *RunFixture::masterDetailDesign(variables));
    // The title is set just before the run; the check further down that ReportTitle is empty shows
    // that the run clears it.
    ReportTitle = "Konaklama [Listesi]";
    QVERIFY(RunFr3Report("RES.FR3", f.reservations()));

    QCOMPARE(f.runUi.previews.size(), 1);
    const QString text = f.runUi.previews[0];
    QStringList lines;
    for (QString l : text.split(u'\n')) {
        // simplified() trims the line and collapses runs of whitespace, so the preview's padded
        // lines match the single-spaced expected names.
        l = l.simplified();
        if (l.startsWith("M:") || l.startsWith("D:")) lines << l;
    }
    // Only a prefix is compared, so lines after the expected ones are not checked. On failure the
    // actual joined lines are printed.
    QVERIFY2(lines.join(u'|').startsWith(expected), qPrintable(lines.join(u'|')));
    // The guest of no reservation shows only when the query is not linked.
    const bool unlinked =
        variables.contains("SQLD") && !(variables.contains("MFIELD") && variables.contains("DFIELD"));
    QCOMPARE(text.contains("Sahipsiz"), unlinked);
    // An empty message means the run must show no info at all; otherwise exactly that one info
    // must be shown.
    if (message.isEmpty())
        QCOMPARE(f.runUi.infos, QStringList{});
    else
        QCOMPARE(f.runUi.infos, QStringList{message});
    // The standard objects, the title shown as typed.
    QVERIFY2(text.contains("Konaklama [Listesi]"), qPrintable(text));
    QVERIFY(text.contains("Ayla Yetkili"));
    QVERIFY(!text.contains("baslik yok"));
    QVERIFY(ReportTitle.isEmpty());
    // After the run, the controls on the shared query q must be enabled again.
    QVERIFY(!f.fsdm->q->ControlsDisabled());
}

// Turning on the list-right setting makes both the run and the print throw EUserError, with no
// preview and no print job. Setting it back to "0" lets the same fixture run the report.
void TestBandRuns::refusedListRight() {
    RunFixture f;
    f.writeDesign("FR3/RES.FR3", *RunFixture::masterDetailDesign({}));
    WriteConfig("Raporlar", "Menudeki Raporlar Liste Yetkisi Ile Sinirli", "1");
    QString error;
    try {
        // If no exception is thrown, error stays empty and the next comparison fails.
        RunFr3Report("RES.FR3", f.reservations());
    } catch (const EUserError& e) {
        error = e.message();
    }
    QCOMPARE(error, QString("RES.FR3 raporunu almaya yetkili degilsiniz."));
    QCOMPARE(f.runUi.previews.size(), 0);
    QVERIFY_THROWS_EXCEPTION(EUserError, PrintFr3Report("RES.FR3", {f.reservations()}, true));
    QCOMPARE(f.jobs.size(), 0);
    // Off again, the same user runs it.
    WriteConfig("Raporlar", "Menudeki Raporlar Liste Yetkisi Ile Sinirli", "0");
    QVERIFY(RunFr3Report("RES.FR3", f.reservations()));
    QCOMPARE(f.runUi.previews.size(), 1);
}

void TestBandRuns::missingDesign_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// There is no YENI.FR3, so the run asks whether to create it and returns the queued answer. On yes
// it writes a design in its own format, opens the designer modally and shows a second info. A
// preview is never shown in either case.
void TestBandRuns::missingDesign() {
    QFETCH(bool, yes);
    RunFixture f;
    f.runUi.yesNo << yes;
    const bool shown = RunFr3Report("YENI.FR3", f.reservations());
    QCOMPARE(shown, yes);
    QCOMPARE(f.runUi.infos.value(0), QString("FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? "));
    QCOMPARE(BandReportFile::isOurs(f.path("FR3/YENI.FR3")), yes);
    QCOMPARE(f.runUi.modalNames.contains("frxDesigner1"), yes);
    if (yes) {
        QCOMPARE(f.runUi.infos.value(1),
                 QString("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."));
        // The created design already contains the band MasterData1.
        QVERIFY(BandReportFile::load(f.path("FR3/YENI.FR3"))->findBand("MasterData1"));
    }
    QCOMPARE(f.runUi.previews.size(), 0);
}

// The server offers the design, but automatic updating is not turned on. The run never logs in and
// falls back to the missing-design question; answering no leaves no file behind.
void TestBandRuns::automaticUpdateOff() {
    RunFixture f;
    RunFixture::Server server;
    QVERIFY(server.started);
    server.serve("FR3/RES.FR3", BandReportFile::toXml(*RunFixture::masterDetailDesign({})));
    f.runUi.yesNo << false; // do not create it here
    QVERIFY(!RunFr3Report("RES.FR3", f.reservations()));
    QCOMPARE(f.runUi.infos, QStringList{"FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? "});
    QVERIFY(!server.loggedIn());
    QVERIFY(!QFileInfo::exists(f.path("FR3/RES.FR3")));
}

// With the automatic update setting at "1", the run logs in and downloads the design, stores
// version "1.0" under "Rapor Versiyon", and then previews the report.
void TestBandRuns::automaticUpdateFetches() {
    RunFixture f;
    RunFixture::Server server;
    QVERIFY(server.started);
    WriteConfig("ftp", "Raporlari Otomatik ftp sitesinden guncelle", "1");
    server.serve("FR3/RES.FR3", BandReportFile::toXml(*RunFixture::masterDetailDesign({})));
    QVERIFY(RunFr3Report("RES.FR3", f.reservations()));
    QVERIFY(server.loggedIn());
    QVERIFY(BandReportFile::isOurs(f.path("FR3/RES.FR3")));
    // Dropping the cache makes the next read come from storage, so the check sees what was written
    // and not a cached value.
    DestroyConfigCache();
    QCOMPARE(ReadConfig("Rapor Versiyon", "RES.FR3", "yok"), QString("1.0"));
    QCOMPARE(f.runUi.previews.size(), 1);
    QVERIFY(f.runUi.previews[0].contains("M:Ali Veli"));

    // Present and of the same version: no second download.
    const int logins = int(server.ftp.commands().size());
    QVERIFY(!RefreshReportFile("RES.FR3", "FR3", "1.0"));
    QCOMPARE(int(server.ftp.commands().size()), logins);
    // A new version fetches it again.
    QVERIFY(RefreshReportFile("RES.FR3", "FR3", "1.1"));
    DestroyConfigCache();
    QCOMPARE(ReadConfig("Rapor Versiyon", "RES.FR3", "yok"), QString("1.1"));
}

// A set Fr3PrinterName sends the job to that printer and is cleared afterwards. With no name set,
// cancelling the print dialog returns false and prints nothing.
void TestBandRuns::printDirect() {
    RunFixture f;
    f.writeDesign("FR3/RES.FR3", *RunFixture::masterDetailDesign({}));
    Fr3PrinterName = "Resepsiyon";
    QVERIFY(PrintFr3Report("RES.FR3", {f.reservations()}, true));
    QCOMPARE(f.jobs.size(), 1);
    QCOMPARE(f.jobs[0].printer, QString("Resepsiyon"));
    QVERIFY(f.jobs[0].texts.contains("M:Can Demir"));
    QVERIFY(Fr3PrinterName.isEmpty());
    QCOMPARE(f.runUi.previews.size(), 0);

    // No fixed printer: the print dialog picks one; cancelled, nothing is printed.
    f.runUi.answerPrinterCancel();
    QVERIFY(!PrintFr3Report("RES.FR3", {f.reservations()}, true));
    QCOMPARE(f.jobs.size(), 1);
    // Not direct, a user below level 6 gets the preview.
    QVERIFY(PrintFr3Report("RES.FR3", {f.reservations()}, false));
    QCOMPARE(f.runUi.previews.size(), 1);
    // Level 6 chooses: 14 prints, 12 ends.
    UserLevel = 6;
    // Only the FRSor dialog gets the scripted code; every other dialog the run opens modally is
    // cancelled.
    f.runUi.otherModal = [](QDialog* d) { return d->objectName() == "FRSor" ? 14 : int(mrCancel); };
    // The printer dialog is answered with this printer, so the job printed after the 14 answer
    // goes to "Arka Ofis".
    f.runUi.answerPrinter(PrinterChoice{"Arka Ofis", false, {}});
    QVERIFY(PrintFr3Report("RES.FR3", {f.reservations()}, false));
    QCOMPARE(f.jobs.size(), 2);
    QCOMPARE(f.jobs[1].printer, QString("Arka Ofis"));
    f.runUi.otherModal = [](QDialog* d) { return d->objectName() == "FRSor" ? 12 : int(mrCancel); };
    // After the 12 answer the call returns false: there is no new job and the preview count stays
    // at 1.
    QVERIFY(!PrintFr3Report("RES.FR3", {f.reservations()}, false));
    QCOMPARE(f.jobs.size(), 2);
    QCOMPARE(f.runUi.previews.size(), 1);
}

// The host form exists before the print and is owned by the test, which deletes it at the end. The
// print must neither destroy it nor leave it pointing at other data.
void TestBandRuns::printKeepsExistingHost() {
    RunFixture f;
    f.writeDesign("FR3/RES.FR3", *RunFixture::masterDetailDesign({}));
    // The list form's host form, open before the print and still wanted after it.
    auto* host = new TFFastReport3();
    host->create();
    QPointer<TFFastReport3> kept = host;
    Fr3PrinterName = "Kasa";
    QVERIFY(PrintFr3Report("RES.FR3", {f.reservations()}, true));
    // Flushing deferred deletes makes a deleteLater from the print take effect now, so the
    // QPointer would be null if the host had been scheduled for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(kept);
    QCOMPARE(kept->frDB->DataSet(), f.fsdm->q);
    QCOMPARE(f.jobs.size(), 1);
    delete host;
}

// The extension replaces the text after the last dot, and the result is upper-cased. For example,
// "gun.sonu.rpr" with ".FR3" gives "GUN.SONU.FR3". A name with no dot is only upper-cased, a
// trailing dot gets the extension appended, and ".rpr" becomes ".FR3".
void TestBandRuns::replaceFileExt_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one dot") << "Liste.lst"
                             << ".fr3"
                             << "LISTE.FR3";
    QTest::newRow("two dots") << "gun.sonu.rpr"
                              << ".FR3"
                              << "GUN.SONU.FR3";
    QTest::newRow("no dot") << "Rapor"
                            << ".FR3"
                            << "RAPOR";
    QTest::newRow("ends with a dot") << "Rapor."
                                     << ".FR3"
                                     << "RAPOR.FR3";
    QTest::newRow("leading dot") << ".rpr"
                                 << ".FR3"
                                 << ".FR3";
    QTest::newRow("empty") << ""
                           << ".FR3"
                           << "";
}

void TestBandRuns::replaceFileExt() {
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    // The output starts non-empty, so the empty row proves the function writes its result even for
    // an empty name.
    QString result = "unchanged";
    ReplaceFileExt(name, extension, result);
    QCOMPARE(result, expected);
}

// Each row names a path that leaves the report folder or contains a separator; every one of them
// must be refused.
void TestBandRuns::namesStayInTheirFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../x";
    QTest::newRow("subfolder") << "a/RES.FR3";
    QTest::newRow("backslash") << "..\\x.FR3";
    QTest::newRow("absolute") << "/tmp/x.FR3";
    QTest::newRow("dot dot") << "..";
}

// All four entry points must throw the same invalid-name error, show no info, and leave the home
// folder, the matching parent entries and FR3 unchanged.
void TestBandRuns::namesStayInTheirFolder() {
    QFETCH(QString, name);
    RunFixture f;
    // Two yes answers are queued, so an entry point that got past the name check and offered to
    // create a design would create one, and the listing checks would fail.
    f.runUi.yesNo << true << true;
    const QStringList before = QDir(f.home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // In the parent folder only what these names could make is compared: other programs (and
    // tests running alongside) use it too.
    const auto strays = [&] {
        // The patterns "x" and "x.*" match what "../x" or "..\x.FR3" could create in the parent
        // folder.
        return QDir(f.home.path() + "/..").entryList({"x", "x.*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    const QStringList parent = strays();
    // Each entry point runs in its own try, so one that throws does not skip the others.
    for (int run = 0; run < 4; ++run) {
        QString error;
        try {
            if (run == 0) RunFr3Report(name, f.reservations());
            if (run == 1) PrintFr3Report(name, {}, true);
            if (run == 2) ShowRprReport(name);
            if (run == 3) RunRprReport(name, "1.0");
        } catch (const EUserError& e) {
            error = e.message();
        }
        QCOMPARE(error, "Geçersiz rapor adı: " + name);
    }
    QCOMPARE(f.runUi.infos, QStringList{});
    QCOMPARE(QDir(f.home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(strays(), parent);
    QVERIFY(QDir(f.path("FR3")).isEmpty());
}

// Without the RPR file the error gives its full path. Once the file exists, the only modal opened
// is FFilitre, and SQL action logging stays off.
void TestBandRuns::reportQueryDialogOpened() {
    RunFixture f;
    QString error;
    try {
        ShowRprReport("GUNLUK.RPR");
    } catch (const EUserError& e) {
        error = e.message();
    }
    QCOMPARE(error, f.path("RPR/") + "GUNLUK.RPR Dosyası Bulunamadı");
    QFile rpr(f.path("RPR/GUNLUK.RPR"));
    QVERIFY(rpr.open(QIODevice::WriteOnly));
    // The file holds an SQL line and then a braced field line, each ending in CRLF.
    rpr.write("SELECT * FROM RES\r\n{[KNO ]}\r\n");
    rpr.close();
    ShowRprReport("GUNLUK.RPR");
    QCOMPARE(f.runUi.modalNames, QStringList{"FFilitre"});
    QVERIFY(!SqlActionLog);
}

// The check has three outcomes: NotSet when no code is configured, Wrong, and Granted. A correct
// answer to a plain stored code replaces it with an Argon2id hash string; wrong answers leave the
// stored code as it is.
void TestBandRuns::uploadCode() {
    RunFixture f;
    using C = ReportUploadCode::Check;
    // Nothing set: every answer is refused, and asking says why.
    QCOMPARE(ReportUploadCode::check("4417"), C::NotSet);
    QCOMPARE(ReportUploadCode::check(""), C::NotSet);
    QVERIFY(!ReportUploadCode::ask());
    QCOMPARE(f.runUi.infos, QStringList{"Rapor yükleme kodu bu kurulumda tanımlanmamış; yükleme yapılamaz."});
    QVERIFY(!f.runUi.texts().contains("ftp upload şifresi"));

    // Set in plain: a wrong answer leaves it; the right one replaces it by its hash.
    WriteConfig("ftp params", "Report Upload Code", "4417");
    QCOMPARE(ReportUploadCode::check("4418"), C::Wrong);
    QCOMPARE(ReportUploadCode::check(""), C::Wrong);
    // "44171" starts with the code and is still Wrong, so the whole answer must match.
    QCOMPARE(ReportUploadCode::check("44171"), C::Wrong);
    DestroyConfigCache();
    QCOMPARE(ReadConfig("ftp params", "Report Upload Code", ""), QString("4417"));
    QCOMPARE(ReportUploadCode::check("4417"), C::Granted);
    DestroyConfigCache();
    const QString stored = ReadConfig("ftp params", "Report Upload Code", "");
    QVERIFY2(stored.startsWith("$argon2id$"), qPrintable(stored));
    QVERIFY(!stored.contains("4417"));
    // The hash answers as the code did; the hash itself is no code.
    QCOMPARE(ReportUploadCode::check("4417"), C::Granted);
    QCOMPARE(ReportUploadCode::check("4418"), C::Wrong);
    // Giving the stored hash string itself as the answer is refused.
    QCOMPARE(ReportUploadCode::check(stored), C::Wrong);

    f.runUi.answerInput("4417");
    QVERIFY(ReportUploadCode::ask());
    f.runUi.answerInput("1234");
    QVERIFY(!ReportUploadCode::ask());
    f.runUi.answerInputCancel();
    QVERIFY(!ReportUploadCode::ask());
    // The single info is the earlier NotSet refusal; wrong or cancelled answers add none.
    QCOMPARE(f.runUi.infos.size(), 1);
    // Every input prompt made during the test uses the caption "Zelto".
    for (const auto& c : f.runUi.calls())
        if (c.kind == "inputQuery") QCOMPARE(c.caption, QString("Zelto"));
}

void TestBandRuns::formTemplatePicker_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    // Clicking BtnPost finishes the picker with result 11, and BtnVazgec finishes it with 10.
    QTest::newRow("Seçili Olanı Hazırla") << "BtnPost" << 11;
    QTest::newRow("Vazgeç") << "BtnVazgec" << 10;
}

// The modal hook shows the picker and records its caption and list-file label. It selects row 1,
// clicks the row's button and returns the result from the finished signal, or -1 if the dialog did
// not finish.
void TestBandRuns::formTemplatePicker() {
    QFETCH(QString, button);
    QFETCH(int, result);
    RunFixture f;
    RegisterReportsLibrary();
    int seen = 0;
    QString caption, listFile;
    f.runUi.otherModal = [&](QDialog* d) {
        auto* picker = qobject_cast<TFRPFSec*>(d);
        if (!picker) return int(mrCancel);
        d->show();
        caption = picker->windowTitle();
        listFile = picker->LDosya->text();
        // Row 1 of {"Fatura","Makbuz","Zarf"} is "Makbuz".
        picker->LB->setCurrentRow(1);
        QSignalSpy finished(picker, &QDialog::finished);
        picker->findChild<QPushButton*>(button)->click();
        seen = finished.isEmpty() ? -1 : finished.first().first().toInt();
        return seen;
    };
    QString chosen = "none";
    const bool ok =
        CurrentReportServices()->chooseFormTemplate({"Fatura", "Makbuz", "Zarf"}, "FRF/Liste.txt", chosen);
    QCOMPARE(seen, result);
    QCOMPARE(ok, result == 11);
    // The chosen name is written only when the result is 11; otherwise it keeps its "none" value.
    QCOMPARE(chosen, result == 11 ? QString("Makbuz") : QString("none"));
    QCOMPARE(caption, QString("Formu Seçiniz"));
    QCOMPARE(listFile, QString("FRF/Liste.txt"));
    // Clears the services registered above, so the next test does not inherit them.
    SetReportServices(nullptr);
}

// Previewing an RPR text template through FastReport builds KONAK.FR3 from it the first time. A
// second run leaves that design byte for byte the same.
void TestBandRuns::textReportKindOne() {
    RunFixture f;
    RegisterReportsLibrary();
    QVERIFY(f.writeTemplate("KONAK.RPR", {"          KONAKLAMA LISTESI", "", "No    Ad", "-----------",
                                          "{[KNO] [MADI1      ]}", ">>>>>>>>>"}));
    TextReportRun run;
    run.templateName = "KONAK.RPR";
    run.headerData = f.reservations();
    TextReportOutputs::Run(TextReportOutputs::FastReportPreview, run);
    QCOMPARE(f.runUi.previews.size(), 1);
    QVERIFY2(f.runUi.previews[0].contains("Ayşe Kaya"), qPrintable(f.runUi.previews[0]));
    QVERIFY(BandReportFile::isOurs(f.path("FR3/KONAK.FR3")));
    // An existing design is kept.
    const QByteArray saved = f.read(f.path("FR3/KONAK.FR3"));
    TextReportOutputs::Run(TextReportOutputs::FastReportPreview, run);
    QCOMPARE(f.read(f.path("FR3/KONAK.FR3")), saved);
    SetReportServices(nullptr);
}

// QTEST_MAIN provides main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestBandRuns)
#include "tst_bandreport_runs.moc"
