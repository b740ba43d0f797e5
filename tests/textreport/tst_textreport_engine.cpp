// The engine's rules that show beside its lines: questions about bad fields, failures and how
// the data is left after them, row padding, the ledger sums, the settings a run reads, and
// the mends for detail lines near the top and for lines with more than 200 slots.
#include "Errors.h"
#include "TextReportEngine.h"
#include "TextReportFixture.h"

#include <QTest>

using namespace textreporttest;

namespace {

using Col = TextReportTable::Column;

// AD comes from values and N numbers the rows from 1, so {"a", "b", "c"} gives (a, 1), (b, 2), (c,
// 3).
TextReportTable names(const QStringList& values) {
    TextReportTable t(QList<Col>{{"AD", DbFieldType::String}, {"N", DbFieldType::Integer}});
    int i = 0;
    for (const QString& v : values)
        t.addRow({v, ++i});
    return t;
}

// The question text the context is expected to record for a field it cannot place.
QString ask(const QString& name) {
    return name + " isimli alan hatali ; Devam Edilsin mi ?";
}

} // namespace

class TextReportEngineTest : public QObject {
    Q_OBJECT
private slots:
    void storedTextNumbers_data();
    void storedTextNumbers();
    void badFieldAsksOncePerSlotOnTheFirstRow();
    void badFieldAnsweredNoStopsTheRun();
    void failureLeavesTheDataOnItsFirstRow();
    void minimumRowsPadAfterTheGrandTotal();
    void missingTemplateNamesItsPath();
    void headerFailuresStopTheRun_data();
    void headerFailuresStopTheRun();
    void computedSlotWithBadNumber();
    void moreThan200Slots();
    void slotNumbersOutsideTheLineReadZero();
    void detailLineOnTheSecondLine();
    void ledgerTemplatesSumOnlyThreeCharacterCodes();
    void ledgerTemplatesNeedKodu();
    void trialBalanceByDifference_data();
    void trialBalanceByDifference();
    void journalGroupCaptions_data();
    void journalGroupCaptions();
    void footerCount_data();
    void footerCount();
    void rowSettingsAreReadOncePerRun();
    void printerBytesAreNotReadAgain();
    void valuesNeverSplitARow();
    void queryMarkerOnTheLastLine();
    void groupTotalAHairBelowAHalfRoundsUp();
    void currencyTotalsKeepTwoDecimals();
};

void TextReportEngineTest::storedTextNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("a dot-decimal number as stored") << "1234.5" << 1234.5;
    QTest::newRow("the workstation's decimal comma") << "2,5" << 2.5;
    QTest::newRow("the workstation's grouping") << "1.000,50" << 1000.5;
    // Text with no number in it reads as 0 rather than failing.
    QTest::newRow("no number") << "abc" << 0.0;
}

// A number column that holds text reads its rows as the database gave them.
void TextReportEngineTest::storedTextNumbers() {
    QFETCH(QString, text);
    QFETCH(double, number);
    TextReportTable t(QList<Col>{{"TUTAR", DbFieldType::Float}});
    t.addRow({text});
    QCOMPARE(t.number(0), number);
}

void TextReportEngineTest::badFieldAsksOncePerSlotOnTheFirstRow() {
    TextReportFixture fx;
    // [3X] is expected to ask nothing, while the second [YOK1] asks again as a slot of its own;
    // three rows still bring only three questions.
    QVERIFY(fx.writeTemplate("F.LST", {"T", "R", "{[AD][YOK1][YOK2][3X][YOK1]}"}));
    TextReportTable data = names({"a", "b", "c"});
    TextReportEngine engine(fx.ctx);
    const QStringList lines = engine.Run("F.LST", &data, &data);
    QCOMPARE(fx.ctx.Asked, (QStringList{ask("YOK1"), ask("YOK2"), ask("YOK1")}));
    // Each unplaceable slot prints as blanks its bracket's width: 3 after the "a" of AD's 4, then
    // 6, 6, 4 and 6, and 1 for the closing brace, keeping the template's 28 columns.
    QCOMPARE(lines[2], " a" + QString(3 + 6 + 6 + 4 + 6 + 1, u' '));
}

