// The output-kind chooser, the report action chooser and the text viewer: keys, saving,
// fonts, reopening, Windows pages on a recording device and on a PDF file, screenshots.
#include "FormOpeners.h"
#include "GlyphInk.h"
#include "ReportFixture.h"
#include "Screenshots.h"
#include "TFCikti.h"
#include "TFLCTuru.h"
#include "TFRSor.h"
#include "TextLineDevice.h"
#include "TextReportTemplate.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>

using namespace reportstest;

namespace {

// Every call of the text device, in order.
class RecordingDevice : public TextLineDevice {
public:
    // The events list is the caller's and must outlive the device.
    explicit RecordingDevice(QStringList* events) : m_events(events) {}
    // The two flags are written as 1 or 0, e.g. "font Courier New 9 1 1".
    void setFont(const QString& family, int size, bool bold, bool fixedPitch) override {
        *m_events << QString("font %1 %2 %3 %4").arg(family).arg(size).arg(bold).arg(fixedPitch);
    }
    void setBold(bool bold) override { *m_events << QString("bold %1").arg(bold); }
    void writeLine(const QString& line) override { *m_events << "line " + line; }
    void printDocument(QTextDocument*, const QString& title) override { *m_events << "document " + title; }
    void finish() override { *m_events << "finish"; }

private:
    QStringList* m_events;
};

// Only the written lines, without their "line " prefix; font, bold, document and finish events are
// dropped.
QStringList writtenLines(const QStringList& events) {
    QStringList out;
    for (const QString& e : events)
        if (e.startsWith("line ")) out << e.mid(5);
    return out;
}

// A report of n lines: a title, its column rule, then numbered rows.
QStringList report(int n, int firstWidth = 20) {
    QStringList lines{QString("Baslik").leftJustified(firstWidth), "------ ------"};
    for (int i = 2; i < n; ++i)
        lines << QString("satir %1").arg(i, 3, 10, QChar(u'0'));
    return lines;
}

// The fixture is declared first, so the UI is in place before the form is created and still in
// place when the destructor deletes the form. Printing and link opening are recorded instead of
// done, and landscape keeps the flag the last device was made with. The QPointer lets a test see
// that the form was deleted.
struct Viewer {
    ReportFixture fx;
    QPointer<TFCikti> form = new TFCikti();
    QStringList events;
    QList<QUrl> urls;
    bool landscape = false;
    Viewer() {
        TFCikti::SetDeviceFactory([this](const PrinterChoice&, bool l) {
            landscape = l;
            return std::make_unique<RecordingDevice>(&events);
        });
        TFCikti::SetUrlOpener([this](const QUrl& u) {
            urls << u;
            return true;
        });
        form->create();
        form->show();
    }
    // The static hooks are removed before the form goes, so no later test reaches this Viewer's
    // captured pointer.
    ~Viewer() {
        TFCikti::SetDeviceFactory(nullptr);
        TFCikti::SetUrlOpener(nullptr);
        delete form.data();
    }
};

} // namespace

class ReportFormsTest : public QObject {
    Q_OBJECT
private slots:
    void outputKindChooser_data();
    void outputKindChooser();
    void actionChooserResults_data();
    void actionChooserResults();
    void viewerKeys_data();
    void viewerKeys();
    void viewerShowsItsSettings();
    void saveKeepsPrinterCodesUntilEdited();
    void fontIsChosenAndKept();
    void openLoadsAnOldReport();
    void windowsPagesBreakBefore75And144And216();
    void widthAdviceAndLandscapePages();
    void richEditPrintsItself();
    void shortPagesPrintUnbroken();
    void lineCountAndPageEstimate_data();
    void lineCountAndPageEstimate();
    void pdfHasOnePagePerBreak();
    void pdfSheetsAtTheDefaultFonts_data();
    void pdfSheetsAtTheDefaultFonts();
    void everyCharacterOnTheSheet_data();
    void everyCharacterOnTheSheet();
    void screenshot();
};

void ReportFormsTest::outputKindChooser_data() {
    QTest::addColumn<int>("outputType");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("report");
    QTest::addColumn<int>("after");
    // An OutputType past the list shows its last item, index 5, and Raporla stores that index;
    // Kapat leaves the stored 9 alone.
    QTest::newRow("9 shows the last item, Raporla gives 5") << 9 << 5 << true << 5;
    QTest::newRow("2 shows Excel") << 2 << 2 << true << 2;
    QTest::newRow("Kapat keeps the kind") << 9 << 5 << false << 9;
}

