#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// One ":name" parameter of a command text.
struct TParameter {
    QString Name;
    QVariant Value;
};

// The parameters of a command text in order of first appearance. The text sent to the
// database has '?' in place of every ":name"; values are bound, never spliced in.
class TParameters {
public:
    // Reads the ":name" markers of sql, keeping the values of parameters that stay.
    void ParseSql(const QString& sql);
    // sql with every marker replaced by '?', and the parameter order of the markers.
    static QString PositionalSql(const QString& sql, QStringList* order);

    int Count() const { return int(m_items.size()); }
    TParameter& operator[](int i) { return m_items[i]; }
    const TParameter& operator[](int i) const { return m_items[i]; }
    TParameter* FindParam(const QString& name);
    // Raises EUserError when there is no such parameter.
    TParameter& ParamByName(const QString& name);
    void Clear() { m_items.clear(); }
    // A parameter added by code (command texts without markers bind these in order).
    TParameter& AddParameter(const QString& name, const QVariant& value = QVariant());
    // Values in the order of the markers of the text the parameters were parsed from.
    QVariantList BindValues(const QStringList& order) const;

private:
    QVector<TParameter> m_items;
};