void TextReportEngineTest::badFieldAnsweredNoStopsTheRun() {
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("F.LST", {"T", "R", "{[AD][YOK1][YOK2]}"}));
    TextReportTable data = names({"a", "b"});
    // Yes to YOK1, then No to YOK2, which must end the run with an EUserError naming YOK2.
    fx.ctx.Answers = {true, false};
    TextReportEngine engine(fx.ctx);
    try {
        engine.Run("F.LST", &data, &data);
        QFAIL("the run went on after No");
    } catch (const EUserError& e) {
        QVERIFY2(e.message().contains("YOK2"), qPrintable(e.message()));
    }
    QCOMPARE(fx.ctx.Asked, (QStringList{ask("YOK1"), ask("YOK2")}));
    // After the failure the table is back on row 0 with no controls left disabled.
    QCOMPARE(data.currentRow(), 0);
    QCOMPARE(data.controlsDisabled(), 0);
}

void TextReportEngineTest::failureLeavesTheDataOnItsFirstRow() {
    // A failure on a later row: the bad computed slot is reached only once rows are walked.
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("F.LST", {"T", "R", "{[AD][YOK]}"}));
    TextReportTable data = names({"a", "b", "c"});
    // The table starts on its third row, so the checks below show the failure leaves it on row 0,
    // not where it began.
    data.next();
    data.next();
    fx.ctx.Answers = {false};
    TextReportEngine engine(fx.ctx);
    QVERIFY_THROWS_EXCEPTION(EUserError, engine.Run("F.LST", &data, &data));
    QCOMPARE(data.currentRow(), 0);
    QCOMPARE(data.controlsDisabled(), 0);
}

void TextReportEngineTest::minimumRowsPadAfterTheGrandTotal() {
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("F.LST", {"T", "R", "{[AD ][+N ]}40", "son"}));
    QStringList values;
    for (int i = 0; i < 12; ++i)
        values << QString("r%1").arg(i);
    TextReportTable data = names(values);
    TextReportEngine engine(fx.ctx);
    // N runs 1 to 12, so the grand total is 78, right-aligned in [+N ] with the closing brace's
    // column left blank.
    const QStringList lines = engine.Run("F.LST", &data, &data);
    // T, R, 12 rows, the "=" rule, the grand total, then the padding.
    QCOMPARE(lines[15], QString(9, u' ') + "78 ");
    // The 12 rows and these 28 empty lines make 40, the number after the detail line's closing
    // brace.
    for (int i = 16; i < 16 + 28; ++i)
        QCOMPARE(lines[i], QString());
    QCOMPARE(lines[16 + 28], QStringLiteral(" "));
    QCOMPARE(lines.size(), 16 + 28 + 3 + 2);
}

void TextReportEngineTest::missingTemplateNamesItsPath() {
    TextReportFixture fx;
    TextReportEngine engine(fx.ctx);
    try {
        // Both tables are null; the expected message is the template's full path under the
        // fixture's Tsr folder followed by the fixed text.
        engine.Run("YOK.LST", nullptr, nullptr);
        QFAIL("a missing template rendered");
    } catch (const EUserError& e) {
        QCOMPARE(e.message(), fx.home.path() + "/Tsr/YOK.LST Form Dosyasi Bulunamadi");
    }
}

void TextReportEngineTest::headerFailuresStopTheRun_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("position that is no number") << "[.x]";
    QTest::newRow("position beyond the fields") << "[.9]";
    QTest::newRow("BUGUN+ without a number") << "[BUGUN+x  ]";
}

void TextReportEngineTest::headerFailuresStopTheRun() {
    QFETCH(QString, line);
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("H.TXT", {line}));
    TextReportTable data = names({"a"});
    TextReportEngine engine(fx.ctx);
    // The template holds only this header line and the run gets no second table, yet each case
    // must throw.
    QVERIFY_THROWS_EXCEPTION(EUserError, engine.Run("H.TXT", &data, nullptr));
}

void TextReportEngineTest::computedSlotWithBadNumber() {
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("F.LST", {"T", "R", "{[+N][+&0x-01]}"}));
    TextReportTable empty = names({});
    TextReportEngine engine(fx.ctx);
    // With no rows the bad number in [+&0x-01] is never read, so this run succeeds; one row is
    // enough to reach it and make the same engine throw.
    engine.Run("F.LST", &empty, &empty); // no row reaches the slot
    TextReportTable data = names({"a"});
    try {
        engine.Run("F.LST", &data, &data);
        QFAIL("a bad slot number was read");
    } catch (const EUserError& e) {
        // The message quotes only the "0x" part of the slot.
        QCOMPARE(e.message(), QStringLiteral("'0x' is not a valid integer value"));
    }
}

