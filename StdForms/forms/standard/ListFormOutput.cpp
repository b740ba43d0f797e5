/*
 * Carries out a list form's output commands: the report chooser, grid print preview, text reports
 * and their templates, file and Excel exports, record history, the SQL view and a few tool forms.
 * bindActions wires the form's named actions to TFStdDev handlers, each run under RunGuarded.
 * Services come at run time from the reports library or from form classes found by name. When one
 * is missing, the user gets a message and the command does nothing. Commands that walk the list
 * hold its controls off with ControlsOff and detach its AfterScroll handler with ScrollDetached,
 * both restored when the scope ends, also after an exception.
 */
#include "ListFormOutput.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "ControlsOff.h"
#include "DesktopOpen.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExternalPrograms.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "GridExport.h"
#include "GridPrintLink.h"
#include "ReportServices.h"
#include "RuntimeServices.h"
#include "SqlDialect.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TFStdDev.h"
#include "TField.h"
#include "TextReportTemplate.h"
#include "Translate.h"
#include "UiServices.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>

namespace {

void notAvailable(const char* what) {
    ShowInfo(QString::fromUtf8(what));
}

// The reports library, when it provides the call; otherwise the user is told and nullptr.
ReportServices* reportsFor(ReportServices::OutputCall call, const char* missing) {
    // A reports library that is installed but does not provide this particular call counts as
    // missing too.
    ReportServices* s = CurrentReportServices();
    if (s && s->provides(call)) return s;
    notAvailable(missing);
    return nullptr;
}

// Checks only that the reports library is installed, not that it provides any particular call.
ReportServices* textReports() {
    if (ReportServices* s = CurrentReportServices()) return s;
    notAvailable("Raporlar bu programda henüz yok.");
    return nullptr;
}

// A form class of another library; the user is told when it is not there.
TFormClass formClass(const char* className, const char* missing) {
    const TFormClass c = FindFormClass(QLatin1String(className));
    if (c.isNull()) notAvailable(missing);
    return c;
}

// Used to name the table in the record history filter, so it must give the same name the log rows
// were stored under.
QString tableNameOf(TDataSet* dataSet) {
    if (auto* dd = qobject_cast<TDDSet*>(dataSet)) return dd->TableNameFind();
    return dataSet->UpdateTableName();
}

// The list's AfterScroll handler, detached for the life of this object.
class ScrollDetached {
public:
    explicit ScrollDetached(TDataSet* ds) : m_ds(ds) {
        // std::exchange leaves the dataset with no AfterScroll handler, so moving the cursor
        // during output runs no scroll code; the old handler is kept to be put back.
        if (ds) m_handler = std::exchange(ds->AfterScroll, nullptr);
    }
    ~ScrollDetached() {
        // Held through QPointer: if the dataset was destroyed meanwhile, nothing is restored.
        if (m_ds) m_ds->AfterScroll = m_handler;
    }

private:
    QPointer<TDataSet> m_ds;
    TDataSet::DataSetEvent m_handler;
};

} // namespace

// The form is the QObject parent, so this object goes with it; one print link is made here and
// reused by every AListeleExecute.
ListFormOutput::ListFormOutput(TFStdDev* form) : QObject(form), m_form(form) {
    setObjectName(QStringLiteral("ListFormOutput"));
    m_printLink = new GridPrintLink(form);
    m_printLink->setObjectName(QStringLiteral("dxStdCPLink1"));
}

