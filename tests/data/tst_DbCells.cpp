// Result cells keep SQLite's values and convert them when read: every value must come out
// exactly as the statement path's own read gives it, whatever the declared type and the
// stored kind, and the stored texts must outlive the result they came in.
#include "SqliteFile.h"

#include "DbBackend.h"
#include "TMorvaneDB.h"

#include <QTemporaryDir>
#include <QtTest>

class TestDbCells : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    TMorvaneDB m_db;

private slots:
    void initTestCase() {
        m_path = m_dir.path() + "/cells.db";
        QVERIFY(testsupport::ExecSqlite(m_path, "CREATE TABLE X (A INTEGER)"));
        m_db.setConnectionString("Provider=SQLite;Data Source=" + m_path);
    }

    void sameAsStatementRead_data() {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("literal");
        const QStringList integers{"5", "-7", "2.5", "'12'", "'abc'", "''", "NULL", "x'00ff'"};
        const QStringList texts{"'Ada'", "''", "'Şükrü Öğüt'", "12", "1.5", "1e20", "x'41'", "NULL"};
        const QStringList reals{"1.25", "3", "'x'", "''", "NULL"};
        const QStringList flags{"1", "0", "0.5", "'T'", "NULL"};
        const QStringList times{
            "'2024-05-01 12:30:00'", "'2024-05-01'", "'12:30:00'", "45000.5", "'garbage'", "NULL"};
        const QStringList blobs{"x'0102'", "'text'", "7", "NULL"};
        const QList<QPair<QString, QStringList>> groups{
            {"INTEGER", integers}, {"SMALLINT", integers}, {"VARCHAR(20)", texts}, {"NVARCHAR(20)", texts},
            {"TEXT", texts},       {"FLOAT", reals},       {"MONEY", reals},       {"BIT", flags},
            {"DATETIME", times},   {"DATE", times},        {"TIME", times},        {"BLOB", blobs},
            {"IMAGE", blobs},      {"", integers + texts}};
        for (const auto& [declared, literals] : groups)
            for (const QString& literal : literals)
                QTest::addRow("%s %s", qPrintable(declared.isEmpty() ? "untyped" : declared),
                              qPrintable(literal))
                    << declared << literal;
    }
    void sameAsStatementRead() {
        QFETCH(QString, declared);
        QFETCH(QString, literal);
        m_db.Execute("DROP TABLE IF EXISTS T");
        m_db.Execute("CREATE TABLE T (V " + declared + ")");
        m_db.Execute("INSERT INTO T VALUES (" + literal + ")");
        DbResult result = m_db.Query("SELECT V FROM T");
        auto st = m_db.Prepare("SELECT V FROM T");
        m_db.ExecutePrepared(*st, "SELECT V FROM T");
        QVERIFY(st->fetch());
        const QVariant want = st->value(0);
        st.reset();
        QCOMPARE(result.columns[0].type, FieldTypeFromDeclared(declared));
        for (int read = 0; read < 2; ++read) { // the second read comes from the converted cell
            const QVariant got = result.value(0, 0);
            QCOMPARE(got.typeId(), want.typeId());
            QCOMPARE(got.isNull(), want.isNull());
            QCOMPARE(got, want);
            if (got.typeId() == QMetaType::QString)
                QCOMPARE(got.toString().isNull(), want.toString().isNull());
        }
    }

    // Texts live in the cells' own storage: copies keep them after the result is gone, and
    // values stored later replace what was read. The rows span more than one block of cells.
    void copiesAndStores() {
        m_db.Execute("DROP TABLE IF EXISTS T");
        m_db.Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, AD VARCHAR(40))");
        m_db.Execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)"
            " INSERT INTO T SELECT i, 'Misafir ' || i || replace(hex(zeroblob(i % 300)), '00', 'x') FROM n");
        m_db.Execute("UPDATE T SET AD = printf('%.*c', 100000, 'y') WHERE ID = 100"); // a block of its own
        DbResult copy;
        {
            DbResult result = m_db.Query("SELECT ID, AD FROM T ORDER BY ID");
            QCOMPARE(result.rowCount(), 10000);
            copy = result;
            result.cells.set(1, QStringLiteral("changed in the original"));
        }
        for (qsizetype r = 0; r < 10000; ++r) {
            if (r == 99) continue;
            QCOMPARE(copy.value(r, 0).toLongLong(), r + 1);
            QCOMPARE(copy.value(r, 1).toString(),
                     QString("Misafir %1").arg(r + 1) + QString((r + 1) % 300, u'x'));
        }
        QCOMPARE(copy.value(99, 1).toString(), QString(100000, u'y'));
        copy.cells.set(3, QVariant());
        copy.cells.set(2, QDate(2024, 5, 1));
        copy.cells.push_back(7);
        copy.cells.push_back(QStringLiteral("son"));
        QVERIFY(copy.value(1, 1).isNull());
        QCOMPARE(copy.value(1, 0), QVariant(QDate(2024, 5, 1)));
        QCOMPARE(copy.value(10000, 0), QVariant(7));
        QCOMPARE(copy.value(10000, 1), QVariant(QStringLiteral("son")));
        QCOMPARE(copy.rowCount(), 10001);
    }
};

QTEST_GUILESS_MAIN(TestDbCells)
#include "tst_DbCells.moc"
