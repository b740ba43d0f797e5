// The grid's stored layout reader: the list form's layout file (Tnm/<form>2.tnm) of any bytes,
// read into the form's grids as the form reads it when it opens, then the list drawn.
#include "FuzzForms.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFStdDev.h"

#include <QImage>

namespace {

// The reservations as a list form.
class TFFuzzList : public TFStdDev {
public:
    TFFuzzList() {
        setObjectName(QStringLiteral("FRes"));
        setWindowTitle(QStringLiteral("Rezervasyonlar"));
    }

protected:
    void buildComponents() override {
        TFStdDev::buildComponents();
        tDBG->eTableName = QStringLiteral("RES");
        tDBG->eOrder = QStringLiteral("KNO");
    }
};

TFFuzzList* g_form = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::StartForms(argc, argv);
    g_form = fuzzsupport::OpenForm<TFFuzzList>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::WriteFile(g_form->TnmFile, data, size);
    // Each input starts from the grid a new form has.
    g_form->DBG->clearColumns();
    g_form->AlanlariOku();
    static QImage image(g_form->DBG->size(), QImage::Format_ARGB32_Premultiplied);
    g_form->DBG->render(&image);
    return 0;
}
