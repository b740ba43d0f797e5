#pragma once
#include <QObject>
#include <QStringList>

// The script's TStringList: a list of strings with Delphi's index, text and sorting rules.
class ScriptStringList : public QObject {
    Q_OBJECT
public:
    QStringList items;
    bool sorted = false;

    int add(const QString& s);
    void insert(int index, const QString& s);
    void remove(int index);
    int indexOf(const QString& s) const;
    const QString& at(int index) const;
    void set(int index, const QString& s);
    QString text() const;
    void setText(const QString& text);
    QString commaText() const;
    void setCommaText(const QString& text);
    void setSorted(bool on);
    void sort();
    QString value(const QString& name) const;
    void setValue(const QString& name, const QString& value);
    QString nameAt(int index) const;

private:
    void check(int index, bool allowEnd = false) const;
};
