#pragma once
#include <QDateTime>
#include <QVariant>

#include <deque>
#include <memory>
#include <vector>

// The cells of a result, row-major. Integers, reals and text stay as the engine handed them
// (text as its UTF-8 bytes), dates as their day and time of day, until they are read: a
// result of many rows then costs little more than the engine's own step loop. Text and a date
// with its time become a QString and a QDateTime at their first read and are kept so (a local
// date and time costs a time-zone lookup to make); any other value is stored as the QVariant
// it is given.
class DbCells {
public:
    qsizetype size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    QVariant value(qsizetype index) const;
    void set(qsizetype index, QVariant value);

    // A cell's text where it lies, for searches over every row: its UTF-8 bytes as read, or
    // the string it holds; isText false for a cell that holds no text.
    struct TextRef {
        bool isText = false;
        const char* utf8 = nullptr;
        qsizetype bytes = 0;
        const QString* string = nullptr;
    };
    TextRef textAt(qsizetype index) const;

    void push_back(QVariant value);
    void appendNull();
    void appendInteger(qint64 value);
    void appendReal(double value);
    // UTF-8 text, read as QString::fromUtf8(text, bytes).
    void appendText(const char* text, qsizetype bytes);
    // Read as QVariant(QDate) and as QVariant(QDateTime(date, time)) in local time.
    void appendDate(QDate date);
    void appendDateTime(QDate date, QTime time);

private:
    enum class Kind : quint8 { Null, Integer, Real, Text, Date, DateTime, Value };
    struct Cell {
        union {
            qint64 integer; // also a date's Julian day
            double real;
            const char* text;
            size_t value; // index into m_values
        };
        quint32 bytes; // also a time's milliseconds since midnight
        Kind kind;
    };
    struct Arena;
    QVariant keep(Cell& c, QVariant value) const;
    // Cells in blocks of a fixed size: a result that grows never moves the cells it has, nor
    // holds them twice while it grows.
    static constexpr int kBlockShift = 14;
    static constexpr qsizetype kBlockCells = qsizetype(1) << kBlockShift;
    Cell& cell(qsizetype index) const {
        return m_blocks[size_t(index >> kBlockShift)][size_t(index & (kBlockCells - 1))];
    }
    void append(const Cell& c);

    // A first read of text converts the cell in place: both are caches as far as const goes.
    mutable std::vector<std::vector<Cell>> m_blocks;
    qsizetype m_size = 0;
    mutable std::deque<QVariant> m_values;
    // Text bytes in blocks that never move, shared by copies (blocks only ever grow).
    std::shared_ptr<Arena> m_arena;
};
