#pragma once
#include "TFormML.h"

#include <QPointer>

class QLabel;
class QPushButton;

// The framework's message and yes/no dialog.
class TFConfirmMsgForm : public TFormML {
    Q_OBJECT
public:
    explicit TFConfirmMsgForm(QWidget* parent = nullptr);

    QString MessageText;
    // Set for a text the caller translated itself (TranslatedText): shown as it is.
    bool MessageTranslated = false;
    QLabel* LblMsg = nullptr;
    QPushButton* btnYes = nullptr;
    QPushButton* btnNo = nullptr;

    int designedHeight() const { return m_designedHeight; }

protected:
    void buildComponents() override;
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_designedHeight = 160;
};

extern QPointer<TFConfirmMsgForm> FConfirmMsgForm;