// Call once per form: every call adds another connection, so an action would run its handler
// twice. A name the form has no action for is skipped.
void ListFormOutput::bindActions() {
    TFStdDev* f = m_form;
    // The form is the connection's context object, so the connection ends when the form is
    // destroyed.
    auto on = [f](const char* name, void (TFStdDev::*handler)()) {
        if (QAction* a = f->action(QLatin1String(name)))
            connect(a, &QAction::triggered, f,
                    [f, handler] { RunGuarded([f, handler] { (f->*handler)(); }); });
    };
    on("AYazdir", &TFStdDev::AYazdirExecute);
    on("AListele", &TFStdDev::AListeleExecute);
    on("ARaporlama", &TFStdDev::ARaporlamaExecute);
    on("ATextGonder", &TFStdDev::ATextGonderExecute);
    on("AXMLGonder", &TFStdDev::AXMLGonderExecute);
    on("AExceleGonder", &TFStdDev::AExceleGonderExecute);
    on("AHTMLGonder", &TFStdDev::AHTMLGonderExecute);
    on("AElExcel", &TFStdDev::AElExcelExecute);
    on("ADexcel", &TFStdDev::ADexcelExecute);
    on("AKayitGecmisi", &TFStdDev::AKayitGecmisiExecute);
    // Both record history actions lead to the same handler.
    on("AKayitGecmisi2", &TFStdDev::AKayitGecmisiExecute);
    on("AShowSQL", &TFStdDev::AShowSQLExecute);
}

// Template names take the first eight characters of the form's name; for example, ABCDEFGHIJ gives
// ABCDEFGH.Lst, and the detail variant gives DABCDEFGH.Lst.
QString ListFormOutput::ListTemplateName() const {
    return m_form->objectName().left(8) + QStringLiteral(".Lst");
}
QString ListFormOutput::FormTemplateName() const {
    return m_form->objectName().left(8) + QStringLiteral(".Rpf");
}
QString ListFormOutput::DetailListTemplateName() const {
    return u'D' + ListTemplateName();
}
QString ListFormOutput::DetailFormTemplateName() const {
    return u'D' + FormTemplateName();
}

// ---------------------------------------------------------------------------------------
// Report dialog, grid printout, text report

void ListFormOutput::AYazdirExecute() {
    // Returns before touching the grid or the data when the report chooser is not provided.
    ReportServices* s =
        reportsFor(ReportServices::OutputCall::ReportChooser, "Rapor seçimi bu programda henüz yok.");
    if (!s) return;
    StdGridView* dbg = m_form->DBG;
    // With no row selected, the focused row becomes the selection, so a report over selected rows
    // still has the current record.
    if (dbg && dbg->selectedRowCount() == 0 && dbg->focusedRow() >= 0) dbg->selectRow(dbg->focusedRow());
    TDataSet* list = m_form->listData();
    // A list record being edited or inserted is saved first, so the report reads stored data.
    if (list && list->State() != dsBrowse) m_form->AKaydetExecute();

    TDataSet* record = m_form->RecordDataSet();
    TDataSet* detail = m_form->DetailDataSet();
    // Controls of the three datasets stay off until the method leaves, by return or by exception;
    // add ignores nulls and repeats.
    ControlsOff off;
    off.add(list);
    off.add(record);
    off.add(detail);
    // Without a folder set, the report folder is the RPRTSR application folder plus the form's
    // name and a slash; mkpath creates it and leaves an existing one alone.
    if (m_form->ReportFolder.isEmpty())
        m_form->ReportFolder = AppFolder(QStringLiteral("RPRTSR")) + m_form->objectName() + u'/';
    QDir().mkpath(m_form->ReportFolder);
    // Declared after off, so it is destroyed first: the scroll handler is back before the controls
    // are enabled again.
    ScrollDetached scroll(list);

    ReportChoiceRequest request;
    request.reportFolder = m_form->ReportFolder;
    request.listData = list;
    request.recordData = record;
    request.detailData = detail;
    // The first child dataset named QBAKIYE, in any letter case, goes in as balanceData.
    for (TDataSet* ds : m_form->findChildren<TDataSet*>())
        if (ds->objectName().compare(QLatin1String("QBAKIYE"), Qt::CaseInsensitive) == 0) {
            request.balanceData = ds;
            break;
        }
    // Branch data is passed only when FSDM exists and its tSube is open.
    if (FSDM && FSDM->tSube && FSDM->tSube->Active()) request.branchData = FSDM->tSube;
    request.listView = dbg;
    if (record) request.recordView = m_form->RDBD;
    // PCChange runs after the chooser either way. On failure, a std::exception from PCChange
    // itself is swallowed, so the chooser's exception is the one rethrown.
    try {
        s->chooseReport(request);
    } catch (...) {
        try {
            m_form->PCChange();
        } catch (const std::exception&) {
        }
        throw;
    }
    m_form->PCChange();
}

