#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

class TDataSet;
class TMorvaneDB;
struct WorkstationFormat;

// Putting a deleted record back into its table from the field listing its audit row keeps:
// one line per field, the name, blanks, ":" and the value as text. Only names the table still
// has are written, never its identity column; values are bound, never part of the statement.
class DeletedRecordRestore {
public:
    struct Statement {
        QString sql;
        QStringList columns;
        QVariantList values;
    };

    // Whether table is a plain identifier naming an existing table of the connection.
    static bool TableExists(TMorvaneDB& db, const QString& table);
    // The INSERT for table (checked by the caller) over the fields of a dataset opened on it.
    // A name listed twice takes its first line (a memo's own lines could repeat a name). A
    // restored USER row gets the sentinel password: the listing never holds the password, and
    // an empty one would let anyone in. Raises EUserError for a date that is no date, and for
    // a value the audit row masked, whole or its password (SecretMask::HoldsMaskedValue).
    static Statement Build(const QString& table, const QString& listing, const TDataSet& fields,
                           const WorkstationFormat& format);
};
