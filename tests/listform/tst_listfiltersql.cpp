// The list form's filter SQL without widgets: one table of criteria trees, each giving its
// SQL Server text and its SQLite text, the SQLite text run on a real file; the tab captions,
// the row limit and the clipboard rows beside.
#include "ClipboardRows.h"
#include "Errors.h"
#include "GridFilterList.h"
#include "ListFilterSql.h"
#include "SqlDialect.h"
#include "SqliteFile.h"
#include "TDDSet.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "WorkstationFormat.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <string_view>

using Tree = std::function<GridFilterList()>;
// Checks the list form's filter SQL, tab captions, row limit and clipboard splitting, all without
// widgets. initTestCase writes a SQLite file with RES and LISTE and builds a TDDSet over LISTE
// with typed fields plus two lookup fields into RES. The helpers crit, blank and root assemble
// criteria trees, and GridFilterSql turns each tree into SQL Server and SQLite text. Both texts
// are compared exactly, and the SQLite text is then run through idsWhere to show it selects the
// expected rows. All slots share the one connection, and the pattern test adds its KONUK table to
// it once.
Q_DECLARE_METATYPE(Tree)

namespace {

// Value2 defaults to an empty QVariant; only the BETWEEN and NOT BETWEEN rows pass one.
GridFilterCriterion crit(const char* field, GridFilterOperator op, QVariant v, QVariant v2 = {}) {
    GridFilterCriterion c;
    c.FieldName = QLatin1String(field);
    c.Operator = op;
    c.Value = std::move(v);
    c.Value2 = std::move(v2);
    return c;
}

// A blank test carries no value. In the rows below, Equal becomes IS NULL, NotEqual becomes IS NOT
// NULL, and any other operator contributes nothing.
GridFilterCriterion blank(const char* field, GridFilterOperator op) {
    GridFilterCriterion c;
    c.FieldName = QLatin1String(field);
    c.Operator = op;
    c.BlankTest = true;
    return c;
}

// Criteria are added in list order, and the generated SQL keeps that order.
GridFilterList root(GridFilterList::BoolOperator op, std::initializer_list<GridFilterCriterion> items) {
    GridFilterList l;
    l.Operator = op;
    for (const auto& c : items)
        l.add(c);
    return l;
}

// Hour and minute default to zero, which the "HH:MM at 00:00" row relies on.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

class tst_ListFilterSql : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // State shared by every slot: m_dir keeps the database file for the whole run, m_res is the
    // lookup target, and m_list is the dataset whose fields GridFilterSql consults.
    QString m_path;
    std::unique_ptr<TMorvaneDB> m_db;
    std::unique_ptr<TDDSet> m_res;
    std::unique_ptr<TDDSet> m_list;

