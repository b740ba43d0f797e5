// The band-report design file reader: a design file of any bytes read as the report forms
// read it, written back and read again (a design the program reads it must be able to save),
// then laid out over rows in every data slot and its first page drawn.
#include "BandReport.h"
#include "BandReportData.h"
#include "BandReportEngine.h"
#include "BandReportFile.h"
#include "BandReportPainter.h"
#include "FuzzSupport.h"
#include "PreparedReport.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace {

// A few rows under the field names the designs use; every slot gets its own cursor.
class Rows : public BandReportData {
public:
    int fieldCount() const override { return int(kFields.size()); }
    QString fieldName(int field) const override { return kFields.value(field); }
    QVariant value(int field) const override {
        if (eof() || field < 0 || field >= fieldCount()) return {};
        return kRows[m_pos].value(field);
    }
    void first() override { m_pos = 0; }
    void next() override { ++m_pos; }
    bool eof() const override { return m_pos >= kRows.size(); }

private:
    inline static const QStringList kFields{"KNO", "ODANO", "MADI1", "TUTAR", "CITARIHI", "NOTLAR"};
    inline static const QList<QVariantList> kRows{
        {5001, "101", "Ali Veli", 1250.10, QDateTime(QDate(2024, 5, 1), QTime(0, 0)), QVariant()},
        {5002, "101", QString::fromUtf8("Ayşe Kaya"), -0.5, QDate(2024, 5, 3), "iki\nsatır"},
        {5003, "102", QString(200, u'x'), 1e300, QVariant(), QString()}};
    qsizetype m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::StartApplication(argc, argv);
    fuzzsupport::InstallSilentUi();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::unique_ptr<BandReport> report = BandReportFile::fromXml(fuzzsupport::Bytes(data, size));
    if (!report) return 0;
    if (!BandReportFile::fromXml(BandReportFile::toXml(*report))) {
        std::fprintf(stderr, "a design that was read could not be read back once written\n");
        std::abort();
    }
    Rows rows[6];
    BandReportEngine engine(*report);
    engine.setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    const char* names[] = {"frDB", "frDB2", "frDB3", "frDB4", "frDB5", "frDB6"};
    for (int i = 0; i < 6; ++i)
        engine.setData(QLatin1String(names[i]), &rows[i]);
    PreparedReport prepared;
    if (!engine.prepare(prepared) || prepared.pages.empty()) return 0;
    QImage image(200, 283, QImage::Format_RGB32);
    QPainter painter(&image);
    BandReportPainter::paintPage(painter, prepared, 0, 0.25);
    return 0;
}
