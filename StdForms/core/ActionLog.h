#pragma once
#include <QDateTime>
#include <QString>

// Appends one entry to the action log Actions/<fileName> (an INI file with the section
// "Liste"): key "<date-time> (<n>)", value the line on one line. '/' in the name becomes '.',
// so "SQL14/12/2026" writes Actions/SQL14.12.2026. An entry never replaces an earlier one of
// the same second. Errors are ignored.
//
// A line that is one control byte ("Gelen:<ENQ>", after an optional label) and repeats the
// entry before it in the same second is counted on that entry, which then reads
// "Gelen:<ENQ> (<count> kez)", instead of being written again: a flood from a server is one
// entry. The count reaches the file with the next entry, when control returns to the event
// loop, at exit, or with FlushActionLogs().
void AppendActionLog(const QString& fileName, const QString& line);

// The exchange logs of peers that may answer without end.
struct ActionLogOptions {
    // A file that has reached this size is set aside as <name>.1.<ext>, replacing the one set
    // aside before, and the entry starts a new file; 0: no limit.
    qint64 maxBytes = 0;
    // A line that repeats the entry before it is counted on that entry, in whatever second.
    bool foldRepeats = false;
    // The moment the entry is stamped with, when its caller named its file from that same
    // reading; unset: now.
    QDateTime at{};
};
void AppendActionLog(const QString& fileName, const QString& line, const ActionLogOptions& options);
void FlushActionLogs();