void ReportFormsTest::outputKindChooser() {
    QFETCH(int, outputType);
    QFETCH(int, shown);
    QFETCH(bool, report);
    QFETCH(int, after);
    ReportFixture fx;
    OutputType = outputType;
    int seen = -1;
    // The scripted user notes the index shown, presses a button and hands back the form's own
    // modal result.
    fx.ui.onForm = [&](QDialog* d) {
        auto* f = qobject_cast<TFLCTuru*>(d);
        seen = f->ItemIndex();
        (report ? f->Raporla : f->Vazgec)->click();
        return f->ModalResult();
    };
    QPointer<TFLCTuru> form;
    QCOMPARE(ShowFormModal(form), report ? int(mrOk) : int(mrCancel));
    QCOMPARE(seen, shown);
    QCOMPARE(OutputType, after);
}

void ReportFormsTest::actionChooserResults_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    // Each button of the action chooser closes it with its own result, 11 to 14.
    QTest::newRow("show") << "BitBtn1" << 11;
    QTest::newRow("cancel") << "BtnVazgec" << 12;
    QTest::newRow("design") << "BtnDizayn" << 13;
    QTest::newRow("print") << "SBYazdir" << 14;
}

void ReportFormsTest::actionChooserResults() {
    QFETCH(QString, button);
    QFETCH(int, result);
    ReportFixture fx;
    fx.ui.onForm = [&](QDialog* d) {
        d->findChild<QPushButton*>(button)->click();
        return qobject_cast<TFRSor*>(d)->ModalResult();
    };
    TFRSor form;
    form.create();
    QVERIFY(form.BitBtn1->isDefault());
    QCOMPARE(form.ShowModal(), result);
}

// Each key must cause exactly one effect: one UI call kind, one info text, one opened link or the
// form closing.
void ReportFormsTest::viewerKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect");
    QTest::newRow("F1 save") << int(Qt::Key_F1) << "saveFileName";
    QTest::newRow("F2 font") << int(Qt::Key_F2) << "chooseFont";
    QTest::newRow("F3 open") << int(Qt::Key_F3) << "openFileName";
    QTest::newRow("F4 Windows printing") << int(Qt::Key_F4) << "printerSetup";
    QTest::newRow("F5 DOS printer") << int(Qt::Key_F5) << "runModal"; // the printer choice
    QTest::newRow("F6 hint") << int(Qt::Key_F6)
                             << "Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz";
    QTest::newRow("F7 mail") << int(Qt::Key_F7) << "mailto:";
    QTest::newRow("F8 settings") << int(Qt::Key_F8) << "runModal"; // the output settings
    QTest::newRow("F9 close") << int(Qt::Key_F9) << "closed";
}

void ReportFormsTest::viewerKeys() {
    QFETCH(int, key);
    QFETCH(QString, effect);
    // The same key with Alt must do nothing at all.
    for (bool alt : {true, false}) {
        Viewer v;
        RightsActive = false; // the settings dialog is checked against the user's rights
        v.form->setLines({"a", "b"});
        QTest::keyClick(v.form->M, Qt::Key(key), alt ? Qt::AltModifier : Qt::NoModifier);
        QStringList seen;
        for (const ScriptedUiServices::Call& c : v.fx.ui.calls())
            seen << c.kind;
        seen += v.fx.ui.infos;
        for (const QUrl& u : v.urls)
            seen << u.toString();
        // The form counts as closed when it was deleted or hidden.
        if (!v.form || !v.form->isVisible()) seen << "closed";
        QCOMPARE(seen, alt ? QStringList() : QStringList{effect});
    }
}

