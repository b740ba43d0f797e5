#pragma once
#include <QString>

// Appends one entry to the action log Actions/<fileName> (an INI file with the section
// "Liste"): key "<date-time> (<n>)", value the line on one line. '/' in the name becomes '.',
// so "SQL14/12/2026" writes Actions/SQL14.12.2026. An entry never replaces an earlier one of
// the same second. Errors are ignored.
void AppendActionLog(const QString& fileName, const QString& line);
