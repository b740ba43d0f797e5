#include "ActionLog.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "Clock.h"
#include "IniLogFile.h"
#include "WorkstationFormat.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QString kSection = QStringLiteral("Liste");

// What each log file has seen in this program run.
struct LogState {
    QString path;
    // Suffixes of the current second: a random start from 10 to 98, then the following ones
    // in turn, and past 98 only once all 89 are used.
    QString stamp;
    int start = 10;
    int used = 0;
    // The entry written last and how many times its line came; written holds the count the
    // file shows.
    QString key, line;
    int count = 0, written = 0;
};
QHash<QString, LogState> g_logs;
bool g_flushQueued = false;

int suffixAt(const LogState& st, int i) {
    return i < 89 ? 10 + (st.start - 10 + i) % 89 : 99 + (i - 89);
}

// One control byte, raw or as the logs write it ("<ENQ>", "<0x1B>", "<1B>"), after an optional label
// such as "Gelen:".
bool isControlByte(const QString& line) {
    static const QRegularExpression written(
        QStringLiteral("^<(?:STX|ETX|EOT|ENQ|ACK|NAK|CR|LF|TAB|RS|(?:0x)?[0-9A-F]{2})>$"));
    const QString payload = line.mid(line.indexOf(u':') + 1);
    if (payload.size() == 1) {
        const char16_t c = payload[0].unicode();
        return c < 0x20 || (c >= 0x7F && c < 0xA0);
    }
    return payload.size() <= 6 && written.match(payload).hasMatch();
}

QString countedLine(const LogState& st) {
    return st.line + QStringLiteral(" (%1 kez)").arg(st.count);
}

void flush(LogState& st) {
    if (st.count <= st.written) return;
    st.written = st.count;
    try {
        IniLogFile::For(st.path).replace(kSection, st.key, countedLine(st));
    } catch (...) {
    }
}

void queueFlush() {
    if (g_flushQueued || !QCoreApplication::instance()) return;
    static const bool atExit = [] {
        qAddPostRoutine(FlushActionLogs);
        return true;
    }();
    Q_UNUSED(atExit);
    g_flushQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { FlushActionLogs(); });
}

} // namespace

void FlushActionLogs() {
    g_flushQueued = false;
    for (LogState& st : g_logs)
        flush(st);
}

void AppendActionLog(const QString& fileName, const QString& line) {
    AppendActionLog(fileName, line, ActionLogOptions{});
}

void AppendActionLog(const QString& fileName, const QString& line, const ActionLogOptions& options) {
    try {
        QString name = fileName;
        name.replace(u'/', u'.');
        name.replace(u'\\', u'/');
        name = QFileInfo(name).fileName();
        if (name.isEmpty()) return;
        const QString stamp =
            Workstation().dateTimeText(options.at.isValid() ? options.at : ClockNow()) + QStringLiteral(" (");
        LogState& st = g_logs[AppHome::dir() + name];
        if (st.count > 0 && st.line == line &&
            (options.foldRepeats || (st.stamp == stamp && isControlByte(line)))) {
            ++st.count;
            queueFlush();
            return;
        }
        flush(st);
        if (st.stamp != stamp) {
            st.stamp = stamp;
            st.start = 10 + int(QRandomGenerator::global()->bounded(89));
            st.used = 0;
        }
        if (st.path.isEmpty()) st.path = AppFolder(QStringLiteral("Actions")) + name;
        // Another program may have written entries of this second as well: those keys are
        // passed over.
        const auto keyFor = [&](int i) { return stamp + QString::number(suffixAt(st, st.used + i)) + u')'; };
        st.count = st.written = 0;
        IniLogFile::For(st.path).setLimit(options.maxBytes);
        int i = IniLogFile::For(st.path).appendUnderFreeKey(kSection, keyFor, line);
        if (i < 0) {
            // The folder may have gone since the last entry.
            st.path = AppFolder(QStringLiteral("Actions")) + name;
            IniLogFile::For(st.path).setLimit(options.maxBytes);
            i = IniLogFile::For(st.path).appendUnderFreeKey(kSection, keyFor, line);
            if (i < 0) return;
        }
        st.key = keyFor(i);
        st.used += i + 1;
        st.line = line;
        st.count = st.written = 1;
    } catch (...) {
        // The action log never stops the action it records.
    }
}