void TextReportEngineTest::moreThan200Slots() {
    // Slots past 200 are filled and totalled like the others.
    TextReportFixture fx;
    QString line = "{";
    for (int i = 0; i < 205; ++i)
        line += "[+N]";
    QVERIFY(fx.writeTemplate("F.LST", {"T", "R", line + "}"}));
    TextReportTable data = names({"a", "b"});
    TextReportEngine engine(fx.ctx);
    const QStringList lines = engine.Run("F.LST", &data, &data);
    QCOMPARE(lines[3], " " + QString("   2").repeated(205) + " ");
    QCOMPARE(lines[5], " " + QString("   3").repeated(205) + " ");
}

void TextReportEngineTest::slotNumbersOutsideTheLineReadZero() {
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("F.LST", {"T", "R", "{[+N][$&01+00][$&01+07][+&&07-01]}"}));
    TextReportTable data = names({"a", "b"});
    TextReportEngine engine(fx.ctx);
    const QStringList lines = engine.Run("F.LST", &data, &data);
    // Slots 00 and 07 lie outside the four slots, so $&01+00 and $&01+07 give N plus 0, 1,00 here
    // and 2,00 on the next row; the last slot reads -1, then -3.
    QCOMPARE(lines[2], QStringLiteral("    1     1,00     1,00     -1,00 "));
    QCOMPARE(lines[3], QStringLiteral("    2     2,00     2,00     -3,00 "));
    // The grand total shows 3 for N, 3,00 for both sums and -3, without decimals, for the last
    // slot.
    QCOMPARE(lines[5], QStringLiteral("    3     3,00     3,00        -3 "));
}

void TextReportEngineTest::detailLineOnTheSecondLine() {
    TextReportFixture fx;
    fx.ctx.ReportConditions = "Koşul";
    fx.ctx.DosTitleLine = fx.ctx.DosRuleLine = "eski";
    QVERIFY(fx.writeTemplate("F.LST", {"R", "{[AD ]}"}));
    TextReportTable data = names({"a"});
    TextReportEngine engine(fx.ctx);
    const QStringList lines = engine.Run("F.LST", &data, &data);
    // With the detail line second there is no title line, and the template's first line becomes
    // the rule line, replacing the "eski" values set before the run.
    QCOMPARE(fx.ctx.DosTitleLine, QString());
    QCOMPARE(fx.ctx.DosRuleLine, QStringLiteral("R"));
    // Output starts with the conditions text and a blank line, then the rule and the row padded to
    // the 7 columns of "{[AD ]}".
    QCOMPARE(lines.mid(0, 4), (QStringList{" Koşul", "", "R", " a     "}));
}

void TextReportEngineTest::ledgerTemplatesSumOnlyThreeCharacterCodes() {
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("fmizan1.lst", {"T", "R", "{[KODU  ][+BORC][_ALT]}"}));
    TextReportTable data(QList<Col>{
        {"KODU", DbFieldType::String}, {"BORC", DbFieldType::Float}, {"ALT", DbFieldType::String}});
    data.addRow({"100", 5.0, "x"});
    data.addRow({"100.01", 7.0, "x"});
    data.addRow({"120", 3.0, "y"});
    TextReportEngine engine(fx.ctx);
    const QStringList lines = engine.Run("fmizan1.lst", &data, &data);
    // No subgroup sums: the subgroup totals show nothing of the rows.
    QVERIFY2(lines.contains(QStringLiteral("   Adet:   2   0       ")), qPrintable(lines.join('\n')));
    // The grand total 8 is 5 from 100 plus 3 from 120; the 7 of the longer code 100.01 is left
    // out. The 15 spaces cover "{", the KODU slot and all but the last column of the BORC slot.
    QCOMPARE(lines[lines.indexOf(QStringLiteral(" ======================")) + 1],
             QString(15, u' ') + "8" + QString(7, u' '));
}

void TextReportEngineTest::ledgerTemplatesNeedKodu() {
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("FMIZAN.LST", {"T", "R", "{[+N]}"}));
    TextReportTable data = names({"a"});
    TextReportEngine engine(fx.ctx);
    // A ledger template whose data has no KODU column throws instead of printing.
    QVERIFY_THROWS_EXCEPTION(EUserError, engine.Run("FMIZAN.LST", &data, &data));
}

