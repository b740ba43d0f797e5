/*
 * Builds and runs the list's filtering: a row of line edits over the grid's columns, an optional
 * date picker, tabs, an extra condition and a sort column. RefreshList gathers all of these
 * through ListQueryInput, has RecordListSql build the SELECT, and reopens the list only when the
 * SQL differs from what it already holds. Each filter edit remembers in a property the text the
 * last query used, so Esc can restore it. Field types are read from the open list, or from a kept
 * copy while the list is closed. Quick find (Bul) moves to the first matching row without
 * requerying.
 */
#include "TFStdAdo.h"

#include "Clock.h"
#include "DataSetModel.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FoldedPrefix.h"
#include "FsdmGlobals.h"
#include "RecordFormColumns.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "StatusText.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "TnmLayout.h"
#include "Translate.h"
#include "TypedSqlCheck.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabBar>

using namespace RecordFormColumns;

namespace {

// A column whose Color equals this is the list's sort column: DBGTitleClick sets it and
// ListQueryInput reads it.
const QColor kSortColour = bgr(0x00BBFFFF);
const QColor kFilterEditColour = bgr(0x00C8FDFC);
const QColor kPlaceholderColour = bgr(0x008080FF);

} // namespace

// ---------------------------------------------------------------------------------------
// Filter edits

void TFStdAdo::clearFilterEdits() {
    // Deleting through QPointer skips widgets Qt has already destroyed, since their pointer reads
    // null and deleting null does nothing.
    for (const QPointer<QWidget>& w : m_filterWidgets)
        delete w.data();
    m_filterWidgets.clear();
}

