// The record form's list statement: one table of filter cases, each as SQL Server text to
// the character and as the SQLite statement that is run on a database from the template.
#include "RecordFormFixture.h"

#include "RecordListSql.h"
#include "SqlDialect.h"
#include "TFSDM.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "TypedSqlCheck.h"

using namespace recordformtest;

namespace {

// Field objects that are not in any open data set. They give RecordListSql::FieldInfo a type for
// each filter column: integer, smallint, string, float, date-time and one lookup.
struct Fields {
    TDDSet rooms; // the lookup's table
    TIntegerField kno;
    TSmallintField oda;
    TStringField odano, madi1, durum, odaadi;
    TFloatField ucret;
    TDateTimeField citarihi;
    Fields() {
        rooms.eTableName = QStringLiteral("ODATIP");
        auto name = [](TField& f, const char* n) { f.FieldName = QLatin1String(n); };
        name(kno, "KNO");
        name(oda, "ODA");
        name(odano, "ODANO");
        name(madi1, "MADI1");
        name(durum, "DURUM");
        name(ucret, "UCRET");
        name(citarihi, "CITARIHI");
        name(odaadi, "ODAADI");
        // The lookup matches RES.ODA against ODATIP.ODA and shows ADI. The "lookup" row shows this
        // filter turning into an IN subquery on ODATIP.
        odaadi.FieldKind = fkLookup;
        odaadi.KeyFields = QStringLiteral("ODA");
        odaadi.LookupKeyFields = QStringLiteral("ODA");
        odaadi.LookupResultField = QStringLiteral("ADI");
        odaadi.LookupDataSet = &rooms;
    }
    // Exact, case-sensitive match on FieldName over the eight fields; nullptr when no name
    // matches.
    const TField* byName(const QString& n) const {
        for (const TField* f : {static_cast<const TField*>(&kno), static_cast<const TField*>(&oda),
                                static_cast<const TField*>(&odano), static_cast<const TField*>(&madi1),
                                static_cast<const TField*>(&durum), static_cast<const TField*>(&ucret),
                                static_cast<const TField*>(&citarihi), static_cast<const TField*>(&odaadi)})
            if (f->FieldName == n) return f;
        return nullptr;
    }
};

// "FIELD=text|FIELD=text" as the filter edits over the columns KNO, ODANO, MADI1, DURUM,
// UCRET, CITARIHI, ODAADI.
RecordListSql::Input inputOf(const Fields& fields, const QString& filters) {
    // today fixes the year for dates typed without one: "12.05" becomes 2024-05-12 in the "12.05
    // on the clock's year" row.
    RecordListSql::Input in;
    in.table = QStringLiteral("RES");
    in.order = QStringLiteral("KNO");
    in.recordCount = QStringLiteral("1000");
    in.today = QDate(2024, 5, 15);
    QMap<QString, QString> texts;
    // Each part is split at its first '=' only, so "KNO=>=5002" gives KNO the text ">=5002" and
    // "MADI1==ALİ VELİ" gives "=ALİ VELİ".
    for (const QString& part : filters.split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        texts[part.left(eq)] = part.mid(eq + 1);
    }
    // All seven columns get an edit, even those with no text typed (their text is empty);
    // filterEditCount is set to 7 to match.
    for (const char* n : {"KNO", "ODANO", "MADI1", "DURUM", "UCRET", "CITARIHI", "ODAADI"}) {
        RecordListSql::FilterColumn c;
        c.fieldName = QLatin1String(n);
        c.field = RecordListSql::FieldInfo::of(fields.byName(c.fieldName));
        c.hasEdit = true;
        c.text = texts.value(c.fieldName);
        in.columns << c;
    }
    in.filterEditCount = int(in.columns.size());
    return in;
}

// The first column of each result row as text, in the order the query returns them. Comparing
// against the expected list therefore also checks ORDER BY.
QStringList knos(TMorvaneDB* db, const QString& sql) {
    const DbResult r = db->Query(sql);
    QStringList out;
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        out << r.value(i, 0).toString();
    return out;
}

} // namespace

