#pragma once
#include <QVariant>

#include <deque>
#include <memory>
#include <vector>

// The cells of a result, row-major. Integers, reals and text stay as the engine handed them
// (text as its UTF-8 bytes) until they are read: a result of many rows then costs little
// more than the engine's own step loop. Text becomes a QString at its first read and is kept
// so; any other value is stored as the QVariant it is given.
class DbCells {
public:
    qsizetype size() const { return qsizetype(m_cells.size()); }
    bool empty() const { return m_cells.empty(); }
    QVariant value(qsizetype index) const;
    void set(qsizetype index, QVariant value);

    void push_back(QVariant value);
    void appendNull();
    void appendInteger(qint64 value);
    void appendReal(double value);
    // UTF-8 text, read as QString::fromUtf8(text, bytes).
    void appendText(const char* text, qsizetype bytes);

private:
    enum class Kind : quint8 { Null, Integer, Real, Text, Value };
    struct Cell {
        union {
            qint64 integer;
            double real;
            const char* text;
            size_t value; // index into m_values
        };
        quint32 bytes;
        Kind kind;
    };
    struct Arena;

    // A first read of text converts the cell in place: both are caches as far as const goes.
    mutable std::vector<Cell> m_cells;
    mutable std::deque<QVariant> m_values;
    // Text bytes in blocks that never move, shared by copies (blocks only ever grow).
    std::shared_ptr<Arena> m_arena;
};
