/*
 * Applies one-time SQL Server schema changes: framework tables, added columns, views and the
 * access log table. Each step has a config key, and alreadyDone skips a step whose key is anything
 * but "0". The SQL then runs through ExecOrOpenSql or its quiet form, as warnSwitchOn and the
 * caller decide. markDoneIfExists writes "1" only when a catalogue query then finds the object, so
 * a failed step is tried again on the next call. On any other database each public step returns at
 * once.
 */
#include "SchemaUpgrade.h"

#include "FsdmGlobals.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "SqlExecution.h"

namespace {

const QString kUpdate = QStringLiteral("Guncelleme");
const QString kNewTables = QStringLiteral("Guncelleme YeniTablolar");
const QString kNewColumns = QStringLiteral("Guncelleme YeniAlanlar");

// A missing key reads as "0", so on a fresh configuration every step runs once.
bool alreadyDone(const QString& section, const QString& key) {
    return ReadConfig(section, key, QStringLiteral("0")) != QLatin1String("0");
}

// A per-machine setting; only the exact value "1" sends steps through ExecOrOpenSql instead of its
// quiet form.
bool warnSwitchOn() {
    return ReadPCConfig(QStringLiteral("Database Islemleri"), QStringLiteral("Teknik Hata Mesajlarini Uyar"),
                        QStringLiteral("0")) == QLatin1String("1");
}

void runChosen(const QString& sql, bool warn) {
    if (warn)
        ExecOrOpenSql(sql);
    else
        ExecOrOpenSqlQuiet(sql);
}

// True only when the catalogue query answered with a row: a failed check counts as absent,
// so the step runs again next time rather than being forgotten.
bool exists(const QString& catalogueSql) {
    return OpenQRaporQuiet(catalogueSql);
}

void markDoneIfExists(const QString& section, const QString& key, const QString& catalogueSql) {
    if (exists(catalogueSql)) WriteConfig(section, key, QStringLiteral("1"));
}

} // namespace

// Only the opening bracket is written here. columnsSql must carry the closing bracket and any
// storage clause, as the callers' texts ending in ") ON [PRIMARY]" do. The table is created only
// when sysobjects has no user table of that name.
QString CreateTableOnceSql(const QString& table, const QString& columnsSql) {
    return "if not exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[" + table + "]') " +
           "and OBJECTPROPERTY(id, N'IsUserTable') = 1)" + " CREATE TABLE [dbo]." + table + " ( " +
           columnsSql;
}

// Adds a clustered primary key and a unique nonclustered index on the same column, named PK_ and
// IX_ plus the table name, e.g. PK_FORMLAR and IX_FORMLAR on FORMADI.
QString TableKeyConstraintsSql(const QString& table, const QString& keyColumn) {
    return "ALTER TABLE [dbo].[" + table + "] WITH NOCHECK ADD CONSTRAINT [PK_" + table +
           "] PRIMARY KEY  CLUSTERED ([" + keyColumn + "])  ON [PRIMARY] , CONSTRAINT [IX_" + table +
           "] UNIQUE  NONCLUSTERED ([" + keyColumn + "])  ON [PRIMARY]";
}

// The column is added only when syscolumns joined to sysobjects shows no column of that name on
// that table; both names are matched as quoted literals.
QString AddColumnOnceSql(const QString& table, const QString& column, const QString& typeSql) {
    return "IF NOT EXISTS (SELECT * FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = SYSCOLUMNS.id  "
           "WHERE "
           "SYSCOLUMNS.NAME = " +
           QuoteSql(column) + " AND SYSOBJECTS.name = " + QuoteSql(table) + ") " + " ALTER TABLE [" + table +
           "] ADD " + SqlColumn(column) + " " + typeSql;
}

void CreateViewOnce(const QString& version, const QString& viewName, const QString& selectSql,
                    bool alwaysWarn, bool dropFirst) {
    if (!IsSqlServer) return;
    // The version is part of the key, so passing a new version string builds the view again under
    // a fresh key.
    QString key = viewName + " " + version + " Olusturuldu";
    if (alreadyDone(kUpdate, key)) return;
    // With dropFirst, an existing view is dropped through the quiet path so CREATE VIEW does not
    // meet the old one.
    if (dropFirst) ExecOrOpenSqlQuiet(" DROP VIEW " + viewName);
    runChosen(" CREATE VIEW " + viewName + " AS " + "\r\n" + selectSql, alwaysWarn || warnSwitchOn());
    markDoneIfExists(kUpdate, key, SqlServerDialect().viewExistsSql(viewName));
}

void CreateTableOnce(const QString& table, const QString& keyColumn, const QString& columnsSql) {
    if (!IsSqlServer) return;
    QString key = table + " Olusturuldu";
    if (alreadyDone(kNewTables, key)) return;
    bool warn = warnSwitchOn();
    runChosen(CreateTableOnceSql(table, columnsSql), warn);
    // The constraints are sent after the create in every run that reaches here, including runs
    // where the table already existed and the guarded create did nothing.
    runChosen(TableKeyConstraintsSql(table, keyColumn), warn);
    markDoneIfExists(kNewTables, key, SqlServerDialect().tableExistsSql(table));
}

