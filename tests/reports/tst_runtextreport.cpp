// RunTextReport in the program: a template database, the shared data module, the scripted
// user. Which output each kind and template reaches, what the outputs write, and how the
// data is left when a run fails.
#include "FormRegistry.h"
#include "ListTemplate.h"
#include "ReportFixture.h"
#include "ReportServices.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDataSource.h"
#include "TFCikti.h"
#include "TFLCTuru.h"
#include "TextReportTemplate.h"
#include "TextReports.h"
#include "TypedSqlPayloads.h"
#include "XlsxReadBack.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QXmlStreamReader>

using namespace reportstest;

namespace {

// Template lines: the first has a `<128>` marker and the field UNVAN1, which the tests fill from
// ReportTitle1. Then come two header lines and a braced detail line. The braced line is repeated
// once per record, and its `[+ODA]` slot also adds up ODA over the records.
const QStringList kList{"<128>Liste [UNVAN1  ]", QString::fromUtf8("No   Oda  Adı"), "---- ---- ----------",
                        "{[KNO ][ODANO][MADI1     ][+ODA]}"};

// The lines kList renders over the fixture's three records. With ReportTitle1 set to "OTEL", the
// title line holds OTEL, and the `<128>` marker comes out as the character that code page 1254
// writes as byte 0x80. After the detail lines, a rule and the ODA total 1+2+3 = 6 follow, then a
// footer counting the 3 listed records.
QStringList expectedList() {
    return {QString::fromUtf8("€     Liste OTEL      "), QString::fromUtf8("No   Oda  Adı"),
            "---- ---- ----------",
            // KNO is the table's auto-increment key: text, as the detail line shows such fields.
            " 5001  101    Ali Veli         1 ", QString::fromUtf8(" 5002  102    Ayşe Kaya        2 "),
            " 5003  103    Can Demir        3 ", " " + QString(32, u'='), QString(31, u' ') + "6 ", " ",
            " _______________", " Listelenen    3", " "};
}

// What reached the viewer.
struct ViewerSpy {
    // The viewer's own line list, kept to compare with the plain text of its editor.
    QStringList lines;
    QString text;
    QString caption;
    // Counts the viewer dialogs opened, so a test can tell that an output bypassed the viewer (0)
    // or reached it once (1).
    int runs = 0;
    // Object names of every non-viewer dialog shown during the run, in order.
    QStringList otherForms; // dialogs other than the viewer, all cancelled
    void attach(RecordingUi& ui) {
        // Each dialog the code under test shows is answered here with mrCancel, so a run never
        // waits on a user. The viewer is read before it closes.
        ui.onForm = [this](QDialog* d) {
            if (!qobject_cast<TFCikti*>(d)) otherForms << d->objectName();
            if (auto* v = qobject_cast<TFCikti*>(d)) {
                ++runs;
                lines = v->Lines();
                text = v->M->toPlainText();
                caption = v->windowTitle();
            }
            return int(mrCancel);
        };
    }
};

// Records each call that reaches a registered output kind as "name:template:detail data name",
// using "none" when the run has no detail data.
struct OutputSpy {
    QStringList calls;
    void attach(TextReportOutputs::Kind kind, const char* name) {
        // The lambda captures this, so the spy has to outlive every run that can reach this kind.
        TextReportOutputs::Register(kind, [this, name](TextReportRun& run) {
            calls << QString::fromLatin1(name) + ":" + run.templateName + ":" +
                         (run.detailData ? run.detailData->objectName() : QStringLiteral("none"));
        });
    }
};

// The information text a run is expected to show for a kind with no registered output: a fixed
// message followed by the kind's name.
QString unavailable(TextReportOutputs::Kind kind) {
    return QString::fromUtf8("Bu çıktı türü kullanılamıyor: ") + TextReportOutputs::Name(kind);
}

} // namespace

