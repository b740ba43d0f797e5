/*
 * Drives ReportExpression through compile and then evaluate against one Fixture. The Fixture is
 * both the compile-time Scope, which turns names into integer handles, and the run-time Context,
 * which turns those handles back into values. Each case compiles first, so the handles handed out
 * during compile are the indices that field, variable and aggregate later read. Results are
 * checked through ReportDisplayFormat::plainText, and errors by their message and by whether they
 * surface at compile or at evaluation. A last table checks ReportDisplayFormat on its own.
 */
#include "ReportDisplayFormat.h"
#include "ReportExpression.h"

#include <QtTest>

namespace {

// Names and values the expressions of these cases see.
class Fixture : public ReportExpression::Scope, public ReportExpression::Context {
public:
    // One record per aggregateHandle call, kept in call order, so a test can see which function,
    // band and argument text compile passed to the scope.
    struct AggregateCall {
        ReportExpression::Aggregate fn;
        QString band;
        QString argument; // empty for COUNT(Band)
    };
    QList<AggregateCall> aggregates;
    // Turned true by usesSpecial only when compile reports TotalPages; no other special changes
    // it.
    bool totalPagesUsed = false;

    // Yields the index that field() reads back. The slot must be frDB in any case, and the field
    // is upper-cased before lookup, so "f" and "F" both give 0. An unknown field still returns the
    // -1 from indexOf, after the message is written.
    int fieldHandle(const QString& slot, const QString& field, QString* error) override {
        if (slot.compare("frDB", Qt::CaseInsensitive) != 0) {
            *error = "Bilinmeyen veri kümesi";
            return -1;
        }
        const int i = m_fields.indexOf(field.toUpper());
        if (i < 0) *error = QStringLiteral("Bilinmeyen alan %1").arg(field);
        return i;
    }
    // Writes no error text: an unknown name just gives -1, and the "unknown name" row's message
    // has to come from the expression itself.
    int variableHandle(const QString& name) override { return m_variables.indexOf(name.toUpper()); }
    // Accepts an empty band (an aggregate written without one) or MasterData1 in any case; any
    // other band fails with the message the "aggregate of no band" row expects. The handle
    // returned is the new record's position, so the first aggregate gets 0 and the second gets 1.
    int aggregateHandle(ReportExpression::Aggregate fn, const QString& band,
                        std::shared_ptr<const ReportExpression> argument, QString* error) override {
        if (!band.isEmpty() && band.compare("MasterData1", Qt::CaseInsensitive) != 0) {
            *error = "bir veri bandı değil";
            return -1;
        }
        // argument can be null, as for COUNT(Band), and the record then keeps an empty text.
        aggregates << AggregateCall{fn, band, argument ? argument->text() : QString()};
        return int(aggregates.size()) - 1;
    }
    void usesSpecial(ReportExpression::Special s) override {
        if (s == ReportExpression::Special::TotalPages) totalPagesUsed = true;
    }

    // Handles follow m_fields order: 0 gives 7, 1 gives "abc", 2 gives null and 3 gives 2.5.
    // QList::value returns an invalid QVariant for an index outside the list, including -1.
    QVariant field(int h) const override {
        static const QVariantList values{7, QStringLiteral("abc"), QVariant(), 2.5};
        return values.value(h);
    }
    // V2 is the text "12", which the "V2 > 9" row must compare as the number 12.
    QVariant variable(int h) const override {
        static const QVariantList values{QStringLiteral("Ali"), QStringLiteral("12")};
        return values.value(h);
    }
    // Every aggregate reads as 100 whatever its handle, so SUM(...) + 1 shows 101 and
    // COUNT(MasterData1) shows 100.
    QVariant aggregate(int) const override { return 100.0; }
    QVariant special(ReportExpression::Special s) const override {
        switch (s) {
        case ReportExpression::Special::Page:
            return 3;
        case ReportExpression::Special::TotalPages:
            return 9;
        case ReportExpression::Special::Line:
            return 5;
        case ReportExpression::Special::Date:
            return QDate(2026, 12, 16);
        case ReportExpression::Special::Time:
            return QTime(14, 35, 0);
        }
        return {};
    }

private:
    // Kept upper-case because both lookups upper-case the name they are given before searching.
    const QStringList m_fields{"F", "S", "N", "D"};
    const QStringList m_variables{"V1", "V2"};
};

} // namespace

class TestBandReportExpression : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void errors_data();
    void errors();
    void aggregatesNameTheirBand();
    void longChainsDoNotRecurse();
    void displayFormats_data();
    void displayFormats();
};

