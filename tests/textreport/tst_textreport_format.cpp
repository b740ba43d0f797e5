// The template and report-file formats: encodings and line ends, kinds by name, slot codes,
// the minimum row count, report files' output-kind line, and the default list template.
#include "ListTemplate.h"
#include "RprReportFile.h"
#include "TextReportEngine.h"
#include "TextReportFixture.h"
#include "TextReportTemplate.h"

#include <QFileInfo>
#include <QTest>

using namespace textreporttest;

// Lets ListTemplateOptions travel as a QTest data column, which listTemplateLanguageRules_data
// needs.
Q_DECLARE_METATYPE(ListTemplateOptions)

class TextReportFormat : public QObject {
    Q_OBJECT
private slots:
    void decodesUtf8Else1254_data();
    void decodesUtf8Else1254();
    void everyByteRoundTrips();
    void printerCodesAreTheirBytesInTheFile();
    void kindByName_data();
    void kindByName();
    void headerSlotCodes_data();
    void headerSlotCodes();
    void detailSlotCodes_data();
    void detailSlotCodes();
    void minimumRows_data();
    void minimumRows();
    void detailFieldNames();
    void reportFileOutputKind_data();
    void reportFileOutputKind();
    void reportFileQueryAndDate();
    void reportFileKeepsCharactersOutsideTheCodePage_data();
    void reportFileKeepsCharactersOutsideTheCodePage();
    void reportFileKindSevenNeedsItsCompanion();
    void reportFilePathOnSqlServer();
    void listTemplateExample();
    void listTemplateLanguageRules_data();
    void listTemplateLanguageRules();
    void listTemplateWidths();
    void listTemplateKeepsAnExistingFile();
};

// Each row pairs raw template bytes with the lines DecodeLines must give: valid UTF-8, with or
// without a BOM, is read as UTF-8 and anything else as Windows-1254, while CR LF, a lone LF and a
// lone CR each end a line.
void TextReportFormat::decodesUtf8Else1254_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("utf-8") << QByteArray("Tarih \xc3\xa7\xc4\xb1\r\n{[AD]}\r\n")
                           << QStringList{"Tarih çı", "{[AD]}"};
    // The BOM is dropped, not kept as a character at the start of the first line.
    QTest::newRow("utf-8 with BOM") << QByteArray("\xef\xbb\xbf"
                                                  "A\r\n")
                                    << QStringList{"A"};
    QTest::newRow("1254") << QByteArray("\xe7\xfd \x80 \xe9\r\n") << QStringList{"çı € é"};
    // A CR directly followed by LF counts once, so "c\r\n\r\nd" gives "c", one empty line and "d";
    // the last line needs no line end of its own.
    QTest::newRow("LF and a lone CR end lines too")
        << QByteArray("a\nb\rc\r\n\r\nd") << QStringList{"a", "b", "c", "", "d"};
    // Empty input gives no lines at all, not one empty line.
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TextReportFormat::decodesUtf8Else1254() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(TextReportTemplate::DecodeLines(bytes), lines);
}

void TextReportFormat::everyByteRoundTrips() {
    // Whatever a 1254 template holds outside line ends comes back as the same bytes.
    QByteArray line;
    // Bytes 1 to 255 without 13 (CR) and 10 (LF): 253 bytes, none of them zero, all on one line.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') line.append(char(b));
    // A run of high bytes such as 0x80 0x81 is not valid UTF-8, so the whole line falls to the
    // 1254 reading.
    const QStringList lines = TextReportTemplate::DecodeLines(line + "\r\n");
    QCOMPARE(lines.size(), 1);
    // Byte 0x80 sits at index 0x80 - 1 - 2 = 125, because the run starts at byte 1 and lacks 10
    // and 13, both below it; it must read as U+20AC.
    QCOMPARE(lines[0][0x80 - 1 - 2], QChar(0x20AC));
    // EncodeLines writes 1254 again and ends each line with CR LF, so the exact input bytes come
    // back.
    QCOMPARE(TextReportTemplate::EncodeLines(lines), line + "\r\n");
}

