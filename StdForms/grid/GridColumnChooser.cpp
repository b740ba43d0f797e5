/*
 * Dialog that lists every column of the view, hidden ones included, as a checkable item keyed by
 * its field name. OK applies the ticks to the columns and closes; Cancel closes without touching
 * them.
 */
#include "GridColumnChooser.h"

#include "StdGridView.h"
#include "UiServices.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

GridColumnChooser::GridColumnChooser(StdGridView* view, QWidget* parent) : QDialog(parent), m_view(view) {
    setObjectName(QStringLiteral("GridColumnChooser"));
    setWindowTitle(QStringLiteral("Kolonlar"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("columns"));
    for (StdGridColumn* c : view->columns()) {
        auto* item = new QListWidgetItem(c->Caption(), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c->Visible() ? Qt::Checked : Qt::Unchecked);
        // The field name, not the list position, identifies the column in apply.
        item->setData(Qt::UserRole, c->FieldName());
    }
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The columns change before the dialog closes, so the caller sees them updated when the
        // dialog returns.
        apply();
        done(mrOk);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(mrCancel); });
}

void GridColumnChooser::done(int r) {
    QDialog::done(r);
    // Sets the result again after QDialog::done has closed the dialog, so result() reads r
    // afterwards.
    setResult(r);
}

void GridColumnChooser::apply() {
    if (!m_view) return;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        // Items whose field name no longer matches a column of the view are skipped.
        if (StdGridColumn* c = m_view->columnByFieldName(item->data(Qt::UserRole).toString()))
            c->setVisible(item->checkState() == Qt::Checked);
    }
}