    // Pastes a condition after WHERE and returns the matching LISTE ids in ascending order, the
    // order every expected id list is written in.
    QList<int> idsWhere(const QString& condition) {
        DbResult r = m_db->Query("SELECT ID FROM LISTE WHERE " + condition + " ORDER BY ID");
        QList<int> ids;
        for (qsizetype i = 0; i < r.rowCount(); ++i)
            ids << r.value(i, 0).toInt();
        return ids;
    }

private slots:
    // Workstation is reset to the default WorkstationFormat so date and number text is fixed. For
    // example, 2 May 2024 becomes '05.02.2024' for SQL Server. Row 4 is all NULL for the blank
    // tests, row 5 has a quote, and row 6's name begins with "True".
    void initTestCase() {
        Workstation() = WorkstationFormat();
        m_path = m_dir.path() + QStringLiteral("/liste.db");
        QVERIFY(testsupport::ExecSqlite(
            m_path,
            QString::fromUtf8(
                "CREATE TABLE RES (KNO INTEGER PRIMARY KEY, MADI1 NVARCHAR(100), CITARIHI DATETIME);"
                "INSERT INTO RES VALUES (1,'Ali Veli','2024-05-01'),(2,'Ayşe Kaya','2024-05-03'),"
                " (3,'Can Demir','2024-05-02');"
                "CREATE TABLE LISTE (ID INTEGER PRIMARY KEY, ADI NVARCHAR(40), TUTAR MONEY, ADET INTEGER,"
                " TARIH DATETIME, SAAT DATETIME, ODENDI BIT, KNO INTEGER);"
                "INSERT INTO LISTE VALUES"
                " (1,'Ali',10.5,2,'2024-05-01','2024-05-01 14:30:00',1,1),"
                " (2,'Ayşe',0.1,1,'2024-05-03','2024-05-03 09:15:00',0,2),"
                " (3,'Can',980,3,'2024-05-02',NULL,1,3),"
                " (4,NULL,NULL,NULL,NULL,NULL,NULL,NULL),"
                " (5,'O''Brien',45.35,1,'2024-06-10','2024-06-10 14:30:00',0,1),"
                " (6,'Trueman',7,7,'2024-06-11','2024-06-11 08:00:00',0,2);")));
        m_db = std::make_unique<TMorvaneDB>();
        m_db->setConnectionString("Provider=SQLite;Data Source=" + m_path);
        m_res = std::make_unique<TDDSet>();
        m_res->setConnection(m_db.get());
        m_res->eTableName = QStringLiteral("RES");
        m_list = std::make_unique<TDDSet>();
        m_list->setConnection(m_db.get());
        m_list->eTableName = QStringLiteral("LISTE");
        const std::pair<const char*, DbFieldType> fields[] = {
            {"ID", DbFieldType::Integer},     {"ADI", DbFieldType::WideString},
            {"TUTAR", DbFieldType::Currency}, {"ADET", DbFieldType::Integer},
            {"TARIH", DbFieldType::DateTime}, {"SAAT", DbFieldType::DateTime},
            {"ODENDI", DbFieldType::Boolean}, {"KNO", DbFieldType::Integer}};
        // The field types decide how each value is written: quoted for Integer, a bare number for
        // Currency, a dialect date for DateTime, and a dialect boolean for Boolean.
        for (const auto& [name, type] : fields) {
            TField* f = CreateField(type, m_list.get());
            f->FieldName = QLatin1String(name);
            // An hh:mm display format makes the filter compare only the hours and minutes of SAAT
            // (see the HH:MM rows).
            if (f->FieldName == QLatin1String("SAAT")) f->DisplayFormat = QStringLiteral("hh:mm");
            // The edit text of money carries separators: SQL takes the value itself.
            if (f->FieldName == QLatin1String("TUTAR")) f->EditFormat = QStringLiteral("#,##0.00");
            m_list->AddField(f);
        }
        // Adds an fkLookup field keyed on KNO that shows a RES column. A filter on it becomes
        // "[KNO] IN (SELECT [KNO] FROM RES WHERE ...)", and the inner condition is built with the
        // rules of the result field's own type.
        auto lookup = [&](const char* name, DbFieldType type, const char* result) {
            TField* f = CreateField(type, m_list.get());
            f->FieldName = QLatin1String(name);
            f->FieldKind = fkLookup;
            f->KeyFields = QStringLiteral("KNO");
            f->LookupDataSet = m_res.get();
            f->LookupKeyFields = QStringLiteral("KNO");
            f->LookupResultField = QLatin1String(result);
            m_list->AddField(f);
        };
        lookup("MISAFIR", DbFieldType::WideString, "MADI1");
        lookup("GIRIS", DbFieldType::DateTime, "CITARIHI");
    }

