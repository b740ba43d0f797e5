#include "Settings.h"

#include "AppHome.h"
#include "DbParameters.h"
#include "Dialogs.h"
#include "FileSave.h"
#include "IniFile.h"
#include "SecretMask.h"
#include "SqlDialect.h"
#include "StatusText.h"
#include "TFSDM.h"
#include "UiServices.h"

#include <QFile>
#include <QHash>

namespace {

// "<section> <key>=<value>" entries. Names never repeat (an add keeps an existing entry), so
// a hash on the case-folded name finds the same entry an ordered search would.
struct ConfigCache {
    bool created = false;
    QHash<QString, QString> entries;
    // The last failed read's message, shown once; forgotten with the cache.
    QString lastReadFailure;
};
ConfigCache g_cache;

QString cacheName(const QString& section, const QString& key) {
    // Built in one string and folded in place: every uncached read adds its name too.
    QString name;
    name.reserve(section.size() + 1 + key.size());
    name.append(section).append(u' ').append(key);
    return std::move(name).toCaseFolded();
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

// x as QuoteSql writes it, appended to out.
void appendQuoted(QString& out, const QString& x) {
    out.append(u'\'');
    if (!x.contains(u'\''))
        out.append(x);
    else
        for (QChar c : x) {
            out.append(c);
            if (c == u'\'') out.append(c);
        }
    out.append(u'\'');
}

// The statement of a read with its literals, in one string: the hooks get it at every read.
QString configSelect(const QString& p, const QString& section, const QString& key) {
    static const QLatin1StringView kHead("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME=");
    static const QLatin1StringView kSection(" AND SECTIONSTR="), kKey(" AND KEYNAME=");
    QString sql;
    sql.reserve(kHead.size() + kSection.size() + kKey.size() + p.size() + section.size() + key.size() + 6);
    sql.append(kHead);
    appendQuoted(sql, p);
    sql.append(kSection);
    appendQuoted(sql, section);
    sql.append(kKey);
    appendQuoted(sql, key);
    return sql;
}

// On the file database the settings read is compiled once per open of the connection and
// bound with the values (it is the most frequent statement of the program); the hooks and the
// statement log still see the statement with its literals. A server gets the statement as
// written.
struct ConfigRead {
    std::unique_ptr<DbStatement> statement;
    quint64 openSerial = 0;
};
ConfigRead g_read;

// Reads the row; false when there is none. Raises on a failed read.
bool selectConfigValue(TMorvaneDB* db, const QString& p, const QString& section, const QString& key,
                       QString& value) {
    // Opening the connection first, so a closed one reconnects before the statement is made.
    if (!db->Connected()) db->Open();
    if (!db->IsFileProvider()) {
        DbResult r = db->Query(configSelect(p, section, key));
        if (r.rowCount() == 0) return false;
        value = r.value(0, 2).toString();
        return true;
    }
    if (!g_read.statement || g_read.openSerial != db->OpenSerial()) {
        g_read.statement.reset();
        g_read.statement = db->Prepare(QStringLiteral("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE "
                                                      "PROGNAME=? AND SECTIONSTR=? AND KEYNAME=?"));
        g_read.openSerial = db->OpenSerial();
    }
    DbStatement& st = *g_read.statement;
    st.bindValue(0, p);
    st.bindValue(1, section);
    st.bindValue(2, key);
    db->ExecutePrepared(st, configSelect(p, section, key));
    bool found = st.fetch();
    if (found) value = st.value(2).toString();
    st.release(); // no read lock stays between settings reads
    return found;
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
    g_cache.lastReadFailure.clear();
    if (!g_cache.created) return false;
    g_cache.entries.clear();
    return true;
}

void DestroyConfigCache() {
    g_cache = ConfigCache();
    g_read = ConfigRead();
}

namespace {

// The value of a setting as its INSERT holds it: a secret one is bound, so the statement's text
// (which the slow-statement row, the statement log and the echo record) never holds it.
QString configValueSql(const QString& section, const QString& key, const QString& value,
                       QVariantList& bound) {
    // Refused as its literal would be, before anything is written.
    const QString literal = QuoteSql(value);
    if (!SecretMask::IsSecretSetting(section, key)) return literal;
    bound << value;
    return QStringLiteral("?");
}

} // namespace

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
                QVariantList bound;
                const QString value = configValueSql(section, key, def, bound);
                db->Execute("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (" +
                                QuoteSql(p) + "," + QuoteSql(section) + "," + QuoteSql(key) + "," + value +
                                ")",
                            bound);
            } catch (const std::exception& e) {
                StatusText("Config tablosuna yazilamadi: " + ExceptionMessage(e), 0);
            }
            result = def;
        }
    } catch (const std::exception& e) {
        // Shown once: the reads that fail the same way after it say nothing new. The empty
        // result is remembered like any other, so the setting is not asked for again.
        const QString message = ExceptionMessage(e);
        if (message != g_cache.lastReadFailure) {
            g_cache.lastReadFailure = message;
            Ui().showMessage(message);
        }
        result.clear();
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
            // Both built first: a value that cannot be quoted is refused before the delete.
            const QString deleteSql = "DELETE FROM [CONFIG] WHERE PROGNAME=" + QuoteSql(p) +
                                      " AND SECTIONSTR=" + QuoteSql(section) +
                                      " AND KEYNAME=" + QuoteSql(key);
            QVariantList bound;
            const QString insertSql = "INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (" +
                                      QuoteSql(p) + " , " + QuoteSql(section) + ", " + QuoteSql(key) + ", " +
                                      configValueSql(section, key, value, bound) + ")";
            // Delete and insert together: a failed insert keeps the old row.
            if (!db->InTransaction()) {
                db->BeginTrans(true);
                own = true;
            }
            db->Execute(deleteSql);
            db->Execute(insertSql, bound);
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

bool WriteIni(const QString& fileName, const QString& section, const QString& key, const QString& value) {
    IniFile ini(iniPath(fileName));
    protectIfParameterFile(ini, fileName);
    if (ini.writeValue(orXXX(section), orXXX(key), value)) return true;
    ShowInfo(FileSave::NothingSavedMessage(ini.path(), ini.errorString()));
    return false;
}

QString ReadDbIni(const QString& section, const QString& key, const QString& def) {
    return ReadIni(DbIniName(), section, key, def);
}

bool WriteDbIni(const QString& section, const QString& key, const QString& value) {
    return WriteIni(DbIniName(), section, key, value);
}

QString ReadTnm(const QString& fileName, const QString& section, const QString& key, const QString& def) {
    QString s = orXXX(section), k = orXXX(key);
    IniFile ini(AppPath(QStringLiteral("Tnm/") + fileName + QStringLiteral(".Tnm")));
    QString v = ini.value(s, k);
    if (!v.isEmpty()) return v;
    ini.writeValue(s, k, def);
    return def;
}
