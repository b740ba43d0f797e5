// The grid's stored layout reader: the list form's layout file (Tnm/<form>2.tnm) of any bytes,
// read into the form's grids as the form reads it when it opens, then the list drawn.
#include "FuzzForms.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFStdDev.h"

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
    g_form = new TFFuzzList;
    g_form->create();
    g_form->resize(800, 500);
    g_form->show();
    QCoreApplication::processEvents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QFile f(g_form->TnmFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    // Each input starts from the grid a new form has.
    g_form->DBG->clearColumns();
    g_form->AlanlariOku();
    (void)g_form->DBG->grab();
    return 0;
}
