/*
 * Runs a text-report template and routes its lines to an output. The output is chosen by the
 * template's kind, read from markers in its upper-cased name, and by OutputType. RunTextReport may
 * change OutputType before choosing, and it may end early for kind 4 or for report files headed to
 * Excel or the preview. Otherwise it renders with TextReportEngine, then either saves the lines
 * when TextReportSaveOn is set or dispatches through outputFor. The targets are the viewer, a save
 * dialog, an XML file or an output registered in TextReportOutputs. The template-building
 * functions only pick list options and pass them on.
 */
#include "TextReports.h"

#include "AdoXmlRowset.h"
#include "AppFolders.h"
#include "AppHome.h"
#include "DataSetReportData.h"
#include "Dialogs.h"
#include "ExternalPrograms.h"
#include "FormOpeners.h"
#include "FsdmReportContext.h"
#include "ReportServices.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "TDDSet.h"
#include "TFCikti.h"
#include "TFSDM.h"
#include "TextReportEngine.h"
#include "TextReportTemplate.h"
#include "Translate.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace {

enum class Output { Viewer, Preview, Excel, TextFile, Xml, Dos, ListFastReport, Nothing };

bool holds(const QString& upperName, const char* marker) {
    return upperName.contains(QLatin1String(marker));
}

Output outputFor(const QString& upper) {
    // The three forms named by these markers are checked before the general ".RPF" case, since
    // their names also hold ".RPF". They follow a per-computer setting instead of OutputType, and
    // a setting that is not a number outputs nothing.
    if (holds(upper, "TCIN.RPF") || holds(upper, "FFATURA.RPF") || holds(upper, "OZFAT.RPF")) {
        bool ok = false;
        const int folio =
            ReadPCConfig(QStringLiteral("Printer"),
                         QStringLiteral("Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"),
                         QStringLiteral("0"))
                .trimmed()
                .toInt(&ok);
        if (!ok) return Output::Nothing;
        switch (folio) {
        case 0:
        case 2:
            return Output::Viewer;
        case 1:
            return Output::Dos;
        case 3:
            return Output::Excel;
        case 4:
            return Output::TextFile;
        default:
            return Output::Nothing;
        }
    }
    // A name holding both ".RPF" and ".LST" takes the record-form path.
    if (holds(upper, ".RPF")) {
        switch (OutputType) {
        case 0:
        case 1:
            return Output::Viewer;
        case 2:
            return Output::Excel;
        case 3:
            return Output::TextFile;
        case 9:
            return Output::Dos;
        default:
            return Output::Nothing;
        }
    }
    if (holds(upper, ".LST")) {
        switch (OutputType) {
        case 0:
            return Output::Viewer;
        case 1:
            return Output::Preview;
        case 2:
            return Output::Excel;
        case 3:
            return Output::TextFile;
        case 5:
            return Output::ListFastReport;
        default:
            return Output::Nothing;
        }
    }
    switch (OutputType) {
    case 0:
        return Output::Viewer;
    case 1:
        return Output::Preview;
    case 2:
        return Output::Excel;
    case 3:
        return Output::TextFile;
    case 5:
        return Output::Xml;
    case 9:
        return Output::Dos;
    default:
        return Output::Nothing;
    }
}

// Record forms pass no detail data: there is nothing to export then.
bool hasDetailData(const TextReportRun& run) {
    if (run.detailData) return true;
    ShowInfo(QStringLiteral("Gönderilecek Kayıt Yok ! "));
    return false;
}

void exportToExcel(TextReportRun& run) {
    if (hasDetailData(run)) TextReportOutputs::Run(TextReportOutputs::Excel, run);
}

bool saveLines(const QString& path, const QStringList& lines) {
    // The folder is created first so that a path into a new folder can be written. A failed write
    // warns and returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (TextReportTemplate::WriteLines(path, lines)) return true;
    ShowWarning(TranslatedText(path + " " + Translate(QStringLiteral("Dosyası yazılamadı"))));
    return false;
}

} // namespace

