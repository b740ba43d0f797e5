#pragma once
#include <QString>

// The framework's five message routines.
void ShowInfo(const QString& message);
bool ConfirmYesNo(const QString& message);
void ShowWarning(const QString& message);
void ShowError(const QString& message);
bool AskYesNoCancel(const QString& message);
