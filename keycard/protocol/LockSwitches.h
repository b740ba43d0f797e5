#pragma once

// Which lock systems the settings switch on ("Kapi Kart" / "... Aktif" = "1").
struct LockSwitches {
    bool vingCard = false;
    bool kale = false;
    bool brasco = false;
    bool inhova = false;
    bool hafele = false;
};
