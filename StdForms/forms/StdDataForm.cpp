/*
 * A three-page data form: a list grid page, a record page and a detail page, with the list grid
 * bound to a TDDSet through a data source and a detail dataset that WireDetail links to the list's
 * source. The Find* methods map the current page to its grid holder, view and dataset. Closing
 * runs through FormCloseQuery, then hideOrFree, which hides the form or, under tab mode, removes
 * its tab and frees it. The static helpers expand ":Field" placeholders in captions and turn a
 * foreign-key refusal on delete into a user message for SQL Server or SQLite.
 */
#include "StdDataForm.h"

#include "DbTypes.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormDesignerLink.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "StatusText.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFSDM.h"
#include "TField.h"
#include "Translate.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Builds a margin-free holder with one StdGridView and an extra named child object as the grid's
// level. The view is returned through the reference, so callers must pick it up before the next
// call reuses the same variable.
QWidget* gridHolder(QWidget* parent, const char* name, StdGridView*& view, const char* viewName,
                    const char* levelName) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QLatin1String(name));
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    view = new StdGridView(holder);
    view->setObjectName(QLatin1String(viewName));
    box->addWidget(view);
    // The grid's level: its name is what the designer and descendants look for.
    auto* level = new QObject(holder);
    level->setObjectName(QLatin1String(levelName));
    return holder;
}

} // namespace

StdDataForm::StdDataForm(QWidget* parent) : TFormML(parent) {}

// Lets the form designer link drop its hold on this form, when such a link is installed.
StdDataForm::~StdDataForm() {
    if (FormDesignerLink* link = CurrentFormDesignerLink()) link->releaseForm(this);
}

// Object names are set on every part because the designer and descendants find them by name. Tabs
// go in the order list, record, detail, so pageIndex(TSR) is 1 here.
void StdDataForm::createPages() {
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    TSG = new QWidget;
    TSG->setObjectName(QStringLiteral("TSG"));
    TSR = new QWidget;
    TSR->setObjectName(QStringLiteral("TSR"));
    TSD = new QWidget;
    TSD->setObjectName(QStringLiteral("TSD"));
    PC->addTab(TSG, QStringLiteral("Liste"));
    PC->addTab(TSR, QStringLiteral("Kayit"));
    PC->addTab(TSD, QStringLiteral("Detay"));

    StdGridView* view = nullptr;
    cxStdGrid = gridHolder(TSG, "cxStdGrid", view, "DBG", "L1");
    DBG = view;

    auto* recordBox = new QVBoxLayout(TSR);
    recordBox->setContentsMargins(0, 0, 0, 0);
    Panel3 = new QWidget(TSR);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    recordBox->addWidget(Panel3);
    cxStdRGrid = gridHolder(Panel3, "cxStdRGrid", view, "RDBD", "cxStdRL");
    RDBD = view;
    // The record grid starts hidden; while hidden, the record page falls back to the list view.
    cxStdRGrid->hide();

    tDBG = new TDDSet(this);
    tDBG->setObjectName(QStringLiteral("tDBG"));
    dsDBG = new TDataSource(this);
    dsDBG->setObjectName(QStringLiteral("dsDBG"));
    // The list source does not start editing on its own.
    dsDBG->AutoEdit = false;
    dsDBG->setDataSet(tDBG);
    DBG->setDataSource(dsDBG);

    // The detail dataset and source are created unlinked; WireDetail connects them.
    TDBD = new TDDSet(this);
    TDBD->setObjectName(QStringLiteral("TDBD"));
    dsDBD = new TDataSource(this);
    dsDBD->setObjectName(QStringLiteral("dsDBD"));
}

TDataSet* StdDataForm::listData() const {
    return DBG && DBG->DataSource() ? DBG->DataSource()->DataSet() : nullptr;
}

TDDSet* StdDataForm::ListDataSet() {
    return qobject_cast<TDDSet*>(listData());
}

TDataSet* StdDataForm::RecordDataSet() const {
    return RDBD && RDBD->DataSource() ? RDBD->DataSource()->DataSet() : nullptr;
}

TDataSet* StdDataForm::DetailDataSet() const {
    return DBD && DBD->DataSource() ? DBD->DataSource()->DataSet() : nullptr;
}

int StdDataForm::pageIndex(const QWidget* page) const {
    return PC && page ? PC->indexOf(const_cast<QWidget*>(page)) : -1;
}

