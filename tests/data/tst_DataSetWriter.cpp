// The dataset writer on its own: which columns it writes and which find the row, the text
// and parameters of its statements on an SQLite file and on a SQL Server connection, the
// optimistic WHERE, and batches that write all or nothing.
#include "SqliteFile.h"

#include "DataSetWriter.h"
#include "DbBackend.h"
#include "TMorvaneDB.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A SQL Server that is not there: keeps every statement sent with its bound values, finds
// one row for every UPDATE and DELETE and numbers new rows from 41.
struct ServerLog {
    // Every statement text sent, in order, whether run directly or through a prepared statement.
    QStringList sql;
    // The values bound for each entry of sql, at the same index.
    QList<QVariantList> params;
    // Counts prepare() calls, so a test can tell reuse of a compiled statement from a new compile.
    int prepares = 0;
    // Returned by lastInsertId and then incremented, so the first insert on a fresh log gets 41.
    qint64 nextIdentity = 41;
    // What every UPDATE and DELETE reports as affected, so the writer sees its row as found.
    qint64 rowsFound = 1;
};

// execute appends the statement text and the values bound so far to the shared log. fetch never
// yields a row. rowsAffected is one for an INSERT and the log's rowsFound otherwise.
class ServerStatement : public DbStatement {
public:
    ServerStatement(ServerLog* log, QString sql) : m_log(log), m_sql(std::move(sql)) {}
    // The placeholder count is the number of ? characters in the text.
    int parameterCount() const override { return int(m_sql.count(u'?')); }
    void bindValue(int index, const QVariant& value) override {
        // Grows the list on demand so values can be bound in any order; slots never bound stay
        // null.
        if (m_bound.size() <= index) m_bound.resize(index + 1);
        m_bound[index] = value;
    }
    void execute() override {
        m_log->sql << m_sql;
        m_log->params << m_bound;
    }
    bool fetch() override { return false; }
    QVariant value(int) const override { return {}; }
    const QVector<DbColumn>& columns() const override { return m_columns; }
    qint64 rowsAffected() const override {
        return m_sql.startsWith(QLatin1String("INSERT")) ? 1 : m_log->rowsFound;
    }

private:
    ServerLog* m_log;
    QString m_sql;
    QVariantList m_bound;
    QVector<DbColumn> m_columns;
};

// The backend the factory installs for SQL Server connections. open, close and the transaction
// calls only set flags, and direct runs go into the log. Each prepare() counts itself and returns
// a new recording statement.
class ServerBackend : public DbBackend {
public:
    explicit ServerBackend(ServerLog* log) : m_log(log) {}
    void open(const QString&, int) override { m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    DbResult run(const QString& sql, const QVariantList& params, bool) override {
        m_log->sql << sql;
        m_log->params << params;
        return {};
    }
    std::unique_ptr<DbStatement> prepare(const QString& sql) override {
        ++m_log->prepares;
        return std::make_unique<ServerStatement>(m_log, sql);
    }
    qint64 lastInsertId() override { return m_log->nextIdentity++; }
    void setCommandTimeout(int) override {}
    void begin(bool) override { m_tx = true; }
    void commit() override { m_tx = false; }
    void rollback() override { m_tx = false; }
    bool inTransaction() const override { return m_tx; }

private:
    ServerLog* m_log;
    bool m_open = false;
    bool m_tx = false;
};

// KART has an INTEGER PRIMARY KEY, which SQLite numbers itself, and ADET defaults to 5. ODA has no
// primary key, and its only row has a NULL ODANO. FIYAT has a two-column key. KART starts with one
// row, so SQLite's next number is 2.
const char* kDdl =
    "CREATE TABLE KART (KARTID INTEGER PRIMARY KEY, AD VARCHAR(40), TUTAR FLOAT,"
    " ADET INTEGER DEFAULT 5, GIRIS DATETIME);"
    "CREATE TABLE ODA (ODANO VARCHAR(10), KAT INTEGER);"
    "CREATE TABLE FIYAT (ODATIP VARCHAR(10), TARIH DATE, FIYAT FLOAT, PRIMARY KEY (ODATIP, TARIH));"
    "INSERT INTO KART VALUES (1, 'Ada', 1.5, 2, NULL);"
    "INSERT INTO ODA VALUES (NULL, 3);";

// The columns as the writer holds them: "[NAME]" with * for a key, + for an auto-numbered
// column and ~ for one that never stands in the optimistic WHERE.
QString describe(const DataSetWriter& w) {
    // One token per column in the writer's order, joined by single spaces, for example "[KARTID]*+
    // [AD]".
    QStringList out;
    for (const DataSetWriter::Column& c : w.columns())
        out << c.sqlName + (c.key ? "*" : "") + (c.autoInc ? "+" : "") + (c.comparable ? "" : "~");
    return out.join(u' ');
}

std::vector<QVariant> row(const QVariantList& values) {
    return std::vector<QVariant>(values.begin(), values.end());
}

// "1100" marks the slots the user set.
std::vector<bool> mask(const QString& bits) {
    // Any character other than '1' counts as unset; the mask has one slot per character.
    std::vector<bool> out;
    for (QChar c : bits)
        out.push_back(c == u'1');
    return out;
}

QVariant null() {
    return QVariant();
}

} // namespace

