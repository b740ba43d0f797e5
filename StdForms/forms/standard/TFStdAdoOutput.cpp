/*
 * Drives the form's printed and exported output and its layout tools. Text-report template names
 * come from the form's object name, and prints of the list, the record and the detail rows go
 * through the report services. Template and layout files open for editing behind the system
 * password, and the "Alanlar" section of the layout file is rewritten from a field chooser or from
 * the grids' current widths. Every report path gets the services through reports() and stops when
 * that returns null. WriteDefaultListTemplate and WriteDefaultRecordTemplate write a file only
 * when it is missing, and after a layout file is saved AlanlariOku reads it back.
 */
#include "TFStdAdo.h"

#include "AppFolders.h"
#include "ControlsOff.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExternalPrograms.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "ReportServices.h"
#include "Rights.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TFKolonD.h"
#include "TFSDM.h"
#include "TField.h"
#include "TextReportTemplate.h"
#include "TnmLayout.h"
#include "Translate.h"
#include "UiServices.h"

#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------
// Printing, reports, layout tools

namespace {

// Returns the program's report services, or shows a message and returns null when there are none;
// each caller here tests the result, so a program without reports only shows that message.
ReportServices* reports() {
    ReportServices* s = CurrentReportServices();
    if (!s) ShowInfo(QStringLiteral("Raporlar bu programda henüz yok."));
    return s;
}

} // namespace

// Only the first 8 characters of the object name are used, so forms whose names share them share
// one list template: "FCariHareket" gives "FCariHar.Lst".
QString TFStdAdo::ListTemplateName() const {
    return objectName().left(8) + QStringLiteral(".Lst");
}

QString TFStdAdo::RecordTemplateName() const {
    return objectName() + QStringLiteral(".Rpf");
}

// "D" plus the first 7 characters keeps the stem at 8 characters, as in the list name:
// "FCariHareket" gives "DFCariHa.Rpf", and the detail list below "DFCariHa.Lst".
QString TFStdAdo::DetailPrintTemplateName() const {
    return "D" + objectName().left(7) + QStringLiteral(".Rpf");
}

QString TFStdAdo::DetailListTemplateName() const {
    return "D" + objectName().left(7) + QStringLiteral(".Lst");
}

// Returns true at once when the list template already exists in TsrFolder(), so a hand-edited
// template is never replaced here. Otherwise it asks the services to build one from the list
// grid's columns under ListCaption, and returns false when there are no services or the build
// fails.
bool TFStdAdo::WriteDefaultListTemplate() {
    AppFolder(QStringLiteral("Tsr"));
    if (QFile::exists(TsrFolder() + ListTemplateName())) return true;
    ReportServices* s = reports();
    return s && s->createListTemplate(ListTemplateColumnsOf(DBG), ListTemplateName(), ListCaption, true);
}

// Asks for the output kind first, then refuses a closed or empty list with a user error, writes
// the default template if needed and asks for confirmation. The list is added to a ControlsOff for
// the length of the print. The guard makes every list field visible again on any exit, including
// an exception from the report, so fields hidden before the print also come back visible.
void TFStdAdo::ReportClick() {
    ReportServices* s = reports();
    if (!s) return;
    if (s->chooseOutputKind() == mrCancel) return;
    TDataSet* list = listData();
    if (!list || !list->Active() || list->IsEmpty())
        throw EUserError(Translate(QStringLiteral("Yazdırılacak Kayıt Yok ! ")));
    WriteDefaultListTemplate();
    if (!AskYesNoCancel(Panel1Caption->text() + " " +
                        Translate(QStringLiteral("Yazdırılacaktır. Emin misiniz ? "))))
        return;
    ControlsOff off;
    off.add(list);
    ReportTitle = Panel1Caption->text();
    auto showAll = qScopeGuard([list] {
        for (int i = 0; i < list->FieldCount(); ++i)
            list->Fields(i)->Visible = true;
    });
    // Hiding every field and then showing those behind DBG's columns gives the report the grid's
    // own column set; columns without a field are skipped.
    for (int i = 0; i < list->FieldCount(); ++i)
        list->Fields(i)->Visible = false;
    for (StdGridColumn* c : DBG->columns())
        if (TField* f = c->Field()) f->Visible = true;
    s->runTextReport(ListTemplateName(), list, list);
}