class RunTextReportTest : public QObject {
    Q_OBJECT
private slots:
    void viewerShowsTheRenderedLines();
    void textFileHoldsTheLinesIn1254();
    void designKindOpensTheTemplateWhenGranted();
    void designKindRefusedOutputsNothing();
    void xmlFileOfTheDetailData();
    void recordFormsGoToTheViewer_data();
    void recordFormsGoToTheViewer();
    void folioAndInvoiceFormsFollowTheirSetting_data();
    void folioAndInvoiceFormsFollowTheirSetting();
    void unregisteredKindNamesItself();
    void reportFileToExcelWithoutRendering();
    void excelKindExportsTheDetailData();
    void missingTemplate();
    void badFieldAnsweredNo();
    void noDetailDataExportsNothing_data();
    void noDetailDataExportsNothing();
    void templateQueryWithTheDialogsConditions();
    void templateQueryRunsNoSecondStatement_data();
    void templateQueryRunsNoSecondStatement();
    void saveSwitchWritesTheLinesOnly();
    void listTemplateFollowsTheLanguageCode();
    void listTemplateOfAGrid_data();
    void listTemplateOfAGrid();
    void servicesAreRegistered();
};

// OutputType 0 shows the rendered lines in the TFCikti viewer, captioned with the template name.
// The viewer's line list and its editor text must agree line for line.
void RunTextReportTest::viewerShowsTheRenderedLines() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("FRES.LST", kList));
    ReportTitle1 = "OTEL";
    OutputType = 0;
    ViewerSpy viewer;
    viewer.attach(fx.ui);
    QVERIFY(RunTextReport("FRES.LST", fx.res.get(), fx.res.get()));
    QCOMPARE(viewer.runs, 1);
    QCOMPARE(viewer.caption, QStringLiteral("FRES.LST"));
    QCOMPARE(viewer.lines, expectedList());
    QCOMPARE(viewer.text, expectedList().join('\n'));
    // Rendering walks the records, and afterwards the data set must sit at record 1 with its
    // controls enabled again.
    QCOMPARE(fx.res->RecNo(), 1);
    QVERIFY(!fx.res->ControlsDisabled());
}

// OutputType 3 asks for a file name, starting in the Text folder. It writes the same lines in code
// page 1254, each ended by CRLF, the last one included.
void RunTextReportTest::textFileHoldsTheLinesIn1254() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("FRES.LST", kList));
    ReportTitle1 = "OTEL";
    OutputType = 3;
    const QString out = fx.path("Text/liste.txt");
    // The scripted file dialog returns this path.
    fx.ui.answerFile(out);
    QVERIFY(RunTextReport("FRES.LST", fx.res.get(), fx.res.get()));
    QCOMPARE(fx.ui.calls().last().kind, QStringLiteral("saveFileName"));
    QCOMPARE(fx.ui.calls().last().text, fx.path("Text/"));
    const QByteArray bytes = fx.read(out);
    QCOMPARE(bytes, Win1254::encode(expectedList().join("\r\n") + "\r\n"));
    // The first byte is the raw 0x80, not a multi-byte UTF-8 sequence, which shows the encoding
    // really is 1254.
    QCOMPARE(bytes.at(0), '\x80');
}

// OutputType 4 hands the template file under Tsr to the desktop opener and shows no viewer.
// RunTextReport returns false for this kind.
void RunTextReportTest::designKindOpensTheTemplateWhenGranted() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("FRES.LST", kList));
    // A stand-in for the desktop's opener, first on PATH, writes down what it was given.
    const QString bin = fx.path("bin");
    QDir().mkpath(bin);
    QFile script(bin + "/xdg-open");
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes its first argument, with no newline, to opened.txt beside itself, so the
    // file holds exactly the path it was given.
    script.write(QString("#!/bin/sh\nprintf '%s' \"$1\" > '%1/opened.txt'\n").arg(bin).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // Putting bin first makes this script win over any system xdg-open. The scope guard puts PATH
    // back even when a check leaves the test early.
    qputenv("PATH", bin.toUtf8() + ":" + oldPath);
    auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });
    OutputType = 4;
    ViewerSpy viewer;
    viewer.attach(fx.ui);
    QVERIFY(!RunTextReport("FRES.LST", fx.res.get(), fx.res.get()));
    // The opener runs as its own process and may finish after RunTextReport returns, so both
    // checks poll. The shell creates the file before printf fills it, hence the second wait for
    // content.
    QTRY_VERIFY(QFile::exists(bin + "/opened.txt"));
    QTRY_VERIFY(!fx.read(bin + "/opened.txt").isEmpty());
    const QString opened = QString::fromUtf8(fx.read(bin + "/opened.txt"));
    QVERIFY2(opened.endsWith(fx.path("Tsr/FRES.LST")), qPrintable(opened));
    QCOMPARE(viewer.runs, 0);
}