// Lets std::vector<QVariant> be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(std::vector<QVariant>)

class TestDataSetWriter : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The SQLite file for the current test and data row, rebuilt by init().
    QString m_path;
    // Connection to that file; its WillExecute hook records each statement text into m_fileSql.
    std::unique_ptr<TMorvaneDB> m_file;
    // Its SQL Server provider makes the factory give it a ServerBackend that records into m_log.
    std::unique_ptr<TMorvaneDB> m_server;
    ServerLog m_log;
    QStringList m_fileSql;

    // The column metadata the SQLite connection reports for a SELECT, which is what the writer is
    // given.
    QVector<DbColumn> columnsOf(const QString& sql) { return m_file->Query(sql).columns; }
    // Reads one value by file path through testsupport::SqliteValue rather than through m_file,
    // and returns it as text.
    QString fileValue(const QString& sql) const { return testsupport::SqliteValue(m_path, sql).toString(); }

private slots:
    void initTestCase() {
        // Registered once for the whole run: SQL Server providers get a ServerBackend bound to
        // m_log. Any other provider gets nullptr, leaving the backend choice to TMorvaneDB.
        TMorvaneDB::SetBackendFactory([this](const TMorvaneDB& db) -> std::unique_ptr<DbBackend> {
            if (!db.IsSqlServerProvider()) return nullptr;
            return std::make_unique<ServerBackend>(&m_log);
        });
    }
    // Clears the factory, which captures this object.
    void cleanupTestCase() { TMorvaneDB::SetBackendFactory(nullptr); }

    void init() {
        // One file per test function and data tag, with spaces in the tag replaced, so rows never
        // share data; any leftover file is removed before the DDL builds it again.
        m_path =
            m_dir.path() + "/" + QTest::currentTestFunction() + "_" +
            (QTest::currentDataTag() ? QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_') : "") +
            ".db";
        QFile::remove(m_path);
        QVERIFY(testsupport::ExecSqlite(m_path, QString::fromLatin1(kDdl)));
        m_file = std::make_unique<TMorvaneDB>();
        m_file->setConnectionString("Provider=SQLite;Data Source=" + m_path);
        m_fileSql.clear();
        m_file->WillExecute = [this](TMorvaneDB&, const QString& sql) { m_fileSql << sql; };
        m_server = std::make_unique<TMorvaneDB>();
        m_server->setConnectionString("Provider=SQLOLEDB;Data Source=127.0.0.1;Initial Catalog=OTEL");
        // A fresh log per test, so the prepare count restarts at 0 and identities at 41.
        m_log = ServerLog();
    }

    // A primary key is marked *, and KARTID also +. Floats, dates and date-times get ~. A table
    // with no primary key takes its first column as key, and both columns of a composite key are
    // keys. In a join only the named table's columns are kept. Computed columns are dropped, and
    // an alias is written under its base name, in select order.
    void keyChoice_data() {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("primary key") << "SELECT * FROM KART"
                                     << "KART"
                                     << "[KARTID]*+ [AD] [TUTAR]~ [ADET] [GIRIS]~";
        QTest::newRow("no primary key: the first column") << "SELECT * FROM ODA"
                                                          << "ODA"
                                                          << "[ODANO]* [KAT]";
        QTest::newRow("composite key") << "SELECT * FROM FIYAT"
                                       << "FIYAT"
                                       << "[ODATIP]* [TARIH]*~ [FIYAT]~";
        QTest::newRow("join: the table's own columns")
            << "SELECT K.KARTID, O.ODANO, K.AD FROM KART K JOIN ODA O ON O.KAT = K.ADET"
            << "KART"
            << "[KARTID]*+ [AD]";
        QTest::newRow("join: the other table")
            << "SELECT K.KARTID, O.ODANO, O.KAT FROM KART K JOIN ODA O ON 1=1"
            << "ODA"
            << "[ODANO]* [KAT]";
        QTest::newRow("expressions stay out")
            << "SELECT KARTID, ADET * 2 AS IKI, AD || '!' AS HAY, AD FROM KART"
            << "KART"
            << "[KARTID]*+ [AD]";
        QTest::newRow("an alias writes its base column") << "SELECT AD AS ISIM, KARTID AS NO FROM KART"
                                                         << "KART"
                                                         << "[AD] [KARTID]*+";
    }
    void keyChoice() {
        QFETCH(QString, select);
        QFETCH(QString, table);
        DataSetWriter w;
        w.setColumns(table, columnsOf(select));
        QVERIFY(w.hasColumns());
        QTEST(describe(w), "columns");
        QCOMPARE(w.table(), table);
    }

    // A driver that names no base tables: columns with a declared type are written, those
    // without one are expressions.
    void keyChoiceWithoutTableNames() {
        // TOPLAM has no declared type and is dropped. KOD, the first column kept, becomes the key,
        // and neither string column gets ~.
        QVector<DbColumn> cols(3);
        cols[0].name = "KOD";
        cols[0].declaredType = "varchar";
        cols[0].type = DbFieldType::String;
        cols[1].name = "TOPLAM";
        cols[2].name = "ADI";
        cols[2].declaredType = "nvarchar";
        cols[2].type = DbFieldType::WideString;
        DataSetWriter w;
        w.setColumns("STOK", cols);
        QCOMPARE(describe(w), QString("[KOD]* [ADI]"));
    }

    // An empty table name is refused first. A select whose columns are all computed, or all from
    // another table, leaves nothing to write. Each case must throw EUserError and leave the writer
    // with no columns.
    void refusals_data() {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("no table") << "SELECT * FROM KART"
                                  << ""
                                  << "no table to update";
        QTest::newRow("only expressions") << "SELECT COUNT(*) AS N FROM KART"
                                          << "KART"
                                          << "no column to update";
        QTest::newRow("another table's columns") << "SELECT * FROM ODA"
                                                 << "KART"
                                                 << "no column to update";
    }
    void refusals() {
        QFETCH(QString, select);
        QFETCH(QString, table);
        QFETCH(QString, message);
        DataSetWriter w;
        try {
            w.setColumns(table, columnsOf(select));
            QFAIL("no error");
        } catch (const EUserError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QVERIFY(!w.hasColumns());
    }

    // Each statement is built, then run on the SQLite file and on the SQL Server connection:
    // both get the same text with the same values, and an insert reads its number back.
    void statementShapes_data() {
        // An insert lists only the columns set in the mask. 01100 leaves ADET to its default,
        // while 01010 sends an explicit NULL, and a mask with no set slot becomes DEFAULT VALUES.
        // identitySlot is 0 when the key is unset and its number is read back, and -1 when the
        // caller gives it. An update sets the changed columns, then binds the key and the changed
        // comparable columns' read values in WHERE. A delete matches on the key alone.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<std::vector<QVariant>>("original");
        QTest::addColumn<std::vector<QVariant>>("values");
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("identitySlot");
        const auto stored = row({1, "Ada", 1.5, 2, null()});
        QTest::newRow("insert: the set columns")
            << "insert" << stored << row({null(), "Eda", 2.5, null(), null()}) << "01100"
            << "INSERT INTO [KART] ([AD],[TUTAR]) VALUES (?,?)" << QVariantList{"Eda", 2.5} << 0;
        QTest::newRow("insert: an empty value set on purpose")
            << "insert" << stored << row({null(), "Eda", null(), null(), null()}) << "01010"
            << "INSERT INTO [KART] ([AD],[ADET]) VALUES (?,?)" << QVariantList{"Eda", null()} << 0;
        QTest::newRow("insert: nothing set")
            << "insert" << stored << row({null(), null(), null(), null(), null()}) << "00000"
            << "INSERT INTO [KART] DEFAULT VALUES" << QVariantList{} << 0;
        QTest::newRow("insert: the number given")
            << "insert" << stored << row({7, "Eda", null(), null(), null()}) << "11000"
            << "INSERT INTO [KART] ([KARTID],[AD]) VALUES (?,?)" << QVariantList{7, "Eda"} << -1;
        QTest::newRow("update: two columns")
            << "update" << stored << row({1, "Eda", 1.5, 4, null()}) << ""
            << "UPDATE [KART] SET [AD] = ?,[ADET] = ? WHERE [KARTID] = ? AND [AD] = ? AND [ADET] = ?"
            << QVariantList{"Eda", 4, 1, "Ada", 2} << -1;
        QTest::newRow("delete") << "delete" << stored << row({}) << ""
                                << "DELETE FROM [KART] WHERE [KARTID] = ?" << QVariantList{1} << -1;
    }
    void statementShapes() {
        QFETCH(QString, kind);
        QFETCH(std::vector<QVariant>, original);
        QFETCH(std::vector<QVariant>, values);
        QFETCH(QString, assigned);
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(int, identitySlot);
        const std::vector<bool> set = mask(assigned);
        DataSetWriter w;
        w.setColumns("KART", columnsOf("SELECT * FROM KART"));
        m_fileSql.clear();

        DataSetWriter::Statement st = kind == "insert"   ? w.insertStatement(values, &set)
                                      : kind == "update" ? w.updateStatement(original, values, true)
                                                         : w.deleteStatement(original);
        QCOMPARE(st.sql, sql);
        QCOMPARE(st.params, params);
        QCOMPARE(st.identitySlot, identitySlot);

        struct Target {
            TMorvaneDB* db;
            QVariant identity; // what an insert's number slot holds afterwards
        };
        // What slot 0 must still hold after an insert whose key the caller set.
        const QVariant given = values.empty() ? QVariant() : values[0];
        // The file numbers the new row 2, after its existing row 1; the server log hands out 41.
        for (const Target& t : {Target{m_file.get(), identitySlot == 0 ? QVariant(2) : given},
                                Target{m_server.get(), identitySlot == 0 ? QVariant(41) : given}}) {
            // Each target gets its own copy, because an insert writes the new number into slot 0.
            std::vector<QVariant> written = values;
            if (kind == "insert")
                w.insert(*t.db, written, &set);
            else if (kind == "update")
                w.update(*t.db, original, written, true);
            else
                w.remove(*t.db, original);
            if (kind == "insert") QCOMPARE(written[0].toLongLong(), t.identity.toLongLong());
        }
        // Each target received exactly one statement with the built text, and the server also got
        // the built values.
        QCOMPARE(m_fileSql, QStringList{sql});
        QCOMPARE(m_log.sql, QStringList{sql});
        QCOMPARE(m_log.params.value(0), params);
        if (kind == "insert") {
            // The file got the row: set columns as given, the others their defaults.
            QCOMPARE(fileValue("SELECT COUNT(*) FROM KART"), QString("2"));
            // 01100 never names ADET, so the column default of 5 applies.
            if (assigned == "01100")
                QCOMPARE(fileValue("SELECT ADET FROM KART WHERE AD = 'Eda'"), QString("5"));
            // 01010 sends NULL for ADET, which must override the default.
            if (assigned == "01010")
                QCOMPARE(testsupport::SqliteValue(m_path, "SELECT ADET FROM KART WHERE AD = 'Eda'"),
                         QVariant());
        } else if (kind == "update") {
            QCOMPARE(fileValue("SELECT AD || '/' || ADET FROM KART WHERE KARTID = 1"), QString("Eda/4"));
        } else {
            QCOMPARE(fileValue("SELECT COUNT(*) FROM KART"), QString("0"));
        }
    }

    // WHERE always holds the key, plus each changed comparable column with its read value; floats
    // and date-times never join. A column read as NULL is tested with IS NULL and takes no
    // parameter. A changed key sets the new value and finds the row by the old one. Parameters
    // list SET values before WHERE values. With optimistic false only the key is used, and an
    // unchanged row builds an empty statement.
    void optimisticWhere_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<std::vector<QVariant>>("original");
        QTest::addColumn<std::vector<QVariant>>("values");
        QTest::addColumn<bool>("optimistic");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        const auto stored = row({1, "Ada", 1.5, null(), null()});
        QTest::newRow("a changed text column joins the key")
            << "KART" << stored << row({1, "Eda", 1.5, null(), null()}) << true
            << "UPDATE [KART] SET [AD] = ? WHERE [KARTID] = ? AND [AD] = ?" << QVariantList{"Eda", 1, "Ada"};
        QTest::newRow("a float stays out")
            << "KART" << stored << row({1, "Ada", 2.75, null(), null()}) << true
            << "UPDATE [KART] SET [TUTAR] = ? WHERE [KARTID] = ?" << QVariantList{2.75, 1};
        QTest::newRow("a date-time stays out")
            << "KART" << stored << row({1, "Ada", 1.5, null(), QDateTime(QDate(2024, 5, 1), QTime(12, 0))})
            << true << "UPDATE [KART] SET [GIRIS] = ? WHERE [KARTID] = ?"
            << QVariantList{QDateTime(QDate(2024, 5, 1), QTime(12, 0)), 1};
        QTest::newRow("a column read empty must still be empty")
            << "KART" << stored << row({1, "Ada", 1.5, 3, null()}) << true
            << "UPDATE [KART] SET [ADET] = ? WHERE [KARTID] = ? AND [ADET] IS NULL" << QVariantList{3, 1};
        QTest::newRow("pessimistic: the key only")
            << "KART" << stored << row({1, "Eda", 1.5, null(), null()}) << false
            << "UPDATE [KART] SET [AD] = ? WHERE [KARTID] = ?" << QVariantList{"Eda", 1};
        QTest::newRow("a changed key: new value set, old one found")
            << "KART" << stored << row({9, "Ada", 1.5, null(), null()}) << true
            << "UPDATE [KART] SET [KARTID] = ? WHERE [KARTID] = ?" << QVariantList{9, 1};
        QTest::newRow("an empty key")
            << "ODA" << row({null(), 3}) << row({null(), 4}) << true
            << "UPDATE [ODA] SET [KAT] = ? WHERE [ODANO] IS NULL AND [KAT] = ?" << QVariantList{4, 3};
        QTest::newRow("nothing changed: no statement")
            << "KART" << stored << stored << true << QString() << QVariantList{};
    }
    void optimisticWhere() {
        QFETCH(QString, table);
        QFETCH(std::vector<QVariant>, original);
        QFETCH(std::vector<QVariant>, values);
        QFETCH(bool, optimistic);
        m_file->Execute("UPDATE KART SET ADET = NULL"); // the file holds the row as read
        DataSetWriter w;
        w.setColumns(table, columnsOf("SELECT * FROM " + table));
        DataSetWriter::Statement st = w.updateStatement(original, values, optimistic);
        QTEST(st.sql, "sql");
        QTEST(st.params, "params");
        // Nothing changed sends nothing.
        m_fileSql.clear();
        w.update(*m_file, original, values, optimistic);
        // The number of statements sent must match what was built: one, or none when the text is
        // empty.
        QCOMPARE(m_fileSql.size(), st.sql.isEmpty() ? 0 : 1);
    }

    // Another user changed the row after it was read: the optimistic update finds no row and
    // leaves it alone; without the check the change is overwritten.
    void optimisticUpdateMissesAChangedRow() {
        DataSetWriter w;
        w.setColumns("KART", columnsOf("SELECT * FROM KART"));
        const auto read = row({1, "Ada", 1.5, 2, null()});
        const auto mine = row({1, "Eda", 1.5, 2, null()});
        // AD now differs from the read "Ada", so the optimistic WHERE on KARTID and AD matches no
        // row and the writer throws EUserError.
        m_file->Execute("UPDATE KART SET AD = 'Other' WHERE KARTID = 1");
        QVERIFY_THROWS_EXCEPTION(EUserError, w.update(*m_file, read, mine, true));
        QCOMPARE(fileValue("SELECT AD FROM KART WHERE KARTID = 1"), QString("Other"));
        // The key-only WHERE still matches row 1.
        w.update(*m_file, read, mine, false);
        QCOMPARE(fileValue("SELECT AD FROM KART WHERE KARTID = 1"), QString("Eda"));
        // A row deleted meanwhile is not found either.
        m_file->Execute("DELETE FROM KART");
        // The delete's WHERE on KARTID = 1 finds no row, which the writer also treats as an error.
        QVERIFY_THROWS_EXCEPTION(EUserError, w.remove(*m_file, read));
    }

    // A batch writes every change or, when one fails, none; inserts come back numbered.
    void batchAllOrNothing() {
        DataSetWriter w;
        w.setColumns("KART", columnsOf("SELECT * FROM KART"));
        using Change = DataSetWriter::RowChange;
        const auto read = row({1, "Ada", 1.5, 2, null()});
        const auto gone = row({8, "Yok", 1.0, 1, null()});
        // Each change holds its kind, a row number, a pointer to the values as read (null for an
        // insert) and the new values. The delete targets key 8, which never existed, so the batch
        // must fail and leave the file as it was.
        std::vector<Change> failing{{Change::Insert, 5, nullptr, row({null(), "Yeni", 3.0, 1, null()})},
                                    {Change::Update, 0, &read, row({1, "Eda", 1.5, 2, null()})},
                                    {Change::Delete, 6, &gone, {}}};
        QVERIFY_THROWS_EXCEPTION(EUserError, w.writeBatch(*m_file, failing, true));
        // The batch opened its own transaction and must have ended it on failure.
        QVERIFY(!m_file->InTransaction());
        // Still one row named Ada: neither the insert nor the update remained.
        QCOMPARE(fileValue("SELECT COUNT(*) || '/' || MAX(AD) FROM KART"), QString("1/Ada"));

        std::vector<Change> good{{Change::Insert, 5, nullptr, row({null(), "Yeni", 3.0, 1, null()})},
                                 {Change::Update, 0, &read, row({1, "Eda", 1.5, 2, null()})}};
        w.writeBatch(*m_file, good, true);
        // The insert's new number is written into slot 0 of its values, and its row number comes
        // back unchanged.
        QCOMPARE(good[0].values[0].toLongLong(), 2);
        QCOMPARE(good[0].row, 5);
        QCOMPARE(fileValue("SELECT GROUP_CONCAT(KARTID || AD, ',') FROM KART"), QString("1Eda,2Yeni"));
    }

    // Inside the caller's transaction the batch neither commits nor rolls back.
    void batchInsideAnOpenTransaction() {
        DataSetWriter w;
        w.setColumns("KART", columnsOf("SELECT * FROM KART"));
        using Change = DataSetWriter::RowChange;
        // With a transaction already open, the batch must leave it to the caller: it is still open
        // afterwards, and the caller's rollback removes the inserted row.
        m_file->BeginTrans();
        std::vector<Change> changes{{Change::Insert, 1, nullptr, row({null(), "Yeni", 3.0, 1, null()})}};
        w.writeBatch(*m_file, changes, true);
        QVERIFY(m_file->InTransaction());
        m_file->RollbackTrans();
        QCOMPARE(fileValue("SELECT COUNT(*) FROM KART"), QString("1"));
    }

    // Statements are compiled once per shape and connection open.
    void statementsCompiledOncePerOpen() {
        DataSetWriter w;
        w.setColumns("KART", columnsOf("SELECT * FROM KART"));
        const std::vector<bool> set = mask("01100");
        // Three inserts with the same mask share one prepared statement, so prepare runs once.
        for (int i = 0; i < 3; ++i) {
            auto r = row({null(), QString("M%1").arg(i), 1.0 * i, null(), null()});
            w.insert(*m_server, r, &set);
        }
        QCOMPARE(m_log.prepares, 1);
        // A different mask is another statement shape and needs its own prepare.
        const std::vector<bool> other = mask("01000");
        auto r = row({null(), "Tek", null(), null(), null()});
        w.insert(*m_server, r, &other);
        QCOMPARE(m_log.prepares, 2);
        // After the connection is reopened, the first shape is prepared again.
        m_server->Close();
        m_server->Open();
        r = row({null(), "Yine", 2.0, null(), null()});
        w.insert(*m_server, r, &set);
        QCOMPARE(m_log.prepares, 3);
        // Only the two set columns' values were bound for the last insert.
        QCOMPARE(m_log.params.last(), (QVariantList{"Yine", 2.0}));
        // statementsRun counts executions, not compiles: five inserts in all.
        QCOMPARE(w.statementsRun(), 5);
    }
};

// Runs every private slot without creating a GUI application.
QTEST_GUILESS_MAIN(TestDataSetWriter)
#include "tst_DataSetWriter.moc"
