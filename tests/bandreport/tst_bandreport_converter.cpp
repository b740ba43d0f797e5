/*
 * Tests the conversion of text list templates into band designs on TFFastReport3, along with the
 * reports prepared and painted from them. A template is a list of lines: a title, column headings
 * placed over the slots, and a detail line in braces whose bracketed slots name fields and carry
 * codes. ConverterFixture supplies the form, the database, the query behind frDB and the template
 * files. ScanTemplate and ParseDetailLine fill AlanR, TitleLine, GroupField and LastColumn.
 * ConvertTemplate turns these into bands and memos on f.fr, starting from Sablon.FR3 or the
 * built-in design. PrepareReport then fills a PreparedReport, and BandReportPainter::writePdf
 * draws it, so the tests can read the values back from the PDF.
 */
#include "BandReport.h"
#include "BandReportFile.h"
#include "BandReportPainter.h"
#include "ConverterFixture.h"
#include "Errors.h"
#include "PreparedReport.h"
#include "ReportDataSlot.h"
#include "ReportMemo.h"
#include "TDataSource.h"
#include "TextReportTemplate.h"

using namespace bandtest;

namespace {

// A slot of the given width, brackets included.
QString slot(const QString& inside, int width) {
    // The width counts both brackets. For example, slot("KNO", 6) gives "[KNO ]" and slot("+F01",
    // 6) gives "[+F01]". leftJustified does not cut its input, so a name longer than width - 2
    // makes the slot longer than width.
    return u'[' + inside.leftJustified(width - 2) + u']';
}

// The memos of a band, left to right, as "left/width".
QStringList geometry(const BandReport& r, const QString& band) {
    // Every object of the band is listed, not just memos, so a footer's extra objects take part in
    // the comparison. The left and width print as plain numbers, for example "425/351".
    QStringList out;
    for (const auto& o : r.findBand(band)->objects())
        out << QStringLiteral("%1/%2").arg(o->left).arg(o->width);
    return out;
}

// Only memo objects are kept, in the band's own order, so objects of other kinds never change the
// result.
QStringList memoTexts(const BandReport& r, const QString& band) {
    QStringList out;
    for (const auto& o : r.findBand(band)->objects())
        if (o->kind() == ReportObject::Kind::Memo) out << static_cast<const ReportMemo*>(o.get())->text;
    return out;
}

} // namespace

class TestBandReportConverter : public QObject {
    Q_OBJECT
private slots:
    void computedScaledAndMissingColumnsPrint();
    void builtInDesign();
    void slotCodes_data();
    void slotCodes();
    void columnGeometry_data();
    void columnGeometry();
    void scanStopsAtMarkers_data();
    void scanStopsAtMarkers();
    void noDetailLineGivesTitleOnlyReport();
    void sixtySlots();
    void groupedReportToPdf();
    void sablonMissingAndForeign();
    void missingTemplateRaises();
    void masterLinkByFieldsInDetailBand();
};

// Checks the design a fresh form starts with: six data slots in a fixed order, the three queries
// on the fixture's DB and dsq, the slot bindings, the order of Page1's bands and the memos the
// converter later fills.
void TestBandReportConverter::builtInDesign() {
    ConverterFixture fx;
    QVERIFY(fx.ok());
    TFFastReport3& f = *fx.form;
    QCOMPARE(f.objectName(), QString("FFastReport3"));
    QCOMPARE(f.windowTitle(), QString("FastReport3"));
    const QStringList slotNames{"frDB", "frDB2", "frDB3", "frDB4", "frDB5", "frDB6"};
    for (int i = 0; i < slotNames.size(); ++i) {
        // Each slot must sit at its index in dataSlots() and also be found under its object name;
        // the two routes must return the same object.
        QCOMPARE(f.dataSlots()[i]->objectName(), slotNames[i]);
        QCOMPARE(f.findChild<ReportDataSlot*>(slotNames[i]), f.dataSlots()[i]);
    }
    for (TDDSet* q : {f.qFRD, f.QFRD2, f.QFRD3}) {
        QCOMPARE(q->Connection(), fx.fsdm->DB);
        QCOMPARE(q->DataSource(), fx.fsdm->dsq);
    }
    QCOMPARE(f.frDB->DataSet(), fx.fsdm->q);
    QCOMPARE(f.frDB2->DataSet(), f.qFRD);
    QCOMPARE(f.frDB3->DataSet(), f.QFRD2);
    QCOMPARE(f.frxDesigner1->property("DefaultScriptLanguage").toString(), QString("PascalScript"));
    QCOMPARE(f.frxDesigner1->property("TemplatesExt").toString(), QString("fr3"));

    const BandReport& r = *f.fr;
    QStringList bands;
    // This order is the full band list of Page1. The converter's tests later expect the group
    // bands to be gone when no "^" slot is present.
    for (const auto& b : r.findPage("Page1")->bands())
        bands << b->name;
    QCOMPARE(bands, (QStringList{"ReportTitle1", "PageHeader1", "Header1", "GroupHeader1", "MasterData1",
                                 "GroupFooter1", "Footer1", "PageFooter1"}));
    QCOMPARE(r.findMemo("Memo1")->text, QString("Report"));
    QCOMPARE(r.findMemo("Memo1")->width, 718.0);
    QCOMPARE(r.findMemo("Memo1")->hAlign, ReportMemo::HAlign::Center);
    QCOMPARE(r.findMemo("Memo1")->fontColor, ReportColor::Navy);
    QVERIFY(r.findMemo("Unvan1"));
    QCOMPARE(r.bandOf(r.findMemo("Kosullar"))->name, QString("PageHeader1"));
    QCOMPARE(r.findBand("MasterData1")->dataSlot, QString("frDB"));
    const ReportMemo* memo4 = r.findMemo("Memo4");
    QVERIFY(memo4->hideZeros);
    QCOMPARE(memo4->highlight.condition, QString("<Line#> mod 2"));
    QCOMPARE(r.bandOf(r.findMemo("GMemo"))->name, QString("GroupHeader1"));
    QCOMPARE(r.bandOf(r.findMemo("Yetkili"))->name, QString("PageFooter1"));
    QVERIFY(memoTexts(r, "PageFooter1").contains(" [Page#]"));
    QVERIFY(memoTexts(r, "ReportTitle1").contains("[Date]\n[Time]"));
}

