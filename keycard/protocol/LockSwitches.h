/*
 * One flag per lock system, all off by default; on() looks up the flag for a given system, and
 * any() is true when at least one system is switched on.
 */
#pragma once
#include "LockSystem.h"

// Which lock systems the settings switch on ("Kapi Kart" / "... Aktif" = "1").
struct LockSwitches {
    bool vingCard = false;
    bool kale = false;
    bool brasco = false;
    bool inhova = false;
    bool hafele = false;

    bool on(LockSystem system) const {
        switch (system) {
        case LockSystem::VingCard:
            return vingCard;
        case LockSystem::Kale:
            return kale;
        case LockSystem::Brasco:
            return brasco;
        case LockSystem::Inhova:
            return inhova;
        case LockSystem::Hafele:
            return hafele;
        }
        // Reached only for a value that is none of the five enumerators, which counts as off.
        return false;
    }
    bool any() const { return vingCard || kale || brasco || inhova || hafele; }
};
