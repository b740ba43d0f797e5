/*
 * Shows the properties' Items as exclusive radio buttons in a vertical layout and offers the
 * checked item's text as the bound Value. Button ids are the item positions, so Value, ItemIndex
 * and the item list stay in step. A properties change rebuilds the buttons and checks the item
 * that was chosen before, if it is still listed. Clicks and index changes emit ValueChanged.
 */
#include "TcxDBRadioGroup.h"

#include "TcxDataBinding.h"
#include "TcxEditProperties.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TcxDBRadioGroup::TcxDBRadioGroup(QWidget* parent) : QGroupBox(parent), DataAwareEditor(this) {
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    new QVBoxLayout(this);
    m_properties = new TcxEditProperties(this);
    m_properties->OnChanged = [this] { rebuild(); };
    connect(m_group, &QButtonGroup::idClicked, this, [this] { emit ValueChanged(); });
    bind();
    m_binding = new TcxDataBinding(this, this);
}

void TcxDBRadioGroup::rebuild() {
    // Kept across the rebuild: with items A, B, C and B checked, new items B, C check the first
    // button. A text that is gone gives index -1, and no button is checked.
    const QString value = Value();
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    int id = 0;
    for (const QString& item : m_properties->Items()) {
        auto* b = new QRadioButton(item, this);
        layout()->addWidget(b);
        m_group->addButton(b, id++);
    }
    setValue(value);
}

QString TcxDBRadioGroup::Value() const {
    QAbstractButton* b = m_group->checkedButton();
    return b ? b->text() : QString();
}

void TcxDBRadioGroup::setValue(const QString& value) {
    setItemIndex(int(m_properties->Items().indexOf(value)));
}

int TcxDBRadioGroup::ItemIndex() const {
    return m_group->checkedId();
}

void TcxDBRadioGroup::setItemIndex(int index) {
    // An unchanged index returns without emitting ValueChanged.
    if (index == ItemIndex()) return;
    QAbstractButton* b = m_group->button(index);
    if (b) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = m_group->checkedButton()) {
        // Unchecking an exclusive group's button needs the group let go for a moment.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    emit ValueChanged();
}

QObject* TcxDBRadioGroup::dataBindingObject() const {
    return m_binding;
}

QObject* TcxDBRadioGroup::propertiesObject() const {
    return m_properties;
}
