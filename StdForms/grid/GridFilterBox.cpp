/*
 * A bar under the rows showing the view's filter text, with a check box that switches the filter
 * on or off, a button that clears it and one that opens the builder. Each control forwards its
 * action to the view inside RunGuarded. The box reads the view's state only in refresh, which the
 * constructor runs once.
 */
#include "GridFilterBox.h"

#include "Errors.h"
#include "StdGridView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

GridFilterBox::GridFilterBox(StdGridView* view) : QWidget(view), m_view(view) {
    setObjectName(QStringLiteral("filterBox"));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 1, 4, 1);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("filterClear"));
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setAutoRaise(true);
    m_active = new QCheckBox(this);
    m_active->setObjectName(QStringLiteral("filterActive"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("filterText"));
    // Plain text, so a filter containing markup characters is shown as typed.
    m_text->setTextFormat(Qt::PlainText);
    m_builder = new QToolButton(this);
    m_builder->setObjectName(QStringLiteral("filterBuilder"));
    m_builder->setText(QStringLiteral("..."));
    row->addWidget(m_clear);
    row->addWidget(m_active);
    row->addWidget(m_text, 1);
    row->addWidget(m_builder);
    connect(m_clear, &QToolButton::clicked, this, [this] { RunGuarded([this] { m_view->clearFilter(); }); });
    // clicked, unlike toggled, is not emitted by setChecked, so refresh never calls back into the
    // view.
    connect(m_active, &QCheckBox::clicked, this,
            [this](bool on) { RunGuarded([this, on] { m_view->setFilterActive(on); }); });
    connect(m_builder, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { m_view->showFilterBuilder(); }); });
    refresh();
}

QString GridFilterBox::shownText() const {
    return m_text->text();
}

void GridFilterBox::refresh() {
    if (!m_view) return;
    // An empty filter shows the placeholder text and disables both the check box and the clear
    // button. The box is ticked only when the filter is active and not empty.
    const bool empty = m_view->filter().isEmpty();
    m_text->setText(empty ? m_view->text(StdGridView::FilterEmptyText) : m_view->filterText());
    m_active->setChecked(m_view->filterActive() && !empty);
    m_active->setEnabled(!empty);
    m_clear->setEnabled(!empty);
}
