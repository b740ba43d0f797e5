// Every statement on the file database compares text as SQL Server's Turkish case-insensitive
// collation does, whoever wrote it: the connection keeps every table's text columns in the
// Turkish collation, for files made before it did, for tables made while it is open, and
// through the indexes, views and constraints that stand on them.
#include "SqliteFile.h"
#include "SqliteTextCollation.h"
#include "SqliteTurkishCollation.h"
#include "TMorvaneDB.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Guests as a Turkish hotel keeps them; ali veli twice, in two cases.
const char* kGuests =
    "CREATE TABLE MISAFIR (ID INTEGER PRIMARY KEY, ADI NVARCHAR(40), KODU CHAR(10) NOT NULL UNIQUE, "
    "  NOTU TEXT -- kept as typed\n"
    ", YAS INTEGER, CONSTRAINT CK_YAS CHECK (YAS >= 0));"
    "CREATE INDEX IX_MISAFIR_ADI ON MISAFIR (ADI);"
    "CREATE VIEW MISAFIRLER AS SELECT ID, ADI AS ISIM FROM MISAFIR;"
    "INSERT INTO MISAFIR (ADI, KODU, YAS) VALUES ('Ahmet Çelik','m1',30),('ali veli','m2',41),"
    "('ALİ CAN','m3',25),('Çağlar','m4',33),('ılgaz','m5',19),('Zeynep','m6',52),('İnci','m7',28),"
    "('Şule','m8',36),('Hakan','m9',45),('ALİ VELİ','m10',41),('Öykü','m11',22),('Deniz','m12',60);";

QStringList column(const DbResult& r, int c = 0) {
    QStringList out;
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        out << r.value(i, c).toString();
    return out;
}

QString made(QTemporaryDir& dir, const char* sql) {
    const QString path = dir.path() + "/otel.db";
    if (!testsupport::ExecSqlite(path, QString::fromUtf8(sql))) return {};
    return path;
}

std::unique_ptr<TMorvaneDB> opened(const QString& path) {
    auto db = std::make_unique<TMorvaneDB>();
    db->setConnectionString("Provider=SQLite;Data Source=" + path);
    db->Open();
    return db;
}

} // namespace

