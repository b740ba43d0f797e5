// The standard list form's output over the reservations: the text report of the list and its
// templates, the report dialog with a stand-in chooser, the grid printout, the grid exports,
// Excel, the record history, the SQL view and the tools.
#include "ListOutputFixture.h"

#include "Errors.h"
#include "GridPrintLink.h"
#include "GridPrintPreview.h"
#include "Settings.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDataSource.h"
#include "TFLCTuru.h"
#include "TFLog.h"
#include "TFSifreGir.h"
#include "TField.h"
#include "TextReportTemplate.h"
#include "XlsxReadBack.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

using namespace listoutputtest;
using listformtest::ListFormFixture;

namespace {

// A reservations list whose save fails, as a descendant's may.
class TFResFailingSave : public TFRes {
    Q_OBJECT
public:
    // Counts every call to the save, so a test can tell whether the save was tried: the report
    // dialog test with a chooser expects one try, and the test without a chooser expects none.
    int saves = 0;
    // Counts the try first and then throws an EUserError, so any caller that saves before going on
    // must stop there.
    void AKaydetExecute(QObject*) override {
        ++saves;
        throw EUserError(QStringLiteral("Kayıt yapılamadı"));
    }
};

} // namespace

// Stand-ins for the forms of other libraries, reached by class name (the log viewer is the
// library's own).
// Stands in for the phone book under its registered name (the real one is in the library).
class PhoneBookStandIn : public QDialog {
    Q_OBJECT
public:
    // Gives the dialog the object name FRehber. The tools test tells the dialogs apart by their
    // class name through the meta object, not by this name.
    PhoneBookStandIn() { setObjectName(QStringLiteral("FRehber")); }
};

// Built for the TFManual registration in the tools test, the same way the phone book class is
// built for TFRehber.
class ManualStandIn : public QDialog {
    Q_OBJECT
public:
    // Gives the dialog the object name FManual. Only the class name is checked.
    ManualStandIn() { setObjectName(QStringLiteral("FManual")); }
};

namespace {

// A form made as the openers make it, shown on the offscreen screen.
template <class T = TFRes>
std::unique_ptr<T> makeForm(const std::function<void(TFRes*)>& build = {}, const QString& name = QString()) {
    // T must be TFRes or a descendant of it, because the build step below is handed the form as a
    // TFRes.
    auto f = std::make_unique<T>();
    // The lambda copies build and name. It is stored in the form and runs later, during create(),
    // after this function's reference arguments may be gone.
    f->onBuild = [build, name](TFRes* r) {
        // An empty name keeps the form's own name, FRes. That name gives the FRes.Lst template and
        // the RPRTSR/FRes folder the tests expect.
        if (!name.isEmpty()) r->setObjectName(name);
        // Three fixed columns. They give the text report its KNO, ODANO and MADI1 columns, and the
        // record history filter its key column.
        r->tDBG->eColumns = QStringLiteral("KNO, ODANO, MADI1");
        r->PStdT->setWindowTitle(QString()); // every reservation, whatever its date
        // The caller's step runs after the defaults, so it can replace eColumns (as the record
        // history and printout tests do) or add children to the form.
        if (build) build(r);
    };
    // create() runs onBuild, and show() comes after it. If the window is never exposed, only a
    // warning is logged and the test goes on.
    f->create();
    f->show();
    if (!QTest::qWaitForWindowExposed(f.get())) qWarning("form not exposed");
    return f;
}

// The user's answer to the output-kind chooser: a kind and Raporla, or Kapat.
std::function<int(QDialog*)> outputKind(int kind, std::function<int(QDialog*)> other = {}) {
    // Meant for ui.onForm, which gets each modal dialog and returns its modal result. A negative
    // kind presses Vazgec on the chooser. Any other kind selects that item and presses Raporla.
    return [kind, other](QDialog* d) -> int {
        // Any dialog that is not a TFLCTuru goes to other, or is cancelled when other is empty.
        if (auto* chooser = qobject_cast<TFLCTuru*>(d)) {
            if (kind < 0) {
                chooser->VazgecClick();
            } else {
                // The item index is set before Raporla is pressed. In reportClick, kind 3 later
                // shows up as OutputType 3.
                chooser->setItemIndex(kind);
                chooser->RaporlaClick();
            }
            // Returns whatever modal result the chooser's own click set, so the form reacts as it
            // would to a real user.
            return chooser->ModalResult();
        }
        return other ? other(d) : int(mrCancel);
    };
}

// The password dialog, given a password.
std::function<int(QDialog*)> password(const QString& text, QStringList* asked = nullptr) {
    // Any dialog that is not a TFSifreGir is cancelled. Its window title is added to asked, so a
    // test can count how many times a password was requested.
    return [text, asked](QDialog* d) -> int {
        auto* entry = qobject_cast<TFSifreGir*>(d);
        if (!entry) return int(mrCancel);
        if (asked) *asked << entry->windowTitle();
        // Only the text is filled in and the post button pressed. The dialog itself decides
        // whether the password is right.
        entry->ESifre->setText(text);
        entry->BtnPostClick();
        return entry->ModalResult();
    };
}

// Gives an empty string when the file cannot be opened, so a missing output fails the comparison
// instead of the read. The decoded lines are joined with '\n', and the tests split them again on
// '\n'.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return TextReportTemplate::DecodeLines(f.readAll()).join(u'\n');
}

} // namespace

// Each slot makes its own OutputFixture. Its destructor puts back PATH and the real report
// services when the slot ends, even when a slot replaced them.
class tst_ListOutput : public QObject {
    Q_OBJECT

private slots:
    // ---------------------------------------------------------------------------------
    // The text report of the list