bool RunTextReport(const QString& templateName, TDataSet* headerData, TDataSet* detailData,
                   const QString& printerName) {
    const QString upper = templateName.toUpper();
    const bool recordForm = holds(upper, ".RPF"), list = holds(upper, ".LST"),
               reportFile = holds(upper, ".RPR");
    TextReportRun run{templateName, headerData, detailData, {}, printerName};

    // OutputType is assigned here and keeps its new value after the call. Record forms drop to the
    // viewer unless kind 9 was set, and module 8 with the setting at "1" forces DOS output.
    if (OutputType != 9 && recordForm) OutputType = 0;
    if (recordForm && ModuleCode == 8 &&
        ReadConfig(QStringLiteral("Yazici"), QStringLiteral("Siparis ve Adisyon Direk Dos Ciktisi Ver"),
                   QStringLiteral("1")) == QLatin1String("1"))
        OutputType = 9;
    bool outputNothing = false;
    // Kind 4 with the password opens the template in the editor and returns false without
    // rendering. Without the password the template is still rendered, so its errors surface, but
    // no output is made.
    if ((recordForm || list) && OutputType == 4) {
        if (PasswordCheck(QStringLiteral("Liste Çıktı Tasarımı"))) {
            OpenInNotepad(reportFile ? AppPath(RprFolderName + "/" + templateName)
                                     : TextReportTemplate::PathOf(templateName));
            return false;
        }
        outputNothing = true;
    }
    // Report files go to Excel or to the band-report preview without being rendered here, unless
    // lines are being saved.
    if (!TextReportSaveOn && reportFile) {
        if (OutputType == 2) {
            exportToExcel(run);
            return true;
        }
        if (OutputType == 1) {
            TextReportOutputs::Run(TextReportOutputs::FastReportPreview, run);
            return true;
        }
    }

    FsdmReportContext context;
    DataSetReportData header(headerData), detail(detailData);
    TextReportEngine engine(context);
    run.lines = engine.Run(templateName, headerData ? &header : nullptr, detailData ? &detail : nullptr);
    // A template that carries its own query reports on the module's q.
    if (engine.DetailData() != &detail)
        if (auto* query = dynamic_cast<DataSetReportData*>(engine.DetailData()))
            run.detailData = query->dataSet();
    if (outputNothing) return true;

    // Saving the lines replaces every other output, whatever OutputType says.
    if (TextReportSaveOn) {
        saveLines(AppPath(TextReportSavePath), run.lines);
        return true;
    }
    switch (outputFor(upper)) {
    case Output::Viewer:
        ShowTextOutput(run);
        break;
    case Output::Preview:
        TextReportOutputs::Run(TextReportOutputs::FastReportPreview, run);
        break;
    case Output::Excel:
        exportToExcel(run);
        break;
    case Output::TextFile:
        SaveTextOutput(run);
        break;
    case Output::Xml:
        SaveDataSetAsXml(run);
        break;
    case Output::Dos:
        TextReportOutputs::Run(TextReportOutputs::DosPrinter, run);
        break;
    case Output::ListFastReport:
        TextReportOutputs::Run(TextReportOutputs::ListFastReport, run);
        break;
    case Output::Nothing:
        break;
    }
    return true;
}

bool CreateListTemplateFromGrid(const QList<ListTemplateColumn>& columns, const QString& templateName,
                                const QString& caption) {
    return CreateListTemplateFromGrid(columns, templateName, caption,
                                      ListTemplateOptions::ForLists(LanguageCode, ForeignLanguage));
}

bool CreateRecordFormListTemplate(const QList<ListTemplateColumn>& columns, const QString& templateName,
                                  const QString& caption) {
    return CreateListTemplateFromGrid(columns, templateName, caption,
                                      ListTemplateOptions::ForRecordForms(ForeignLanguage));
}

bool CreateListTemplateFromGrid(const StdGridView* grid, const QString& templateName,
                                const QString& caption) {
    return CreateListTemplateFromGrid(ListTemplateColumnsOf(grid), templateName, caption);
}

bool CreateRecordFormListTemplate(const StdGridView* grid, const QString& templateName,
                                  const QString& caption) {
    return CreateRecordFormListTemplate(ListTemplateColumnsOf(grid), templateName, caption);
}

void ShowTextOutput(TextReportRun& run) {
    // QPointer lets the guard skip FreeForm when the form has already been deleted during
    // ShowModal. The guard also frees the form when ShowModal throws.
    QPointer<TFCikti> form = new TFCikti();
    form->create();
    form->setWindowTitle(run.templateName);
    form->setLines(run.lines);
    auto free = qScopeGuard([&form] {
        if (form) FreeForm(form);
    });
    form->ShowModal();
}

void SaveTextOutput(TextReportRun& run) {
    const QString path = Ui().saveFileName(QString(), AppFolder(QStringLiteral("Text")),
                                           QStringLiteral("Text (*.txt)"), QStringLiteral("Txt"));
    // An empty path means the dialog was cancelled, and nothing is written.
    if (!path.isEmpty()) saveLines(path, run.lines);
}

QString XmlOutputPath() {
    return AppPath(QStringLiteral("XMLDosya.XML"));
}

void SaveDataSetAsXml(TextReportRun& run) {
    if (!hasDetailData(run)) return;
    if (!SaveAdoXmlRowset(*run.detailData, XmlOutputPath()))
        ShowWarning(TranslatedText(XmlOutputPath() + " " + Translate(QStringLiteral("Dosyası yazılamadı"))));
}
