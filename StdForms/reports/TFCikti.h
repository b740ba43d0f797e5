#pragma once
#include "TFormML.h"
#include "UiServices.h"

#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;
class QToolButton;
class TextLineDevice;

// The text viewer of rendered reports: the lines in a fixed-pitch editor, saved, reopened,
// printed on Windows pages or on the DOS printer, mailed. Function keys F1 to F9 run the
// toolbar's buttons; keys held with Alt do nothing. While the text is not edited, saving and
// printing use the rendered lines themselves, printer codes included.
class TFCikti : public TFormML {
    Q_OBJECT
public:
    explicit TFCikti(QWidget* parent = nullptr);
    ~TFCikti() override;

    QPlainTextEdit* M = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton *TBKaydet = nullptr, *TBBuyut = nullptr, *TBAc = nullptr, *TBGrafik = nullptr,
                *TBText = nullptr, *TBEMail = nullptr, *TBAyarlar = nullptr, *TBKapat = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QGroupBox* WinCikti = nullptr;
    QLineEdit* ESS = nullptr; // lines per Windows page
    QLineEdit* EFB = nullptr; // font size of Windows printing
    QAction* SendMail1 = nullptr;
    QAction* FontuDegistir1 = nullptr;

    void setLines(const QStringList& lines);
    // The rendered lines while M is unedited, else M's text.
    QStringList Lines() const;
    QString SendMailText() const { return m_mailText; }

    void SaveClick();       // F1
    void FontClick();       // F2
    void OpenClick();       // F3
    void WindowsPrint();    // F4
    void DosPrint();        // F5
    void ExcelHint();       // F6
    void MailClick();       // F7
    void SettingsClick();   // F8
    void ToolBarDblClick(); // line count and page estimate
    void SendMail1Execute();

    // How Windows printing reaches a printer; tests record the lines instead.
    using DeviceFactory =
        std::function<std::unique_ptr<TextLineDevice>(const PrinterChoice&, bool landscape)>;
    static void SetDeviceFactory(DeviceFactory factory);
    // How the mail client is started; tests record the address instead.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static void SetUrlOpener(UrlOpener opener);

protected:
    void buildComponents() override;
    void FormShow() override;
    void FormKeyUp(int key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(const char* name, const QString& caption, const QString& hint,
                           std::function<void()> onClick);
    QStringList m_lines;
    QString m_mailText;
};
