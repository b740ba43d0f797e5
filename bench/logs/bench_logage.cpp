// One log entry against an old, large log, each against appending one line to a file with a
// plain open, write and close, as bench_logs measures it (goal: at most 3):
//  - the first error log entry of a program run on a log of 3,000 days, after the log's last day
//    and on a day the log already holds before a later one (the clock was once ahead);
//  - an entry of an action log of 10 MB that another program writes as well, so each entry comes
//    after one of the other program's.
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "IniLogFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using benchtiming::bestMilliseconds;
using benchtiming::interleavedBestMilliseconds;

constexpr int kDays = 3000;
constexpr int kRounds = 400;
const QByteArray kLine =
    "10:15:30 : ADMIN=Table 'RES' is read-only; statement INSERT INTO RES (KNO) VALUES (1)\r\n";

QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// 3,000 days of a few errors each, the last day a given one.
void writeErrorLog(const QString& path, const QDate& last) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int i = kDays - 1; i >= 0; --i) {
        QByteArray day = '[' + dayText(last.addDays(-i)).toLatin1() + "]\r\n";
        for (int e = 0; e < 4; ++e)
            day += "0" + QByteArray::number(8 + e) + ":1" + QByteArray::number(e) +
                   ":00 : ADMIN=Table 'RES' is read-only; statement INSERT INTO RES (KNO) VALUES (1)\r\n";
        f.write(day);
    }
}

// Sections of one key each, 10 MB.
void writeActionLog(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray all = "[Liste]\r\n";
    for (int i = 0; all.size() < 10 * 1024 * 1024; ++i)
        all += "14.12.2026 09:" + QByteArray::number(10 + i % 50) + ":" + QByteArray::number(10 + i % 49) +
               " (" + QByteArray::number(i) + ")=Giden:<STX>|CI|R|101|D|14.12.2026|T|12:00|N|" +
               QByteArray::number(i) + "|<ETX>\r\n";
    f.write(all);
}

// One open, write and close per line, as a log that must survive a crash does.
void plainAppend(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(kLine);
}

int g_entry = 0;

QString entryKey() {
    return QStringLiteral("23:59:%1 : ADMIN (%2)").arg(g_entry % 60, 2, 10, QChar(u'0')).arg(g_entry);
}

// A program's first entry: a writer that has not read the file yet.
void firstEntry(const QString& path, const QString& day) {
    ++g_entry;
    IniLogFile log(path);
    const auto keyFor = [](int i) {
        return i == 0 ? entryKey() : entryKey() + QStringLiteral(" (%1)").arg(i);
    };
    if (log.appendUnderFreeKey(day, keyFor, QString::fromLatin1(kLine).trimmed()) < 0) std::abort();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString plain = tmp.filePath(QStringLiteral("plain.txt"));
    const QDate today(2026, 12, 18);

    struct Case {
        const char* what;
        QDate last; // the log's last day
    };
    for (const Case& c :
         {Case{"first error log entry, 3000 days, today after the last / one line", today.addDays(-1)},
          Case{"first error log entry, 3000 days, today before the last day / one line", today.addDays(5)}}) {
        const QString path = tmp.filePath(QStringLiteral("ErrorLog.Txt"));
        writeErrorLog(path, c.last);
        const qint64 size = QFile(path).size();
        // Each round on the log as it was, so each entry is the first of its day.
        double entry = 1e18, line = 1e18;
        firstEntry(path, dayText(today));
        for (int r = 0; r < kRounds; ++r) {
            QFile::resize(path, size);
            entry = std::min(entry, bestMilliseconds([&] { firstEntry(path, dayText(today)); }, 1));
            line = std::min(line, bestMilliseconds([&] { plainAppend(plain); }, 1));
        }
        std::printf("%s: entry %.3f ms, line %.3f ms (log %lld bytes)\n", c.what, entry, line,
                    static_cast<long long>(QFile(path).size()));
        benchratio::Print(c.what, entry / line, 3);
    }

    {
        const QString path = tmp.filePath(QStringLiteral("Kart.log"));
        writeActionLog(path);
        IniLogFile mine(path), other(path);
        const auto keyFor = [](int i) { return entryKey() + QString::number(i); };
        const QString value = QStringLiteral("Giden:<STX>|CI|R|101|<ETX>");
        // Both have read the file once, as running programs have.
        ++g_entry;
        mine.appendUnderFreeKey(QStringLiteral("Liste"), keyFor, value);
        other.appendUnderFreeKey(QStringLiteral("Liste"), keyFor, value);
        // Each round: the other program's entry, then this one's; against two lines.
        const auto [pair, lines] = interleavedBestMilliseconds(
            [&] {
                ++g_entry;
                if (other.appendUnderFreeKey(QStringLiteral("Liste"), keyFor, value) < 0 ||
                    mine.appendUnderFreeKey(QStringLiteral("Liste"), keyFor, value) < 0)
                    std::abort();
            },
            [&] {
                plainAppend(plain);
                plainAppend(plain);
            },
            kRounds);
        std::printf("action log of 10 MB, two programs: two entries %.3f ms, two lines %.3f ms\n", pair,
                    lines);
        benchratio::Print("action log entry, 10 MB, two programs / one line", pair / lines, 3);
    }
    return 0;
}
