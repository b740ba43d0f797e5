// The engine against golden files: each template in golden/<case>.tsr runs under the name that
// gives it its kind, and its lines must equal golden/<case>.txt, worked out from the format.
#include "TextReportEngine.h"
#include "TextReportFixture.h"

#include <QTest>

using namespace textreporttest;

namespace {

using Col = TextReportTable::Column;

// The data of each case, and what the run must have done beside its lines.
struct Case {
    // Each case fills only the tables it needs; Case owns them, so they outlive the Run call and
    // the Query callback that points at query.
    std::unique_ptr<TextReportTable> header, detail, query;
    // When set, the detail table also serves as the header table.
    bool headerIsDetail = false;
};

// Builds each case's tables and sets any context fields its template reads; an unknown name
// returns a Case with all three pointers null.
Case makeCase(const QString& name, BasicTextReportContext& ctx) {
    Case c;
    const QDateTime morning(QDate(2024, 3, 1), QTime(9, 5, 33));
    if (name == QLatin1String("header")) {
        c.header = std::make_unique<TextReportTable>(QList<Col>{{"AD", DbFieldType::String},
                                                                {"TUTAR", DbFieldType::Float},
                                                                {"KUR", DbFieldType::Currency},
                                                                {"ADET", DbFieldType::Integer},
                                                                {"SAAT", DbFieldType::DateTime},
                                                                {"GIRISSAAT", DbFieldType::String},
                                                                {"MIKTAR", DbFieldType::Float},
                                                                {"BOSF", DbFieldType::Float},
                                                                {"NOTU", DbFieldType::String},
                                                                {"SAATUCRET", DbFieldType::Float}});
        // BOSF is null and NOTU holds brackets inside its text, so the golden shows how an empty
        // float and bracketed data come out.
        c.header->addRow({"Ayşe", 1234.5, 12.3456, 7, morning, QString::fromUtf8("Giriş 08:30 civarı"), 2.5,
                          QVariant(), "a[b]c", 1500.5});
    } else if (name == QLatin1String("codes")) {
        c.detail = std::make_unique<TextReportTable>(QList<Col>{{"AD", DbFieldType::String},
                                                                {"TUTAR", DbFieldType::Float},
                                                                {"KUR", DbFieldType::Currency},
                                                                {"ADET", DbFieldType::Integer},
                                                                {"SAAT", DbFieldType::DateTime}});
        c.detail->addRow({"Ali", 1234.5, 12.3456, 3, QDateTime(QDate(2024, 3, 1), QTime(9, 5))});
        // The second row has null KUR and ADET, a negative TUTAR and a time at the last second of
        // the day.
        c.detail->addRow({QString::fromUtf8("Ayşe Yılmaz"), -0.25, QVariant(), QVariant(),
                          QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59))});
        c.headerIsDetail = true;
        // The blanks around the conditions text matter: golden() checks how the run rewrites it.
        ctx.ReportConditions = QString::fromUtf8("  Koşullar : AD: A .. B,  ");
    } else if (name == QLatin1String("split")) {
        c.detail = std::make_unique<TextReportTable>(QList<Col>{
            {"AD", DbFieldType::String}, {"TUTAR", DbFieldType::Float}, {"Font", DbFieldType::Integer}});
        c.detail->addRow({"Ali", 1.5, 1});
        c.detail->addRow({"Veli", 2.25, 0});
        c.headerIsDetail = true;
        // Turns on the setting the split golden reads for bold rows, chosen by the Font column: 1
        // for Ali, 0 for Veli.
        ctx.PCConfig[QString::fromUtf8("Printer/FONT Alanina Göre Koyu Yaz")] = "1";
    } else if (name == QLatin1String("groups")) {
        c.detail = std::make_unique<TextReportTable>(QList<Col>{
            {"AD", DbFieldType::String}, {"TUTAR", DbFieldType::Integer}, {"GRUP", DbFieldType::String}});
        // Two A rows, then one B, so group A closes after two rows.
        c.detail->addRow({"a1", 10, "A"});
        c.detail->addRow({"a2", 20, "A"});
        c.detail->addRow({"b1", 5, "B"});
        c.headerIsDetail = true;
    } else if (name == QLatin1String("subgroups")) {
        c.detail = std::make_unique<TextReportTable>(QList<Col>{{"AD", DbFieldType::String},
                                                                {"TUTAR", DbFieldType::Integer},
                                                                {"GRUP", DbFieldType::String},
                                                                {"ALT", DbFieldType::String}});
        // The first row's GRUP is empty, and ALT changes inside group A (p, p, q) and stays q into
        // group B.
        c.detail->addRow({"x1", 1, "", "s"});
        c.detail->addRow({"a1", 10, "A", "p"});
        c.detail->addRow({"a2", 20, "A", "p"});
        c.detail->addRow({"a3", 30, "A", "q"});
        c.detail->addRow({"b1", 5, "B", "q"});
        c.headerIsDetail = true;
    } else if (name == QLatin1String("computed")) {
        c.detail = std::make_unique<TextReportTable>(QList<Col>{
            {"AD", DbFieldType::String}, {"BORC", DbFieldType::Integer}, {"ALACAK", DbFieldType::Integer}});
        c.detail->addRow({"r1", 4, 10});
        c.detail->addRow({"r2", 0, 3});
        c.headerIsDetail = true;
    } else if (name == QLatin1String("norows")) {
        // Columns but no rows.
        c.detail = std::make_unique<TextReportTable>(QList<Col>{
            {"AD", DbFieldType::String}, {"TUTAR", DbFieldType::Float}, {"ADET", DbFieldType::Integer}});
        c.headerIsDetail = true;
    } else if (name == QLatin1String("nodetail")) {
        // Only header data; Run gets a null detail table.
        c.header = std::make_unique<TextReportTable>(QList<Col>{{"AD", DbFieldType::String}});
        c.header->addRow({"Ali"});
    } else if (name == QLatin1String("query")) {
        c.detail = std::make_unique<TextReportTable>(QList<Col>{{"AD", DbFieldType::String}});
        c.detail->addRow({"c1"});
        c.query = std::make_unique<TextReportTable>(QList<Col>{{"AD", DbFieldType::String}});
        c.query->addRow({"q1"});
        c.query->addRow({"q2"});
        c.headerIsDetail = true;
        // The callback returns the same query table for any statement and holds a raw pointer into
        // Case, so the Case must outlive the engine's use of it.
        ctx.ConditionText = QStringLiteral("K=1");
        TextReportTable* q = c.query.get();
        ctx.Query = [q](const QString&) { return q; };
    } else if (name == QLatin1String("firstline")) {
        c.detail = std::make_unique<TextReportTable>(QList<Col>{{"AD", DbFieldType::String}});
        c.detail->addRow({"Ali"});
        c.headerIsDetail = true;
        ctx.ReportConditions = QString::fromUtf8("  Koşul  ");
    } else if (name == QLatin1String("seven")) {
        c.detail = std::make_unique<TextReportTable>(QList<Col>{{"AD", DbFieldType::String}});
        // Seven rows, a to g.
        for (const char* a : {"a", "b", "c", "d", "e", "f", "g"})
            c.detail->addRow({QString::fromLatin1(a)});
        c.headerIsDetail = true;
    }
    return c;
}

} // namespace

