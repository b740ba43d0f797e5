#pragma once
// The parts of the script library, each installed by InstallScriptLibrary, and what they share.
#include "ScriptError.h"
#include "ScriptValue.h"

class ScriptRuntime;

void InstallTextRoutines(ScriptRuntime& lib);
void InstallDateRoutines(ScriptRuntime& lib);
void InstallMathRoutines(ScriptRuntime& lib);

namespace ScriptLibraryDetail {
[[noreturn]] inline void convertError(const QString& msg) {
    throw ScriptRuntimeError(msg, QStringLiteral("EConvertError"));
}

// Strings and arrays a routine makes (SetLength, StringOfChar) stay below this many elements:
// one statement could otherwise allocate gigabytes, which neither the statement limit nor the
// stop box can end.
constexpr qint64 kMaxLength = 10000000;
void checkLength(const char* routine, qint64 length);

// The ordinals of a set argument, as a bit mask: a set literal is an array of ordinals, a set
// passed as a number is its mask already.
quint64 setBits(const ScriptValue& v);
} // namespace ScriptLibraryDetail