void ReportFormsTest::viewerShowsItsSettings() {
    ReportFixture fx;
    WritePCConfig("Printer", QString::fromUtf8("Windows Çıktısında Satır Sayısı"), "60");
    // A font size that is not a number falls back to 9, both in the edit and in the text's font.
    WritePCConfig("Printer", QString::fromUtf8("Ekran Çıktı Font Büyüklüğü"), "x");
    ScreenOutputReadOnly = true;
    TFCikti form;
    form.create();
    form.setLines({"a", "b"});
    form.show();
    QCOMPARE(form.ESS->text(), QStringLiteral("60"));
    QCOMPARE(form.EFB->text(), QStringLiteral("9"));
    QCOMPARE(form.M->font().pointSize(), 9);
    QVERIFY(form.M->isReadOnly());
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Rapor Çiktisi"));
    QVERIFY(form.windowState() & Qt::WindowMaximized);
    // The mail text joins the lines with CRLF.
    QCOMPARE(form.SendMailText(), QStringLiteral("a\r\nb"));
}

// A save writes the lines as given, printer escape and form feed included, in Win-1254 with CRLF.
// Once the user has edited the text, the edited text is saved instead. Answering No to the
// question leaves the file as it was.
void ReportFormsTest::saveKeepsPrinterCodesUntilEdited() {
    Viewer v;
    const QStringList lines{QString("\x1b"
                                    "G") +
                                QString::fromUtf8("Başlık"),
                            "x\x0c"};
    v.form->setLines(lines);
    const QString file = v.fx.path("Text/kayit.txt");
    v.fx.ui.answerFile(file);
    v.fx.ui.answer(mrYes);
    v.form->SaveClick();
    QCOMPARE(v.fx.read(file), QByteArray("\x1bG"
                                         "Ba\xfel\xfdk\r\nx\x0c\r\n"));
    // Call 0 is the file choice; call 1 is the save question naming the file.
    QCOMPARE(v.fx.ui.calls()[1].text, file + QString::fromUtf8(" Kaydedilsin mi ?"));

    v.form->M->selectAll();
    v.form->M->insertPlainText("yeni\nmetin"); // the user's own edit
    v.fx.ui.answerFile(file);
    v.fx.ui.answer(mrNo);
    v.form->SaveClick();
    QCOMPARE(v.fx.read(file), QByteArray("\x1bG"
                                         "Ba\xfel\xfdk\r\nx\x0c\r\n"));
    v.fx.ui.answerFile(file);
    v.fx.ui.answer(mrYes);
    v.form->SaveClick();
    QCOMPARE(v.fx.read(file), QByteArray("yeni\r\nmetin\r\n"));
}

