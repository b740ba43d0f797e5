#pragma once
#include "TDataSet.h"

// A plain query dataset: its command text as written, with none of the table-bound dataset's
// numbering, filters or audit rows. Designs make these for lookup lists. Without a connection
// of its own it opens on the default (main) connection.
class TADODataSet : public TDataSet {
    Q_OBJECT
public:
    explicit TADODataSet(QObject* owner = nullptr) : TDataSet(owner) {}

protected:
    void DoBeforeOpen() override;
};