// When CONFIG holds a password for the design kind and its dialog is cancelled, the run returns
// true after one refusal message. It produces no viewer, no XML file and no Text folder.
void RunTextReportTest::designKindRefusedOutputsNothing() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("FRES.LST", kList));
    fx.exec(QString::fromUtf8("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                              "VALUES ('HOTEL','Sistem','Liste Çıktı Tasarımı','gizli')"));
    OutputType = 4;
    ViewerSpy viewer;
    viewer.attach(fx.ui); // the password dialog is cancelled
    QVERIFY(RunTextReport("FRES.LST", fx.res.get(), fx.res.get()));
    QCOMPARE(viewer.runs, 0);
    QCOMPARE(fx.ui.infos.size(), 1); // the refusal
    QVERIFY(!QFile::exists(fx.path("XMLDosya.XML")));
    QVERIFY(!QDir(fx.path("Text")).exists());
}

// OutputType 5 with a .TXT template writes the detail data as XML to XMLDosya.XML. Column names
// come from AttributeType elements, and each record is a row element in the #RowsetSchema
// namespace.
void RunTextReportTest::xmlFileOfTheDetailData() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("RAPOR.TXT", {"T", "R", "{[KNO]}"}));
    OutputType = 5;
    // Starting from the last record still exports all three rows, and the run leaves the cursor at
    // record 1.
    fx.res->Last();
    QVERIFY(RunTextReport("RAPOR.TXT", fx.res.get(), fx.res.get()));
    QXmlStreamReader xml(fx.read(fx.path("XMLDosya.XML")));
    QStringList columns;
    QList<QXmlStreamAttributes> rows;
    while (!xml.atEnd()) {
        // Only start elements carry the names and attributes read below.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("AttributeType"))
            columns << xml.attributes().value("name").toString();
        if (xml.name() == QLatin1String("row") && xml.namespaceUri() == QLatin1String("#RowsetSchema"))
            rows << xml.attributes();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(columns, (QStringList{"KNO", "ODANO", "MADI1", "ODA"}));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].value("KNO").toString(), QStringLiteral("5001"));
    QCOMPARE(rows[1].value("MADI1").toString(), QString::fromUtf8("Ayşe Kaya"));
    QCOMPARE(rows[2].value("ODA").toString(), QStringLiteral("3"));
    QCOMPARE(fx.res->RecNo(), 1);
}

// Record forms (.RPF) without detail data: kinds 3 and 2 are rewritten to 0 and shown in the
// viewer, while kind 9 is kept and opens the FDosCikti dialog instead.
void RunTextReportTest::recordFormsGoToTheViewer_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("viewerRuns");
    QTest::newRow("text file becomes the viewer") << 3 << 0 << 1;
    QTest::newRow("Excel becomes the viewer") << 2 << 0 << 1;
    QTest::newRow("the DOS printer stays") << 9 << 9 << 0;
}