    void reportClick_data() {
        // With -1 the chooser is closed. Any other value is the item picked in it.
        QTest::addColumn<int>("kind");   // -1: the chooser is closed
        QTest::addColumn<bool>("empty"); // the list has no rows
        QTest::addColumn<int>("answer"); // the answer to "Yazdırılacaktır"
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("printed");
        // Closing the chooser ends everything: no question is asked and nothing is written.
        QTest::newRow("chooser closed") << -1 << false << int(mrYes) << QString() << false;
        // With no rows, only the message is shown. The question is never reached, and no file is
        // written.
        QTest::newRow("empty list") << 3 << true << int(mrYes) << QStringLiteral("Yazdırılacak Kayıt Yok ! ")
                                    << false;
        // The question is asked, but the answer mrNo stops the print before any template or file
        // is written.
        QTest::newRow("No") << 3 << false << int(mrNo) << QString() << false;
        QTest::newRow("Yes, to a file") << 3 << false << int(mrYes) << QString() << true;
    }
    void reportClick() {
        QFETCH(int, kind);
        QFETCH(bool, empty);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, printed);
        // Every data row starts from a fresh fixture and database, so deleting rows in one row
        // cannot affect the next.
        OutputFixture fx;
        // The rows are deleted before the form is made, so the form opens on an empty table.
        if (empty) fx.exec("DELETE FROM RES");
        auto f = makeForm();
        // Cleared after the form is built, so only what ReportClick shows is counted.
        fx.ui.clear();
        fx.ui.onForm = outputKind(kind);
        // The answer to the confirmation question, and then the path given to the file dialog.
        fx.ui.answer(answer);
        const QString out = fx.path("Text/liste.txt");
        fx.ui.answerFile(out);
        RunGuarded([&] { f->ReportClick(); });