// Each code of a detail-line slot: alignment, display format, sum, group and the field name.
void TestBandReportConverter::slotCodes_data() {
    QTest::addColumn<QString>("slotText");
    QTest::addColumn<QString>("alignment");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("sum");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QString>("field");
    // The euro code character plays the same part as "$": right alignment, two decimals and a sum.
    const QString euro = QString(TextReportTemplate::EuroCode);
    QTest::newRow("plain") << "[MADI1   ]"
                           << "Left"
                           << "" << false << false << "MADI1";
    QTest::newRow("$") << "[$TUTAR  ]"
                       << "Right"
                       << "###,###.##" << true << false << "TUTAR";
    QTest::newRow("euro") << "[" + euro + "TUTAR  ]"
                          << "Right"
                          << "###,###.##" << true << false << "TUTAR";
    QTest::newRow("+") << "[+ODA    ]"
                       << "Right"
                       << "###,###" << true << false << "ODA";
    QTest::newRow(">") << "[>KNO    ]"
                       << "Right"
                       << "###,###" << false << false << "KNO";
    QTest::newRow("~") << "[~ORAN   ]"
                       << "Right"
                       << "###,###.##" << true << false << "ORAN";
    // "~n" sets n decimals and keeps the sum. "|n" sets n decimals without a sum. "|2" gives
    // "###,###.##", the same format as a bare "$".
    QTest::newRow("~1") << "[~1ORAN  ]"
                        << "Right"
                        << "###,###.#" << true << false << "ORAN";
    QTest::newRow("~3") << "[~3ORAN  ]"
                        << "Right"
                        << "###,###.###" << true << false << "ORAN";
    QTest::newRow("|4") << "[|4ORAN  ]"
                        << "Right"
                        << "###,###.####" << false << false << "ORAN";
    QTest::newRow("|2 digit dropped") << "[|2ORAN  ]"
                                      << "Right"
                                      << "###,###.##" << false << false << "ORAN";
    // "^" leaves the alignment and format alone; it only makes the field the report's GroupField.
    QTest::newRow("^ group") << "[^DURUM  ]"
                             << "Left"
                             << "" << false << true << "DURUM";
    QTest::newRow("_ in front") << "[_MADI1  ]"
                                << "Left"
                                << "" << false << false << "MADI1";
    // A colon and whatever follows it are dropped from the field name.
    QTest::newRow(":x dropped") << "[MADI1:R ]"
                                << "Left"
                                << "" << false << false << "MADI1";
    QTest::newRow("#") << "[#  ]"
                       << "Left"
                       << "" << false << false << "#";
    // Field positions count from 0 in frDB's dataset (KNO, ODANO, MADI1).
    QTest::newRow(".01") << "[.01     ]"
                         << "Left"
                         << "" << false << false << "ODANO";
    QTest::newRow(".02 summed") << "[$.02    ]"
                                << "Right"
                                << "###,###.##" << true << false << "MADI1";
    // A position made of non-digits reads as 0, which is the first field, KNO.
    QTest::newRow(".xy is 0") << "[.xy     ]"
                              << "Left"
                              << "" << false << false << "KNO";
    // Position 9 lies past the three fields of the query, so the slot gets no field name at all.
    QTest::newRow(".09 none") << "[.09     ]"
                              << "Left"
                              << "" << false << false << "";
}