void RunTextReportTest::recordFormsGoToTheViewer() {
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, viewerRuns);
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("FRES.RPF", {"Ad : [MADI1     ]"}));
    OutputType = before;
    ViewerSpy viewer;
    viewer.attach(fx.ui);
    // No detail data is passed, so only the current record feeds the form.
    QVERIFY(RunTextReport("FRES.RPF", fx.res.get(), nullptr));
    QCOMPARE(OutputType, after);
    QCOMPARE(viewer.runs, viewerRuns);
    // A slot is as wide as its bracketed text: `[MADI1     ]` is 12 characters, so "Ali Veli" (8)
    // gets 4 trailing spaces.
    if (viewerRuns) QCOMPARE(viewer.lines, QStringList{"Ad : Ali Veli    "});
    // The DOS printer asks which printer; cancelled here.
    QCOMPARE(viewer.otherForms, after == 9 ? QStringList{"FDosCikti"} : QStringList());
    QCOMPARE(fx.ui.infos, QStringList());
}

// The PC config value under Printer chooses where folio and invoice forms go. Settings 0 and 2
// give the viewer, 1 the DOS printer, 3 Excel, 4 a text file, and 7 reaches nothing.
void RunTextReportTest::folioAndInvoiceFormsFollowTheirSetting_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("output");
    QTest::newRow("0 viewer") << "0"
                              << "viewer";
    QTest::newRow("2 viewer") << "2"
                              << "viewer";
    QTest::newRow("1 DOS printer") << "1"
                                   << "dos";
    QTest::newRow("3 Excel") << "3"
                             << "excel";
    QTest::newRow("4 text file") << "4"
                                 << "file";
    QTest::newRow("7 nothing") << "7"
                               << "";
}

// TCIN.RPF follows the Printer setting, not OutputType. Every output reached is collected, so the
// comparison demands exactly one of them, or none for setting 7.
void RunTextReportTest::folioAndInvoiceFormsFollowTheirSetting() {
    QFETCH(QString, setting);
    QFETCH(QString, output);
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("TCIN.RPF", {"Ad : [MADI1     ]"}));
    WritePCConfig("Printer",
                  QString::fromUtf8("Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"),
                  setting);
    OutputSpy spy;
    spy.attach(TextReportOutputs::Excel, "excel");
    spy.attach(TextReportOutputs::DosPrinter, "dos");
    ViewerSpy viewer;
    viewer.attach(fx.ui);
    const QString file = fx.path("Text/folyo.txt");
    fx.ui.answerFile(file);
    QVERIFY(RunTextReport("TCIN.RPF", fx.res.get(), fx.res.get()));
    QStringList reached = spy.calls;
    if (viewer.runs) reached << "viewer";
    if (QFile::exists(file)) reached << "file";
    QCOMPARE(reached,
             output.isEmpty()
                 ? QStringList()
                 : QStringList{output == "excel" || output == "dos" ? output + ":TCIN.RPF:tRes" : output});
}

void RunTextReportTest::unregisteredKindNamesItself() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("FRES.LST", kList));
    // The same OutputType 5 that writes XML for a .TXT template is sent to ListFastReport for a
    // .LST template, and 1 is sent to FastReportPreview.
    for (int kind : {1, 5}) {
        OutputType = kind;
        fx.ui.infos.clear();
        const TextReportOutputs::Kind k =
            kind == 1 ? TextReportOutputs::FastReportPreview : TextReportOutputs::ListFastReport;
        // The reports library provides both; taken away, the kind says it is not there.
        TextReportOutputs::Register(k, nullptr);
        // A kind with no registered output still returns true, after one message naming the kind.
        QVERIFY(RunTextReport("FRES.LST", fx.res.get(), fx.res.get()));
        QCOMPARE(fx.ui.infos, QStringList{unavailable(k)});
    }
}

// A .RPR name goes straight to the registered output for kinds 2 and 1 without rendering. No Tsr
// file exists, and no missing-template error is raised.
void RunTextReportTest::reportFileToExcelWithoutRendering() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    OutputSpy spy;
    spy.attach(TextReportOutputs::Excel, "excel");
    spy.attach(TextReportOutputs::FastReportPreview, "preview");
    OutputType = 2;
    QVERIFY(RunTextReport("SATIS.RPR", fx.res.get(), fx.res.get())); // no template: none is read
    OutputType = 1;
    QVERIFY(RunTextReport("SATIS.RPR", fx.res.get(), fx.res.get()));
    QCOMPARE(spy.calls, (QStringList{"excel:SATIS.RPR:tRes", "preview:SATIS.RPR:tRes"}));
}

