#pragma once
#include <QObject>
#include <QStringList>

// The script's TStringList: a list of strings with Delphi's index, text and sorting rules.
class ScriptStringList : public QObject {
    Q_OBJECT
public:
    enum Duplicates { DupIgnore, DupAccept, DupError };

    QStringList items;
    bool sorted = false;
    Duplicates duplicates = DupIgnore; // applies to sorted lists only, as in Delphi
    QChar delimiter = u',';
    QChar quoteChar = u'"';
    bool strictDelimiter = false;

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
    // With the list's Delimiter, QuoteChar and StrictDelimiter.
    QString delimitedText() const;
    void setDelimitedText(const QString& text);
    // Binary search of a sorted list: true when found; index is the match or where s would go.
    bool find(const QString& s, int& index) const;
    int indexOfName(const QString& name) const;
    QString valueFromIndex(int index) const;
    // Errors as Delphi's EFOpenError/EFCreateError.
    void loadFromFile(const QString& path);
    void saveToFile(const QString& path) const;
    void setSorted(bool on);
    void sort();
    QString value(const QString& name) const;
    void setValue(const QString& name, const QString& value);
    QString nameAt(int index) const;

private:
    void check(int index, bool allowEnd = false) const;
    QString joined(QChar delimiter, QChar quote, bool strict) const;
    void split(const QString& text, QChar delimiter, QChar quote, bool strict);
};
