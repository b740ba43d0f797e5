// The list forms' report chooser: a job per selected row with that row's details, the file
// tools (copy, delete, rename), the fixed printer, and the upload behind its access code.
#include "DbParameters.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "ReportServices.h"
#include "ReportsLibrary.h"
#include "RunFixture.h"
#include "StdGridView.h"
#include "TDataSource.h"
#include "TFRaporSec.h"
#include "TPanel.h"
#include "TPrnComboBox.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace bandtest;

namespace {

// The list of reservations in a grid, and the guests of the focused one as the record data.
struct ChooserFixture : RunFixture {
    // The master query over RES, ordered by KNO. The grid and frDB both read it, the grid through
    // listSource.
    TDDSet* list = nullptr;
    // The detail query over REZKISI. Its rows follow listSource's current row through KNO, and
    // frDB2 reads it for the design's MasterData band.
    TDDSet* guests = nullptr;
    // Feeds the grid, and also serves as the master that guests follow.
    TDataSource* listSource = nullptr;
    // Owned here rather than by form. The destructor releases it before the other members go.
    std::unique_ptr<StdGridView> grid;
    // The report folder. The constructor saves Misafirler.FR3 in it, and every file test lists it.
    QString folder;

    // Sets guests' data source, master fields and index before opening it, and opens list before
    // guests.
    ChooserFixture() {
        list = new TDDSet(form.get());
        list->setConnection(fsdm->DB);
        list->setCommandText("SELECT KNO, ODANO, MADI1 FROM RES ORDER BY KNO");
        listSource = new TDataSource(form.get());
        listSource->setDataSet(list);
        guests = new TDDSet(form.get());
        guests->setConnection(fsdm->DB);
        guests->setCommandText("SELECT REZKISIID, KNO, MADI FROM REZKISI ORDER BY REZKISIID");
        guests->setDataSource(listSource);
        guests->setMasterFields("KNO");
        guests->setIndexFieldNames("KNO");
        list->Open();
        guests->Open();
        grid = std::make_unique<StdGridView>();
        grid->setObjectName("DBG");
        // Multi-selection lets printsEachSelectedRow select three rows at once.
        grid->setMultiSelect(true);
        grid->setDataSource(listSource);
        grid->resize(500, 200);
        grid->show();
        folder = path("RPRTSR/FTEST/");
        // mkpath also creates RPRTSR, and it succeeds when the folder already exists.
        QDir().mkpath(folder);
        // The guests of one reservation: the record data walked on the row the list is at.
        BandReport r;
        // The MasterData band walks frDB2. Each guest prints as "G:" plus MADI, for example "G:Ali
        // Veli", which is the prefix guestsOf strips.
        ReportPage* p = r.addPage();
        ReportBand* t = p->addBand(BandType::ReportTitle, "ReportTitle1", 20);
        t->addMemo("Baslik", QRectF(0, 0, 400, 18), "baslik yok");
        ReportBand* m = p->addBand(BandType::MasterData, "MasterData1", 20);
        m->dataSlot = "frDB2";
        m->addMemo("G", QRectF(0, 0, 400, 18), "G:[frDB2.\"MADI\"]");
        BandReportFile::save(r, folder + "Misafirler.FR3");
    }
    ~ChooserFixture() { grid.reset(); }

    // Each call builds a new TFRaporSec bound to the same folder, host form, grid and datasets.
    // fixedPrinter relies on a second one reading what the first one stored.
    std::unique_ptr<TFRaporSec> chooser() {
        auto c = std::make_unique<TFRaporSec>();
        c->create();
        c->setFolder(folder);
        c->FastReport = form.get();
        form->frDB->setDataSet(list);
        form->frDB2->setDataSet(guests);
        c->ListView = grid.get();
        return c;
    }
    QStringList files(const QString& relative = {}) const {
        // QDir::Files leaves out directories, so the SIL bin never shows up here. Passing "SIL"
        // lists the bin itself, sorted by name.
        return QDir(folder + relative).entryList(QDir::Files, QDir::Name);
    }
    QStringList guestsOf(const PrintJob& job) const {
        // Keeps only the texts that start with "G:", without the prefix, in the order the job
        // holds them.
        QStringList out;
        for (const QString& t : job.texts)
            if (t.startsWith("G:")) out << t.mid(2);
        return out;
    }
};

} // namespace

