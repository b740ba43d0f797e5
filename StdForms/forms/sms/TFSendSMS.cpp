/*
 * Runs the SMS dialog: it builds two pages without tabs, exchanges XML with the configured gateway
 * over HTTP, and logs each send. The bulk path, BtnMesajGonderClick, reads the account from the
 * settings and gets credit through requestCredit. It then walks the phone book's selected rows
 * through sendOne, which posts one SendRequest through PostGatewayRequest. PostGatewayRequest
 * clears LastReplyCodeText and m_replyTooLarge at the start of each call, so they describe only
 * the latest exchange. m_boxShown lets the bulk path avoid a second box, and SmsLogName ties the
 * sends of a run to one action log.
 */
#include "TFSendSMS.h"

#include "ActionLog.h"
#include "AppFolders.h"
#include "AppHome.h"
#include "Clock.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExternalPrograms.h"
#include "FormOpeners.h"
#include "HttpRequest.h"
#include "Settings.h"
#include "SmsGatewayXml.h"
#include "SmsRecipients.h"
#include "TextFile.h"
#include "Translate.h"
#include "UiServices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The CONFIG section that every gateway setting here is read from.
const QString kSms = QStringLiteral("SMS");

// A gateway reply is a code or a credit with a few originators: anything larger is not one.
constexpr qint64 kMaxReplyBytes = 64 * 1024;
// A credit reply listing more originators than this is refused by requestCredit, which then leaves
// EKredi and COriginator as they were.
constexpr int kMaxOriginators = 100;

// Strips only space, CR, LF and tab from both ends; for example "\r\n ab \t" gives "ab". The
// trimmed text is used only to look for a reply code, and the untrimmed reply is what gets
// returned.
QString trimmedReply(const QString& reply) {
    qsizetype from = 0, to = reply.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; };
    while (from < to && blank(reply[from]))
        ++from;
    while (to > from && blank(reply[to - 1]))
        --to;
    return reply.mid(from, to - from);
}

// Translates the UTF-8 literal and throws it as an EUserError; [[noreturn]] lets the failure cases
// in PostGatewayRequest end without a break.
[[noreturn]] void raiseNumbered(const char* text) {
    throw EUserError(Translate(QString::fromUtf8(text)));
}

} // namespace

TFSendSMS::TFSendSMS(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FSendSMS"));
}

void TFSendSMS::buildComponents() {
    setWindowTitle(QStringLiteral("Ruruvuz SMS"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    const auto button = [this](const char* name, const QString& text, QWidget* parent) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QLatin1String(name));
        // Enter in the memo starts a new line, never a send.
        b->setAutoDefault(false);
        return b;
    };
    const auto edit = [](const char* name, QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        return e;
    };

    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* page1 = new QVBoxLayout(TabSheet1);
    auto* lMemo = new QLabel(QStringLiteral("Mesajınız"), TabSheet1);
    lMemo->setObjectName(QStringLiteral("Label1"));
    page1->addWidget(lMemo);
    Memo1 = new QPlainTextEdit(TabSheet1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    lMemo->setBuddy(Memo1);
    page1->addWidget(Memo1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtnMesajGonder = button("BtnMesajGonder", QStringLiteral("&Mesajı Gönder"), TabSheet1);
    BtnVazgec = button("BtnVazgec", QStringLiteral("&Vazgeç"), TabSheet1);
    bar->addWidget(BtnMesajGonder);
    bar->addWidget(BtnVazgec);
    page1->addLayout(bar);
    PageControl1->addWidget(TabSheet1);

    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* page2 = new QVBoxLayout(TabSheet2);
    GroupBox1 = new QGroupBox(QStringLiteral("Kullanıcı Bilgileri"), TabSheet2);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* f1 = new QFormLayout(GroupBox1);
    EKullanici = edit("EKullanici", GroupBox1);
    ESifre = edit("ESifre", GroupBox1);
    ESifre->setEchoMode(QLineEdit::Password);
    ESirket = edit("ESirket", GroupBox1);
    f1->addRow(QStringLiteral("Kullanıcı"), EKullanici);
    f1->addRow(QStringLiteral("Şifre"), ESifre);
    f1->addRow(QStringLiteral("Şirket"), ESirket);
    page2->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("Kredi - Originator Bilgileri"), TabSheet2);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* f2 = new QFormLayout(GroupBox2);
    EKredi = edit("EKredi", GroupBox2);
    EKredi->setReadOnly(true);
    COriginator = new QComboBox(GroupBox2);
    COriginator->setObjectName(QStringLiteral("COriginator"));
    BtnBilgiIste = button("BtnBilgiIste", QStringLiteral("Bilgileri İste"), GroupBox2);
    f2->addRow(QStringLiteral("Kredi"), EKredi);
    f2->addRow(QStringLiteral("Originator"), COriginator);
    f2->addRow(QString(), BtnBilgiIste);
    page2->addWidget(GroupBox2);

    GroupBox3 = new QGroupBox(QStringLiteral("Özel Mesaj"), TabSheet2);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* f3 = new QFormLayout(GroupBox3);
    EGsmNo = edit("EGsmNo", GroupBox3);
    BtnGonder = button("BtnGonder", QStringLiteral("Gönder"), GroupBox3);
    f3->addRow(QStringLiteral("GSM Numarası"), EGsmNo);
    f3->addRow(QString(), BtnGonder);
    page2->addWidget(GroupBox3);
    page2->addStretch();
    PageControl1->addWidget(TabSheet2);

    connect(BtnMesajGonder, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnMesajGonderClick(); }); });
    // Cancel closes the dialog with mrCancel and writes nothing to the log.
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BtnBilgiIste, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnBilgiIsteClick(); }); });
    connect(BtnGonder, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnGonderClick(); }); });

    // The pages have no tabs; the keyboard still reaches the second one, as the page control
    // allowed with hidden tabs.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [this] { showPage(1); });
    // Shift+Tab may be reported as Key_Backtab, so both key sequences are bound to the backward
    // move; with two pages, both directions reach the same page.
    auto* prev = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    prev->setContext(Qt::WidgetWithChildrenShortcut);
    connect(prev, &QShortcut::activated, this, [this] { showPage(-1); });
    auto* prev2 = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
    prev2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(prev2, &QShortcut::activated, this, [this] { showPage(-1); });
}

