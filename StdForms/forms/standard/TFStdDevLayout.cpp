/*
 * Loads, styles and saves the column layouts of the form's grid views, and fills the status texts
 * for the record counter and the dataset state. AlanlariOku runs LoadGridLayout for each view by
 * object name: a view with no columns first gets default columns, then any layout saved in the ini
 * file at TnmFile is restored over them, and lookup and calculated columns get their styles.
 * ListeAlanlariniKaydet writes the layouts back to that file, and AKolonTasSifirlaExecute deletes
 * it and reloads, so nothing saved is restored.
 */
#include "TFStdDev.h"

#include "DataModuleStyles.h"
#include "Dialogs.h"
#include "Errors.h"
#include "IniFile.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "StdGridView.h"
#include "TDataSource.h"
#include "TField.h"
#include "Translate.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>

namespace {

// The colour is always copied; the font only when the style actually set one.
void applyStyle(StdGridColumn* column, const TcxStyle& style) {
    column->Color = style.Color;
    // Only a font some setting chose: the styles are made before the application, when a
    // default font is not the application's.
    if (style.Font.resolveMask() != 0) {
        column->Font = style.Font;
        // HasFont tells the column that Font holds a chosen font and is not just a default.
        column->HasFont = true;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Layouts, appearance, counter

StdGridView* TFStdDev::viewByName(const QString& name) const {
    // findChild searches all descendants, so a view nested inside pages or panels is still found;
    // a missing name gives null.
    return findChild<StdGridView*>(name);
}

void TFStdDev::AlanlariOku() {
    // A view that does not exist, or has no data source or dataset, is skipped quietly inside
    // LoadGridLayout.
    for (const char* name : {"DBG", "RDBD", "DBD"})
        LoadGridLayout(QLatin1String(name));
}

void TFStdDev::LoadGridLayout(const QString& viewName) {
    StdGridView* view = viewByName(viewName);
    if (!view || !view->DataSource() || !view->DataSource()->DataSet()) return;
    TDataSet* ds = view->DataSource()->DataSet();
    bool opened = false;
    // The guard closes the dataset only if this call opened it, and it does so even when
    // restoreLayout or styling throws.
    auto close = qScopeGuard([&] {
        if (opened) ds->Close();
    });
    if (view->columnCount() == 0) {
        // Only the detail view's dataset is opened here, so that it has fields to build default
        // columns from.
        if (view == DBD && !ds->Active()) {
            ds->Open();
            opened = true;
        }
        view->createDefaultColumns();
    }
    // The layout is stored in a section named after the view's object name, so each view in the
    // shared file keeps its own.
    if (QFile::exists(TnmFile)) {
        IniFile file(TnmFile);
        view->restoreLayout(file, view->objectName());
    }
    // Styling runs after the restore, so columns added by the saved layout are styled too.
    for (int i = 0; i < view->columnCount(); ++i)
        StyleColumn(view, i);
}

void TFStdDev::StyleColumn(StdGridView* view, int columnIndex) {
    StdGridColumn* column = view->column(columnIndex);
    TField* f = column ? column->Field() : nullptr;
    if (!f) return;
    // Lookup is tested first, so a field that is both lookup and calculated gets the filter style.
    if (f->Lookup())
        applyStyle(column, cxStyleFilter);
    else if (f->Calculated())
        applyStyle(column, cxSCalculated);
}

void TFStdDev::DBGClmGetPropertiesForEdit(StdGridColumn* column, bool filterRow, int& kind) {
    // In the filter row a lookup column takes plain text: the criterion matches by prefix.
    if (!filterRow || !column) return;
    // In every other case kind is left as the caller passed it.
    if (TField* f = column->Field(); f && f->Lookup()) kind = int(GridEditorKind::MaskedText);
}

void TFStdDev::ListeAlanlariniKaydet() {
    // When saving is not allowed, the file is neither touched nor created.
    if (!LayoutSaveAllowed()) return;
    IniFile file(TnmFile);
    // Each view that exists is written under its own object name, the same section LoadGridLayout
    // reads back.
    for (StdGridView* v : {DBG.data(), DBD.data(), RDBD.data()})
        if (v) v->saveLayout(file, v->objectName());
    // A failed write is reported with the file path rather than being lost silently.
    if (!file.save()) throw EUserError(Translate(QStringLiteral("Dosya yazılamadı : ")) + TnmFile);
}

void TFStdDev::AKolonTasSifirlaExecute() {
    QFile::remove(TnmFile);
    AlanlariOku();
}

void TFStdDev::btnFormBoyutlariniKaydetClick() {
    if (!ConfirmYesNo(QStringLiteral("Form Boyutları Değiştirilecektir; Emin misiniz ?"))) return;
    // The current size is stored under the form's object name, quoted by QuoteSql.
    ExecOrOpenSql("UPDATE FORMLAR SET WIDTH = " + QString::number(width()) +
                  ",HEIGHT = " + QString::number(height()) + " WHERE FORMADI=" + QuoteSql(objectName()));
}

void TFStdDev::RecordNoShow() {
    TDataSet* list = listData();
    if (!list || !list->Active() || !mnuRecInfo) return;
    const int count = list->RecordCount();
    const bool inserting = list->State() == dsInsert;
    // While inserting, the new record counts as one more. For example, with 10 records, browsing
    // record 4 shows "4 / 10", and inserting shows "11 / 11".
    const QString no = QString::number(inserting ? count + 1 : list->RecNo());
    const QString total = QString::number(inserting ? count + 1 : count);
    mnuRecInfo->setText(no + " / " + total);
}

QString TFStdDev::StateText(int state) {
    switch (TDataSetState(state)) {
    case dsInactive:
        return QStringLiteral("Aktif Değil");
    case dsBrowse:
        // Browsing is the normal state, so the status panel stays blank.
        return QString();
    case dsEdit:
        return QStringLiteral("Düzelt");
    case dsInsert:
        return QStringLiteral("Yeni Kayıt");
    case dsSetKey:
        return QStringLiteral("dsSetKey");
    case dsCalcFields:
        return QStringLiteral("dsCalcFields");
    case dsFilter:
        return QStringLiteral("Filtreleniyor");
    case dsNewValue:
        return QStringLiteral("dsNewValue");
    case dsOldValue:
        return QStringLiteral("dsOldValue");
    case dsCurValue:
        return QStringLiteral("dsCurValue");
    case dsBlockRead:
        return QStringLiteral("dsBlockRead");
    case dsInternalCalc:
        return QStringLiteral("dsInternalCalc");
    case dsOpening:
        return QStringLiteral("Açılıyor");
    }
    // A value outside the enumeration also gives an empty text.
    return QString();
}

void TFStdDev::dsDBGStateChange() {
    TDataSet* ds = dsDBG->DataSet();
    // Without a dataset the panel is cleared.
    SBarPanel0->setText(ds ? StateText(ds->State()) : QString());
}
