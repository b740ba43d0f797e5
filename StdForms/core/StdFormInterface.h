#pragma once

class TDDSet;

// What the openers write and read on a standard list or record form (TFStdDev, TFStdAdo).
// The standard forms inherit it beside their widget base.
class StdFormInterface {
public:
    virtual ~StdFormInterface() = default;

    int OpenPage = 0;            // page shown first: 0 list, 1 record, 2 detail
    bool ShownModal = false;     // shown modally: saving a record ends with mrOk
    bool SelectMode = false;     // opened to choose a record
    bool RecordSelected = false; // a record was chosen (modal result 99)

    // The dataset behind the list grid DBG.
    virtual TDDSet* ListDataSet() = 0;
};
