#pragma once
#include <QPixmap>
#include <QPointer>
#include <QWidget>

// A non-visual component (a data set, a data source) shown on the designed form as an icon,
// so it can be selected, inspected and deleted like a control. Deleting the icon frees the
// component it holds.
class TComponentContainer : public QWidget {
    Q_OBJECT
public:
    static constexpr int Size = 28;

    TComponentContainer(QWidget* overlay, QObject* component);
    ~TComponentContainer() override;

    QObject* Component() const { return m_component; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<QObject> m_component;
    QPixmap m_glyph;
};