// Fills reportName and useDesign, returning false (nothing printed) without a layout file or when
// the user cancels the choice. The keys are read before the default entry is written, so an empty
// "Raporlar" section still counts as zero keys. With zero or one key the object name is the
// report; only with two or more does the chosen caption's value name it. useDesign is true only
// when the "Yazdır" setting reads "1", its default.
bool TFStdAdo::ChooseRecordReport(QString& reportName, bool& useDesign) {
    const QString path = LayoutFile();
    if (!QFile::exists(path)) return false;
    TnmLayout layout(path);
    const QString section = QStringLiteral("Raporlar");
    const QStringList keys = layout.keys(section);
    if (keys.isEmpty()) layout.write(section, objectName() + " Formu", objectName());
    if (keys.size() < 2) {
        reportName = objectName();
    } else {
        ReportServices* s = reports();
        QString chosen;
        if (!s || !s->chooseFormTemplate(keys, path, chosen)) return false;
        reportName = layout.value(section, chosen);
    }
    useDesign = layout.read(QStringLiteral("Yazdır"), QStringLiteral("FRF Dizaynı Kullan"),
                            QStringLiteral("1")) == QLatin1String("1");
    return true;
}

// Prints the current record. The record and detail data sets take part only when their grids have
// a data source; each is opened if closed and closed by the guard on every exit, also when it was
// open before. With the design setting the .FR3 report gets list, record and detail followed by
// three empty slots. Otherwise the .Rpf text report takes the detail set as its second data set,
// else the record set, else the list.
bool TFStdAdo::PrintRecClick() {
    QString name;
    bool design = true;
    if (!ChooseRecordReport(name, design)) return false;
    ReportServices* s = reports();
    if (!s) return false;
    TDataSet* list = listData();
    TDataSet* rd = RDBD && RDBD->DataSource() ? RecordDataSet() : nullptr;
    TDataSet* detail = DBD && DBD->DataSource() ? DetailDataSet() : nullptr;
    ControlsOff off;
    off.add(list);
    auto closeAll = qScopeGuard([&] {
        for (TDataSet* ds : {rd, detail})
            if (ds) ds->Close();
    });
    for (TDataSet* ds : {rd, detail})
        if (ds) {
            if (!ds->Active()) ds->Open();
            off.add(ds);
        }
    if (design) return s->printFr3Report(name + ".FR3", {list, rd, detail, nullptr, nullptr, nullptr}, false);
    return s->runTextReport(name + ".Rpf", list, detail ? detail : rd ? rd : list);
}

// Saves and then prints, only with the print right. The steps after printing repeat those of
// BtnKaydetClick, but here OpenPage -1 goes back to the list page and page 1 ends with mrOk even
// when SaveAndNew is set. PrintRecClick's result is not checked.
void TFStdAdo::KYazClick() {
    // Saving and printing follows the print right.
    if (!rightOf(PrintRec)) return;
    // With the edit right, a browsing record is put into edit state, so saveRecord takes its post
    // path and the record is saved before it is printed.
    TDataSet* list = listData();
    // Without the edit right the record is printed as it is stored.
    if (list && list->Active() && list->State() == dsBrowse && !list->IsEmpty() && rightOf(EditRec))
        list->Edit();
    if (!BtnKaydetClick()) return; // a failed save neither prints nor ends the form
    PrintRecClick();
    if (TDataSet* rd = RecordDataSet(); rd && !RecordDetailWasOpen) rd->Close();
    if (OpenPage == 1) {
        SelectedKey = firstFieldText();
        setModalResult(mrOk);
    } else {
        ShowListPage();
    }
    NormalCursor();
}

// Lists every field of dataSet on one line: the name padded to 20 characters, then " : [name]", so
// "KOD" becomes "KOD", 17 spaces, " : [KOD]". Longer names are not cut. Returns true without
// writing when the file exists or dataSet is null.
bool TFStdAdo::WriteDefaultRecordTemplate(TDataSet* dataSet, const QString& fileName) {
    const QString path = AppFolder(QStringLiteral("Tsr")) + fileName;
    if (QFile::exists(path) || !dataSet) return true;
    QStringList lines;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const QString n = dataSet->Fields(i)->FieldName;
        lines << n.leftJustified(20, u' ') + " : [" + n + "]";
    }
    // A template as every other one: in the code page the text-report engine writes.
    return TextReportTemplate::WriteLines(path, lines);
}

