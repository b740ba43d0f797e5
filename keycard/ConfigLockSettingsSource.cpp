/*
 * Answers each lock-settings lookup by passing it with its default unchanged to ReadConfig, or to
 * ReadPCConfig for per-computer values.
 */
#include "ConfigLockSettingsSource.h"

#include "Settings.h"

QString ConfigLockSettingsSource::value(const QString& section, const QString& key, const QString& def) {
    return ReadConfig(section, key, def);
}

QString ConfigLockSettingsSource::computerValue(const QString& section, const QString& key,
                                                const QString& def) {
    return ReadPCConfig(section, key, def);
}