class TestRaporSec : public QObject {
    Q_OBJECT
private slots:
    void printsEachSelectedRow();
    void focusedRowWhenNoneSelected();
    void fixedPrinter();
    void copy();
    void deleteMovesToBin();
    void rename_data();
    void rename();
    void toolsForLevelFiveAndAbove();
    void upload_data();
    void upload();
    void openedByTheListFormsService();
};

// Three selected rows must give three jobs, one per row in grid order. Each job holds only its own
// row's guests and goes to the printer chosen in CBPrinter.
void TestRaporSec::printsEachSelectedRow() {
    ChooserFixture f;
    QVERIFY(f.ok());
    auto c = f.chooser();
    c->CBPrinter->addItem("Kasa");
    c->CBPrinter->setCurrentText("Kasa");
    for (int row : {0, 1, 2})
        f.grid->selectRow(row);
    c->SBYazdir->click();
    QCOMPARE(f.jobs.size(), 3);
    // The guests expected for each row follow REZKISI's rows for that row's KNO.
    QCOMPARE(f.guestsOf(f.jobs[0]), (QStringList{"Ali Veli", "Zeynep Veli"}));
    QCOMPARE(f.guestsOf(f.jobs[1]), (QStringList{"Ayşe Kaya"}));
    QCOMPARE(f.guestsOf(f.jobs[2]), (QStringList{"Can Demir", "Deniz Demir", "Ece Demir"}));
    for (const PrintJob& j : f.jobs)
        QCOMPARE(j.printer, QString("Kasa"));
    // The screen shows the same three, one preview each.
    c->BitBtn1->click();
    // BitBtn1 gives one preview per selected row. The third preview holds row 2's guests and none
    // of row 0's.
    QCOMPARE(f.runUi.previews.size(), 3);
    QVERIFY(f.runUi.previews[2].contains("Deniz Demir"));
    QVERIFY(!f.runUi.previews[2].contains("Zeynep Veli"));
}

// With nothing selected, only the focused row is printed, and the printer comes from the
// PrinterChoice answered through runUi.
void TestRaporSec::focusedRowWhenNoneSelected() {
    ChooserFixture f;
    auto c = f.chooser();
    f.grid->focusRecord(1);
    f.runUi.answerPrinter(PrinterChoice{"Salon", false, {}});
    c->SBYazdir->click();
    QCOMPARE(f.jobs.size(), 1);
    QCOMPARE(f.jobs[0].printer, QString("Salon"));
    QCOMPARE(f.guestsOf(f.jobs[0]), QStringList{"Ayşe Kaya"});
    // No design chosen: nothing.
    c->RFLB->setCurrentItem(nullptr);
    c->SBYazdir->click();
    QCOMPARE(f.jobs.size(), 1);
}

void TestRaporSec::fixedPrinter() {
    ChooserFixture f;
    {
        auto c = f.chooser();
        c->CBPrinter->addItem("Arka Ofis");
        c->CBPrinter->setCurrentText("Arka Ofis");
        c->SpeedButton1->click();
    }
    DestroyConfigCache();
    // SpeedButton1 stored CBPrinter's text in the PC config under the computer name followed by "
    // Std Yazıcı".
    QCOMPARE(ReadPCConfig("StdPrinter", ComputerName() + " Std Yazıcı", ""), QString("Arka Ofis"));
    auto c = f.chooser();
    // Every modal answers mrCancel, so runModal returns at once after showing the dialog.
    f.runUi.onModal([](QDialog*) { return int(mrCancel); });
    f.runUi.runModal(c.get()); // shows it as the opener does
    QCOMPARE(c->CBPrinter->currentText(), QString("Arka Ofis"));
    f.grid->focusRecord(0);
    c->SBYazdir->click();
    QCOMPARE(f.jobs.size(), 1);
    QCOMPARE(f.jobs[0].printer, QString("Arka Ofis"));
    // No call of kind "printerSetup" may appear, since the stored printer is used as it is.
    for (const auto& call : f.runUi.calls())
        QVERIFY(call.kind != "printerSetup");
}