// Builds "{   " + slot + " [KNO]}". The four leading characters put the slot at the same column as
// "Başlık" in titles. The title is cut to the slot's width and trimmed: "[#  ]" has width 4 and
// yields "Başl". The trailing [KNO] slot must become AlanR[1], and LastColumn then holds index 1.
void TestBandReportConverter::slotCodes() {
    QFETCH(QString, slotText);
    QFETCH(QString, alignment);
    QFETCH(QString, format);
    QFETCH(bool, sum);
    QFETCH(bool, group);
    QFETCH(QString, field);
    ConverterFixture fx;
    QVERIFY(fx.ok());
    fx.query("SELECT KNO, ODANO, MADI1 FROM RES ORDER BY KNO");
    TFFastReport3& f = *fx.form;
    // The title: from the slot's first column left to a blank, up to the slot's last column.
    const QString titles = QStringLiteral("xx  Başlık Adı  ");
    const QString detail = QStringLiteral("{   ") + slotText + QStringLiteral(" [KNO]}");
    // The title line is padded to the length of the detail line, so every slot has characters of
    // the title line above it.
    f.ParseDetailLine(detail, titles.leftJustified(detail.size()));
    QCOMPARE(int(f.AlanR.size()), 2);
    const TFFastReport3::TAlan& c = f.AlanR[0];
    QCOMPARE(c.Alignment, alignment);
    QCOMPARE(c.DisplayFormat, format);
    QCOMPARE(c.Sum, sum);
    QCOMPARE(c.FieldName, field);
    QCOMPARE(f.GroupField, group ? field : QString());
    // The width includes the brackets: "[MADI1   ]" gives 10.
    QCOMPARE(c.Width, int(slotText.size()));
    QCOMPARE(c.Title, QStringLiteral("Başlık Adı  ").left(slotText.size()).trimmed());
    QCOMPARE(f.AlanR[1].FieldName, QString("KNO"));
    QCOMPARE(f.LastColumn, 1);
}

// Widths and lefts worked out by hand. 60 + 50 + 40 = 150 characters: landscape, (1060 - 3 * 2)
// / 150 = 7.0267 units a character: 421.6 -> 422, 351.33 -> 351, 281.07 -> 281; lefts 0,
// 422 + 3, 425 + 351 + 3. 70 + 69 = 139: portrait, (718 - 3) / 139 = 5.1439: 360.07 -> 360,
// 354.93 -> 355; lefts 0, 363. 100 + 40 = 140: landscape, (1060 - 3) / 140 = 7.55: 755, 302.
void TestBandReportConverter::columnGeometry_data() {
    // "70+69" is portrait and "100+40" is landscape, so a total of 139 characters stays on
    // portrait paper and 140 characters turns the page.
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("60+50+40") << QList<int>{60, 50, 40} << true << QStringList{"0/422", "425/351", "779/281"};
    QTest::newRow("70+69") << QList<int>{70, 69} << false << QStringList{"0/360", "363/355"};
    QTest::newRow("100+40") << QList<int>{100, 40} << true << QStringList{"0/755", "758/302"};
}

