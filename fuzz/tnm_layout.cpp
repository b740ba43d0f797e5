// The Tnm layout reader: a record form's layout file (Tnm/<form>.Tnm) of any bytes, read as the
// form reads it on every show (columns and titles of the list and both detail grids, captions,
// filters, tab settings), then the form drawn.
#include "FuzzForms.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFStdAdo.h"

#include <QImage>

namespace {

// The reservations as a record form, with the guests as both detail grids.
class TFFuzzRecord : public TFStdAdo {
public:
    TFFuzzRecord() {
        setObjectName(QStringLiteral("FResAdo"));
        setWindowTitle(QString::fromUtf8("Rezervasyon Kartı"));
    }

protected:
    void buildComponents() override {
        TFStdAdo::buildComponents();
        tDBG->eTableName = QStringLiteral("RES");
        tDBG->eOrder = QStringLiteral("KNO");
        auto detail = [this](const char* name) {
            auto* t = new TDDSet(this);
            t->setObjectName(QLatin1String(name));
            t->eTableName = QStringLiteral("REZKISI");
            t->eOrder = QStringLiteral("SIRA");
            t->setDataSource(dsDBG);
            t->eFilter = QStringLiteral("KNO=:KNO");
            auto* ds = new TDataSource(this);
            ds->setDataSet(t);
            return ds;
        };
        DBD->setDataSource(detail("tDetail"));
        RDBD->setDataSource(detail("tRec"));
    }
};

TFFuzzRecord* g_form = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::StartForms(argc, argv);
    StdRecordCount = QStringLiteral("1000");
    g_form = fuzzsupport::OpenForm<TFFuzzRecord>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::WriteFile(g_form->LayoutFile(), data, size);
    g_form->AlanlariOku();
    static QImage image(g_form->size(), QImage::Format_ARGB32_Premultiplied);
    g_form->render(&image);
    return 0;
}