// A code such as <027015> or <233> in a template holds decimal byte values, and must reach the
// written file as those bytes: 027 and 015 as 0x1b 0x0f, 128 as 0x80, 233 as 0xe9.
void TextReportFormat::printerCodesAreTheirBytesInTheFile() {
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("KOD.TXT", {"<027015><128><233>x", "[AD]"}));
    TextReportEngine engine(fx.ctx);
    // Run gets null header and detail tables here, yet the [AD] line still comes out.
    const QStringList lines = engine.Run("KOD.TXT", nullptr, nullptr);
    const QString out = fx.home.path() + "/out.txt";
    // WriteLines ends each line with CR LF, as the expected bytes show.
    QVERIFY(TextReportTemplate::WriteLines(out, lines));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\x1b\x0f        \x80     \xe9     x\r\nUNDE\r\n"));
}

// KindOf goes by the marker in the file name, whatever its case (.Lst and .LST alike); when both
// .LST and .RPF appear, the record form wins.
void TextReportFormat::kindByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::newRow("list") << "FMUSTERI.Lst" << int(TextReportTemplate::Kind::List);
    QTest::newRow("record form") << "FMUSTERI.rpf" << int(TextReportTemplate::Kind::Record);
    QTest::newRow("record form wins over list") << "A.LST.RPF" << int(TextReportTemplate::Kind::Record);
    QTest::newRow("one form per record") << "FATURA.SBL" << int(TextReportTemplate::Kind::PerRecord);
    QTest::newRow("report file") << "SATIS.RPR" << int(TextReportTemplate::Kind::ReportFile);
    QTest::newRow("no marker") << "BASLIK.TXT" << int(TextReportTemplate::Kind::Plain);
}

void TextReportFormat::kindByName() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QCOMPARE(int(TextReportTemplate::KindOf(name)), kind);
}

// A header slot's leading code sets alignment and decimals: ~ and $ right-align with 2 decimals
// unless a digit follows, > right-aligns with none, : centres; any other sign, such as +, stays in
// the name.
void TextReportFormat::headerSlotCodes_data() {
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<int>("decimals");
    QTest::newRow("[~2TUTAR]") << "[~2TUTAR]"
                               << "TUTAR" << true << false << 2;
    // In a header slot the T right after ~ is taken by the code, so [~TUTAR] names UTAR, still
    // with 2 decimals.
    QTest::newRow("[~TUTAR] names UTAR") << "[~TUTAR]"
                                         << "UTAR" << true << false << 2;
    QTest::newRow("[$T]") << "[$T]"
                          << "T" << true << false << 2;
    QTest::newRow("[>T]") << "[>T]"
                          << "T" << true << false << 0;
    QTest::newRow("[:T]") << "[:T]"
                          << "T" << false << true << 0;
    QTest::newRow("[+T] has no code") << "[+T]"
                                      << "+T" << false << false << 0;
    // A colon ends the name: the width and the trailing blanks after it are dropped.
    QTest::newRow("[NAME:5  ]") << "[NAME:5  ]"
                                << "NAME" << false << false << 0;
    // An empty slot gives an empty name and no codes.
    QTest::newRow("[]") << "[]"
                        << "" << false << false << 0;
}

void TextReportFormat::headerSlotCodes() {
    QFETCH(QString, slot);
    QFETCH(QString, name);
    QFETCH(bool, right);
    QFETCH(bool, centred);
    QFETCH(int, decimals);
    const HeaderSlotCodes s = TextReportTemplate::ParseHeaderSlot(slot);
    QCOMPARE(s.name, name);
    QCOMPARE(s.rightAligned, right);
    QCOMPARE(s.centred, centred);
    QCOMPARE(s.decimals, decimals);
}

