#pragma once
#include "LockCardRequest.h"
#include "LockReplyClassifier.h"
#include "LockRequestQueue.h"
#include "LockSettings.h"
#include "ReservationSelectServer.h"
#include "TFormML.h"

#include <QElapsedTimer>
#include <QPointer>

#include <deque>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTableView;
class QTimeEdit;
class QTimer;
class QToolButton;
class DataSetModel;
class LockServerConnection;
class TDDSet;
class TFConfig;
class TDataSource;
struct LockReplyFrame;

// The main window: the clerk picks a reserved or checked-in room, checks the dates and times
// and encodes the guest's cards through the lock systems the settings switch on.
class TFOstrel : public TFormML {
    Q_OBJECT
public:
    explicit TFOstrel(QWidget* parent = nullptr);
    ~TFOstrel() override;

    // Components, named as the form names them.
    QComboBox* cbOdaNo = nullptr;
    QTableView* cbOdaNoGrid = nullptr;
    QCheckBox* cbCin = nullptr;
    QLabel* LMisafir = nullptr;
    QDateEdit* deCin = nullptr;
    QTimeEdit* teCinSaati = nullptr;
    QDateEdit* deCout = nullptr;
    QTimeEdit* teCoutSaati = nullptr;
    QComboBox* cbAdet = nullptr;
    QCheckBox* cbKopya = nullptr;
    QFrame* pnlKartTipi = nullptr;
    QComboBox* cbKartTipi = nullptr;
    QToolButton* cxButton3 = nullptr;
    QPushButton* btnKartBas = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* cxButton2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* LMsg = nullptr;
    QLabel* LVersiyon = nullptr;
    LockServerConnection* SckClient = nullptr;
    TDDSet* tRez = nullptr;
    // The lock settings list while the settings button has it open.
    QPointer<TFConfig> FConfig;
    TDataSource* dsRez = nullptr;

    // The lock settings: the switches read when the window is shown, every other group again
    // each time it is needed.
    LockSettings Lock;

    // Spacing of the lock commands: after each Inhova or Häfele command, and before the
    // repeated Brasco check-in. Tests shorten them.
    static int CommandPacingMs;
    static int BrascoRetryPacingMs;

    // Handlers.
    void tRezBeforeOpen();
    void cbCinClick();
    void cxExtLookupComboBox1PropertiesCloseUp();
    void SpeedButton1Click();
    void cxButton3Click();
    void cxButton2Click();
    void btnKartBasClick();
    void cxButton1Click();
    void ConnectLockServer();
    void SckClientConnecting();
    void SckClientConnect();
    void SckClientError(int code, const QString& text);
    void SckClientRead(const LockReplyFrame& frame);
    // A request's reply did not come within "Cevap Bekleme Suresi (ms)".
    void ReplyTimedOut();
    // The selection message of the front-office program.
    ReservationSelectServer::Result WMSelectReservation(qint32 kno);

    // The statements of the reservation list, in the current dialect.
    static QString ReservationSql(bool withCheckedIn);
    // The card-type list file.
    static QString CardTypeFileName();
    // Text with control bytes written out, for the status line and the exchange logs.
    static QString Printable(const QString& text);
    // The text cut to length characters, the last one an ellipsis when it was longer.
    static QString Shortened(const QString& text, int length);
    // Characters of a reply the status line, its tool tip and the reply's messages show at most.
    static constexpr int StatusLength = 200;
    static constexpr int ToolTipLength = 4000;
    static constexpr int ToolTipLineLength = 100;
    static constexpr int DialogLength = 1000;
    static QString ToolTipText(const QString& text);
    // The status line when written requests lost their replies: a card among them may have
    // been made.
    static QString NoReplyText(const QList<LockPendingRequest>& lost);
    // Why no card is made for this stay at now; empty when one may be.
    static QString StayRefusal(const LockCardRequest& request, const QDateTime& now);
    static QString StayEndedText();
    // "Oku" with no system switched on that reads cards.
    static QString NoCardReadingText();
    // The question before a card when "Kopya kart" is ticked and systems are on that cannot
    // copy; empty when none is.
    static QString CopyIgnoredText(const LockSwitches& on);
    // REZKISI.MKARTNO holds this many characters.
    static constexpr int CardNoLength = 50;
    // Why a card number reported by the server is not stored; empty when it may be.
    static QString CardNoRefusal(const QString& card);
    // The refusal of a card whose check-out is not after its check-in.
    static QString CheckoutNotAfterCheckinText();
    // An exchange-log entry of line as the log holds it: control bytes written out, cut to
    // what a log of maxBytes allows, with how many bytes were left out (counted in UTF-8 for
    // the Häfele log, whose documents are UTF-8, else one a character).
    static QString ExchangeLogEntry(const QString& line, qint64 maxBytes, bool utf8);
    // The exchange log of a system on a day, empty for those that keep none.
    static QString ExchangeLogFile(LockSystem system, const QDate& day);
    static QString ExchangeLogFile(LockSystem system);

    // True while a card sequence runs or a request waits for its reply (the card buttons are
    // disabled meanwhile).
    bool Busy() const;

protected:
    void buildComponents() override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    // Esc belongs to what it opened (a drop-down, a calendar), never to the window.
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Step {
        std::function<bool()> action; // false ends the sequence
        int delayAfterMs = 0;
    };

    // The chosen stay as RES holds it now, read as a request takes it: one that changed since the
    // list was read is shown as it is now and refused; one no longer open is refused.
    LockCardRequest currentRequest();
    qint32 currentKno() const;
    // Lists the stay (with the checked-in stays when it is one) and chooses it; false when it
    // is not listed, nothing then chosen.
    bool showStay(qint32 kno);
    void setupRoomLookup();
    void fillRoomList();
    void clearSelection();
    void setStatus(const QString& text);
    static LockPendingRequest pending(LockSystem system, LockPendingRequest::Kind kind, qint32 kno = 0,
                                      const LockCardRequest& request = {});
    // Sends a request: once written it waits for its reply; a failed send is logged and shown.
    void sendRequest(LockPendingRequest request, const QByteArray& bytes, const QString& writtenStatus = {});
    // Logs requests given up; true when one of them was more than an opening message.
    bool logDropped(const QList<LockPendingRequest>& dropped, const QString& prefix);
    void armReplyTimer();
    void runSteps(std::deque<Step> steps);
    void nextStep();
    void updateBusy();
    void readLock(unsigned groups);
    // A line stamped at the moment its file was named from.
    void exchangeLog(const QString& file, const QString& line, bool reply, const QDateTime& at);
    // A request's line, in the log of the day it is written.
    void exchangeLog(const LockPendingRequest& request, const QString& prefix);
    // Counts a key on the stay and, when given, stores the card number with it.
    void writeBack(qint32 kno, const std::optional<QString>& card);

    std::deque<Step> m_steps;
    bool m_running = false; // a card sequence is under way
    LockRequestQueue m_requests;
    QTimer* m_replyTimer = nullptr;
    QElapsedTimer m_uptime; // the clock of the reply deadlines
    LockReplyClassifier m_classifier;
    DataSetModel* m_roomModel = nullptr; // the drop-down's rows: tRez itself
    ReservationSelectServer* m_selectServer = nullptr;
    QString m_warning; // kept on the status line above whatever the connection says
};

extern QPointer<TFOstrel> FOstrel;
