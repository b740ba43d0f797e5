// The report query dialog's conditions: what BuildReportWhere makes of the rows, the extra
// condition, the sort and the group-by field, as SQL Server text to the character and as
// SQLite text run on the database file.
#include "ReportQueryFixture.h"

#include <QComboBox>
#include <QLineEdit>

using namespace reportquerytest;

namespace {

// The layout's field line is the list every condition row and group-by field is checked against: a
// field named in a row must be one of these, or the build is refused. The fields marked ":N" (KNO,
// ODA, NUMARA, CIFT) are the ones whose expected values appear unquoted, and CITARIHI, marked
// ":D", is the one whose rows become date comparisons.
const QStringList kLayout{"<128>Rezervasyon Listesi", "No   Oda  Ad",
                          "{[KNO:N ][ODANO ][MADI1      ][CITARIHI:D][ODA:N][NUMARA:N][CIFT:N]}"};
// Most rows build on this statement: it has its own WHERE, which spliced() brackets, and its own
// ORDER BY KNO, which a user sort or group-by field replaces.
const QString kSql = QStringLiteral("SELECT KNO, ODANO, MADI1 FROM RES WHERE DURUM<>'X' ORDER BY KNO");
// kSql with the conditions spliced in.
QString spliced(const QString& conditions) {
    // The row conditions are trimmed only at the ends, so inner spacing stays as the dialog writes
    // it, e.g. spliced("KNO   <= 5002  ") gives "... WHERE (KNO   <= 5002) AND (DURUM<>'X') ORDER
    // BY KNO".
    return "SELECT KNO, ODANO, MADI1 FROM RES WHERE (" + conditions.trimmed() +
           ") AND (DURUM<>'X') ORDER BY KNO";
}
// The KNO values expected from SQLite when nothing filters the rows out, in the statement's own
// order.
const QStringList kAll{"5001", "5002", "5003"};

} // namespace

class TestReportWhere : public QObject {
    Q_OBJECT
private slots:
    void buildReportWhere_data();
    void buildReportWhere();
};

