#pragma once
#include "ScriptValue.h"

#include <QString>

class ScriptRuntime;

// The routines, constants and classes every script has: dialogs through UiServices, string,
// number and date routines with Delphi's rules, TStringList, the exception classes and print.
void InstallScriptLibrary(ScriptRuntime& library);

// Delphi's Format: %[index:][-][width][.precision]type with d u e f g n m s x; numbers use the
// workstation's separators. Raises EConvertError on a bad format or argument.
QString ScriptFormat(const QString& format, const QVector<ScriptValue>& args);
// Delphi's FormatDateTime on a date serial.
QString ScriptFormatDateTime(const QString& format, double serial);