void AddColumnOnce(const QString& table, const QString& column, const QString& typeSql) {
    if (!IsSqlServer) return;
    // The key looks like "FORMLAR DBDDIZAYN Eklendi" under "Guncelleme YeniAlanlar"; each column
    // is confirmed and recorded on its own.
    QString key = table + " " + column + " Eklendi";
    if (alreadyDone(kNewColumns, key)) return;
    runChosen(AddColumnOnceSql(table, column, typeSql), warnSwitchOn());
    markDoneIfExists(kNewColumns, key, SqlServerDialect().columnExistsSql(table, column));
}

void CreateFrameworkTables() {
    // The four tables come first so the column additions at the end find them. Each table is keyed
    // and confirmed separately, e.g. "FORMLAR Olusturuldu" under "Guncelleme YeniTablolar".
    CreateTableOnce(
        QStringLiteral("FORMLAR"), QStringLiteral("FORMADI"),
        QStringLiteral(
            "[FORMADI] [nvarchar] (50) NOT NULL , [CAPTION] [nvarchar] (50) NULL , [WSTATE] [tinyint] NULL , "
            "[MAXKAYIT] [int] NULL , [LBASLIK] [nvarchar] (50) NULL , [KBASLIK] [nvarchar] (50) NULL , "
            "[DBASLIK] [nvarchar] (50) NULL , [WIDTH] [int] NULL , [HEIGHT] [int] NULL , "
            "[LGIRIS] [tinyint] NULL , [DGIRIS] [tinyint] NULL , [TARIHALANI] [nvarchar] (15) NULL , "
            "[TABALAN] [nvarchar] (15) NULL , [TABGENISLIK] [int] NULL , [TABSQL] [nvarchar] (100) NULL , "
            "[ETIKETLER] [nvarchar] (255) NULL , [TABS] [nvarchar] (150) NULL , "
            "[ETABLENAME] [nvarchar] (50) NULL , [ECOLUMNS] [nvarchar] (100) NULL , "
            "[EORDER] [nvarchar] (15) NULL , [FSCRIPT] [ntext] NULL , [ZORUNLUALAN] [nvarchar] (100) NULL , "
            "[TASARIMAKTIF] [int] NULL , [KAYITSAYFASIAKTIF] [int] NULL , "
            "[DETAYTABLO] [nvarchar] (30) NULL , [DETAYKEY] [nvarchar] (30) NULL , "
            "[MASTERKEY] [nvarchar] (30) NULL , [SCRIPTEVENTS] [ntext] NULL , "
            "[CLASSNAME] [nvarchar] (50) NULL , [KAYITAKTIF] [int] NULL , [EFILTER] [nvarchar] (150) NULL "
            ") ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]"));
    CreateTableOnce(
        QStringLiteral("FORMDETAY"), QStringLiteral("FORMDETAYID"),
        QStringLiteral(
            "[FORMDETAYID] [int] NOT NULL , [FORMADI] [nvarchar] (50) NOT NULL , [SAHIBI] [nvarchar] (50) "
            "NULL , "
            "[TABLOADI] [nvarchar] (50) NULL , [ALANADI] [nvarchar] (50) NULL , "
            "[ALANTIPI] [nvarchar] (25) NULL , [ALANUZUNLUK] [int] NULL , "
            "[ALANETIKETI] [nvarchar] (100) NULL , [ETIKETUZAKLIGI] [int] NULL , [UST] [int] NULL , "
            "[SOL] [int] NULL , [YUKSEKLIK] [int] NULL , [GENISLIK] [int] NULL , [GORUNUR] [bit] NULL , "
            "[SIRALAMA] [int] NULL , [LTABLOSQL] [nvarchar] (255) NULL , "
            "[LLISTEALANI] [nvarchar] (50) NULL , [LKEYALANI] [nvarchar] (50) NULL , "
            "[SECIMLISTESI] [nvarchar] (255) NULL , [OBJEADI] [nvarchar] (100) NULL , "
            "[CLASSNAME] [nvarchar] (100) NULL , [PARENT] [nvarchar] (100) NULL ) ON [PRIMARY]"));
    // MENUID is an identity column, and like the other key columns it also gets the primary key
    // and unique index.
    CreateTableOnce(
        QStringLiteral("TDMENU"), QStringLiteral("MENUID"),
        QStringLiteral(
            "[MENUID] [int] IDENTITY (1, 1) NOT NULL , [FORMADI] [nvarchar] (50) NULL , "
            "[CAPTION] [nvarchar] (200) NULL , [USTMENU] [int] NULL , [TUR] [nvarchar] (15) NULL , "
            "[KOMUT] [nvarchar] (200) NULL ) ON [PRIMARY]"));
    CreateTableOnce(
        QStringLiteral("TDCONNSTR"), QStringLiteral("TDCONNSTRID"),
        QStringLiteral("[TDCONNSTRID] [int] IDENTITY (1, 1) NOT NULL , [DEFAULTSTR] [nvarchar] (250) NULL , "
                       "[CONNSTR] [nvarchar] (250) NULL , [ADI] [nvarchar] (50) NULL , "
                       "[DBNAME] [nvarchar] (50) NULL ) ON [PRIMARY]"));
    // Columns the form list and the designer read beyond the layout above.
    AddColumnOnce(QStringLiteral("FORMLAR"), QStringLiteral("RDBDDIZAYN"), QStringLiteral("NTEXT"));
    AddColumnOnce(QStringLiteral("FORMLAR"), QStringLiteral("DBDDIZAYN"), QStringLiteral("NTEXT"));
    AddColumnOnce(QStringLiteral("FORMLAR"), QStringLiteral("ETIKETPASIF"), QStringLiteral("INT"));
    AddColumnOnce(QStringLiteral("FORMDETAY"), QStringLiteral("LVERIKAYNAGI"),
                  QStringLiteral("NVARCHAR(50)"));
    AddColumnOnce(QStringLiteral("FORMDETAY"), QStringLiteral("CAPTION"), QStringLiteral("NVARCHAR(50)"));
}