        // The template takes the form's name. Both the template and the output file exist only
        // when the list was printed.
        const QString tsr = TextReportTemplate::PathOf("FRes.Lst");
        QCOMPARE(QFile::exists(tsr), printed);
        QCOMPARE(QFile::exists(out), printed);
        // The grid's controls must be enabled again on every path, including a closed chooser and
        // a refused question.
        QVERIFY(!f->tDBG->ControlsDisabled());
        if (!message.isEmpty()) QVERIFY2(fx.shown().contains(message), qPrintable(fx.shown().join(" | ")));
        // The question is expected only when a kind was chosen and rows exist. For example, kind
        // -1 gives false, and kind 3 with the table emptied also gives false.
        const bool asked = kind >= 0 && !empty;
        QCOMPARE(fx.ui.texts().contains("Rezervasyonlar Yazdırılacaktır. Emin misiniz ? "), asked);
        if (!printed) return;
        // The chosen item index, 3, is left in OutputType, and the form's caption is left in
        // ReportTitle.
        QCOMPARE(OutputType, 3);
        QCOMPARE(ReportTitle, QStringLiteral("Rezervasyonlar"));
        const QString template_ = readText(tsr);
        // The template is built from the grid's columns, and its detail line starts with the KNO
        // field marker.
        QVERIFY2(template_.contains("{[>KNO"), qPrintable(template_));
        // The rendered list: the header filled, a line a reservation, the rule, the (empty)
        // totals and the count; the detail line itself stays as one blank at the end.
        const QString pad = QString(86, u' ');
        const QStringList expected = {
            QString(),
            QString(" Morvane Bilisim").leftJustified(86) + " Tarih : 15.05.2024",
            pad + " Saat  :   10:00:00",
            pad + " Yetki.:           ",
            " Rezervasyonlar",
            QString(),
            " KNO         ODANO       MADI1                                    ",
            " ----------- ----------- -----------------------------------------",
            "        5001 101         Ali Veli                                  ",
            "        5002 102         Ayşe Kaya                                 ",
            "        5003 103         Can Demir                                 ",
            " " + QString(66, u'='),
            QString(67, u' '),
            " ",
            " _______________",
            " Listelenen    3",
            " ",
        };
        // The whole output is compared line by line, so any change in column width, padding or
        // order makes this fail.
        QCOMPARE(readText(out).split(u'\n'), expected);
    }

    // Forms whose names share their first 8 characters print through one template.
    void eightCharactersShareATemplate() {
        // FResListA and FResListB share their first 8 characters, FResList, so both are expected
        // to print through FResList.Lst.
        OutputFixture fx;
        const QString tsr = TextReportTemplate::PathOf("FResList.Lst");
        {
            // The inner scope destroys the first form before the second one is made.
            auto a = makeForm({}, QStringLiteral("FResListA"));
            fx.ui.onForm = outputKind(3);
            fx.ui.answer(mrYes);
            fx.ui.answerFile(fx.path("Text/a.txt"));
            RunGuarded([&] { a->ReportClick(); });
        }
        // The first print creates the shared template.
        QVERIFY(QFile::exists(tsr));
        // The shared template, edited by hand: the other form prints it as it is.
        QFile file(tsr);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList lines = TextReportTemplate::DecodeLines(file.readAll());
        file.close();
        // Index 4 is the title line. In reportClick's expected output, that line holds the
        // caption.
        lines[4] = QStringLiteral(" ORTAK LISTE");
        // The edited lines go back into the same template file.
        QVERIFY(TextReportTemplate::WriteLines(tsr, lines));
        auto b = makeForm({}, QStringLiteral("FResListB"));
        fx.ui.onForm = outputKind(3);
        fx.ui.answer(mrYes);
        fx.ui.answerFile(fx.path("Text/b.txt"));
        RunGuarded([&] { b->ReportClick(); });
        // The second form's output carries the edited title. It used the shared file and did not
        // build its own.
        QCOMPARE(readText(fx.path("Text/b.txt")).split(u'\n').value(4), QStringLiteral(" ORTAK LISTE"));
        // No template of its own is made for the second form's full name.
        QVERIFY(!QFile::exists(TextReportTemplate::PathOf("FResListB.Lst")));
    }

    // The rebuild writes the grid's default at once, over a template edited by hand, before it
    // says it is done; the next print then finds it.
    void rebuildWritesTheTemplateAtOnce() {
        // The form is made before the template is written, so the hand-edited template is what the
        // rebuild meets.
        OutputFixture fx;
        auto f = makeForm();
        const QString tsr = TextReportTemplate::PathOf("FRes.Lst");
        // The folder is created first, because a fresh home may not have the template folder yet.
        QDir().mkpath(QFileInfo(tsr).absolutePath());
        // A hand-written template with the first line eski and a single MADI1 field. It is easy to
        // tell apart from the grid's default.
        QVERIFY(TextReportTemplate::WriteLines(tsr, {"eski", "", "", "{[MADI1]}"}));
        // The confirmation is accepted. The info messages are cleared, so only the two messages of
        // the rebuild are compared, in their order.
        fx.ui.confirms = {mrOk};
        fx.ui.infos.clear();
        RunGuarded([&] { f->ListektsnOtomaikDizaynEt1Click(); });
        QCOMPARE(fx.ui.infos, (QStringList{"Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak",
                                           "Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"}));
        // The file already exists when the second message is shown. The default replaced the
        // hand-written lines.
        QVERIFY(QFile::exists(tsr));
        const QString text = readText(tsr);
        QVERIFY2(!text.contains("eski") && text.contains("{[>KNO"), qPrintable(text));

        // Refused: the template stays as it is.
        QVERIFY(TextReportTemplate::WriteLines(tsr, {"eski", "", "", "{[MADI1]}"}));
        // Cancelling must leave the file untouched. Because the hand-written version was written
        // again first, startsWith eski proves it.
        fx.ui.confirms = {mrCancel};
        RunGuarded([&] { f->ListektsnOtomaikDizaynEt1Click(); });
        QVERIFY(readText(tsr).startsWith("eski"));
    }

    // ---------------------------------------------------------------------------------
    // The report dialog

    void reportDialogHandsTheChooserItsRequest() {
        // Checks what the report chooser is handed, and the state of the list while the chooser
        // runs.
        OutputFixture fx;
        // StandInReports wraps the real services. Installing it replaces them until the fixture's
        // destructor puts the real ones back.
        StandInReports reports(fx.real);
        SetReportServices(&reports);
        TDataSet* balance = nullptr;
        // A dataset named QBAKIYE is added to the form while it is built. The test expects it to
        // arrive as the request's balanceData.
        auto f = makeForm([&](TFRes* r) {
            balance = new TDataSet(r);
            balance->setObjectName(QStringLiteral("QBAKIYE"));
        });
        // The branch table is opened so that branchData gets filled. The end of the test closes it
        // and expects null.
        FSDM->tSube->Open();
        TDataSet* list = f->listData();
        // AfterScroll is attached before the dialog. The callback checks that it is detached while
        // the chooser runs.
        QVERIFY(list->AfterScroll);
        // With no selection, the test later expects the focused row to be the only selected row
        // after the dialog.
        f->DBG->clearSelection();
        ReportChoiceRequest seen;
        bool scrollDetached = false, controlsOff = false;
        // Records the request and the state of the list at the moment the chooser is called. Both
        // are checked after the action returns.
        reports.onChoose = [&](const ReportChoiceRequest& r) {
            seen = r;
            scrollDetached = !list->AfterScroll;
            controlsOff = list->ControlsDisabled();
        };
        f->action("AYazdir")->trigger();
        // The report folder is RPRTSR/<form name>/ under the home folder. It must exist by the
        // time the chooser runs.
        const QString folder = fx.path("RPRTSR/FRes/");
        QCOMPARE(seen.reportFolder, folder);
        QCOMPARE(f->ReportFolder, folder);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(seen.listData, list);
        // With no record page, the request has no record data, no detail data and no record view.
        QCOMPARE(seen.recordData, nullptr);
        QCOMPARE(seen.detailData, nullptr);
        QCOMPARE(seen.balanceData, balance);
        QCOMPARE(seen.branchData, FSDM->tSube);
        QCOMPARE(seen.listView, f->DBG.data());
        QCOMPARE(seen.recordView, nullptr);
        QVERIFY(scrollDetached);
        QVERIFY(controlsOff);
        // After the chooser returns, AfterScroll is attached again and the controls are enabled
        // again.
        QVERIFY(list->AfterScroll);
        QVERIFY(!list->ControlsDisabled());
        QCOMPARE(f->DBG->selectedRows(), QList<int>{f->DBG->focusedRow()});
        // Attached again: scrolling moves the counter.
        list->Last();
        QCOMPARE(f->mnuRecInfo->text(), QStringLiteral("3 / 3"));
        // Without the branch table open, no branch data.
        FSDM->tSube->Close();
        f->action("AYazdir")->trigger();
        QCOMPARE(seen.branchData, nullptr);
    }

    // The chooser throws an EUserError. The message must reach the user, and the list must get
    // back its scroll handler and its controls.
    void reportDialogRestoresAfterAFailingChooser() {
        OutputFixture fx;
        StandInReports reports(fx.real);
        SetReportServices(&reports);
        auto f = makeForm();
        reports.onChoose = [](const ReportChoiceRequest&) {
            throw EUserError(QStringLiteral("rapor hatası"));
        };
        f->action("AYazdir")->trigger();
        QVERIFY2(fx.shown().contains("rapor hatası"), qPrintable(fx.shown().join(" | ")));
        QVERIFY(!f->listData()->ControlsDisabled());
        QVERIFY(f->listData()->AfterScroll);
    }

    // The list is put into edit before the dialog. The dialog saves first, the save throws, and
    // the chooser is never called.
    void reportDialogStopsAtAFailingSave() {
        OutputFixture fx;
        StandInReports reports(fx.real);
        SetReportServices(&reports);
        auto f = makeForm<TFResFailingSave>();
        int chosen = 0;
        reports.onChoose = [&](const ReportChoiceRequest&) { ++chosen; };
        f->listData()->Edit();
        f->action("AYazdir")->trigger();
        QCOMPARE(f->saves, 1);
        QCOMPARE(chosen, 0);
        QVERIFY(fx.shown().contains("Kayıt yapılamadı"));
        // The report folder is made only after the save succeeds.
        QVERIFY(!QFileInfo::exists(fx.path("RPRTSR/FRes")));
        QVERIFY(!f->listData()->ControlsDisabled());
    }

    // Without a chooser, the dialog stops before it saves, before it selects a row and before it
    // makes the folder.
    void reportDialogWithoutAChooser() {
        OutputFixture fx;
        StandInReports reports(fx.real);
        reports.chooser = false;
        SetReportServices(&reports);
        auto f = makeForm<TFResFailingSave>();
        f->DBG->clearSelection();
        f->listData()->Edit();
        f->action("AYazdir")->trigger();
        QVERIFY2(fx.shown().contains("Rapor seçimi bu programda henüz yok."),
                 qPrintable(fx.shown().join(" | ")));
        QCOMPARE(f->saves, 0);
        // The pending edit is still there. The dataset is cancelled at the end so the form does
        // not close with it open.
        QCOMPARE(f->listData()->State(), dsEdit);
        QVERIFY(f->DBG->selectedRows().isEmpty());
        QVERIFY(!QFileInfo::exists(fx.path("RPRTSR/FRes")));
        f->listData()->Cancel();
    }

    // ---------------------------------------------------------------------------------
    // The grid printout

    void gridPrintoutOfTheList() {
        // The printout dialog is cancelled. Before that, the handler records the dialog's name,
        // whether scrolling was detached, and the page count for the preview's printer.
        OutputFixture fx;
        auto f = makeForm();
        TDataSet* list = f->listData();
        bool detached = false;
        QString dialogName;
        int pages = 0;
        fx.ui.onForm = [&](QDialog* d) {
            dialogName = d->objectName();
            detached = !list->AfterScroll;
            if (auto* preview = qobject_cast<GridPrintPreview*>(d)) {
                QPrinter* printer = preview->printer();
                // Asks the form's print link how many pages the current printer gives. Three
                // reservations are expected to fit on one page.
                pages = f->Output->printLink()->pageCount(printer);
            }
            return int(mrCancel);
        };
        f->action("AListele")->trigger();
        QCOMPARE(dialogName, QStringLiteral("GridPrintPreview"));
        // The print link is a child of the form named dxStdCPLink1. It prints the list grid with
        // the caption as its title.
        GridPrintLink* link = f->findChild<GridPrintLink*>("dxStdCPLink1");
        QVERIFY(link);
        QCOMPARE(link->component(), f->DBG.data());
        QCOMPARE(link->ReportTitle, QStringLiteral("Rezervasyonlar"));
        QCOMPARE(link->ReportTitleFont.family(), QStringLiteral("Arial"));
        QCOMPARE(link->ReportTitleFont.pointSize(), 14);
        QCOMPARE(pages, 1);
        QVERIFY(detached);
        QVERIFY(list->AfterScroll);
    }

    // A FORMLAR row with KAYITSAYFASIAKTIF set to 1 gives the form a record page, TSR. Without a
    // grid on that page there is nothing to print.
    void gridPrintoutOnARecordPageWithoutARecordGrid() {
        OutputFixture fx;
        fx.exec("INSERT INTO FORMLAR (FORMADI,WSTATE,LBASLIK,KAYITSAYFASIAKTIF,MAXKAYIT) VALUES "
                "('FRes',1,'Rezervasyonlar',1,100)");
        auto f = makeForm();
        QVERIFY(f->TSR);
        f->setActivePage(f->pageIndex(f->TSR));
        // With the record page active, no grid is found, so the printout has nothing to print.
        QVERIFY(!f->FindActiveGrid());
        fx.ui.clear();
        int dialogs = 0;
        fx.ui.onForm = [&](QDialog*) {
            ++dialogs;
            return int(mrCancel);
        };
        // No dialog is opened and nothing is shown to the user. The list keeps its scroll handler,
        // which the 3 / 3 counter below proves.
        f->action("AListele")->trigger();
        QCOMPARE(dialogs, 0);
        QVERIFY(fx.ui.calls().isEmpty());
        TDataSet* list = f->listData();
        QVERIFY(list->AfterScroll);
        list->Last();
        QCOMPARE(f->mnuRecInfo->text(), QStringLiteral("3 / 3"));
    }

    // ---------------------------------------------------------------------------------
    // Grid exports

    void gridExports_data() {
        // Each action writes the list to a file named from the caption, Rezervasyonlar, with the
        // format's extension.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::newRow("text") << "ATextGonder"
                              << "Rezervasyonlar.txt";
        QTest::newRow("XML") << "AXMLGonder"
                             << "Rezervasyonlar.xml";
        QTest::newRow("Excel") << "AExceleGonder"
                               << "Rezervasyonlar.xlsx";
        QTest::newRow("HTML") << "AHTMLGonder"
                              << "Rezervasyonlar.html";
    }
    void gridExports() {
        QFETCH(QString, action);
        QFETCH(QString, file);
        OutputFixture fx;
        auto f = makeForm();
        f->action(action)->trigger();
        // The path is a plain concatenation, so UserFolder must end with a separator.
        const QString path = UserFolder + file;
        QVERIFY2(QFile::exists(path), qPrintable(fx.shown().join(" | ")));
        // The desktop opener found on PATH is the fixture's script. It must be given exactly one
        // argument: the file's absolute path.
        QCOMPARE(fx.ran("xdg-open"), QStringList{QFileInfo(path).absoluteFilePath()});
        if (file.endsWith(".xlsx")) {
            // The xlsx file is read back, and each cell's value is taken from its v entry. One
            // known name must be among them.
            const XlsxReadBack x = XlsxReadBack::read(path);
            QVERIFY(x.ok());
            QStringList values;
            for (const auto& cell : x.cells())
                values << cell.toObject().value("v").toVariant().toString();
            QVERIFY2(values.contains(QStringLiteral("Ayşe Kaya")), qPrintable(values.join(",")));
        } else {
            // The text, XML and HTML files only need to contain a known name as raw bytes.
            QFile in(path);
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray bytes = in.readAll();
            QVERIFY2(bytes.contains("Ali Veli"), bytes.constData());
        }
    }

    // The caption names one file inside the user folder, whatever it holds.
    void exportFileNamesFromCaptions_data() {
        // An empty file means the caption was refused. In the kept names, a slash, a backslash or
        // a control character becomes an underscore. For example, ../Dışarı becomes .._Dışarı.txt,
        // one file inside the folder.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("file"); // empty: refused
        QTest::newRow("slash and backslash") << "Oda/Durum\\Liste"
                                             << "Oda_Durum_Liste.txt";
        QTest::newRow("a way up") << "../Dışarı"
                                  << ".._Dışarı.txt";
        QTest::newRow("control character") << QString("Satır\nSonu") << "Satır_Sonu.txt";
        QTest::newRow("dot dot") << ".." << QString();
        QTest::newRow("dot") << "." << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void exportFileNamesFromCaptions() {
        QFETCH(QString, caption);
        QFETCH(QString, file);
        OutputFixture fx;
        auto f = makeForm();
        f->setWindowTitle(caption);
        // The home folder's entries are listed before the export, to prove afterwards that nothing
        // was added beside the user folder.
        const QStringList before = QDir(fx.home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        f->action("ATextGonder")->trigger();
        const QDir folder(QFileInfo(UserFolder).absoluteFilePath());
        // Hidden files are listed as well. A name starting with a dot, such as .._Dışarı.txt,
        // counts as hidden on Unix and would otherwise be missed.
        const auto files = [](const QDir& d) { return d.entryList(QDir::Files | QDir::Hidden); };
        if (file.isEmpty()) {
            // The refusal message quotes the caption exactly.
            QVERIFY2(fx.ui.infos.contains("Liste başlığı dosya adı olamaz: \"" + caption + "\""),
                     qPrintable(fx.shown().join(" | ")));
            QVERIFY(files(folder).isEmpty());
            // With zero lines expected, ran returns at once, so an empty result means the opener
            // never wrote to its log.
            QVERIFY(fx.ran("xdg-open", 0).isEmpty());
        } else {
            // Exactly one file was written, under the cleaned name, and the opener was given its
            // path.
            QCOMPARE(files(folder), QStringList{file});
            QCOMPARE(fx.ran("xdg-open"), QStringList{folder.filePath(file)});
        }
        // Nothing beside the user folder, nor above it.
        QCOMPARE(QDir(fx.home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // The folder above the user folder must hold no files, so a caption such as ../Dışarı did
        // not climb out.
        QDir up = folder;
        QVERIFY(up.cdUp());
        QCOMPARE(files(up), QStringList{});
    }

    // ---------------------------------------------------------------------------------
    // Excel

    void excelOfTheVisibleColumns() {
        // The Excel export must contain only the columns that are visible on screen, and
        // afterwards every field must be as the form left it.
        OutputFixture fx;
        auto f = makeForm();
        TDataSet* list = f->listData();
        // The form hides KNO as a field and as a column; the user hides the room column.
        list->FieldByName("KNO")->Visible = false;
        f->DBG->columnByFieldName("KNO")->setVisible(false);
        f->DBG->columnByFieldName("ODANO")->setVisible(false);
        f->action("AElExcel")->trigger();
        // Excel exports go to ExportFolder() under the caption's name, and the opener is given
        // that path.
        const QString path = ExportFolder() + "Rezervasyonlar.xlsx";
        QVERIFY2(QFile::exists(path), qPrintable(fx.shown().join(" | ")));
        QCOMPARE(fx.ran("xdg-open"), QStringList{path});
        const XlsxReadBack x = XlsxReadBack::read(path);
        QVERIFY(x.ok());
        // The title is in A3 and the single visible header is in A5. B5 is blank because no second
        // column was sent. The data starts at A6.
        QCOMPARE(x.value("A5").toString(), QStringLiteral("MADI1"));
        QVERIFY(x.blank("B5"));
        QCOMPARE(x.value("A6").toString(), QStringLiteral("Ali Veli"));
        QCOMPARE(x.value("A3").toString(), QStringLiteral("Rezervasyonlar"));
        // Every field as it was: KNO hidden as the form left it, ODANO visible.
        QCOMPARE(list->FieldByName("KNO")->Visible, false);
        QCOMPARE(list->FieldByName("ODANO")->Visible, true);
        QCOMPARE(list->FieldByName("MADI1")->Visible, true);
    }

    // Here only KNO's field is hidden, while its column stays visible, and ODANO's column is
    // hidden.
    void excelKeepsVisibilityAfterAFailure() {
        OutputFixture fx;
        StandInReports reports(fx.real);
        SetReportServices(&reports);
        auto f = makeForm();
        TDataSet* list = f->listData();
        list->FieldByName("KNO")->Visible = false;
        f->DBG->columnByFieldName("ODANO")->setVisible(false);
        QStringList during;
        // Lists the visible fields at the moment of the export and then throws, to check the
        // restore on a failing path.
        reports.onExcel = [&](TDataSet* ds, const QString& name) {
            QCOMPARE(ds, list);
            QCOMPARE(name, QStringLiteral("Rezervasyonlar"));
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (ds->Fields(i)->Visible) during << ds->Fields(i)->FieldName;
            throw EUserError(QStringLiteral("Excel hatası"));
        };
        f->action("AElExcel")->trigger();
        // During the export each field followed its column.
        QCOMPARE(during, (QStringList{"KNO", "MADI1"}));
        QVERIFY(fx.shown().contains("Excel hatası"));
        QCOMPARE(list->FieldByName("KNO")->Visible, false);
        QCOMPARE(list->FieldByName("ODANO")->Visible, true);
        // No busy cursor may be left behind after the failure.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // Two REZKISI rows for reservation 5001, and a FORMLAR row that names REZKISI as the detail,
    // joined on KNO, with the detail caption Kişiler.
    void detailExcel() {
        OutputFixture fx;
        fx.exec("INSERT INTO REZKISI (REZKISIID,KNO,SIRA,MADI) VALUES (1,5001,1,'Ali'),(2,5001,2,'Veli');"
                "INSERT INTO FORMLAR (FORMADI,WSTATE,LBASLIK,DBASLIK,DETAYTABLO,DETAYKEY,MASTERKEY,MAXKAYIT)"
                " VALUES ('FRes',1,'Rezervasyonlar','Kişiler','REZKISI','KNO','KNO',100)");
        StandInReports reports(fx.real);
        SetReportServices(&reports);
        auto f = makeForm();
        QVERIFY(f->DetailDataSet());
        QStringList calls;
        reports.onExcel = [&](TDataSet* ds, const QString& name) {
            calls << QString::number(ds->RecordCount()) + " " + name;
        };
        // Switching to the detail shows the detail caption, which is also the name the Excel
        // export is given.
        f->action("ADetay")->trigger();
        QCOMPARE(f->mnuFormCaption->text(), QStringLiteral("Kişiler"));
        // The first master row is 5001, the one that has two detail rows.
        f->tDBG->First();
        if (!f->DetailDataSet()->Active()) f->DetailDataSet()->Open();
        // The action and the button each send the detail once. Each call records two rows and the
        // name Kişiler.
        f->action("ADexcel")->trigger();
        f->BtnDExcelClick();
        QCOMPARE(calls, (QStringList{"2 Kişiler", "2 Kişiler"}));
        // An empty detail is not sent.
        fx.exec("DELETE FROM REZKISI");
        f->DetailDataSet()->Close();
        f->DetailDataSet()->Open();
        RunGuarded([&] { f->BtnDExcelClick(); });
        QVERIFY2(fx.shown().contains("Gönderilecek Kayıt Yok ! "), qPrintable(fx.shown().join(" | ")));
        QCOMPARE(calls.size(), 2);
    }

    // The services are removed after the form is built. The export then shows a message instead,
    // and must not change any field's visibility.
    void excelWithoutTheReportsLibrary() {
        OutputFixture fx;
        auto f = makeForm();
        SetReportServices(nullptr);
        f->listData()->FieldByName("KNO")->Visible = false;
        f->action("AElExcel")->trigger();
        QVERIFY(fx.ui.infos.contains("Excel aktarımı bu programda henüz yok."));
        QCOMPARE(f->listData()->FieldByName("KNO")->Visible, false);
    }

    // ---------------------------------------------------------------------------------
    // Record history

    void recordHistory_data() {
        // The filter's KAYITNO is the first listed column's value in the current row. A quote in
        // the value is doubled, so O'Brien becomes 'O''Brien'.
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("filter");
        QTest::newRow("action") << "AKayitGecmisi"
                                << "KNO, MADI1"
                                << "KAYITNO='5001' AND [TABLOADI]='RES'";
        QTest::newRow("bar button") << "AKayitGecmisi2"
                                    << "KNO, MADI1"
                                    << "KAYITNO='5001' AND [TABLOADI]='RES'";
        QTest::newRow("menu, a quote in the key") << "KaytTarihesiLog1Click"
                                                  << "MADI1, KNO"
                                                  << "KAYITNO='O''Brien' AND [TABLOADI]='RES'";
    }
    void recordHistory() {
        QFETCH(QString, handler);
        QFETCH(QString, columns);
        QFETCH(QString, filter);
        OutputFixture fx;
        // Gives the first reservation a name with a quote in it, for the third row.
        fx.exec("UPDATE RES SET MADI1='O''Brien' WHERE KNO=5001");
        // The log viewer class is registered for this test and unregistered when the guard goes
        // out of scope.
        RegisterFormClass<TFLog>();
        auto cleanup = qScopeGuard([] { UnregisterFormClass("TFLog"); });
        // Only the column order changes between rows. This changes which value becomes the key.
        auto f = makeForm([columns](TFRes* r) { r->tDBG->eColumns = columns; });
        f->tDBG->First();
        QString eFilter, className;
        int page = -1;
        bool modal = false, open = false;
        // Records what the TFLog is given when it is shown modally: its class, its filter, its
        // page, whether it is modal and whether its data opened.
        fx.ui.onForm = [&](QDialog* d) {
            if (auto* log = qobject_cast<TFLog*>(d)) {
                className = log->metaObject()->className();
                eFilter = log->tDBG->eFilter;
                page = log->activePage();
                modal = log->ShownModal;
                open = log->tDBG->Active();
            }
            return int(mrCancel);
        };
        // Names starting with A are actions. Any other name is a handler called by name, which
        // must therefore be invokable through the meta object.
        if (handler.startsWith('A'))
            f->action(handler)->trigger();
        else
            QVERIFY(QMetaObject::invokeMethod(f.get(), handler.toLatin1()));
        QCOMPARE(className, QStringLiteral("TFLog"));
        QCOMPARE(eFilter, filter);
        QCOMPARE(page, 0);
        QVERIFY(modal);
        QVERIFY2(open, qPrintable(fx.shown().join(" | "))); // the filter is sound SQL on the log
        // No message may be shown on the way to the viewer.
        QVERIFY(fx.ui.infos.isEmpty());
    }

    // When no TFLog class is registered, the action only shows a message.
    void recordHistoryWithoutTheLogViewer() {
        OutputFixture fx;
        // The forms library has one: taken away for this test.
        UnregisterFormClass("TFLog");
        // Registers the class again when the test ends, so later tests still find it.
        auto back = qScopeGuard([] { RegisterFormClass<TFLog>(); });
        auto f = makeForm();
        f->action("AKayitGecmisi")->trigger();
        QCOMPARE(fx.ui.infos, QStringList{"Kayıt geçmişi bu programda henüz yok."});
    }

    // ---------------------------------------------------------------------------------
    // Templates, the designer, the SQL view, tools

    void templateEntries_data() {
        // The form is named FResListesi, and the template names use its first 8 characters,
        // FResList. The detail templates add a leading D. Lst is the list's extension and Rpf the
        // form's.
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("file");
        QTest::newRow("list") << "RaporFormat1Click"
                              << "Tsr/FResList.Lst";
        QTest::newRow("form") << "YazdrFormat1Click"
                              << "Tsr/FResList.Rpf";
        QTest::newRow("detail list") << "DetayRaporFormu1Click"
                                     << "Tsr/DFResList.Lst";
        QTest::newRow("detail form") << "DetayYazdrFormu1Click"
                                     << "Tsr/DFResList.Rpf";
    }
    void templateEntries() {
        QFETCH(QString, handler);
        QFETCH(QString, file);
        OutputFixture fx;
        // Sets the system password that these entries ask for.
        WriteConfig("Sistem", "Sistem Şifresi", "gizli");
        auto f = makeForm({}, QStringLiteral("FResListesi"));
        QStringList asked;
        // The wrong password is asked for once, shows the refusal message, and must not open
        // anything.
        fx.ui.onForm = password("yanlis", &asked);
        QVERIFY(QMetaObject::invokeMethod(f.get(), handler.toLatin1()));
        QCOMPARE(asked.size(), 1);
        QVERIFY(fx.ui.infos.contains("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
        // The right password asks a second time. Only this call reaches the opener, with the
        // template's path under the home folder.
        fx.ui.onForm = password("gizli", &asked);
        QVERIFY(QMetaObject::invokeMethod(f.get(), handler.toLatin1()));
        QCOMPARE(asked.size(), 2);
        // Only the granted entry reached the editor.
        QCOMPARE(fx.ran("xdg-open"), QStringList{fx.path(file)});
    }

    // The designer has its own password, set in the configuration.
    void reportDesigner() {
        OutputFixture fx;
        WriteConfig("Sistem", "Rapor Tasarıma Giriş Şifresi", "rt");
        StandInReports reports(fx.real);
        SetReportServices(&reports);
        auto f = makeForm();
        QStringList asked;
        fx.ui.onForm = password("yanlis", &asked);
        f->action("ARaporlama")->trigger();
        QCOMPARE(asked.size(), 1);
        // With the wrong password the designer is not called.
        QVERIFY(reports.designed.isEmpty());
        fx.ui.onForm = password("rt", &asked);
        f->action("ARaporlama")->trigger();
        // With the right password the designer gets the list's SQL text, which reads from RES.
        QCOMPARE(reports.designed, QStringList{f->tDBG->CommandText()});
        QVERIFY(f->tDBG->CommandText().contains("FROM [RES]"));

        // Without a designer: the message, and no password asked.
        reports.designer = false;
        // Cleared so the only message compared is the designer's absence.
        fx.ui.infos.clear();
        f->action("ARaporlama")->trigger();
        // The count stays at two. When the designer is not provided, the password is never asked.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(fx.ui.infos, QStringList{"Rapor tasarımı bu programda henüz yok."});
    }

    // The SQL view shows the list's SQL text followed by the database line, joined with a carriage
    // return.
    void sqlView() {
        OutputFixture fx;
        auto plain = makeForm();
        plain->action("AShowSQL")->trigger();
        const QString db = "\rDB: MORVANE.MDB";
        QCOMPARE(fx.ui.texts(), QStringList{plain->tDBG->CommandText() + db});
        // The first form is destroyed before FORMLAR is rewritten, so the next form reads the new
        // row.
        plain.reset();

        // Replaces the form's settings with a detail table and an active record page.
        fx.exec("DELETE FROM FORMLAR;"
                "INSERT INTO FORMLAR (FORMADI,WSTATE,LBASLIK,DETAYTABLO,DETAYKEY,MASTERKEY,MAXKAYIT,"
                "KAYITSAYFASIAKTIF) VALUES ('FRes',1,'Rezervasyonlar','REZKISI','KNO','KNO',100,1)");
        // A record dataset named tRecord is bound to RDBD through a data source but never opened.
        // The SQL view reports it as Kapalı.
        TDataSet* record = nullptr;
        auto f = makeForm([&](TFRes* r) {
            record = new TDataSet(r);
            record->setObjectName("tRecord");
            record->setConnection(FSDM->DB);
            record->setCommandText("SELECT * FROM REZKISI");
            auto* source = new TDataSource(r);
            source->setDataSet(record);
            r->RDBD->setDataSource(source);
        });
        fx.ui.clear();
        f->action("ADetay")->trigger();
        // The detail is opened, so the SQL view reports it as Acık.
        if (!f->TDBD->Active()) f->TDBD->Open();
        f->action("AShowSQL")->trigger();
        const QString detail = f->TDBD->CommandText();
        QVERIFY(detail.contains("REZKISI"));
        // The order is the list, the detail with its state, the record with its state, and the
        // database line last, each separated by a carriage return.
        QCOMPARE(fx.ui.texts().value(0), f->tDBG->CommandText() + "\rDetay : (Acık) " + detail +
                                             "\rRecord : (Kapalı) SELECT * FROM REZKISI" + db);
    }

    // Each tool either opens its form or program, or shows a message when nothing provides it.
    void tools() {
        OutputFixture fx;
        auto f = makeForm();
        // Without the phone book and the manual: a message each.
        UnregisterFormClass("TFRehber");
        UnregisterFormClass("TFManual");
        f->elefonRehberi1Click();
        f->Manual1Click();
        QCOMPARE(fx.ui.infos, (QStringList{"Telefon rehberi bu programda henüz yok.",
                                           "Kullanım kılavuzu bu programda henüz yok."}));
        // Registers the two dialogs under the names the tools look up. The guard below removes
        // them again.
        RegisterFormClass(TFormClass{QStringLiteral("TFRehber"), [] { return new PhoneBookStandIn(); }});
        RegisterFormClass(TFormClass{QStringLiteral("TFManual"), [] { return new ManualStandIn(); }});
        auto cleanup = qScopeGuard([] {
            UnregisterFormClass("TFRehber");
            UnregisterFormClass("TFManual");
        });
        QStringList shownModally;
        fx.ui.onForm = [&](QDialog* d) {
            // The class names come from the meta object, which needs the Q_OBJECT in both classes.
            shownModally << d->metaObject()->className();
            return int(mrCancel);
        };
        f->elefonRehberi1Click();
        f->Manual1Click();
        QCOMPARE(shownModally, (QStringList{"PhoneBookStandIn", "ManualStandIn"}));
        // The calculator is started detached. Its script touches its log even when given no
        // arguments, so the test waits up to 10 seconds for the file instead of reading lines.
        f->HesapMakinesi1Click();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fx.bin + "/gnome-calculator.txt"), 10000);
        // The language design opens the form's Lng file under the home folder.
        f->LanguageDesign1Click();
        QCOMPARE(fx.ran("xdg-open"), QStringList{fx.path("Lng/FRes.Lng")});
    }

    // The printed list fits its columns to the paper as the screen grid fits its width: short
    // titles stay whole while wide empty columns give way.
    void printedTitlesAreWhole() {
        // Ten columns, with the four date and time columns widened to 260 while they stay empty.
        OutputFixture fx;
        auto f = makeForm([](TFRes* r) {
            r->tDBG->eColumns = QStringLiteral(
                "KNO, DURUM, ODANO, ODA, ANAHTAR, MADI1, CITARIHI, CISAATI, COUTTARIHI, COSAATI");
        });
        const QStringList titles{"KNO", "DURUM", "ODANO", "ODA", "ANAHTAR", "MADI1"};
        for (const char* wide : {"CITARIHI", "CISAATI", "COUTTARIHI", "COSAATI"})
            f->DBG->columnByFieldName(QLatin1String(wide))->setWidth(260);
        const QString pdf = fx.path("liste.pdf");
        GridPrintLink* link = f->findChild<GridPrintLink*>("dxStdCPLink1");
        // The PDF is written while the preview is open, using the link the form holds at that
        // moment. The link is looked up again here.
        fx.ui.onForm = [&](QDialog*) {
            f->findChild<GridPrintLink*>("dxStdCPLink1")->exportPdf(pdf);
            return int(mrCancel);
        };
        f->action("AListele")->trigger();
        // Looked up again after the action, because the link checked here is the one that printed.
        link = f->findChild<GridPrintLink*>("dxStdCPLink1");
        QVERIFY(link && QFile::exists(pdf));
        QProcess reader;
        // pdftotext with -layout keeps the columns on one text line. The tool must be installed,
        // and the test waits up to 60 seconds for it.
        reader.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(reader.waitForFinished(60000));
        const QString page = QString::fromUtf8(reader.readAllStandardOutput());
        // The first line that contains KNO is taken as the header.
        const QString header = page.split(u'\n').filter("KNO").value(0);
        for (const QString& t : titles)
            QVERIFY2(QRegularExpression("(^|\\s)" + t + "(\\s|$)").match(header).hasMatch(),
                     qPrintable(t + " in: " + header));
        // No title may be shortened with an ellipsis, U+2026.
        QVERIFY2(!header.contains(QChar(0x2026)), qPrintable(header));
    }
};

// The moc include after QTEST_MAIN is needed for the Q_OBJECT classes defined in this file.
QTEST_MAIN(tst_ListOutput)
#include "tst_listoutput.moc"