    // Each row carries a Tree factory (registered above) that builds its criteria fresh. The
    // expected strings are exact, including the leading blank of each condition and the double
    // blank after AND or NOT.
    void filterToWhere_data() {
        QTest::addColumn<Tree>("tree");
        QTest::addColumn<QString>("sqlServer");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QList<int>>("ids");
        using Op = GridFilterOperator;
        using B = GridFilterList;

        // Equal on text is a prefix match. 'Al%' keeps Ali (id 1) but not Ayşe.
        QTest::newRow("equal text is a prefix LIKE")
            << Tree([] { return root(B::And, {crit("ADI", Op::Equal, QStringLiteral("Al"))}); })
            << " ([ADI] LIKE 'Al%')"
            << " ([ADI] LIKE 'Al%')" << QList<int>{1};
        QTest::newRow("blank =") << Tree([] { return root(B::And, {blank("ADI", Op::Equal)}); })
                                 << " ([ADI] IS NULL)"
                                 << " ([ADI] IS NULL)" << QList<int>{4};
        QTest::newRow("blank <>") << Tree([] { return root(B::And, {blank("TUTAR", Op::NotEqual)}); })
                                  << " ([TUTAR] IS NOT NULL)"
                                  << " ([TUTAR] IS NOT NULL)" << QList<int>{1, 2, 3, 5, 6};
        // The blank test with Less drops out together with the AND that would join it, leaving
        // ADET = '3', which is row 3.
        QTest::newRow("blank with another operator adds nothing, no dangling AND") << Tree([] {
            return root(B::And, {blank("ADI", Op::Less), crit("ADET", Op::Equal, qlonglong(3))});
        }) << " ([ADET] = '3')"
                                                                                   << " ([ADET] = '3')"
                                                                                   << QList<int>{3};
        // The empty Or group adds nothing, so only ADET > 2 remains, matching Can (3) and Trueman
        // (7).
        QTest::newRow("empty group adds nothing") << Tree([] {
            GridFilterList l = root(B::And, {crit("ADET", Op::Greater, qlonglong(2))});
            l.addGroup(B::Or);
            return l;
        }) << " ([ADET] > '2')"
                                                  << " ([ADET] > '2')" << QList<int>{3, 6};
        // ID > 1 keeps rows 2–6. The NOT removes Ayşe (2) and Can (3). Row 4's NULL ADI makes the
        // OR NULL, so NOT leaves it out too, and rows 5 and 6 remain.
        QTest::newRow("nested not-or keeps its NOT")
            << Tree([] {
                   GridFilterList l = root(B::And, {crit("ID", Op::Greater, qlonglong(1))});
                   GridFilterList& g = l.addGroup(B::NotOr);
                   g.add(crit("ADI", Op::Equal, QStringLiteral("Ay")));
                   g.add(crit("ADI", Op::Equal, QStringLiteral("Ca")));
                   return l;
               })
            << " ([ID] > '1') AND  NOT ( ([ADI] LIKE 'Ay%') OR  ([ADI] LIKE 'Ca%'))"
            << " ([ID] > '1') AND  NOT ( ([ADI] LIKE 'Ay%') OR  ([ADI] LIKE 'Ca%'))" << QList<int>{5, 6};
        // Ali and Ayşe satisfy both inner tests and are excluded. Can fails the LIKE. Row 4 fails
        // IS NOT NULL, so the AND is false and the NOT keeps it.
        QTest::newRow("negated root") << Tree([] {
            return root(B::NotAnd, {crit("ADI", Op::Equal, QStringLiteral("A")), blank("ADI", Op::NotEqual)});
        }) << "NOT ( ([ADI] LIKE 'A%') AND  ([ADI] IS NOT NULL))"
                                      << "NOT ( ([ADI] LIKE 'A%') AND  ([ADI] IS NOT NULL))"
                                      << QList<int>{3, 4, 5, 6};
        // 'Ali' and 'Ayşe' sort between 'A' and 'B', while 'Can' sorts above 'B'.
        QTest::newRow("text range is BETWEEN on the plain values") << Tree([] {
            return root(B::And, {crit("ADI", Op::Between, QStringLiteral("A"), QStringLiteral("B"))});
        }) << " ([ADI] BETWEEN 'A' AND 'B')"
                                                                   << " ([ADI] BETWEEN 'A' AND 'B')"
                                                                   << QList<int>{1, 2};
        // Currency values are written as unquoted numbers.
        QTest::newRow("float as a number from the value")
            << Tree([] { return root(B::And, {crit("TUTAR", Op::Equal, 10.5)}); }) << " ([TUTAR] = 10.5)"
            << " ([TUTAR] = 10.5)" << QList<int>{1};
        // The text "45,35" is read as the number 45.35 and written with a point.
        QTest::newRow("float typed as text")
            << Tree([] { return root(B::And, {crit("TUTAR", Op::Equal, QStringLiteral("45,35"))}); })
            << " ([TUTAR] = 45.35)"
            << " ([TUTAR] = 45.35)" << QList<int>{5};
        // A TUTAR text that does not read as a number contributes nothing. Under Or, only ID = '2'
        // remains.
        QTest::newRow("float text that is no number adds nothing") << Tree([] {
            return root(B::Or, {crit("TUTAR", Op::Equal, QStringLiteral("1) OR (1=1")),
                                crit("ID", Op::Equal, qlonglong(2))});
        }) << " ([ID] = '2')"
                                                                   << " ([ID] = '2')" << QList<int>{2};
        // 980.0 is written as 980, with no decimals or separators.
        QTest::newRow("float of four digits")
            << Tree([] { return root(B::Or, {crit("TUTAR", Op::GreaterEqual, 980.0)}); })
            << " ([TUTAR] >= 980)"
            << " ([TUTAR] >= 980)" << QList<int>{3};
        // The SQL carries 1250.1 itself, not the "1,250.10" form that TUTAR's EditFormat would
        // produce. Every non-NULL amount is below it.
        QTest::newRow("float with thousands in its edit text")
            << Tree([] { return root(B::Or, {crit("TUTAR", Op::Less, 1250.1)}); }) << " ([TUTAR] < 1250.1)"
            << " ([TUTAR] < 1250.1)" << QList<int>{1, 2, 3, 5, 6};
        // 10.5, 0.1, 45.35 and 7 fall inside 0.1–45.35, so only 980 (row 3) is outside. The NULL
        // row matches neither BETWEEN nor NOT BETWEEN.
        QTest::newRow("float range") << Tree([] {
            return root(B::And, {crit("TUTAR", Op::NotBetween, 0.1, 45.35)});
        }) << " ([TUTAR] NOT BETWEEN 0.1 AND 45.35)"
                                     << " ([TUTAR] NOT BETWEEN 0.1 AND 45.35)" << QList<int>{3};
        // The same date is written month-first with dots for SQL Server and as ISO yyyy-MM-dd for
        // SQLite.
        QTest::newRow("date") << Tree([] { return root(B::And, {crit("TARIH", Op::Equal, at(2024, 5, 2))}); })
                              << " ([TARIH] = '05.02.2024')"
                              << " ([TARIH] = '2024-05-02')" << QList<int>{3};
        QTest::newRow("date range") << Tree([] {
            return root(B::And, {crit("TARIH", Op::Between, at(2024, 5, 1), at(2024, 5, 2))});
        }) << " ([TARIH] BETWEEN '05.01.2024' AND '05.02.2024')"
                                    << " ([TARIH] BETWEEN '2024-05-01' AND '2024-05-02')" << QList<int>{1, 3};
        // SQL Server's CONVERT style 8 gives hh:mi:ss, and its first five characters are compared.
        // SQLite uses strftime('%H:%M'). Rows 1 and 5 are at 14:30, and row 3's NULL SAAT matches
        // neither.
        QTest::newRow("HH:MM compares hours and minutes")
            << Tree([] { return root(B::And, {crit("SAAT", Op::Equal, at(2024, 1, 1, 14, 30))}); })
            << " (SUBSTRING(CONVERT(NVARCHAR(10),[SAAT],8),1,5) = '14:30')"
            << " (strftime('%H:%M',[SAAT]) = '14:30')" << QList<int>{1, 5};
        // A midnight value on the HH:MM field contributes nothing, leaving ID < '3'.
        QTest::newRow("HH:MM at 00:00 adds nothing") << Tree([] {
            return root(B::And,
                        {crit("SAAT", Op::Equal, at(2024, 1, 1)), crit("ID", Op::Less, qlonglong(3))});
        }) << " ([ID] < '3')"
                                                     << " ([ID] < '3')" << QList<int>{1, 2};
        // True is '-1' in quotes for SQL Server and a bare 1 for SQLite. Rows 1 and 3 are paid.
        QTest::newRow("Boolean true")
            << Tree([] { return root(B::And, {crit("ODENDI", Op::Equal, true)}); }) << " ([ODENDI] = '-1')"
            << " ([ODENDI] = 1)" << QList<int>{1, 3};
        QTest::newRow("Boolean false")
            << Tree([] { return root(B::And, {crit("ODENDI", Op::Equal, false)}); }) << " ([ODENDI] = '0')"
            << " ([ODENDI] = 0)" << QList<int>{2, 5, 6};
        // A text starting with "True" on a text field stays a prefix LIKE and is not turned into a
        // boolean.
        QTest::newRow("text holding True stays as typed")
            << Tree([] { return root(B::And, {crit("ADI", Op::Equal, QStringLiteral("Trueman"))}); })
            << " ([ADI] LIKE 'Trueman%')"
            << " ([ADI] LIKE 'Trueman%')" << QList<int>{6};
        QTest::newRow("quotes doubled")
            << Tree([] { return root(B::And, {crit("ADI", Op::Equal, QStringLiteral("O'B"))}); })
            << " ([ADI] LIKE 'O''B%')"
            << " ([ADI] LIKE 'O''B%')" << QList<int>{5};
        // 'Ayş%' matches RES row 2, whose KNO 2 is held by LISTE rows 2 and 6. The lookup form has
        // no leading blank but a trailing one.
        QTest::newRow("lookup") << Tree([] {
            return root(B::And, {crit("MISAFIR", Op::Equal, QStringLiteral("Ayş"))});
        }) << "([KNO] IN (SELECT [KNO] FROM RES WHERE  ([MADI1] LIKE 'Ayş%') )) "
                                << "([KNO] IN (SELECT [KNO] FROM RES WHERE  ([MADI1] LIKE 'Ayş%') )) "
                                << QList<int>{2, 6};
        // CITARIHI 2024-05-03 belongs to RES row 2, which again gives LISTE rows 2 and 6.
        QTest::newRow("lookup of date type takes the date rules inside")
            << Tree([] { return root(B::Or, {crit("GIRIS", Op::Equal, at(2024, 5, 3))}); })
            << "([KNO] IN (SELECT [KNO] FROM RES WHERE  ([CITARIHI] = '05.03.2024') )) "
            << "([KNO] IN (SELECT [KNO] FROM RES WHERE  ([CITARIHI] = '2024-05-03') )) " << QList<int>{2, 6};
        // The field YOK is not in the list, so its criterion is skipped and the Or keeps only ID =
        // '4'.
        QTest::newRow("or of a field the list lacks and a criterion") << Tree([] {
            return root(B::Or,
                        {crit("YOK", Op::Equal, QStringLiteral("x")), crit("ID", Op::Equal, qlonglong(4))});
        }) << " ([ID] = '4')"
                                                                      << " ([ID] = '4')" << QList<int>{4};
    }

