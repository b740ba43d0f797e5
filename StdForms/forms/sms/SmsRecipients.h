#pragma once
#include <QString>

// What the SMS dialog needs of the open phone book ("FRehber"): its selected rows, walked by
// index, each focused in turn as the user would see the bulk send move through the list.
class SmsRecipients {
public:
    virtual ~SmsRecipients() = default;
    virtual int selectedRowCount() const = 0;
    // Focuses the i-th selected row and returns its CEPTEL.
    virtual QString focusSelectedRow(int i) = 0;
};
