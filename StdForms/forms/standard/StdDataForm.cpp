/*
 * The base of the standard data forms. It builds three pages (list, record, detail), each holding
 * a grid view. The list grid reads tDBG through dsDBG, and WireDetail hangs TDBD under it by the
 * master key. The other members answer which grid and data set belong to the current page, read
 * rights into FormRights and apply them to the menu bar and the list's allowed update kinds, and
 * decide which keys an open editor keeps. They also turn foreign-key delete failures into a
 * message and run closing (confirm, then hide or free in tab mode). Until createPages runs, the
 * page and data-set lookups give null or -1.
 */
#include "StdDataForm.h"

#include "DbTypes.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExternalPrograms.h"
#include "FormDesignerLink.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "GridFilterRow.h"
#include "MenuBarRights.h"
#include "Rights.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "StatusText.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFSDM.h"
#include "TField.h"
#include "Translate.h"
#include "UiServices.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Creates a zero-margin holder with a StdGridView filling it, and returns the view through the
// view parameter.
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
    if (levelName) (new QObject(holder))->setObjectName(QLatin1String(levelName));
    return holder;
}

} // namespace

StdDataForm::StdDataForm(QWidget* parent) : TFormML(parent) {}

StdDataForm::~StdDataForm() {
    // The form designer link, when one is installed, is told that this form is going away.
    if (FormDesignerLink* link = CurrentFormDesignerLink()) link->releaseForm(this);
}

void StdDataForm::createPages() {
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    TSG = new QWidget;
    TSG->setObjectName(QStringLiteral("TSG"));
    TSR = new QWidget;
    TSR->setObjectName(QStringLiteral("TSR"));
    TSD = new QWidget;
    TSD->setObjectName(QStringLiteral("TSD"));
    // The page order list, record, detail gives the indexes 0, 1 and 2. ShowListPage relies on the
    // list being index 0.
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
    // While hidden, FindActiveGrid gives null on the record page and FindActiveView falls back to
    // DBG.
    cxStdRGrid->hide();

    tDBG = new TDDSet(this);
    tDBG->setObjectName(QStringLiteral("tDBG"));
    dsDBG = new TDataSource(this);
    dsDBG->setObjectName(QStringLiteral("dsDBG"));
    dsDBG->AutoEdit = false;
    dsDBG->setDataSet(tDBG);
    DBG->setDataSource(dsDBG);

    // TDBD gets its table and is attached to dsDBD only in WireDetail.
    TDBD = new TDDSet(this);
    TDBD->setObjectName(QStringLiteral("TDBD"));
    dsDBD = new TDataSource(this);
    dsDBD->setObjectName(QStringLiteral("dsDBD"));
}

QVBoxLayout* StdDataForm::createFormBox() {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    StdMenu = Named<QMenuBar>(this, "StdMenu");
    box->setMenuBar(StdMenu);
    return box;
}

QTabBar* StdDataForm::createFilterTabs() {
    TabG = Named<QTabBar>(TSG, "TabG");
    TabG->setShape(QTabBar::RoundedSouth);
    TabG->setExpanding(false);
    TabG->hide();
    return TabG;
}

// Saving is allowed unless the setting is "1". Only in that case is the password check asked,
// thanks to the short-circuit.
bool StdDataForm::LayoutSaveAllowed() {
    return ReadConfig(QStringLiteral("Genel"), QStringLiteral("Form Tasarımını Kaydet Şifreli"),
                      QStringLiteral("0")) != QLatin1String("1") ||
           SystemPasswordCheck();
}

void StdDataForm::createDetailPanel(const char* levelName) {
    Panel7 = Named<QWidget>(TSD, "Panel7");
    auto* box = new QVBoxLayout(Panel7);
    box->setContentsMargins(0, 0, 0, 0);
    StdGridView* view = nullptr;
    cxStdDGrid = gridHolder(Panel7, "cxStdDGrid", view, "DBD", levelName);
    DBD = view;
    box->addWidget(cxStdDGrid);
}

TDataSet* StdDataForm::listData() const {
    // Null when the grid, its data source or the data set is missing.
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
    // An index out of range leaves the current page as it is.
    if (PC && index >= 0 && index < PC->count()) PC->setCurrentIndex(index);
}