// A closed or empty list returns silently. The default detail template is written before the
// question, so answering No still leaves the file in place.
void TFStdAdo::BitBtn7Click() {
    TDataSet* list = listData();
    if (!list || !list->Active() || list->IsEmpty()) return;
    TDataSet* detail = DetailDataSet();
    // The default goes under the name the detail print reads.
    WriteDefaultRecordTemplate(detail, DetailPrintTemplateName());
    if (Ui().messageBox(QStringLiteral("Kayıt Yazdırılacaktır. Emin misiniz ? "), QString(),
                        MsgIcon::Question, mbYesNo) != mrYes)
        return;
    if (ReportServices* s = reports()) s->runTextReport(DetailPrintTemplateName(), detail, nullptr);
}

// An empty or closed detail set raises a user error. With "Detay Listede Excel Aktif" at anything
// but "0" (default "1") the rows go to Excel under the panel caption and nothing else happens.
// Only "0" leads to the text list; its template is requested from DBD's columns on every call,
// before the confirmation.
void TFStdAdo::BitBtn8Click() {
    TDataSet* detail = DetailDataSet();
    if (!detail || !detail->Active() || detail->IsEmpty())
        throw EUserError(Translate(QStringLiteral("Gönderilecek Kayıt Yok ! ")));
    if (ReadConfig(QStringLiteral("StdForm"), QStringLiteral("Detay Listede Excel Aktif"),
                   QStringLiteral("1")) != QLatin1String("0")) {
        if (ReportServices* s = reports()) s->excelExportWithTitle(detail, Panel1Caption->text());
        return;
    }
    ReportServices* s = reports();
    if (!s) return;
    s->createListTemplate(ListTemplateColumnsOf(DBD), DetailListTemplateName(),
                          Panel1Caption->text() + " Raporu", false);
    if (AskYesNoCancel(Panel1Caption->text() + " " +
                       Translate(QStringLiteral("Yazdırılacaktır. Emin misiniz ? "))))
        s->runTextReport(DetailListTemplateName(), detail, detail);
}

// Each template and layout entry asks for the system password first; this one opens the list
// template.
void TFStdAdo::RaporFormat1Click() {
    if (SystemPasswordCheck()) OpenInNotepad(AppFolder(QStringLiteral("Tsr")) + ListTemplateName());
}

// The file the record print reads.
void TFStdAdo::YazdrFormat1Click() {
    if (SystemPasswordCheck()) OpenInNotepad(AppFolder(QStringLiteral("Tsr")) + RecordTemplateName());
}

// The detail entries open the files the detail print and the detail list read.
void TFStdAdo::DetayRaporFormu1Click() {
    if (SystemPasswordCheck()) OpenInNotepad(AppFolder(QStringLiteral("Tsr")) + DetailListTemplateName());
}

void TFStdAdo::DetayYazdrFormu1Click() {
    if (SystemPasswordCheck()) OpenInNotepad(AppFolder(QStringLiteral("Tsr")) + DetailPrintTemplateName());
}

void TFStdAdo::ListeAlanlar1Click() {
    if (SystemPasswordCheck()) OpenInNotepad(LayoutFile());
}