void TextReportEngineTest::trialBalanceByDifference_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("total");
    // Slots: KODU, AD, debit, credit, debit balance, credit balance.
    QTest::newRow("on") << "FMIZAN.LST" << true << "  10   4    6    0 ";
    QTest::newRow("off") << "FMIZAN.LST" << false << "  10   4    1    1 ";
    QTest::newRow("another template") << "FMIZAN1.LST" << true << "  10   4    1    1 ";
}

void TextReportEngineTest::trialBalanceByDifference() {
    QFETCH(QString, name);
    QFETCH(bool, on);
    QFETCH(QString, total);
    TextReportFixture fx;
    fx.ctx.TrialBalanceByDifference = on;
    QVERIFY(fx.writeTemplate(name, {"T", "R", "{[KODU][AD][+B][+A][+BB][+AB]}"}));
    TextReportTable data(QList<Col>{{"KODU", DbFieldType::String},
                                    {"AD", DbFieldType::String},
                                    {"B", DbFieldType::Integer},
                                    {"A", DbFieldType::Integer},
                                    {"BB", DbFieldType::Integer},
                                    {"AB", DbFieldType::Integer}});
    data.addRow({"100", "k", 10, 4, 1, 1});
    TextReportEngine engine(fx.ctx);
    const QStringList lines = engine.Run(name, &data, &data);
    QCOMPARE(lines[4], QString(11, u' ') + total);
}

void TextReportEngineTest::journalGroupCaptions_data() {
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain") << false << " 2024/1";
    // With the bold setting the caption is wrapped in escape bytes before and after.
    QTest::newRow("bold") << true << "\x1bG 2024/1\x1bH";
}

void TextReportEngineTest::journalGroupCaptions() {
    QFETCH(bool, bold);
    QFETCH(QString, caption);
    TextReportFixture fx;
    if (bold) fx.ctx.PCConfig[QString::fromUtf8("Printer/FONT Alanina Göre Koyu Yaz")] = "1";
    QVERIFY(fx.writeTemplate("YEVDEF.RPR", {"T", "R", "{[^AD       ]}"}));
    TextReportTable data = names({"2024/1"});
    TextReportEngine engine(fx.ctx);
    const QStringList lines = engine.Run("YEVDEF.RPR", &data, &data);
    QCOMPARE(lines[2], caption);
    // The dotted line is one shorter than the caption, escape bytes counted: 6 dots under "
    // 2024/1", 10 under the bold form's 11 characters.
    QCOMPARE(lines[3], " " + QString(caption.size() - 1, u'.'));
}

void TextReportEngineTest::footerCount_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("shown");
    QTest::newRow("list") << "F.LST"
                          << "1" << true;
    QTest::newRow("switched off") << "F.LST"
                                  << "0" << false;
    QTest::newRow("record form") << "F.RPF"
                                 << "1" << false;
}

void TextReportEngineTest::footerCount() {
    QFETCH(QString, name);
    QFETCH(QString, setting);
    QFETCH(bool, shown);
    TextReportFixture fx;
    fx.ctx.PCConfig["Rapor Ciktisi/Listelenen Kismi Yazsin"] = setting;
    QVERIFY(fx.writeTemplate(name, {"T", "R", "{[AD]}"}));
    TextReportTable data = names({"a"});
    TextReportEngine engine(fx.ctx);
    const QStringList lines = engine.Run(name, &data, &data);
    QCOMPARE(lines.contains(QStringLiteral(" Listelenen    1")), shown);
    // The shown footer adds three lines, 9 against 6; a .RPF template gets none even with the
    // setting on.
    QCOMPARE(lines.size(), shown ? 9 : 6);
}

void TextReportEngineTest::rowSettingsAreReadOncePerRun() {
    TextReportFixture fx;
    fx.ctx.PCConfig[QString::fromUtf8("Printer/FONT Alanina Göre Koyu Yaz")] = "1";
    QVERIFY(fx.writeTemplate("F.LST", {"T", "R", "{[AD]}"}));
    QStringList values;
    for (int i = 0; i < 50; ++i)
        values << "x";
    TextReportTable data = names(values);
    TextReportEngine engine(fx.ctx);
    engine.Run("F.LST", &data, &data);
    // Fifty rows must still read each of the three print settings once; SettingsRead keeps every
    // read.
    QCOMPARE(fx.ctx.SettingsRead.count(QString::fromUtf8("Printer/FONT Alanina Göre Koyu Yaz")), 1);
    QCOMPARE(fx.ctx.SettingsRead.count(QString::fromUtf8("Printer/Dos Çıktısında Koyu Yazı Modu")), 1);
    QCOMPARE(fx.ctx.SettingsRead.count(QString::fromUtf8("Printer/Dos Çıktısında Koyu Yazı Modu İptali")), 1);
}