// Builds one slot per width, with only the last slot summed through "$". The title line starts
// with a blank that stands under "{", so each "T<i>" begins at the same column as its slot. The
// template lines are: a blank line, the title, the headings, a blank line and the detail line.
void TestBandReportConverter::columnGeometry() {
    QFETCH(QList<int>, widths);
    QFETCH(bool, landscape);
    QFETCH(QStringList, columns);
    ConverterFixture fx;
    QVERIFY(fx.ok());
    const QStringList fields{"MADI1", "ODANO", "KNO"};
    QString detail = QStringLiteral("{");
    QString titles = QStringLiteral(" ");
    for (int i = 0; i < widths.size(); ++i) {
        detail += slot((i == widths.size() - 1 ? "$" : "") + fields[i], widths[i]);
        titles += QStringLiteral("T%1").arg(i).leftJustified(widths[i]);
    }
    detail += u'}';
    // writeTemplate's result is checked, so a failed write stops the test before ConvertTemplate
    // runs.
    QVERIFY(fx.writeTemplate("GENIS.LST", {"", "MİSAFİR LİSTESİ", titles, "", detail}));
    TFFastReport3& f = *fx.form;
    f.TemplateName = "GENIS.LST";
    ConvertTemplate(f);
    const BandReport& r = *f.fr;
    QCOMPARE(r.findPage("Page1")->orientation, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QCOMPARE(geometry(r, "Header1"), columns);
    // Data memos sit one lower and are one shorter than the titles; sums under the last column.
    QStringList data;
    for (const auto& o : r.findBand("MasterData1")->objects())
        if (o->name != "Memo4") data << QStringLiteral("%1/%2").arg(o->left).arg(o->width);
    QCOMPARE(data, columns);
    // Footer1's first object is skipped. The memos after it must match the last column only,
    // because that is the only column with a sum.
    QCOMPARE(geometry(r, "Footer1").mid(1), columns.mid(columns.size() - 1));
    QCOMPARE(memoTexts(r, "Header1"), (QStringList{"T0", "T1", "T2"}.mid(0, widths.size())));
    QCOMPARE(memoTexts(r, "Footer1"),
             QStringList{QStringLiteral("[SUM(<frDB.\"%1\">,MasterData1)]").arg(fields[widths.size() - 1])});
    const ReportMemo* h = r.findMemo("MemoH0");
    // The header memos take top 1 and height 16, while the data memos below take top 2 and height
    // 15.
    QCOMPARE(h->top, 1.0);
    QCOMPARE(h->height, 16.0);
    QCOMPARE(h->fillColor, ReportColor::Maroon);
    QCOMPARE(h->fontColor, ReportColor::White);
    QCOMPARE(h->font.pointSizeF(), 8.0);
    QVERIFY(!h->wordWrap);
    const ReportMemo* d = r.findMemo("MemoD0");
    QCOMPARE(d->text, QString("[frDB.\"MADI1\"]"));
    QCOMPARE(d->top, 2.0);
    QCOMPARE(d->height, 15.0);
    // Full-width objects follow the paper.
    QCOMPARE(r.findMemo("Memo1")->width, landscape ? 1060.0 : 718.0);
    QCOMPARE(r.findMemo("Memo1")->text, QString("MİSAFİR LİSTESİ"));
    // No "^" slot: no group bands.
    QVERIFY(!r.findBand("GroupHeader1"));
    QVERIFY(!r.findBand("GroupFooter1"));
}

// The scan reads up to the first line with nine ">" (the query marker has fifteen): a detail
// line after it is not the report's.
void TestBandReportConverter::scanStopsAtMarkers_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("fields");
    // The fifteen ">" come right after the title, so the scan stops before the headings and the
    // detail line, and no fields are found.
    QTest::newRow("query marker before the body")
        << QStringList{"ODA RAPORU", ">>>>>>>>>>>>>>>",  "SELECT * FROM RES", "ODA    ADI",
                       "",           "{[ODANO] [MADI1]}"}
        << "ODA RAPORU" << QStringList{};
    // The title is trimmed. The nine ">" end the scan, so the "{[KNO]}" of the part after the
    // marker never reaches AlanR.
    QTest::newRow("converter stop after the body")
        << QStringList{"  Oda Raporu  ",    "",          "ODA    ADI", "",
                       "{[ODANO] [MADI1]}", ">>>>>>>>>", "ANALİZİ",    "{[KNO]}"}
        << "Oda Raporu" << QStringList{"ODANO", "MADI1"};
    // The detail line also counts as the title line here, so TitleLine is the whole last line,
    // while its slots are still parsed.
    QTest::newRow("last title wins, analysis on any line")
        << QStringList{"MİSAFİR LİSTESİ", "", "", "", "{[ODANO] [MADI1]} GELİR ANALİZİ"}
        << "{[ODANO] [MADI1]} GELİR ANALİZİ" << QStringList{"ODANO", "MADI1"};
    // The last detail line counts, even one whose braces hold no columns.
    QTest::newRow("last detail line without columns")
        << QStringList{"ODA RAPORU", "{[KNO]}", "} ters {"} << "ODA RAPORU" << QStringList{};
    QTest::newRow("lower-case title")
        << QStringList{"misafir listesi", "{[KNO]}"} << "misafir listesi" << QStringList{"KNO"};
}

// Sets TemplateLines directly, so ScanTemplate runs without a template file and without
// ConvertTemplate.
void TestBandReportConverter::scanStopsAtMarkers() {
    QFETCH(QStringList, lines);
    QFETCH(QString, title);
    QFETCH(QStringList, fields);
    ConverterFixture fx;
    QVERIFY(fx.ok());
    TFFastReport3& f = *fx.form;
    f.TemplateLines = lines;
    f.ScanTemplate();
    QCOMPARE(f.TitleLine, title);
    QStringList got;
    for (const auto& c : f.AlanR)
        got << c.FieldName;
    QCOMPARE(got, fields);
}

