#pragma once
#include <QList>
#include <QPair>
#include <QString>

// Label captions stored per form in FORMLAR.ETIKETLER: entries "name=caption;" one after
// another. An entry begins at the start of the text or right after a ";", so a label whose
// name ends another label's name ("Label1" inside "xLabel1=") is never mistaken for it.

// Position of name's entry ("name=" at the start or after ";"), or -1.
int FindLabelEntry(const QString& entries, const QString& name);
// Removes name's entry from its start up to, not including, its ";" (at most 1000
// characters further); the ";" stays. The text is returned unchanged when there is no entry.
QString RemoveLabelEntry(const QString& entries, const QString& name);
// The entries in order as (name, caption).
QList<QPair<QString, QString>> ParseLabelEntries(const QString& entries);
