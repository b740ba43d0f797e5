#pragma once
#include <QString>

// The settings store: values in CONFIG addressed by program, section and key, read with a
// default that is inserted when the row is missing; INI files and Tnm layout files beside.

QString ReadConfig(const QString& section, const QString& key, const QString& def,
                   const QString& progName = QString());
QString ReadPCConfig(const QString& section, const QString& key, const QString& def);
void WriteConfig(const QString& section, const QString& key, const QString& value);
void WritePCConfig(const QString& section, const QString& key, const QString& value);
void WriteConfigRow(const QString& section, const QString& key, const QString& value,
                    const QString& progName = QString());

bool ConfigCacheLookup(const QString& section, const QString& key, QString& value);
void ConfigCacheAdd(const QString& section, const QString& key, const QString& value);
void DropConfigCacheEntry(const QString& section, const QString& key);
// False when the cache was never created.
bool ClearConfigCache();
// Forgets the cache altogether (a new program run in tests).
void DestroyConfigCache();

QString ReadIni(const QString& fileName, const QString& section, const QString& key, const QString& def);
// False, after telling the user that nothing was saved, when the file could not be written.
bool WriteIni(const QString& fileName, const QString& section, const QString& key, const QString& value);
QString ReadDbIni(const QString& section, const QString& key, const QString& def);
bool WriteDbIni(const QString& section, const QString& key, const QString& value);
QString ReadTnm(const QString& fileName, const QString& section, const QString& key, const QString& def);
