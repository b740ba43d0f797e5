#pragma once
#include <QTabBar>

// The main window's tab bar PCForms. Besides a chosen tab it knows "no tab chosen", which a
// plain tab bar with tabs cannot show: then no tab looks chosen, and a click on any tab, the
// one chosen last too, brings its form forward.
class FormTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit FormTabBar(QWidget* parent = nullptr);
    bool noTabActive() const { return m_none; }
    void setNoTabActive();

protected:
    void initStyleOption(QStyleOptionTab* option, int tabIndex) const override;

private:
    bool m_none = false;
};