// Kind 2 through the registered output: the detail data in the export folder, opened on the
// desktop; a record form without detail data says so and writes nothing.
void RunTextReportTest::excelKindExportsTheDetailData() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("FRES.LST", kList));
    QVERIFY(fx.writeTemplate("TCIN.RPF", {"Ad : [MADI1     ]"}));
    const QString bin = fx.path("bin");
    QDir().mkpath(bin);
    QFile opener(bin + "/xdg-open");
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // The opener appends each path on its own line, so a second open during the run would show as
    // a second entry. dirname of $0 points back at bin.
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened.txt\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    auto restorePath = qScopeGuard([&] { qputenv("PATH", savedPath); });
    qputenv("PATH", bin.toLocal8Bit() + ':' + savedPath);

    OutputType = 2;
    fx.res->Last();
    QVERIFY(RunTextReport("FRES.LST", fx.res.get(), fx.res.get()));
    const QString file = fx.path("EXPORT/FRES.LST.xlsx");
    QStringList opened;
    // Polls up to 100 times at 50 ms, about five seconds, until the separate opener process has
    // written something.
    for (int i = 0; i < 100 && opened.isEmpty(); ++i, QTest::qWait(50))
        opened = QString::fromUtf8(fx.read(bin + "/opened.txt")).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(opened, QStringList{file});
    const XlsxReadBack book = XlsxReadBack::read(file);
    QVERIFY(book.ok());
    // The sheet is named after the template and A3 repeats that name. Row 5 holds field names, and
    // records start at row 6: A6 is the first KNO 5001, C7 the second MADI1 and D8 the third ODA
    // 3.
    QCOMPARE(book.sheet().value("name").toString(), QStringLiteral("FRES.LST"));
    QCOMPARE(book.value("A3").toString(), QStringLiteral("FRES.LST"));
    QCOMPARE(book.value("A5").toString(), QStringLiteral("KNO"));
    QCOMPARE(book.value("C5").toString(), QStringLiteral("MADI1"));
    QCOMPARE(book.value("A6").toDouble(), 5001.0);
    QCOMPARE(book.value("C7").toString(), QString::fromUtf8("Ayşe Kaya"));
    QCOMPARE(book.value("D8").toDouble(), 3.0);
    QCOMPARE(fx.res->RecNo(), 1); // where the rendering leaves it; the export keeps it there
    QVERIFY(fx.ui.infos.isEmpty());

    // Setting 3 sends the folio form to Excel. With null detail data, it shows the no-record
    // message and leaves only the earlier workbook in EXPORT.
    WritePCConfig("Printer",
                  QString::fromUtf8("Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"),
                  "3");
    QVERIFY(RunTextReport("TCIN.RPF", fx.res.get(), nullptr));
    QCOMPARE(fx.ui.infos, QStringList{QString::fromUtf8("Gönderilecek Kayıt Yok ! ")});
    QCOMPARE(QDir(fx.path("EXPORT")).entryList(QDir::Files), QStringList{"FRES.LST.xlsx"});
}

// A template missing from Tsr throws EUserError carrying the full path followed by a fixed text,
// before any viewer opens.
void RunTextReportTest::missingTemplate() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    OutputType = 0;
    ViewerSpy viewer;
    viewer.attach(fx.ui);
    try {
        RunTextReport("YOK.LST", fx.res.get(), fx.res.get());
        QFAIL("a missing template was rendered");
    } catch (const EUserError& e) {
        QCOMPARE(e.message(), fx.path("Tsr/YOK.LST") + " Form Dosyasi Bulunamadi");
    }
    QCOMPARE(viewer.runs, 0);
}

