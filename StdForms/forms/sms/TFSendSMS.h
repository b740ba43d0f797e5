#pragma once
#include "TFormML.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The SMS dialog: the message to the selected people of the phone book on page 1, the
// account, credit and a single number on page 2. Its pages have no tabs; Ctrl+Tab and
// Ctrl+Shift+Tab move between them. Every exchange with the gateway blocks until it replies
// or times out.
class TFSendSMS : public TFormML {
    Q_OBJECT
public:
    explicit TFSendSMS(QWidget* parent = nullptr);

    QStackedWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BtnMesajGonder = nullptr;
    QPushButton* BtnVazgec = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* EKullanici = nullptr;
    QLineEdit* ESifre = nullptr;
    QLineEdit* ESirket = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* EKredi = nullptr;
    QComboBox* COriginator = nullptr;
    QPushButton* BtnBilgiIste = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLineEdit* EGsmNo = nullptr;
    QPushButton* BtnGonder = nullptr;

    // One exchange with the gateway: the XML goes in UTF-8 as the body of a GET to
    // CONFIG "SMS"/"SMS Gateway Address" + "/com.ruruvuz". A reply code is shown and gives an
    // empty result (its text in LastReplyCodeText); any other reply is returned. Transport
    // failures raise the numbered texts of the step that failed.
    QString PostGatewayRequest(const QString& xml);
    QString LastReplyCodeText;

    // The three buttons.
    void BtnBilgiIsteClick();
    void BtnGonderClick();
    void BtnMesajGonderClick();

    // The send log in use (Actions/SMS<n>.Txt); empty before the first send.
    QString SmsLogName;
    // The memo's text as the gateway gets it: lines joined by CR LF.
    QString MessageText() const;
    // The originators of the last credit reply.
    QStringList Originators() const;

    // Overrides the time-out setting (tests); <= 0 leaves the setting.
    void setTimeoutMs(long ms) { m_timeoutMs = ms; }
    // The gateway URL from the settings; empty when no address is set.
    static QString GatewayUrl();
    // "SMS<n>.Txt", n being the Delphi date-time value of now times 1000, cut to a whole number.
    static QString NewSmsLogName();

protected:
    void buildComponents() override;

private:
    // Runs Bilgileri İste; true when credit and originator were set.
    bool requestCredit();
    // Runs Gönder for the number in EGsmNo; false when it was stopped by missing input.
    bool sendOne();
    void infoBox(const QString& text);
    void showPage(int delta);

    long m_timeoutMs = 0;
    // A box was shown since the flag was cleared (a reply code or missing input).
    bool m_boxShown = false;
    // The last reply passed the size cap (its reason is worth showing under the credit's).
    bool m_replyTooLarge = false;
};