QWidget* StdDataForm::FindActiveGrid() const {
    QWidget* page = PC ? PC->currentWidget() : nullptr;
    if (!page) return nullptr;
    if (page == TSG) return cxStdGrid;
    // The record page counts only while its grid shows.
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

// Each ":name", ended by a space or the end of the text, becomes that field's text. The space
// stays in the output, while an unknown name or a missing data set drops the placeholder. For
// example, "Cari :KODU adı" with KODU = "A1" gives "Cari A1 adı".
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
        // A name is at most 254 characters long. Whatever follows the cut is copied as plain text.
        end = std::min(end, colon + 1 + 254);
        const QString name = text.mid(colon + 1, end - colon - 1);
        if (const TField* f = dataSet && !name.isEmpty() ? dataSet->FindField(name) : nullptr)
            out += f->AsString();
        i = end;
    }
    return out;
}

QString StdDataForm::CaptionWithFields() const {
    return ExpandFieldPlaceholders(DetailCaption, listData());
}

void StdDataForm::WireDetail() {
    // Does nothing without a detail table. The detail set is closed before its table changes. Its
    // filter takes the master key as a parameter from dsDBG: DetailKey "FISNO" and MasterKey "NO"
    // give "FISNO=:NO".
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
    // The table name is the text between the opening quote and the text that ends it. Empty when
    // neither wording is found.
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

// A delete counts as refused on native code 547 or on a line starting with either wording. The
// table comes from the first line that yields one. The answer is empty when the delete was not
// refused.
QString StdDataForm::ForeignKeyDeleteMessage(const QString& serverText, int nativeError) {
    static const QLatin1String oldWording("DELETE statement conflicted with COLUMN REFERENCE constraint");
    static const QLatin1String newWording("The DELETE statement conflicted with the REFERENCE constraint");
    bool refused = nativeError == 547;
    QString table;
    // The driver joins the server's messages by line breaks, each after its own prefixes
    // ("[Microsoft][ODBC SQL Server Driver][SQL Server]", "[FreeTDS][SQL Server]").
    for (QString line : serverText.split(u'\n')) {
        line = line.trimmed();
        // Strips each leading "[...]" prefix in turn. An unclosed "[" stops the stripping.
        while (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close < 0) break;
            line = line.mid(close + 1).trimmed();
        }
        const bool known = line.startsWith(oldWording) || line.startsWith(newWording);
        refused = refused || known;
        // With code 547 every line is searched for the table; otherwise only the lines with a
        // known wording are.
        if (table.isEmpty() && (known || nativeError == 547)) table = referencingTable(line);
    }
    if (!refused) return QString();
    return Translate(QStringLiteral(
               "Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: ")) +
           table;
}

// The global IsSqlServer flag, not the connection, picks the branch. On the other branch only a
// constraint error with code 787, or with that text in its message, counts as a refused delete.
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
    // The tables whose foreign keys name this list's table, compared without case. With no
    // connection or no own table name, the message ends with an empty list of tables.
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
    // Tab mode needs the MdiTabs setting, a main form and its form tabs, all three.
    return MdiTabs && MainForm() && FormTabs();
}

bool StdDataForm::FormCloseQuery() {
    TDataSet* list = listData();
    // Asks only on the record page, when it exists and is current, while the active list is out of
    // browse state. Every other case may close at once.
    if (pageIndex(TSR) >= 0 && activePage() == pageIndex(TSR) && list && list->State() != dsBrowse &&
        list->Active())
        return ConfirmYesNo(QStringLiteral("Kaydetmeden kapatıyorsunuz. Emin misiniz?"));
    return true;
}

void StdDataForm::FormClose() {
    if (!FormCloseQuery()) {
        // caNone keeps the form open.
        CloseAction = caNone;
        return;
    }
    hideOrFree();
}

void StdDataForm::hideOrFree() {
    // Hides by default. In tab mode the form's tab is removed and the form is freed.
    CloseAction = caHide;
    if (tabMode()) {
        RemoveFormTab(objectName());
        CloseAction = caFree;
    }
}

// Closes the caller's list, then cancels any edit on the detail before closing it. A failure is
// only shown, and the form is still released.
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

void StdDataForm::BtnPostClick() {
    close();
    NormalCursor();
}

