/*
 * Stores result cells compactly: integers, reals and dates sit inline in fixed-size blocks of
 * Cell, text bytes are copied into an arena, and any other value lives in the m_values deque that
 * a Value cell indexes. Appends fill the blocks in order. On first read, value() turns a Text or
 * DateTime cell into a Value cell, which is why the blocks and the deque are mutable. The arena is
 * shared by copies, so copied cells keep pointing at live bytes.
 */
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

    // Bump allocation: text is copied into the current block and free moves past it; when text
    // does not fit, whatever room is left in the current block stays unused.
    const char* add(const char* text, size_t bytes) {
        if (bytes > left) {
            // Long texts get a block of their own so the current one keeps its room.
            if (bytes > kBlock / 4) {
                // free and left are untouched, so the next short text still goes into the current
                // block.
                blocks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
                std::memcpy(blocks.back().get(), text, bytes);
                return blocks.back().get();
            }
            // Example: with next at 4096 and 10000 bytes, next doubles to 16384, the block takes
            // 16384 bytes, and next becomes 32768.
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
    Cell& c = cell(index);
    switch (c.kind) {
    case Kind::Null:
        return QVariant();
    case Kind::Integer:
        return QVariant(qlonglong(c.integer));
    case Kind::Real:
        return QVariant(c.real);
    case Kind::Text:
        // Converted once: later reads (sorting, searching) share the string.
        return keep(c, QString::fromUtf8(c.text, qsizetype(c.bytes)));
    case Kind::Date:
        // A date alone is cheap to make again, so it is not kept.
        return QVariant(QDate::fromJulianDay(c.integer));
    case Kind::DateTime:
        return keep(
            c, QDateTime(QDate::fromJulianDay(c.integer), QTime::fromMSecsSinceStartOfDay(int(c.bytes))));
    case Kind::Value:
        break;
    }
    // Value cells, converted ones included, read from m_values.
    return m_values[c.value];
}

DbCells::TextRef DbCells::textAt(qsizetype index) const {
    const Cell& c = cell(index);
    // An unconverted Text cell hands out its arena bytes, a converted one its kept QString; the
    // deque keeps existing elements in place on push_back, so later appends leave that pointer
    // valid.
    if (c.kind == Kind::Text) return {true, c.text, qsizetype(c.bytes), nullptr};
    if (c.kind == Kind::Value) {
        const QVariant& v = m_values[c.value];
        if (v.typeId() == QMetaType::QString)
            return {true, nullptr, 0, static_cast<const QString*>(v.constData())};
    }
    return {};
}

void DbCells::append(const Cell& c) {
    // kBlockCells is 16384, a power of two, so a size that is a multiple of it starts a new block.
    if ((m_size & (kBlockCells - 1)) == 0) {
        m_blocks.emplace_back();
        // The first block grows as a small result needs; the later ones are made whole.
        if (m_size > 0) m_blocks.back().reserve(size_t(kBlockCells));
    }
    m_blocks.back().push_back(c);
    ++m_size;
}

QVariant DbCells::keep(Cell& c, QVariant value) const {
    m_values.push_back(std::move(value));
    c.kind = Kind::Value;
    c.value = m_values.size() - 1;
    return m_values.back();
}

void DbCells::set(qsizetype index, QVariant value) {
    Cell& c = cell(index);
    // A cell already holding a Value reuses its slot; otherwise a new slot is added and the cell's
    // inline data is replaced.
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
    append(c);
}

void DbCells::appendNull() {
    Cell c;
    c.integer = 0;
    c.bytes = 0;
    c.kind = Kind::Null;
    append(c);
}

void DbCells::appendInteger(qint64 value) {
    Cell c;
    c.integer = value;
    c.bytes = 0;
    c.kind = Kind::Integer;
    append(c);
}

void DbCells::appendReal(double value) {
    Cell c;
    c.real = value;
    c.bytes = 0;
    c.kind = Kind::Real;
    append(c);
}

void DbCells::appendText(const char* text, qsizetype bytes) {
    // The bytes field is 32-bit, so longer text is converted at once and held as a Value.
    if (bytes > qsizetype(std::numeric_limits<quint32>::max())) {
        push_back(QString::fromUtf8(text, bytes));
        return;
    }
    Cell c;
    if (bytes == 0) {
        c.text = text ? "" : nullptr; // an empty text stays apart from a missing one
    } else {
        // The arena is made at the first non-empty text; a result without text never allocates
        // one.
        if (!m_arena) m_arena = std::make_shared<Arena>();
        c.text = m_arena->add(text, size_t(bytes));
    }
    c.bytes = quint32(bytes);
    c.kind = Kind::Text;
    append(c);
}

void DbCells::appendDate(QDate date) {
    Cell c;
    c.integer = date.toJulianDay();
    c.bytes = 0;
    c.kind = Kind::Date;
    append(c);
}

void DbCells::appendDateTime(QDate date, QTime time) {
    Cell c;
    c.integer = date.toJulianDay();
    // The milliseconds of a day stay below 86,400,000, which fits in quint32.
    c.bytes = quint32(time.msecsSinceStartOfDay());
    c.kind = Kind::DateTime;
    append(c);
}
