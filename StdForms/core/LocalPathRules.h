#pragma once
#include <QString>

// Names from a remote listing, an entry list or an archive decide where files are written:
// these rules keep every such file under the folder it belongs to.

// A single file name: not empty, not "." or "..", no "/" or "\", no drive ("C:"), no control
// characters.
bool IsSafeName(const QString& name);
// A relative path ("RPR\Sub\x.RPR" or "RPR/Sub/"): no root, no drive, no ".." part. An empty
// path is safe (the folder itself).
bool IsSafeRelativePath(const QString& path);
// root + relative with "\" read as "/" and existing parts found whatever their case; empty
// when the relative path is not safe or the result would lie outside root.
QString LocalPathUnder(const QString& root, const QString& relative);
// True when path (absolute) is root or lies below it.
bool IsPathUnder(const QString& path, const QString& root);
