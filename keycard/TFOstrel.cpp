/*
 * Makes door-lock key cards for hotel stays. The clerk picks a reservation from a room drop-down
 * backed by the tRez dataset, adjusts dates, times and card count, and the print button queues
 * steps for each active lock system; runSteps and nextStep run them in order, pausing between
 * some. Requests go out through SckClient and, once written, wait in m_requests with a deadline
 * that armReplyTimer watches. SckClientRead pairs each reply with its waiting request, logs the
 * exchange and, on a made card, stores the card number and key count in one transaction. A
 * ReservationSelectServer lets another program choose the stay shown here, and lock settings are
 * re-read from configuration before most uses.
 */
#include "TFOstrel.h"

#include "ActionLog.h"
#include "AppFolders.h"
#include "AppHome.h"
#include "BrascoMessage.h"
#include "Clock.h"
#include "ConfigLockSettingsSource.h"
#include "Counters.h"
#include "DataSetModel.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExternalPrograms.h"
#include "FoldedPrefix.h"
#include "FormOpeners.h"
#include "HafeleDocument.h"
#include "InhovaFrame.h"
#include "KaleMessage.h"
#include "LockServerConnection.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFConfig.h"
#include "TFSDM.h"
#include "TField.h"
#include "TFieldLink.h"
#include "VingCardRecord.h"
#include "Win1254.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>

// Set by the constructor; as a QPointer it turns null once the window is destroyed.
QPointer<TFOstrel> FOstrel;
// Pause after each Inhova and Häfele card step before the next step runs.
int TFOstrel::CommandPacingMs = 3000;
// Pause between the Brasco checkout and the check-in sent again after a BrascoRetry reply.
int TFOstrel::BrascoRetryPacingMs = 1000;

namespace {

// Status prefixes: kReady once a reply says the card was encoded, kSent while a card request waits
// for its reply.
const QString kReady = QStringLiteral("Kart Kullanıma Hazır.");
const QString kSent = QStringLiteral("Kart gönderildi, cevap bekleniyor...");
// Offered when the site's card-type file is missing or holds no lines; FormCreate writes them out
// when the file cannot be read.
const QStringList kBuiltInCardTypes{QStringLiteral("GUEST"), QStringLiteral("VIP GUEST"),
                                    QStringLiteral("HANDICAPPED GUEST")};

// A missing or null field gives an invalid QDateTime, which the callers take as "not given" and
// replace with today or midnight.
QDateTime fieldDateTime(TDataSet* ds, const char* name) {
    TField* f = ds->FindField(QString::fromLatin1(name));
    if (!f || f->IsNull()) return {};
    return f->AsDateTime();
}

// The drop-down's rows found by what the clerk types, room or guest, with the Turkish case
// rules of the grid's quick find ("ism" finds "İSMAİL ER", "ılg" finds "ILGAZ TUR"). The
// closed drop-down searches through its view too.
class RoomGrid : public QTableView {
public:
    using QTableView::QTableView;
    // Builds the search string from keys typed within the platform's keyboard interval and moves
    // to the next row whose ODANO or MADI1 begins with it; an empty search or no model resets the
    // string.
    void keyboardSearch(const QString& search) override {
        if (search.isEmpty() || !model()) {
            m_typed.clear();
            return;
        }
        // A pause longer than the keyboard interval starts a new string instead of extending the
        // old one.
        if (!m_typing.isValid() || m_typing.elapsed() > QApplication::keyboardInputInterval())
            m_typed.clear();
        m_typing.start();
        // The same letter again goes on to the next row that begins with it.
        const bool next = m_typed.isEmpty() || m_typed == search;
        // Example: "1", "0", "1" typed quickly give "101"; "a" then "a" keeps "a" with next set,
        // so each repeat walks on to the following room that begins with it.
        m_typed = m_typed == search ? search : m_typed + search;
        const FoldedPrefix prefix(m_typed);
        const int rows = model()->rowCount();
        const QModelIndex current = currentIndex();
        // A longer string starts on the current row, since that row may still match; only a first
        // key or a repeat begins after it. Without a current row the search starts at row 0.
        const int from = current.isValid() ? current.row() + (next ? 1 : 0) : 0;
        for (int i = 0; i < rows; ++i) {
            // The modulo wraps past the last row, so every row is tried exactly once.
            const int row = (from + i) % rows;
            for (int column : {0, 1}) { // ODANO, MADI1
                const QString text = model()->index(row, column).data().toString();
                const FoldedPrefix::Match m = prefix.test(text);
                // The full matchesFolding check is run only when the quick prefix test cannot
                // decide.
                if (m == FoldedPrefix::Yes || (m == FoldedPrefix::Unsure && prefix.matchesFolding(text))) {
                    // Only the row changes; the column the user was on is kept.
                    setCurrentIndex(model()->index(row, current.isValid() ? current.column() : 0));
                    return;
                }
            }
        }
    }

private:
    // The string typed so far; m_typing measures the gap since the last key.
    QString m_typed;
    QElapsedTimer m_typing;
};

} // namespace

// m_uptime is the clock against which every reply deadline is set and checked.
TFOstrel::TFOstrel(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FOstrel"));
    FOstrel = this;
    m_uptime.start();
}

TFOstrel::~TFOstrel() = default;

// One card type per line; FormCreate reads it and cxButton3Click opens it for editing.
QString TFOstrel::CardTypeFileName() {
    return AppPath(QStringLiteral("KapiKartUserType.txt"));
}

QString TFOstrel::ReservationSql(bool withCheckedIn) {
    QString states = withCheckedIn ? QStringLiteral("('R','I')") : QStringLiteral("('R')");
    return "SELECT KNO,DURUM,ODANO,MADI1,CITARIHI,CISAATI,COUTTARIHI,COSAATI FROM RES WHERE DURUM IN" +
           states + " AND " + Dialect().isNull(QStringLiteral("ODANO"), QStringLiteral("''")) +
           "<>'' AND ODA=1 ORDER BY DURUM,ODANO" + (withCheckedIn ? QString() : QStringLiteral(" "));
}

// Printable characters pass through; named controls become tags such as "<STX>", and any other C0,
// DEL or C1 code becomes "<0x..>" in upper-case hex of at least two digits, e.g. 0x1B gives
// "<0x1B>". The result differs from the input exactly when a character was replaced, which
// CardNoRefusal relies on.
QString TFOstrel::Printable(const QString& text) {
    static const QHash<ushort, QString> names{
        {0x02, "<STX>"}, {0x03, "<ETX>"}, {0x04, "<EOT>"}, {0x05, "<ENQ>"}, {0x06, "<ACK>"},
        {0x15, "<NAK>"}, {0x0D, "<CR>"},  {0x0A, "<LF>"},  {0x09, "<TAB>"}, {0x1E, "<RS>"}};
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        ushort u = c.unicode();
        // Printable here means code 0x20 or above, other than DEL and the C1 range 0x80 to 0x9F.
        if (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) {
            out += c;
            continue;
        }
        auto it = names.find(u);
        out += it != names.end()
                   ? *it
                   : QStringLiteral("<0x%1>").arg(QString::number(u, 16).toUpper().rightJustified(2, u'0'));
    }
    return out;
}