void ListFormOutput::AListeleExecute() {
    // The scroll handler is detached before the grid checks, so it is restored on the early return
    // as well.
    ScrollDetached scroll(m_form->listData());
    StdGridView* view = m_form->FindActiveView();
    if (!m_form->FindActiveGrid() || !view) return;
    // Component, title and title font are set anew on each preview, because the same link serves
    // every call and every grid.
    m_printLink->setComponent(view);
    m_printLink->ReportTitleFont = QFont(QStringLiteral("Arial"), 14);
    m_printLink->ReportTitle = m_form->windowTitle();
    m_printLink->preview();
}

void ListFormOutput::ReportClick() {
    ReportServices* s = textReports();
    if (!s) return;
    // The output type chooser must exist and be confirmed; cancelling ends the command before the
    // list is checked.
    const TFormClass chooser = formClass("TFLCTuru", "Çıktı türü seçimi bu programda henüz yok.");
    if (chooser.isNull()) return;
    QPointer<QWidget> form;
    if (ShowFormModal(chooser, form, 0) == mrCancel) return;
    TDataSet* list = m_form->listData();
    // An absent or empty list raises EUserError after the chooser has been shown.
    if (!list || list->IsEmpty()) throw EUserError(Translate(QStringLiteral("Yazdırılacak Kayıt Yok ! ")));
    const QString caption = m_form->mnuFormCaption->text();
    // Either No or Cancel stops here, before any controls are switched off.
    if (!AskYesNoCancel(caption + " " + Translate(QStringLiteral("Yazdırılacaktır. Emin misiniz ? "))))
        return;
    ControlsOff off;
    off.add(list);
    ReportTitle = caption;
    // The engine reads the template only: a list that has none gets its default first.
    s->createListTemplate(ListTemplateColumnsOf(m_form->DBG), ListTemplateName(), caption, false);
    // The list is passed as both dataset arguments of the text report.
    s->runTextReport(ListTemplateName(), list, list);
}

