// The header's menu, and what it offers besides sorting and grouping: the column chooser and
// the best fit of columns.

#include "StdGridView.h"

#include "DataSetModel.h"
#include "Errors.h"
#include "GridColumnChooser.h"
#include "GridHeaderView.h"
#include "TField.h"
#include "UiServices.h"

#include <QMenu>

#include <algorithm>

// Builds the header's context menu, either for one column or, when column is null, without the
// column entries for sorting, grouping, hiding and best fit. Each action's handler runs through
// RunGuarded. The menu is parented to parent, or to the grid when none is given. Best fit measures
// the field's displayed texts in the rows on screen and in a sample of records, then widens for
// the footer summary, the title and the group indent.
QMenu* StdGridView::createHeaderMenu(StdGridColumn* column, QWidget* parent) {
    auto* menu = new QMenu(parent ? parent : this);
    auto add = [&](const QString& text, const char* name, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, slot] { RunGuarded(slot); });
        return a;
    };
    if (column) {
        add(QStringLiteral("Artan Sırala"), "sortAscending", [this, column] {
            // An ungrouped column with no sort order first goes through sortByColumn with no
            // modifiers and then gets the explicit order. A column that is already sorted or
            // grouped only has its order changed.
            if (column->m_groupIndex < 0 && column->m_sortOrder == GridSortOrder::None)
                sortByColumn(column, Qt::NoModifier);
            setSortOrder(column, GridSortOrder::Ascending);
        });
        add(QStringLiteral("Azalan Sırala"), "sortDescending", [this, column] {
            if (column->m_groupIndex < 0 && column->m_sortOrder == GridSortOrder::None)
                sortByColumn(column, Qt::NoModifier);
            setSortOrder(column, GridSortOrder::Descending);
        });
        add(QStringLiteral("Sıralamayı Kaldır"), "clearSorting", [this, column] {
            if (column->m_groupIndex < 0) setSortOrder(column, GridSortOrder::None);
        })->setEnabled(column->m_sortOrder != GridSortOrder::None && column->m_groupIndex < 0);
        menu->addSeparator();
        if (column->m_groupIndex < 0)
            add(QStringLiteral("Bu Kolona Göre Grupla"), "groupByColumn", [this, column] {
                // The box is opened first so the new group shows up in it.
                if (!m_groupByBoxVisible) setGroupByBoxVisible(true);
                groupByColumn(column);
            });
        else
            add(QStringLiteral("Gruplamayı Kaldır"), "ungroup", [this, column] { ungroupColumn(column); });
    }
    QAction* box = add(QStringLiteral("Gruplama Alanı"), "groupByBox",
                       [this] { setGroupByBoxVisible(!m_groupByBoxVisible); });
    box->setCheckable(true);
    box->setChecked(m_groupByBoxVisible);
    menu->addSeparator();
    if (column) add(QStringLiteral("Kolonu Gizle"), "hideColumn", [column] { column->setVisible(false); });
    add(QStringLiteral("Kolon Seçici..."), "columnChooser", [this] { showColumnChooser(); });
    menu->addSeparator();
    if (column) add(QStringLiteral("En Uygun Genişlik"), "bestFit", [this, column] { bestFit(column); });
    add(QStringLiteral("Tüm Kolonlar En Uygun Genişlik"), "bestFitAll", [this] { bestFitAll(); });
    return menu;
}

void StdGridView::headerMenu(const QPoint& pos) {
    // A point off any section gives -1, no column and so the general menu.
    QMenu* menu = createHeaderMenu(columnForSection(m_header->logicalIndexAt(pos)), this);
    // The menu frees itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_header->mapToGlobal(pos));
}

void StdGridView::showColumnChooser() {
    auto* chooser = new GridColumnChooser(this, window());
    // The guard covers the chooser being deleted during the modal run; deleteLater runs only if it
    // is still alive.
    QPointer<GridColumnChooser> guard = chooser;
    Ui().runModal(chooser);
    if (guard) guard->deleteLater();
}

void StdGridView::bestFit(StdGridColumn* column) {
    TField* f = column ? column->Field() : nullptr;
    if (!f || column->m_section < 0) return;
    // Never every row: the rows on screen and a sample from the top, the longest texts of
    // those measured.
    QList<int> rows;
    QModelIndex top = indexAt(QPoint(1, 1));
    // Starts at the topmost row on screen and stops at the first row whose top is below the
    // viewport. Group rows give a record row of -1 and are skipped.
    for (QModelIndex i = top; i.isValid() && visualRect(i).top() < viewport()->height(); i = indexBelow(i))
        if (int r = m_proxy->recordRow(i); r >= 0) rows << r;
    // Rows seen on screen can appear again in this sample of up to 1000 records.
    const int sample = std::min(m_proxy->recordCount(), 1000);
    for (int p = 0; p < sample; ++p)
        rows << m_proxy->recordAt(p);
    QStringList texts;
    for (int r : std::as_const(rows))
        texts << m_model->displayText(r, f);
    // Texts are sorted by their length in characters, and only the 20 longest are measured in
    // pixels.
    std::sort(texts.begin(), texts.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QFontMetrics fm(column->HasFont ? column->Font : font());
    int width = 0;
    for (int i = 0; i < std::min<int>(int(texts.size()), 20); ++i)
        width = std::max(width, fm.horizontalAdvance(texts[i]));
    if (m_footerVisible) width = std::max(width, fm.horizontalAdvance(footerText(column)) + 4);
    // Example: widest text 100 and footer 106 + 4 = 110 give 110 + 12 = 122, and a title of 90
    // leaves 122.
    width = std::max(width + 12, m_header->titleWidth(column->Caption()));
    // The column at visual position 0 carries the group indent, so each grouped column adds one
    // indentation: two groups at 20 add 40.
    if (column->m_section == m_header->logicalIndex(0)) width += indentation() * int(groupedColumns().size());
    column->setWidth(width);
}

void StdGridView::bestFitAll() {
    // Only columns that are bound, visible, ungrouped and in shown bands are fitted.
    for (StdGridColumn* c : visibleColumns())
        bestFit(c);
}