// Without a detail line the report has no columns: no width to divide by, a title and nothing
// per row.
void TestBandReportConverter::noDetailLineGivesTitleOnlyReport() {
    ConverterFixture fx;
    QVERIFY(fx.ok());
    fx.query("SELECT KNO, ODANO, MADI1 FROM RES ORDER BY KNO");
    QVERIFY(fx.writeTemplate("BOS.LST", {"", "  BOŞ LİSTESİ", "", "sadece metin"}));
    TFFastReport3& f = *fx.form;
    f.TemplateName = "BOS.LST";
    // ReportConditions is set before the conversion and must show on the single prepared page.
    ReportConditions = "Oda > 100";
    ConvertTemplate(f);
    QVERIFY(f.AlanR.empty());
    // With no columns there is no character total, and the page stays portrait.
    QCOMPARE(f.fr->findPage("Page1")->orientation, QPageLayout::Portrait);
    PreparedReport prepared;
    QString error;
    QVERIFY2(f.PrepareReport(prepared, &error), qPrintable(error));
    QCOMPARE(prepared.pageCount(), 1);
    const QStringList texts = prepared.texts(0);
    // The title's leading blanks are gone: "  BOŞ LİSTESİ" prints as "BOŞ LİSTESİ".
    QVERIFY2(texts.contains("BOŞ LİSTESİ"), qPrintable(texts.join('|')));
    QVERIFY(texts.contains("Oda > 100"));
    QVERIFY(prepared.itemsNamed("Memo4").empty());
    QVERIFY(prepared.itemsNamed("Line2").empty());
}

// More slots than the old fixed table held.
void TestBandReportConverter::sixtySlots() {
    ConverterFixture fx;
    QVERIFY(fx.ok());
    QStringList columns;
    QString detail = QStringLiteral("{");
    // Each column i is the constant i, aliased F01 to F60. Each slot "[+Fnn]" is 6 characters wide
    // and summed, for a total of 360 characters.
    for (int i = 1; i <= 60; ++i) {
        columns << QStringLiteral("%1 AS F%2").arg(i).arg(i, 2, 10, QChar('0'));
        detail += slot(QStringLiteral("+F%1").arg(i, 2, 10, QChar('0')), 6);
    }
    detail += u'}';
    fx.query("SELECT " + columns.join(", ") + " FROM RES WHERE KNO = 5001");
    QVERIFY(fx.writeTemplate("ALTMIS.LST", {"ALTMIS SUTUN RAPORU", "", "", "", detail}));
    TFFastReport3& f = *fx.form;
    f.TemplateName = "ALTMIS.LST";
    ConvertTemplate(f);
    QCOMPARE(int(f.AlanR.size()), 60);
    // LastColumn is an index, so 60 columns end at 59.
    QCOMPARE(f.LastColumn, 59);
    QCOMPARE(f.AlanR[59].FieldName, QString("F60"));
    // 360 characters: landscape, (1060 - 177) / 360 a character, 6 -> 14.7 -> 15.
    QCOMPARE(f.fr->findBand("Header1")->objects().size(), size_t(60));
    // Each column is 15 wide plus a gap of 3, so the step is 18 and column 59 starts at 59 * 18 =
    // 1062. The 177 in the comment above is 59 gaps of 3.
    QCOMPARE(f.fr->findMemo("MemoH59")->left, 59 * 18.0);
    PreparedReport prepared;
    QString error;
    QVERIFY2(f.PrepareReport(prepared, &error), qPrintable(error));
    // The query matches a single row (KNO 5001), so the last column prints 60 once, and its sum
    // over that one row is also 60.
    QCOMPARE(prepared.itemsNamed("MemoD59").size(), size_t(1));
    QCOMPARE(prepared.itemsNamed("MemoD59")[0]->text, QString("60"));
    QCOMPARE(prepared.itemsNamed("MemoF59")[0]->text, QString("60"));
}