void TFSendSMS::showPage(int delta) {
    const int n = PageControl1->count();
    // Adding n before the modulo keeps the index from going negative: from page 0 with delta -1
    // and n = 2, (0 - 1 + 2) % 2 = 1.
    PageControl1->setCurrentIndex((PageControl1->currentIndex() + delta + n) % n);
    // Moves focus to the widget after the page in the focus chain, so the keyboard goes on inside
    // the page just shown.
    if (QWidget* w = PageControl1->currentWidget()->nextInFocusChain()) w->setFocus(Qt::TabFocusReason);
}

void TFSendSMS::infoBox(const QString& text) {
    // The flag is set before the box appears, so the bulk path can tell that the user already saw
    // a reason.
    m_boxShown = true;
    Ui().messageBox(text, ApplicationTitle(), MsgIcon::Information, mbOK);
}

QString TFSendSMS::MessageText() const {
    // Both the request and the log use this text, so the logged message matches the one sent.
    return TextFile::withCrLfBreaks(Memo1->toPlainText());
}

QStringList TFSendSMS::Originators() const {
    QStringList out;
    for (int i = 0; i < COriginator->count(); ++i)
        out << COriginator->itemText(i);
    return out;
}

QString TFSendSMS::GatewayUrl() {
    QString base = ReadConfig(kSms, QStringLiteral("SMS Gateway Address"), QString()).trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (base.isEmpty()) return QString();
    if (!base.contains(QLatin1String("://"))) base.prepend(QLatin1String("http://"));
    return base + QLatin1String("/com.ruruvuz");
}

QString TFSendSMS::NewSmsLogName() {
    const double serial = DateTimeToSerial(ClockNow());
    // A serial of 45000.5 gives "SMS45000500.Txt"; the number changes once per thousandth of a
    // day, which is 86.4 seconds.
    return QStringLiteral("SMS%1.Txt").arg(qint64(std::floor(serial * 1000.0)));
}

