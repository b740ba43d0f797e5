#pragma once
#include <QFrame>

// A raised panel with an optional caption drawn in its middle, as the dialogs' title and
// button bars are made; children lie over the caption.
class TPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    explicit TPanel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    Qt::Alignment Alignment = Qt::AlignCenter;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_caption;
};