    // The SQL Server text is only compared as a string. The SQLite text is also run against the
    // file.
    void filterToWhere() {
        QFETCH(Tree, tree);
        QFETCH(QString, sqlServer);
        QFETCH(QString, sqlite);
        QFETCH(QList<int>, ids);
        const GridFilterList t = tree();
        QCOMPARE(ListFilterSql::GridFilterSql(t, m_list.get(), SqlServerDialect()), sqlServer);
        const QString lite = ListFilterSql::GridFilterSql(t, m_list.get(), SqliteDialect());
        QCOMPARE(lite, sqlite);
        QCOMPARE(idsWhere(lite), ids);
    }

    // Whatever the field's kind and the operator the filter builder offers, the operator
    // stands between blanks, the column in brackets, and the file database runs the text.
    void everyOperatorOnEveryKind_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("value2");
        using Op = GridFilterOperator;
        // TARIH appears twice: once with QDateTime values and once with dates typed as text.
        const struct {
            const char* field;
            QVariant value, value2;
        } kinds[] = {
            {"ADI", QStringLiteral("A"), QStringLiteral("Z")},
            {"TUTAR", 1.5, 100.0},
            {"ADET", qlonglong(1), qlonglong(5)},
            {"TARIH", at(2024, 5, 1), at(2024, 6, 1)},
            {"TARIH", QStringLiteral("05.01.2024"), QStringLiteral("06.01.2024")}, // typed as text
            {"SAAT", at(2024, 1, 1, 8, 0), at(2024, 1, 1, 14, 30)},
            {"ODENDI", true, true},
            {"MISAFIR", QStringLiteral("Ay"), QStringLiteral("Z")},
            {"GIRIS", at(2024, 5, 1), at(2024, 5, 3)},
        };
        // Ten operators per kind. LIKE and NOT LIKE are then skipped for non-text fields, as the
        // builder does not offer them there.
        const Op ops[] = {Op::Equal,        Op::NotEqual, Op::Less,    Op::LessEqual, Op::Greater,
                          Op::GreaterEqual, Op::Like,     Op::NotLike, Op::Between,   Op::NotBetween};
        for (const auto& k : kinds)
            for (Op op : ops) {
                // LIKE only where the builder offers it: on text columns.
                const bool text =
                    k.field == std::string_view("ADI") || k.field == std::string_view("MISAFIR");
                if (!text && (op == Op::Like || op == Op::NotLike)) continue;
                // Row names combine the field, the operator text and the value type ("text" for
                // strings), so the two TARIH kinds get different names.
                QTest::addRow("%s %s %s", k.field, qPrintable(GridFilterCriterion::operatorText(op)),
                              k.value.typeId() == QMetaType::QString ? "text" : k.value.typeName())
                    << QString::fromLatin1(k.field) << int(op) << k.value << k.value2;
            }
    }
    // Every generated condition must be non-empty, name its column in brackets and space each
    // operator, and its SQLite form must run.
    void everyOperatorOnEveryKind() {
        QFETCH(QString, field);
        QFETCH(int, op);
        QFETCH(QVariant, value);
        QFETCH(QVariant, value2);
        // crit takes a C string, so the field name is set afterwards from the QString column.
        GridFilterCriterion c = crit("", GridFilterOperator(op), value, value2);
        c.FieldName = field;
        const GridFilterList t = root(GridFilterList::And, {c});
        const TField* f = m_list->FindField(field);
        // For a lookup field the condition sits inside the RES subquery, so the column looked for
        // is the result field, e.g. [MADI1] for MISAFIR.
        const QString column = "[" + (f->Lookup() ? f->LookupResultField : field) + "]";
        for (const SqlDialect* d : {&SqlServerDialect(), &SqliteDialect()}) {
            const QString sql = ListFilterSql::GridFilterSql(t, m_list.get(), *d);
            QVERIFY2(!sql.isEmpty(), "no condition: the filter would be dropped");
            QVERIFY2(sql.contains(column), qPrintable(sql));
            // The operators the text uses: each with one blank either side.
            static const QRegularExpression anyOp(
                QStringLiteral("(NOT BETWEEN|BETWEEN|NOT LIKE|LIKE|<>|<=|>=|=|<|>)"));
            int seen = 0;
            for (auto it = anyOp.globalMatch(sql); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (m.captured(1) == QLatin1String("=") && sql.mid(m.capturedStart(1) - 1, 1) == u'<')
                    continue;
                // Each operator needs a blank on each side, as in " ([ADET] = '3')".
                const QChar before = sql.at(m.capturedStart(1) - 1);
                const QChar after = sql.at(m.capturedEnd(1));
                QVERIFY2(before == u' ' && after == u' ', qPrintable(m.captured(1) + " in " + sql));
                ++seen;
            }
            // At least one operator must be found, so a condition without a comparison fails.
            QVERIFY2(seen > 0, qPrintable(sql));
            // Only the SQLite text is executed, because the file behind m_db is SQLite.
            if (d->isSqlServer()) continue;
            try {
                idsWhere(sql);
            } catch (const std::exception& e) {
                QFAIL(qPrintable(sql + ": " + ExceptionMessage(e)));
            }
        }
    }

    // A pattern typed into the filter row or the builder finds on both servers the rows the
    // grid's own test keeps: * and ? are wildcards as % and _ are, a [ is a letter, a text
    // without * or % a prefix; = searches the letters typed, %, _ and [ among them.
    void patternsFindWhatTheGridKeeps_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sqlServer");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QList<int>>("ids");
        using Op = GridFilterOperator;
        // The KONUK ids follow insert order, 1 to 11. 'Ay%' matches Ayşe Demir (1) and AYHAN (5),
        // so case is ignored for these letters.
        QTest::newRow("Ay* from the row") << int(Op::Like) << "Ay*"
                                          << " ([ADI] LIKE 'Ay%')"
                                          << " ([ADI] LIKE 'Ay%')" << QList<int>{1, 5};
        // A leading * becomes %, and because the text already has a wildcard no trailing % is
        // added. This gives Ayşe Demir (1) and Ali Demir (6).
        QTest::newRow("*Demir from the row") << int(Op::Like) << "*Demir"
                                             << " ([ADI] LIKE '%Demir')"
                                             << " ([ADI] LIKE '%Demir')" << QList<int>{1, 6};
        // ? becomes _, and with no * or % the text is a prefix, so 'A_HAN%' finds AYHAN (5).
        QTest::newRow("A?HAN") << int(Op::Like) << "A?HAN"
                               << " ([ADI] LIKE 'A_HAN%')"
                               << " ([ADI] LIKE 'A_HAN%')" << QList<int>{5};
        // SQL Server treats [ as the start of a class, so it is written as [[]. SQLite's LIKE has
        // no classes and keeps it as typed.
        QTest::newRow("a [ typed in the row") << int(Op::Like) << "Demir [VIP"
                                              << " ([ADI] LIKE 'Demir [[]VIP%')"
                                              << " ([ADI] LIKE 'Demir [VIP%')" << QList<int>{2};
        QTest::newRow("a closed [ is no class") << int(Op::Like) << "Demir [VIP]"
                                                << " ([ADI] LIKE 'Demir [[]VIP]%')"
                                                << " ([ADI] LIKE 'Demir [VIP]%')" << QList<int>{2};
        // The typed % is kept as a wildcard, and no % is appended. 1000 Pamuk (8) also starts with
        // "100".
        QTest::newRow("% from the builder") << int(Op::Like) << "100%"
                                            << " ([ADI] LIKE '100%')"
                                            << " ([ADI] LIKE '100%')" << QList<int>{7, 8};
        // Only İnci [x] (11) is expected. Demir I (4) does not start with i.
        QTest::newRow("i* takes İ") << int(Op::Like) << "i*"
                                    << " ([ADI] LIKE 'i%')"
                                    << " ([ADI] LIKE 'i%')" << QList<int>{11};
        // This is the complement of the *Demir row: every id except 1 and 6.
        QTest::newRow("NOT LIKE *Demir")
            << int(Op::NotLike) << "*Demir"
            << " ([ADI] NOT LIKE '%Demir')"
            << " ([ADI] NOT LIKE '%Demir')" << QList<int>{2, 3, 4, 5, 7, 8, 9, 10, 11};
        // Under = a typed % is escaped: in brackets for SQL Server, with a backslash and an ESCAPE
        // clause for SQLite. A prefix % is still appended, which keeps 100% Pamuk (7) and drops
        // 1000 Pamuk.
        QTest::newRow("= takes % as a letter") << int(Op::Equal) << "100%"
                                               << " ([ADI] LIKE '100[%]%')"
                                               << " ([ADI] LIKE '100\\%%' ESCAPE '\\')" << QList<int>{7};
        // The escaped _ matches only a literal underscore, so a_b (9) is kept and axb (10) is not.
        QTest::newRow("= takes _ as a letter") << int(Op::Equal) << "a_b"
                                               << " ([ADI] LIKE 'a[_]b%')"
                                               << " ([ADI] LIKE 'a\\_b%' ESCAPE '\\')" << QList<int>{9};
        QTest::newRow("= takes [ as a letter") << int(Op::Equal) << "Demir ["
                                               << " ([ADI] LIKE 'Demir [[]%')"
                                               << " ([ADI] LIKE 'Demir [%')" << QList<int>{2};
        // <> negates the prefix match. It drops Demir [VIP], Demir V and Demir I (2–4) but keeps
        // Ayşe Demir (1), whose name only ends in Demir.
        QTest::newRow("<> the prefix")
            << int(Op::NotEqual) << "Demir"
            << " ([ADI] NOT LIKE 'Demir%')"
            << " ([ADI] NOT LIKE 'Demir%')" << QList<int>{1, 5, 6, 7, 8, 9, 10, 11};
    }
    void patternsFindWhatTheGridKeeps() {
        QFETCH(int, op);
        QFETCH(QString, typed);
        QFETCH(QString, sqlServer);
        QFETCH(QString, sqlite);
        QFETCH(QList<int>, ids);
        // KONUK is created once for all data rows on the shared connection, so its ids stay 1 to
        // 11 throughout.
        static bool made = false;
        if (!made) {
            m_db->Execute(QString::fromUtf8(
                "CREATE TABLE KONUK (ID INTEGER PRIMARY KEY, ADI NVARCHAR(40));"
                "INSERT INTO KONUK (ADI) VALUES ('Ayşe Demir'),('Demir [VIP]'),('Demir V'),('Demir I'),"
                "('AYHAN'),('Ali Demir'),('100% Pamuk'),('1000 Pamuk'),('a_b'),('axb'),('İnci [x]')"));
            made = true;
        }
        const GridFilterCriterion c = crit("ADI", GridFilterOperator(op), typed);
        const GridFilterList t = root(GridFilterList::And, {c});
        QCOMPARE(ListFilterSql::GridFilterSql(t, m_list.get(), SqlServerDialect()), sqlServer);
        const QString lite = ListFilterSql::GridFilterSql(t, m_list.get(), SqliteDialect());
        QCOMPARE(lite, sqlite);
        const DbResult r = m_db->Query("SELECT ID, ADI FROM KONUK WHERE " + lite + " ORDER BY ID");
        QList<int> got;
        for (qsizetype i = 0; i < r.rowCount(); ++i)
            got << r.value(i, 0).toInt();
        QCOMPARE(got, ids);
        // The grid's own test of the pattern keeps the same rows.
        if (c.Operator == GridFilterOperator::Like || c.Operator == GridFilterOperator::NotLike) {
            const DbResult all = m_db->Query("SELECT ID, ADI FROM KONUK ORDER BY ID");
            QList<int> kept;
            for (qsizetype i = 0; i < all.rowCount(); ++i)
                if (c.matches(all.value(i, 1), m_list->FindField("ADI"))) kept << all.value(i, 0).toInt();
            QCOMPARE(kept, ids);
        }
    }

    // A tree whose only content is an empty NotAnd group produces an empty string, not "NOT ()".
    void emptyTreeGivesNothing() {
        GridFilterList t;
        t.addGroup(GridFilterList::NotAnd);
        QCOMPARE(ListFilterSql::GridFilterSql(t, m_list.get(), SqlServerDialect()), QString());
    }

    // Surrounding blanks are trimmed. An empty count means no limit when allowed and 1000
    // otherwise. Anything that is not a plain whole number of zero or more falls back to 1000.
    void rowLimit_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<QString>("limit");
        QTest::newRow("whole") << "250" << true << "250";
        QTest::newRow("blanks around") << " 40 " << true << "40";
        QTest::newRow("empty is no limit") << "" << true << "";
        QTest::newRow("empty count") << "" << false << "1000";
        QTest::newRow("statement") << "1; DROP TABLE RES" << true << "1000";
        QTest::newRow("decimal") << "2,5" << false << "1000";
        QTest::newRow("negative") << "-3" << true << "1000";
    }
    void rowLimit() {
        QFETCH(QString, count);
        QFETCH(bool, allowEmpty);
        QFETCH(QString, limit);
        QCOMPARE(ListFilterSql::RowLimit(count, allowEmpty), limit);
    }

    // A caption's "&n " prefix is dropped before its value is read. The HEPSI and "All rooms"
    // captions give no condition.
    void tabCaption_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sqlServer");
        QTest::addColumn<QString>("sqlite");
        QTest::newRow("all") << "DURUM"
                             << "&0 HEPSI"
                             << ""
                             << "";
        QTest::newRow("all in English") << "DURUM"
                                        << "&3 All rooms"
                                        << ""
                                        << "";
        QTest::newRow("numbered text") << "DURUM"
                                       << "&1 G"
                                       << "[DURUM]='G'"
                                       << "[DURUM]='G'";
        // Without an "&n" prefix, the text up to and including the first blank is dropped anyway,
        // so "Ayşe Kaya" filters on 'Kaya'.
        QTest::newRow("no number prefix loses up to its first blank") << "MADI1"
                                                                      << "Ayşe Kaya"
                                                                      << "[MADI1]='Kaya'"
                                                                      << "[MADI1]='Kaya'";
        QTest::newRow("quote in the text") << "MADI1"
                                           << "&2 O'Brien"
                                           << "[MADI1]='O''Brien'"
                                           << "[MADI1]='O''Brien'";
        // ": " separates the value from its label, so "R: Rezerve" filters on 'R'.
        QTest::newRow("label after ': '") << "DURUM"
                                          << "&1 R: Rezerve"
                                          << "[DURUM]='R'"
                                          << "[DURUM]='R'";
        // "::" marks a numeric value, which is written unquoted. "1,5" becomes 1.5.
        QTest::newRow("number") << "ODA"
                                << "&1 101:: Oda"
                                << "[ODA]=101"
                                << "[ODA]=101";
        QTest::newRow("decimal number") << "ODA"
                                        << "&1 1,5:: x"
                                        << "[ODA]=1.5"
                                        << "[ODA]=1.5";
        // The caption "02.05.2024" is read day-first as 2 May, then written in each dialect's date
        // form.
        QTest::newRow("date") << "TARIH"
                              << "&1 02.05.2024"
                              << "[TARIH]='05.02.2024'"
                              << "[TARIH]='2024-05-02'";
    }
    void tabCaption() {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(QString, sqlServer);
        QFETCH(QString, sqlite);
        const auto choice = ListFilterSql::ParseTabCaption(caption);
        QCOMPARE(ListFilterSql::TabFilterSql(field, choice, SqlServerDialect()), sqlServer);
        QCOMPARE(ListFilterSql::TabFilterSql(field, choice, SqliteDialect()), sqlite);
    }

    // A value that does not suit a numeric or date tab raises EUserError instead of producing SQL.
    void tabValueThatDoesNotSuitRaises_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("number tab with text") << "ODA"
                                              << "&1 1 OR 1=1::";
        QTest::newRow("number tab with a word") << "ODA"
                                                << "&1 abc::";
        QTest::newRow("date tab with text") << "TARIH"
                                            << "&1 dün";
    }
    void tabValueThatDoesNotSuitRaises() {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QVERIFY_THROWS_EXCEPTION(
            EUserError,
            ListFilterSql::TabFilterSql(field, ListFilterSql::ParseTabCaption(caption), SqlServerDialect()));
    }

    // JoinUserFilter drops empty and blank-only parts and joins the rest with " AND ", keeping the
    // first part's leading blank. JoinConditions wraps each non-empty part in parentheses.
    // DateFilterSql produces a bracketed BETWEEN in the SQL Server date form.
    void joins() {
        QCOMPARE(ListFilterSql::JoinUserFilter({" (A=1)", "", "  ", "(B=2)"}),
                 QStringLiteral(" (A=1) AND (B=2)"));
        QCOMPARE(ListFilterSql::JoinConditions({"a OR b", "", "c"}), QStringLiteral("(a OR b) AND (c)"));
        QCOMPARE(ListFilterSql::DateFilterSql("CITARIHI", QDate(2024, 5, 1), QDate(2024, 5, 31),
                                              SqlServerDialect()),
                 QStringLiteral("([CITARIHI] BETWEEN '05.01.2024' AND '05.31.2024')"));
    }

    // CR LF, LF and a lone CR each end a line, and a final break adds no empty line. An empty line
    // inside is kept, a lone "\r\n" gives one empty line, and empty text gives none.
    void clipboardLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << "a\tb\r\nc\td\r\n" << QStringList{"a\tb", "c\td"};
        QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("CR") << "a\rb\r" << QStringList{"a", "b"};
        QTest::newRow("empty line inside") << "a\n\nb\n" << QStringList{"a", "", "b"};
        QTest::newRow("nothing") << "" << QStringList{};
        QTest::newRow("one break") << "\r\n" << QStringList{""};
    }
    void clipboardLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(ClipboardRows::SplitLines(text), lines);
    }

    // Pieces are split on the separator, and a trailing separator adds no empty piece. Each piece
    // is cut to 100 characters, and only the first 50 pieces are kept (0 to 49 of 60).
    void pasteLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("three") << "a\tb\tc" << QStringList{"a", "b", "c"};
        QTest::newRow("empty line is one empty piece") << "" << QStringList{""};
        QTest::newRow("tab at the end adds none") << "a\t" << QStringList{"a"};
        QTest::newRow("empty inside") << "a\t\tb" << QStringList{"a", "", "b"};
        QTest::newRow("cut to 100") << QString(120, u'x') + "\ty" << QStringList{QString(100, u'x'), "y"};
        QStringList sixty, fifty;
        for (int i = 0; i < 60; ++i)
            sixty << QString::number(i);
        fifty = sixty.mid(0, 50);
        QTest::newRow("pieces past 50 dropped") << sixty.join(u'\t') << fifty;
    }
    void pasteLine() {
        QFETCH(QString, line);
        QFETCH(QStringList, pieces);
        QCOMPARE(ClipboardRows::SplitPasteLine(u'\t', line), pieces);
    }
};

// No QApplication with widgets is needed, since none of these slots creates a widget.
QTEST_GUILESS_MAIN(tst_ListFilterSql)
#include "tst_listfiltersql.moc"