// The search is case-insensitive against the objectName that addFilterEdit gives each edit (the
// column's field name). Only direct children of PFilter count, so the line edit inside a QDateEdit
// picker is never returned.
QLineEdit* TFStdAdo::filterEdit(const QString& fieldName) const {
    for (QLineEdit* e : PFilter->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        if (e->objectName().compare(fieldName, Qt::CaseInsensitive) == 0) return e;
    return nullptr;
}

namespace {
// The property holds the text a filter edit had when RefreshList last built the query from it.
const char* const kAppliedText = "appliedText";
}

// Only edits placed directly on PFilter qualify. An edit whose text already equals the applied
// text gives false, so the caller can handle Esc some other way. An edit that was never applied
// reverts to empty text.
bool TFStdAdo::RevertFilterEdit(QWidget* focus) {
    auto* e = qobject_cast<QLineEdit*>(focus);
    if (!e || e->parentWidget() != PFilter) return false;
    const QString applied = e->property(kAppliedText).toString();
    if (e->text() == applied) return false;
    e->setText(applied);
    return true;
}

// The picker is named "dtp" plus DateField, so a form with no date field has none.
QDateEdit* TFStdAdo::datePicker() const {
    return DateField.isEmpty() ? nullptr : PFilter->findChild<QDateEdit*>("dtp" + DateField);
}

// Each call moves FilterLeft right by the edit's width. For a usable column the edit is Width()+1
// wide and FilterLeft grows by the same amount: starting at 13 with widths 80 and 60, the edits
// sit at x=13 (w 81) and x=94 (w 61), and FilterLeft ends at 155. A failed column gets a disabled
// placeholder one pixel further in, at y 1 instead of 5.
void TFStdAdo::addFilterEdit(StdGridColumn* c, bool failed) {
    // The edits are made from the second show on: the first one only writes the layout.
    if (QLineEdit* old = filterEdit(c->FieldName())) delete old;
    auto* e = new QLineEdit(PFilter);
    e->setObjectName(c->FieldName());
    e->setFrame(false);
    m_filterWidgets << e;
    QPalette pal = e->palette();
    if (failed) {
        e->setEnabled(false);
        pal.setColor(QPalette::Base, kPlaceholderColour);
        e->setPalette(pal);
        e->setGeometry(FilterLeft + 1, 1, c->Width(), 22);
        FilterLeft += c->Width();
        e->show();
        return;
    }
    // Only data fields and lookup fields can be filtered. Any other column, or one with no field,
    // gets a disabled edit in the button colour.
    TField* f = c->Field();
    const bool usable = f && (f->FieldKind == fkData || f->Lookup());
    e->setEnabled(usable);
    pal.setColor(QPalette::Base, usable ? kFilterEditColour : palette().color(QPalette::Button));
    pal.setColor(QPalette::Text, Qt::black);
    e->setPalette(pal);
    e->setAutoFillBackground(true);
    if (usable) e->setToolTip("Aramak istediğiniz bilgiyi yazarak Enter a basınız. " + c->FieldName());
    e->setGeometry(FilterLeft, 5, c->Width() + 1, 22);
    FilterLeft += c->Width() + 1;
    if (f && isDateTimeKind(f) && c->Width() > 55) e->setProperty("Tag", 99);
    // DateField is compared with the upper-cased field name, so it must already be upper case. On
    // page 0 the edit starts with today's date. The picker copies the edit's enabled state and
    // palette, and shows only while the date-filter checkbox is checked.
    if (DateFilterOn && f && f->FieldName.toUpper() == DateField) {
        if (OpenPage == 0) e->setText(Workstation().dateText(ClockToday()));
        if (QDateEdit* old = PFilter->findChild<QDateEdit*>("dtp" + DateField)) delete old;
        auto* picker = new QDateEdit(PFilter);
        picker->setObjectName("dtp" + DateField);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        picker->setCalendarPopup(true);
        picker->setDate(ClockToday());
        picker->setEnabled(e->isEnabled());
        picker->setPalette(pal);
        m_filterWidgets << picker;
        // Finishing an edit in the picker applies its date through the same handler as the
        // calendar. RunGuarded wraps the call.
        connect(picker, &QDateEdit::editingFinished, this,
                [this, picker] { RunGuarded([this, picker] { dtpEFiltreCloseUp(picker); }); });
        // A day chosen in the calendar (a click, or Enter on it) applies as the calendar closes:
        // the picker's own handlers, connected first, have taken the date; the focus may well
        // stay in the picker.
        for (auto chosen : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
            connect(picker->calendarWidget(), chosen, this, [this, p = QPointer<QDateEdit>(picker)] {
                // The QPointer skips the call if the picker was deleted, for example replaced by a
                // later addFilterEdit, before the calendar's signal arrived.
                if (p) RunGuarded([this, p] { dtpEFiltreCloseUp(p); });
            });
        picker->raise();
        picker->setVisible(cbTarihFiltreVar->isChecked());
    }
    e->show();
}

// Lines the edits up with the header sections as they appear now, so column resizes and horizontal
// scrolling are followed. origin is the grid viewport's left edge in PFilter coordinates. Hidden
// columns (section < 0) and columns without an edit are left alone. Each edit keeps its y. Its
// picker is looked up by the upper-cased field name, the same form as "dtp"+DateField, and is laid
// exactly over the edit.
void TFStdAdo::layoutFilterEdits() {
    if (!DBG || !PFilter) return;
    const int origin = PFilter->mapFromGlobal(DBG->viewport()->mapToGlobal(QPoint(0, 0))).x();
    for (StdGridColumn* c : DBG->columns()) {
        QLineEdit* e = filterEdit(c->FieldName());
        if (!e || c->section() < 0) continue;
        const int x = origin + DBG->header()->sectionViewportPosition(c->section());
        const int w = DBG->header()->sectionSize(c->section());
        e->setGeometry(x, e->y(), w + 1, 22);
        if (QDateEdit* picker = PFilter->findChild<QDateEdit*>("dtp" + c->FieldName().toUpper()))
            picker->setGeometry(e->geometry());
    }
}

// ---------------------------------------------------------------------------------------
// List query, filters, quick find

void TFStdAdo::rememberListFields() {
    TDataSet* list = listData();
    if (!list || list->FieldCount() == 0) return;
    m_listFields.clear();
    for (int i = 0; i < list->FieldCount(); ++i) {
        const TField* f = list->Fields(i);
        m_listFields.insert(f->FieldName.toUpper(), RecordListSql::FieldInfo::of(f));
    }
}

// Looks in the kept map first, then in the live list. With neither, it builds the info from a null
// field.
RecordListSql::FieldInfo TFStdAdo::listFieldInfo(const QString& name) const {
    const auto kept = m_listFields.constFind(name.toUpper());
    if (kept != m_listFields.cend()) return *kept;
    TDataSet* list = listData();
    return RecordListSql::FieldInfo::of(list ? list->FindField(name) : nullptr);
}

// A HESAPKODU column is filtered and sorted under the name KODU, and its edit is looked up under
// KODU too. Its field info, however, comes from the column's own name. If several columns carried
// the sort colour the last one would win, but DBGTitleClick leaves at most one.
RecordListSql::Input TFStdAdo::ListQueryInput() const {
    RecordListSql::Input in;
    TDataSet* list = listData();
    auto* dd = qobject_cast<TDDSet*>(list);
    for (StdGridColumn* c : DBG->columns()) {
        RecordListSql::FilterColumn fc;
        fc.fieldName =
            c->FieldName().toUpper() == QLatin1String("HESAPKODU") ? QStringLiteral("KODU") : c->FieldName();
        fc.field = listFieldInfo(c->FieldName());
        if (QLineEdit* e = filterEdit(fc.fieldName)) {
            fc.hasEdit = true;
            fc.text = e->text();
        }
        in.columns << fc;
        if (c->Color == kSortColour) {
            in.sortField = c->FieldName().toUpper() == QLatin1String("HESAPKODU") ? QStringLiteral("KODU")
                                                                                  : c->FieldName();
        }
    }
    // This counts every child of PFilter, the date picker and placeholders included, not only the
    // usable edits.
    in.filterEditCount = int(PFilter->children().size());
    in.tabFilter = TabFilterSql;
    in.fixedFilter = dd ? dd->eFilter : QString();
    in.extraFilter = EkFilitre->text();
    in.distinct = dd && dd->eDistinct;
    in.columnList = dd ? dd->eColumns : QString();
    in.table = dd ? dd->eTableName : QString();
    in.order = dd ? dd->eOrder : QString();
    in.recordCount = StdRecordCount;
    in.dateFilterOn = DateFilterOn;
    in.dateFilterWithTime = DateFilterWithTime;
    in.dateField = DateField;
    // This holds only when the list has a MADI2 field and the setting reads "1", which is also its
    // default.
    in.nameOnBothGuests = listFieldInfo(QStringLiteral("MADI2")).valid &&
                          ReadConfig(QStringLiteral("Virari"),
                                     QStringLiteral("Listede Isim Ararken 1. ve 2. Kisi de Birlikte Ara"),
                                     QStringLiteral("1")) == QLatin1String("1");
    in.today = ClockToday();
    return in;
}

// Posts any pending list edit first. The scope guard restores the cursor on every exit, exceptions
// included. While m_refreshing is set, a picker's editingFinished raised during the requery does
// not start another RefreshList. Lists that are not TDDSet only get the post.
void TFStdAdo::RefreshList() {
    TDataSet* list = listData();
    if (!list) return;
    PostListEdit();
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    QScopedValueRollback busy(m_refreshing, true);
    auto* dd = qobject_cast<TDDSet*>(list);
    if (!dd) return;
    const RecordListSql::Result r = RecordListSql::Build(ListQueryInput(), DialectOf(list));
    // Every edit's current text is marked as applied, so RevertFilterEdit later restores exactly
    // what this query filtered by.
    for (QLineEdit* e : PFilter->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        e->setProperty(kAppliedText, e->text());
    ListWhere = r.where;
    dd->eTop = r.top;
    StatusText(r.sql, 0);
    if (!r.ignored.isEmpty())
        ShowWarning(TranslatedText(
            Translate(QStringLiteral("Bu filitreler alanın tipine uymadığı için kullanılmadı : ")) +
            r.ignored.join(QStringLiteral(", "))));
    if (!r.refused.isEmpty()) ShowWarning(r.refused);
    // When the SQL is unchanged and the list is open, nothing is reopened, though ListWhere and
    // eTop are still updated. After a reopen, the field types are kept and RecordNoShow runs.
    if (r.sql != dd->CommandText() || !dd->Active()) {
        dd->Close();
        dd->setCommandText(r.sql);
        dd->Open();
        rememberListFields();
        RecordNoShow();
    }
}

// Signals are blocked so that removing tabs and setting index 0 below do not fire TabGChange. The
// bar stays hidden on every early return: no tab field, an invalid one, no connection, a refused
// or failing SQL, or no captions.
void TFStdAdo::LoadTabSettings() {
    TnmLayout layout(LayoutFile());
    const QString section = QStringLiteral("Ilk Formdaki Tab Ayarlari");
    QSignalBlocker block(TabG);
    while (TabG->count())
        TabG->removeTab(0);
    TabG->hide();
    TabField = layout.read(section, QStringLiteral("Tab de kullanilacak Alan"), QString());
    if (TabField.isEmpty()) return;
    if (!IsSafeIdentifier(TabField)) {
        // The tab field goes into the list's SQL: only a plain field name may.
        StatusText(Translate(QStringLiteral("Tab alanı geçerli bir alan adı değil : ")) + TabField, 0);
        ShowWarning(
            TranslatedText(Translate(QStringLiteral("Tab alanı geçerli bir alan adı değil : ")) + TabField));
        TabField.clear();
        return;
    }
    // A width of 2 or more fixes every tab to that many pixels; anything less clears the style.
    const int width = layout.read(section, QStringLiteral("Tab Genisligi"), QStringLiteral("0")).toInt();
    TabG->setStyleSheet(width >= 2 ? QStringLiteral("QTabBar::tab { width: %1px; }").arg(width) : QString());
    const QString sql = layout.value(section, QStringLiteral("SQL"));
    QStringList captions;
    // With SQL, each result row's first column becomes a caption numbered from 1. Otherwise keys
    // "1" to "100" of the section are read, and empty keys are skipped without renumbering: only
    // keys 1 and 3 set gives "&1 …" and "&3 …".
    if (!sql.trimmed().isEmpty()) {
        TMorvaneDB* db = FSDM ? FSDM->DB.data() : TDataSet::DefaultConnection();
        if (!db) return;
        if (!TypedSqlCheck::ReadStatement(sql, DialectFor(*db)).isEmpty()) {
            ShowWarning(
                TranslatedText(Translate(QStringLiteral("Tab SQL i tek bir SELECT olmalıdır : ")) + sql));
            return;
        }
        WaitCursor();
        auto cursor = qScopeGuard([] { NormalCursor(); });
        try {
            const DbResult rows = db->QueryRead(sql);
            for (qsizetype i = 0; i < rows.rowCount(); ++i)
                captions << "&" + QString::number(i + 1) + " " + rows.value(i, 0).toString();
        } catch (const std::exception&) {
            return; // no tabs
        }
        if (captions.isEmpty()) return;
    } else {
        for (int n = 1; n <= 100; ++n) {
            const QString v = layout.value(section, QString::number(n));
            if (!v.isEmpty()) captions << "&" + QString::number(n) + " " + v;
        }
    }
    // The first tab, "&0 HEPSI", always comes before the others.
    TabG->addTab(QStringLiteral("&0 HEPSI"));
    for (const QString& c : captions)
        TabG->addTab(c);
    TabG->setFixedHeight(24);
    TabG->show();
    TabG->setCurrentIndex(0);
}

// The condition is built from the current tab's caption text. A reported error is shown, but the
// list is still refreshed with whatever condition came back.
void TFStdAdo::TabGChange() {
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    QString error;
    TabFilterSql = RecordListSql::TabCondition(TabField, TabG->tabText(TabG->currentIndex()),
                                               DialectOf(listData()), &error);
    if (!error.isEmpty()) ShowWarning(error);
    RefreshList();
}

// Only line edits are cleared, so the date picker keeps its date.
void TFStdAdo::PFilterDblClick() {
    for (QObject* o : PFilter->children()) {
        if (auto* e = qobject_cast<QLineEdit*>(o)) e->clear();
    }
    RefreshList();
}

// Cancelling the prompt or entering the same text returns without a requery.
void TFStdAdo::SBEkFilitreClick() {
    if (!PasswordCheck(QStringLiteral("Ek Filitre Şifresi"))) return;
    EkFilitre->setVisible(!EkFilitre->text().isEmpty());
    QString value = EkFilitre->text();
    if (!Ui().inputQuery(Translate(QStringLiteral("Ek Filitreyi Giriniz")),
                         Translate(QStringLiteral("Ek Filitre")), value, false) ||
        value == EkFilitre->text())
        return;
    // One condition only: a separator or a comment could start another statement, a stray
    // parenthesis could close the fixed filter's and widen the list past it.
    const QString why = TypedSqlCheck::Condition(value, DialectOf(listData()));
    if (!why.isEmpty()) {
        ShowWarning(TranslatedText(RecordListSql::ExtraFilterRefusal(value, Translate(why))));
        return;
    }
    EkFilitre->setText(value);
    EkFilitre->setVisible(!value.isEmpty());
    RefreshList();
}

// Only data fields, or a HESAPKODU column that has a field, can sort. Clicking the sorted column
// turns sorting off. Clicking another column whitens every column except lookup and calculated
// ones, which keep their colours, then marks the clicked one, so at most one sort column remains.
void TFStdAdo::DBGTitleClick(StdGridColumn* column) {
    TField* f = column ? column->Field() : nullptr;
    if (!f || (f->FieldKind != fkData && column->FieldName().toUpper() != QLatin1String("HESAPKODU"))) return;
    if (column->Color == kSortColour) {
        column->Color = Qt::white;
    } else {
        for (StdGridColumn* c : DBG->columns())
            if (c->Color != kLookupColour && c->Color != kCalcColour) c->Color = Qt::white;
        column->Color = kSortColour;
    }
    DBG->viewport()->update();
    RefreshList();
}

// Turning the filter on with an empty or unparsable date edit fills in today and requeries. With a
// valid date already there, only the picker is moved to it, with no requery. Turning it off
// requeries only if the edit actually had text to clear.
void TFStdAdo::cbTarihFiltreVarClick() {
    QLineEdit* e = DateFilterOn ? filterEdit(DateField) : nullptr;
    QDateEdit* picker = datePicker();
    if (!e) return;
    const QString today = Workstation().dateText(ClockToday());
    if (cbTarihFiltreVar->isChecked()) {
        if (picker) picker->show();
        bool ok = false;
        const QDate d = Workstation().parseDate(e->text().trimmed(), &ok);
        if (e->text().isEmpty() || !ok) {
            e->setText(today);
            if (picker) picker->setDate(ClockToday());
            RefreshList();
        } else if (picker) {
            picker->setDate(d);
        }
    } else {
        if (picker) picker->hide();
        if (!e->text().isEmpty()) {
            e->clear();
            RefreshList();
        }
    }
}

// The picker's date is copied only while the checkbox is checked, but the list is refreshed either
// way unless RefreshList is already running.
void TFStdAdo::dtpEFiltreCloseUp(QDateEdit* picker) {
    QLineEdit* e = DateFilterOn ? filterEdit(DateField) : nullptr;
    if (!e || !picker) return;
    if (cbTarihFiltreVar->isChecked()) e->setText(Workstation().dateText(picker->date()));
    if (!m_refreshing) RefreshList();
}

// For date fields, 5 characters are taken as day and month, and the workstation's separator and
// the current year are appended. 10 characters are taken as a full date, other lengths do nothing,
// and an unparsable date raises EUserError. The match is located at midnight of that day.
void TFStdAdo::Bul() {
    TDataSet* list = listData();
    if (!list || !list->Active()) return;
    TField* f = list->FindField(LBul->text());
    if (!f) return;
    if (isDateTimeKind(f)) {
        const QString t = EAra->text();
        if (t.size() != 5 && t.size() != 10) return;
        bool ok = false;
        QDate d;
        if (t.size() == 5) {
            d = Workstation().parseDate(
                t + Workstation().dateSeparator + QString::number(ClockToday().year()), &ok);
        } else {
            d = Workstation().parseDate(t, &ok);
        }
        if (!ok) throw EUserError(Translate(QStringLiteral("Tarihi Lütfen Tam Giriniz !")));
        DBG->clearSelection();
        if (list->Locate(f->FieldName, QDateTime(d, QTime(0, 0)), 0)) DBG->selectRow(DBG->focusedRow());
        return;
    }
    // The first record whose text begins with the value, case and Turkish letters aside (ı, i,
    // İ and I alike), as the grid's own filter compares. A text field's cells are read where
    // they lie; other fields, and what the quick comparison cannot tell, by their text.
    list->CheckBrowseMode();
    DBG->clearSelection();
    const FoldedPrefix wanted(EAra->text());
    const bool inPlace = f->FieldKind == fkData && qobject_cast<const TStringField*>(f);
    // Rows are scanned in order from the first. setRecNo counts from 1, hence row + 1.
    for (int row = 0; row < list->RecordCount(); ++row) {
        FoldedPrefix::Match match = FoldedPrefix::Unsure;
        if (DbCells::TextRef text; inPlace && list->textAt(row, f, &text))
            match = text.string ? wanted.test(*text.string) : wanted.test(text.utf8, text.bytes);
        if (match == FoldedPrefix::Unsure)
            match = wanted.matchesFolding(f->valueText(list->valueAt(row, f), false)) ? FoldedPrefix::Yes
                                                                                      : FoldedPrefix::No;
        if (match == FoldedPrefix::Yes) {
            list->setRecNo(row + 1);
            DBG->selectRow(DBG->focusedRow());
            return;
        }
    }
}

// The find box takes the focus even when it is empty and nothing is searched.
void TFStdAdo::BBulClick() {
    EAra->setFocus();
    if (!EAra->text().isEmpty()) Bul();
}

// Searching as you type happens only when the list holds no more rows than the configured limit:
// by default 2000 in select mode (2500 if the setting is not a number) and 100 otherwise. A
// 150-row list in normal mode is therefore not searched until Enter. Emptying the box goes back to
// the first record.
void TFStdAdo::EAraChange() {
    TDataSet* list = listData();
    if (!list || !list->Active()) return;
    int limit = 0;
    bool ok = false;
    if (SelectMode) {
        limit = ReadConfig(QStringLiteral("Genel Tanimlar"),
                           QStringLiteral("SECMODU nda otomatik arama yapilacak maximum kayit sayisi"),
                           QStringLiteral("2000"))
                    .toInt(&ok);
        if (!ok) limit = 2500;
    } else {
        limit = ReadConfig(QStringLiteral("Genel Tanimlar"),
                           QStringLiteral("NORMAL MOD da otomatik arama yapilacak maximum kayit sayisi"),
                           QStringLiteral("100"))
                    .toInt(&ok);
        if (!ok) limit = 100;
    }
    if (limit < list->RecordCount()) return;
    if (!EAra->text().isEmpty()) {
        Bul();
    } else {
        DBG->clearSelection();
        list->First();
    }
}

// Enter searches, and the arrow and Home/End keys step through the list while the focus stays in
// the box.
void TFStdAdo::EAraKeyUp(int key) {
    TDataSet* list = listData();
    if (!list || !list->Active()) return;
    // Home and End move the caret of the find box, as in any open editor.
    if (EditorOwnsKey(key, Qt::NoModifier)) return;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!EAra->text().isEmpty()) Bul();
        break;
    case Qt::Key_End:
        StepList(list, ListStep::Last);
        break;
    case Qt::Key_Home:
        StepList(list, ListStep::First);
        break;
    case Qt::Key_Up:
        StepList(list, ListStep::Prior);
        break;
    case Qt::Key_Down:
        StepList(list, ListStep::Next);
        break;
    default:
        break;
    }
}

// The dataset is opened first so that its fields exist to be numbered. An empty sort list leaves
// eOrder empty.
void TFStdAdo::GridDataControllerSortingChanged(StdGridView* grid) {
    TDataSet* ds = grid ? grid->dataSet() : nullptr;
    auto* dd = qobject_cast<TDDSet*>(ds);
    if (!dd) return;
    if (!dd->Active()) dd->Open();
    // Field numbers count the data fields only: they are the SELECT's columns.
    auto fieldNo = [dd](const TField* f) {
        int n = 0;
        for (int i = 0; i < dd->FieldCount(); ++i) {
            if (dd->Fields(i)->FieldKind == fkData) ++n;
            if (dd->Fields(i) == f) return n;
        }
        return 0;
    };
    QStringList order;
    for (StdGridColumn* c : grid->sortedColumns()) {
        const TField* f = c->Field();
        if (!f || f->FieldKind != fkData) continue;
        // A column sorted descending on field 2, then one ascending on field 1, gives "2 DESC,1".
        order << QString::number(fieldNo(f)) + (c->SortOrder() == GridSortOrder::Descending ? " DESC" : "");
    }
    dd->Close();
    dd->eOrder = order.join(u',');
    dd->Open();
}

// Rows from the focused one (from row 0 when none is focused) down to the last are added to the
// selection. Rows above it keep whatever selection they had.
void TFStdAdo::HepsiniSe1Click() {
    const int from = std::max(0, DBG->focusedRow());
    const int rows = DBG->dataSetModel() ? DBG->dataSetModel()->rowCount() : 0;
    for (int r = from; r < rows; ++r)
        DBG->selectRow(r);
}