// A detail slot naming a field the data lacks, YOK here, makes the run ask whether to go on.
// Answering mrNo throws EUserError.
void RunTextReportTest::badFieldAnsweredNo() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("FRES.LST", {"T", "R", "{[KNO ][YOK ]}"}));
    OutputType = 0;
    ViewerSpy viewer;
    viewer.attach(fx.ui);
    fx.ui.answer(mrNo);
    fx.res->Last();
    QVERIFY_THROWS_EXCEPTION(EUserError, RunTextReport("FRES.LST", fx.res.get(), fx.res.get()));
    QCOMPARE(fx.ui.calls().first().text, QStringLiteral("YOK isimli alan hatali ; Devam Edilsin mi ?"));
    QCOMPARE(viewer.runs, 0);
    // Although the cursor started on the last record and the run ended in an exception, the data
    // is left at record 1 with controls enabled.
    QCOMPARE(fx.res->RecNo(), 1);
    QVERIFY(!fx.res->ControlsDisabled());
}

// Two routes to an export without detail data: a record form under folio setting 3 (Excel), and a
// .TXT template with kind 5 (XML). Each should give the no-record message and write nothing.
void RunTextReportTest::noDetailDataExportsNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("folio");
    QTest::newRow("Excel of a record form") << "TCIN.RPF" << 0 << "3";
    QTest::newRow("XML") << "KAYIT.TXT" << 5 << "0";
}

void RunTextReportTest::noDetailDataExportsNothing() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, folio);
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate(name, {"Ad : [MADI1     ]"}));
    WritePCConfig("Printer",
                  QString::fromUtf8("Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"),
                  folio);
    OutputSpy spy;
    spy.attach(TextReportOutputs::Excel, "excel");
    OutputType = kind;
    QVERIFY(RunTextReport(name, fx.res.get(), nullptr));
    QCOMPARE(spy.calls, QStringList());
    QVERIFY(!QFile::exists(XmlOutputPath()));
    QCOMPARE(fx.ui.infos, QStringList{QString::fromUtf8("Gönderilecek Kayıt Yok ! ")});
}

// A template with a ">>>" line followed by a SELECT renders that query's rows instead of the
// passed data, so only the two records with DURUM='R' appear.
void RunTextReportTest::templateQueryWithTheDialogsConditions() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("SORGU.LST", {"T", ">>>>>>>>>>>>>>>",
                                           "SELECT KNO, MADI1 FROM RES WHERE DURUM='R' ORDER BY KNO", "R",
                                           "{[MADI1     ]}"}));
    OutputType = 0;
    ViewerSpy viewer;
    viewer.attach(fx.ui);
    QVERIFY(RunTextReport("SORGU.LST", fx.res.get(), fx.res.get()));
    QCOMPARE(viewer.lines.mid(2, 2), (QStringList{" Ali Veli     ", " Can Demir    "}));

    // While a widget named FFilitre with a ConditionText property exists, its text is put in
    // parentheses and joined with AND before the query's own WHERE condition. Only Can Demir then
    // matches, and the rule follows directly.
    QWidget dialog;
    dialog.setObjectName("FFilitre");
    dialog.setProperty("ConditionText", "ODA=3");
    QVERIFY(RunTextReport("SORGU.LST", fx.res.get(), fx.res.get()));
    QCOMPARE(fx.fsdm->q->CommandText(),
             QStringLiteral("SELECT KNO, MADI1 FROM RES WHERE (ODA=3) AND (DURUM='R') ORDER BY KNO"));
    QCOMPARE(viewer.lines.mid(2, 2), (QStringList{" Can Demir    ", " " + QString(13, u'=')}));
}

// One row per named condition text from TypedSqlPayloads.
void RunTextReportTest::templateQueryRunsNoSecondStatement_data() {
    QTest::addColumn<QString>("conditions");
    for (const auto& [name, text] : testsupport::TypedSqlPayloads())
        QTest::addRow("%s", qPrintable(name)) << text;
}

