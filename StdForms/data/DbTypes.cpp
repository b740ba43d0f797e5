/*
 * Maps declared SQL type names to the dataset layer's field kinds, finds result columns by name,
 * and keeps one process-wide hook for driver error text. FieldTypeFromDeclared first cuts off a
 * "(n)" or "(n,m)" argument list. It then tests the upper-cased name against keyword groups in a
 * fixed order, and the first group that matches wins. SetDriverErrorLog stores the hook that
 * LogDriverError later calls.
 */
#include "DbTypes.h"

#include <QRegularExpression>

// A linear, case-insensitive search: when two columns share a name the first one wins, and -1
// means no column matched.
int DbResult::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The order of the tests decides overlapping names: "INTEGER PRIMARY KEY AUTOINCREMENT" holds
// "INT" but reaches the AutoInc test first. "NVARCHAR(40)" becomes t "NVARCHAR" with n1 40, passes
// every test up to CHAR, and returns WideString with size 40.
DbFieldType FieldTypeFromDeclared(const QString& declared, int* size, int* precision) {
    QString t = declared.trimmed().toUpper();
    int n1 = 0, n2 = 0;
    // Only the first parenthesised list counts, and capturedStart cuts the name at its "(", so any
    // words after the list are dropped. When the second number is absent, captured(2) is empty and
    // toInt gives 0.
    static const QRegularExpression args(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    auto m = args.match(t);
    bool hasSize = m.hasMatch();
    if (hasSize) {
        n1 = m.captured(1).toInt();
        n2 = m.captured(2).toInt();
        t = t.left(m.capturedStart()).trimmed();
    }
    // The outputs are cleared first so that only the DECIMAL and CHAR/TEXT branches report a size
    // or precision.
    if (size) *size = 0;
    if (precision) *precision = 0;
    if (t.isEmpty()) return DbFieldType::Unknown;
    auto has = [&](const char* s) { return t.contains(QLatin1String(s)); };
    if (has("COUNTER") || has("AUTOINCREMENT") || has("IDENTITY")) return DbFieldType::AutoInc;
    if (t == QLatin1String("BIT") || has("BOOL") || t == QLatin1String("YESNO") ||
        t == QLatin1String("LOGICAL"))
        return DbFieldType::Boolean;
    if (has("INT")) {
        if (has("BIGINT") || has("INT8") || has("LONGLONG")) return DbFieldType::Largeint;
        if (has("SMALLINT") || has("TINYINT") || has("INT2")) return DbFieldType::Smallint;
        return DbFieldType::Integer;
    }
    if (t == QLatin1String("WORD")) return DbFieldType::Word;
    if (has("DATETIME") || has("TIMESTAMP") || has("SMALLDATETIME")) return DbFieldType::DateTime;
    if (t == QLatin1String("DATE")) return DbFieldType::Date;
    if (t == QLatin1String("TIME")) return DbFieldType::Time;
    if (has("MONEY") || has("CURRENCY")) return DbFieldType::Currency;
    if (has("DECIMAL") || has("NUMERIC")) {
        // This is the reverse of the declared order: "DECIMAL(10,2)" gives size 2 (the scale) and
        // precision 10, matching DbColumn's use of size for a decimal's scale.
        if (size) *size = n2;
        if (precision) *precision = n1;
        return DbFieldType::BCD;
    }
    if (has("REAL") || has("FLOA") || has("DOUB")) return DbFieldType::Float;
    if (has("GRAPHIC") || has("PICTURE") || has("OLEOBJECT")) return DbFieldType::Graphic;
    if (has("BLOB") || has("IMAGE") || has("BINARY")) return DbFieldType::Blob;
    // A bare TEXT is Memo, but "TEXT(50)" has a size, skips this branch and becomes a String of 50
    // characters below.
    if (has("NTEXT") || has("CLOB") || has("MEMO") || has("LONGTEXT") ||
        (t == QLatin1String("TEXT") && !hasSize) || has("LONGCHAR"))
        return DbFieldType::Memo;
    if (has("CHAR") || has("TEXT") || has("STRING")) {
        // A character type without a declared length gets 255.
        if (size) *size = hasSize ? n1 : 255;
        return (t.startsWith(u'N') || has("WCHAR") || has("WIDE")) ? DbFieldType::WideString
                                                                   : DbFieldType::String;
    }
    return DbFieldType::Unknown;
}

namespace {
// A function-local static, so the hook exists on first use whatever order statics are initialised
// in.
std::function<void(const QString&)>& driverErrorLog() {
    static std::function<void(const QString&)> log;
    return log;
}
} // namespace

void SetDriverErrorLog(std::function<void(const QString&)> log) {
    driverErrorLog() = std::move(log);
}

void LogDriverError(const QString& text) {
    // An empty std::function means no log is set; calling it would throw std::bad_function_call,
    // hence the test.
    if (driverErrorLog()) driverErrorLog()(text);
}