// Each row pairs expression text with its exact plainText rendering. Fractions show with a comma,
// so 10 / 4 = 2.5 appears as "2,5", while 7 div 2 gives the whole quotient 3.
void TestBandReportExpression::values_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("precedence") << "1 + 2 * 3"
                                << "7";
    QTest::newRow("parentheses") << "(1 + 2) * 3"
                                 << "9";
    QTest::newRow("division") << "10 / 4"
                              << "2,5";
    QTest::newRow("div") << "7 div 2"
                         << "3";
    QTest::newRow("mod") << "7 mod 2"
                         << "1";
    QTest::newRow("unary minus") << "-3 + 5"
                                 << "2";
    QTest::newRow("double minus") << "- -3"
                                  << "3";
    QTest::newRow("field") << "frDB.\"F\" + 1"
                           << "8";
    QTest::newRow("field any case") << "FRDB.\"f\" * 2"
                                    << "14";
    // Angle brackets around a reference are accepted: D is 2.5, and 2.5 * 2 = 5.
    QTest::newRow("field in angles") << "<frDB.\"D\"> * 2"
                                     << "5";
    // A null field counts as 0 in arithmetic, so null + 1 shows 1; the "null equals 0" row checks
    // the same rule in a comparison.
    QTest::newRow("null field is 0") << "frDB.\"N\" + 1"
                                     << "1";
    QTest::newRow("texts join") << "'a' + 'b'"
                                << "ab";
    // A doubled quote inside a text literal stands for one quote.
    QTest::newRow("quote in text") << "'O''Neil'"
                                   << "O'Neil";
    QTest::newRow("field text joins") << "frDB.\"S\" + 'x'"
                                      << "abcx";
    QTest::newRow("variable") << "V1 + ' Bey'"
                              << "Ali Bey";
    QTest::newRow("variable in angles") << "<v2> + 1"
                                        << "13";
    QTest::newRow("page") << "Page#"
                          << "3";
    QTest::newRow("line mod 2") << "<Line#> mod 2"
                                << "1";
    QTest::newRow("date") << "Date"
                          << "16.12.2026";
    QTest::newRow("time") << "Time"
                          << "14:35:00";
    QTest::newRow("comparison") << "Page# = 3"
                                << "True";
    // "and" binds more loosely than the comparisons, so this reads as (1 < 2) and (2 < 3).
    QTest::newRow("and binds looser") << "1 < 2 and 2 < 3"
                                      << "True";
    QTest::newRow("or") << "1 > 2 or 'a' <> 'b'"
                        << "True";
    QTest::newRow("not") << "not 1 = 2"
                         << "True";
    QTest::newRow("not and") << "not (1 > 2) and <Line#> >= 5"
                             << "True";
    QTest::newRow("xor") << "True xor True"
                         << "False";
    // A '<' right after the '>' that closes a reference must read as less-than, not as the start
    // of another angle reference: 3 < 4.
    QTest::newRow("less than after a reference") << "<Page#><4"
                                                 << "True";
    QTest::newRow("less than without blanks") << "1<2"
                                              << "True";
    QTest::newRow("texts compare") << "'abc' < 'abd'"
                                   << "True";
    QTest::newRow("null equals 0") << "frDB.\"N\" = 0"
                                   << "True";
    QTest::newRow("number text compares as number") << "V2 > 9"
                                                    << "True";
    QTest::newRow("aggregate") << "SUM(<frDB.\"F\">, MasterData1) + 1"
                               << "101";
    QTest::newRow("count of band") << "COUNT(MasterData1)"
                                   << "100";
    QTest::newRow("scientific") << "1.5e2"
                                << "150";
    // 4000000000 * 3 - 1 stays a whole number, so all 11 digits show with no exponent and no
    // decimal part.
    QTest::newRow("whole numbers stay whole") << "4000000000 * 3 - 1"
                                              << "11999999999";
    // Adding two maximum 64-bit values leaves the integer range; evaluation must carry on as a
    // floating value, about 1.8e19, instead of failing.
    QTest::newRow("overflow goes on in floating point") << "9223372036854775807 + 9223372036854775807 > 1e19"
                                                        << "True";
    // The smallest 64-bit value has no positive integer counterpart, yet negating it must still
    // give a positive result.
    QTest::newRow("negating the smallest") << "-(-9223372036854775807 - 1) > 0"
                                           << "True";
    // A literal wider than 64 bits must still parse and compare above 1e19.
    QTest::newRow("huge literal") << "99999999999999999999 > 1e19"
                                  << "True";
}

