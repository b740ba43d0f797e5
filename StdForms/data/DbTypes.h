#pragma once
#include "DbCells.h"
#include "Errors.h"
#include <functional>

#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

// Field kinds as the dataset layer names them; taken from declared column types (SQLite) or
// from the ODBC SQL types, never from stored values.
enum class DbFieldType {
    Unknown, // an expression without a declared type: values keep their own type
    String,
    WideString,
    Smallint,
    Integer,
    Word,
    AutoInc,
    Largeint,
    Float,
    Currency,
    BCD,
    Boolean,
    Date,
    Time,
    DateTime,
    Memo,
    Blob,
    Graphic,
};

// The kinds that hold whole numbers.
inline bool IsIntegerFieldType(DbFieldType t) {
    switch (t) {
    case DbFieldType::Smallint:
    case DbFieldType::Integer:
    case DbFieldType::Word:
    case DbFieldType::AutoInc:
    case DbFieldType::Largeint:
        return true;
    default:
        return false;
    }
}

// The kinds that hold numbers (what a numeric field is).
inline bool IsNumericFieldType(DbFieldType t) {
    return IsIntegerFieldType(t) || t == DbFieldType::Float || t == DbFieldType::Currency ||
           t == DbFieldType::BCD;
}

// The kinds stored as numbers: the numeric ones and the 0/1 flags. They go into SQL unquoted,
// stand right-aligned in lists and take zero when left empty.
inline bool IsNumberOrFlagFieldType(DbFieldType t) {
    return IsNumericFieldType(t) || t == DbFieldType::Boolean;
}

// The kinds that never hold text: numbers, flags, dates and times. A sort on them needs no text
// collation, and without one the database can keep a key's or an index's order.
inline bool IsNonTextFieldType(DbFieldType t) {
    return IsNumberOrFlagFieldType(t) || t == DbFieldType::Date || t == DbFieldType::Time ||
           t == DbFieldType::DateTime;
}

// The kinds that hold text.
inline bool IsTextFieldType(DbFieldType t) {
    return t == DbFieldType::String || t == DbFieldType::WideString || t == DbFieldType::Memo;
}

struct DbColumn {
    QString name;
    QString declaredType; // as declared (SQLite) or the driver's type name (ODBC)
    DbFieldType type = DbFieldType::Unknown;
    int size = 0; // characters of a text column, scale of a decimal one
    int precision = 0;
    bool notNull = false;
    bool primaryKey = false;
    bool autoIncrement = false;
    QString table;      // base table, when the driver knows it
    QString baseColumn; // base column name, when the driver knows it
};

// The rows of one result, stored flat for speed.
struct DbResult {
    QVector<DbColumn> columns;
    DbCells cells; // row-major
    qint64 rowsAffected = -1;

    int columnCount() const { return int(columns.size()); }
    qsizetype rowCount() const { return columns.isEmpty() ? 0 : cells.size() / columns.size(); }
    QVariant value(qsizetype row, int col) const { return cells.value(row * columns.size() + col); }
    int columnIndex(const QString& name) const;
};

// ReadOnly: a write refused because the database, its file or the file's disk takes none.
enum class DbErrorKind {
    Connection,
    Timeout,
    Busy,
    Constraint,
    Syntax,
    Conversion,
    NotFound,
    ReadOnly,
    Other
};

// A database failure. Connection failures are told by kind and by SQLSTATE class 08.
class EDatabaseError : public EUserError {
public:
    EDatabaseError(DbErrorKind kind, QString sqlState, int nativeCode, QString message)
        : EUserError(std::move(message)), m_kind(kind), m_sqlState(std::move(sqlState)),
          m_native(nativeCode) {}
    DbErrorKind kind() const { return m_kind; }
    const QString& sqlState() const { return m_sqlState; }
    int nativeCode() const { return m_native; }
    bool isConnectionError() const {
        return m_kind == DbErrorKind::Connection || m_sqlState.startsWith(QLatin1String("08"));
    }

private:
    DbErrorKind m_kind;
    QString m_sqlState;
    int m_native;
};

// Where a backend records a driver's own text that it replaced with a message for the
// clerk (the core registers its error log); unset: nowhere.
void SetDriverErrorLog(std::function<void(const QString&)> log);
void LogDriverError(const QString& text);

// Field kind from a declared SQL type name, as SQLite files and DDL write them.
DbFieldType FieldTypeFromDeclared(const QString& declared, int* size = nullptr, int* precision = nullptr);