// A "^" slot groups the rows and adds group sums for every sum column; the PDF shows the title,
// the headings, the values and the sums.
void TestBandReportConverter::groupedReportToPdf() {
    ConverterFixture fx;
    QVERIFY(fx.ok());
    // Ordering by DURUM, then KNO, keeps each group's rows together, which the group bands depend
    // on.
    fx.query("SELECT KNO, ODANO, MADI1, DURUM, CITARIHI, CISAATI, KNO * 1.25 AS TUTAR FROM RES "
             "ORDER BY DURUM, KNO");
    const QString euro = QString(TextReportTemplate::EuroCode);
    // Each title stands over its slot; "Sıra" starts left of its slot, "Tutar" is right-aligned.
    const QString detail =
        "{[#] [^DURUM] [ODANO ] [MADI1      ] [CITARIHI] [CISAATI] [" + euro + "TUTAR   ]}";
    // Starts from blanks as long as the detail line and writes each heading at its column. The
    // sizes are counted in UTF-16 units, so "Sıra" takes 4.
    QString titles(detail.size(), u' ');
    for (auto [at, text] : {std::pair{0, "Sıra"},
                            {5, "Durum"},
                            {14, "Oda No"},
                            {23, "Adı Soyadı"},
                            {37, "Giriş"},
                            {48, "Saat"},
                            {64, "Tutar"}})
        titles.replace(at, QString::fromUtf8(text).size(), QString::fromUtf8(text));
    // The dashed line between the headings and the detail line is as long as the detail line.
    QVERIFY(fx.writeTemplate("DURUM.LST", {"", "          KONAKLAYAN MİSAFİR LİSTESİ", "", titles,
                                           QString(detail.size(), u'-'), detail}));
    TFFastReport3& f = *fx.form;
    f.TemplateName = "DURUM.LST";
    ReportConditions = "Durum R ve I";
    ReportTitle = "Misafirler";
    ConvertTemplate(f);
    // ConvertTemplate uses ReportConditions and ReportTitle and leaves both empty; the Kosullar
    // memo below still shows the conditions.
    QVERIFY(ReportConditions.isEmpty());
    QVERIFY(ReportTitle.isEmpty());
    const BandReport& r = *f.fr;
    QCOMPARE(f.GroupField, QString("DURUM"));
    // The "^DURUM" slot gives the group header's condition and a GMemo showing the same field. The
    // group footer sums TUTAR, the only summed slot.
    QCOMPARE(r.findBand("GroupHeader1")->condition, QString("frDB.\"DURUM\""));
    QCOMPARE(r.findMemo("GMemo")->text, QString("[frDB.\"DURUM\"]"));
    QCOMPARE(memoTexts(r, "GroupFooter1"), QStringList{"[SUM(<frDB.\"TUTAR\">,MasterData1)]"});
    // The euro slot's format must reach both the group sum memo and the data memo of column 6.
    QCOMPARE(r.findMemo("MemoG6")->displayFormat.format, QString("%2.2f"));
    QCOMPARE(r.findMemo("MemoD6")->displayFormat.format, QString("%2.2f"));
    QCOMPARE(r.findMemo("MemoD6")->hAlign, ReportMemo::HAlign::Right);
    // The "#" slot prints the line number, and its AlanR field name is "LINE#".
    QCOMPARE(r.findMemo("MemoD0")->text, QString("[Line#]"));
    QStringList titleTexts;
    for (const auto& col : f.AlanR)
        titleTexts << col.Title;
    QCOMPARE(titleTexts, (QStringList{"Sıra", "Durum", "Oda No", "Adı Soyadı", "Giriş", "Saat", "Tutar"}));
    QCOMPARE(f.AlanR[0].FieldName, QString("LINE#"));
    QCOMPARE(r.findMemo("MemoD4")->displayFormat.format, QString("c"));
    QCOMPARE(r.findMemo("MemoD5")->displayFormat.format, QString("HH:MM"));
    QCOMPARE(r.findMemo("Yetkili")->text, QString("Yetkili:ADMIN"));
    QCOMPARE(r.findMemo("Kosullar")->text, QString("Durum R ve I"));
    QCOMPARE(r.findMemo("Unvan1")->text, QString("Morvane \nGRAND"));

    PreparedReport prepared;
    QString error;
    QVERIFY2(f.PrepareReport(prepared, &error), qPrintable(error));
    const QString pdf = fx.path("durum.pdf");
    // TitleLine becomes the PDF's document title, which pdfInfo reads back along with the page
    // count of 1.
    QVERIFY2(BandReportPainter::writePdf(prepared, pdf, f.TitleLine, &error), qPrintable(error));
    const QString info = pdfInfo(pdf);
    QVERIFY2(info.contains(QRegularExpression("Title:\\s+KONAKLAYAN MİSAFİR LİSTESİ\\n")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    const QString text = pdfText(pdf);
    // Rows by DURUM: I (5002), then R (5001, 5003); line numbers run on.
    const QStringList expected{"KONAKLAYAN MİSAFİR LİSTESİ",
                               "Morvane",
                               "GRAND",
                               "Durum R ve I",
                               "Sıra",
                               "Durum",
                               "Oda No",
                               "Adı Soyadı",
                               "Giriş",
                               "Tutar",
                               "Ayşe Kaya",
                               "02.03.2026",
                               "09:05",
                               "6252,50",
                               "Ali Veli",
                               "14:30",
                               "6251,25",
                               "Can Demir",
                               "22:15",
                               "6253,75",
                               "12505,00",
                               "18757,50",
                               "Yetkili:ADMIN"};
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + " not in:\n" + text));
    // The "I" standing alone on a line is the value of the first group's header.
    QVERIFY2(text.contains(QRegularExpression("\\n\\s*I\\s*\\n")), qPrintable(text));
    // Row 5003 prints line number 3, so the numbering does not restart in group R.
    QVERIFY2(text.contains(QRegularExpression("\\b3\\s+R\\s+103")), qPrintable(text));
    // Group sums then the total, in that order.
    QVERIFY(text.indexOf("6252,50", text.indexOf("Ayşe Kaya") + 12) < text.indexOf("Ali Veli"));
    QVERIFY(text.indexOf("12505,00") < text.indexOf("18757,50"));
}

