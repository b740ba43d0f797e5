/*
 * Runs a field chooser: on show, the field names of the host's table fill SrcList and the sort
 * box, the user moves fields into DstList, orders them there and may pick a sort field or all
 * fields, and OK hands the host a SELECT built from those choices. Buttons reach their handlers
 * through RunGuarded, and the moves call UpdateButtons to keep the four move buttons enabled only
 * while their source list has items. OK ends with modal result 1, Vazgeç with 2.
 */
#include "TFAlanSec.h"

#include "Errors.h"
#include "FieldChooserHost.h"
#include "TDDSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFAlanSec::TFAlanSec(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FAlanSec"));
    setWindowTitle(QStringLiteral("Alan Seçimi"));
}

// Exclude and ExAll start disabled because DstList is empty until fields are moved into it.
void TFAlanSec::buildComponents() {
    auto* grid = new QGridLayout(this);
    auto list = [this](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(QLatin1String(name));
        // Extended selection lets MoveSelected carry several fields in one click.
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return l;
    };
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    Label1 = new QLabel(QStringLiteral("Alan Seçenekleri"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* chosenLabel = new QLabel(QStringLiteral("Seçilenler"), this);
    chosenLabel->setObjectName(QStringLiteral("Label2"));
    SrcList = list("SrcList");
    DstList = list("DstList");
    IncludeBtn = button("IncludeBtn", ">");
    IncAllBtn = button("IncAllBtn", ">>");
    ExcludeBtn = button("ExcludeBtn", "<");
    ExAllBtn = button("ExAllBtn", "<<");
    UpBtn = button("UpBtn", "^");
    DownBtn = button("DownBtn", "v");
    ExcludeBtn->setEnabled(false);
    ExAllBtn->setEnabled(false);
    auto* moves = new QVBoxLayout;
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn})
        moves->addWidget(b);
    moves->addStretch(1);
    auto* order = new QVBoxLayout;
    order->addWidget(new QLabel(QStringLiteral("Sıralama"), this));
    order->addWidget(UpBtn);
    order->addWidget(DownBtn);
    order->addStretch(1);
    cbSiralama = new QComboBox(this);
    cbSiralama->setObjectName(QStringLiteral("cbSiralama"));
    Hepsi = new QCheckBox(QStringLiteral("Tüm Alanları Seç (*)"), this);
    Hepsi->setObjectName(QStringLiteral("Hepsi"));
    OkBtn = button("OkBtn", "&Aktar");
    BtnVazgec = button("BtnVazgec", "&Vazgeç");
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(chosenLabel, 0, 2);
    grid->addWidget(SrcList, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(DstList, 1, 2);
    grid->addLayout(order, 1, 3);
    auto* sortRow = new QHBoxLayout;
    auto* sortLabel = new QLabel(QStringLiteral("Sıra"), this);
    sortLabel->setObjectName(QStringLiteral("lblSira"));
    sortLabel->setBuddy(cbSiralama);
    sortRow->addWidget(sortLabel);
    sortRow->addWidget(cbSiralama, 1);
    grid->addLayout(sortRow, 2, 0);
    grid->addWidget(Hepsi, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(BtnVazgec);
    grid->addLayout(buttons, 3, 0, 1, 4);

    // The member pointer is captured by value, so one helper wires all six buttons, each run
    // through RunGuarded.
    auto on = [this](QPushButton* b, void (TFAlanSec::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { RunGuarded([this, f] { (this->*f)(); }); });
    };
    on(IncludeBtn, &TFAlanSec::IncludeBtnClick);
    on(ExcludeBtn, &TFAlanSec::ExcludeBtnClick);
    on(IncAllBtn, &TFAlanSec::IncAllBtnClick);
    on(ExAllBtn, &TFAlanSec::ExcAllBtnClick);
    on(UpBtn, &TFAlanSec::UpBtnClick);
    on(DownBtn, &TFAlanSec::DownBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OKBtnClick(); }); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { setModalResult(2); });
    // A double-click also selects the clicked item, so it is among the items the move carries.
    connect(SrcList, &QListWidget::itemDoubleClicked, this, [this] { IncludeBtnClick(); });
    connect(DstList, &QListWidget::itemDoubleClicked, this, [this] { ExcludeBtnClick(); });
}

QStringList TFAlanSec::chosen() const {
    QStringList out;
    for (int i = 0; i < DstList->count(); ++i)
        out << DstList->item(i)->text();
    return out;
}

// Returns -1 when nothing is selected; the callers pass it on to SelectAt, which clamps it.
int TFAlanSec::FirstSelected(const QListWidget* list) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) return i;
    return -1;
}