// Creates the widgets, the lock connection, the reply timer and the reservation dataset, then
// wires the handlers; user actions and the reply timeout run through RunGuarded so a thrown error
// is reported instead of leaving the slot.
void TFOstrel::buildComponents() {
    setWindowTitle(QStringLiteral("Morvane Ostrel"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(16);
    setFont(f);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    LVersiyon = new QLabel(this);
    LVersiyon->setObjectName(QStringLiteral("LVersiyon"));
    top->addWidget(LVersiyon);
    top->addStretch();
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("⚙"));
    SpeedButton1->setToolTip(QStringLiteral("Kapı kilidi ayarları"));
    top->addWidget(SpeedButton1);
    outer->addLayout(top);

    auto* grid = new QGridLayout;
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        return l;
    };
    // Grid rows in order: room, guest, check-in, check-out, card count, then the card-type panel
    // across all four columns.
    int row = 0;
    grid->addWidget(label(QStringLiteral("OdaNo")), row, 0);
    cbOdaNo = new QComboBox(this);
    cbOdaNo->setObjectName(QStringLiteral("cbOdaNo"));
    cbOdaNo->setMinimumWidth(160);
    grid->addWidget(cbOdaNo, row, 1);
    cbCin = new QCheckBox(QStringLiteral("Check In olanlar"), this);
    cbCin->setObjectName(QStringLiteral("cbCin"));
    grid->addWidget(cbCin, row, 2, 1, 2);
    ++row;
    grid->addWidget(label(QStringLiteral("Misafir Adı")), row, 0);
    LMisafir = new QLabel(this);
    LMisafir->setObjectName(QStringLiteral("LMisafir"));
    // A guest name as long as the database holds (agencies, groups) wraps inside the window.
    LMisafir->setWordWrap(true);
    LMisafir->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LMisafir->setTextFormat(Qt::PlainText);
    grid->addWidget(LMisafir, row, 1, 1, 3);
    ++row;
    // Date editors start on today in the workstation's short date format; clearSelection and the
    // close-up handler overwrite them.
    auto dateEdit = [this](const char* name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(Workstation().shortDateFormat);
        d->setCalendarPopup(true);
        d->setDate(ClockToday());
        return d;
    };
    // Times are kept to the minute and start at midnight.
    auto timeEdit = [this](const char* name) {
        auto* t = new QTimeEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        t->setTime(QTime(0, 0));
        return t;
    };
    grid->addWidget(label(QStringLiteral("Check In")), row, 0);
    deCin = dateEdit("deCin");
    teCinSaati = timeEdit("teCinSaati");
    grid->addWidget(deCin, row, 1);
    grid->addWidget(teCinSaati, row, 2);
    ++row;
    grid->addWidget(label(QStringLiteral("Check Out")), row, 0);
    deCout = dateEdit("deCout");
    teCoutSaati = timeEdit("teCoutSaati");
    grid->addWidget(deCout, row, 1);
    grid->addWidget(teCoutSaati, row, 2);
    ++row;
    grid->addWidget(label(QStringLiteral("Kart Adedi")), row, 0);
    cbAdet = new QComboBox(this);
    cbAdet->setObjectName(QStringLiteral("cbAdet"));
    // Choices 1 to 9; currentRequest turns the chosen text back into the card count.
    for (int i = 1; i <= 9; ++i)
        cbAdet->addItem(QString::number(i));
    grid->addWidget(cbAdet, row, 1);
    cbKopya = new QCheckBox(QStringLiteral("Kopya kart"), this);
    cbKopya->setObjectName(QStringLiteral("cbKopya"));
    grid->addWidget(cbKopya, row, 2, 1, 2);
    ++row;
    pnlKartTipi = new QFrame(this);
    pnlKartTipi->setObjectName(QStringLiteral("pnlKartTipi"));
    auto* kt = new QHBoxLayout(pnlKartTipi);
    kt->setContentsMargins(0, 0, 0, 0);
    kt->addWidget(new QLabel(QStringLiteral("Kart Türü"), pnlKartTipi));
    cbKartTipi = new QComboBox(pnlKartTipi);
    cbKartTipi->setObjectName(QStringLiteral("cbKartTipi"));
    cbKartTipi->addItems(kBuiltInCardTypes);
    kt->addWidget(cbKartTipi, 1);
    cxButton3 = new QToolButton(pnlKartTipi);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton3->setText(QStringLiteral("..."));
    kt->addWidget(cxButton3);
    // Shown or hidden by FormShow according to the lock settings.
    pnlKartTipi->hide();
    grid->addWidget(pnlKartTipi, row, 0, 1, 4);
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    btnKartBas = new QPushButton(QStringLiteral("Kart Bas"), this);
    btnKartBas->setObjectName(QStringLiteral("btnKartBas"));
    cxButton1 = new QPushButton(QStringLiteral("Oku"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    for (QPushButton* b : {btnKartBas, cxButton1, cxButton2}) {
        // Without auto-default a focused button does not become the dialog default.
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    LMsg = new QLabel(this);
    LMsg->setObjectName(QStringLiteral("LMsg"));
    LMsg->setWordWrap(true);
    // Whatever it shows, the status line never asks for a wider window.
    LMsg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LMsg->setMinimumHeight(44);
    LMsg->setTextFormat(Qt::PlainText);
    outer->addWidget(LMsg);

    // One connection carries every lock system's traffic; m_replyTimer is re-armed for the
    // earliest waiting deadline.
    SckClient = new LockServerConnection(this);
    m_replyTimer = new QTimer(this);
    m_replyTimer->setSingleShot(true);
    connect(m_replyTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { ReplyTimedOut(); }); });
    tRez = new TDDSet(this);
    tRez->setObjectName(QStringLiteral("tRez"));
    tRez->eTableName = QStringLiteral("RES");
    // Read-only; its SQL is not fixed here but set by tRezBeforeOpen at each open.
    tRez->eFilter = QStringLiteral("1=2");
    tRez->setReadOnly(true);
    // BeforeOpen runs on every open, ReopenDataSet included, so the list always follows cbCin.
    tRez->BeforeOpen = [this](TDataSet*) { tRezBeforeOpen(); };
    dsRez = new TDataSource(this);
    dsRez->setObjectName(QStringLiteral("dsRez"));
    dsRez->setDataSet(tRez);
    setupRoomLookup();

    // Wraps a member handler so anything it throws is handled by RunGuarded.
    auto guarded = [this](void (TFOstrel::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(cbCin, &QCheckBox::clicked, this, guarded(&TFOstrel::cbCinClick));
    // activated fires only on the user's choice, not on setCurrentIndex from code, which is why
    // showStay calls the close-up handler itself.
    connect(cbOdaNo, &QComboBox::activated, this, guarded(&TFOstrel::cxExtLookupComboBox1PropertiesCloseUp));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded(&TFOstrel::SpeedButton1Click));
    connect(cxButton3, &QToolButton::clicked, this, guarded(&TFOstrel::cxButton3Click));
    connect(cxButton2, &QPushButton::clicked, this, guarded(&TFOstrel::cxButton2Click));
    connect(btnKartBas, &QPushButton::clicked, this, guarded(&TFOstrel::btnKartBasClick));
    connect(cxButton1, &QPushButton::clicked, this, guarded(&TFOstrel::cxButton1Click));
    connect(SckClient, &LockServerConnection::connecting, this, &TFOstrel::SckClientConnecting);
    connect(SckClient, &LockServerConnection::connected, this, &TFOstrel::SckClientConnect);
    connect(SckClient, &LockServerConnection::socketError, this, &TFOstrel::SckClientError);
    // SckClientRead throws on error replies and failed write-backs, so it runs inside RunGuarded.
    connect(SckClient, &LockServerConnection::frameReceived, this,
            [this](const LockReplyFrame& f) { RunGuarded([&] { SckClientRead(f); }); });
    resize(720, 460);
}

// Binds the dataset to the database, loads the card types and starts the reservation selection
// server.
void TFOstrel::FormCreate() {
    if (FSDM) tRez->setConnection(FSDM->DB);
    bool ok = false;
    // ok is false when the file could not be read; blank lines are removed before the list is
    // judged empty.
    QStringList items = ReadTextLines(CardTypeFileName(), &ok);
    items.removeAll(QString());
    if (ok) {
        // The site's list, kept as it is; an empty one leaves the built-in choices offered.
        if (!items.isEmpty()) {
            cbKartTipi->clear();
            cbKartTipi->addItems(items);
        }
    } else {
        // An unreadable file is written with the choices the box holds now, the built-in ones, so
        // the site has a list to edit.
        QStringList current;
        for (int i = 0; i < cbKartTipi->count(); ++i)
            current << cbKartTipi->itemText(i);
        WriteTextLines(CardTypeFileName(), current);
    }
    cbKartTipi->setCurrentIndex(0);

    // Each valid request runs WMSelectReservation, and its Result becomes the answer line.
    m_selectServer =
        new ReservationSelectServer([this](qint32 kno) { return WMSelectReservation(kno); }, this);
    // Without the channel the front-office program cannot choose the guest here: say so.
    if (!m_selectServer->listen()) {
        m_warning = QStringLiteral("Rezervasyon seçimi alınamıyor: ") + m_selectServer->errorString();
        // With an empty text the status line shows the warning alone; m_warning then heads every
        // later status.
        setStatus({});
    }
}

// Opens the list, reads the lock settings, adapts the card-type panel and copy mark, and connects
// to the lock server when a socket-based system is on.
void TFOstrel::FormShow() {
    LVersiyon->setText(VersionText);
    tRez->Open();
    fillRoomList();
    CloseWaitForm();

    readLock(LockSettings::Show);
    pnlKartTipi->setVisible(Lock.cardTypePanel);
    // Only Inhova has a copy command; with the other systems the mark would be ignored.
    cbKopya->setEnabled(Lock.systems.inhova);
    if (!Lock.systems.inhova) cbKopya->setChecked(false);
    cbOdaNo->setFocus();
    const LockSwitches& Systems = Lock.systems;
    // VingCard and Kale together are refused before any connection is made.
    if (Systems.vingCard && Systems.kale)
        throw EUserError(
            QStringLiteral("Aynı Anda Hem VingKart Hemde Kale TCP Aktif Olamaz!\rKontrol Ediniz!"));
    // Häfele alone does not connect here; its card and read steps call ConnectLockServer when
    // used.
    if ((Systems.vingCard || Systems.kale || Systems.brasco || Systems.inhova) && !SckClient->isOpen())
        ConnectLockServer();
}

// Escape is swallowed, so it neither closes the window nor reaches the base form.
void TFOstrel::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    TFormML::keyPressEvent(e);
}

// While a step sequence runs or a reply is awaited the clerk is asked first, and a No keeps the
// window open through caNone. Otherwise VingCard gets a log-out record, waiting requests are
// dropped without logging, the timer stops and the socket closes.
void TFOstrel::FormClose() {
    // A card made while its reply is dropped would never be recorded.
    if (Busy() &&
        !ConfirmYesNo(QStringLiteral("Kartın cevabı bekleniyor; kapatılırsa kart kaydedilmeyebilir. "
                                     "Yine de kapatılsın mı?"))) {
        CloseAction = caNone;
        return;
    }
    if (Lock.systems.vingCard) SckClient->send(VingCardRecord::LogoutRecord());
    m_requests.takeAll();
    m_replyTimer->stop();
    SckClient->close();
}

// The state filter follows the check box as it is when the dataset opens.
void TFOstrel::tRezBeforeOpen() {
    tRez->setCommandText(ReservationSql(cbCin->isChecked()));
}

// The new filter applies at reopen, and the choice and the date and time editors are reset.
void TFOstrel::cbCinClick() {
    ReopenDataSet(tRez);
    fillRoomList();
}

// Declares tRez's fields, then shows them through a DataSetModel in a RoomGrid drop-down; model
// row i is dataset record i+1, which the close-up handler and showStay rely on.
void TFOstrel::setupRoomLookup() {
    // The fields in the order the drop-down shows them; the hidden ones are read by the window.
    auto add = [this](TField* f, const char* name, int size, bool visible) {
        f->setObjectName(QStringLiteral("tRez") + QLatin1String(name));
        f->FieldName = QString::fromLatin1(name);
        f->Size = size;
        f->Visible = visible;
        f->setDataSet(tRez);
    };
    // ODANO is column 0 and MADI1 column 1, the two columns RoomGrid searches.
    add(new TStringField(tRez), "ODANO", 10, true);
    add(new TStringField(tRez), "MADI1", 100, true);
    add(new TDateTimeField(tRez), "CITARIHI", 0, true);
    add(new TDateTimeField(tRez), "COUTTARIHI", 0, true);
    add(new TStringField(tRez), "DURUM", 5, true);
    add(new TIntegerField(tRez), "KNO", 0, false);
    add(new TDateTimeField(tRez), "CISAATI", 0, false);
    add(new TDateTimeField(tRez), "COSAATI", 0, false);

    // The model reads the dataset through dsRez, so it follows every reopen of tRez.
    m_roomModel = new DataSetModel(dsRez, this);
    cbOdaNoGrid = new RoomGrid(cbOdaNo);
    cbOdaNoGrid->setObjectName(QStringLiteral("cbOdaNoGrid"));
    cbOdaNoGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    cbOdaNoGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cbOdaNoGrid->verticalHeader()->hide();
    // Column widths fitted to the first rows: measuring a whole hotel's list takes longer
    // than the window's start.
    cbOdaNoGrid->horizontalHeader()->setResizeContentsPrecision(100);
    cbOdaNoGrid->setMinimumWidth(620);
    cbOdaNo->setModel(m_roomModel);
    cbOdaNo->setView(cbOdaNoGrid);
    cbOdaNo->setModelColumn(0); // ODANO
    // Sized for a room number, not by measuring every room of the list.
    cbOdaNo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbOdaNo->setMinimumContentsLength(10);
    // Keeps LMisafir tied to MADI1 of the current record, besides the explicit setText in the
    // close-up handler.
    new TFieldLink(LMisafir, dsRez, QStringLiteral("MADI1"), "text");
}

// The list is the dataset itself; after an open only the columns are fitted and nothing is
// chosen.
void TFOstrel::fillRoomList() {
    // Column fitting needs an open dataset; clearSelection runs either way.
    if (tRez->Active()) cbOdaNoGrid->resizeColumnsToContents();
    clearSelection();
}

// An index of -1 makes currentKno return 0, so a cleared choice can carry no reservation into a
// card.
void TFOstrel::clearSelection() {
    cbOdaNo->setCurrentIndex(-1);
    LMisafir->clear();
    deCin->setDate(ClockToday());
    deCout->setDate(ClockToday());
    teCinSaati->setTime(QTime(0, 0));
    teCoutSaati->setTime(QTime(0, 0));
}

// Moves tRez to the chosen row and fills the editors from it; the check-in date is never before
// today, and a missing check-out date falls back to the check-in date.
void TFOstrel::cxExtLookupComboBox1PropertiesCloseUp() {
    // The drop-down's rows are tRez's: the chosen one becomes the current record.
    int i = cbOdaNo->currentIndex();
    // An index outside the records, -1 included, leaves everything as it was.
    if (i < 0 || i >= tRez->RecordCount()) return;
    tRez->setRecNo(i + 1);
    QDate today = ClockToday();
    QDateTime now = ClockNow();
    QDateTime cin = fieldDateTime(tRez, "CITARIHI");
    QDate cinDate = cin.isValid() ? cin.date() : today;
    // Example: a stay that began yesterday shows today's date.
    deCin->setDate(today > cinDate ? today : cinDate);
    QDateTime cout = fieldDateTime(tRez, "COUTTARIHI");
    deCout->setDate(cout.isValid() ? cout.date() : deCin->date());
    QDateTime cis = fieldDateTime(tRez, "CISAATI");
    QTime cisTime = cis.isValid() ? cis.time() : QTime(0, 0);
    if (cinDate < today) {
        // Begun already: the card opens from now, never later (a lost card at 10:00, a night
        // arrival, the departure morning).
        teCinSaati->setTime(QTime(now.time().hour(), now.time().minute()));
    } else if (deCin->date() == today && now.time() > cisTime) {
        // Arriving today after the planned hour: five minutes from now, seconds dropped. Example:
        // planned 14:00, now 15:42:30, the card opens 15:47.
        QTime t = now.time().addSecs(5 * 60);
        teCinSaati->setTime(QTime(t.hour(), t.minute()));
    } else {
        // Arrival in the future, or today before the planned hour: the planned time, or midnight
        // when none is stored.
        teCinSaati->setTime(QTime(cisTime.hour(), cisTime.minute()));
    }
    QDateTime cos = fieldDateTime(tRez, "COSAATI");
    QTime cosTime = cos.isValid() ? cos.time() : QTime(0, 0);
    teCoutSaati->setTime(QTime(cosTime.hour(), cosTime.minute()));
    LMisafir->setText(tRez->FieldByName(QStringLiteral("MADI1"))->AsString());
    btnKartBas->setFocus();
}

// Shows the requested stay and brings the window forward whether or not it was found; NotFound
// when the stay is not in the list.
ReservationSelectServer::Result TFOstrel::WMSelectReservation(qint32 kno) {
    const bool listed = showStay(kno);
    // A minimised window comes back too.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    return listed ? ReservationSelectServer::Ok : ReservationSelectServer::NotFound;
}

bool TFOstrel::showStay(qint32 kno) {
    QString durum = SqlLookup("SELECT DURUM FROM RES WHERE KNO=" + QString::number(kno));
    {
        QSignalBlocker block(cbCin);
        cbCin->setChecked(durum == QLatin1String("I"));
    }
    ReopenDataSet(tRez);
    fillRoomList();
    if (!tRez->Locate(QStringLiteral("KNO"), kno)) {
        // Not listed: nothing stays chosen, so no other guest's card can be made by mistake.
        clearSelection();
        return false;
    }
    // RecNo counts from 1 after Locate, so the drop-down index is one less.
    cbOdaNo->setCurrentIndex(tRez->RecNo() - 1);
    // Called directly since setCurrentIndex does not emit activated.
    cxExtLookupComboBox1PropertiesCloseUp();
    return true;
}

void TFOstrel::SpeedButton1Click() {
    // No one logs in here: the clerk's rights are not checked for the rest of the run.
    RightsActive = false;
    // Opens the configuration form on the lock sections of this program only.
    OpenForm(FConfig, 0,
             "SECTIONSTR LIKE " + QuoteSql(QStringLiteral("%Kapi Kilit%")) +
                 " AND PROGNAME=" + QuoteSql(ProgName),
             true);
}

void TFOstrel::cxButton3Click() {
    // Edits take effect at the next FormCreate, the only place the file is read.
    if (PasswordCheck(QStringLiteral("Kapi Kilit Kart Turu"))) OpenInNotepad(CardTypeFileName());
}

void TFOstrel::cxButton2Click() {
    close();
}

// Builds the card request from the editors. With a chosen reservation it first re-reads that RES
// row and refuses, with the list refreshed, a stay that is gone, no longer R or I, without a room,
// or changed since it was listed. Without a choice only dates, count and type are filled.
LockCardRequest TFOstrel::currentRequest() {
    LockCardRequest r;
    if (const qint32 kno = currentKno()) {
        TDDSet* read = nullptr;
        const bool found = OpenNewDataSet(
            read, "SELECT DURUM,ODANO,MADI1,CITARIHI,CISAATI,COUTTARIHI,COSAATI,ODA FROM RES WHERE KNO=" +
                      QString::number(kno));
        // Owns the dataset OpenNewDataSet made, so it is freed on each path out, the throws
        // included.
        const std::unique_ptr<TDDSet> now(read);
        if (!now->Active()) throw EAbort(); // the failed read has been reported
        auto text = [](TDataSet* ds, const char* name) {
            return ds->FieldByName(QString::fromLatin1(name))->AsString();
        };
        // Cards are made for what the list offers: a reservation or a checked-in stay that
        // holds a room.
        const QString state = found ? text(now.get(), "DURUM").trimmed() : QString();
        if (!found || (state != QLatin1String("R") && state != QLatin1String("I")) ||
            text(now.get(), "ODA").trimmed() != QLatin1String("1") ||
            text(now.get(), "ODANO").trimmed().isEmpty()) {
            ReopenDataSet(tRez);
            fillRoomList();
            throw EUserError(found ? QStringLiteral("Bu konaklama artık açık değil (çıkış yapılmış, iptal "
                                                    "edilmiş ya da odası kaldırılmış). Kart basılmadı.")
                                   : QStringLiteral("Bu konaklama artık kayıtlı değil. Kart basılmadı."));
        }
        // Strings are compared as text, date-times as values, between the fresh row and the row
        // the drop-down listed.
        bool same = true;
        for (const char* name : {"DURUM", "ODANO", "MADI1"})
            same = same && text(now.get(), name) == text(tRez, name);
        for (const char* name : {"CITARIHI", "CISAATI", "COUTTARIHI", "COSAATI"})
            same = same && fieldDateTime(now.get(), name) == fieldDateTime(tRez, name);
        if (!same) {
            // Reloads and reselects the stay so the clerk sees its current values before trying
            // again.
            showStay(kno);
            throw EUserError(
                QStringLiteral("Konaklama başka bir yerde değiştirildi; güncel hali gösteriliyor. "
                               "Kontrol edip yeniden deneyiniz. Kart basılmadı."));
        }
        r.room = text(now.get(), "ODANO");
        r.guestName = text(now.get(), "MADI1");
    }
    // Dates and times come from the editors, which the clerk may have changed, not from the row.
    r.checkIn = QDateTime(deCin->date(), teCinSaati->time());
    r.checkOut = QDateTime(deCout->date(), teCoutSaati->time());
    r.cardCount = cbAdet->currentText().toInt();
    r.cardType = cbKartTipi->currentText();
    return r;
}

qint32 TFOstrel::currentKno() const {
    // Only a row the clerk chose: the dataset's cursor stays on a row after the choice is cleared.
    return cbOdaNo->currentIndex() >= 0 && tRez->Active() && !tRez->IsEmpty()
               ? tRez->FieldByName(QStringLiteral("KNO"))->AsInteger()
               : 0;
}

// When any lost request was a check-in, the text warns that the card may have been made; otherwise
// it says the request was cancelled.
QString TFOstrel::NoReplyText(const QList<LockPendingRequest>& lost) {
    const bool card = std::any_of(lost.begin(), lost.end(), [](const LockPendingRequest& r) {
        return r.kind == LockPendingRequest::Checkin;
    });
    return card ? QStringLiteral("Cevap Gelmedi! Kart basılmış olabilir: kartı okutarak kontrol ediniz.")
                : QStringLiteral("Cevap Gelmedi! İstek iptal edildi.");
}

QString TFOstrel::NoCardReadingText() {
    return QStringLiteral("Bu kilit sisteminde kart okuma yok: kartı yalnızca Inhova ve Häfele okur.");
}

// Names each active system other than Inhova; empty when there is none, so with Inhova alone no
// question is asked. Example: Kale and Häfele on give "Kale, Häfele".
QString TFOstrel::CopyIgnoredText(const LockSwitches& on) {
    QStringList others;
    if (on.vingCard) others << QStringLiteral("VingCard");
    if (on.kale) others << QStringLiteral("Kale");
    if (on.brasco) others << QStringLiteral("Brasco");
    if (on.hafele) others << QStringLiteral("Häfele");
    if (others.isEmpty()) return {};
    return QStringLiteral("Kopya kart yalnızca Inhova ile basılır; %1 için kopya değil yeni kart basılacak. "
                          "Devam edilsin mi?")
        .arg(others.join(QStringLiteral(", ")));
}

// Example: check-in and check-out both at 14:00 are refused as out of order; a check-out at 10:00
// today, asked at 10:30, is refused as ended.
QString TFOstrel::StayRefusal(const LockCardRequest& request, const QDateTime& now) {
    // A card that ends before it begins, or before it is handed over, is void as it leaves the
    // encoder.
    if (request.checkOut <= request.checkIn) return CheckoutNotAfterCheckinText();
    if (request.checkOut <= now) return StayEndedText();
    return {};
}

QString TFOstrel::StayEndedText() {
    return QStringLiteral("Check Out tarihi ve saati geçmiş! Kart basılmadı.");
}

QString TFOstrel::CheckoutNotAfterCheckinText() {
    return QStringLiteral("Check Out tarihi ve saati Check In'den sonra olmalıdır! Kart basılmadı.");
}

// The result is at most length characters, the last an ellipsis. Example: "abcdef" with length 4
// gives "abc…".
QString TFOstrel::Shortened(const QString& text, int length) {
    return text.size() <= length ? text : text.left(length - 1) + QChar(0x2026);
}

void TFOstrel::setStatus(const QString& text) {
    // A reply can be as long as the server likes: the line shows its start, the tool tip more
    // and the exchange log all of it.
    const QString shown = Printable(text);
    const QString line = Shortened(shown, StatusLength);
    // No warning shows the line; a warning with an empty line shows the warning alone; both put
    // the warning above the line.
    LMsg->setText(m_warning.isEmpty() ? line : line.isEmpty() ? m_warning : m_warning + u'\n' + line);
    LMsg->setToolTip(ToolTipText(shown));
}

// Example: with a line length of 80, a 200-character text becomes lines of 80, 80 and 40.
QString TFOstrel::ToolTipText(const QString& text) {
    // Broken into lines, as a tool tip does not wrap a text without blanks.
    const QString whole = Shortened(text, ToolTipLength);
    QString out;
    for (qsizetype i = 0; i < whole.size(); i += ToolTipLineLength) {
        if (i > 0) out += u'\n';
        out += whole.mid(i, ToolTipLineLength);
    }
    return out;
}

bool TFOstrel::Busy() const {
    // True from the start of a step sequence until its end, and while any sent request awaits its
    // reply.
    return m_running || m_requests.awaitsReply();
}

void TFOstrel::updateBusy() {
    // The card buttons wait for the replies too: a second request sent while the first is
    // unanswered could be paired with the first one's reply, and its card land on that guest.
    const bool busy = Busy();
    btnKartBas->setEnabled(!busy);
    cxButton1->setEnabled(!busy);
}

// Appends the steps; if a sequence is already running they wait behind it, otherwise the run
// starts now and the card buttons are disabled.
void TFOstrel::runSteps(std::deque<Step> steps) {
    for (Step& s : steps)
        m_steps.push_back(std::move(s));
    if (m_running) return; // joins the sequence under way
    m_running = true;
    updateBusy();
    nextStep();
}

// Runs steps in order until one asks for a pause, returns false, throws or the queue empties. A
// pause resumes by single-shot timer with m_running still set, so Busy holds across it. A false
// return drops the remaining steps; a throw drops them too and reports through HandleException.
void TFOstrel::nextStep() {
    while (!m_steps.empty()) {
        Step s = std::move(m_steps.front());
        m_steps.pop_front();
        bool more = true;
        try {
            more = s.action();
        } catch (...) {
            m_steps.clear();
            m_running = false;
            updateBusy();
            HandleException(std::current_exception());
            return;
        }
        if (!more) {
            m_steps.clear();
            break;
        }
        if (s.delayAfterMs > 0) {
            QTimer::singleShot(s.delayAfterMs, this, [this] { nextStep(); });
            return;
        }
    }
    m_running = false;
    updateBusy();
}

// Packs a request record; the log file and text, the deadline and any answer key are filled later
// by sendRequest or its caller.
LockPendingRequest TFOstrel::pending(LockSystem system, LockPendingRequest::Kind kind, qint32 kno,
                                     const LockCardRequest& request) {
    LockPendingRequest r;
    r.system = system;
    r.kind = kind;
    r.kno = kno;
    r.request = request;
    return r;
}

QString TFOstrel::ExchangeLogFile(LockSystem system) {
    return ExchangeLogFile(system, ClockToday());
}

// Inhova names its log by day and workstation, Häfele uses one fixed name, and every other system
// gives an empty name.
QString TFOstrel::ExchangeLogFile(LockSystem system, const QDate& day) {
    switch (system) {
    case LockSystem::Inhova:
        return InhovaFrame::LogFileName(day, Workstation());
    case LockSystem::Hafele:
        return HafeleDocument::LogFileName();
    default:
        return {}; // the other systems keep no exchange log
    }
}

// Fits the line into maxBytes less 256 of UTF-8, never below 256, making each character printable
// first, so a control character counts as its tag. The rest is replaced by a note of how much was
// left: UTF-8 bytes for the Häfele log, characters otherwise. Example: maxBytes 1000 gives a
// budget of 744; 300 gives 256.
QString TFOstrel::ExchangeLogEntry(const QString& line, qint64 maxBytes, bool utf8) {
    // Room kept for the entry's key and the note.
    const qint64 budget = qMax<qint64>(maxBytes - 256, 256);
    QString out;
    qint64 bytes = 0;
    qsizetype i = 0;
    for (; i < line.size(); ++i) {
        const QString shown = Printable(line.mid(i, 1));
        const qint64 n = shown.toUtf8().size();
        if (bytes + n > budget) break;
        bytes += n;
        out += shown;
    }
    if (i == line.size()) return out;
    const QString rest = line.mid(i);
    const qint64 left = utf8 ? rest.toUtf8().size() : rest.size();
    return out + QStringLiteral(" [kesildi: %1 bayt daha yazılmadı]").arg(left);
}

void TFOstrel::exchangeLog(const QString& file, const QString& line, bool reply, const QDateTime& at) {
    // Re-read so the size limit in use is the current one.
    readLock(LockSettings::Replies);
    // One entry is never more than the log may hold. A server that repeats one reply leaves
    // one line with its count.
    AppendActionLog(file,
                    ExchangeLogEntry(line, Lock.exchangeLogMaxBytes, file == HafeleDocument::LogFileName()),
                    ActionLogOptions{Lock.exchangeLogMaxBytes, reply, at});
}

void TFOstrel::exchangeLog(const LockPendingRequest& request, const QString& prefix) {
    // logFile is empty for systems that keep no log, and stays empty until sendRequest fills it.
    if (request.logFile.isEmpty()) return;
    // One reading names the day's file and stamps the line.
    const QDateTime now = ClockNow();
    exchangeLog(ExchangeLogFile(request.system, now.date()), prefix + request.logText, false, now);
}

// Attaches the log data, then hands the bytes to SckClient with two callbacks. Once written, the
// request is logged as sent, given its deadline, queued in m_requests and the timer re-armed. On
// failure it is logged as not sent and, unless it was an opening, the error is shown; it is never
// queued, so no reply can be paired with it.
void TFOstrel::sendRequest(LockPendingRequest request, const QByteArray& bytes,
                           const QString& writtenStatus) {
    // Everything sent to a system that keeps an exchange log is logged there.
    request.logFile = ExchangeLogFile(request.system);
    if (!request.logFile.isEmpty())
        request.logText =
            request.system == LockSystem::Hafele ? QString::fromUtf8(bytes) : Win1254::decode(bytes);
    SckClient->send(
        bytes,
        [this, request, writtenStatus]() mutable {
            // Waits for its reply from the moment it is on its way.
            exchangeLog(request, QStringLiteral("Giden:"));
            readLock(LockSettings::Replies);
            // Example: uptime 12000 ms and a reply timeout of 5000 ms give a deadline of 17000.
            request.deadlineMs = m_uptime.elapsed() + Lock.replyTimeoutMs;
            m_requests.add(request);
            armReplyTimer();
            updateBusy();
            if (!writtenStatus.isEmpty()) setStatus(writtenStatus);
        },
        [this, request](const QString& error) {
            exchangeLog(request, QStringLiteral("Gönderilemedi:"));
            if (request.kind != LockPendingRequest::Opening) setStatus("Gönderilemedi: " + error);
        });
}

// Logs each dropped request except openings and tells whether any non-opening was among them; the
// callers show a no-reply message only then.
bool TFOstrel::logDropped(const QList<LockPendingRequest>& dropped, const QString& prefix) {
    bool requests = false;
    for (const LockPendingRequest& r : dropped) {
        if (r.kind == LockPendingRequest::Opening) continue; // an opening need not be answered
        requests = true;
        exchangeLog(r, prefix);
    }
    return requests;
}

// A negative next deadline means nothing waits. Otherwise the timer fires at the earliest
// deadline, clamped to the int range; one already past fires at once. Example: deadline 17000 at
// uptime 16200 gives 800 ms.
void TFOstrel::armReplyTimer() {
    const qint64 next = m_requests.nextDeadline();
    if (next < 0) {
        m_replyTimer->stop();
        return;
    }
    m_replyTimer->start(
        int(qBound(qint64(0), next - m_uptime.elapsed(), qint64(std::numeric_limits<int>::max()))));
}

void TFOstrel::ReplyTimedOut() {
    // expire hands back the requests whose deadline has passed. When only openings expired, the
    // connection and the rest of the queue are kept.
    QList<LockPendingRequest> lost = m_requests.expire(m_uptime.elapsed());
    if (logDropped(lost, QStringLiteral("Cevap Gelmedi:"))) {
        // A late reply would be taken for the next request's: what waits on this connection is
        // given up with it, and the next request opens a new one.
        const QList<LockPendingRequest> rest = m_requests.takeAll();
        logDropped(rest, QStringLiteral("Cevap Gelmedi:"));
        lost += rest;
        SckClient->close();
        setStatus(NoReplyText(lost));
    }
    armReplyTimer();
    updateBusy();
}

// Fills Lock with just the named setting groups, read fresh from configuration.
void TFOstrel::readLock(unsigned groups) {
    ConfigLockSettingsSource source;
    Lock.read(source, groups);
}

void TFOstrel::ConnectLockServer() {
    // The framer needs the Inhova check and CR switches of this computer.
    readLock(LockSettings::Server | LockSettings::Inhova);
    LockReplyFramer::Options o;
    o.systems = Lock.systems;
    o.inhovaLrc = Lock.inhova.addLrc;
    o.inhovaEnter = Lock.inhova.addEnter;
    SckClient->setFramerOptions(o);
    // The framer options are set before the connection opens, so the first reply is framed with
    // them.
    SckClient->open(Lock.serverAddress, Lock.serverPort);
}

void TFOstrel::SckClientConnecting() {
    setStatus(QStringLiteral("Bağlanıyor..."));
}

// Sends the opening of each active system that has one: Kale, a Brasco log-in, an Inhova ENQ.
// VingCard logs in in its own card step and Häfele sends none. Openings wait like other requests,
// but their loss shows no message.
void TFOstrel::SckClientConnect() {
    setStatus(QStringLiteral("Bağlandı."));
    const LockSwitches& on = Lock.systems;
    if (on.kale) sendRequest(pending(LockSystem::Kale, LockPendingRequest::Opening), KaleMessage::Opening());
    if (on.brasco) {
        readLock(LockSettings::Brasco);
        sendRequest(pending(LockSystem::Brasco, LockPendingRequest::Opening),
                    BrascoMessage::Login(Lock.brasco));
    }
    if (on.inhova) sendRequest(pending(LockSystem::Inhova, LockPendingRequest::Opening), InhovaFrame::Enq());
}

void TFOstrel::SckClientError(int code, const QString& text) {
    const QString status = "Hata Oluştu! Hata Kodu: " + QString::number(code);
    setStatus(status);
    // What was written went out: its reply is lost, not its request; the card may be made.
    // What was never written fails on its own, as "Gönderilemedi".
    const QList<LockPendingRequest> lost = m_requests.takeAll();
    if (logDropped(lost, QStringLiteral("Cevap Gelmedi:"))) setStatus(NoReplyText(lost) + "  " + status);
    armReplyTimer();
    updateBusy();
    throw EUserError(QStringLiteral("Soket hatası %1: %2").arg(code).arg(text));
}

// Checks that a room is chosen, builds and checks the request, asks about an ignored copy mark,
// then queues steps in the order VingCard, Kale, Brasco, Inhova, Häfele and starts them; each
// system's step connects again first.
void TFOstrel::btnKartBasClick() {
    if (Busy()) return;
    if (cbOdaNo->currentText().isEmpty()) throw EUserError(QStringLiteral("Oda Numarası Seçiniz!.."));
    const LockCardRequest req = currentRequest();
    if (const QString refused = StayRefusal(req, ClockNow()); !refused.isEmpty()) throw EUserError(refused);
    const qint32 kno = currentKno();
    // At least one card, whatever the count parses to.
    const int count = qMax(1, req.cardCount);
    const LockSwitches& Systems = Lock.systems;
    if (const QString ignored = cbKopya->isChecked() ? CopyIgnoredText(Systems) : QString();
        !ignored.isEmpty() && !ConfirmYesNo(ignored))
        return;
    std::deque<Step> steps;
    if (Systems.vingCard) {
        steps.push_back({[this] {
            // A lost connection is opened again, the log-in going first on it.
            ConnectLockServer();
            readLock(LockSettings::VingCard);
            SckClient->send(VingCardRecord::LoginRecord(Lock.vingCardRecord()));
            return true;
        }});
        // One prompt and one check-in record per card; a No stops this and every later step. These
        // records bypass sendRequest, so they are neither queued nor logged, and no reply is
        // awaited.
        for (int i = 1; i <= count; ++i)
            steps.push_back({[this, i, req] {
                if (!ConfirmYesNo(QString::number(i) + ". Kartı Takınız!")) return false;
                readLock(LockSettings::VingCard);
                SckClient->send(VingCardRecord::CheckinRecord(req, Lock.vingCardRecord()), {},
                                [this](const QString& e) { setStatus("Gönderilemedi: " + e); });
                return true;
            }});
    }
    // Kale and Brasco get one check-in whatever the card count.
    if (Systems.kale)
        steps.push_back({[this, req, kno] {
            ConnectLockServer();
            sendRequest(pending(LockSystem::Kale, LockPendingRequest::Checkin, kno, req),
                        KaleMessage::KaleCheckinMessage(req, Lock.kale(), Workstation()), kSent);
            return true;
        }});
    if (Systems.brasco)
        steps.push_back({[this, req, kno] {
            ConnectLockServer();
            // The retry state restarts with each fresh Brasco check-in.
            m_classifier.resetBrascoRetry();
            readLock(LockSettings::Brasco);
            sendRequest(pending(LockSystem::Brasco, LockPendingRequest::Checkin, kno, req),
                        BrascoMessage::Checkin(req, Lock.brasco, Workstation()), kSent);
            return true;
        }});
    if (Systems.inhova)
        for (int i = 1; i <= count; ++i)
            steps.push_back({[this, i, req, kno] {
                                 ConnectLockServer();
                                 readLock(LockSettings::Inhova);
                                 // The first card is a check-in unless the copy mark is set; every
                                 // later one is a copy. Example: three cards without the mark give
                                 // check-in, copy, copy.
                                 const QByteArray frame =
                                     (i > 1 || cbKopya->isChecked())
                                         ? InhovaFrame::BuildCopyCardFrame(req, Lock.inhova, Workstation())
                                         : InhovaFrame::Checkin(req, Lock.inhova, Workstation());
                                 sendRequest(
                                     pending(LockSystem::Inhova, LockPendingRequest::Checkin, kno, req),
                                     frame, kSent);
                                 return true;
                             },
                             CommandPacingMs});
    if (Systems.hafele)
        steps.push_back({[this, req, kno] {
                             ConnectLockServer();
                             // Each Häfele document takes a new counter value; answerKey carries
                             // it so the reply can be matched to it.
                             const qint64 tn = NextCounter(QStringLiteral("INHOVA_KART"));
                             readLock(LockSettings::Hafele);
                             const QByteArray doc = HafeleDocument::Checkin(
                                 req, tn, HafeleDocument::NewGuidString(), Lock.hafele, Workstation());
                             LockPendingRequest p =
                                 pending(LockSystem::Hafele, LockPendingRequest::Checkin, kno, req);
                             p.answerKey = QString::number(tn);
                             sendRequest(p, doc, kSent);
                             return true;
                         },
                         CommandPacingMs});
    // runSteps calls nextStep at once, so the first step runs before this handler returns.
    runSteps(std::move(steps));
}

void TFOstrel::cxButton1Click() {
    if (Busy()) return;
    // Only Inhova and Häfele can read a card; otherwise only a status is shown and nothing is
    // sent.
    if (!Lock.systems.inhova && !Lock.systems.hafele) {
        setStatus(NoCardReadingText());
        return;
    }
    // As for a card: a lost connection is opened again, the read queued behind the opening.
    ConnectLockServer();
    const qint32 kno = currentKno();
    // A chosen reservation is checked here just as for a card, so a read with a stale choice is
    // refused the same way.
    const LockCardRequest req = currentRequest();
    if (Lock.systems.inhova) {
        readLock(LockSettings::Inhova);
        const QByteArray frame = InhovaFrame::Read(Lock.inhova);
        sendRequest(pending(LockSystem::Inhova, LockPendingRequest::Read, kno, req), frame);
    }
    if (Lock.systems.hafele) {
        const qint64 tn = NextCounter(QStringLiteral("INHOVA_KART"));
        readLock(LockSettings::Hafele);
        LockPendingRequest p = pending(LockSystem::Hafele, LockPendingRequest::Read, kno, req);
        p.answerKey = QString::number(tn);
        sendRequest(p, HafeleDocument::Read(tn, Lock.hafele));
    }
}

// Refuses a card number longer than CardNoLength or holding any character Printable would replace;
// an empty result means it may be stored.
QString TFOstrel::CardNoRefusal(const QString& card) {
    if (card.size() > CardNoLength)
        return QStringLiteral(
                   "Kart numarası %1 karakterden uzun geldi; kart kaydedilmedi, anahtar sayılmadı.")
            .arg(CardNoLength);
    if (Printable(card) != card)
        return QStringLiteral(
            "Kart numarasında yazdırılamayan karakter var; kart kaydedilmedi, anahtar sayılmadı.");
    return {};
}

// Sets MKARTNO of the stay's first guest (SIRA=1) when a card number came, and adds one to
// RES.ANAHTAR, null counting as 0, in one transaction. A refused number stops before the
// transaction, so neither is written. Any failure rolls back, shows a status and rethrows.
// Example: ANAHTAR null becomes 1.
void TFOstrel::writeBack(qint32 kno, const std::optional<QString>& card) {
    // The card number and the key count are stored together or not at all.
    if (card) {
        if (const QString refused = CardNoRefusal(*card); !refused.isEmpty()) {
            setStatus(refused);
            throw EUserError(refused);
        }
    }
    TMorvaneDB* db = FSDM ? FSDM->DB.data() : nullptr;
    if (!db) throw EUserError(QStringLiteral("Veri tabanı bağlantısı yok; kart kaydedilmedi."));
    db->BeginTrans();
    try {
        if (card)
            ExecOrOpenSqlQ2("UPDATE REZKISI SET MKARTNO=" + QuoteSql(*card) +
                            " WHERE KNO=" + QString::number(kno) + " AND SIRA=1");
        ExecOrOpenSqlQ2(
            "UPDATE RES SET ANAHTAR=" + Dialect().isNull(QStringLiteral("ANAHTAR"), QStringLiteral("0")) +
            "+1 WHERE KNO=" + QString::number(kno));
        db->CommitTrans();
    } catch (...) {
        db->RollbackTrans();
        setStatus(QStringLiteral("Kart kaydedilemedi; anahtar sayılmadı."));
        throw;
    }
}

// Classifies the frame with the current settings, pairs it with its waiting request, re-arms the
// timer and sets the status, then carries out the reply's steps in order.
void TFOstrel::SckClientRead(const LockReplyFrame& frame) {
    readLock(LockSettings::Replies);
    LockReplyClassifier::Settings s;
    s.systems = Lock.systems;
    s.coutDateIndex = Lock.coutDateIndex;
    s.coutTimeIndex = Lock.coutTimeIndex;
    // One reading names the day's log and stamps the reply's lines.
    const QDateTime now = ClockNow();
    s.today = now.date();
    s.format = &Workstation();
    // Whatever the reply says, it answers the request it is paired with; only a check-in that
    // succeeded writes to that request's reservation.
    const LockRequestQueue::Outcome o =
        m_requests.answer(frame, m_classifier.classify(frame, s), Lock.systems);
    armReplyTimer();
    updateBusy();
    // "Ready" only once the server said the card was made; while a card still waits, other
    // replies do not hide that it does.
    const bool cardWaits =
        std::any_of(m_requests.waiting().begin(), m_requests.waiting().end(),
                    [](const LockPendingRequest& r) { return r.kind == LockPendingRequest::Checkin; });
    // An encoded card shows kReady, two spaces and the reply text; while another card still waits,
    // kSent leads instead; otherwise the reply text stands alone.
    setStatus(o.action.encoded ? kReady + QStringLiteral("  ") + o.action.statusText
              : cardWaits      ? kSent + QStringLiteral("  ") + o.action.statusText
                               : o.action.statusText);
    // 0 when the reply was paired with no request.
    const qint32 kno = o.request ? o.request->kno : 0;
    std::optional<QString> card;
    bool stored = false;
    // The first pass takes the last WriteCard text, so a CountKey step that comes before it still
    // stores the card number with the count.
    for (const auto& st : o.action.steps)
        if (st.kind == LockReplyAction::WriteCard) card = st.text;
    bool retry = false;
    for (const auto& st : o.action.steps) {
        switch (st.kind) {
        case LockReplyAction::Log:
            exchangeLog(st.fileName, st.text, true, now);
            break;
        case LockReplyAction::WriteCard:
        case LockReplyAction::CountKey:
            // stored allows one writeBack per reply even with both WriteCard and CountKey steps;
            // without a card number it only counts the key.
            if (!stored) writeBack(kno, card);
            stored = true;
            break;
        case LockReplyAction::Info:
            ShowInfo(Shortened(st.text, DialogLength));
            break;
        case LockReplyAction::Error:
            // Throwing ends the loop, so later steps of this reply and any retry are not carried
            // out.
            throw EUserError(Shortened(st.text, DialogLength));
        case LockReplyAction::BrascoRetry:
            retry = true;
            break;
        }
    }
    // Queues a checkout of the room, a pause of BrascoRetryPacingMs, then a fresh check-in with
    // settings re-read, sent without a status text.
    if (retry) {
        const LockCardRequest req = o.request->request;
        std::deque<Step> steps;
        steps.push_back({[this, kno, req] {
                             sendRequest(pending(LockSystem::Brasco, LockPendingRequest::Checkout, kno, req),
                                         BrascoMessage::Checkout(req.room));
                             return true;
                         },
                         BrascoRetryPacingMs});
        steps.push_back({[this, kno, req] {
            readLock(LockSettings::Brasco);
            sendRequest(pending(LockSystem::Brasco, LockPendingRequest::Checkin, kno, req),
                        BrascoMessage::Checkin(req, Lock.brasco, Workstation()));
            return true;
        }});
        runSteps(std::move(steps));
    }
}
