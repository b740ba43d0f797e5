#include "TFStdDev.h"

#include "DatabaseCreation.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "GridFilterList.h"
#include "ListFilterSql.h"
#include "RuntimeServices.h"
#include "SqlText.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TField.h"
#include "Translate.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QToolBar>

namespace {

bool isConnectionFailure(const std::exception& e) {
    if (auto* db = dynamic_cast<const EDatabaseError*>(&e); db && db->isConnectionError()) return true;
    const QString m = ExceptionMessage(e);
    return m.contains(QLatin1String("Bağlantı ")) || m.contains(QLatin1String("Connection"));
}

} // namespace

// ---------------------------------------------------------------------------------------
// List query and filters

QString TFStdDev::branchFilter() const {
    TDataSet* list = listData();
    if (!list) return QString();
    auto* dd = qobject_cast<TDDSet*>(list);
    const SqlDialect& dialect = DialectOf(list);
    auto matches = [&](const QString& codes) {
        QStringList m;
        if (list->FindField(QStringLiteral("KSKODU")))
            m << ListLikeFilter(codes, QStringLiteral("KSKODU"), dialect);
        if (list->FindField(QStringLiteral("SKODU")))
            m << ListLikeFilter(codes, QStringLiteral("SKODU"), dialect);
        if (list->FindField(QStringLiteral("SUBEKODU"))) m << BranchFilterSql(codes);
        if (list->FindField(QStringLiteral("SUBEID")) && dd && dd->eSubeZorunlu) m << BranchFilterSql(codes);
        return m;
    };
    QStringList parts;
    if (!BESubeler->isHidden()) {
        const QStringList m = matches(BESubeler->text());
        if (!m.isEmpty()) parts << m.last(); // a later rule replaces an earlier one
    }
    if (!UserBranches.isEmpty()) parts << matches(UserBranches);
    // Each rule is an OR chain of its own: bracketed before the rules are joined by AND.
    return ListFilterSql::JoinConditions(parts);
}

void TFStdDev::RefreshList() {
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    QScopedValueRollback refreshing(m_refreshing, true);
    TDataSet* list = listData();
    if (!list) return;
    PostListEdit();
    const SqlDialect& dialect = DialectOf(list);
    const bool otherForm =
        FindOpenForm(QStringLiteral("FCariIslemAnaliz")) && !FindOpenForm(QStringLiteral("FBaBs"));
    if (DateBarOn && !PStdT->isHidden() && !SDTP1->isHidden() && !SDTP2->isHidden() && !otherForm &&
        firstDate().isValid() && secondDate().isValid())
        DateFilterSql = ListFilterSql::DateFilterSql(DateField, firstDate(), secondDate(), dialect);
    const QString user = ListFilterSql::JoinUserFilter({GridFilterSql, DateFilterSql, TabFilterSql});
    auto* dd = qobject_cast<TDDSet*>(list);
    if (dd) {
        dd->eTop = user.trimmed().isEmpty() ? ListFilterSql::RowLimit(MaxRecords, true) : QString();
        const QString branch = branchFilter();
        if (user != dd->eFilterUser || branch != dd->eFilterSube) {
            dd->eFilterUser = user;
            dd->eFilterSube = branch;
            ReopenDataSet(dd);
        }
    }
    if (!list->Active()) {
        try {
            list->Open();
        } catch (const std::exception& e) {
            ShowInfo(ExceptionMessage(e));
            AddMissingFields(list);
        }
        // The branch fields are known once the list has opened: a branch rule they call for
        // applies before the rows are shown.
        if (dd && list->Active()) {
            const QString branch = branchFilter();
            if (branch != dd->eFilterSube) {
                dd->eFilterSube = branch;
                ReopenDataSet(dd);
            }
        }
    }
    RecordNoShow();
    updateActions();
}

void TFStdDev::OpenListData() {
    TDDSet* list = ListDataSet();
    if (!list || list->Active() || (list->CommandText().isEmpty() && list->eTableName.isEmpty())) return;
    list->setFiltered(false);
    list->setFilter(QString());
    if (!list->eNotClrCT) list->setCommandText(QString());
    QString message;
    try {
        RefreshList();
        return;
    } catch (const std::exception& e) {
        message = ExceptionMessage(e);
        if (isConnectionFailure(e)) {
            // A lost connection: one reconnect, nothing to repair.
            try {
                if (TMorvaneDB* db = FSDM ? FSDM->DB : nullptr) db->Close();
                list->Open();
                RecordNoShow();
                updateActions();
                return;
            } catch (const std::exception& again) {
                message = ExceptionMessage(again);
            }
        }
    }
    if (!AskToRepairTable(message + " " + list->objectName())) return;
    AddMissingColumns(*list);
    try {
        if (!list->Active()) list->Open();
    } catch (const std::exception& e) {
        ShowInfo(ExceptionMessage(e));
    }
    RecordNoShow();
    updateActions();
}

