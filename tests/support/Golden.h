#pragma once
// Text compared line by line with a file kept in the sources; with OSTREL_UPDATE_GOLDEN set
// the file is written from the text instead.
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace testsupport {

// lines against the file at path: the first line that differs is shown, then the counts.
inline void CompareGolden(const QStringList& lines, const QString& path) {
    if (qEnvironmentVariableIsSet("OSTREL_UPDATE_GOLDEN")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write((lines.join('\n') + '\n').toUtf8());
        return;
    }
    QFile in(path);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
    QStringList want = QString::fromUtf8(in.readAll()).split('\n');
    if (!want.isEmpty() && want.last().isEmpty()) want.removeLast();
    for (int i = 0; i < qMin(want.size(), lines.size()); ++i)
        QVERIFY2(lines[i] == want[i],
                 qPrintable(QString("line %1\n got: %2\nwant: %3").arg(i + 1).arg(lines[i], want[i])));
    QCOMPARE(lines.size(), want.size());
}

} // namespace testsupport
