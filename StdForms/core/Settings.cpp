#include "Settings.h"

#include "AppHome.h"
#include "DbParameters.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "SqlDialect.h"
#include "SqliteBackend.h"
#include "StatusText.h"
#include "TFSDM.h"
#include "UiServices.h"

#include <QFile>
#include <QHash>

#include <sqlite3.h>

namespace {

// "<section> <key>=<value>" entries. Names never repeat (an add keeps an existing entry), so
// a hash on the case-folded name finds the same entry an ordered search would.
struct ConfigCache {
    bool created = false;
    QHash<QString, QString> entries;
};
ConfigCache g_cache;

QString cacheName(const QString& section, const QString& key) {
    return (section + u' ' + key).toCaseFolded();
}

QString orXXX(const QString& s) {
    return s.isEmpty() ? QStringLiteral("XXX") : s;
}

bool isParameterFile(const QString& fileName) {
    return fileName.toUpper().startsWith(QLatin1String("DATA"));
}

QString iniPath(const QString& fileName) {
    // The parameter file is named Database.ini; an existing one is found whatever its case.
    if (fileName == QLatin1String("Database")) return AppPath(QStringLiteral("Database.ini"));
    return AppPath(fileName + QStringLiteral(".Ini"));
}

void protectIfParameterFile(IniFile& ini, const QString& fileName) {
    // The parameter files hold the database password.
    if (isParameterFile(fileName)) ini.setFileMode(QFile::ReadOwner | QFile::WriteOwner);
}

QString configSelect(const QString& p, const QString& section, const QString& key) {
    return "SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME=" + QuoteSql(p) +
           " AND SECTIONSTR=" + QuoteSql(section) + " AND KEYNAME=" + QuoteSql(key);
}

// The settings read on an SQLite file, compiled once and bound with the values. The hooks and
// the statement log still see the statement with its literals. The statement is tied to the
// sqlite3 handle it was compiled on: a handle that has statements left is never freed, so a
// reopened connection always has a different handle and gets a fresh statement.
class ConfigReadStatement : public DbStatement {
public:
    ~ConfigReadStatement() override { reset(); }
    void reset() {
        if (m_st) sqlite3_finalize(m_st);
        m_st = nullptr;
        m_be = nullptr;
    }
    // False when the connection is not an open SQLite file.
    bool bindTo(TMorvaneDB* db) {
        auto* be = dynamic_cast<SqliteBackend*>(db->Backend());
        if (!be || !be->handle()) return false;
        if (!m_st || sqlite3_db_handle(m_st) != be->handle()) {
            reset();
            static const char kSql[] = "SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME=? AND "
                                       "SECTIONSTR=? AND KEYNAME=?";
            int rc = sqlite3_prepare_v3(be->handle(), kSql, int(sizeof kSql - 1), SQLITE_PREPARE_PERSISTENT,
                                        &m_st, nullptr);
            if (rc != SQLITE_OK) {
                m_st = nullptr;
                be->raise(rc);
            }
        }
        m_be = be;
        return true;
    }
    void setKeys(const QString& p, const QString& section, const QString& key) {
        m_keys[0] = p.toUtf8();
        m_keys[1] = section.toUtf8();
        m_keys[2] = key.toUtf8();
    }
    bool found() const { return m_found; }
    const QString& result() const { return m_value; }

    int parameterCount() const override { return 3; }
    void bindValue(int, const QVariant&) override {}
    void execute() override {
        sqlite3_reset(m_st);
        for (int i = 0; i < 3; ++i)
            sqlite3_bind_text(m_st, i + 1, m_keys[i].constData(), int(m_keys[i].size()), SQLITE_STATIC);
        m_be->startDeadline();
        int rc = sqlite3_step(m_st);
        m_found = rc == SQLITE_ROW;
        m_value.clear();
        if (m_found) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_st, 2));
            if (text) m_value = QString::fromUtf8(text, sqlite3_column_bytes(m_st, 2));
        }
        // Reset at once so no read transaction stays open between settings reads.
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) m_be->raise(rc);
    }
    bool fetch() override { return false; }
    QVariant value(int) const override { return {}; }
    const QVector<DbColumn>& columns() const override { return m_noColumns; }
    qint64 rowsAffected() const override { return -1; }

private:
    sqlite3_stmt* m_st = nullptr;
    SqliteBackend* m_be = nullptr;
    QByteArray m_keys[3];
    bool m_found = false;
    QString m_value;
    QVector<DbColumn> m_noColumns;
};

ConfigReadStatement& configRead() {
    static ConfigReadStatement st;
    return st;
}

// Reads the row; false when there is none. Raises on a failed read.
bool selectConfigValue(TMorvaneDB* db, const QString& p, const QString& section, const QString& key,
                       QString& value) {
    QString sql = configSelect(p, section, key);
    ConfigReadStatement& st = configRead();
    // Opening the connection first, so a closed one reconnects before we look at its engine.
    if (!db->Connected()) db->Open();
    if (st.bindTo(db)) {
        st.setKeys(p, section, key);
        db->ExecutePrepared(st, sql);
        value = st.result();
        return st.found();
    }
    DbResult r = db->Query(sql);
    if (r.rowCount() == 0) return false;
    value = r.value(0, 2).toString();
    return true;
}

} // namespace