class tst_TextColumnCollation : public QObject {
    Q_OBJECT
private slots:
    // Each kind of text comparison and order, on a file made before the connection kept its
    // columns Turkish: the rows SQL Server's collation gives.
    void everyComparisonIsTurkish_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("want");
        const QString ids = "SELECT ADI FROM MISAFIR WHERE %1 ORDER BY ID";
        QTest::newRow("= other case") << ids.arg("ADI = 'ALİ VELİ'") << QStringList{"ali veli", "ALİ VELİ"};
        QTest::newRow("= lower case")
            << "SELECT ADI FROM MISAFIR WHERE ADI = 'ali can'" << QStringList{"ALİ CAN"};
        QTest::newRow("<>") << "SELECT COUNT(*) FROM MISAFIR WHERE ADI <> 'ali can'" << QStringList{"11"};
        QTest::newRow(">= y") << ids.arg("ADI >= 'y'") << QStringList{"Zeynep"};
        QTest::newRow("< d") << ids.arg("ADI < 'd'")
                             << QStringList{"Ahmet Çelik", "ali veli", "ALİ CAN", "Çağlar", "ALİ VELİ"};
        QTest::newRow("BETWEEN a b") << ids.arg("ADI BETWEEN 'a' AND 'b'")
                                     << QStringList{"Ahmet Çelik", "ali veli", "ALİ CAN", "ALİ VELİ"};
        QTest::newRow("BETWEEN h j") << ids.arg("ADI BETWEEN 'h' AND 'j'")
                                     << QStringList{"ılgaz", "İnci", "Hakan"};
        QTest::newRow("BETWEEN r t") << ids.arg("ADI BETWEEN 'r' AND 't'") << QStringList{"Şule"};
        QTest::newRow("IN") << ids.arg("ADI IN ('ZEYNEP', 'şule', 'INCI')") << QStringList{"Zeynep", "Şule"};
        QTest::newRow("IN sub-select")
            << ids.arg("ADI IN (SELECT 'öykü' UNION SELECT 'DENİZ')") << QStringList{"Öykü", "Deniz"};
        QTest::newRow("ORDER BY") << "SELECT ADI FROM MISAFIR WHERE YAS < 40 ORDER BY ADI, ID"
                                  << QStringList{"Ahmet Çelik", "ALİ CAN", "Çağlar", "ılgaz",
                                                 "İnci",        "Öykü",    "Şule"};
        QTest::newRow("ORDER BY DESC") << "SELECT ADI FROM MISAFIR WHERE YAS > 40 ORDER BY ADI DESC, ID"
                                       << QStringList{"Zeynep", "Hakan", "Deniz", "ali veli", "ALİ VELİ"};
        QTest::newRow("GROUP BY") << "SELECT COUNT(*) FROM MISAFIR GROUP BY ADI HAVING COUNT(*) > 1"
                                  << QStringList{"2"};
        QTest::newRow("DISTINCT") << "SELECT COUNT(DISTINCT ADI) FROM MISAFIR" << QStringList{"11"};
        QTest::newRow("MIN MAX") << "SELECT MIN(ADI) || '|' || MAX(ADI) FROM MISAFIR"
                                 << QStringList{"Ahmet Çelik|Zeynep"};
        QTest::newRow("view") << "SELECT ISIM FROM MISAFIRLER WHERE ISIM BETWEEN 'ç' AND 'd' ORDER BY ID"
                              << QStringList{"Çağlar"};
        QTest::newRow("char key") << "SELECT ADI FROM MISAFIR WHERE KODU = 'M12'" << QStringList{"Deniz"};
        QTest::newRow("text") << "SELECT COUNT(*) FROM MISAFIR WHERE NOTU IS NULL OR NOTU = 'x'"
                              << QStringList{"12"};
        QTest::newRow("numbers stay numbers")
            << ids.arg("YAS >= 41 AND YAS < 50") << QStringList{"ali veli", "Hakan", "ALİ VELİ"};
    }
    void everyComparisonIsTurkish() {
        QFETCH(QString, sql);
        QFETCH(QStringList, want);
        QTemporaryDir dir;
        const QString path = made(dir, kGuests);
        QVERIFY(!path.isEmpty());
        auto db = opened(path);
        QCOMPARE(column(db->Query(sql)), want);
        // The index was built again in the new order: a lookup through it finds both cases, and
        // the file stays sound for every program that opens it.
        QCOMPARE(column(db->Query("SELECT COUNT(*) FROM MISAFIR INDEXED BY IX_MISAFIR_ADI "
                                  "WHERE ADI = 'Ali Veli'")),
                 QStringList{"2"});
        QCOMPARE(column(db->Query("PRAGMA integrity_check")), QStringList{"ok"});
    }

    // Tables made or widened while the file is open, by any statement, compare alike; the
    // schema is rewritten once, the rows stay where they were.
    void tablesMadeLaterToo() {
        QTemporaryDir dir;
        const QString path = made(dir, kGuests);
        auto db = opened(path);
        db->Execute("CREATE TABLE [NOT] (ID INTEGER PRIMARY KEY, [USER] NVARCHAR(20), METIN VARCHAR(50));"
                    "INSERT INTO [NOT] ([USER], METIN) VALUES ('İSMAİL', 'Çarşı'), ('ismail', 'Zafer')");
        QCOMPARE(column(db->Query("SELECT COUNT(*) FROM [NOT] WHERE [USER] = 'İsmail'")), QStringList{"2"});
        db->Execute("BEGIN");
        db->Execute("ALTER TABLE MISAFIR ADD UNVAN NVARCHAR(10)");
        db->Execute("UPDATE MISAFIR SET UNVAN = 'Bay' WHERE ID = 9");
        db->Execute("COMMIT");
        QCOMPARE(column(db->Query("SELECT ADI FROM MISAFIR WHERE UNVAN = 'BAY'")), QStringList{"Hakan"});
        QCOMPARE(column(db->Query("SELECT METIN FROM [NOT] ORDER BY METIN")),
                 (QStringList{"Çarşı", "Zafer"}));
        const QString schema =
            column(db->Query("SELECT sql FROM sqlite_master WHERE name = 'MISAFIR'")).value(0);
        QVERIFY2(schema.contains("NOTU TEXT COLLATE TURKISH -- kept as typed"), qPrintable(schema));
        QVERIFY2(schema.contains("CHECK (YAS >= 0))"), qPrintable(schema));
        db->Close();
        // Opened again, nothing is left to change.
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        InstallTurkishCollation(raw);
        QString error;
        QVERIFY(CollateTextColumnsTurkish(raw, &error));
        QVERIFY(error.isEmpty());
        sqlite3_close(raw);
    }

    // Two keys that the collation makes equal: the file is left as it was, whole and usable.
    void keysThatWouldClashLeaveTheFileAlone() {
        QTemporaryDir dir;
        const QString path = made(dir, "CREATE TABLE KOD (KODU NVARCHAR(10) PRIMARY KEY, ADI NVARCHAR(20));"
                                       "INSERT INTO KOD VALUES ('ab', 'x'), ('AB', 'y');");
        auto db = opened(path);
        QCOMPARE(column(db->Query("SELECT ADI FROM KOD WHERE KODU = 'AB'")), QStringList{"y"});
        QCOMPARE(column(db->Query("PRAGMA integrity_check")), QStringList{"ok"});
        QVERIFY(!column(db->Query("SELECT sql FROM sqlite_master WHERE name = 'KOD'"))
                     .value(0)
                     .contains("TURKISH"));
    }

    // The column list as the schema text has it: quoted names, type arguments, constraints in
    // any order, comments; what is already collated and what is no column stays as written.
    void declarationsRewritten_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("want");
        QTest::newRow("plain") << "CREATE TABLE T (A NVARCHAR(10), B INTEGER)" << QStringList{"A"}
                               << "CREATE TABLE T (A NVARCHAR(10) COLLATE TURKISH, B INTEGER)";
        QTest::newRow("quoted names")
            << "CREATE TABLE [T] ([USER] NVARCHAR(30), \"a,b\" TEXT, `c` CHAR(2))"
            << QStringList{"user", "A,B", "c"}
            << "CREATE TABLE [T] ([USER] NVARCHAR(30) COLLATE TURKISH, \"a,b\" TEXT "
               "COLLATE TURKISH, `c` CHAR(2) COLLATE TURKISH)";
        QTest::newRow("constraints")
            << "CREATE TABLE T (K CHAR(5) NOT NULL PRIMARY KEY, D TEXT DEFAULT 'a,)')"
            << QStringList{"K", "D"}
            << "CREATE TABLE T (K CHAR(5) NOT NULL PRIMARY KEY COLLATE TURKISH, D TEXT "
               "DEFAULT 'a,)' COLLATE TURKISH)";
        QTest::newRow("already collated")
            << "CREATE TABLE T (A TEXT COLLATE NOCASE, B TEXT)" << QStringList{"A", "B"}
            << "CREATE TABLE T (A TEXT COLLATE NOCASE, B TEXT COLLATE TURKISH)";
        QTest::newRow("table constraint named like a column")
            << "CREATE TABLE T (UNIQUE_ TEXT, UNIQUE (UNIQUE_))" << QStringList{"UNIQUE_", "UNIQUE"}
            << "CREATE TABLE T (UNIQUE_ TEXT COLLATE TURKISH, UNIQUE (UNIQUE_))";
        QTest::newRow("comments")
            << "CREATE TABLE T ( -- the guests\n A TEXT /* name */, B TEXT -- note\n)"
            << QStringList{"A", "B"}
            << "CREATE TABLE T ( -- the guests\n A TEXT COLLATE TURKISH /* name */, B TEXT "
               "COLLATE TURKISH -- note\n)";
        QTest::newRow("unclosed") << "CREATE TABLE T (A TEXT" << QStringList{"A"} << "CREATE TABLE T (A TEXT";
    }
    void declarationsRewritten() {
        QFETCH(QString, sql);
        QFETCH(QStringList, columns);
        QFETCH(QString, want);
        QCOMPARE(WithTurkishTextColumns(sql, columns), want);
    }
};

QTEST_MAIN(tst_TextColumnCollation)
#include "tst_TextColumnCollation.moc"