// Deleting the file first makes WriteDefaultListTemplate rebuild it from the grid's current
// columns instead of returning early. The success message appears only when the rebuild worked,
// and a No answer leaves the file untouched.
void TFStdAdo::ListektsnOtomaikDizaynEt1Click() {
    if (!ConfirmYesNo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak"))) return;
    QFile::remove(AppFolder(QStringLiteral("Tsr")) + ListTemplateName());
    if (WriteDefaultListTemplate()) ShowInfo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"));
}

void TFStdAdo::RaporTasarm1Click() {
    if (!PasswordCheck(QStringLiteral("Rapor Tasarıma Giriş Şifresi"))) return;
    // The designer with the list's SQL; the services say so when there is no designer.
    if (ReportServices* s = reports())
        s->designTextReport(listData() ? listData()->CommandText() : QString());
}

// Gives one width per chosen field, and none for a count of zero or less. Above 15 fields each
// gets (gridWidth - 39) / 20, so 20 fields on a 1000-pixel grid get 961 / 20 = 48. Otherwise all
// but the last get (gridWidth - 39) / chosen, and the last gets the rest less 45. With 1000 and 3
// fields that is 320, 320 and 1000 - 640 - 45 = 315; a single field gets gridWidth - 45.
QList<int> TFStdAdo::ChooserWidths(int gridWidth, int chosen) {
    QList<int> widths;
    if (chosen <= 0) return widths;
    if (chosen > 15) {
        for (int i = 0; i < chosen; ++i)
            widths << (gridWidth - 39) / 20;
        return widths;
    }
    int sum = 0;
    for (int i = 0; i < chosen - 1; ++i) {
        widths << (gridWidth - 39) / chosen;
        sum += widths.last();
    }
    widths << gridWidth - sum - 45;
    return widths;
}

// The chooser dialog is built once and reused through FKolonD. Fields with no "Alanlar" entry (a
// missing value reads as "-1") fill the source list, and the section's keys fill the target in
// stored order. Old values are kept under upper-cased keys before the section is cleared. A chosen
// field thus keeps its stored title, the text before the first comma, or else takes its
// DisplayLabel. A failed save raises a user error.
void TFStdAdo::AlanlarListedenSe1Click() {
    if (!SystemPasswordCheck()) return;
    TDataSet* list = listData();
    if (!list) return;
    if (!FKolonD) {
        FKolonD = new TFKolonD(this);
        FKolonD->create();
    }
    FKolonD->SrcList->clear();
    FKolonD->DstList->clear();
    TnmLayout layout(LayoutFile());
    const QString section = QStringLiteral("Alanlar");
    for (int i = 0; i < list->FieldCount(); ++i)
        if (layout.value(section, list->Fields(i)->FieldName, QStringLiteral("-1")) == QLatin1String("-1"))
            FKolonD->SrcList->addItem(list->Fields(i)->FieldName);
    FKolonD->DstList->addItems(layout.keys(section));
    FKolonD->UpdateButtons();
    if (FKolonD->ShowModal() != mrOk) return;
    const QStringList chosen = FKolonD->chosen();
    if (chosen.isEmpty()) {
        // A list needs a column: the layout stays as it was.
        ShowWarning(QStringLiteral("En az bir alan seçmelisiniz."));
        return;
    }
    const QMap<QString, QString> before = [&] {
        QMap<QString, QString> m;
        for (const QString& k : layout.keys(section))
            m[k.toUpper()] = layout.value(section, k);
        return m;
    }();
    // Every chosen field is written, in the chosen order.
    layout.ini().removeSection(section);
    const QList<int> widths = ChooserWidths(DBG->width(), int(chosen.size()));
    for (int i = 0; i < chosen.size(); ++i) {
        const QString old = before.value(chosen[i].toUpper());
        QString title;
        if (old.contains(u','))
            title = old.left(old.indexOf(u','));
        else if (TField* f = list->FindField(chosen[i]))
            title = f->DisplayLabel();
        layout.ini().setValue(section, chosen[i], TnmLayout::columnValue(title, widths[i]));
    }
    if (!layout.save()) throw EUserError(Translate(QStringLiteral("Dosya yazılamadı : ")) + layout.path());
    AlanlariOku();
    layoutFilterEdits();
    update();
}

// Writes the active page's grid into its own section. The list grid drops columns of 10 pixels or
// less, and the detail and record grids drop 20 or less. A width is the header section's size when
// the column has one, else its Width(). The section is cleared first, so dropped columns leave the
// layout. On any other page no section changes, but the file is still saved and read back.
void TFStdAdo::ListeAlanlarnKaydet1Click() {
    if (!LayoutSaveAllowed()) return;
    TnmLayout layout(LayoutFile());
    const int page = activePage();
    // Each column keeps the title it shows (the field's label where it has none of its own).
    auto store = [&](const QString& section, StdGridView* grid, int minWidth) {
        layout.ini().removeSection(section);
        for (StdGridColumn* c : grid->columns()) {
            const int w = c->section() >= 0 ? grid->header()->sectionSize(c->section()) : c->Width();
            if (w <= minWidth) continue;
            layout.ini().setValue(section, c->FieldName(), TnmLayout::columnValue(c->Caption(), w));
        }
    };
    if (page == 0)
        store(QStringLiteral("Alanlar"), DBG, 10);
    else if (TSD && page == pageIndex(TSD))
        store(QStringLiteral("Detay Alanlar"), DBD, 20);
    else if (TSR && page == pageIndex(TSR) && RDBD && RDBD->DataSource())
        store(QStringLiteral("Record Form Detay Alanlar"), RDBD, 20);
    if (!layout.save()) throw EUserError(Translate(QStringLiteral("Dosya yazılamadı : ")) + layout.path());
    AlanlariOku();
    update();
}

void TFStdAdo::LanguageDesign1Click() {
    OpenInNotepad(LangFolder() + objectName() + ".Lng");
}

// Opens the log for this record: KAYITNO is the first field's text and TABLOADI the list's table
// name, empty without a list data set; both pass through QuoteSql.
void TFStdAdo::KaytTarihesiLog1Click() {
    auto* dd = ListDataSet();
    OpenFormByClassName(QStringLiteral("TFLog"), 0,
                        "KAYITNO=" + QuoteSql(firstFieldText()) +
                            " AND [TABLOADI]=" + QuoteSql(dd ? dd->TableNameFind() : QString()),
                        true);
}

// RightsFormCaption is set before the rights form opens, filtered to this form's rights key and
// the same key followed by " Menu".
void TFStdAdo::YetkiTanmlar1Click() {
    if (!SystemPasswordCheck()) return;
    const QString key = RightsKeyOf(this);
    RightsFormCaption = key;
    OpenFormByClassName(QStringLiteral("TFYetkiT"), 0,
                        "(FORM=" + QuoteSql(key) + " OR FORM=" + QuoteSql(key + " Menu") + ")", true);
}

void TFStdAdo::AktifParametreler1Click() {
    if (!SystemPasswordCheck()) return;
    // A read-only list of the module's globals; the database password is not among them.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FAktifParametre"));
    dialog.setWindowTitle(QStringLiteral("Aktif Parametre Listesi"));
    auto* box = new QVBoxLayout(&dialog);
    auto* values = new QListWidget(&dialog);
    values->setObjectName(QStringLiteral("VLE"));
    // Without FSDM the user and rights codes show as empty.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("ProgName"), ProgName},
        {QStringLiteral("ModuleCode"), QString::number(ModuleCode)},
        {QStringLiteral("VersionText"), VersionText},
        {QStringLiteral("IsSqlServer"), IsSqlServer ? "1" : "0"},
        {QStringLiteral("DbServer"), DbServer},
        {QStringLiteral("DbName"), DbName},
        {QStringLiteral("DbLogin"), DbLogin},
        {QStringLiteral("UserLevel"), QString::number(UserLevel)},
        {QStringLiteral("LanguageCode"), LanguageCode},
        {QStringLiteral("BranchCode"), BranchCode},
        {QStringLiteral("UserBranches"), UserBranches},
        {QStringLiteral("StdRecordCount"), StdRecordCount},
        {QStringLiteral("RightsActive"), RightsActive ? "1" : "0"},
        {QStringLiteral("MainCurrency"), MainCurrency},
        {QStringLiteral("HostName"), HostName},
        {QStringLiteral("UserCode"), FSDM ? FSDM->UserCode : QString()},
        {QStringLiteral("RightsCode"), FSDM ? FSDM->RightsCode : QString()},
    };
    for (const auto& [k, v] : rows)
        values->addItem(k + " = " + v);
    box->addWidget(values);
    auto* ok = new QPushButton(QStringLiteral("&Tamam"), &dialog);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    box->addWidget(ok);
    Ui().runModal(&dialog);
}

void TFStdAdo::elefonRehberi1Click() {
    OpenFormByClassName(QStringLiteral("TFRehber"), 0, QString(), true);
}

void TFStdAdo::HesapMakinesi1Click() {
    RunCalculator();
}

void TFStdAdo::Manual1Click() {
    OpenFormByClassName(QStringLiteral("TFManual"), 0, QString(), true);
}

void TFStdAdo::BtncevirClick() {
    OpenFormByClassName(QStringLiteral("TFYTLCevir"), 0, QString(), true);
}

// Shows the list's SQL. When there is a detail data set, a second line after "\r" marks it open or
// closed and gives its SQL.
void TFStdAdo::LOGOClick() {
    TDataSet* list = listData();
    QString text = list ? list->CommandText() : QString();
    if (TDataSet* d = DetailDataSet())
        text += "\r" + QString(d->Active() ? "Detay : (Acık) " : "Detay : (Kapalı) ") + d->CommandText();
    ShowInfo(text);
}
