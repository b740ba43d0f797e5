#pragma once
#include "LockSettingsSource.h"

// The lock settings as the program keeps them: CONFIG rows of this program, the per-computer
// ones in "<computer>-<section>".
class ConfigLockSettingsSource : public LockSettingsSource {
public:
    QString value(const QString& section, const QString& key, const QString& def) override;
    QString computerValue(const QString& section, const QString& key, const QString& def) override;
};