// A detail slot's code sets its decimals and whether it is totalled: ~ totals, a digit after it
// giving both decimals; | sets decimals but never totals; + totals with none; $ totals with 2.
void TextReportFormat::detailSlotCodes_data() {
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("totalled");
    QTest::addColumn<int>("totalDecimals");
    QTest::newRow("[~3T]") << "[~3T]"
                           << "T" << 3 << true << 3;
    // Unlike the header parser, the detail parser leaves the T in the name; without a digit, ~
    // shows 0 decimals on the row but 2 in the total.
    QTest::newRow("[~TUTAR] keeps its T") << "[~TUTAR]"
                                          << "TUTAR" << 0 << true << 2;
    QTest::newRow("[|2T]") << "[|2T]"
                           << "T" << 2 << false << 0;
    // | with no digit likewise keeps the T and gives no decimals.
    QTest::newRow("[|T] keeps its T") << "[|T]"
                                      << "T" << 0 << false << 0;
    QTest::newRow("[+T]") << "[+T]"
                          << "T" << 0 << true << 0;
    // For these &-names $ and + alike give 2 decimals and a 2-decimal total.
    QTest::newRow("[$&03-02]") << "[$&03-02]"
                               << "&03-02" << 2 << true << 2;
    QTest::newRow("[+&03-02BA]") << "[+&03-02BA]"
                                 << "&03-02BA" << 2 << true << 2;
    // % is no code, so it stays in the name and nothing is totalled.
    QTest::newRow("[%T] has no code") << "[%T]"
                                      << "%T" << 0 << false << 0;
}

void TextReportFormat::detailSlotCodes() {
    QFETCH(QString, slot);
    QFETCH(QString, name);
    QFETCH(int, decimals);
    QFETCH(bool, totalled);
    QFETCH(int, totalDecimals);
    const DetailSlotCodes s = TextReportTemplate::ParseDetailSlot(slot);
    // The name is checked only when the parser doesn't mark the slot computed, so for a computed
    // slot only the numbers are checked.
    if (!s.computed) QCOMPARE(s.name, name);
    QCOMPARE(s.decimals, decimals);
    QCOMPARE(s.totalled, totalled);
    QCOMPARE(s.totalDecimals, totalDecimals);
}

// MinimumRows reads the two characters right after the detail line's closing brace as a row count:
// "}05" gives 5, "}40 rest" gives 40; fewer than two characters, or two that aren't a number like
// " A", give 0.
void TextReportFormat::minimumRows_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("rows");
    QTest::newRow("}05") << "{[A]}05" << 5;
    QTest::newRow("} A asks for none") << "{[A]} A" << 0;
    QTest::newRow("one character after }") << "{[A]}5" << 0;
    QTest::newRow("nothing after }") << "{[A]}" << 0;
    QTest::newRow("}40 and more") << "{[A]}40 rest" << 40;
}

void TextReportFormat::minimumRows() {
    QFETCH(QString, line);
    QFETCH(int, rows);
    QCOMPARE(TextReportTemplate::MinimumRows(line), rows);
}

// "SELECT {x}" holds a brace but doesn't start with one, so the detail line is index 4. Its names:
// AD with blanks trimmed, TUTAR without + and width, GRUP without ^, and .1; [>#] and [+&02*03]
// give none, and [NOT] lies after the closing brace.
void TextReportFormat::detailFieldNames() {
    const TextReportTemplate t(QStringList{">>>>>>>>>>>>>>>", "SELECT {x}", "T", "R",
                                           "{[AD  ][>#][+TUTAR:5 ][+&02*03][^GRUP][.1]}05 [NOT]"});
    QCOMPARE(t.detailLineIndex(), 4);
    QCOMPARE(t.detailFieldNames(), (QStringList{"AD", "TUTAR", "GRUP", ".1"}));
}

// The first line of a report file is the statement; a second line holding only a number, blanks
// allowed anywhere in it, is the output kind and is kept out of the layout, while any other second
// line, an empty one too, starts the layout.
void TextReportFormat::reportFileOutputKind_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<bool>("hasKind");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("layoutLines");
    QTest::newRow("\" 2 \" is kind 2") << QStringList{"SELECT 1", " 2 ", "L"} << true << 2 << 1;
    QTest::newRow("a slot stays layout") << QStringList{"SELECT 1", "[BUGUN]", "L"} << false << 0 << 2;
    QTest::newRow("an empty line stays layout") << QStringList{"SELECT 1", "", "L"} << false << 0 << 2;
    // " 1 0" reads as 10, leaving one layout line.
    QTest::newRow("blanks inside the number") << QStringList{"SELECT 1", " 1 0", "L"} << true << 10 << 1;
    // A lone statement gives no kind and an empty layout.
    QTest::newRow("only the statement") << QStringList{"SELECT 1"} << false << 0 << 0;
}