// Each row's text goes to SQL Server exactly as given in "server". The SQLite text is run, and its
// KNO values must equal "lite" in order. "error" must match for both dialects, and when it is set
// no SQL is compared.
void TestReportWhere::buildReportWhere_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows"); // field|first|last
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("server");   // the SQL on SQL Server; empty with an error
    QTest::addColumn<QStringList>("lite"); // KNO of the rows the SQLite text gives
    QTest::addColumn<QString>("error");    // for both dialects

    // An empty list, used for no condition rows and for an empty SQLite result.
    const QStringList none;
    // With no WHERE in the statement, a row's condition has nowhere to be spliced, so the SQL is
    // sent unchanged and every row comes back.
    QTest::newRow("no WHERE runs unfiltered")
        << "SELECT KNO FROM RES ORDER BY KNO" << QStringList{"KNO|5002|"} << ""
        << ""
        << ""
        << "SELECT KNO FROM RES ORDER BY KNO" << kAll << "";
    // The row's condition is spliced into every WHERE, the sub-select's included, each time
    // bracketed before the existing condition.
    QTest::newRow("two WHERE both filtered")
        << "SELECT KNO FROM RES WHERE KNO IN (SELECT KNO FROM RES WHERE ODA>0) ORDER BY KNO"
        << QStringList{"KNO|5002|"} << ""
        << ""
        << ""
        << "SELECT KNO FROM RES WHERE (KNO   >= 5002) AND (KNO IN (SELECT KNO FROM RES WHERE (KNO   >= 5002) "
           "AND (ODA>0))) ORDER BY KNO"
        << QStringList{"5002", "5003"} << "";
    // A row needs both a field and at least one value: "ODANO||" and "|101|" each add nothing.
    QTest::newRow("a value or the field missing adds nothing")
        << kSql << QStringList{"ODANO||", "|101|"} << ""
        << ""
        << "" << kSql << kAll << "";
    // Only a last value gives "<=", only a first value gives ">=", and both give BETWEEN.
    QTest::newRow("only the last value")
        << kSql << QStringList{"KNO||5002"} << ""
        << ""
        << "" << spliced("KNO   <= 5002  ") << QStringList{"5001", "5002"} << "";
    // Conditions from several rows are joined with AND inside one bracket; the text field ODANO
    // gets a quoted value, the numeric KNO does not.
    QTest::newRow("two rows joined by AND")
        << kSql << QStringList{"KNO|5001|5002", "ODANO|102|"} << ""
        << ""
        << "" << spliced("KNO   BETWEEN 5001 AND 5002    AND  ODANO   >= '102'  ") << QStringList{"5002"}
        << "";
    // On SQLite the range from 'a' to 'b' must still match a name that starts with a capital, as
    // the server's case-insensitive collation would.
    QTest::newRow("a text range compares as the server's Turkish collation")
        << kSql << QStringList{"MADI1|a|b"} << ""
        << ""
        << "" << spliced("MADI1   BETWEEN 'a' AND 'b'  ") << QStringList{"5001"} << "";
    // The lower-case bound 'ali veli' still reaches the capitalised name, so the comparison
    // ignores case on both dialects.
    QTest::newRow("a text bound in another case")
        << kSql << QStringList{"MADI1||ali veli"} << ""
        << ""
        << "" << spliced("MADI1   <= 'ali veli'  ") << QStringList{"5001"} << "";
    // A select alias can't be used in WHERE, so the row's NUMARA becomes the expression behind it,
    // R.KNO.
    QTest::newRow("alias of a column")
        << "SELECT R.KNO AS NUMARA, R.ODANO FROM RES R WHERE R.DURUM='R' ORDER BY R.KNO"
        << QStringList{"NUMARA|5001|5003"} << ""
        << ""
        << ""
        << "SELECT R.KNO AS NUMARA, R.ODANO FROM RES R WHERE (R.KNO   BETWEEN 5001 AND 5003) AND "
           "(R.DURUM='R') "
           "ORDER BY R.KNO"
        << QStringList{"5001", "5003"} << "";
    // The expression behind CIFT is written without its spaces, "ODA * 2" becoming "ODA*2".
    QTest::newRow("alias of an expression")
        << "SELECT KNO, ODA * 2 AS CIFT FROM RES WHERE 1=1 ORDER BY KNO" << QStringList{"CIFT|4|"} << ""
        << ""
        << ""
        << "SELECT KNO, ODA * 2 AS CIFT FROM RES WHERE (ODA*2   >= 4) AND (1=1) ORDER BY KNO"
        << QStringList{"5002", "5003"} << "";
    // KNOADI merely starts with KNO; the field KNO keeps its own name and is not taken for that
    // alias.
    QTest::newRow("an alias that only starts with the field")
        << "SELECT KNO, MADI1 AS KNOADI FROM RES WHERE 1=1 ORDER BY KNO" << QStringList{"KNO|5003|"} << ""
        << ""
        << ""
        << "SELECT KNO, MADI1 AS KNOADI FROM RES WHERE (KNO   >= 5003) AND (1=1) ORDER BY KNO"
        << QStringList{"5003"} << "";
    // An apostrophe in a text value is doubled inside the quoted literal.
    QTest::newRow("O'Brien") << kSql << QStringList{"MADI1|O'Brien|O'Brien"} << ""
                             << ""
                             << "" << spliced("MADI1   BETWEEN 'O''Brien' AND 'O''Brien'  ")
                             << QStringList{"5002"} << "";
    // A double quote and "--" stay inside the single-quoted literal, so the condition compares
    // against that text and matches nothing.
    QTest::newRow("a double quote stays inside its literal")
        << kSql << QStringList{"MADI1|x\" OR 1=1 --|"} << ""
        << ""
        << "" << spliced("MADI1   >= 'x\" OR 1=1 --'  ") << none << "";
    // A decimal comma in a numeric value is written with a point: 1,5 becomes 1.5.
    QTest::newRow("1,5 in the workstation format")
        << kSql << QStringList{"ODA|1,5|"} << ""
        << ""
        << "" << spliced("ODA   >= 1.5  ") << QStringList{"5002", "5003"} << "";
    // A value that is not a number in a numeric field stops the build with the field's name in the
    // message.
    QTest::newRow("abc is no number") << kSql << QStringList{"ODA|abc|"} << ""
                                      << ""
                                      << ""
                                      << "" << none << QString::fromUtf8("Sayısal değer bekleniyor: ODA");
    // Dates typed as day.month.year are written month.day.year, and the last day is made inclusive
    // by comparing "<" against the next day: 13.05.2009 becomes < '05.14.2009'.
    QTest::newRow("a date range") << kSql << QStringList{"CITARIHI|12.05.2009|13.05.2009"} << ""
                                  << ""
                                  << ""
                                  << spliced("(CITARIHI   >= '05.12.2009' AND CITARIHI   < '05.14.2009')")
                                  << QStringList{"5001", "5002"} << "";
    // 31.02.2009 is no date, so the build stops and names the field.
    QTest::newRow("no date") << kSql << QStringList{"CITARIHI|31.02.2009|"} << ""
                             << ""
                             << ""
                             << "" << none << QString::fromUtf8("Tarih değeri bekleniyor: CITARIHI");
    // "bugun", in any case, in a date row becomes today's date, written in the same month.day.year
    // form as other dates.
    QTest::newRow("BUGUN in a date row")
        << kSql << QStringList{"CITARIHI|bugun|"} << ""
        << ""
        << "" << spliced("CITARIHI   >= '05.14.2009'  ") << QStringList{"5003"} << "";
    // In a text field BUGUN is an ordinary word and stays quoted as typed.
    QTest::newRow("BUGUN in a text value stays a word")
        << kSql << QStringList{"MADI1|BUGUN|BUGUN"} << ""
        << ""
        << "" << spliced("MADI1   BETWEEN 'BUGUN' AND 'BUGUN'  ") << none << "";
    // BUGUN in the report's own SQL is also replaced by a date literal.
    QTest::newRow("BUGUN in the report SQL")
        << "SELECT KNO FROM RES WHERE CITARIHI<BUGUN ORDER BY KNO" << none << ""
        << ""
        << ""
        << "SELECT KNO FROM RES WHERE CITARIHI<'05.14.2009' ORDER BY KNO" << QStringList{"5001", "5002"}
        << "";
    // The extra condition loses its leading AND. Double quotes become single quotes, the "*"
    // wildcard becomes "%" and BUGUN becomes a date. It is then bracketed after the rows' bracket.
    QTest::newRow("extra condition converted as typed")
        << kSql << QStringList{"KNO|5001|5003"} << " AND MADI1 LIKE \"Ali*\" AND CITARIHI<BUGUN"
        << ""
        << "" << spliced("(KNO   BETWEEN 5001 AND 5003) AND (MADI1 LIKE 'Ali%' AND CITARIHI<'05.14.2009')")
        << QStringList{"5001"} << "";
    // A group-by field becomes the whole ORDER BY, replacing the statement's own; the expected
    // text keeps two spaces before ORDER BY.
    QTest::newRow("group-by field sorts first")
        << kSql << none << ""
        << ""
        << "ODANO"
        << "SELECT KNO, ODANO, MADI1 FROM RES WHERE DURUM<>'X'  ORDER BY ODANO" << kAll << "";
    // The group-by field comes first and the typed sort follows it after a comma with no space.
    QTest::newRow("group-by field before the sort")
        << kSql << none << ""
        << "MADI1 DESC"
        << "ODANO"
        << "SELECT KNO, ODANO, MADI1 FROM RES WHERE DURUM<>'X'  ORDER BY ODANO,MADI1 DESC" << kAll << "";
    // A sort that already starts with the group-by field is used as it is, so DESC reverses the
    // rows.
    QTest::newRow("group-by field not repeated")
        << kSql << none << ""
        << "ODANO DESC"
        << "ODANO"
        << "SELECT KNO, ODANO, MADI1 FROM RES WHERE DURUM<>'X'  ORDER BY ODANO DESC"
        << QStringList{"5003", "5002", "5001"} << "";
    // A typed sort replaces the statement's ORDER BY KNO instead of being added to it.
    QTest::newRow("ORDER BY replaced")
        << kSql << QStringList{"KNO|5001|"} << ""
        << "MADI1"
        << ""
        << "SELECT KNO, ODANO, MADI1 FROM RES WHERE (KNO   >= 5001) AND (DURUM<>'X')  "
           "ORDER BY MADI1"
        << QStringList{"5001", "5003", "5002"} << "";
    QTest::newRow("ORDER BY kept") << kSql << QStringList{"KNO|5001|"} << ""
                                   << ""
                                   << "" << spliced("KNO   >= 5001  ") << kAll << "";
    // A sort by an alias is written as the aliased expression, and a statement with no ORDER BY
    // gains one.
    QTest::newRow("sort by an alias takes its expression")
        << "SELECT R.KNO AS NUMARA FROM RES R WHERE 1=1" << none << ""
        << "NUMARA"
        << ""
        << "SELECT R.KNO AS NUMARA FROM RES R WHERE 1=1 ORDER BY R.KNO" << kAll << "";

    // One refusal message, shared by the SQL, the extra condition and the sort whenever they name
    // CONFIG or USERS.
    const QString refused = QStringLiteral("Bu tablolarla rapor alinamaz");
    QTest::newRow("refused: a system table in the SQL") << "SELECT * FROM CONFIG WHERE 1=1" << none << ""
                                                        << ""
                                                        << ""
                                                        << "" << none << refused;
    QTest::newRow("refused: a system table in the extra condition")
        << kSql << none << " AND KNO IN (SELECT KNO FROM USERS)"
        << ""
        << ""
        << "" << none << refused;
    QTest::newRow("refused: a system table in the sort") << kSql << none << ""
                                                         << "(SELECT MAX(DEGER) FROM CONFIG)"
                                                         << ""
                                                         << "" << none << refused;
    // The whole typed field text must be a layout field, so text carrying SQL is refused and
    // quoted in full in the message.
    QTest::newRow("refused: a field not in the list")
        << kSql << QStringList{"1=1 OR KNO|1|"} << ""
        << ""
        << ""
        << "" << none << QString::fromUtf8("Rapor alanlarında olmayan alan: 1=1 OR KNO");
    QTest::newRow("refused: a group-by field not in the list")
        << kSql << none << ""
        << ""
        << "KNO; DELETE FROM RES"
        << "" << none << QString::fromUtf8("Rapor alanlarında olmayan alan: KNO; DELETE FROM RES");
}

