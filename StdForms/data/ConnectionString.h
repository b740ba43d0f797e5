#pragma once
#include <QList>
#include <QPair>
#include <QString>

// Connection strings of the form key=value;key={value};... A braced value may hold ';', '='
// and '}}' (a doubled closing brace), so a value taken from a user cannot add attributes.
using ConnItems = QList<QPair<QString, QString>>;

ConnItems ParseConnectionString(const QString& text);
QString JoinConnectionString(const ConnItems& items);
// The value of key (without regard to case), empty when missing.
QString ConnValue(const QString& text, const QString& key);
// A value as it stands after '=': braced unless it is plain.
QString ConnQuote(const QString& value);
// Always braced: for every value that came from a user or a file.
QString ConnBrace(const QString& value);
// The string with the values of password keys replaced by "***", for logs and messages.
QString MaskConnectionString(const QString& text);