// The dialog's conditions hold what its user typed: the template's query with them only reads.
void RunTextReportTest::templateQueryRunsNoSecondStatement() {
    QFETCH(QString, conditions);
    ReportFixture fx;
    QVERIFY(fx.ok());
    // Creates the table whose state is read back after the run.
    fx.exec(testsupport::TypedSqlTargetSql());
    QVERIFY(fx.writeTemplate("SORGU.LST", {"T", ">>>>>>>>>>>>>>>",
                                           "SELECT KNO, MADI1 FROM RES WHERE DURUM='R' ORDER BY KNO", "R",
                                           "{[MADI1     ]}"}));
    OutputType = 0;
    ViewerSpy viewer;
    viewer.attach(fx.ui);
    QWidget dialog;
    dialog.setObjectName("FFilitre");
    dialog.setProperty("ConditionText", conditions);
    // The outcome of the run is not checked; only its effect on the target table matters.
    RunTextReport("SORGU.LST", fx.res.get(), fx.res.get());
    // The target still holds its intact value, so no condition text caused any statement to run
    // beyond the read.
    QCOMPARE(testsupport::SqliteValue(fx.db, testsupport::TypedSqlTargetState()).toString(),
             QString(testsupport::kTypedSqlTargetIntact));
}

// With TextReportSaveOn, a viewer run writes the rendered lines to TextReportSavePath under the
// fixture's root and shows nothing. The missing folders Kayit/Alt are created, and the bytes match
// the text-file kind: 1254 with CRLF.
void RunTextReportTest::saveSwitchWritesTheLinesOnly() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(fx.writeTemplate("FRES.LST", kList));
    ReportTitle1 = "OTEL";
    TextReportSaveOn = true;
    TextReportSavePath = "Kayit/Alt/rapor.txt";
    OutputType = 0;
    ViewerSpy viewer;
    viewer.attach(fx.ui);
    QVERIFY(RunTextReport("FRES.LST", fx.res.get(), fx.res.get()));
    QCOMPARE(viewer.runs, 0);
    QCOMPARE(fx.read(fx.path("Kayit/Alt/rapor.txt")), Win1254::encode(expectedList().join("\r\n") + "\r\n"));
}

void RunTextReportTest::listTemplateFollowsTheLanguageCode() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    const QList<ListTemplateColumn> columns{{"KNO", "No", 40, DbFieldType::Integer}};
    LanguageCode = "tr";
    QVERIFY(CreateListTemplateFromGrid(columns, "A.Lst", "C"));
    // Only an exact "TR" gives the Turkish date label; lowercase "tr" falls to the English one.
    QVERIFY(TextReportTemplate::ReadLines(fx.path("Tsr/A.Lst"))[1].endsWith("Date  : [BUGUN   ]"));
    LanguageCode = "TR";
    QVERIFY(CreateListTemplateFromGrid(columns, "B.Lst", "C"));
    QVERIFY(TextReportTemplate::ReadLines(fx.path("Tsr/B.Lst"))[1].endsWith("Tarih : [BUGUN   ]"));
    // Refused because a template whose name differs only in letter case already exists.
    QVERIFY(!CreateListTemplateFromGrid(columns, "b.lst", "C"));
}

// The language code and the foreign flag pick the date label and the marker that starts a numeric
// slot: '>' for Turkish, '|' otherwise.
void RunTextReportTest::listTemplateOfAGrid_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("dateLabel");
    QTest::addColumn<QString>("numeric");
    QTest::newRow("Turkish") << "TR" << false << "Tarih :"
                             << ">";
    QTest::newRow("foreign language") << "EN" << true << "Date  :"
                                      << "|";
}