class tst_RecordListSql : public QObject {
    Q_OBJECT
private slots:
    void statements_data() {
        QTest::addColumn<QString>("filters");
        // Pairs are separated by ';'; an extra filter takes the whole rest of the text after
        // "extra=", see statements().
        QTest::addColumn<QString>("extra"); // key=value pairs: tab, fixed, extra, sort, both, datefield
        QTest::addColumn<QString>("sqlServer");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QStringList>("rows");
        // Compared to the character, double spaces included. The server form puts TOP after SELECT
        // and SQLite appends LIMIT. The rows expect the limit only when no filter edit, tab or
        // fixed condition applies; an extra filter alone, as in the last row, keeps it.
        const QString plain = QStringLiteral("SELECT TOP 1000  * FROM [RES] ORDER BY [KNO] ");
        const QString plainLite = QStringLiteral("SELECT  * FROM [RES] ORDER BY [KNO]  LIMIT 1000");
        const QStringList all = {"5001", "5002", "5003", "5004"};
        QTest::newRow("no filter") << ""
                                   << "" << plain << plainLite << all;
        // KNO is an integer field, so the number is written unquoted.
        QTest::newRow(">=5") << "KNO=>=5002"
                             << ""
                             << "SELECT  * FROM [RES] WHERE [KNO]  >= 5002 ORDER BY [KNO] "
                             << "SELECT  * FROM [RES] WHERE [KNO]  >= 5002 ORDER BY [KNO] "
                             << QStringList{"5002", "5003", "5004"};
        QTest::newRow("5") << "KNO=5001"
                           << ""
                           << "SELECT  * FROM [RES] WHERE [KNO]  = 5001 ORDER BY [KNO] "
                           << "SELECT  * FROM [RES] WHERE [KNO]  = 5001 ORDER BY [KNO] "
                           << QStringList{"5001"};
        // Text in a string field becomes a prefix LIKE: "Ali" gives 'Ali%'.
        QTest::newRow("abc") << "MADI1=Ali"
                             << ""
                             << "SELECT  * FROM [RES] WHERE [MADI1]  LIKE 'Ali%' ORDER BY [KNO] "
                             << "SELECT  * FROM [RES] WHERE [MADI1]  LIKE 'Ali%' ORDER BY [KNO] "
                             << QStringList{"5001"};
        // ODANO is a string field, so "101" is quoted even though it is all digits.
        QTest::newRow("<>abc") << "ODANO=<>101"
                               << ""
                               << "SELECT  * FROM [RES] WHERE [ODANO]  <> '101' ORDER BY [KNO] "
                               << "SELECT  * FROM [RES] WHERE [ODANO]  <> '101' ORDER BY [KNO] "
                               << QStringList{"5002", "5003", "5004"};
        // The quote in the typed name is doubled inside the literal.
        QTest::newRow("O'Brien") << "MADI1=O'Brien"
                                 << ""
                                 << "SELECT  * FROM [RES] WHERE [MADI1]  LIKE 'O''Brien%' ORDER BY [KNO] "
                                 << "SELECT  * FROM [RES] WHERE [MADI1]  LIKE 'O''Brien%' ORDER BY [KNO] "
                                 << QStringList{"5004"};
        // The text typed is a pattern as the grid reads it; a [ is a letter; a comparison typed
        // compares as the server's Turkish collation does.
        auto same = [](const QString& where) {
            return "SELECT  * FROM [RES] WHERE " + where + " ORDER BY [KNO] ";
        };
        // A typed * becomes % and no % is appended. A typed ? becomes _ and the trailing % is
        // still added, as "A?i" giving 'A_i%' shows.
        QTest::newRow("typed Ay*") << "MADI1=Ay*"
                                   << "" << same("[MADI1]  LIKE 'Ay%'") << same("[MADI1]  LIKE 'Ay%'")
                                   << QStringList{"5002"};
        QTest::newRow("typed *Demir")
            << "MADI1=*Demir"
            << "" << same("[MADI1]  LIKE '%Demir'") << same("[MADI1]  LIKE '%Demir'") << QStringList{"5003"};
        QTest::newRow("typed A?i") << "MADI1=A?i"
                                   << "" << same("[MADI1]  LIKE 'A_i%'") << same("[MADI1]  LIKE 'A_i%'")
                                   << QStringList{"5001"};
        // Only the SQL Server text escapes [ as [[]; the SQLite text keeps it as typed. No
        // reservation matches either way.
        QTest::newRow("typed [") << "MADI1=Can [VIP"
                                 << "" << same("[MADI1]  LIKE 'Can [[]VIP%'")
                                 << same("[MADI1]  LIKE 'Can [VIP%'") << QStringList{};
        // The doubled '=' keeps the operator '=' and sends the rest in the case typed. The match
        // on 5001 comes from the database's comparison, not from the statement.
        QTest::newRow("=, other case")
            << "MADI1==ALİ VELİ"
            << "" << same("[MADI1]  = 'ALİ VELİ'") << same("[MADI1]  = 'ALİ VELİ'") << QStringList{"5001"};
        QTest::newRow("<>, other case")
            << "MADI1=<>ali veli"
            << "" << same("[MADI1]  <> 'ali veli'") << same("[MADI1]  <> 'ali veli'")
            << QStringList{"5002", "5003", "5004"};
        // Only 5004 (O'Brien) matches. 5003 matches 'C%' in "two columns", and under Turkish order
        // a C name sorts before ç.
        QTest::newRow(">= ç") << "MADI1=>=ç"
                              << "" << same("[MADI1]  >= 'ç'") << same("[MADI1]  >= 'ç'")
                              << QStringList{"5004"};
        // Text the field type cannot take is dropped from the statement, as is an operator with no
        // value. ignoredAndRefusedTextsAreReported shows dropped texts listed in Result::ignored.
        QTest::newRow("1.5 in a float column") << "UCRET=1.5"
                                               << "" << plain << plainLite << all;
        QTest::newRow("letters in a number column") << "KNO=abc"
                                                    << "" << plain << plainLite << all;
        QTest::newRow("an operator alone") << "KNO=>="
                                           << "" << plain << plainLite << all;
        QTest::newRow("an operator alone on text") << "MADI1=<>"
                                                   << "" << plain << plainLite << all;
        // Day.month with the year from today. The server literal is month.day.year with a time;
        // SQLite gets ISO, which matches 5004's CITARIHI from the setup in statements().
        QTest::newRow("12.05 on the clock's year")
            << "CITARIHI=12.05"
            << ""
            << "SELECT  * FROM [RES] WHERE [CITARIHI]  = '05.12.2024 00:00' ORDER BY [KNO] "
            << "SELECT  * FROM [RES] WHERE [CITARIHI]  = '2024-05-12' ORDER BY [KNO] " << QStringList{"5004"};
        // datefield turns on the date filter with time. The server strips the time through CONVERT
        // style 126 and a CAST, SQLite through date(). The literal 15.05.2024 becomes '05.15.2024'
        // and '2024-05-15'.
        QTest::newRow("a whole date, compared without the time")
            << "CITARIHI=15.05.2024"
            << "datefield=CITARIHI"
            << "SELECT  * FROM [RES] WHERE CAST(CONVERT(NVARCHAR(10),[CITARIHI],126) AS DATETIME)  = "
               "'05.15.2024' "
               "ORDER BY [KNO] "
            << "SELECT  * FROM [RES] WHERE date([CITARIHI])  = '2024-05-15' ORDER BY [KNO] "
            << QStringList{"5002"};
        // 'Suit%' matches ODATIP rows 102 (Suit) and 103 (Suit Kral); 5002 and 5003 are the
        // reservations whose ODA is one of those.
        QTest::newRow("lookup")
            << "ODAADI=Suit"
            << ""
            << "SELECT  * FROM [RES] WHERE ([ODA] IN (SELECT [ODA] FROM ODATIP WHERE [ADI]  "
               "LIKE 'Suit%')) ORDER BY [KNO] "
            << "SELECT  * FROM [RES] WHERE ([ODA] IN (SELECT [ODA] FROM ODATIP WHERE [ADI]  "
               "LIKE 'Suit%')) ORDER BY [KNO] "
            << QStringList{"5002", "5003"};
        // both=1 turns the MADI1 text into a substring search over MADI1 or MADI2. 5003 matches
        // only through the MADI2 value the setup gives it.
        QTest::newRow("MADI1 and MADI2") << "MADI1=Kaya"
                                         << "both=1"
                                         << "SELECT  * FROM [RES] WHERE  (([MADI1] LIKE '%Kaya%') OR "
                                            "([MADI2] LIKE '%Kaya%')) ORDER BY [KNO] "
                                         << "SELECT  * FROM [RES] WHERE  (([MADI1] LIKE '%Kaya%') OR "
                                            "([MADI2] LIKE '%Kaya%')) ORDER BY [KNO] "
                                         << QStringList{"5002", "5003"};
        // Filter edits are joined with AND in column order, without parentheses.
        QTest::newRow("two columns")
            << "KNO=>=5002|MADI1=C"
            << ""
            << "SELECT  * FROM [RES] WHERE [KNO]  >= 5002 AND [MADI1]  LIKE 'C%' ORDER BY [KNO] "
            << "SELECT  * FROM [RES] WHERE [KNO]  >= 5002 AND [MADI1]  LIKE 'C%' ORDER BY [KNO] "
            << QStringList{"5003"};
        // The tab condition is copied as given and wrapped in parentheses.
        QTest::newRow("tab") << ""
                             << "tab=DURUM='R'"
                             << "SELECT  * FROM [RES] WHERE (DURUM='R') ORDER BY [KNO] "
                             << "SELECT  * FROM [RES] WHERE (DURUM='R') ORDER BY [KNO] "
                             << QStringList{"5001", "5003"};
        // A sort field replaces the ORDER BY column; only SQLite adds COLLATE TURKISH.
        QTest::newRow("sort column") << ""
                                     << "sort=MADI1"
                                     << "SELECT TOP 1000  * FROM [RES] ORDER BY [MADI1] "
                                     << "SELECT  * FROM [RES] ORDER BY [MADI1] COLLATE TURKISH  LIMIT 1000"
                                     << QStringList{"5001", "5002", "5003", "5004"};
        // Each of the fixed, tab and extra conditions in parentheses: the OR stays inside.
        QTest::newRow("an OR in the fixed filter")
            << ""
            << "fixed=DURUM='R' OR DURUM='X';tab=KNO=5003;extra=ODA>0"
            << "SELECT  * FROM [RES] WHERE (DURUM='R' OR DURUM='X') AND (KNO=5003) AND (ODA>0) ORDER BY "
               "[KNO] "
            << "SELECT  * FROM [RES] WHERE (DURUM='R' OR DURUM='X') AND (KNO=5003) AND (ODA>0) ORDER BY "
               "[KNO] "
            << QStringList{"5003"};
        // A ';' outside quotes drops the whole extra filter, so the statement is the plain one.
        QTest::newRow("an extra filter with a separator is left out")
            << ""
            << "extra=1=1; DELETE FROM RES" << plain << plainLite << all;
        // A "--" comment drops the extra filter but keeps the filter edits' condition.
        QTest::newRow("an extra filter with a comment is left out")
            << "KNO=5001"
            << "extra=1=1 -- x"
            << "SELECT  * FROM [RES] WHERE [KNO]  = 5001 ORDER BY [KNO] "
            << "SELECT  * FROM [RES] WHERE [KNO]  = 5001 ORDER BY [KNO] " << QStringList{"5001"};
        // The ';' sits inside a quoted literal, so the extra filter is kept, and with no other
        // filter the limit stays.
        QTest::newRow("a quoted separator is text")
            << ""
            << "extra=MADI1<>'a;b'"
            << "SELECT TOP 1000  * FROM [RES] WHERE (MADI1<>'a;b') ORDER BY [KNO] "
            << "SELECT  * FROM [RES] WHERE (MADI1<>'a;b') ORDER BY [KNO]  LIMIT 1000" << all;
    }

