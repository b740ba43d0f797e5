#include "DbCells.h"

#include <algorithm>
#include <cstring>
#include <limits>

struct DbCells::Arena {
    static constexpr size_t kBlock = 64 * 1024;
    // The first blocks are smaller and double up to kBlock: a result of a few rows, opened and
    // closed over and over, would otherwise take and give back 64 KB each time.
    static constexpr size_t kFirstBlock = 4 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* free = nullptr;
    size_t left = 0;
    size_t next = kFirstBlock;

    const char* add(const char* text, size_t bytes) {
        if (bytes > left) {
            // Long texts get a block of their own so the current one keeps its room.
            if (bytes > kBlock / 4) {
                blocks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
                std::memcpy(blocks.back().get(), text, bytes);
                return blocks.back().get();
            }
            while (next < bytes)
                next *= 2;
            blocks.push_back(std::make_unique_for_overwrite<char[]>(next));
            free = blocks.back().get();
            left = next;
            next = std::min(next * 2, kBlock);
        }
        char* at = free;
        std::memcpy(at, text, bytes);
        free += bytes;
        left -= bytes;
        return at;
    }
};

QVariant DbCells::value(qsizetype index) const {
    Cell& c = m_cells[size_t(index)];
    switch (c.kind) {
    case Kind::Null:
        return QVariant();
    case Kind::Integer:
        return QVariant(qlonglong(c.integer));
    case Kind::Real:
        return QVariant(c.real);
    case Kind::Text: {
        // Converted once: later reads (sorting, searching) share the string.
        m_values.emplace_back(QString::fromUtf8(c.text, qsizetype(c.bytes)));
        c.kind = Kind::Value;
        c.value = m_values.size() - 1;
        return m_values.back();
    }
    case Kind::Value:
        break;
    }
    return m_values[c.value];
}

void DbCells::set(qsizetype index, QVariant value) {
    Cell& c = m_cells[size_t(index)];
    if (c.kind == Kind::Value) {
        m_values[c.value] = std::move(value);
        return;
    }
    m_values.push_back(std::move(value));
    c.kind = Kind::Value;
    c.value = m_values.size() - 1;
}

void DbCells::push_back(QVariant value) {
    m_values.push_back(std::move(value));
    Cell c;
    c.value = m_values.size() - 1;
    c.bytes = 0;
    c.kind = Kind::Value;
    m_cells.push_back(c);
}

void DbCells::appendNull() {
    Cell c;
    c.integer = 0;
    c.bytes = 0;
    c.kind = Kind::Null;
    m_cells.push_back(c);
}

void DbCells::appendInteger(qint64 value) {
    Cell c;
    c.integer = value;
    c.bytes = 0;
    c.kind = Kind::Integer;
    m_cells.push_back(c);
}

void DbCells::appendReal(double value) {
    Cell c;
    c.real = value;
    c.bytes = 0;
    c.kind = Kind::Real;
    m_cells.push_back(c);
}

void DbCells::appendText(const char* text, qsizetype bytes) {
    if (bytes > qsizetype(std::numeric_limits<quint32>::max())) {
        push_back(QString::fromUtf8(text, bytes));
        return;
    }
    Cell c;
    if (bytes == 0) {
        c.text = text ? "" : nullptr; // an empty text stays apart from a missing one
    } else {
        if (!m_arena) m_arena = std::make_shared<Arena>();
        c.text = m_arena->add(text, size_t(bytes));
    }
    c.bytes = quint32(bytes);
    c.kind = Kind::Text;
    m_cells.push_back(c);
}
