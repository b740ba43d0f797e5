/*
 * Builds the dialog for typing and trying the query of a new data source. A memo sits on top, a
 * grid bound to DataSource1 below it, and Run, Cancel and OK buttons at the bottom. Run passes
 * Preview through RunGuarded. Cancel and OK only set the modal result. FormClose hides the dialog
 * instead of freeing it, so the caller can still read the memo once the dialog ends.
 */
#include "TfrmNewDataSource.h"

#include "Errors.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFSDM.h"
#include "UiServices.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNewDataSource::TfrmNewDataSource(QWidget* parent)
    : TFormML(parent), cxMemo1(new QPlainTextEdit(this)), Grid(new StdGridView(this)),
      DataSource1(new TDataSource(this)), btnRun(new QPushButton(QStringLiteral("Çalıştır"), this)),
      btnCancel(new QPushButton(QStringLiteral("İptal"), this)),
      btnOk(new QPushButton(QStringLiteral("Tamam"), this)) {
    setObjectName(QStringLiteral("frmNewDataSource"));
    setWindowTitle(QStringLiteral("<Yeni Veri Kaynağı>"));
    setWindowFlag(Qt::Tool);
    resize(560, 420);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    Grid->setObjectName(QStringLiteral("Grid"));
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    // The grid is bound to DataSource1 once, here. Preview only replaces the data set behind
    // DataSource1, so the grid follows it without being bound again.
    Grid->setDataSource(DataSource1);
    btnRun->setObjectName(QStringLiteral("btnRun"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // With auto-default off, no button becomes the default button when it gets focus, so Enter
    // does not press Run, Cancel or OK by itself.
    for (QPushButton* b : {btnRun, btnCancel, btnOk})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRun);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxMemo1, 1);
    layout->addWidget(Grid, 2);
    layout->addLayout(buttons);
    connect(btnRun, &QPushButton::clicked, this, [this] { RunGuarded([this] { Preview(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    connect(btnOk, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
}

TfrmNewDataSource::~TfrmNewDataSource() = default;

void TfrmNewDataSource::FormClose() {
    CloseAction = caHide; // the inspector frees the dialog after reading it
}

void TfrmNewDataSource::Preview() {
    // Each press makes a new data set owned by the dialog. The one shown before stays a child of
    // the dialog until the dialog is freed.
    auto* ds = new TDDSet(this);
    ds->eNotClrCT = true;
    // Without FSDM no connection is set before Open.
    if (FSDM) ds->setConnection(FSDM->DB);
    ds->setCommandText(cxMemo1->toPlainText());
    ds->Open();
    DataSource1->setDataSet(ds);
    // Removed and made again: one column per field of this query.
    Grid->createDefaultColumns();
}
