#pragma once
#include <QByteArray>
#include <QString>

class TDataSet;

// A dataset in the rowset XML format that ADO persists recordsets in (schema, then one z:row
// per record with the non-null values as attributes), so the programs that read those files
// read ours. The cursor of the dataset does not move.
QByteArray AdoXmlRowset(const TDataSet& dataSet);
bool SaveAdoXmlRowset(const TDataSet& dataSet, const QString& path);
