#pragma once
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// An expression of a band report, compiled once into a small postfix program:
//   frDB."F" (a field of a data slot), Page#, TotalPages#, Line#, Date, Time, variables,
//   SUM/COUNT/MIN/MAX/AVG(<expr>, Band), numbers, 'texts', True, False,
//   + - * / div mod, = <> < <= > >=, and or xor not, and "<name>" for any reference.
// Names match in any case. and/or/xor/not are logical (a number is true when not 0); they bind
// looser than comparisons, so "a = 1 and b = 2" needs no parentheses. There is no scripting:
// the values an expression reads are never parsed again.
class ReportExpression {
public:
    enum class Special { Page, TotalPages, Line, Date, Time };
    enum class Aggregate { Sum, Count, Min, Max, Avg };

    // How names resolve, once, while compiling.
    class Scope {
    public:
        virtual ~Scope() = default;
        // A handle for that field of that data slot; -1 with *error set when unknown.
        virtual int fieldHandle(const QString& slot, const QString& field, QString* error) = 0;
        // -1 when there is no such variable.
        virtual int variableHandle(const QString& name) = 0;
        // An aggregate over the rows of the data band named band (empty: the data band the
        // expression's own band serves). argument is null for COUNT(Band). -1 with *error set on
        // an unknown band.
        virtual int aggregateHandle(Aggregate function, const QString& band,
                                    std::shared_ptr<const ReportExpression> argument, QString* error) = 0;
        virtual void usesSpecial(Special) {}
    };

    // Where values come from while evaluating.
    class Context {
    public:
        virtual ~Context() = default;
        virtual QVariant field(int handle) const = 0;
        virtual QVariant variable(int handle) const = 0;
        virtual QVariant aggregate(int handle) const = 0;
        virtual QVariant special(Special which) const = 0;
    };

    // Nesting deeper than this is refused while compiling.
    static constexpr int MaxDepth = 100;

    ReportExpression();
    ~ReportExpression();
    ReportExpression(const ReportExpression&);
    ReportExpression& operator=(const ReportExpression&);
    ReportExpression(ReportExpression&&) noexcept;
    ReportExpression& operator=(ReportExpression&&) noexcept;

    // False with *error (what and where) on a fault; the expression is then empty.
    bool compile(const QString& text, Scope& scope, QString* error);
    bool isEmpty() const;
    const QString& text() const { return m_text; }

    // The value; on a fault at run time (division by zero, text where a number belongs) an
    // invalid value with *error set.
    QVariant evaluate(const Context& context, QString* error) const;

    // Truth of a condition's value: Booleans as they are, numbers when not 0, texts when not
    // empty and not "0" or "False"; nothing is false.
    static bool isTrue(const QVariant& value);
    // Equality and order as "=" and "<" see them: numbers by value, texts as texts, nothing
    // as the other side's empty value.
    static bool equal(const QVariant& a, const QVariant& b);
    static int compare(const QVariant& a, const QVariant& b);
    // A value as a number: nothing is 0, texts that read as a number count, dates are day
    // serials. False for anything else.
    static bool toNumber(const QVariant& value, double* out);

    struct Instr;

private:
    friend class ReportExpressionParser;
    std::vector<Instr> m_code;
    QString m_text;
};
