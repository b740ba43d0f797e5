#include "FormTabBar.h"

#include <QStyleOptionTab>

FormTabBar::FormTabBar(QWidget* parent) : QTabBar(parent) {
    connect(this, &QTabBar::currentChanged, this, [this] {
        m_none = false;
        update();
    });
    // A press on the tab that is current changes nothing for a plain tab bar; with no tab
    // chosen it is the user choosing that tab again.
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        if (!m_none || index < 0 || index != currentIndex()) return;
        m_none = false;
        update();
        emit currentChanged(index);
    });
}

void FormTabBar::setNoTabActive() {
    if (m_none) return;
    m_none = true;
    update();
}

void FormTabBar::initStyleOption(QStyleOptionTab* option, int tabIndex) const {
    QTabBar::initStyleOption(option, tabIndex);
    if (m_none) option->state &= ~QStyle::State_Selected;
}