QString TFSendSMS::PostGatewayRequest(const QString& xml) {
    // Both are cleared before anything can throw, so a code or size flag from an earlier call is
    // never read after this one.
    LastReplyCodeText.clear();
    m_replyTooLarge = false;
    HttpRequest request;
    request.url = GatewayUrl();
    if (request.url.isEmpty())
        throw EUserError(Translate(QStringLiteral("SMS sunucu adresi tanımlı değil.")));
    request.body = xml.toUtf8();
    request.headers << QByteArrayLiteral("Content-Type: text/xml; charset=utf-8");
    long timeoutMs = m_timeoutMs;
    // m_timeoutMs wins when it is positive. Otherwise the setting is read in seconds, and a
    // non-number or a value of 0 or less falls back to 10: "30" gives 30000 ms, while "abc" gives
    // 10000 ms.
    if (timeoutMs <= 0) {
        bool ok = false;
        const int seconds =
            ReadConfig(kSms, QStringLiteral("SMS Gateway Timeout"), QStringLiteral("10")).toInt(&ok);
        timeoutMs = (ok && seconds > 0 ? seconds : 10) * 1000L;
    }
    request.timeoutMs = timeoutMs;
    request.maxReplyBytes = kMaxReplyBytes;
    // The body holds the password: neither it nor the URL goes into the texts raised here.
    const HttpReply reply = request.perform();
    // Each transport failure throws. TooLarge also sets m_replyTooLarge, so requestCredit can keep
    // the size reason under its own text.
    switch (reply.failure) {
    case HttpReply::Failure::None:
        break;
    case HttpReply::Failure::Init:
        raiseNumbered("İstek nesnesi oluşturulamadı. (281)");
    case HttpReply::Failure::Connect:
        raiseNumbered("HTTP isteği yapılamadı. (283)");
    case HttpReply::Failure::Send:
        raiseNumbered("Sorgu bilgisi gönderilemedi. (285)");
    case HttpReply::Failure::Reply:
        raiseNumbered("Dönüş bilgisi alınamadı. (287)");
    case HttpReply::Failure::TooLarge:
        m_replyTooLarge = true;
        throw EUserError(Translate(QStringLiteral("Sunucunun cevabı çok büyük (en çok %1 KB); okunmadı."))
                             .arg(kMaxReplyBytes / 1024));
    }
    const QString text = QString::fromUtf8(reply.body);
    // A non-empty code means the gateway answered with a code rather than data. The code is
    // translated, stored in LastReplyCodeText and shown, and the empty result tells the caller
    // that nothing usable came back.
    const QString code = SmsGatewayXml::ReplyCodeText(trimmedReply(text));
    if (!code.isEmpty()) {
        LastReplyCodeText = Translate(code);
        m_boxShown = true;
        Ui().messageBox(LastReplyCodeText, ApplicationTitle(), MsgIcon::Information, mbOK);
        return QString();
    }
    return text;
}

void TFSendSMS::BtnBilgiIsteClick() {
    requestCredit();
}

bool TFSendSMS::requestCredit() {
    // This early exit uses ShowInfo rather than infoBox, so it sets m_boxShown itself.
    if (EKullanici->text().isEmpty() || ESifre->text().isEmpty() || ESirket->text().isEmpty()) {
        m_boxShown = true;
        ShowInfo(QStringLiteral("Bağlantı parametreleri eksik.Lütfen bilgilerinizi kontrol ediniz"));
        return false;
    }
    // The address is checked before the try block, because PostGatewayRequest's own
    // missing-address error would otherwise be replaced by the generic text below.
    if (GatewayUrl().isEmpty())
        throw EUserError(Translate(QStringLiteral("SMS sunucu adresi tanımlı değil.")));
    QString reply;
    try {
        reply = PostGatewayRequest(
            SmsGatewayXml::CreditRequest(EKullanici->text(), ESirket->text(), ESifre->text()));
    } catch (const EUserError& e) {
        // Every EUserError from the exchange becomes this one text; the original message follows
        // on a second line only when the reply was too large.
        const QString why = Translate(QStringLiteral("Sunucudan bilgi alınamıyor. (393)"));
        throw EUserError(m_replyTooLarge ? why + u'\n' + e.message() : why);
    }
    // An empty reply means a reply code was already shown, so nothing more is set or shown here.
    if (reply.isEmpty()) return false;
    // The credit, then one originator a line; the last one may come without its line feed.
    QStringList pieces = reply.split(u'\n');
    for (QString& p : pieces)
        if (p.endsWith(u'\r')) p.chop(1);
    const QString credit = pieces.takeFirst();
    pieces.removeIf([](const QString& p) { return p.trimmed().isEmpty(); });
    if (pieces.size() > kMaxOriginators) {
        // Not a gateway's answer: refused whole, as a failed request is.
        infoBox(
            Translate(QStringLiteral("Sunucunun cevabında %1 originator var (en çok %2); bilgiler alınmadı."))
                .arg(pieces.size())
                .arg(kMaxOriginators));
        return false;
    }
    EKredi->setText(credit);
    COriginator->clear();
    COriginator->addItems(pieces);
    COriginator->setCurrentIndex(COriginator->count() ? 0 : -1);
    // A reply of only "150" sets the credit and clears the list, yet still returns false, because
    // at least one originator is required.
    return !EKredi->text().isEmpty() && COriginator->count() > 0;
}

void TFSendSMS::BtnGonderClick() {
    sendOne();
}

