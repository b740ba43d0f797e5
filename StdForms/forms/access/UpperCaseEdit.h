#pragma once

class QLineEdit;

// Makes a line edit turn everything typed into upper case by the Turkish rules (i -> İ,
// ı -> I), keeping the cursor where it was.
void MakeUpperCaseEdit(QLineEdit* edit);
