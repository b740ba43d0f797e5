#pragma once
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// The dataset's Filter text, compiled once: comparisons of a field with a literal
// (= <> < > <= >= LIKE, IS [NOT] NULL) joined by AND, OR, NOT and parentheses. Text literals
// are quoted with '; '*' and '%' are wildcards in LIKE, and '*' at the end of an = literal
// matches any rest. Text compares without regard to case.
class DataSetFilter {
public:
    using Resolver = std::function<QVariant(const QString& field, bool* found)>;
    static DataSetFilter Parse(const QString& text); // raises EUserError on a syntax error
    bool Matches(const Resolver& value) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};