// Only a modified edit or insert is posted, and only after a yes. A no leaves the detail in edit.
void StdDataForm::DBDExit(QObject*) {
    TDataSet* detail = DetailDataSet();
    if (detail && (detail->State() == dsEdit || detail->State() == dsInsert) && detail->Modified() &&
        ConfirmYesNo(QStringLiteral("Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?")))
        detail->Post();
}

RightsRow StdDataForm::ReadFormRights(const QString& rightsCode, const QString& caption) {
    StatusText("User : " + rightsCode + "    Form : " + caption + "  ve  " + caption + " Menu ", 0);
    return FindRightsRow(rightsCode, caption);
}

// rules is indexed by the Right value, so its order must follow that enum. By row, the row's
// column decides. Otherwise UserLevel must exceed the level: above 3 for the third rule, above 2
// for the second, above 1 for the rest.
bool StdDataForm::RightGranted(const RightsRow& row, Right right, bool byRow) {
    struct Rule {
        bool RightsRow::*column;
        int level;
    };
    static const Rule rules[] = {{&RightsRow::EKLE, 1},  {&RightsRow::YENILE, 2}, {&RightsRow::SIL, 3},
                                 {&RightsRow::SEC, 1},   {&RightsRow::COGALT, 1}, {&RightsRow::YAZDIR, 1},
                                 {&RightsRow::RAPOR, 1}, {&RightsRow::DETAY, 1}};
    const Rule& r = rules[right];
    return byRow ? row.*r.column : UserLevel > r.level;
}

bool StdDataForm::FormRights::menuItem(int i) const {
    if (!active) return true;
    // Positions 0 to 8 use their own column; any later position reuses column 7. Inactive rights
    // show everything, and rights not by row show everything when UserLevel is above 1.
    if (menuByRow) return i < 9 ? menuColumns[i] : menuColumns[7];
    return UserLevel > 1;
}

StdDataForm::FormRights StdDataForm::ReadRights(const QString& rightsCode, const QString& rightsKey) {
    FormRights rights;
    rights.active = RightsActive;
    // With rights off the defaults are returned, and no row is read.
    if (!RightsActive) return rights;
    const RightsRow row = ReadFormRights(rightsCode, rightsKey);
    for (int i = 0; i < 8; ++i)
        rights.granted[i] = RightGranted(row, Right(i), row.found || row.failed);
    // The menu has its own row, under the key followed by " Menu".
    const RightsRow m = FindRightsRow(rightsCode, rightsKey + " Menu");
    rights.menuByRow = m.found || m.failed;
    const bool byItem[9] = {m.LISTE, m.EKLE, m.YENILE, m.SIL, m.SEC, m.COGALT, m.YAZDIR, m.RAPOR, m.DETAY};
    std::copy(std::begin(byItem), std::end(byItem), rights.menuColumns);
    return rights;
}

void StdDataForm::ApplyMenuRights(QMenuBar* menu, const FormRights& rights) {
    if (!menu || !rights.active) return;
    // Kept on the bar, so that the user menus built later follow them too.
    QList<bool> byPosition;
    // Ten positions, 0 to 9, so position 9 takes column 7.
    for (int i = 0; i < 10; ++i)
        byPosition << rights.menuItem(i);
    SetMenuBarRights(menu, byPosition);
}

void StdDataForm::ApplyDataRights(const FormRights& rights) {
    TDDSet* list = ListDataSet();
    if (!list) return;
    using K = TDataSet::TUpdateKinds;
    // The kinds the list allowed before any rights are kept for each list data set. Applying
    // rights again narrows from those kinds, not from the last result, and a new list resets the
    // baseline.
    if (m_rightsNarrowed != list) {
        m_rightsNarrowed = list;
        m_kindsBeforeRights = int(list->eAllowedUpdateKinds);
    }
    K kinds = K::fromInt(m_kindsBeforeRights);
    if (!rights.granted[RightEdit]) kinds &= ~K(TDataSet::ukModify);
    // A clone is an insert too.
    if (!rights.granted[RightAdd] && !rights.granted[RightClone]) kinds &= ~K(TDataSet::ukInsert);
    if (!rights.granted[RightDelete]) kinds &= ~K(TDataSet::ukDelete);
    list->eAllowedUpdateKinds = kinds;
    // An edit or insert that the new kinds no longer allow is cancelled at once.
    if ((list->State() == dsEdit && !kinds.testFlag(TDataSet::ukModify)) ||
        (list->State() == dsInsert && !kinds.testFlag(TDataSet::ukInsert)))
        list->Cancel();
}