void TestRaporSec::copy() {
    ChooserFixture f;
    auto c = f.chooser();
    // Two clicks give two copies, numbered "Kopya 1" and "Kopya 2" after the full file name. The
    // second is byte-equal to the original, and RFLB lists all three files.
    c->Kopyala->click();
    c->selectFile("Misafirler.FR3");
    c->Kopyala->click();
    QCOMPARE(f.files(), (QStringList{"Misafirler.FR3", "Misafirler.FR3 Kopya 1", "Misafirler.FR3 Kopya 2"}));
    QCOMPARE(f.read(f.folder + "Misafirler.FR3 Kopya 2"), f.read(f.folder + "Misafirler.FR3"));
    QCOMPARE(c->RFLB->count(), 3);
}

void TestRaporSec::deleteMovesToBin() {
    ChooserFixture f;
    auto c = f.chooser();
    const QByteArray design = f.read(f.folder + "Misafirler.FR3");
    // No: stays.
    f.runUi.answer(mrNo);
    c->RaporSil->click();
    QCOMPARE(f.files(), QStringList{"Misafirler.FR3"});
    QCOMPARE(f.runUi.calls().last().text, f.folder + "Misafirler.FR3 Silinecektir; Emin misiniz?");
    // After mrYes the file moves to the SIL subfolder with " Sil-1" appended and its bytes
    // unchanged.
    f.runUi.answer(mrYes);
    c->RaporSil->click();
    QCOMPARE(f.files(), QStringList{});
    QCOMPARE(f.files("SIL"), QStringList{"Misafirler.FR3 Sil-1"});
    QCOMPARE(f.read(f.folder + "SIL/Misafirler.FR3 Sil-1"), design);
    // A second one of the same name takes the next number; the bin is not listed.
    QFile::copy(f.folder + "SIL/Misafirler.FR3 Sil-1", f.folder + "Misafirler.FR3");
    // RFLB counts 1 while SIL holds a file, so the bin stays out of the list.
    c->RefreshList();
    QCOMPARE(c->RFLB->count(), 1);
    f.runUi.answer(mrYes);
    c->RaporSil->click();
    QCOMPARE(f.files("SIL"), (QStringList{"Misafirler.FR3 Sil-1", "Misafirler.FR3 Sil-2"}));
}

// Each row gives the typed answer, the files left afterwards and whether a "Geçersiz rapor adı"
// message must appear. A blank answer and the same name both leave the file in place without that
// message.
void TestRaporSec::rename_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("refused");
    QTest::newRow("new name") << "Konuklar.FR3" << QStringList{"Konuklar.FR3"} << false;
    QTest::newRow("same name") << "Misafirler.FR3" << QStringList{"Misafirler.FR3"} << false;
    QTest::newRow("empty") << "  " << QStringList{"Misafirler.FR3"} << false;
    QTest::newRow("parent folder") << "../x" << QStringList{"Misafirler.FR3"} << true;
    QTest::newRow("subfolder") << "SIL/x.FR3" << QStringList{"Misafirler.FR3"} << true;
    QTest::newRow("backslash") << "..\\x" << QStringList{"Misafirler.FR3"} << true;
}

// A refused name must create nothing in the parent folder or in SIL. The first UI call must be the
// input box. For the blank row, the trimmed answer is "", so no call may contain "Geçersiz rapor
// adı: " at all.
void TestRaporSec::rename() {
    QFETCH(QString, answer);
    QFETCH(QStringList, files);
    QFETCH(bool, refused);
    ChooserFixture f;
    auto c = f.chooser();
    f.runUi.answerInput(answer);
    c->YenidenAdlandir->click();
    QCOMPARE(f.files(), files);
    QVERIFY(!QFileInfo::exists(f.path("RPRTSR/x")));
    QVERIFY(!QFileInfo::exists(f.path("RPRTSR/FTEST/SIL/x.FR3")));
    QCOMPARE(f.runUi.calls().first().caption, QString("Zelto"));
    QCOMPARE(f.runUi.calls().first().text, QString("Yeni adı"));
    bool shown = false;
    for (const auto& call : f.runUi.calls())
        shown = shown || call.text.contains("Geçersiz rapor adı: " + answer.trimmed());
    QCOMPARE(shown, refused);
}