void TextReportFormat::reportFileOutputKind() {
    QFETCH(QStringList, file);
    QFETCH(bool, hasKind);
    QFETCH(int, kind);
    QFETCH(int, layoutLines);
    const RprReportFile r = RprReportFile::FromLines(file);
    QCOMPARE(r.sql, file[0]);
    QCOMPARE(r.hasOutputKind, hasKind);
    if (hasKind) QCOMPARE(r.outputKind, kind);
    QCOMPARE(r.layout.size(), layoutLines);
}

// IsQuery ignores case and takes SELECT after three blanks but not four, while TRANSFORM is taken
// after eight; UPDATE is not a query.
void TextReportFormat::reportFileQueryAndDate() {
    QVERIFY(RprReportFile::IsQuery("select * from RES"));
    QVERIFY(RprReportFile::IsQuery("   SELECT 1"));
    QVERIFY(!RprReportFile::IsQuery("    SELECT 1"));
    QVERIFY(RprReportFile::IsQuery("        TRANSFORM SUM(X)"));
    QVERIFY(!RprReportFile::IsQuery("UPDATE RES SET A=1"));
    RprReportFile r;
    r.sql = "SELECT * FROM RES WHERE GIRIS=BUGUN OR CIKIS=BUGUN";
    // sqlFor puts the given literal in place of every BUGUN, both of them here.
    QCOMPARE(r.sqlFor("'2024-02-29'"),
             QStringLiteral("SELECT * FROM RES WHERE GIRIS='2024-02-29' OR CIKIS='2024-02-29'"));

    // A save and load must give back the same lines, and writeLayout must write only the layout,
    // without statement or kind, as a template that ReadLines reads back.
    TextReportFixture fx;
    r.hasOutputKind = true;
    r.outputKind = 3;
    r.layout = QStringList{"T", "{[A]}"};
    const QString path = fx.home.path() + "/R.RPR";
    QVERIFY(r.save(path));
    RprReportFile back;
    QVERIFY(back.load(path));
    QCOMPARE(back.toLines(), r.toLines());
    QVERIFY(back.writeLayout(fx.tsr("R.RPR")));
    QCOMPARE(TextReportTemplate::ReadLines(fx.tsr("R.RPR")), r.layout);
}

// In the first row every character exists in Windows-1254, so the file starts with its single-byte
// form; the second row's characters don't, so the file starts with their UTF-8 bytes.
void TextReportFormat::reportFileKeepsCharactersOutsideTheCodePage_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("firstLineBytes"); // how the file begins
    QTest::newRow("Turkish: the code page")
        << QStringLiteral("SELECT * FROM RES WHERE MADI1 LIKE 'Ğü%'")
        << QByteArray("SELECT * FROM RES WHERE MADI1 LIKE '\xD0\xFC%'\r\n");
    QTest::newRow("outside it: UTF-8") << QStringLiteral("SELECT * FROM RES WHERE MADI1 LIKE 'Łódź Ω%'")
                                       << QByteArray("SELECT * FROM RES WHERE MADI1 LIKE '\xC5\x81\xC3\xB3"
                                                     "d\xC5\xBA "
                                                     "\xCE\xA9%'\r\n");
}

