#pragma once

// Where an item of a band report design sits: page, band within the page, object within the
// band (-1 where the path stops). Indices rather than pointers, so a selection survives undo,
// which replaces the whole design.
struct BandDesignPath {
    enum class Kind { None, Page, Band, Object };

    int page = -1;
    int band = -1;
    int object = -1;

    Kind kind() const {
        if (page < 0) return Kind::None;
        if (band < 0) return Kind::Page;
        return object < 0 ? Kind::Band : Kind::Object;
    }
    bool operator==(const BandDesignPath&) const = default;
};