void TextReportEngineTest::printerBytesAreNotReadAgain() {
    // "<" and ">" made from digits are printer bytes, not a new group.
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("P.TXT", {"<060><062>x"}));
    TextReportEngine engine(fx.ctx);
    // 60 and 62 are the character codes of "<" and ">"; each prints as that character followed by
    // spaces, and no message is recorded.
    QCOMPARE(engine.Run("P.TXT", nullptr, nullptr), QStringList{"<     >     x"});
    QVERIFY(fx.ctx.Infos.isEmpty());
}

void TextReportEngineTest::valuesNeverSplitARow() {
    // Rows split at the detail line's "é" column, never at an "é" of a value.
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("A.RPF", {"T", "R", "{[AD    ]}"}));
    QVERIFY(fx.writeTemplate("B.RPF", {"T", "R", "{[AD    ]é[N]}"}));
    TextReportTable data = names({"Café"});
    TextReportEngine engine(fx.ctx);
    QCOMPARE(engine.Run("A.RPF", &data, &data)[2], QStringLiteral(" Café     "));
    const QStringList b = engine.Run("B.RPF", &data, &data);
    // The "é" inside "Café" leaves A.RPF's row whole; B.RPF's row breaks at the detail line's own
    // "é", AD on one line and N's "1" on the next, the "é" itself not printed.
    QCOMPARE(b[2], QStringLiteral(" Café    "));
    QCOMPARE(b[3], QStringLiteral("1   "));
}

void TextReportEngineTest::queryMarkerOnTheLastLine() {
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("Q.LST", {"T", ">>>>>>>>>>>>>>>"}));
    TextReportEngine engine(fx.ctx);
    // The line of ">" characters at the end of the template is left out of the output and records
    // no query.
    QCOMPARE(engine.Run("Q.LST", nullptr, nullptr), QStringList{"T"});
    QVERIFY(fx.ctx.Queries.isEmpty());
}

// A group total whose binary value falls a hair below a half (1.005 is 1.00499999...) prints as
// the sum the clerk added up: the tiny addend of the group totals.
void TextReportEngineTest::groupTotalAHairBelowAHalfRoundsUp() {
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("G.LST", {"T", "R", "{[^GRP ][~2TUTAR  ]}"}));
    TextReportTable data(QList<Col>{{"GRP", DbFieldType::String}, {"TUTAR", DbFieldType::Float}});
    data.addRow({"A", 1.0});
    data.addRow({"A", 0.005});
    data.addRow({"B", 0.0});
    TextReportEngine engine(fx.ctx);
    const QStringList lines = engine.Run("G.LST", &data, &data);
    QStringList totals;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String(" Adet :"))) totals << l.trimmed();
    QVERIFY2(totals.size() == 2, qPrintable(lines.join("\n")));
    // Group A adds 1.0 and 0.005 to 1.005, which must print as 1,01; group B's total comes second.
    QVERIFY2(totals[0].endsWith(QLatin1String("1,01")), qPrintable(totals[0]));
}

// Total lines show a currency field with two decimals although its slot asks for none.
void TextReportEngineTest::currencyTotalsKeepTwoDecimals() {
    TextReportFixture fx;
    QVERIFY(fx.writeTemplate("C.LST", {"T", "R", "{[AD  ][+FIYAT   ]}"}));
    TextReportTable data(QList<Col>{{"AD", DbFieldType::String}, {"FIYAT", DbFieldType::Currency}});
    data.addRow({"a", 10.25});
    data.addRow({"b", 2.5});
    TextReportEngine engine(fx.ctx);
    const QStringList lines = engine.Run("C.LST", &data, &data);
    // T, R, the two rows, the "=" rule, then the grand total.
    QVERIFY2(lines.size() > 5, qPrintable(lines.join("\n")));
    // 10.25 plus 2.5 gives 12,75, shown with the workstation's decimal comma.
    QCOMPARE(lines[5].trimmed(), QStringLiteral("12,75"));
}

// The tests run under a QCoreApplication, with no widgets needed.
QTEST_GUILESS_MAIN(TextReportEngineTest)
#include "tst_textreport_engine.moc"