bool ConfigCacheLookup(const QString& section, const QString& key, QString& value) {
    if (!ConfigCacheOn) return false;
    g_cache.created = true;
    auto it = g_cache.entries.constFind(cacheName(section, key));
    if (it == g_cache.entries.constEnd()) return false;
    value = it.value();
    return true;
}

void ConfigCacheAdd(const QString& section, const QString& key, const QString& value) {
    g_cache.created = true;
    QString name = cacheName(section, key);
    if (!g_cache.entries.contains(name)) g_cache.entries.insert(name, value);
}

void DropConfigCacheEntry(const QString& section, const QString& key) {
    g_cache.entries.remove(cacheName(section, key));
}

bool ClearConfigCache() {
    if (!g_cache.created) return false;
    g_cache.entries.clear();
    return true;
}

void DestroyConfigCache() {
    g_cache = ConfigCache();
    configRead().reset();
}

QString ReadConfig(const QString& section, const QString& key, const QString& def, const QString& progName) {
    if (!FSDM) return {};
    QString cached;
    if (ConfigCacheLookup(section, key, cached)) return cached;
    QString p = progName.isEmpty() ? ProgName : progName;
    TMorvaneDB* db = FSDM->DB;
    QString result;
    try {
        if (!selectConfigValue(db, p, section, key, result)) {
            try {
                db->Execute("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (" +
                            QuoteSql(p) + "," + QuoteSql(section) + "," + QuoteSql(key) + "," +
                            QuoteSql(def) + ")");
            } catch (const std::exception& e) {
                StatusText("Config tablosuna yazilamadi: " + ExceptionMessage(e), 0);
            }
            result = def;
        }
    } catch (const std::exception& e) {
        // A failed read is not remembered: the next read tries the table again.
        Ui().showMessage(ExceptionMessage(e));
        return {};
    }
    ConfigCacheAdd(section, key, result);
    return result;
}

QString ReadPCConfig(const QString& section, const QString& key, const QString& def) {
    return ReadConfig(ComputerName() + u'-' + section, key, def);
}

void WriteConfigRow(const QString& section, const QString& key, const QString& value,
                    const QString& progName) {
    QString p = progName.isEmpty() ? ProgName : progName;
    if (FSDM) {
        TMorvaneDB* db = FSDM->DB;
        bool own = false;
        try {
            // Delete and insert together: a failed insert keeps the old row.
            if (!db->InTransaction()) {
                db->BeginTrans(true);
                own = true;
            }
            db->Execute("DELETE FROM [CONFIG] WHERE PROGNAME=" + QuoteSql(p) +
                        " AND SECTIONSTR=" + QuoteSql(section) + " AND KEYNAME=" + QuoteSql(key));
            db->Execute("INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (" + QuoteSql(p) +
                        " , " + QuoteSql(section) + ", " + QuoteSql(key) + ", " + QuoteSql(value) + ")");
            if (own) db->CommitTrans();
        } catch (const std::exception& e) {
            if (own) {
                try {
                    db->RollbackTrans();
                } catch (const std::exception&) {
                    // The connection is gone; its transaction went with it.
                }
            }
            ShowInfo(ExceptionMessage(e));
        }
    }
    DropConfigCacheEntry(section, key);
}

void WriteConfig(const QString& section, const QString& key, const QString& value) {
    WriteConfigRow(section, key, value);
    DropConfigCacheEntry(section, key);
}

void WritePCConfig(const QString& section, const QString& key, const QString& value) {
    QString s = ComputerName() + u'-' + section;
    WriteConfig(s, key, value);
    DropConfigCacheEntry(s, key);
}

QString ReadIni(const QString& fileName, const QString& section, const QString& key, const QString& def) {
    QString s = orXXX(section), k = orXXX(key);
    bool param = isParameterFile(fileName);
    QString cached;
    if (!param && ConfigCacheLookup(s, k, cached)) return cached;
    QString result = def;
    try {
        IniFile ini(iniPath(fileName));
        // A missing key is told by looking it up, so any stored value is kept.
        if (ini.contains(s, k)) {
            result = ini.value(s, k);
        } else {
            protectIfParameterFile(ini, fileName);
            ini.writeValue(s, k, def);
        }
    } catch (...) {
        return def;
    }
    if (ConfigCacheOn && !param) ConfigCacheAdd(s, k, result);
    return result;
}

void WriteIni(const QString& fileName, const QString& section, const QString& key, const QString& value) {
    IniFile ini(iniPath(fileName));
    protectIfParameterFile(ini, fileName);
    ini.writeValue(orXXX(section), orXXX(key), value);
}

QString ReadDbIni(const QString& section, const QString& key, const QString& def) {
    return ReadIni(DbIniName(), section, key, def);
}

void WriteDbIni(const QString& section, const QString& key, const QString& value) {
    WriteIni(DbIniName(), section, key, value);
}

QString ReadTnm(const QString& fileName, const QString& section, const QString& key, const QString& def) {
    QString s = orXXX(section), k = orXXX(key);
    IniFile ini(AppPath(QStringLiteral("Tnm/") + fileName + QStringLiteral(".Tnm")));
    QString v = ini.value(s, k);
    if (!v.isEmpty()) return v;
    ini.writeValue(s, k, def);
    return def;
}