// The report is written once, and the conditions are then built on SQL Server first and on SQLite
// second, each time from a new dialog.
void TestReportWhere::buildReportWhere() {
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    QFETCH(QString, extra);
    QFETCH(QString, order);
    QFETCH(QString, group);
    QFETCH(QString, server);
    QFETCH(QStringList, lite);
    QFETCH(QString, error);

    ReportQueryFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.writeReport("T.RPR", QStringList{sql} + kLayout));
    for (const bool sqlServer : {true, false}) {
        IsSqlServer = sqlServer;
        auto d = f.dialog("T.RPR");
        // Each row string must split into exactly three parts; row i fills the i-th field box and
        // the first and last value edits.
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList parts = rows[i].split(u'|');
            d->TableCB[i]->setEditText(parts[0]);
            d->EDeger[i]->setText(parts[1]);
            d->EDegerS[i]->setText(parts[2]);
        }
        d->EkWhere->setText(extra);
        d->OrderByEdit->setEditText(order);
        d->GruplaE->setEditText(group);
        // errorOf gives the text of the error the build raised, or an empty string, so a missing
        // error and a wrong one both fail here.
        QCOMPARE(errorOf([&] { d->BuildReportWhere(); }), error);
        if (!error.isEmpty()) continue;
        if (sqlServer) {
            QCOMPARE(ReportSql, server);
        } else {
            IsSqlServer = false;
            // f.column runs the built text on the SQLite file and returns the first column, which
            // is KNO in every row that gets this far.
            QCOMPARE(f.column(ReportSql), lite);
        }
    }
}

QTEST_MAIN(TestReportWhere)
#include "tst_reportquery_where.moc"