const SqlDialect& StdDataForm::DialectOf(const TDataSet* ds) {
    TMorvaneDB* db = ds ? ds->Connection() : nullptr;
    // Falls back to the default connection, and with none at all to Dialect().
    if (!db) db = TDataSet::DefaultConnection();
    return db ? DialectFor(*db) : Dialect();
}

bool StdDataForm::BatchOptimistic(const TDataSet* ds) {
    return ds && ds->LockType() == ltBatchOptimistic;
}

bool StdDataForm::ReadOnlyLock(const TDataSet* ds) {
    return ds && ds->LockType() == ltReadOnly;
}

bool StdDataForm::ModifiersAre(Qt::KeyboardModifiers shift, Qt::KeyboardModifiers wanted) {
    // Only Ctrl, Alt and Shift are compared; keypad and Meta flags are ignored.
    return (shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == wanted;
}

bool StdDataForm::ToolKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const bool ctrlShift = ModifiersAre(shift, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+F12 opens the calculator and Ctrl+Shift+F11 the phone book. key becomes 0, so the
    // caller does not handle it again.
    if (key == Qt::Key_F12 && ctrlShift) {
        key = 0;
        RunCalculator();
        return true;
    }
    if (key == Qt::Key_F11 && ctrlShift) {
        key = 0;
        OpenPhoneBook();
        return true;
    }
    return false;
}

bool StdDataForm::KeepsCtrlIns(const QString& formName) {
    static const QStringList names = {QStringLiteral("FAdisyon"), QStringLiteral("FMuhFisi"),
                                      QStringLiteral("FStokFis"), QStringLiteral("FFaturaT"),
                                      QStringLiteral("FSiparis"), QStringLiteral("FUretimTalep")};
    // An exact, case-sensitive match of the form's name.
    return names.contains(formName);
}

void StdDataForm::StepList(TDataSet* list, ListStep step) {
    // An inactive list does not move.
    if (!list || !list->Active()) return;
    switch (step) {
    case ListStep::First:
        list->First();
        break;
    case ListStep::Prior:
        list->Prior();
        break;
    case ListStep::Next:
        list->Next();
        break;
    case ListStep::Last:
        list->Last();
        break;
    }
}

QString StdDataForm::firstFieldText() const {
    TDataSet* list = listData();
    // Empty unless the list is active, has a record and has at least one field.
    return list && list->Active() && !list->IsEmpty() && list->FieldCount() ? list->Fields(0)->AsString()
                                                                            : QString();
}

void StdDataForm::ShowListPage() {
    // PCChange is called directly, even when the list page was already current.
    setActivePage(0);
    PCChange();
}

bool StdDataForm::ShowRecordPage() {
    // Without a record page the list grid takes the focus and false is returned.
    if (!TSR) {
        if (DBG) DBG->setFocus();
        return false;
    }
    PC->setCurrentWidget(TSR);
    PCChange();
    return true;
}

bool StdDataForm::ShowDetailPage() {
    if (!TSD) return false;
    PC->setCurrentWidget(TSD);
    PCChange();
    return true;
}

void StdDataForm::LeaveRecordPage() {
    // A form opened on the record page (OpenPage 1) closes instead of going back to the list.
    if (OpenPage == 1)
        close();
    else
        ShowListPage();
}

void StdDataForm::CancelChanges(TDataSet* ds) {
    // A batch-optimistic set drops its pending batch; any other set cancels its current edit.
    if (BatchOptimistic(ds))
        ds->CancelBatch();
    else
        ds->Cancel();
}

void StdDataForm::LeavePage() {
    // Closes from the list page, or whenever the form was opened on another page; otherwise goes
    // back to the list.
    if (activePage() == 0 || OpenPage >= 1)
        close();
    else
        ShowListPage();
}

void StdDataForm::AttachActionShortcuts() {
    // Child actions with shortcuts are added to the form with WidgetWithChildrenShortcut, so they
    // fire while the focus is anywhere inside the form. The form's own actions are skipped.
    const QList<QAction*> own = actions();
    for (QAction* a : findChildren<QAction*>()) {
        if (a->shortcut().isEmpty() || own.contains(a)) continue;
        // A grid's own actions (copy, its menus) keep to the grid.
        bool inGrid = false;
        // Walks up the parents, stopping at the form; an action under any grid view stays with
        // that grid.
        for (QObject* o = a->parent(); o && o != this && !inGrid; o = o->parent())
            inGrid = qobject_cast<StdGridView*>(o) != nullptr;
        if (inGrid) continue;
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QWidget::addAction(a);
    }
}

QWidget* StdDataForm::OpenEditor() const {
    // Focus outside this form never counts.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus)) return nullptr;
    for (StdGridView* grid : findChildren<StdGridView*>()) {
        QWidget* cell = grid->cellEditor();
        // A grid's cell editor, or a widget inside it, is an editor whatever its kind.
        if (cell && (cell == focus || cell->isAncestorOf(focus))) return focus;
    }
    // A text box that can be typed into: a line edit (also a combo's or a date box's) or a
    // memo. Boxes of the record page are editors too: their keys were always theirs.
    if (auto* line = qobject_cast<QLineEdit*>(focus)) return line->isReadOnly() ? nullptr : focus;
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) return text->isReadOnly() ? nullptr : focus;
    if (auto* text = qobject_cast<QTextEdit*>(focus)) return text->isReadOnly() ? nullptr : focus;
    return nullptr;
}