// Sablon.FR3: written from the built-in design when missing; a file that is not ours is left
// as it is and the built-in design is used.
void TestBandReportConverter::sablonMissingAndForeign() {
    ConverterFixture fx;
    QVERIFY(fx.ok());
    fx.query("SELECT KNO, ODANO FROM RES");
    QVERIFY(fx.writeTemplate("K.LST", {"ODA LİSTESİ", "", "", "", "{[ODANO] [KNO]}"}));
    TFFastReport3& f = *fx.form;
    f.TemplateName = "K.LST";
    const QString sablon = fx.path("FR3/Sablon.FR3");
    // The first conversion writes Sablon.FR3 from the built-in design, and the file is recognised
    // as one of ours.
    ConvertTemplate(f);
    QVERIFY(BandReportFile::isOurs(sablon));
    QCOMPARE(BandReportFile::load(sablon)->findMemo("Memo1")->text, QString("Report"));

    // Our own file is the base: a changed title colour is kept.
    {
        auto design = TFFastReport3::BuiltInDesign();
        design->findMemo("Memo1")->fontColor = ReportColor::Maroon;
        BandReportFile::save(*design, sablon);
    }
    // The saved Maroon title colour survives the conversion, so the design read from the file
    // serves as the base.
    ConvertTemplate(f);
    QCOMPARE(f.fr->findMemo("Memo1")->fontColor, ReportColor::Maroon);

    const QByteArray foreign = "<?xml version=\"1.0\"?><TfrxReport Version=\"6\"/>";
    QFile file(sablon);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(foreign);
    file.close();
    // A file that is not ours is left byte for byte as it was. The conversion falls back to the
    // built-in Navy title, still takes the title and the two slots from K.LST, and makes no UI
    // calls.
    ConvertTemplate(f);
    QCOMPARE(fx.read(sablon), foreign);
    QCOMPARE(f.fr->findMemo("Memo1")->fontColor, ReportColor::Navy);
    QCOMPARE(f.fr->findMemo("Memo1")->text, QString("ODA LİSTESİ"));
    QCOMPARE(f.fr->findBand("Header1")->objects().size(), size_t(2));
    QVERIFY(fx.ui.calls().isEmpty());
}

void TestBandReportConverter::missingTemplateRaises() {
    ConverterFixture fx;
    QVERIFY(fx.ok());
    TFFastReport3& f = *fx.form;
    f.TemplateName = "YOK.LST";
    ReportTitle = "kalır";
    // Only an EUserError is caught; any other exception escapes the test. QFAIL is reached only if
    // ConvertTemplate returns normally.
    try {
        ConvertTemplate(f);
        QFAIL("no error");
    } catch (const EUserError& e) {
        QCOMPARE(e.message(), TextReportTemplate::PathOf("YOK.LST") + " Form Dosyasi Bulunamadi");
    }
    // The failed conversion leaves ReportTitle and the built-in design untouched.
    QCOMPARE(ReportTitle, QString("kalır"));
    QCOMPARE(f.fr->findMemo("Memo1")->text, QString("Report"));
}

