#pragma once
// An .xlsx file read back by an independent reader (openpyxl), as JSON.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <cmath>

struct XlsxReadBack {
    QJsonObject book;

    // Fails the test when the file cannot be read.
    static XlsxReadBack read(const QString& path) {
        XlsxReadBack r;
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        QProcess p;
        p.start(
            python,
            {qEnvironmentVariable("OSTREL_SOURCE_DIR") + QStringLiteral("/tests/export/xlsx_dump.py"), path});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            qWarning("xlsx_dump: %s", p.readAllStandardError().constData());
            return r;
        }
        r.book = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        return r;
    }
    bool ok() const { return !book.isEmpty(); }
    QJsonArray sheets() const { return book.value(QStringLiteral("sheets")).toArray(); }
    QJsonObject sheet(int i = 0) const { return sheets().at(i).toObject(); }
    QJsonObject cells(int i = 0) const { return sheet(i).value(QStringLiteral("cells")).toObject(); }
    QJsonObject cell(const QString& ref, int sheetIndex = 0) const {
        return cells(sheetIndex).value(ref).toObject();
    }
    QJsonValue value(const QString& ref, int sheetIndex = 0) const {
        return cell(ref, sheetIndex).value(QStringLiteral("v"));
    }
    // No value (a cell with only a style, or none at all).
    bool blank(const QString& ref, int sheetIndex = 0) const {
        const QJsonValue v = value(ref, sheetIndex);
        return v.isNull() || v.isUndefined();
    }
    QJsonValue cached(const QString& ref, int sheetIndex = 0) const {
        return cell(ref, sheetIndex).value(QStringLiteral("cached"));
    }
    QString fill(const QString& ref, int sheetIndex = 0) const {
        return cell(ref, sheetIndex).value(QStringLiteral("fill")).toString();
    }
    QJsonObject font(const QString& ref, int sheetIndex = 0) const {
        return cell(ref, sheetIndex).value(QStringLiteral("font")).toObject();
    }
    double width(const QString& col, int sheetIndex = 0) const {
        return sheet(sheetIndex).value(QStringLiteral("widths")).toObject().value(col).toDouble(-1);
    }
    // The width as a spreadsheet program shows it: files store it with the cell padding
    // (5 pixels of a 7-pixel digit) added. One decimal.
    double shownWidth(const QString& col, int sheetIndex = 0) const {
        const double stored = width(col, sheetIndex);
        return stored < 0 ? -1 : std::round((stored - 5.0 / 7.0) * 10) / 10;
    }
};
