#include "AppHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <cstring>

namespace {
QString g_title = QStringLiteral("Ostrel");
QString g_home;
QStringList g_args;

// The entry of folder named name without regard to case, empty when there is none; of
// several, the first in name order. The names are read as they come, without sorting them or
// looking at the files: a new file is looked for in its folder before it is made, and a
// folder that receives thousands of files is read once for every one of them.
QString entryIgnoringCase(const QString& folder, const QString& name) {
    DIR* d = ::opendir(QFile::encodeName(folder).constData());
    if (!d) return {};
    // An ASCII name is matched on the bytes first: only a candidate is decoded.
    QByteArray ascii;
    for (QChar c : name)
        ascii += c.unicode() < 0x80 ? char(c.unicode()) : '\0';
    if (ascii.contains('\0')) ascii.clear();
    QString match;
    while (const dirent* e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        if (!ascii.isEmpty() && qstricmp(e->d_name, ascii.constData()) != 0) {
            // Differs in an ASCII letter or in length: only a non-ASCII name may still match.
            bool plain = true;
            for (const char* p = e->d_name; *p && plain; ++p)
                plain = uchar(*p) < 0x80;
            if (plain) continue;
        }
        const QString entry = QFile::decodeName(e->d_name);
        if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (match.isEmpty() || PreferredCaseVariant(entry, match)) match = entry;
    }
    ::closedir(d);
    return match;
}

QString withSlash(QString d) {
    d = QDir::cleanPath(QDir(d).absolutePath());
    if (!d.endsWith(u'/')) d += u'/';
    return d;
}
} // namespace

QString ApplicationTitle() {
    return g_title;
}
void SetApplicationTitle(const QString& title) {
    g_title = title;
}

namespace AppHome {

QStringList init(const QStringList& arguments) {
    QStringList rest;
    QString home;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--home") && i + 1 < arguments.size()) {
            home = arguments[++i];
        } else if (a.startsWith(QLatin1String("--home="))) {
            home = a.mid(7);
        } else {
            rest << a;
        }
    }
    QString env = qEnvironmentVariable("OSTREL_HOME");
    if (!env.isEmpty())
        g_home = withSlash(env);
    else if (!home.isEmpty())
        g_home = withSlash(home);
    else if (QCoreApplication::instance())
        g_home = withSlash(QCoreApplication::applicationDirPath());
    else if (!arguments.isEmpty())
        g_home = withSlash(QFileInfo(arguments[0]).absolutePath());
    g_args = rest;
    return rest;
}

void set(const QString& d) {
    g_home = withSlash(d);
}

QString dir() {
    if (g_home.isEmpty()) {
        QString env = qEnvironmentVariable("OSTREL_HOME");
        g_home = withSlash(!env.isEmpty()                 ? env
                           : QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                          : QDir::currentPath());
    }
    return g_home;
}

QStringList programArgs() {
    return g_args;
}
void setProgramArgs(const QStringList& args) {
    g_args = args;
}

} // namespace AppHome

bool PreferredCaseVariant(const QString& a, const QString& b) {
    const QString la = a.toLower(), lb = b.toLower();
    return la < lb || (la == lb && a < b);
}

QString ResolvePath(const QString& path) {
    QString p = path;
    p.replace(u'\\', u'/');
    if (p.isEmpty()) return p;
    bool absolute = p.startsWith(u'/');
    QStringList parts = p.split(u'/', Qt::SkipEmptyParts);
    QString cur = absolute ? QStringLiteral("/") : QString();
    bool exists = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString base = cur.isEmpty() ? QStringLiteral(".") : cur;
        QString next;
        if (exists && part != QLatin1String(".") && part != QLatin1String("..")) {
            QString exact = (cur.isEmpty() ? QString() : (cur.endsWith(u'/') ? cur : cur + u'/')) + part;
            if (QFileInfo::exists(exact)) {
                next = exact;
            } else {
                const QString match = entryIgnoringCase(base, part);
                if (!match.isEmpty()) {
                    next = (cur.isEmpty() ? QString() : (cur.endsWith(u'/') ? cur : cur + u'/')) + match;
                } else {
                    exists = false;
                }
            }
        }
        if (next.isEmpty())
            next = (cur.isEmpty() ? QString() : (cur.endsWith(u'/') ? cur : cur + u'/')) + part;
        cur = next;
    }
    if (p.endsWith(u'/') && !cur.endsWith(u'/')) cur += u'/';
    return cur;
}

QString AppPath(const QString& relative) {
    QString r = relative;
    r.replace(u'\\', u'/');
    if (r.startsWith(u'/')) return ResolvePath(r);
    return ResolvePath(AppHome::dir() + r);
}