// Rebuilds the list template from the grid. The old file is deleted first, so createListTemplate
// writes a fresh one. A file that cannot be removed, or a create that returns false, raises
// EUserError naming the path.
void ListFormOutput::ListektsnOtomaikDizaynEt1Click() {
    ReportServices* s = textReports();
    if (!s) return;
    if (!ConfirmYesNo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak"))) return;
    const QString path = TextReportTemplate::PathOf(ListTemplateName());
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw EUserError(Translate(QStringLiteral("Dosya silinemedi: ")) + path);
    if (!s->createListTemplate(ListTemplateColumnsOf(m_form->DBG), ListTemplateName(),
                               m_form->mnuFormCaption->text(), false))
        throw EUserError(Translate(QStringLiteral("Dosya yazılamadı: ")) + path);
    ShowInfo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"));
}

// Opens Tsr/ plus the template name in the editor only when the system password check passes.
void ListFormOutput::EditTemplate(const QString& templateName) {
    if (SystemPasswordCheck()) OpenInNotepad(QStringLiteral("Tsr/") + templateName);
}

// Needs both the designer service and the design password; the active dataset's command text is
// handed to the designer.
void ListFormOutput::ARaporlamaExecute() {
    ReportServices* s =
        reportsFor(ReportServices::OutputCall::ReportDesigner, "Rapor tasarımı bu programda henüz yok.");
    if (!s) return;
    if (!PasswordCheck(QStringLiteral("Rapor Tasarıma Giriş Şifresi"))) return;
    if (TDataSet* ds = m_form->FindActiveDataSet()) s->designTextReport(ds->CommandText());
}

// ---------------------------------------------------------------------------------------
// Exports

QString ListFormOutput::FileNameComponent(const QString& caption) {
    // Slashes, backslashes and control characters become underscores, so "A/B" gives "A_B". An
    // empty result, "." or ".." returns empty, so the caption can name no folder step.
    QString name;
    name.reserve(caption.size());
    for (QChar c : caption)
        name += c == u'/' || c == u'\\' || c.category() == QChar::Other_Control ? QChar(u'_') : c;
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return QString();
    return name;
}

// The file is named after the window title with the given extension, inside UserFolder, which
// EnsureUserFolder sets up when it is empty.
QString ListFormOutput::ExportPath(const QString& extension) const {
    const QString caption = m_form->windowTitle();
    const QString name = FileNameComponent(caption);
    if (UserFolder.isEmpty()) EnsureUserFolder();
    const QString folder = QFileInfo(UserFolder).absoluteFilePath();
    const QString path = QDir(folder).filePath(name + u'.' + extension);
    // One plain name inside the folder, never a way out of it.
    if (name.isEmpty() || QFileInfo(path).absolutePath() != QDir(folder).absolutePath()) {
        ShowInfo(TranslatedText(Translate(QStringLiteral("Liste başlığı dosya adı olamaz: ")) + u'"' +
                                caption + u'"'));
        // Empty tells the caller to stop; the user has already been told why.
        return QString();
    }
    return path;
}

// Any extension other than xml, xlsx or html exports as text, though the file keeps the extension
// given.
void ListFormOutput::ExportGrid(const QString& extension) {
    StdGridView* view = m_form->FindActiveView();
    if (!m_form->FindActiveGrid() || !view) return;
    const QString path = ExportPath(extension);
    if (path.isEmpty()) return;
    GridExport::Format format = GridExport::Text;
    if (extension == QLatin1String("xml"))
        format = GridExport::Xml;
    else if (extension == QLatin1String("xlsx"))
        format = GridExport::Xlsx;
    else if (extension == QLatin1String("html"))
        format = GridExport::Html;
    // The export returns once the file is whole: it opens at once.
    GridExport::exportTo(view, path, format, m_form->windowTitle());
    // When the desktop cannot open the file, the saved path is shown instead.
    if (!OpenWithDesktop(path))
        ShowInfo(TranslatedText(Translate(QStringLiteral("Dosya kaydedildi: ")) + path));
}

void ListFormOutput::AElExcelExecute() {
    StdGridView* view = m_form->FindActiveView();
    TDataSet* ds = m_form->FindActiveDataSet();
    if (!view || !ds) return;
    ReportServices* s =
        reportsFor(ReportServices::OutputCall::ExcelExport, "Excel aktarımı bu programda henüz yok.");
    if (!s) return;
    // The scope guard below restores the cursor and the field visibilities however the export
    // ends.
    WaitCursor();
    // Each field gets its own visibility back, so a field the form hid stays hidden for
    // later exports.
    QList<QPair<QPointer<TField>, bool>> saved;
    auto restore = qScopeGuard([&saved] {
        for (const auto& [field, visible] : saved)
            if (field) field->Visible = visible;
        NormalCursor();
    });
    // Only fields with a grid column take that column's visibility for the export; the others keep
    // theirs and are not recorded for restoring.
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TField* f = ds->Fields(i);
        if (StdGridColumn* column = view->columnByFieldName(f->FieldName)) {
            saved << qMakePair(QPointer<TField>(f), f->Visible);
            f->Visible = column->Visible();
        }
    }
    s->excelExport(ds, m_form->windowTitle());
}

