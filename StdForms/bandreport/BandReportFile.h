#pragma once
#include <QByteArray>
#include <QString>

#include <memory>

class BandReport;

// Band report designs on disk: XML of our own, root element "OstrelBandReport" with a format
// version, under whatever name the caller gives (*.FR3, Sablon.FR3). A file that is not ours
// (another program's design, empty, broken, or of a newer version) is refused with a message
// and never overwritten.
class BandReportFile {
public:
    static constexpr int FormatVersion = 1;

    // The design in the file. Raises EUserError "Rapor dizaynı bu programın biçiminde değil:
    // <path>" for a file that is not ours and "Rapor dizaynı bulunamadı: <path>" for a missing one.
    static std::unique_ptr<BandReport> load(const QString& path);
    // Writes the design (a temporary file, then renamed). Raises EUserError with the message
    // above when an existing file at path is not ours (it stays as it was), or when writing fails.
    static void save(const BandReport& report, const QString& path);
    // True when the file exists and is one of ours that this version reads.
    static bool isOurs(const QString& path);

    static QByteArray toXml(const BandReport& report);
    // Null when the bytes are not a design of ours.
    static std::unique_ptr<BandReport> fromXml(const QByteArray& xml);

    static QString notOursMessage(const QString& path);
};