void TestRaporSec::toolsForLevelFiveAndAbove() {
    ChooserFixture f;
    // UserLevel is global, and the loop leaves it at 5. Level 4 hides TasPanel and shrinks the
    // dialog once it is shown; level 5 does neither.
    for (int level : {4, 5}) {
        UserLevel = level;
        auto c = f.chooser();
        f.runUi.onModal([](QDialog*) { return int(mrCancel); });
        const int before = c->height();
        f.runUi.runModal(c.get());
        QCOMPARE(c->TasPanel->isHidden(), level < 5);
        QCOMPARE(c->height() < before, level < 5);
        QCOMPARE(c->windowTitle(), QString("Rapor Seç"));
    }
}

void TestRaporSec::upload_data() {
    // The comments on the columns mean that an empty answer registers no input, so the "no code
    // set" row fails if an input box is asked for.
    QTest::addColumn<QString>("code");   // the installation's, "" for none
    QTest::addColumn<QString>("answer"); // typed, "" for no input box
    QTest::addColumn<bool>("uploaded");
    QTest::newRow("no code set") << ""
                                 << "" << false;
    QTest::newRow("wrong code") << "4417"
                                << "1234" << false;
    QTest::newRow("right code") << "4417"
                                << "4417" << true;
}

// The code is written to the "ftp params" config before the chooser is made. The file lands on the
// server only when the typed code equals it. A wrong code does not even log in. An empty code
// shows the info message instead.
void TestRaporSec::upload() {
    QFETCH(QString, code);
    QFETCH(QString, answer);
    QFETCH(bool, uploaded);
    ChooserFixture f;
    RunFixture::Server server;
    QVERIFY(server.started);
    WriteConfig("ftp params", "Report Upload Code", code);
    auto c = f.chooser();
    if (!answer.isEmpty()) f.runUi.answerInput(answer);
    c->btnUpload->click();
    QCOMPARE(server.ftp.exists("Quenby/Quenby/RPRTSR/FTEST/Misafirler.FR3"), uploaded);
    QCOMPARE(server.loggedIn(), uploaded);
    if (uploaded)
        QCOMPARE(server.ftp.read("Quenby/Quenby/RPRTSR/FTEST/Misafirler.FR3"),
                 f.read(f.folder + "Misafirler.FR3"));
    QCOMPARE(f.runUi.infos.contains("Rapor yükleme kodu bu kurulumda tanımlanmamış; yükleme yapılamaz."),
             code.isEmpty());
}

// Drives TFRaporSec through chooseReport. The otherModal hook records the title and the number of
// files, selects rows 0 and 2, clicks BitBtn1, and returns 2, which chooseReport must pass back.
void TestRaporSec::openedByTheListFormsService() {
    ChooserFixture f;
    RegisterReportsLibrary();
    ReportChoiceRequest request;
    request.reportFolder = f.folder;
    request.listView = f.grid.get();
    request.recordView = f.grid.get();
    request.listData = f.list;
    request.recordData = f.guests;
    QString title;
    int files = -1;
    f.runUi.otherModal = [&](QDialog* d) {
        auto* c = qobject_cast<TFRaporSec*>(d);
        if (!c) return int(mrCancel);
        d->show();
        title = c->windowTitle();
        files = c->RFLB->count();
        f.grid->selectRow(0);
        f.grid->selectRow(2);
        c->BitBtn1->click();
        return 2;
    };
    // Two previews follow, one per selected row. The second holds row 2's guest Ece Demir.
    QCOMPARE(CurrentReportServices()->chooseReport(request), 2);
    QCOMPARE(title, QString("Rapor Seç"));
    QCOMPARE(files, 1);
    QCOMPARE(f.runUi.previews.size(), 2);
    QVERIFY(f.runUi.previews[1].contains("Ece Demir"));
    // Its host form stays for the record forms' prints.
    auto* host = qobject_cast<TFFastReport3*>(FindOpenForm("FFastReport3"));
    QVERIFY(host);
    QVERIFY(host != f.form.get());
    QCOMPARE(host->frDB2->DataSet(), f.guests);
    // The global report services are reset, so nothing set up here remains for the next test.
    SetReportServices(nullptr);
}

QTEST_MAIN(TestRaporSec)
#include "tst_bandreport_chooser.moc"