void TFStdDev::DBGFilterChanging(const GridFilterList& filter, const QString& text, bool active) {
    // A refused filter never stays: the one before it is the last the list opened with.
    const QString working = GridFilterSql;
    if (!text.isEmpty() && active)
        GridFilterSql = ListFilterSql::GridFilterSql(filter, listData(), DialectOf(listData()));
    else
        GridFilterSql.clear();
    bool refused = false;
    try {
        RefreshList();
        // The open's own failure was told there already: the grid goes back in silence.
        refused = listData() && !listData()->Active();
    } catch (const std::exception&) {
        restoreGridFilter(working);
        throw; // told once by whoever changed the filter; the grid puts its own one back
    }
    if (refused) {
        restoreGridFilter(working);
        throw EAbort();
    }
}

void TFStdDev::restoreGridFilter(const QString& working) {
    GridFilterSql = working;
    // The SELECT built for the refused open stays behind, as no close cleared it.
    if (TDDSet* list = ListDataSet();
        list && !list->Active() && !list->eTableName.isEmpty() && !list->eNotClrCT)
        list->setCommandText(QString());
    try {
        RefreshList();
    } catch (const std::exception&) {
        // The refusal is what the user is told; this reopen is the best that can be done.
    }
}

void TFStdDev::DBGSortingChanged() {
    TDDSet* list = ListDataSet();
    if (!list || m_refreshing) return;
    if (!list->Active()) list->Open();
    // The marks show the order the last sort on the server gave the rows: a click that sorts
    // nothing there (a looked-up or calculated column) leaves them as they were.
    auto marks = qScopeGuard([this] { ShowListOrder(m_markedOrder); });
    QStringList order;
    for (StdGridColumn* c : DBG->sortedColumns()) {
        TField* f = c->Field();
        if (!f || f->FieldKind != fkData) continue; // calculated and lookup columns sort nothing
        order << f->FieldName +
                     (c->SortOrder() == GridSortOrder::Descending ? QStringLiteral(" DESC") : QString());
    }
    if (order.isEmpty()) return;
    const QString text = order.join(u',');
    m_markedOrder = text;
    if (text == list->eOrder) return;
    list->Close();
    list->eOrder = text;
    RefreshList();
}

void TFStdDev::ShowListOrder(const QString& order) {
    static const QRegularExpression term(QStringLiteral("^\\s*\\[?([^\\]\\s,]+)\\]?(?:\\s+(ASC|DESC))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<StdGridColumn*, GridSortOrder>> marks;
    for (const QString& t : order.split(u',')) {
        const QRegularExpressionMatch m = term.match(t);
        StdGridColumn* c = m.hasMatch() ? DBG->columnByFieldName(m.captured(1)) : nullptr;
        if (!c || !c->Field() || c->Field()->FieldKind != fkData) continue;
        marks.append({c, m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0
                             ? GridSortOrder::Descending
                             : GridSortOrder::Ascending});
    }
    DBG->showSortOrder(marks);
}

void TFStdDev::SDTP1Change() {
    if (firstDate().isValid() && secondDate().isValid() && firstDate() > secondDate()) {
        QSignalBlocker block(SDTP2);
        SDTP2->setDate(firstDate());
    }
}

void TFStdDev::mnuTarihEsitleClick() {
    SDTP2->setDate(SDTP1->date());
}

void TFStdDev::mnuilktarihesitleClick() {
    SDTP1->setDate(SDTP2->date());
}

void TFStdDev::HepsiniSe1Click() {
    DBG->selectAll();
}

void TFStdDev::DBGTitleClick(StdGridColumn*) {}

void TFStdDev::AFilitreExecute() {
    const int page = activePage();
    if (page == 0) {
        RefreshList();
    } else if (page == 2) {
        if (TDataSet* detail = DetailDataSet()) ReopenDataSet(detail);
    }
}

void TFStdDev::BESubelerButtonClick() {
    BESubeler->setText(PickBranches(BESubeler->text()));
    const int page = activePage();
    if (page == 0)
        RefreshList();
    else if (page == 2 && DetailDataSet())
        ReopenDataSet(DetailDataSet());
}

void TFStdDev::TabGChange() {
    WaitCursor();
    auto cursor = qScopeGuard([] { NormalCursor(); });
    const ListFilterSql::TabChoice choice =
        ListFilterSql::ParseTabCaption(TabG->tabText(TabG->currentIndex()));
    if (choice.all) {
        TabFilterSql.clear();
    } else {
        try {
            TabFilterSql = ListFilterSql::TabFilterSql(TabField, choice, DialectOf(listData()));
        } catch (const EUserError& e) {
            if (TabField == QLatin1String("TARIH")) throw; // the filter stays as it was
            // A "::" tab whose text is no number: no condition, and the user is told.
            TabFilterSql.clear();
            ShowWarning(e.message());
        }
    }
    RefreshList();
}
