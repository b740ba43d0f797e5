/*
 * Falls back to the default connection before the base dataset opens.
 */
#include "TADODataSet.h"

void TADODataSet::DoBeforeOpen() {
    if (!Connection()) setConnection(DefaultConnection());
    TDataSet::DoBeforeOpen();
}