// Both compile and evaluate must leave error empty before the rendering is compared.
void TestBandReportExpression::values() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    Fixture fx;
    ReportExpression e;
    QString error;
    QVERIFY2(e.compile(text, fx, &error), qPrintable(error));
    const QVariant v = e.evaluate(fx, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(ReportDisplayFormat::plainText(v), shown);
}

// atRunTime says where the message must appear: false for text that compile rejects, true for text
// that compiles and only fails in evaluate.
void TestBandReportExpression::errors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("atRunTime");
    QTest::newRow("empty") << ""
                           << "Boş ifade" << false;
    QTest::newRow("blank") << "   "
                           << "Boş ifade" << false;
    QTest::newRow("missing operand") << "1 +"
                                     << "İfade eksik" << false;
    QTest::newRow("open parenthesis") << "(1"
                                      << "')' bekleniyor" << false;
    QTest::newRow("stray parenthesis") << "1)"
                                       << "Beklenmeyen ')'" << false;
    QTest::newRow("two values") << "1 2"
                                << "Beklenmeyen '2'" << false;
    QTest::newRow("operator alone") << "and"
                                    << "Beklenmeyen 'and'" << false;
    QTest::newRow("unknown field") << "frDB.\"X\""
                                   << "Bilinmeyen alan X" << false;
    QTest::newRow("unknown slot") << "frDB9.\"F\""
                                  << "Bilinmeyen veri kümesi" << false;
    QTest::newRow("unknown name") << "Foo + 1"
                                  << "Bilinmeyen ad 'Foo'" << false;
    QTest::newRow("open text") << "'abc"
                               << "Kapanmayan metin" << false;
    QTest::newRow("open field name") << "frDB.\"F"
                                     << "Kapanmayan alan adı" << false;
    QTest::newRow("bad character") << "1 $ 2"
                                   << "Beklenmeyen karakter '$'" << false;
    QTest::newRow("aggregate in aggregate") << "SUM(SUM(1, MasterData1), MasterData1)"
                                            << "Toplam içinde toplam" << false;
    QTest::newRow("aggregate of no band") << "SUM(1, Footer1)"
                                          << "bir veri bandı değil" << false;
    QTest::newRow("aggregate without parenthesis") << "SUM 1"
                                                   << "'(' bekleniyor" << false;
    // Nesting depth is limited: 1000 parentheses, 5000 nots and 100000 unary minuses are each
    // refused at compile with the same message. A long flat chain of + is not refused (see
    // longChainsDoNotRecurse).
    QTest::newRow("too deep") << QString(1000, u'(') + "1" + QString(1000, u')') << "İfade çok derin"
                              << false;
    QTest::newRow("too many nots") << QString("not ").repeated(5000) + "1"
                                   << "İfade çok derin" << false;
    QTest::newRow("too many minuses") << QString(100000, u'-') + "1"
                                      << "İfade çok derin" << false;
    // These three compile, because division by zero and a text used as a number only show once
    // values are read.
    QTest::newRow("division by zero") << "1 / 0"
                                      << "Sıfıra bölme" << true;
    QTest::newRow("mod by zero") << "<Line#> mod 0"
                                 << "Sıfıra bölme" << true;
    QTest::newRow("text times number") << "frDB.\"S\" * 2"
                                       << "Sayı bekleniyor" << true;
}

void TestBandReportExpression::errors() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, atRunTime);
    Fixture fx;
    ReportExpression e;
    QString error;
    const bool compiled = e.compile(text, fx, &error);
    // compile must succeed exactly when the error belongs to run time.
    QCOMPARE(compiled, atRunTime);
    if (atRunTime) {
        QVERIFY(error.isEmpty());
        const QVariant v = e.evaluate(fx, &error);
        // A failed evaluation yields an invalid QVariant, not zero and not an empty text.
        QVERIFY(!v.isValid());
    } else {
        // A rejected compile leaves the expression empty.
        QVERIFY(e.isEmpty());
    }
    // Either way the message lands in the same error string; contains allows text around the
    // expected part.
    QVERIFY2(error.contains(message), qPrintable(error));
}