void UpgradeAccessTables() {
    if (!IsSqlServer) return;
    const QString key = QStringLiteral("ERISIM Tablosu 1Yaratildi");
    // Once the ERISIM key is recorded the function returns here, so the OTEL and USER steps below
    // run only on calls made before ERISIM was confirmed.
    if (alreadyDone(kUpdate, key)) return;
    // ERISIM's CREATE has no existence guard of its own. The config key is the only thing that
    // stops it from being sent again, and it is sent quietly.
    ExecOrOpenSqlQuiet(QStringLiteral(
        "CREATE TABLE [dbo].[ERISIM] ( [ERISIMID] [int] IDENTITY (1, 1) NOT NULL , [USERID] [int] NULL , "
        "[SUBEID] [int] NULL , [TARIH] [datetime] NULL , [SAAT] [datetime] NULL , [STATU] [nvarchar] (1) "
        "NULL ) "
        "ON [PRIMARY]"));
    ExecOrOpenSqlQuiet(
        QStringLiteral("ALTER TABLE [dbo].[ERISIM] WITH NOCHECK ADD CONSTRAINT [PK_ERISIM] PRIMARY KEY  "
                       "CLUSTERED ([ERISIMID])  ON [PRIMARY]"));
    markDoneIfExists(kUpdate, key, SqlServerDialect().tableExistsSql(QStringLiteral("ERISIM")));

    // OTEL's key column is OTEL itself, giving PK_OTEL and IX_OTEL on it.
    CreateTableOnce(
        QStringLiteral("OTEL"), QStringLiteral("OTEL"),
        QStringLiteral("[OTEL] [nvarchar] (50) NOT NULL , [ODASAYI] [int] NULL , [KISISAYI] [int] NULL , "
                       "[UNVAN] [nvarchar] (250) NULL , [ADRES] [nvarchar] (250) NULL , "
                       "[VD] [nvarchar] (30) NULL , [VDNO] [nvarchar] (15) NULL , "
                       "[YETKILI] [nvarchar] (20) NULL , [TEL] [nvarchar] (20) NULL , "
                       "[FAX] [nvarchar] (50) NULL , [CEP] [nvarchar] (20) NULL , "
                       "[OTELADI] [nvarchar] (50) NULL ) ON [PRIMARY]"));
    // Older OTEL tables lack these; on a new table each is skipped by its IF NOT EXISTS.
    static const char* const kOtelColumns[][2] = {{"OTELADI", "NVARCHAR(20)"}, {"UNVAN", "NVARCHAR(100)"},
                                                  {"ADRES", "NVARCHAR(100)"},  {"VD", "NVARCHAR(30)"},
                                                  {"VDNO", "NVARCHAR(15)"},    {"TEL", "NVARCHAR(20)"},
                                                  {"FAX", "NVARCHAR(20)"},     {"CEP", "NVARCHAR(20)"},
                                                  {"YETKILI", "NVARCHAR(30)"}, {"KISISAYI", "INT"}};
    // Each pair is a column name and its type, and each column is added under its own "OTEL
    // <column> Eklendi" key.
    for (const auto& c : kOtelColumns)
        AddColumnOnce(QStringLiteral("OTEL"), QString::fromLatin1(c[0]), QString::fromLatin1(c[1]));
    // Sent quietly, with no key or guard of its own, on each call that gets past the ERISIM check.
    ExecOrOpenSqlQuiet(QStringLiteral("ALTER TABLE dbo.[USER] ADD USERID int NOT NULL IDENTITY (1, 1)"));
}
