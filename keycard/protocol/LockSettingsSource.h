#pragma once
#include <QString>

// Where the lock settings come from: the program's CONFIG rows in the key-card program, a
// table in tests. Both reads return the default, and may store it, when the key is missing.
class LockSettingsSource {
public:
    virtual ~LockSettingsSource() = default;
    // The value shared by every computer of this program.
    virtual QString value(const QString& section, const QString& key, const QString& def) = 0;
    // This computer's own value (section "<computer>-<section>").
    virtual QString computerValue(const QString& section, const QString& key, const QString& def) = 0;
};