// The font dialog is asked for a fixed-pitch font; the chosen family and size are applied and
// stored in the PC config, and a cancelled choice keeps the size.
void ReportFormsTest::fontIsChosenAndKept() {
    Viewer v;
    v.fx.ui.answerFont(FontChoice{"DejaVu Sans Mono", 13});
    QTest::keyClick(v.form->M, Qt::Key_F2);
    QCOMPARE(v.fx.ui.calls().last().caption, QStringLiteral("fixed"));
    QCOMPARE(v.form->M->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(v.form->M->font().pointSize(), 13);
    QCOMPARE(ReadPCConfig("Printer", QString::fromUtf8("Ekran Çıktı Font Adı"), "?"),
             QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(ReadPCConfig("Printer", QString::fromUtf8("Ekran Çıktı Font Büyüklüğü"), "?"),
             QStringLiteral("13"));
    v.fx.ui.answerFontCancel();
    v.form->FontuDegistir1->trigger();
    QCOMPARE(v.form->M->font().pointSize(), 13);
}

// F3 reads the chosen file as Win-1254 with CRLF line ends into both Lines() and the editor.
void ReportFormsTest::openLoadsAnOldReport() {
    Viewer v;
    const QString file = v.fx.path("eski.txt");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Eski \xfe\r\nrapor\r\n");
    f.close();
    v.fx.ui.answerFile(file);
    QTest::keyClick(v.form->M, Qt::Key_F3);
    QCOMPARE(v.form->Lines(), (QStringList{QString::fromUtf8("Eski ş"), "rapor"}));
    QCOMPARE(v.form->M->toPlainText(), QString::fromUtf8("Eski ş\nrapor"));
}

// Each page footer, " Sayfa : n" ending in a form feed, must follow a blank and an underline and
// be followed by three blanks and the repeated title and rule. The next line's report index is
// collected. The last footer has no form feed, so four footers give three breaks.
void ReportFormsTest::windowsPagesBreakBefore75And144And216() {
    Viewer v;
    const QStringList lines = report(230);
    v.form->setLines(lines);
    v.fx.ui.answerPrinter(PrinterChoice{});
    QTest::keyClick(v.form->M, Qt::Key_F4);
    QVERIFY(!v.landscape);
    QCOMPARE(v.events.first(), QStringLiteral("font Courier New 9 1 1"));
    QCOMPARE(v.events.last(), QStringLiteral("finish"));
    const QStringList out = writtenLines(v.events);
    QList<int> before;
    for (int k = 0; k < out.size(); ++k) {
        if (!out[k].startsWith(" Sayfa : ") || !out[k].endsWith(QChar(0x0C))) continue;
        QCOMPARE(out.mid(k + 1, 5), (QStringList{"", "", "", lines[0], lines[1]}));
        QCOMPARE(out.mid(k - 2, 2), (QStringList{"", " ___________"}));
        before << int(lines.indexOf(out[k + 6]));
    }
    QCOMPARE(before, (QList<int>{75, 144, 216}));
    QCOMPARE(out.filter(" Sayfa : ").size(), 4);
    QCOMPARE(out.mid(out.size() - 3), (QStringList{"", " ___________", " Sayfa : 4"}));
    // After the last line, empty lines up to two before the page end (72 report lines a page
    // after the first), then the footer.
    QCOMPARE(int(out.size() - out.lastIndexOf(lines[229]) - 1), 72 - 2 - 230 % 72 + 2);
}

// A 130-column report brings the width question; Yes prints in landscape and the first page break
// falls before "satir 053".
void ReportFormsTest::widthAdviceAndLandscapePages() {
    Viewer v;
    v.form->setLines(report(120, 130));
    v.fx.ui.answerPrinter(PrinterChoice{});
    v.fx.ui.answer(mrYes);
    v.form->WindowsPrint();
    QCOMPARE(v.fx.ui.calls()[1].text,
             QString::fromUtf8("130 : Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"));
    QVERIFY(v.landscape);
    // 75 lines a page in portrait are 53 in landscape.
    const QStringList out = writtenLines(v.events);
    QCOMPARE(out[out.indexOf(QString(" Sayfa : 1 ") + QChar(0x0C)) + 6], QStringLiteral("satir 053"));

    // Narrow lines on a landscape printer: the advice goes back to portrait.
    v.events.clear();
    v.form->setLines(report(10));
    // A PrinterChoice with its second field set prints landscape; a 10-line report on it is
    // narrow, so Yes to the advice prints portrait.
    v.fx.ui.answerPrinter(PrinterChoice{"", true, ""});
    v.fx.ui.answer(mrYes);
    v.form->WindowsPrint();
    QVERIFY(!v.landscape);
}

// With the setting on, the screen's document is printed whole under its title and no line is
// written; a cancelled printer set-up gives no events, not even finish.
void ReportFormsTest::richEditPrintsItself() {
    Viewer v;
    WritePCConfig("Printer", QString::fromUtf8("Rich Editten Direk Yazdır"), "1");
    v.form->setLines(report(10));
    v.fx.ui.answerPrinter(PrinterChoice{});
    v.form->WindowsPrint();
    QCOMPARE(v.events, (QStringList{QString::fromUtf8("document Ekrandan Yazıcıya"), "finish"}));
    // A cancelled printer set-up prints nothing.
    v.events.clear();
    v.fx.ui.answerPrinterCancel();
    v.form->WindowsPrint();
    QVERIFY(v.events.isEmpty());
}

// The page-length setting is read again when the form is shown; at 3 lines a page the lines are
// printed exactly as given, with no footers.
void ReportFormsTest::shortPagesPrintUnbroken() {
    Viewer v;
    const QStringList lines = report(20);
    v.form->setLines(lines);
    WritePCConfig("Printer", QString::fromUtf8("Windows Çıktısında Satır Sayısı"), "3");
    v.form->close();
    v.form->show(); // reads the setting again
    v.form->setLines(lines);
    v.fx.ui.answerPrinter(PrinterChoice{});
    v.form->WindowsPrint();
    QCOMPARE(writtenLines(v.events), lines);
}

void ReportFormsTest::lineCountAndPageEstimate_data() {
    QTest::addColumn<QString>("pageLines");
    QTest::addColumn<QString>("message");
    // 230 lines at 55 a page give 4.18, shown as about 4 pages; at 2 or 0 lines a page only the
    // line count is shown.
    QTest::newRow("55 a page") << "55" << QString::fromUtf8("Satir Sayisi:230  Yaklaşık Sayfa Sayısı:4");
    QTest::newRow("2 a page: no estimate") << "2"
                                           << "Satir Sayisi:230";
    QTest::newRow("0 a page: no estimate") << "0"
                                           << "Satir Sayisi:230";
}

void ReportFormsTest::lineCountAndPageEstimate() {
    QFETCH(QString, pageLines);
    QFETCH(QString, message);
    Viewer v;
    WritePCConfig("Printer", QString::fromUtf8("DOS Çıktı Satır Sayısı"), pageLines);
    v.form->setLines(report(230));
    // A double-click on the toolbar shows the line count as an info message.
    QTest::mouseDClick(v.form->ToolBar1, Qt::LeftButton);
    QCOMPARE(v.fx.ui.infos, QStringList{message});
}

// The viewer's 230-line report printed to a PDF at a font size ("" keeps the default), as
// pdftotext reads it back; empty when pdftotext is missing.
QString printedToPdf(const QString& size, const QStringList& pdftotextArgs) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) return QString();
    ReportFixture fx;
    if (!size.isEmpty())
        WritePCConfig("Printer", QString::fromUtf8("Windows Çıktısındaki Font Büyüklüğü"), size);
    TFCikti form;
    form.create();
    form.show();
    form.setLines(report(230));
    const QString pdf = fx.path("rapor.pdf");
    fx.ui.answerPrinter(PrinterChoice{"", false, pdf});
    form.WindowsPrint();
    QProcess p;
    p.start(pdftotext, pdftotextArgs + QStringList{pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void ReportFormsTest::pdfHasOnePagePerBreak() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QByteArray text = printedToPdf("6", {}).toUtf8();
    // pdftotext ends each page with a form feed, so four of them are four pages.
    QCOMPARE(text.count('\f'), 4);
    QVERIFY(text.contains("Sayfa : 4"));
    QVERIFY(text.contains("satir 229"));
}

// At the viewer's and the settings dialog's font sizes one layout page is one A4 sheet.
void ReportFormsTest::pdfSheetsAtTheDefaultFonts_data() {
    QTest::addColumn<QString>("size");
    QTest::newRow("the viewer's 9") << QString();
    QTest::newRow("the settings' 8") << "8";
    QTest::newRow("a large 12") << "12";
}

void ReportFormsTest::pdfSheetsAtTheDefaultFonts() {
    QFETCH(QString, size);
    // Here a missing pdftotext fails the test instead of skipping it.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QFAIL("pdftotext (poppler-utils) missing: run scripts/install-deps");
    QStringList sheets = printedToPdf(size, {"-layout"}).split(u'\f');
    // Empty pieces after the last form feed are dropped before the sheets are counted.
    while (!sheets.isEmpty() && sheets.last().trimmed().isEmpty())
        sheets.removeLast();
    QCOMPARE(sheets.size(), 4);
    for (int k = 0; k < 4; ++k)
        QVERIFY2(sheets[k].contains(QStringLiteral("Sayfa : %1").arg(k + 1)),
                 qPrintable(sheets[k].right(200)));
    QVERIFY(sheets[3].contains("satir 229"));
}

// Words of a PDF as pdftotext places them: the text, its right edge and the sheet's width.
struct PdfWord {
    QString text;
    double right = 0, sheetWidth = 0;
};
// Parses the -bbox output: a page tag sets the width used by the words after it, and each word
// keeps its xMax as its right edge.
QList<PdfWord> pdfWords(const QString& pdf) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-bbox", pdf, "-"});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<PdfWord> out;
    double width = 0;
    static const QRegularExpression tag(
        R"re(<page width="([\d.]+)"|<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    for (auto m = tag.globalMatch(html); m.hasNext();) {
        const auto hit = m.next();
        if (!hit.captured(1).isEmpty())
            width = hit.captured(1).toDouble();
        else
            out << PdfWord{hit.captured(3), hit.captured(2).toDouble(), width};
    }
    return out;
}

// A list as wide as the default 105 columns and one wider, printed on portrait sheets from
// the screen's document and line by line: every word is printed, inside the sheet.
void ReportFormsTest::everyCharacterOnTheSheet_data() {
    QTest::addColumn<bool>("richEdit");
    QTest::addColumn<int>("width");
    QTest::newRow("screen's document, 105 columns") << true << 105;
    QTest::newRow("screen's document, 140 columns") << true << 140;
    QTest::newRow("line by line, 140 columns") << false << 140;
}

// Each header line is 8 + (width - 9 - tail) + tail = width - 1 characters, with its tail at the
// end. Each row is padded with dots to width - 5 and ends in the five-character "SONnn", so it is
// exactly width long. The words are joined with no spaces, so a tail or marker that pdftotext
// splits still matches.
void ReportFormsTest::everyCharacterOnTheSheet() {
    QFETCH(bool, richEdit);
    QFETCH(int, width);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QFAIL("pdftotext (poppler-utils) missing: run scripts/install-deps");
    ReportFixture fx;
    WritePCConfig("Printer", QString::fromUtf8("Rich Editten Direk Yazdır"), richEdit ? "1" : "0");
    TFCikti form;
    form.create();
    form.show();
    const QStringList tails{"Tarih:05.03.2024", "Saat:14:35:09", QString::fromUtf8("Kullanıcı:AYLA")};
    QStringList lines{""};
    for (const QString& t : tails)
        lines << " Morvane" + QString(width - 9 - t.size(), u' ') + t;
    lines << " No    Oda   " + testsupport::InkSample();
    for (int i = 0; i < 20; ++i)
        lines
            << QStringLiteral(" %1  10%2  Misafir").arg(5000 + i).arg(i % 10).leftJustified(width - 5, u'.') +
                   QStringLiteral("SON%1").arg(i, 2, 10, QChar(u'0'));
    form.setLines(lines);
    const QString pdf = fx.path("rapor.pdf");
    fx.ui.answerPrinter(PrinterChoice{"", false, pdf});
    fx.ui.answer(mrNo); // stays portrait when a wide report asks
    form.WindowsPrint();
    const QList<PdfWord> words = pdfWords(pdf);
    QVERIFY(!words.isEmpty());
    QStringList printed;
    for (const PdfWord& w : words) {
        QVERIFY2(
            w.right <= w.sheetWidth,
            qPrintable(QStringLiteral("%1 ends at %2 of %3").arg(w.text).arg(w.right).arg(w.sheetWidth)));
        printed << w.text;
    }
    const QString all = printed.join(QString());
    for (const QString& t : tails)
        QVERIFY2(all.contains(t), qPrintable(t + " missing"));
    for (int i = 0; i < 20; ++i)
        QVERIFY2(all.contains(QStringLiteral("SON%1").arg(i, 2, 10, QChar(u'0'))),
                 qPrintable(QString::number(i)));
}

// The viewer, the output-kind chooser and the action chooser are shown together, left 100 ms to
// paint, then each is grabbed and saved as a PNG in the screenshot folder.
void ReportFormsTest::screenshot() {
    ReportFixture fx;
    const QString dir = testsupport::ScreenshotFolder();
    TFCikti viewer;
    viewer.create();
    viewer.setWindowTitle("FRES.LST");
    viewer.setLines({"", " Morvane Bilisim                    Tarih : 05.03.2024", " OTEL MORVANE",
                     " Misafir Listesi", "", " No    Oda   Adı Soyadı", " ----- ----- --------------------",
                     " 5001  101   Ali Veli", QString::fromUtf8(" 5002  102   Ayşe Kaya"),
                     " 5003  103   Can Demir", " ==================================", " ", " _______________",
                     " Listelenen    3"});
    viewer.show();
    viewer.resize(900, 420); // a window manager would maximise it
    OutputType = 2;
    TFLCTuru chooser;
    chooser.create();
    chooser.show();
    TFRSor actions;
    actions.create();
    actions.show();
    QTest::qWait(100);
    for (auto [w, name] : {std::pair<QWidget*, const char*>{&viewer, "reports-viewer.png"},
                           {&chooser, "reports-output-kind.png"},
                           {&actions, "reports-report-action.png"}}) {
        const QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(dir + "/" + name));
    }
    QVERIFY(viewer.WinCikti->isVisible() && viewer.ToolBar1->isVisible());
    // The chooser shows the item that OutputType 2 selects.
    QCOMPARE(chooser.ItemIndex(), 2);
}

QTEST_MAIN(ReportFormsTest)
#include "tst_reportforms.moc"