bool StdDataForm::EditorOwnsKey(int key, Qt::KeyboardModifiers shift) const {
    // Caret keys without Alt, Delete and Backspace alone or with Shift, and Ctrl+A/C/V/X/Z are
    // editing keys. Ctrl+C in a writable line edit gives true, and Ctrl+Shift+C gives false.
    const Qt::KeyboardModifiers mods = shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    bool editing = false;
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        editing = !(mods & Qt::AltModifier);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        editing = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
        break;
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Z:
        editing = mods == Qt::ControlModifier;
        break;
    default:
        break;
    }
    return editing && OpenEditor();
}

bool StdDataForm::EditorTakesEscape() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus)) return false;
    // A filter-row editor keeps Escape only while its text has changed; otherwise Escape goes to
    // the form.
    auto within = [focus](QWidget* w) { return w && (w == focus || w->isAncestorOf(focus)); };
    for (StdGridView* grid : findChildren<StdGridView*>())
        if (within(grid->cellEditor()) ||
            (grid->filterRow() && within(grid->filterRow()->editor()) && grid->filterRow()->editorChanged()))
            return true;
    return false;
}

void StdDataForm::BackToListPage() {
    // A form opened on the detail page (OpenPage 2) ends with mrOk.
    if (OpenPage == 2)
        setModalResult(mrOk);
    else
        ShowListPage();
}

void StdDataForm::PostListEdit() {
    TDataSet* list = listData();
    // Posts only on a form opened on the list, for a modified edit or insert.
    if (!list || OpenPage != 0 || (list->State() != dsEdit && list->State() != dsInsert) || !list->Modified())
        return;
    try {
        list->Post();
    } catch (const std::exception& e) {
        // A failure becomes a user error carrying the translated prefix and the data error's text.
        throw EUserError(Translate(QStringLiteral("Kayıt yapılamadı : ")) + ExceptionMessage(e));
    }
}

bool StdDataForm::AskToRepairTable(const QString& failure) {
    // The translated question, then a new line and the failure text after its label.
    return AskYesNoCancel(
        Translate(QStringLiteral("Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi?")) + "\r" +
        Translate(QStringLiteral("Hata Mesajı")) + " : " + failure);
}

void StdDataForm::PostListAtClose(TDataSet* list) {
    try {
        list->Post();
    } catch (const std::exception& e) {
        // A failed post is reported, and the edit is cancelled so that the close can go on. A
        // failing Cancel is swallowed.
        ShowInfo(ExceptionMessage(e) + " : Form Kapanacaktır ! Kayıt Yapılamadı.");
        try {
            list->Cancel();
        } catch (const std::exception&) {
        }
    }
}

void StdDataForm::FormDeactivate() {
    // Clears the active tab mark only when form tabs exist.
    if (FormTabs()) ClearActiveFormTab();
}

void StdDataForm::changeEvent(QEvent* e) {
    TFormML::changeEvent(e);
    // Only losing activation runs FormDeactivate, through RunGuarded.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) RunGuarded([this] { FormDeactivate(); });
}