int StdDataForm::activePage() const {
    return PC ? PC->currentIndex() : -1;
}

void StdDataForm::setActivePage(int index) {
    if (PC && index >= 0 && index < PC->count()) PC->setCurrentIndex(index);
}

QWidget* StdDataForm::FindActiveGrid() const {
    QWidget* page = PC ? PC->currentWidget() : nullptr;
    if (!page) return nullptr;
    if (page == TSG) return cxStdGrid;
    // A hidden record grid counts as no active grid, unlike FindActiveView, which then answers
    // with the list view.
    if (page == TSR) return cxStdRGrid && !cxStdRGrid->isHidden() ? cxStdRGrid.data() : nullptr;
    if (page == TSD) return cxStdDGrid;
    return nullptr;
}

StdGridView* StdDataForm::FindActiveView() const {
    QWidget* page = PC ? PC->currentWidget() : nullptr;
    if (!page) return nullptr;
    if (page == TSG) return DBG;
    if (page == TSR) return cxStdRGrid && !cxStdRGrid->isHidden() ? RDBD.data() : DBG.data();
    if (page == TSD) return DBD;
    return nullptr;
}

TDataSet* StdDataForm::FindActiveDataSet() const {
    StdGridView* view = FindActiveView();
    return view && view->DataSource() ? view->DataSource()->DataSet() : nullptr;
}

// Replaces each ":Name" (up to the next space, at most 254 characters) with the field's text.
// Example: "No :CODE date" with CODE = "A1" gives "No A1 date". An unknown field, a null dataset
// or a bare ":" drops the placeholder, colon included, with no text in its place.
QString StdDataForm::ExpandFieldPlaceholders(const QString& text, const TDataSet* dataSet) {
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype colon = text.indexOf(u':', i);
        if (colon < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, colon - i);
        qsizetype end = text.indexOf(u' ', colon + 1);
        if (end < 0) end = text.size();
        end = std::min(end, colon + 1 + 254);
        const QString name = text.mid(colon + 1, end - colon - 1);
        if (const TField* f = dataSet && !name.isEmpty() ? dataSet->FindField(name) : nullptr)
            out += f->AsString();
        i = end;
    }
    return out;
}

QString StdDataForm::CaptionWithFields() const {
    // Placeholders are filled from the list dataset's current field values.
    return ExpandFieldPlaceholders(DetailCaption, listData());
}

// Does nothing without a detail table name. Otherwise it closes the detail, points it at
// DetailTable with the list source as its data source and the filter "DetailKey=:MasterKey" (for
// example "FISNO=:NO").
void StdDataForm::WireDetail() {
    if (DetailTable.isEmpty() || !TDBD) return;
    TDBD->Close();
    TDBD->eTableName = DetailTable;
    TDBD->setDataSource(dsDBG);
    TDBD->eFilter = DetailKey + "=:" + MasterKey;
    if (DBD) DBD->setDataSource(dsDBD);
    dsDBD->setDataSet(TDBD);
}

namespace {

// The referencing table as the server names it: 'X' before ', column ' in the old wording,
// "dbo.X" in the later one.
QString referencingTable(const QString& line) {
    const QLatin1String oldTable(", table '"), newTable(", table \"");
    if (qsizetype at = line.indexOf(oldTable); at >= 0) {
        at += oldTable.size();
        if (const qsizetype end = line.indexOf(QLatin1String("', column '"), at); end > at)
            return line.mid(at, end - at);
    }
    if (qsizetype at = line.indexOf(newTable); at >= 0) {
        at += newTable.size();
        if (const qsizetype end = line.indexOf(u'"', at); end > at) return line.mid(at, end - at);
    }
    return QString();
}

} // namespace