class TextReportGolden : public QObject {
    Q_OBJECT
private slots:
    void golden_data();
    void golden();
};

// Each row names a golden case and the file name its template is installed under; the name's
// ending picks the template kind, as KindOf shows.
void TextReportGolden::golden_data() {
    QTest::addColumn<QString>("goldenCase");
    QTest::addColumn<QString>("templateName");
    QTest::newRow("placeholders, header codes, printer codes") << "header"
                                                               << "BASLIK.TXT";
    QTest::newRow("detail codes and second codes, conditions, NN") << "codes"
                                                                   << "KODLAR.LST";
    QTest::newRow("split at 0xE9, bold rows, *M and /M, 1254 file") << "split"
                                                                    << "BOLUNMUS.RPF";
    QTest::newRow("groups A A B") << "groups"
                                  << "GRUP.LST";
    QTest::newRow("empty first group and subgroups") << "subgroups"
                                                     << "ALTGRUP.LST";
    QTest::newRow("computed, running and BA slots") << "computed"
                                                    << "HESAP.LST";
    QTest::newRow("no rows") << "norows"
                             << "BOS.LST";
    QTest::newRow("no detail data") << "nodetail"
                                    << "YOK.RPF";
    QTest::newRow("query marker") << "query"
                                  << "SORGU.LST";
    QTest::newRow("detail line on the first line") << "firstline"
                                                   << "ILK.LST";
    QTest::newRow("seven rows listed") << "seven"
                                       << "YEDI.LST";
}

