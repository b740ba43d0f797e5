#pragma once
#include <QString>

// The framework's five message routines. They take the Turkish text and translate it once for
// a foreign user language (AskYesNoCancel shows its text as given).
void ShowInfo(const QString& message);
bool ConfirmYesNo(const QString& message);
void ShowWarning(const QString& message);
void ShowError(const QString& message);
bool AskYesNoCancel(const QString& message);

// A message the caller has translated itself because it carries what no translation table
// holds (a file name, a count, an error text): shown as it is, never translated again.
struct TranslatedText {
    explicit TranslatedText(const QString& translated) : text(translated) {}
    QString text;
};
void ShowInfo(const TranslatedText& message);
bool ConfirmYesNo(const TranslatedText& message);
void ShowWarning(const TranslatedText& message);
void ShowError(const TranslatedText& message);