// Returns an empty string unless the native code is 547 or a line starts with one of the two known
// wordings. For example, "[FreeTDS][SQL Server]The DELETE statement conflicted with the REFERENCE
// constraint ... table \"dbo.Lines\", column ..." loses its bracketed prefixes and yields table
// "dbo.Lines". Only the first table found is kept.
QString StdDataForm::ForeignKeyDeleteMessage(const QString& serverText, int nativeError) {
    static const QLatin1String oldWording("DELETE statement conflicted with COLUMN REFERENCE constraint");
    static const QLatin1String newWording("The DELETE statement conflicted with the REFERENCE constraint");
    bool refused = nativeError == 547;
    QString table;
    // The driver joins the server's messages by line breaks, each after its own prefixes
    // ("[Microsoft][ODBC SQL Server Driver][SQL Server]", "[FreeTDS][SQL Server]").
    for (QString line : serverText.split(u'\n')) {
        line = line.trimmed();
        while (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close < 0) break;
            line = line.mid(close + 1).trimmed();
        }
        const bool known = line.startsWith(oldWording) || line.startsWith(newWording);
        refused = refused || known;
        if (table.isEmpty() && (known || nativeError == 547)) table = referencingTable(line);
    }
    if (!refused) return QString();
    return Translate(QStringLiteral(
               "Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: ")) +
           table;
}

// On SQL Server it defers to the text overload. Elsewhere it needs an EDatabaseError of kind
// Constraint carrying code 787 or the SQLite foreign-key text. It then lists, case-insensitively,
// every table whose foreign keys name the list's own table.
QString StdDataForm::ForeignKeyDeleteMessage(const std::exception& failure, const TDataSet* list) {
    const auto* db = dynamic_cast<const EDatabaseError*>(&failure);
    TMorvaneDB* conn = list ? list->Connection() : nullptr;
    if (!conn) conn = TDataSet::DefaultConnection();
    if (IsSqlServer) return ForeignKeyDeleteMessage(ExceptionMessage(failure), db ? db->nativeCode() : 0);
    if (!db || db->kind() != DbErrorKind::Constraint) return QString();
    if (db->nativeCode() != 787 && !db->message().contains(QLatin1String("FOREIGN KEY constraint failed")))
        return QString();
    QStringList names;
    const auto* dd = qobject_cast<const TDDSet*>(list);
    const QString own = dd ? dd->TableNameFind() : QString();
    // Without a connection or an own table name, the message goes out with an empty table list.
    if (conn && !own.isEmpty()) {
        try {
            const DbResult r = conn->Query("SELECT DISTINCT m.name FROM sqlite_master m, "
                                           "pragma_foreign_key_list(m.name) p WHERE m.type='table'"
                                           " AND p.\"table\"=" +
                                           QuoteSql(own) + " COLLATE NOCASE");
            for (qsizetype i = 0; i < r.rowCount(); ++i)
                names << r.value(i, 0).toString();
        } catch (const std::exception&) {
            // The refusal is still told; only the table names are missing.
        }
    }
    return Translate(QStringLiteral(
               "Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: ")) +
           names.join(QStringLiteral(", "));
}

bool StdDataForm::tabMode() const {
    // Tab mode needs MdiTabs, a main form and its form tabs all present.
    return MdiTabs && MainForm() && FormTabs();
}

bool StdDataForm::FormCloseQuery() {
    TDataSet* list = listData();
    // Asks only while the record page exists and is shown and the list dataset is open and not
    // browsing.
    if (pageIndex(TSR) >= 0 && activePage() == pageIndex(TSR) && list && list->State() != dsBrowse &&
        list->Active())
        return ConfirmYesNo(QStringLiteral("Kaydetmeden kapatıyorsunuz. Emin misiniz?"));
    return true;
}

void StdDataForm::FormClose() {
    if (!FormCloseQuery()) {
        // caNone keeps the form open when the user declines.
        CloseAction = caNone;
        return;
    }
    hideOrFree();
}

void StdDataForm::hideOrFree() {
    // The default is to hide; in tab mode the form's tab is removed and the form is freed instead.
    CloseAction = caHide;
    if (tabMode()) {
        RemoveFormTab(objectName());
        CloseAction = caFree;
    }
}

// The caller's closeList runs first. Then the status text is cleared and any pending detail edit
// or insert is cancelled before the detail is closed. A failure is shown rather than thrown, and
// the form is still hidden or freed afterwards.
void StdDataForm::CloseDataAndRelease(const std::function<void()>& closeList) {
    try {
        closeList();
        StatusText(QString(), 0);
        if (TSD && DBD && DBD->DataSource())
            if (TDataSet* detail = DetailDataSet()) {
                if (detail->State() == dsEdit || detail->State() == dsInsert) detail->Cancel();
                detail->Close();
            }
    } catch (const std::exception& e) {
        ShowInfo(ExceptionMessage(e) + " : Table Kapatılamıyor");
    }
    SelectMode = false;
    hideOrFree();
}
