/*
 * A widget for building a SELECT statement by hand. Tables listed from the connection are
 * double-clicked into gTables, which gives each one a free alias T1, T2 and so on. The current
 * table's columns fill lbFields, and double-clicking one adds a row to gColumns. Joins are added
 * as blank rows in gJoins and typed in. query() reads the three grids back into a
 * QueryBuilderQuery, and sql() turns that into text in the connection's dialect, or SQLite's when
 * there is no connection. The grids are the only state, and tables and fields appear only after
 * setConnection.
 */
#include "QueryBuilder.h"

#include "DbTypes.h"
#include "SqlDialect.h"
#include "TMorvaneDB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Makes a grid with the given headings and no rows; the last column stretches and row numbers are
// hidden.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headers);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

QString cellText(const QTableWidget* g, int row, int column) {
    // Sort and aggregate cells hold a combo box, whose shown text is the value. Other cells give
    // their item's text, or an empty text when there is no item.
    if (QWidget* w = g->cellWidget(row, column)) {
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    }
    const QTableWidgetItem* it = g->item(row, column);
    return it ? it->text() : QString();
}

bool cellChecked(const QTableWidget* g, int row, int column) {
    const QTableWidgetItem* it = g->item(row, column);
    // A cell with no item counts as unchecked.
    return it && it->checkState() == Qt::Checked;
}

QTableWidgetItem* checkItem(bool on) {
    auto* it = new QTableWidgetItem;
    // The item is not editable, so only its check box can change.
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return it;
}

QComboBox* combo(const QStringList& items) {
    auto* c = new QComboBox;
    c->addItems(items);
    return c;
}

} // namespace

QueryBuilder::QueryBuilder(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QueryBuilder"));
    auto* layout = new QGridLayout(this);
    lbTables = new QListWidget(this);
    lbTables->setObjectName(QStringLiteral("lbTables"));
    gTables = grid(this, "gTables", {QStringLiteral("Tablo"), QStringLiteral("Takma Ad")});
    gTables->setSelectionBehavior(QAbstractItemView::SelectRows);
    gTables->setSelectionMode(QAbstractItemView::SingleSelection);
    lbFields = new QListWidget(this);
    lbFields->setObjectName(QStringLiteral("lbFields"));
    gJoins = grid(this, "gJoins",
                  {QStringLiteral("Tablo 1"), QStringLiteral("Alan 1"), QStringLiteral("Tablo 2"),
                   QStringLiteral("Alan 2"), QStringLiteral("Dış Birleşim")});
    gColumns = grid(this, "gColumns",
                    {QStringLiteral("Tablo"), QStringLiteral("Alan"), QStringLiteral("Takma Ad"),
                     QStringLiteral("Göster"), QStringLiteral("Sıralama"), QStringLiteral("Toplama"),
                     QStringLiteral("Kriter")});
    cbDistinct = new QCheckBox(QStringLiteral("Tekrarsız (DISTINCT)"), this);
    cbDistinct->setObjectName(QStringLiteral("cbDistinct"));
    auto* addJoinBtn = new QPushButton(QStringLiteral("Birleşim Ekle"), this);
    addJoinBtn->setObjectName(QStringLiteral("btnAddJoin"));
    auto* removeBtn = new QPushButton(QStringLiteral("Satırı Sil"), this);
    removeBtn->setObjectName(QStringLiteral("btnRemoveRow"));

    layout->addWidget(new QLabel(QStringLiteral("Tablolar"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Seçilen Tablolar"), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Alanlar"), this), 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Birleşimler"), this), 0, 3);
    layout->addWidget(lbTables, 1, 0);
    layout->addWidget(gTables, 1, 1);
    layout->addWidget(lbFields, 1, 2);
    layout->addWidget(gJoins, 1, 3);
    layout->addWidget(gColumns, 2, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbDistinct);
    buttons->addStretch(1);
    buttons->addWidget(addJoinBtn);
    buttons->addWidget(removeBtn);
    layout->addLayout(buttons, 3, 0, 1, 4);
    layout->setRowStretch(2, 1);

    connect(lbTables, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { addTable(it->text()); });
    connect(gTables, &QTableWidget::currentCellChanged, this, [this] { showFields(); });
    connect(lbFields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        // With no current table row there is nothing to add to. The column is tagged with the
        // table's alias, or with the table name when the alias cell is blank.
        const int row = gTables->currentRow();
        if (row < 0) return;
        const QString alias = cellText(gTables, row, 1).trimmed();
        addColumn(alias.isEmpty() ? cellText(gTables, row, 0) : alias, it->text());
    });
    connect(addJoinBtn, &QPushButton::clicked, this, [this] { addJoin({}, {}, {}, {}); });
    // Removes the current row of whichever of the three grids has focus.
    connect(removeBtn, &QPushButton::clicked, this, [this] {
        for (QTableWidget* g : {gColumns, gJoins, gTables})
            if (g->hasFocus() && g->currentRow() >= 0) g->removeRow(g->currentRow());
    });
}

void QueryBuilder::setConnection(TMorvaneDB* db) {
    m_db = db;
    refreshTables();
}

// Takes the first column of the dialect's catalog query. With no connection the list is empty;
// ColumnNames works the same way.
QStringList QueryBuilder::TableNames(TMorvaneDB* db) {
    QStringList out;
    if (!db) return out;
    const DbResult r = db->Query(DialectFor(*db).tablesSql());
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        out << r.value(i, 0).toString();
    return out;
}

