/*
 * Gives each lock system its lower-case name; a value outside the five enumerators yields an empty
 * string.
 */
#include "LockSystem.h"

QString LockSystemName(LockSystem system) {
    switch (system) {
    case LockSystem::VingCard:
        return QStringLiteral("vingcard");
    case LockSystem::Kale:
        return QStringLiteral("kale");
    case LockSystem::Brasco:
        return QStringLiteral("brasco");
    case LockSystem::Inhova:
        return QStringLiteral("inhova");
    case LockSystem::Hafele:
        return QStringLiteral("hafele");
    }
    return {};
}