void TextReportGolden::golden() {
    QFETCH(QString, goldenCase);
    QFETCH(QString, templateName);
    TextReportFixture fx;
    // Copies golden/<case>.tsr into the fixture's template folder under templateName.
    QVERIFY(fx.installTemplate(goldenCase + ".tsr", templateName));
    Case c = makeCase(goldenCase, fx.ctx);
    // With headerIsDetail the detail table is the header too; nodetail passes a null detail.
    TextReportTable* header = c.headerIsDetail ? c.detail.get() : c.header.get();

    TextReportEngine engine(fx.ctx);
    const QStringList lines = engine.Run(templateName, header, c.detail.get());

    QString why;
    QVERIFY2(SameLines(lines, ReadUtf8Lines(GoldenPath(goldenCase + ".txt")), &why), qPrintable(why));
    // No run may ask the user anything.
    QVERIFY(fx.ctx.Asked.isEmpty());
    // Each table the run used must end with controlsDisabled() back at 0 and currentRow() at 0;
    // null tables are skipped.
    for (TextReportTable* t : {c.detail.get(), c.query.get()}) {
        if (!t) continue;
        QCOMPARE(t->controlsDisabled(), 0);
        QCOMPARE(t->currentRow(), 0);
    }

    if (goldenCase == QLatin1String("header")) {
        // The header case must raise exactly this one info message, on the malformed printer code.
        QCOMPARE(fx.ctx.Infos,
                 QStringList{QString::fromUtf8("Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı")});
    } else if (goldenCase == QLatin1String("codes")) {
        // The codes case stores the title and rule lines, and ReportConditions comes back with one
        // leading blank less and without the two trailing blanks.
        QCOMPARE(fx.ctx.DosTitleLine, QStringLiteral("Ad     No Tutar"));
        QCOMPARE(fx.ctx.DosRuleLine, QStringLiteral("------ -- -----"));
        QCOMPARE(fx.ctx.ReportConditions, QString::fromUtf8(" Koşullar : AD: A .. B,"));
    } else if (goldenCase == QLatin1String("query")) {
        // The single statement sent holds ConditionText twice in parentheses and BUGUN already
        // replaced by a quoted date; DetailData is then the query table, not the one passed to
        // Run.
        QCOMPARE(fx.ctx.Queries,
                 QStringList{
                     "SELECT AD FROM X WHERE (K=1) AND (TARIH='2024-02-29' AND 1=1 WHERE (K=1) AND ( Z))"});
        QCOMPARE(engine.DetailData(), static_cast<TextReportData*>(c.query.get()));
        QCOMPARE(fx.ctx.DosTitleLine, QStringLiteral("T 29.02.2024  "));
        QCOMPARE(fx.ctx.DosRuleLine, QStringLiteral("R"));
    } else if (goldenCase == QLatin1String("firstline")) {
        // With the detail line first there are no title or rule lines before it, so both stay
        // empty.
        QCOMPARE(fx.ctx.DosTitleLine, QString());
        QCOMPARE(fx.ctx.DosRuleLine, QString());
    }
}

QTEST_GUILESS_MAIN(TextReportGolden)
#include "tst_textreport_golden.moc"
