/*
 * Checks names and relative paths from outside before they are joined to a local folder.
 * LocalPathUnder joins the checks: the relative path must pass IsSafeRelativePath, it is resolved
 * under root, and IsPathUnder then confirms the result stayed within root.
 */
#include "LocalPathRules.h"

#include "AppHome.h"

#include <QDir>
#include <QStringList>

namespace {

// A control character would end an FTP command line early (CR, LF) or is no name at all.
bool hasControl(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return false;
}

bool hasDrive(const QString& s) {
    // Any letter followed by ":" counts as a drive, so "C:x" is refused too.
    return s.size() >= 2 && s[1] == u':' && s[0].isLetter();
}

} // namespace

bool IsSafeName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    if (name.contains(u'/') || name.contains(u'\\') || hasControl(name)) return false;
    return !hasDrive(name);
}

bool IsSafeRelativePath(const QString& path) {
    QString p = path;
    p.replace(u'\\', u'/');
    // The test runs after "\" is read as "/", so "\x" counts as rooted and is refused.
    if (p.startsWith(u'/') || hasDrive(p)) return false;
    for (const QString& part : p.split(u'/', Qt::SkipEmptyParts))
        if (part == QLatin1String("..") || hasDrive(part) || hasControl(part)) return false;
    return true;
}

bool IsPathUnder(const QString& path, const QString& root) {
    const QString r = QDir::cleanPath(root), p = QDir::cleanPath(path);
    // The added "/" keeps "C:/data2" from counting as lying under "C:/data".
    return p == r || p.startsWith(r.endsWith(u'/') ? r : r + u'/');
}

QString LocalPathUnder(const QString& root, const QString& relative) {
    if (!IsSafeRelativePath(relative)) return {};
    QString rel = relative;
    rel.replace(u'\\', u'/');
    QString base = root.endsWith(u'/') ? root : root + u'/';
    while (rel.startsWith(QLatin1String("./")))
        rel.remove(0, 2);
    const QString resolved = ResolvePath(base + rel);
    // The resolved path is checked against root once more, after ResolvePath has looked up the
    // existing parts.
    if (!IsPathUnder(resolved, root)) return {};
    return resolved;
}