    void statements() {
        QFETCH(QString, filters);
        QFETCH(QString, extra);
        QFETCH(QString, sqlServer);
        QFETCH(QString, sqlite);
        QFETCH(QStringList, rows);
        // The list fixture, not RecordFormFixture, so REZKISI holds no guest rows here.
        ListFormFixture fx;
        // Adds what the rows need: MADI2 and UCRET columns, reservation 5004 with a date, a MADI2
        // value for 5003 and the ODATIP lookup table.
        fx.exec(QString::fromUtf8(
            "ALTER TABLE RES ADD MADI2 NVARCHAR(100); ALTER TABLE RES ADD UCRET FLOAT;"
            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI) VALUES "
            "(5004,'104','O''Brien','G',104,'2024-05-12');"
            "UPDATE RES SET MADI2='Zeynep Kaya' WHERE KNO=5003;"
            "CREATE TABLE ODATIP (ODA SMALLINT, ADI NVARCHAR(30));"
            "INSERT INTO ODATIP VALUES (101,'Standart'),(102,'Suit'),(103,'Suit Kral'),(104,'Aile');"));
        Fields fields;
        RecordListSql::Input in = inputOf(fields, filters);
        // Each pair is split at its first '=' only, so "tab=DURUM='R'" keeps DURUM='R' whole. An
        // "extra" key matches no branch here.
        for (const QString& pair : extra.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf(u'=');
            const QString k = pair.left(eq), v = pair.mid(eq + 1);
            if (k == QLatin1String("tab")) in.tabFilter = v;
            if (k == QLatin1String("fixed")) in.fixedFilter = v;
            if (k == QLatin1String("sort")) in.sortField = v;
            if (k == QLatin1String("both")) in.nameOnBothGuests = true;
            if (k == QLatin1String("datefield")) {
                // A datefield pair turns on both dateFilterOn and dateFilterWithTime.
                in.dateFilterOn = in.dateFilterWithTime = true;
                in.dateField = v;
            }
        }
        // The extra filter may hold ";": it is the rest of the text after "extra=".
        if (const qsizetype at = extra.indexOf(QLatin1String("extra=")); at >= 0)
            in.extraFilter = extra.mid(at + 6);
        // One input, two dialects. The server text is only compared; the SQLite text is also run
        // on the database.
        const RecordListSql::Result server = RecordListSql::Build(in, SqlServerDialect());
        QCOMPARE(server.sql, sqlServer);
        const RecordListSql::Result lite = RecordListSql::Build(in, SqliteDialect());
        QCOMPARE(lite.sql, sqlite);
        // Result::top must be empty exactly when the expected SQLite text has no LIMIT.
        QCOMPARE(lite.top.isEmpty(), !sqlite.contains(QLatin1String("LIMIT")));
        QCOMPARE(knos(fx.fsdm->DB, lite.sql), rows);
        QCOMPARE(fx.value("SELECT COUNT(*) FROM RES").toInt(), 4); // nothing the filters held ran
    }

    void ignoredAndRefusedTextsAreReported() {
        Fields fields;
        RecordListSql::Input in = inputOf(fields, QStringLiteral("KNO=abc|UCRET=1.5"));
        in.extraFilter = QStringLiteral("1=1; DROP TABLE RES");
        const RecordListSql::Result r = RecordListSql::Build(in, SqliteDialect());
        // Ignored texts come as "FIELD: text" in column order.
        QCOMPARE(r.ignored, (QStringList{"KNO: abc", "UCRET: 1.5"}));
        // The dropped extra filter is reported in refused and none of it reaches the SQL.
        QVERIFY(r.refused.contains(QLatin1String("DROP TABLE RES")));
        QVERIFY(!r.sql.contains(QLatin1String("DROP")));
    }

    void layoutTextChecks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("singleSelect");
        QTest::addColumn<QString>("count");
        QTest::newRow("500") << "500" << false << "500";
        QTest::newRow("abc") << "abc" << false << "";
        QTest::newRow("0") << "0" << false << "";
        QTest::newRow("-5") << "-5" << false << "";
        QTest::newRow("1e3") << "1e3" << false << "";
        QTest::newRow("select") << "SELECT SEHIR FROM SEHIRLER" << true << "";
        QTest::newRow("select;") << "SELECT SEHIR FROM SEHIRLER;" << true << "";
        QTest::newRow("two statements") << "SELECT 1; DELETE FROM RES" << false << "";
        QTest::newRow("a closed comment") << "SELECT 1 /* x */" << true << "";
        QTest::newRow("a comment left open") << "SELECT 1 /* x" << false << "";
        QTest::newRow("not a select") << "DELETE FROM RES" << false << "";
        QTest::newRow("selection") << "SELECTION" << false << "";
    }
    void layoutTextChecks() {
        QFETCH(QString, text);
        QFETCH(bool, singleSelect);
        QFETCH(QString, count);
        // An empty result means the text was taken as one SELECT: a trailing ';' and a closed
        // comment are allowed. Any other text yields a non-empty result.
        QCOMPARE(TypedSqlCheck::ReadStatement(text, SqliteDialect()).isEmpty(), singleSelect);
        // Returns the text only when it is a whole positive integer; "0", "-5", "1e3" and "abc"
        // all give an empty string.
        QCOMPARE(RecordListSql::PositiveCount(text), count);
    }

    // The leading "&N " of a caption is not part of the value. A value before "::" must be a
    // number. A field that is not an identifier gives no condition and an error.
    void tabConditions_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("error");
        QTest::newRow("text") << "SEHIR"
                              << "&3 ANKARA"
                              << "[SEHIR]='ANKARA'" << false;
        QTest::newRow("all") << "SEHIR"
                             << "&0 HEPSI"
                             << "" << false;
        QTest::newRow("quote") << "SEHIR"
                               << "&1 O'Hara"
                               << "[SEHIR]='O''Hara'" << false;
        QTest::newRow("number") << "ODA"
                                << "&2 101:: Standart"
                                << "[ODA]=101" << false;
        QTest::newRow("no number") << "ODA"
                                   << "&2 1 OR 1=1::"
                                   << "" << true;
        QTest::newRow("field is no identifier") << "1=1 OR SEHIR"
                                                << "&3 ANKARA"
                                                << "" << true;
        QTest::newRow("date") << "TARIH"
                              << "&1 15.05.2024"
                              << "[TARIH]='2024-05-15'" << false;
    }
    void tabConditions() {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(QString, condition);
        QFETCH(bool, error);
        QString message;
        // The message is filled only on error; an error is expected exactly when the message is
        // non-empty, and the condition is then empty.
        QCOMPARE(RecordListSql::TabCondition(field, caption, SqliteDialect(), &message), condition);
        QCOMPARE(!message.isEmpty(), error);
    }
};

QTEST_MAIN(tst_RecordListSql)
#include "tst_recordlistsql.moc"
