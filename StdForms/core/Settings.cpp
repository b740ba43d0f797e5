#include "Settings.h"

#include "AppHome.h"
#include "DbParameters.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "SqlDialect.h"
#include "StatusText.h"
#include "TFSDM.h"
#include "UiServices.h"

#include <QFile>

namespace {

// "<section> <key>=<value>" entries, names compared without regard to case, in order.
struct ConfigCache {
    bool created = false;
    QList<QPair<QString, QString>> entries;
    int find(const QString& name) const {
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
};
ConfigCache g_cache;

QString cacheName(const QString& section, const QString& key) { return section + u' ' + key; }

QString orXXX(const QString& s) { return s.isEmpty() ? QStringLiteral("XXX") : s; }

bool isParameterFile(const QString& fileName) { return fileName.toUpper().startsWith(QLatin1String("DATA")); }

QString iniPath(const QString& fileName) {
    // The parameter file is named Database.ini; an existing one is found whatever its case.
    if (fileName == QLatin1String("Database")) return AppPath(QStringLiteral("Database.ini"));
    return AppPath(fileName + QStringLiteral(".Ini"));
}

void protectIfParameterFile(IniFile& ini, const QString& fileName) {
    // The parameter files hold the database password.
    if (isParameterFile(fileName)) ini.setFileMode(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

bool ConfigCacheLookup(const QString& section, const QString& key, QString& value) {
    if (!ConfigCacheOn) return false;
    g_cache.created = true;
    int i = g_cache.find(cacheName(section, key));
    if (i < 0) return false;
    value = g_cache.entries[i].second;
    return true;
}

void ConfigCacheAdd(const QString& section, const QString& key, const QString& value) {
    g_cache.created = true;
    QString name = cacheName(section, key);
    if (g_cache.find(name) < 0) g_cache.entries.append({name, value});
}

void DropConfigCacheEntry(const QString& section, const QString& key) {
    int i = g_cache.find(cacheName(section, key));
    if (i >= 0) g_cache.entries.removeAt(i);
}

bool ClearConfigCache() {
    if (!g_cache.created) return false;
    g_cache.entries.clear();
    return true;
}

void DestroyConfigCache() { g_cache = ConfigCache(); }

QString ReadConfig(const QString& section, const QString& key, const QString& def, const QString& progName) {
    if (!FSDM) return {};
    QString cached;
    if (ConfigCacheLookup(section, key, cached)) return cached;
    QString p = progName.isEmpty() ? ProgName : progName;
    QString select = "SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME=" + QuoteSql(p) +
                     " AND SECTIONSTR=" + QuoteSql(section) + " AND KEYNAME=" + QuoteSql(key);
    QString result;
    try {
        DbResult r = FSDM->DB->Query(select);
        if (r.rowCount() == 0) {
            try {
                FSDM->DB->Execute("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (" + QuoteSql(p) +
                                  "," + QuoteSql(section) + "," + QuoteSql(key) + "," + QuoteSql(def) + ")");
            } catch (const std::exception& e) {
                StatusText("Config tablosuna yazilamadi: " + ExceptionMessage(e), 0);
            }
            result = def;
        } else {
            result = r.value(0, 2).toString();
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

void WriteConfigRow(const QString& section, const QString& key, const QString& value, const QString& progName) {
    QString p = progName.isEmpty() ? ProgName : progName;
    if (FSDM) {
        TMorvaneDB* db = FSDM->DB;
        bool own = false;
        try {
            // Delete and insert together: a failed insert keeps the old row.
            if (!db->InTransaction()) {
                db->BeginTrans();
                own = true;
            }
            db->Execute("DELETE FROM [CONFIG] WHERE PROGNAME=" + QuoteSql(p) + " AND SECTIONSTR=" + QuoteSql(section) +
                        " AND KEYNAME=" + QuoteSql(key));
            db->Execute("INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (" + QuoteSql(p) + " , " +
                        QuoteSql(section) + ", " + QuoteSql(key) + ", " + QuoteSql(value) + ")");
            if (own) db->CommitTrans();
        } catch (const std::exception& e) {
            if (own) db->RollbackTrans();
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
