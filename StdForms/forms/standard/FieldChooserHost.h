#pragma once
#include <QString>

class TDDSet;

// What the field chooser asks of the text-report designer that opened it: the designer's
// table, its query (to read that table's fields) and line 0 of its text (the SELECT it
// writes). The reports library's designer registers itself while it exists; without it the
// chooser has no table and writes nothing.
class FieldChooserHost {
public:
    virtual ~FieldChooserHost() = default;
    virtual QString chooserTableName() const = 0;
    // The designer's query; nullptr when there is none.
    virtual TDDSet* chooserQuery() = 0;
    // Raises EUserError when the table is not one of the connection's tables.
    virtual void checkChooserTable(const QString& table) const = 0;
    virtual void setChooserSql(const QString& sql) = 0;
};

// Installs the host (not owned); nullptr takes it away.
void SetFieldChooserHost(FieldChooserHost* host);
FieldChooserHost* CurrentFieldChooserHost();