// Copies are appended to target in list order first, then the originals are deleted from the end
// backwards, so a removal never shifts a row not yet visited: with rows 1 and 3 of 5 selected, 3
// goes before 1. The target ends with nothing selected.
void TFAlanSec::MoveSelected(QListWidget* list, QListWidget* target) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) target->addItem(list->item(i)->clone());
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->item(i)->isSelected()) delete list->takeItem(i);
    for (int i = 0; i < target->count(); ++i)
        target->item(i)->setSelected(false);
}

// Clamping keeps the selection near the moved rows: after rows 3 and 4 of 5 leave, index 3 becomes
// 2 in the 3 left; -1 becomes 0. On an empty list only the buttons are updated.
void TFAlanSec::SelectAt(QListWidget* list, int index) {
    list->setFocus();
    if (list->count() > 0) {
        index = std::clamp(index, 0, list->count() - 1);
        list->clearSelection();
        list->item(index)->setSelected(true);
        list->setCurrentRow(index);
    }
    UpdateButtons();
}

void TFAlanSec::UpdateButtons() {
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
}

// The source selection stays at the first moved position, so repeated clicks take the next fields.
void TFAlanSec::IncludeBtnClick() {
    const int i = FirstSelected(SrcList);
    MoveSelected(SrcList, DstList);
    SelectAt(SrcList, i);
}

void TFAlanSec::ExcludeBtnClick() {
    const int i = FirstSelected(DstList);
    MoveSelected(DstList, SrcList);
    SelectAt(DstList, i);
}

void TFAlanSec::IncAllBtnClick() {
    // takeItem(0) moves the items themselves in their order until the source is empty, so SelectAt
    // only focuses it and updates the buttons.
    while (SrcList->count())
        DstList->addItem(SrcList->takeItem(0));
    SelectAt(SrcList, 0);
}

void TFAlanSec::ExcAllBtnClick() {
    while (DstList->count())
        SrcList->addItem(DstList->takeItem(0));
    SelectAt(DstList, 0);
}

// Only the first selected field moves; nothing when none is selected or it is already first.
void TFAlanSec::UpBtnClick() {
    const int i = FirstSelected(DstList);
    if (i <= 0) return;
    DstList->insertItem(i - 1, DstList->takeItem(i));
    DstList->clearSelection();
    DstList->item(i - 1)->setSelected(true);
}

void TFAlanSec::DownBtnClick() {
    const int i = FirstSelected(DstList);
    // Nothing with no selection or when the field is already last.
    if (i < 0 || i >= DstList->count() - 1) return;
    DstList->insertItem(i + 1, DstList->takeItem(i));
    DstList->clearSelection();
    DstList->item(i + 1)->setSelected(true);
}

// The designer's table, read through its query with a condition that brings no rows: only
// the field list comes back.
void TFAlanSec::FormShow() {
    TFormML::FormShow();
    FieldChooserHost* host = CurrentFieldChooserHost();
    TDDSet* q = host ? host->chooserQuery() : nullptr;
    // Without a host or its query the lists stay as they were.
    if (!q) return;
    const QString table = host->chooserTableName();
    host->checkChooserTable(table);
    q->Close();
    q->eFilter = QStringLiteral("1=0");
    q->setCommandText(QString());
    q->eTableName = table;
    q->Open();
    const QStringList names = q->FieldNames();
    // The query is closed again at once; only the names are kept for both SrcList and the sort
    // box.
    q->Close();
    SrcList->clear();
    SrcList->addItems(names);
    cbSiralama->clear();
    cbSiralama->addItems(names);
    cbSiralama->setCurrentIndex(-1); // no sort until one is chosen
    UpdateButtons();
}

// Example: chosen NAME and CODE give "NAME,CODE,", whose last comma becomes a blank: "SELECT
// NAME,CODE  FROM T WHERE 1=1 ". Hepsi replaces the list with "*" whatever was chosen.
QString TFAlanSec::SelectSql(const QString& table) const {
    QString list;
    for (const QString& name : chosen())
        list += name + u',';
    // The trailing comma is overwritten with a blank, not removed, so the length stays the same.
    if (list.endsWith(u',')) list[list.size() - 1] = u' ';
    if (Hepsi->isChecked()) list = QStringLiteral("*");
    QString sql =
        QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE 1=1 ");
    // With no sort field chosen the box text is empty and no ORDER BY is added.
    if (!cbSiralama->currentText().isEmpty()) sql += QStringLiteral(" ORDER BY ") + cbSiralama->currentText();
    return sql;
}

void TFAlanSec::OKBtnClick() {
    // The host receives the SQL only when there is one; the form closes with result 1 in either
    // case.
    if (FieldChooserHost* host = CurrentFieldChooserHost())
        host->setChooserSql(SelectSql(host->chooserTableName()));
    setModalResult(1);
}