// Saved and read again: a character the code page lacks is kept (the file goes over to
// UTF-8), and a file the code page holds keeps its Windows-1254 bytes; the layout and the
// template written from it alike.
void TextReportFormat::reportFileKeepsCharactersOutsideTheCodePage() {
    QFETCH(QString, sql);
    QFETCH(QByteArray, firstLineBytes);
    TextReportFixture fx;
    RprReportFile r;
    r.sql = sql;
    r.hasOutputKind = true;
    r.outputKind = 2;
    // The layout's last line repeats the statement from its first quote on, so the written
    // template must keep those characters too.
    r.layout = QStringList{"Başlık", "{[MADI1]}", sql.mid(sql.indexOf(u'\''))};
    const QString path = fx.home.path() + "/R.RPR";
    QVERIFY(r.save(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the start is compared: the statement line with its CR LF.
    QVERIFY(f.readAll().startsWith(firstLineBytes));
    RprReportFile back;
    QVERIFY(back.load(path));
    QCOMPARE(back.sql, sql);
    QCOMPARE(back.toLines(), r.toLines());
    QVERIFY(back.writeLayout(fx.tsr("R.RPR")));
    QCOMPARE(TextReportTemplate::ReadLines(fx.tsr("R.RPR")), r.layout);
}

// Kind 7 holds only when a .FR3 named after the report exists in the given folder; until then
// effectiveOutputKind gives 2, and a file without a kind line gives -1.
void TextReportFormat::reportFileKindSevenNeedsItsCompanion() {
    TextReportFixture fx;
    RprReportFile r = RprReportFile::FromLines({"SELECT 1", "7", "L"});
    const QString fr3 = fx.home.path() + "/FR3/";
    QCOMPARE(r.effectiveOutputKind(fr3, "SATIS.RPR"), 2);
    // An empty SATIS.FR3 is enough to turn the result into 7.
    QDir().mkpath(fr3);
    QFile f(fr3 + "SATIS.FR3");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(r.effectiveOutputKind(fr3, "SATIS.RPR"), 7);
    QCOMPARE(RprReportFile::FromLines({"SELECT 1", "L"}).effectiveOutputKind(fr3, "SATIS.RPR"), -1);
}

// PathOf places the name under the fixture's home: with the flag set it takes RprSS when the file
// exists there, else the given folder; with it clear it takes the given folder even when RprSS
// holds the file.
void TextReportFormat::reportFilePathOnSqlServer() {
    TextReportFixture fx;
    QDir(fx.home.path()).mkpath("RPR");
    QDir(fx.home.path()).mkpath("RprSS");
    // RprSS exists but holds no SATIS.RPR yet, so the RPR path comes back.
    const QString plain = RprReportFile::PathOf("SATIS.RPR", "RPR", true);
    QCOMPARE(plain, fx.home.path() + "/RPR/SATIS.RPR");
    QFile f(fx.home.path() + "/RprSS/SATIS.RPR");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(RprReportFile::PathOf("SATIS.RPR", "RPR", true), fx.home.path() + "/RprSS/SATIS.RPR");
    QCOMPARE(RprReportFile::PathOf("SATIS.RPR", "RPR", false), fx.home.path() + "/RPR/SATIS.RPR");
}

// Writes a list template from two grid columns and compares the file in the fixture's template
// folder with golden/listtemplate.txt; SameLines fills why for the failure message.
void TextReportFormat::listTemplateExample() {
    TextReportFixture fx;
    const QList<ListTemplateColumn> columns{{"AD", QString::fromUtf8("Adı Soyadı"), 120, DbFieldType::String},
                                            {"TUTAR", "Tutar", 64, DbFieldType::Float}};
    QVERIFY(CreateListTemplateFromGrid(columns, "FMISAFIR.Lst", "Misafir Listesi",
                                       ListTemplateOptions::ForLists("TR", false)));
    QString why;
    QVERIFY2(SameLines(TextReportTemplate::ReadLines(fx.tsr("FMISAFIR.Lst")),
                       ReadUtf8Lines(GoldenPath("listtemplate.txt")), &why),
             qPrintable(why));
}

// Turkish labels come only for the lists' language written exactly "TR" or for record forms that
// aren't foreign; foreign turns an integer slot's > into |, and a foreign record form has a
// shorter heading. Each date label starts at column 87.
void TextReportFormat::listTemplateLanguageRules_data() {
    QTest::addColumn<ListTemplateOptions>("options");
    QTest::addColumn<QString>("dateLine");
    QTest::addColumn<QString>("slotLine");
    const QString tr = QString(" Morvane Bilisim").leftJustified(87) + "Tarih : [BUGUN   ]";
    const QString en = QString(" Morvane Bilisim").leftJustified(87) + "Date  : [BUGUN   ]";
    QTest::newRow("lists: TR") << ListTemplateOptions::ForLists("TR", false) << tr << "{[>N]}";
    QTest::newRow("lists: tr is not TR") << ListTemplateOptions::ForLists("tr", false) << en << "{[>N]}";
    QTest::newRow("lists: foreign language") << ListTemplateOptions::ForLists("en", true) << en << "{[|N]}";
    QTest::newRow("record forms: Turkish") << ListTemplateOptions::ForRecordForms(false) << tr << "{[>N]}";
    QTest::newRow("record forms: foreign") << ListTemplateOptions::ForRecordForms(true)
                                           << QString(" Morvane").leftJustified(87) + "Date  : [BUGUN   ]"
                                           << "{[|N]}";
}

void TextReportFormat::listTemplateLanguageRules() {
    QFETCH(ListTemplateOptions, options);
    QFETCH(QString, dateLine);
    QFETCH(QString, slotLine);
    const QStringList l = BuildListTemplate({{"N", "N", 0, DbFieldType::Integer}}, "C", options);
    QCOMPARE(l.size(), 9);
    QCOMPARE(l[1], dateLine);
    QCOMPARE(l[8], slotLine);
    const bool turkish = dateLine.contains("Tarih");
    QCOMPARE(l[2].right(18),
             turkish ? QStringLiteral("Saat  : [>BUSAAT ]") : QStringLiteral("Time  : [>BUSAAT ]"));
    QCOMPARE(l[3].right(18),
             turkish ? QStringLiteral("Yetki.: [PYETKILI]") : QStringLiteral("User  : [PYETKILI]"));
}

// Date and DateTime columns take 10 characters whatever their width (16 and 0 here); KOD at 8 and
// the Boolean at 40 take 5, a longer title is cut to fit ("Kod Numarası" to "Kod N"), and the
// Boolean slot is right-aligned with >.
void TextReportFormat::listTemplateWidths() {
    const QList<ListTemplateColumn> columns{{"TARIH", "Tarih", 16, DbFieldType::Date},
                                            {"tarih", "t", 0, DbFieldType::DateTime},
                                            {"KOD", "Kod Numarası", 8, DbFieldType::String},
                                            {"V", "Var", 40, DbFieldType::Boolean}};
    const QStringList l = BuildListTemplate(columns, "C", ListTemplateOptions::ForLists("TR", false));
    // A blank stands where the detail line has its brace, then each column with one blank between:
    // 1 + 10 + 1 + 10 + 1 + 5 + 1 + 5 = 34 characters.
    QCOMPARE(l[6], QStringLiteral(" Tarih      t          Kod N Var  "));
    QCOMPARE(l[7], QStringLiteral(" ---------- ---------- ----- -----"));
    QCOMPARE(l[8], QStringLiteral("{[TARIH   ] [tarih   ] [KOD] [>V ]}"));

    // The record forms keep at most 1000 characters inside the braces.
    QList<ListTemplateColumn> wide;
    // 30 columns of 400 each, far over the record-form limit.
    for (int i = 0; i < 30; ++i)
        wide.append({QString("F%1").arg(i), "x", 400, DbFieldType::String});
    // Record forms are cut to 1000 characters inside the braces, plus the two braces: 1002.
    QCOMPARE(BuildListTemplate(wide, "C", ListTemplateOptions::ForRecordForms(false))[8].size(), 1002);
    // Lists aren't cut: 30 × 51 + 1 = 1531 characters.
    QCOMPARE(BuildListTemplate(wide, "C", ListTemplateOptions::ForLists("TR", false))[8].size(), 30 * 51 + 1);
}

// CreateListTemplateFromGrid returns false and leaves a template that already exists as it was.
void TextReportFormat::listTemplateKeepsAnExistingFile() {
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("FLISTE.Lst", {"kendi"}));
    QVERIFY(!CreateListTemplateFromGrid({{"A", "A", 80, DbFieldType::String}}, "FLISTE.Lst", "C",
                                        ListTemplateOptions::ForLists("TR", false)));
    QCOMPARE(TextReportTemplate::ReadLines(fx.tsr("FLISTE.Lst")), QStringList{"kendi"});
    // Found whatever the case of its name.
    QVERIFY(!CreateListTemplateFromGrid({{"A", "A", 80, DbFieldType::String}}, "fliste.LST", "C",
                                        ListTemplateOptions::ForLists("TR", false)));
    // Nor does a second file appear under the other spelling.
    QVERIFY(!QFileInfo::exists(fx.tsr("fliste.LST")));
}

QTEST_GUILESS_MAIN(TextReportFormat)
#include "tst_textreport_format.moc"
