// The designer's paste: clipboard data of any bytes under the designer's own format, pasted
// into a form in design mode twice (the second paste renames against the first), then the form
// drawn. Rows from another program never run a list query.
#include "DesignClipboard.h"
#include "DesignerLibrary.h"
#include "FuzzSupport.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "TMDesigner.h"

#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QWidget>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzsupport::StartApplication(argc, argv);
    fuzzsupport::InstallSilentUi();
    RegisterDesignerLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QWidget form;
        form.setObjectName(QStringLiteral("FFuzz"));
        form.resize(480, 320);
        auto* root = new QWidget(&form);
        root->setObjectName(QStringLiteral("Panel3"));
        root->setGeometry(0, 0, 480, 320);
        // A data source with fields for the rows' bindings; closed, as no database is here.
        auto* table = new TDDSet(&form);
        table->setObjectName(QStringLiteral("tDBG"));
        for (const auto& [name, type] :
             {std::pair{"KNO", DbFieldType::Integer}, std::pair{"MADI1", DbFieldType::WideString},
              std::pair{"CITARIHI", DbFieldType::DateTime}}) {
            TField* f = CreateField(type, table);
            f->FieldName = QLatin1String(name);
            table->AddField(f);
        }
        auto* source = new TDataSource(&form);
        source->setObjectName(QStringLiteral("dsDBG"));
        source->setDataSet(table);
        TMDesigner designer(&form);
        designer.SetRoot(root);
        designer.SetActive(true);
        for (int paste = 0; paste < 2; ++paste) {
            auto* mime = new QMimeData;
            mime->setData(DesignClipboard::MimeType, fuzzsupport::Bytes(data, size));
            QApplication::clipboard()->setMimeData(mime);
            designer.Paste();
        }
        static QImage image(form.size(), QImage::Format_ARGB32_Premultiplied);
        form.render(&image);
        designer.SetActive(false);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