// A detail band on a query linked to its master by fields: the guests of each reservation
// under it, from one query of REZKISI.
void TestBandReportConverter::masterLinkByFieldsInDetailBand() {
    ConverterFixture fx;
    QVERIFY(fx.ok());
    fx.query("SELECT KNO, ODANO, MADI1 FROM RES ORDER BY KNO");
    TFFastReport3& f = *fx.form;
    // qFRD is linked to frDB's rows through KNO and opened once, before the statement count is
    // read.
    f.qFRD->setCommandText("SELECT KNO, SIRA, MADI FROM REZKISI ORDER BY KNO, SIRA");
    f.qFRD->setMasterFields("KNO");
    f.qFRD->setIndexFieldNames("KNO");
    f.qFRD->Open();
    const qint64 statements = fx.fsdm->DB->StatementCount();

    BandReport& r = *f.fr;
    ReportPage* p = r.findPage("Page1");
    // Memo4 now shows the room of each master row, so the master and detail lines can be picked
    // out by their prefixes.
    r.findMemo("Memo4")->text = "Oda [frDB.\"ODANO\"]";
    auto detail = std::make_unique<ReportBand>(BandType::DetailData, "DetailData1", 16);
    detail->dataSlot = "frDB2";
    detail->dataBand = "MasterData1";
    detail->addMemo("Kisi", QRectF(40, 0, 300, 15), "- [frDB2.\"SIRA\"] [frDB2.\"MADI\"]");
    // DetailData1 goes right after MasterData1 and names it as its dataBand.
    p->insertBand(p->indexOf(r.findBand("MasterData1")) + 1, std::move(detail));
    PreparedReport prepared;
    QString error;
    QVERIFY2(f.PrepareReport(prepared, &error), qPrintable(error));
    QStringList lines;
    for (const QString& t : prepared.texts(0))
        if (t.startsWith("Oda ") || t.startsWith("- ")) lines << t;
    const QStringList expected{"Oda 101", "- 1 Ali Veli",  "- 2 Zeynep Veli", "Oda 102",      "- 1 Ayşe Kaya",
                               "Oda 103", "- 1 Can Demir", "- 2 Deniz Demir", "- 3 Ece Demir"};
    QCOMPARE(lines, expected);
    // The PDF shows the same lines in the same order.
    const QString pdf = fx.path("kisiler.pdf");
    QVERIFY2(BandReportPainter::writePdf(prepared, pdf, QStringLiteral("Kişiler"), &error),
             qPrintable(error));
    QStringList printed;
    // simplified() collapses the PDF's spacing, so the lines compare with the prepared texts.
    for (const QString& l : pdfText(pdf).split(u'\n')) {
        const QString t = l.simplified();
        if (t.startsWith("Oda ") || t.startsWith("- ")) printed << t;
    }
    QCOMPARE(printed, expected);
    // The detail followed its master without querying again.
    QCOMPARE(fx.fsdm->DB->StatementCount(), statements);
}

// "Ekran II" shows what "Ekran I" prints: a computed column (slot 3 / slot 4), a millions
// marker and a field the query lacks still give a report, with the values the text engine shows.
void TestBandReportConverter::computedScaledAndMissingColumnsPrint() {
    ConverterFixture fx;
    QVERIFY(fx.ok());
    fx.query("SELECT KNO, MADI1, KNO * 2.5 AS TUTAR, ODA FROM RES ORDER BY KNO");
    QVERIFY(fx.writeTemplate(
        "HESAP.LST", {"", "  HESAP LISTESI", "", "No     Ad          Tutar    Oda   Oran  Milyon  Yok",
                      "------------------------------------------------",
                      "{[KNO  ][MADI1     ][~2TUTAR  ][~2ODA ][$&03/04 ][$TUTAR/M ][YOKALAN ]}"}));
    TFFastReport3& f = *fx.form;
    f.TemplateName = "HESAP.LST";
    ConvertTemplate(f);
    PreparedReport prepared;
    QString error;
    QVERIFY2(f.PrepareReport(prepared, &error), qPrintable(error));
    auto texts = [&](const char* name) {
        QStringList out;
        for (const auto* it : prepared.itemsNamed(QString::fromLatin1(name)))
            out << it->text.trimmed();
        return out;
    };
    // 5001 * 2.5 / 1 = 12502,50; 5002 * 2.5 / 2 = 6252,50; 5003 * 2.5 / 3 = 4169,17.
    QCOMPARE(texts("MemoD4"), (QStringList{"12502,50", "6252,50", "4169,17"}));
    // 12502,50 / 1000000 = 0,0125, which prints as "0,01". The other rows' TUTAR values, 12505,00
    // and 12507,50, round the same way.
    QCOMPARE(texts("MemoD5"), (QStringList{"0,01", "0,01", "0,01"}));
    // The field the query lacks gives an empty value on every row rather than an error.
    QCOMPARE(texts("MemoD6"), (QStringList{"", "", ""}));
    QCOMPARE(texts("MemoD1"), (QStringList{"Ali Veli", "Ayşe Kaya", "Can Demir"}));
    // Each printed row holds its values in the order of the template's columns.
    const QString pdf = fx.path("hesap.pdf");
    QVERIFY2(BandReportPainter::writePdf(prepared, pdf, f.TitleLine, &error), qPrintable(error));
    QStringList rows;
    // Only the data rows hold "500", because of their KNO values 5001 to 5003. The empty missing
    // column disappears under simplified().
    for (const QString& l : pdfText(pdf).split(u'\n'))
        if (l.contains("500")) rows << l.simplified();
    QCOMPARE(rows,
             (QStringList{"5001 Ali Veli 12502,50 1 12502,50 0,01", "5002 Ayşe Kaya 12505,00 2 6252,50 0,01",
                          "5003 Can Demir 12507,50 3 4169,17 0,01"}));
}

QTEST_MAIN(TestBandReportConverter)
#include "tst_bandreport_converter.moc"