// Compiles three aggregates in one expression and checks the records the Fixture kept, in call
// order. It then checks that TotalPages reaches the scope only when the expression uses it.
void TestBandReportExpression::aggregatesNameTheirBand() {
    Fixture fx;
    ReportExpression e;
    QString error;
    QVERIFY2(
        e.compile("SUM(<frDB.\"F\"> * 2,MasterData1) + COUNT(masterdata1) + MAX(frDB.\"D\")", fx, &error),
        qPrintable(error));
    QCOMPARE(fx.aggregates.size(), 3);
    QCOMPARE(fx.aggregates[0].fn, ReportExpression::Aggregate::Sum);
    QCOMPARE(fx.aggregates[0].band, QString("MasterData1"));
    // The stored argument is the first argument exactly as written, without the band part.
    QCOMPARE(fx.aggregates[0].argument, QString("<frDB.\"F\"> * 2"));
    QCOMPARE(fx.aggregates[1].fn, ReportExpression::Aggregate::Count);
    QVERIFY(fx.aggregates[1].argument.isEmpty());
    QCOMPARE(fx.aggregates[2].fn, ReportExpression::Aggregate::Max);
    // MAX written without a band reaches the scope with an empty band, which the Fixture accepts.
    QVERIFY(fx.aggregates[2].band.isEmpty());
    QVERIFY(!fx.totalPagesUsed);
    // The same Fixture is reused, so totalPagesUsed can only have turned true on this compile.
    QVERIFY(e.compile("TotalPages# + 0", fx, &error));
    QVERIFY(fx.totalPagesUsed);
}

void TestBandReportExpression::longChainsDoNotRecurse() {
    // A left-to-right chain is a loop, not nesting: it compiles and evaluates without recursion.
    Fixture fx;
    ReportExpression e;
    QString error;
    // "1" followed by 200000 copies of " + 1" is 200001 ones, hence the expected total.
    QVERIFY2(e.compile("1" + QString(" + 1").repeated(200000), fx, &error), qPrintable(error));
    QCOMPARE(e.evaluate(fx, &error).toLongLong(), 200001LL);
}

void TestBandReportExpression::displayFormats_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    // Kinds are passed as int columns and cast back to the enum in displayFormats.
    const int num = int(ReportDisplayFormat::Kind::Numeric), dt = int(ReportDisplayFormat::Kind::DateTime);
    QTest::newRow("%2.2f") << num << "%2.2f" << QVariant(1234.5) << "1234,50";
    // 0.125 rounds half away from zero, to 0,13.
    QTest::newRow("%2.2f half away") << num << "%2.2f" << QVariant(0.125) << "0,13";
    // 2.5 rounds to 3 and is padded to width 2 with one leading blank.
    QTest::newRow("%2.0f rounds and pads to 2") << num << "%2.0f" << QVariant(2.5) << " 3";
    QTest::newRow("%8.2f pads") << num << "%8.2f" << QVariant(1.5) << "    1,50";
    // %n groups thousands with dots and uses a decimal comma.
    QTest::newRow("%n thousands") << num << "%.2n" << QVariant(1234567.891) << "1.234.567,89";
    QTest::newRow("###,###.##") << num << "###,###.##" << QVariant(1234567.5) << "1.234.567,5";
    // A pattern made only of # prints nothing for zero.
    QTest::newRow("###,### zero is empty") << num << "###,###" << QVariant(0) << "";
    QTest::newRow("#,##0.00") << num << "#,##0.00" << QVariant(-1234.5) << "-1.234,50";
    // A text that reads as a number is formatted as one; a text that does not ("abc") comes back
    // unchanged.
    QTest::newRow("number text") << num << "%2.2f" << QVariant(QString("12.5")) << "12,50";
    QTest::newRow("text stays") << num << "%2.2f" << QVariant(QString("abc")) << "abc";
    // In the DateTime kind, HH:MM is hours and minutes; in dd.mm.yyyy the mm is the month, and nn
    // stands for minutes.
    QTest::newRow("HH:MM is hours:minutes")
        << dt << "HH:MM" << QVariant(QDateTime(QDate(2026, 3, 4), QTime(14, 35, 10))) << "14:35";
    QTest::newRow("dd.mm.yyyy") << dt << "dd.mm.yyyy" << QVariant(QDate(2026, 3, 4)) << "04.03.2026";
    QTest::newRow("hh:nn:ss") << dt << "hh:nn:ss" << QVariant(QTime(7, 5, 9)) << "07:05:09";
    // The slash separator comes out as a dot.
    QTest::newRow("dd/mm/yy") << dt << "dd/mm/yy" << QVariant(QDate(2026, 3, 4)) << "04.03.26";
    // The Text kind with no format shows a date-time at midnight as the date alone.
    QTest::newRow("plain date time") << int(ReportDisplayFormat::Kind::Text) << ""
                                     << QVariant(QDateTime(QDate(2026, 3, 4), QTime(0, 0))) << "04.03.2026";
}

void TestBandReportExpression::displayFormats() {
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QCOMPARE(ReportDisplayFormat(ReportDisplayFormat::Kind(kind), format).apply(value), shown);
}

// GUI-less main, since none of these cases need widgets.
QTEST_GUILESS_MAIN(TestBandReportExpression)
#include "tst_bandreport_expression.moc"
