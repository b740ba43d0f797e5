#pragma once
#include "DbTypes.h"

#include <QString>
#include <QStringList>

class QObject;
class TDataSet;
class TDDSet;
class TField;

// What the user, group and rights editors share: their field lists, the nine rights of a
// USERD row, and the rows added for the forms and users that have none.

// A persistent field of ds named name (ds's component name + name as its own), attached;
// label empty keeps the field name as its title.
TField* AddEditorField(TDataSet* ds, const QString& name, DbFieldType type, int size = 0,
                       const QString& label = QString());
// The same as a text lookup field; the caller names its keys and the dataset it looks in.
TField* AddEditorLookupField(TDataSet* ds, const QString& name, int size, const QString& label);

// LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, DETAY, RAPOR.
const QStringList& RightsColumns();
// The USERD fields of a rights list: the key and the two unused columns hidden, the code,
// the form and the nine rights as check columns.
void AddRightsFields(TDataSet* ds, const QString& codeLabel);
// A rights editor's list over USERD by code, with the rights fields and the name of the
// group or user beside its code; returns the dataset of names (owned by owner) it looks in.
TDDSet* SetUpRightsList(TDDSet* list, QObject* owner);

// The current row with all nine rights on or off, posted; then the next row. An empty list
// raises emptyMessage (translated).
void SetAllRights(TDataSet& ds, bool granted, const QString& emptyMessage);

// For every group (groups) or user row whose code has no USERD row for caption (the rights
// lookup's rule: upper-cased, Turkish letters folded), one statement inserts a row with
// FORM = caption and every right granted. Returns the rows added.
qint64 AddMissingRightsRows(const QString& caption, bool groups);
// The same after asking whether the missing groups (groups) or users are to be added;
// false when the answer was no.
bool AskAndAddMissingRightsRows(const QString& caption, bool groups);