// Exports the detail data without checking for emptiness, unlike BtnDExcelClick, which rejects an
// empty detail and uses the titled export.
void ListFormOutput::ADexcelExecute() {
    TDataSet* detail = m_form->DetailDataSet();
    if (!detail) return;
    if (ReportServices* s =
            reportsFor(ReportServices::OutputCall::ExcelExport, "Excel aktarımı bu programda henüz yok."))
        s->excelExport(detail, m_form->mnuFormCaption->text());
}

void ListFormOutput::BtnDExcelClick() {
    TDataSet* detail = m_form->DetailDataSet();
    if (!detail) return;
    if (detail->IsEmpty()) throw EUserError(Translate(QStringLiteral("Gönderilecek Kayıt Yok ! ")));
    if (ReportServices* s =
            reportsFor(ReportServices::OutputCall::ExcelExport, "Excel aktarımı bu programda henüz yok."))
        s->excelExportWithTitle(detail, m_form->mnuFormCaption->text());
}

// ---------------------------------------------------------------------------------------
// Record history, SQL, tools

QString ListFormOutput::RecordHistoryFilter(TDataSet* dataSet) {
    // KAYITNO matches the first field's text (empty when the dataset has no fields) and TABLOADI
    // the dataset's table name, both through QuoteSql.
    const QString key = dataSet->FieldCount() > 0 ? dataSet->Fields(0)->AsString() : QString();
    return "KAYITNO=" + QuoteSql(key) + " AND [TABLOADI]=" + QuoteSql(tableNameOf(dataSet));
}

void ListFormOutput::ShowRecordHistory(TDataSet* dataSet) {
    if (!dataSet) return;
    const TFormClass log = formClass("TFLog", "Kayıt geçmişi bu programda henüz yok.");
    if (log.isNull()) return;
    QPointer<QWidget> form;
    // The history form opens with the filter built from the current record.
    OpenForm(log, form, 0, RecordHistoryFilter(dataSet), true);
}

// Lines are joined with CR. The list's command text comes first. Each of the first grid views
// named dbd and rdbd (in any letter case) adds a line with its dataset's open state and command
// text. The database name comes last.
QString ListFormOutput::SqlText() const {
    TDataSet* list = m_form->listData();
    QString text = list ? list->CommandText() : QString();
    auto part = [this, &text](const char* name, const char* label) {
        TDataSet* ds = nullptr;
        for (StdGridView* v : m_form->findChildren<StdGridView*>())
            if (v->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                ds = v->dataSet();
                break;
            }
        // No such view, or a view without a dataset, adds no line.
        if (!ds) return;
        text += u'\r' + QLatin1String(label) +
                (ds->Active() ? QStringLiteral("(Acık) ") : QStringLiteral("(Kapalı) ")) + ds->CommandText();
    };
    part("dbd", "Detay : ");
    part("rdbd", "Record : ");
    // DatabaseNameOf gets nullptr when the form has no list data.
    text += u'\r' + QStringLiteral("DB: ") + DatabaseNameOf(list ? list->Connection() : nullptr);
    return text;
}

void ListFormOutput::AShowSQLExecute() {
    Ui().showMessage(SqlText());
}

void ListFormOutput::elefonRehberi1Click() {
    const TFormClass rehber = formClass("TFRehber", "Telefon rehberi bu programda henüz yok.");
    if (rehber.isNull()) return;
    QPointer<QWidget> form;
    // Shown modally; how the form closes is not used.
    ShowFormModal(rehber, form, 0);
}

void ListFormOutput::Manual1Click() {
    const TFormClass manual = formClass("TFManual", "Kullanım kılavuzu bu programda henüz yok.");
    if (manual.isNull()) return;
    QPointer<QWidget> form;
    // Opened with an empty filter text.
    OpenForm(manual, form, 0, QString(), true);
}

void ListFormOutput::LanguageDesign1Click() {
    // Opens Lng/ plus the form name plus .Lng with no password check, unlike EditTemplate.
    OpenInNotepad(QStringLiteral("Lng/") + m_form->objectName() + QStringLiteral(".Lng"));
}
