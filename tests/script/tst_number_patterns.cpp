// The number patterns of a field's display format, a band memo and a script's FormatFloat are
// read by one reader: each pattern and value gives the same text in all three.
#include "PascalScripter.h"
#include "ReportDisplayFormat.h"
#include "TField.h"
#include "WorkstationFormat.h"

#include <QtTest>

#include <memory>

// Each oneReader row must give the same text from three readers of one pattern: a Float field's
// textFor, a numeric ReportDisplayFormat and the script's FormatFloat. printfFormats checks
// ReportDisplayFormat against the script's Format in the same way.
class TestNumberPatterns : public QObject {
    Q_OBJECT
private slots:
    // Resets the workstation format before each test function, so every row reads ',' as the
    // decimal separator and '.' for thousands, as in 1.234,50.
    void init() { Workstation() = WorkstationFormat(); }

    void oneReader_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouping and decimals") << "#,##0.00" << 1234.5 << "1.234,50";
        QTest::newRow("a literal between digit places") << "000-000" << 123456.0 << "123-456";
        QTest::newRow("zeros fill around a literal") << "000-000" << 42.0 << "000-042";
        QTest::newRow("percent is plain text") << "0.00%" << 0.5 << "0,50%";
        QTest::newRow("quoted text") << "\"TL \"#,##0" << 1234.5 << "TL 1.235";
        QTest::newRow("single-quoted text with a pattern letter") << "0 'adet'" << 3.0 << "3 adet";
        // The double nearest 1.005 lies slightly below it, yet the row expects 1,01: rounding
        // works on the decimal digits. -2.675 likewise becomes -2,68.
        QTest::newRow("halves away from zero on the decimal digits") << "0.00" << 1.005 << "1,01";
        QTest::newRow("negative halves") << "0.00" << -2.675 << "-2,68";
        QTest::newRow("negative section") << "#,##0;(#,##0);\"sıfır\"" << -5.0 << "(5)";
        QTest::newRow("zero section") << "#,##0;(#,##0);\"sıfır\"" << 0.0 << QString::fromUtf8("sıfır");
        QTest::newRow("optional digits") << "#.##" << 0.5 << ",5";
        QTest::newRow("exponent") << "0.00E+00" << 12345.0 << "1,23E+04";
    }
    void oneReader() {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, text);
        pattern = QString::fromUtf8(pattern.toUtf8());
        std::unique_ptr<TField> field(CreateField(DbFieldType::Float));
        field->DisplayFormat = pattern;
        QCOMPARE(field->textFor(value, true), text);
        QCOMPARE(ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric, pattern).apply(value), text);
        PascalScripter s;
        QString out;
        s.setPrintHandler([&](const QString& t) { out = t; });
        QString quoted = pattern;
        // Doubles each single quote so the pattern stays one Pascal literal: 0 'adet' is written
        // as '0 ''adet''' inside FormatFloat.
        quoted.replace(u'\'', QStringLiteral("''"));
        s.setSource(
            QStringLiteral("print(FormatFloat('%1', %2))").arg(quoted, QString::number(value, 'g', 17)));
        s.execute();
        QCOMPARE(out, text);
    }

    // Format and the band memo's printf-like formats round as FormatFloat does; %m writes the
    // currency as the program does elsewhere.
    void printfFormats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("%m") << "%m" << 1234.5 << "1.234,50 TL";
        QTest::newRow("%.2f of 1.005") << "%.2f" << 1.005 << "1,01";
        QTest::newRow("%.2n of 1.005") << "%.2n" << 1001.005 << "1.001,01";
        // -0.5 to no decimals gives -1: the half goes away from zero.
        QTest::newRow("%.0f of -0.5") << "%.0f" << -0.5 << "-1";
    }
    void printfFormats() {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric, format).apply(value), text);
        PascalScripter s;
        QString out;
        s.setPrintHandler([&](const QString& t) { out = t; });
        // The format goes into the literal unchanged; none of these rows holds a single quote.
        s.setSource(QStringLiteral("print(Format('%1', [%2]))").arg(format, QString::number(value, 'g', 17)));
        s.execute();
        QCOMPARE(out, text);
    }
};

QTEST_GUILESS_MAIN(TestNumberPatterns)
#include "tst_number_patterns.moc"