// The grid's columns that show, in order, with their captions, pixel widths and field kinds.
void RunTextReportTest::listTemplateOfAGrid() {
    QFETCH(QString, language);
    QFETCH(bool, foreign);
    QFETCH(QString, dateLabel);
    QFETCH(QString, numeric);
    ReportFixture fx;
    QVERIFY(fx.ok());
    LanguageCode = language;
    ForeignLanguage = foreign;
    TDDSet ds;
    ds.setConnection(fx.fsdm->DB);
    ds.setCommandText("SELECT KNO, ODANO, MADI1, ODA, CITARIHI AS TARIH FROM RES ORDER BY KNO");
    TDataSource src;
    src.setDataSet(&ds);
    StdGridView grid;
    grid.setDataSource(&src);
    ds.Open();
    QCOMPARE(grid.columns().size(), 5);
    grid.columnByFieldName("KNO")->setCaption("No");
    // At 8 px per character, ODANO's 80 px gives 10 and MADI1's 120 px gives 15. KNO's 5 is raised
    // to 6, and TARIH's 40 px to 10.
    grid.columnByFieldName("KNO")->setWidth(40); // 5 characters, less than the slot needs
    grid.columnByFieldName("ODANO")->setCaption("Oda");
    grid.columnByFieldName("ODANO")->setWidth(80);
    grid.columnByFieldName("MADI1")->setCaption(QString::fromUtf8("Misafir Adı Soyadı"));
    grid.columnByFieldName("MADI1")->setWidth(120);
    // A hidden column is left out of the template altogether.
    grid.columnByFieldName("ODA")->setVisible(false);
    grid.columnByFieldName("TARIH")->setWidth(40);
    QVERIFY(CreateListTemplateFromGrid(&grid, "FRES.Lst", "Rezervasyonlar"));
    const QStringList lines = TextReportTemplate::ReadLines(fx.path("Tsr/FRES.Lst"));
    QCOMPARE(lines.size(), 9);
    QVERIFY2(lines[1].endsWith(dateLabel + " [BUGUN   ]"), qPrintable(lines[1]));
    QCOMPARE(lines[4], QStringLiteral(" Rezervasyonlar"));
    // Captions are cut or padded to their slot width, so the MADI1 caption shows as "Misafir Adı
    // Soy", 15 characters.
    QCOMPARE(lines[6], QString::fromUtf8(" No     Oda        Misafir Adı Soy TARIH     "));
    QCOMPARE(lines[7], QStringLiteral(" ------ ---------- --------------- ----------"));
    // Slot widths here equal the ruled widths above: `[>KNO]` is 6 and `[ODANO   ]` is 10.
    QCOMPARE(lines[8], "{[" + numeric + "KNO] [ODANO   ] [MADI1        ] [TARIH   ]}");
    // Through the services, as the forms reach it: an existing file stays as it is.
    grid.columnByFieldName("ODA")->setVisible(true);
    grid.columnByFieldName("ODA")->setWidth(48);
    QVERIFY(
        !CurrentReportServices()->createListTemplate(ListTemplateColumnsOf(&grid), "FRES.Lst", "X", false));
    QCOMPARE(TextReportTemplate::ReadLines(fx.path("Tsr/FRES.Lst")), lines);
    QVERIFY(
        CurrentReportServices()->createListTemplate(ListTemplateColumnsOf(&grid), "FRES2.Lst", "X", false));
    // ODA, shown again at 48 px, gets a 6-character numeric slot placed in grid order.
    QCOMPARE(TextReportTemplate::ReadLines(fx.path("Tsr/FRES2.Lst"))[8],
             "{[" + numeric + "KNO] [ODANO   ] [MADI1        ] [" + numeric + "ODA] [TARIH   ]}");
}

// The services object exists and each named form class can be found. With OutputType 9, clicking
// Raporla in the kind chooser closes it with mrOk and sets OutputType to 5.
void RunTextReportTest::servicesAreRegistered() {
    ReportFixture fx;
    QVERIFY(fx.ok());
    ReportServices* s = CurrentReportServices();
    QVERIFY(s);
    for (const char* c : {"TFLCTuru", "TFRSor", "TFCikti", "TFPrnSetup"})
        QVERIFY2(!FindFormClass(c).isNull(), c);
    OutputType = 9;
    fx.ui.onForm = [](QDialog* d) {
        auto* chooser = qobject_cast<TFLCTuru*>(d);
        if (chooser) chooser->Raporla->click();
        return chooser ? chooser->ModalResult() : int(mrCancel);
    };
    QCOMPARE(s->chooseOutputKind(), int(mrOk));
    QCOMPARE(OutputType, 5);
}

QTEST_MAIN(RunTextReportTest)
#include "tst_runtextreport.moc"