QStringList QueryBuilder::ColumnNames(TMorvaneDB* db, const QString& table) {
    QStringList out;
    if (!db) return out;
    const DbResult r = db->Query(DialectFor(*db).columnsSql(table));
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        out << r.value(i, 0).toString();
    return out;
}

void QueryBuilder::refreshTables() {
    lbTables->clear();
    lbTables->addItems(TableNames(m_db));
}

int QueryBuilder::addTable(const QString& table) {
    QStringList used;
    for (int i = 0; i < gTables->rowCount(); ++i)
        used << cellText(gTables, i, 1).toUpper();
    // Aliases are compared upper-cased, so a typed t1 also blocks T1. The first free number is
    // taken; for example, with T1 and T3 in use, the new table gets T2.
    int n = 1;
    while (used.contains(QStringLiteral("T%1").arg(n)))
        ++n;
    const int row = gTables->rowCount();
    gTables->insertRow(row);
    auto* name = new QTableWidgetItem(table);
    // The table name is read-only, while the alias stays editable.
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    gTables->setItem(row, 0, name);
    gTables->setItem(row, 1, new QTableWidgetItem(QStringLiteral("T%1").arg(n)));
    // Making the new row current emits currentCellChanged, which fills lbFields with that table's
    // columns.
    gTables->setCurrentCell(row, 0);
    return row;
}

int QueryBuilder::addColumn(const QString& tableAlias, const QString& column) {
    const int row = gColumns->rowCount();
    // A new column starts shown, with an empty alias and criteria, and sort and aggregate combo
    // boxes in their first entries.
    gColumns->insertRow(row);
    gColumns->setItem(row, ccTable, new QTableWidgetItem(tableAlias));
    gColumns->setItem(row, ccColumn, new QTableWidgetItem(column));
    gColumns->setItem(row, ccAlias, new QTableWidgetItem);
    gColumns->setItem(row, ccVisible, checkItem(true));
    gColumns->setCellWidget(row, ccSort, combo({QString(), QStringLiteral("ASC"), QStringLiteral("DESC")}));
    gColumns->setCellWidget(row, ccAggregate, combo(QueryBuilderQuery::Aggregates()));
    gColumns->setItem(row, ccCriteria, new QTableWidgetItem);
    return row;
}

int QueryBuilder::addJoin(const QString& leftAlias, const QString& leftColumn, const QString& rightAlias,
                          const QString& rightColumn, bool leftOuter) {
    // The add button calls this with empty values; the user then types them in.
    const int row = gJoins->rowCount();
    gJoins->insertRow(row);
    gJoins->setItem(row, jcLeftAlias, new QTableWidgetItem(leftAlias));
    gJoins->setItem(row, jcLeftColumn, new QTableWidgetItem(leftColumn));
    gJoins->setItem(row, jcRightAlias, new QTableWidgetItem(rightAlias));
    gJoins->setItem(row, jcRightColumn, new QTableWidgetItem(rightColumn));
    gJoins->setItem(row, jcLeftOuter, checkItem(leftOuter));
    return row;
}

void QueryBuilder::clear() {
    // The table list from the connection is kept; only the query being built is emptied.
    gTables->setRowCount(0);
    gJoins->setRowCount(0);
    gColumns->setRowCount(0);
    lbFields->clear();
    cbDistinct->setChecked(false);
}

void QueryBuilder::showFields() {
    lbFields->clear();
    const int row = gTables->currentRow();
    if (row < 0 || !m_db) return;
    // "*" comes first, so all of a table's columns can be picked as a single row.
    lbFields->addItem(QStringLiteral("*"));
    lbFields->addItems(ColumnNames(m_db, cellText(gTables, row, 0)));
}

QueryBuilderQuery QueryBuilder::query() const {
    QueryBuilderQuery out;
    out.distinct = cbDistinct->isChecked();
    for (int i = 0; i < gTables->rowCount(); ++i)
        out.tables << QueryBuilderQuery::Table{cellText(gTables, i, 0), cellText(gTables, i, 1).trimmed()};
    for (int i = 0; i < gJoins->rowCount(); ++i)
        out.joins << QueryBuilderQuery::Join{
            cellText(gJoins, i, jcLeftAlias).trimmed(), cellText(gJoins, i, jcLeftColumn).trimmed(),
            cellText(gJoins, i, jcRightAlias).trimmed(), cellText(gJoins, i, jcRightColumn).trimmed(),
            cellChecked(gJoins, i, jcLeftOuter)};
    for (int i = 0; i < gColumns->rowCount(); ++i) {
        QueryBuilderQuery::Column c;
        c.tableAlias = cellText(gColumns, i, ccTable).trimmed();
        c.column = cellText(gColumns, i, ccColumn).trimmed();
        c.alias = cellText(gColumns, i, ccAlias).trimmed();
        c.visible = cellChecked(gColumns, i, ccVisible);
        const QString sort = cellText(gColumns, i, ccSort);
        // Any other text, including the blank first combo entry, means no sort.
        c.sort = sort == u"ASC"    ? QueryBuilderQuery::Sort::Ascending
                 : sort == u"DESC" ? QueryBuilderQuery::Sort::Descending
                                   : QueryBuilderQuery::Sort::None;
        // Aggregate and criteria are passed untrimmed, exactly as shown in the grid.
        c.aggregate = cellText(gColumns, i, ccAggregate);
        c.criteria = cellText(gColumns, i, ccCriteria);
        out.columns << c;
    }
    return out;
}

QString QueryBuilder::sql(int top) const {
    // top is handed on unchanged to QueryBuilderQuery::sql.
    return query().sql(m_db ? DialectFor(*m_db) : SqliteDialect(), top);
}