bool TFSendSMS::sendOne() {
    // The checks run in order: account fields, credit and originator, message, then number. Each
    // one shows a single box and returns before anything is logged.
    if (EKullanici->text().isEmpty() || ESifre->text().isEmpty() || ESirket->text().isEmpty()) {
        infoBox(Translate(QStringLiteral("Lütfen kullanıcı bilgilerinizi tam olarak giriniz")));
        return false;
    }
    if (EKredi->text().isEmpty() || COriginator->currentText().isEmpty()) {
        infoBox(Translate(QStringLiteral("Lütfen \"Bilgileri İste\" butonuna basarak")) + u'\n' +
                Translate(QStringLiteral("Kredi ve Originator bilgilerinizi ayarlayınız")));
        return false;
    }
    const QString message = MessageText();
    if (Memo1->toPlainText().isEmpty()) {
        infoBox(Translate(QStringLiteral("Lütfen mesajınızı giriniz")));
        return false;
    }
    const QString number = EGsmNo->text().trimmed();
    if (number.isEmpty()) {
        infoBox(Translate(QStringLiteral("Lütfen telefon numarasını giriniz")));
        return false;
    }
    // A send without a bulk send before it starts a log of its own.
    if (SmsLogName.isEmpty()) {
        SmsLogName = NewSmsLogName();
        // The log's first entry is the message itself, as in the bulk path.
        AppendActionLog(SmsLogName, message);
    }
    try {
        PostGatewayRequest(
            SmsGatewayXml::SendRequest(EKullanici->text(), ESirket->text(), ESifre->text(), message, number));
    } catch (const EUserError& e) {
        // The failure is logged with its text and then re-thrown. In the bulk loop this ends the
        // run, so the remaining numbers are not sent.
        AppendActionLog(SmsLogName, number + u' ' + e.message());
        throw;
    }
    // A refused number is logged with the reason, so the log tells what was not sent.
    AppendActionLog(SmsLogName, LastReplyCodeText.isEmpty() ? number : number + u' ' + LastReplyCodeText);
    return true;
}

void TFSendSMS::BtnMesajGonderClick() {
    // The bulk send needs the phone book form to be open; without it the button does nothing.
    auto* book = dynamic_cast<SmsRecipients*>(FindOpenForm(QStringLiteral("FRehber")));
    if (!book) return;
    if (Memo1->toPlainText().isEmpty()) {
        infoBox(Translate(QStringLiteral("Lütfen mesajınızı giriniz")));
        return;
    }
    if (!ConfirmYesNo(QStringLiteral("Mesaj Seçili Tüm Kişilere Gönderilecektir"))) return;
    // The account is read from the settings on every bulk send and overwrites what was typed on
    // page 2. The password is asked for only when the setting is empty, and cancelling the prompt
    // stops the send.
    EKullanici->setText(ReadConfig(kSms, QStringLiteral("SMS Kullanıcı Kodu"), QString()));
    ESirket->setText(ReadConfig(kSms, QStringLiteral("SMS Şirket"), QString()));
    QString password = ReadConfig(kSms, QStringLiteral("SMS Şifre"), QString());
    if (password.isEmpty()) {
        const QString caption = Translate(QStringLiteral("Şifre"));
        if (!Ui().inputQuery(caption, caption, password, true)) return;
    }
    ESifre->setText(password);

    // Without credit and originator every send would stop with the same box: one is enough.
    m_boxShown = false;
    // m_boxShown was cleared just above, so only a box shown during this requestCredit call
    // suppresses the fallback box.
    if (!requestCredit()) {
        if (!m_boxShown)
            infoBox(Translate(QStringLiteral("Lütfen \"Bilgileri İste\" butonuna basarak")) + u'\n' +
                    Translate(QStringLiteral("Kredi ve Originator bilgilerinizi ayarlayınız")));
        return;
    }

    // A new log starts for each bulk run. SmsLogName stays set afterwards, so later single sends
    // from page 2 append to this log.
    SmsLogName = NewSmsLogName();
    AppendActionLog(SmsLogName, MessageText());
    // Walks the selected rows from last to first. focusSelectedRow makes each row current and
    // returns its number, and blank numbers are skipped. sendOne's result is ignored; a refusal is
    // already logged by sendOne.
    for (int i = book->selectedRowCount() - 1; i >= 0; --i) {
        const QString number = book->focusSelectedRow(i);
        if (number.trimmed().isEmpty()) continue;
        EGsmNo->setText(number);
        sendOne();
    }
    // The logs are flushed before the file is opened, so the viewer shows every entry of the run.
    FlushActionLogs();
    OpenInNotepad(AppFolder(QStringLiteral("Actions")) + SmsLogName);
    done(mrOk);
}
