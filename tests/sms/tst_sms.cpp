/*
 * Tests an SMS dialog against a local HTTP responder that answers each request with the next
 * scripted reply. Together the tests cover the request bodies byte for byte, the mapping of reply
 * codes to texts, credit and originator parsing, sends to a phone book selection, failures, the
 * log files, and keeping the password out of every log. initTestCase builds the template database
 * once. init gives every test a fresh fixture on a copy of that template, and cleanup destroys it.
 * Each test reads the recorded requests, message texts and desktop URLs from the fixture
 * afterwards.
 */
#include "SmsFixture.h"

#include "ActionLog.h"
#include "Errors.h"
#include "RehberActions.h"
#include "SmsGatewayXml.h"
#include "SmsRecipients.h"
#include "TFSendSMS.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

using Reply = testsupport::HttpResponder::Reply;

Reply ok(const QByteArray& body) {
    return Reply{200, body, false};
}

// The open phone book as the SMS dialog sees it: its selected rows' CEPTEL values, and the
// rows it was asked to focus.
class FakeRehber : public QWidget, public SmsRecipients {
public:
    explicit FakeRehber(QStringList numbers) : numbers(std::move(numbers)) {
        setObjectName(QStringLiteral("FRehber"));
    }
    QStringList numbers;
    QList<int> focused;
    int selectedRowCount() const override { return int(numbers.size()); }
    // Records each row index the dialog asks for and returns that row's number; an empty string
    // stands for a row without a number.
    QString focusSelectedRow(int i) override {
        focused << i;
        return numbers.at(i);
    }
};

// Holds &, <, > and a non-ASCII letter, so both XML escaping and UTF-8 encoding show in the
// request bodies. Both the raw and the escaped form are searched for in the logs.
const QString kPassword = QStringLiteral("s3cr&t<Şifre>");

} // namespace

class TestSms : public QObject {
    Q_OBJECT
    QTemporaryDir templateDir;
    QString templateFile;
    std::unique_ptr<SmsFixture> fx;

    // create() must run before the widgets are used. The 3000 ms limit applies to each gateway
    // request.
    std::unique_ptr<TFSendSMS> makeForm() {
        auto form = std::make_unique<TFSendSMS>();
        form->create();
        form->setTimeoutMs(3000);
        return form;
    }
    void fillAccount(TFSendSMS& form, const QString& password = kPassword) {
        form.EKullanici->setText(QStringLiteral("otel"));
        form.ESirket->setText(QStringLiteral("ŞİRKET"));
        form.ESifre->setText(password);
    }
    // Stands in for an earlier credit reply, since a single send refuses to go without a credit
    // value and an originator.
    void fillCredit(TFSendSMS& form) {
        form.EKredi->setText(QStringLiteral("100"));
        form.COriginator->addItem(QStringLiteral("OSTREL"));
    }
    // Sends to a phone book selection take the account from these configuration keys rather than
    // from the edit fields.
    void configureAccount() {
        WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Kullanıcı Kodu"), QStringLiteral("otel"));
        WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Şirket"), QStringLiteral("ŞİRKET"));
        WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Şifre"), kPassword);
    }
    QList<QByteArray> bodies() const {
        QList<QByteArray> out;
        for (const auto& r : fx->gateway.requests())
            out << r.body;
        return out;
    }

private slots:
    void initTestCase() {
        templateFile = templateDir.path() + "/template.db";
        SmsFixture::MakeTemplate(templateFile);
    }
    void init() { fx = std::make_unique<SmsFixture>(templateFile); }
    void cleanup() { fx.reset(); }

    void createdEmptyWithMaskedPassword() {
        auto form = makeForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Ruruvuz SMS"));
        for (QLineEdit* e : {form->EKullanici, form->ESifre, form->ESirket, form->EKredi, form->EGsmNo})
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QVERIFY(form->Memo1->toPlainText().isEmpty());
        QCOMPARE(form->COriginator->count(), 0);
        QCOMPARE(form->ESifre->echoMode(), QLineEdit::Password);
        QCOMPARE(form->PageControl1->count(), 2);
        QCOMPARE(form->PageControl1->currentIndex(), 0);
    }

    // Ctrl+Tab in the memo changes the page instead of typing a tab. From the last page it wraps
    // back to page 0.
    void ctrlTabReachesTheSecondPage() {
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        form->Memo1->setFocus();
        QTest::keyClick(form->Memo1, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(form->PageControl1->currentIndex(), 1);
        QTest::keyClick(form->PageControl1->currentWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(form->PageControl1->currentIndex(), 0);
        QVERIFY(!form->Memo1->toPlainText().contains(u'\t'));
    }

    void requestsByteForByte() {
        auto form = makeForm();
        fillAccount(*form);
        // The first reply, read as credit 250 and originator OSTREL, satisfies the checks for the
        // send. The second reply answers the send itself.
        fx->gateway.script(ok("250\nOSTREL\n"));
        fx->gateway.script(ok("OK"));
        form->BtnBilgiIsteClick();
        form->Memo1->setPlainText(QStringLiteral("Çay & <kek>\nİyi günler\x01"));
        form->EGsmNo->setText(QStringLiteral("05321234567"));
        form->BtnGonderClick();
        const auto requests = fx->gateway.requests();
        QCOMPARE(requests.size(), 2);
        for (const auto& r : requests) {
            QCOMPARE(r.method, QByteArray("GET"));
            QCOMPARE(r.path, QByteArray("/com.ruruvuz"));
        }
        // The user name is joined to the account with a hyphen, the password is XML-escaped, and
        // Action 4 asks for credit.
        QCOMPARE(requests[0].body, QStringLiteral("<MainReportRoot><UserName>otel-ŞİRKET</UserName>"
                                                  "<PassWord>s3cr&amp;t&lt;Şifre&gt;</PassWord>"
                                                  "<Action>4</Action></MainReportRoot>")
                                       .toUtf8());
        // The memo's LF goes out as CR LF, & < > are escaped and the \x01 is dropped. Originator
        // and SDate are sent as empty elements here.
        QCOMPARE(requests[1].body,
                 QStringLiteral("<MainmsgBody><UserName>otel-ŞİRKET</UserName>"
                                "<PassWord>s3cr&amp;t&lt;Şifre&gt;</PassWord><Action>0</Action>"
                                "<Mesgbody>Çay &amp; &lt;kek&gt;\r\nİyi günler</Mesgbody>"
                                "<Numbers>05321234567</Numbers><Originator></Originator><SDate></SDate>"
                                "</MainmsgBody>")
                     .toUtf8());
    }

    void replyCodes_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("result");
        const char* texts[] = {"Hatalı Kullanıcı Adı/Parola",
                               "Yetersiz kredi",
                               "Tanımsız Action değeri",
                               "Gelen XML Yok",
                               "XML Düğümü eksik ve ya hatalı",
                               "Tanımsız Originator",
                               "MsgId yok",
                               "Verilen tarihlerde gönderilmiş rapor yok",
                               "Tarih alanları boş hatalı",
                               "SMS gönderilemedi",
                               "Tanımlanamayan hata!!!",
                               "Admin yetkisiyle ulaşılan bir alana Adminden başkası ulaşmaya çalıştı",
                               "Rapor istenen User yok",
                               "Eksik bilgi girişi.Yeni User oluşturulamadı",
                               "Eklenmeye çalışılan User mevcut",
                               "User başarıyla eklendi"};
        for (int i = 0; i < 16; ++i) {
            // rightJustified pads to two digits, so i = 0 gives "01" and i = 15 gives "16".
            const QByteArray code = QByteArray::number(i + 1).rightJustified(2, '0');
            QTest::newRow(code.constData()) << code << QString::fromUtf8(texts[i]) << QString();
        }
        // Blanks and CR LF around the reply are ignored before the code is matched.
        QTest::newRow("code with CR LF and blanks") << QByteArray(" 02\r\n") << "Yetersiz kredi" << QString();
        QTest::newRow("other text") << QByteArray("ID:4711") << QString() << "ID:4711";
        // Only the whole reply 01 to 16 counts as a code. 00, 17 and a code followed by more text
        // are returned unchanged and show nothing.
        QTest::newRow("17 is no code") << QByteArray("17") << QString() << "17";
        QTest::newRow("00 is no code") << QByteArray("00") << QString() << "00";
        QTest::newRow("a code inside text") << QByteArray("01 2") << QString() << "01 2";
    }
    void replyCodes() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        QFETCH(QString, result);
        auto form = makeForm();
        fx->gateway.script(ok(reply));
        // For a code, PostGatewayRequest returns an empty string, shows the code's text in one
        // message box and keeps it in LastReplyCodeText. Any other reply is returned as it is, and
        // the stored text is empty.
        QCOMPARE(form->PostGatewayRequest(QStringLiteral("<x/>")), result);
        QCOMPARE(fx->ui.boxes(), shown.isEmpty() ? QStringList() : QStringList{shown});
        QCOMPARE(form->LastReplyCodeText, shown);
    }

    void creditAndOriginators_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QStringList>("originators");
        // The first line is the credit and each further line an originator. A final LF is
        // optional, CR is dropped, and a credit with no further lines leaves the originator list
        // empty.
        QTest::newRow("final LF") << QByteArray("1500\nOSTREL\nOTEL\n") << "1500"
                                  << QStringList{"OSTREL", "OTEL"};
        QTest::newRow("no final LF keeps the last")
            << QByteArray("1500\nOSTREL\nOTEL") << "1500" << QStringList{"OSTREL", "OTEL"};
        QTest::newRow("CR LF") << QByteArray("1500\r\nOSTREL\r\n") << "1500" << QStringList{"OSTREL"};
        QTest::newRow("credit only") << QByteArray("1500") << "1500" << QStringList();
    }
    void creditAndOriginators() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, credit);
        QFETCH(QStringList, originators);
        auto form = makeForm();
        fillAccount(*form);
        fx->gateway.script(ok(reply));
        form->BtnBilgiIsteClick();
        QCOMPARE(form->EKredi->text(), credit);
        QCOMPARE(form->Originators(), originators);
        // value(0) gives an empty string when there are no originators, which matches an empty
        // combo's currentText.
        QCOMPARE(form->COriginator->currentText(), originators.value(0));
    }

    void missingFields_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        const QString params =
            QStringLiteral("Bağlantı parametreleri eksik.Lütfen bilgilerinizi kontrol ediniz");
        QTest::newRow("credit without user") << "BtnBilgiIste"
                                             << "EKullanici" << params;
        QTest::newRow("credit without password") << "BtnBilgiIste"
                                                 << "ESifre" << params;
        QTest::newRow("credit without account") << "BtnBilgiIste"
                                                << "ESirket" << params;
        const QString account = QStringLiteral("Lütfen kullanıcı bilgilerinizi tam olarak giriniz");
        QTest::newRow("send without user") << "BtnGonder"
                                           << "EKullanici" << account;
        QTest::newRow("send without password") << "BtnGonder"
                                               << "ESifre" << account;
        QTest::newRow("send without account") << "BtnGonder"
                                              << "ESirket" << account;
        const QString credit = QStringLiteral(
            "Lütfen \"Bilgileri İste\" butonuna basarak\nKredi ve Originator bilgilerinizi ayarlayınız");
        QTest::newRow("send without credit") << "BtnGonder"
                                             << "EKredi" << credit;
        QTest::newRow("send without originator") << "BtnGonder"
                                                 << "COriginator" << credit;
        QTest::newRow("send without message") << "BtnGonder"
                                              << "Memo1"
                                              << "Lütfen mesajınızı giriniz";
        QTest::newRow("send without number") << "BtnGonder"
                                             << "EGsmNo"
                                             << "Lütfen telefon numarasını giriniz";
    }
    void missingFields() {
        QFETCH(QString, button);
        QFETCH(QString, blank);
        QFETCH(QString, message);
        auto form = makeForm();
        fillAccount(*form);
        fillCredit(*form);
        form->Memo1->setPlainText(QStringLiteral("Merhaba"));
        form->EGsmNo->setText(QStringLiteral("05321234567"));
        // Every row empties one field of an otherwise complete form, looked up by object name, and
        // then clicks the button named in the row.
        QObject* target = form->findChild<QObject*>(blank);
        QVERIFY(target);
        if (auto* e = qobject_cast<QLineEdit*>(target)) e->clear();
        if (auto* c = qobject_cast<QComboBox*>(target)) c->clear();
        if (auto* m = qobject_cast<QPlainTextEdit*>(target)) m->clear();
        form->findChild<QPushButton*>(button)->click();
        // A check may answer through the framework's message form or through a message box, so the
        // two are joined. Exactly one message and no request are expected.
        const QStringList shown = fx->ui.infos + fx->ui.boxes();
        QCOMPARE(shown, QStringList{message});
        QCOMPARE(fx->gateway.requests().size(), 0);
    }

    void bulkSendSkipsRowsWithoutNumber() {
        configureAccount();
        FakeRehber book({QStringLiteral("05320000001"), QString(), QStringLiteral("05320000003")});
        book.show();
        auto form = makeForm();
        form->Memo1->setPlainText(QStringLiteral("Kampanya"));
        // Three replies are consumed in turn: the credit request, "02" for the first send, and
        // "OK" for the second. Row 1 has no number and gets no request.
        fx->gateway.script(ok("90\nOSTREL\n"));
        fx->gateway.script(ok("02"));
        fx->gateway.script(ok("OK"));
        form->show();
        form->BtnMesajGonder->click();

        // The confirmation is answered Ok because no confirm answers were queued.
        QCOMPARE(fx->ui.infos, QStringList{"Mesaj Seçili Tüm Kişilere Gönderilecektir"});
        // Rows are visited from last to first, so the first send goes to row 2's number.
        QCOMPARE(book.focused, (QList<int>{2, 1, 0}));
        const auto requests = fx->gateway.requests();
        QCOMPARE(requests.size(), 3);
        QVERIFY(requests[1].body.contains("<Numbers>05320000003</Numbers>"));
        QVERIFY(requests[2].body.contains("<Numbers>05320000001</Numbers>"));
        // "02" on the first send is shown; the second is still sent.
        QCOMPARE(fx->ui.boxes(), QStringList{"Yetersiz kredi"});
        const QString log = TFSendSMS::NewSmsLogName();
        QCOMPARE(form->SmsLogName, log);
        // The log holds the message first, then one entry per number that was sent, followed by
        // the reply text when a code was shown.
        QCOMPARE(fx->logLines(log), (QStringList{"Kampanya", "05320000003 Yetersiz kredi", "05320000001"}));
        // The finished log is handed to the desktop as a file URL, which the fixture catches
        // instead of opening.
        QCOMPARE(fx->desktop.urls.size(), 1);
        QCOMPARE(fx->desktop.urls[0].toLocalFile(), fx->home.path() + "/Actions/" + log);
        QCOMPARE(form->ModalResult(), int(mrOk));
    }

    void bulkSendAsksForAMissingPassword() {
        configureAccount();
        // An empty configured password makes the send ask for one. The first input is cancelled
        // and sends nothing; the second uses the typed text in the credit request.
        WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Şifre"), QString());
        FakeRehber book({QStringLiteral("05320000001")});
        book.show();
        auto form = makeForm();
        form->Memo1->setPlainText(QStringLiteral("Kampanya"));
        fx->ui.answerInputCancel();
        form->BtnMesajGonderClick();
        QCOMPARE(fx->gateway.requests().size(), 0);
        fx->ui.answerInput(QStringLiteral("yazılan"));
        fx->gateway.script(ok("90\nOSTREL\n"));
        fx->gateway.script(ok("OK"));
        form->BtnMesajGonderClick();
        QCOMPARE(fx->gateway.requests().size(), 2);
        QVERIFY(fx->gateway.requests()[0].body.contains("<PassWord>yazılan</PassWord>"));
    }

    void bulkSendStopsWhenNotConfirmedOrNoBook() {
        configureAccount();
        auto form = makeForm();
        form->Memo1->setPlainText(QStringLiteral("Kampanya"));
        // With no phone book shown the send stops before asking anything. With a book shown, a No
        // answer stops it before any request and before a log is named.
        form->BtnMesajGonderClick(); // no phone book open
        QVERIFY(fx->ui.infos.isEmpty());
        FakeRehber book({QStringLiteral("05320000001")});
        book.show();
        fx->ui.confirmAnswers << mrNo;
        form->BtnMesajGonderClick();
        QCOMPARE(fx->gateway.requests().size(), 0);
        QVERIFY(form->SmsLogName.isEmpty());
    }

    void failedCreditStopsTheBulkSendWithOneMessage_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("shown");
        // Code 01 is refused, and "90\n" gives a credit but no originator. Either way the send
        // ends after the credit request with exactly one message, no row is focused and no log is
        // opened.
        QTest::newRow("refused") << QByteArray("01") << QStringList{"Hatalı Kullanıcı Adı/Parola"};
        QTest::newRow("no originator") << QByteArray("90\n")
                                       << QStringList{"Lütfen \"Bilgileri İste\" butonuna basarak\nKredi ve "
                                                      "Originator bilgilerinizi ayarlayınız"};
    }
    void failedCreditStopsTheBulkSendWithOneMessage() {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, shown);
        configureAccount();
        FakeRehber book(
            {QStringLiteral("05320000001"), QStringLiteral("05320000002"), QStringLiteral("05320000003")});
        book.show();
        auto form = makeForm();
        form->Memo1->setPlainText(QStringLiteral("Kampanya"));
        fx->gateway.script(ok(reply));
        form->BtnMesajGonderClick();
        QCOMPARE(fx->gateway.requests().size(), 1);
        QCOMPARE(fx->ui.boxes(), shown);
        QVERIFY(book.focused.isEmpty());
        QVERIFY(fx->desktop.urls.isEmpty());
    }

    void sendWithoutBulkSendNamesALog() {
        auto form = makeForm();
        fillAccount(*form);
        fillCredit(*form);
        form->Memo1->setPlainText(QStringLiteral("Tek"));
        form->EGsmNo->setText(QStringLiteral("05321234567"));
        fx->gateway.script(ok("OK"));
        form->BtnGonderClick();
        // A single send also names its log from the clock, so under the fixed clock it matches
        // NewSmsLogName.
        QCOMPARE(form->SmsLogName, TFSendSMS::NewSmsLogName());
        QCOMPARE(fx->logLines(form->SmsLogName), (QStringList{"Tek", "05321234567"}));
    }

    void logNameIsTheDateTimeValueTimesThousand() {
        // 16.12.2026 14:24 is 46372.6 days after 30.12.1899.
        QCOMPARE(TFSendSMS::NewSmsLogName(), QStringLiteral("SMS46372600.Txt"));
        fx->clock.set(QDateTime(QDate(2026, 12, 16), QTime(14, 25, 30)));
        // 14:25:30 is 51930 s into the day, or 0.601042 days. Times 1000 that gives 46372601.04,
        // and the name keeps 46372601.
        QCOMPARE(TFSendSMS::NewSmsLogName(), QStringLiteral("SMS46372601.Txt"));
    }

    void failures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused connection") << 0 << "HTTP isteği yapılamadı. (283)";
        QTest::newRow("silent responder") << 1 << "Dönüş bilgisi alınamadı. (287)";
        QTest::newRow("HTTP 500") << 2 << "Dönüş bilgisi alınamadı. (287)";
        QTest::newRow("no address") << 3 << "SMS sunucu adresi tanımlı değil.";
        // Read up to the cap, not for the whole time-out.
        const QString tooLarge = QStringLiteral("Sunucunun cevabı çok büyük (en çok 64 KB); okunmadı.");
        QTest::newRow("endless reply") << 4 << tooLarge;
        QTest::newRow("a length above the cap") << 5 << tooLarge;
    }
    void failures() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        auto form = makeForm();
        form->setTimeoutMs(400);
        // Listening on port 0 picks a free port, and closing it right away leaves a port that
        // refuses the connection.
        if (kind == 0) {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            const quint16 port = closed.serverPort();
            closed.close();
            WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Gateway Address"),
                        QStringLiteral("http://127.0.0.1:%1").arg(port));
        } else if (kind == 1) {
            fx->gateway.script(Reply{200, QByteArray(), true});
        } else if (kind == 2) {
            // A 500 status is treated like no reply even with an "OK" body.
            fx->gateway.script(Reply{500, QByteArray("OK")});
        } else if (kind == 4) {
            Reply endless{200, QByteArray("<R>1</R>")};
            endless.endless = true;
            fx->gateway.script(endless);
            // The long time-out shows that the endless reply is cut at the size cap rather than by
            // the time-out.
            form->setTimeoutMs(30000);
        } else if (kind == 5) {
            // 1 << 20 is 1048576 bytes, far above the 64 KB cap.
            fx->gateway.script(ok(QByteArray(1 << 20, 'x')));
        } else {
            WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Gateway Address"), QString());
        }
        QElapsedTimer t;
        t.start();
        QString raised;
        try {
            form->PostGatewayRequest(SmsGatewayXml::CreditRequest("otel", "A", kPassword));
        } catch (const EUserError& e) {
            raised = e.message();
        }
        QCOMPARE(raised, message);
        if (kind == 1) QVERIFY(t.elapsed() >= 350);
        // An empty address fails before any request is made.
        if (kind == 3) QCOMPARE(fx->gateway.requests().size(), 0);
    }

    // A hostile gateway's credit reply fills neither memory nor the originator box: a million
    // lines are refused at the reply's cap, a short reply of too many originators as such.
    void floodedCreditReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("box");
        QTest::newRow("a million lines")
            << "1500\n" + QByteArray("ORIGINATOR\n").repeated(1000000)
            << "Sunucudan bilgi alınamıyor. (393)\nSunucunun cevabı çok büyük (en çok 64 KB); okunmadı."
            << "";
        // Lines "O0" to "O999" make a reply of only a few KB, under the size cap. Their count of
        // 1000 is above the limit of 100 and is shown in a box instead of raised.
        QByteArray many = "1500\n";
        for (int i = 0; i < 1000; ++i)
            many += "O" + QByteArray::number(i) + "\n";
        QTest::newRow("a thousand originators")
            << many << ""
            << "Sunucunun cevabında 1000 originator var (en çok 100); bilgiler alınmadı.";
    }
    void floodedCreditReply() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, raised);
        QFETCH(QString, box);
        auto form = makeForm();
        fillAccount(*form);
        fillCredit(*form); // from an earlier reply
        fx->gateway.script(ok(reply));
        QString got;
        try {
            form->BtnBilgiIsteClick();
        } catch (const EUserError& e) {
            got = e.message();
        }
        QCOMPARE(got, raised);
        QCOMPARE(fx->ui.boxes(), box.isEmpty() ? QStringList() : QStringList{box});
        // Refused whole: what the last good reply set stays.
        QCOMPARE(form->Originators(), QStringList{"OSTREL"});
        QCOMPARE(form->EKredi->text(), QString("100"));
    }

    void creditFailureRaises393() {
        auto form = makeForm();
        fillAccount(*form);
        // A 500 on the credit request raises only the 393 text, with no second line.
        fx->gateway.script(Reply{500, QByteArray()});
        QString raised;
        try {
            form->BtnBilgiIsteClick();
        } catch (const EUserError& e) {
            raised = e.message();
        }
        QCOMPARE(raised, QStringLiteral("Sunucudan bilgi alınamıyor. (393)"));
    }

    void failedSendIsLoggedWithItsReason() {
        auto form = makeForm();
        fillAccount(*form);
        fillCredit(*form);
        form->Memo1->setPlainText(QStringLiteral("Tek"));
        form->EGsmNo->setText(QStringLiteral("05321234567"));
        fx->gateway.script(Reply{500, QByteArray()});
        // The failure propagates out of BtnGonderClick, yet the log already holds the message and
        // the number with the reason (287).
        QVERIFY_THROWS_EXCEPTION(EUserError, form->BtnGonderClick());
        QCOMPARE(fx->logLines(form->SmsLogName),
                 (QStringList{"Tek", "05321234567 Dönüş bilgisi alınamadı. (287)"}));
    }

    void passwordNeverLogged() {
        // Also sends action logs to SQL, whose statements the fixture records. The three replies
        // are the credit request, "05" shown as a code, and a 500 that raises.
        SqlActionLog = true;
        configureAccount();
        FakeRehber book({QStringLiteral("05320000001"), QStringLiteral("05320000002")});
        book.show();
        auto form = makeForm();
        form->Memo1->setPlainText(QStringLiteral("Kampanya"));
        fx->gateway.script(ok("90\nOSTREL\n"));
        fx->gateway.script(ok("05"));
        fx->gateway.script(Reply{500, QByteArray()});
        form->show();
        form->BtnMesajGonder->click(); // the boundary shows (and logs) the failure
        // Writes the pending action logs out before the files are read.
        FlushActionLogs();
        QCOMPARE(fx->gateway.requests().size(), 3);
        QVERIFY(!fx->ui.boxes().isEmpty());
        QVERIFY(QFile::exists(fx->home.path() + "/Actions/" + form->SmsLogName));
        const QByteArray secret = kPassword.toUtf8();
        const QByteArray escaped = SmsGatewayXml::EscapeText(kPassword).toUtf8();
        // Both the raw and the escaped password are searched for, in the action and error files
        // and in every text the UI showed. The SQL statements must not carry the password element
        // at all.
        for (const QString& folder : {QStringLiteral("Actions"), QStringLiteral("Errors")}) {
            const QByteArray all = fx->filesUnder(folder);
            QVERIFY2(!all.contains(secret) && !all.contains(escaped), qPrintable(folder));
        }
        for (const QString& call : fx->ui.texts())
            QVERIFY2(!call.contains(kPassword) && !call.contains(QString::fromUtf8(escaped)),
                     qPrintable(call));
        for (const QString& sql : fx->statements)
            QVERIFY2(!sql.contains(QStringLiteral("<PassWord>")), qPrintable(sql));
    }

    void escapeDropsControlCharacters() {
        // Tab, CR and LF are kept, other control characters such as \x01 and \x1f are dropped, and
        // & < > are escaped.
        QCOMPARE(SmsGatewayXml::EscapeText(QStringLiteral("a\x01\tb\r\nc\x1f&<>")),
                 QStringLiteral("a\tb\r\nc&amp;&lt;&gt;"));
    }

    void mailtoEncodesEachAddress() {
        const QStringList addresses{QStringLiteral("ayse@example.com"), QString(),
                                    QStringLiteral("x@example.com?x=1"),
                                    QStringLiteral("mehmet@example.com")};
        // The empty address is skipped, and every address is followed by a semicolon, the last one
        // included.
        QVERIFY(OpenRehberMail(addresses));
        QCOMPARE(fx->desktop.urls.size(), 1);
        const QUrl url = fx->desktop.urls[0];
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        // "?" and "=" inside an address are percent-encoded, so the address cannot start a query
        // part.
        QCOMPARE(url.toEncoded(),
                 QByteArray("mailto:ayse@example.com;x@example.com%3Fx%3D1;mehmet@example.com;"));
        QVERIFY(!url.hasQuery());
        QCOMPARE(url.path(QUrl::FullyDecoded),
                 QStringLiteral("ayse@example.com;x@example.com?x=1;mehmet@example.com;"));
    }

    void cariCardsCopied_data() {
        QTest::addColumn<bool>("sqlServer");
        QTest::newRow("SQL Server text") << true;
        QTest::newRow("SQLite text") << false;
    }
    void cariCardsCopied() {
        QFETCH(bool, sqlServer);
        const QString db = fx->home.path() + "/cari.db";
        const QString longName = QString(60, u'Ü');
        // REHBER starts with two rows. CARI adds an existing name, a new firm, a NULL name and a
        // 60-character name, and only the new firm and the long name are copied, which gives 4
        // rows.
        QVERIFY(testsupport::ExecSqlite(
            db,
            "CREATE TABLE REHBER (COUNTER INTEGER PRIMARY KEY, ADISOYADI VARCHAR(50), ISADRES VARCHAR(55),"
            " ISADRES2 VARCHAR(40), ISADRES3 VARCHAR(20), EMAIL VARCHAR(50), CEPTEL VARCHAR(14),"
            " ISFAXNO VARCHAR(14), ISTEL VARCHAR(20), ISTEL2 VARCHAR(14), GRUBU VARCHAR(10));"
            "CREATE TABLE CARI (UNVANI VARCHAR(100), ADRES1 VARCHAR(100), ADRES2 VARCHAR(100),"
            " EMAIL VARCHAR(100), GSM VARCHAR(30), FAX VARCHAR(30), TEL1 VARCHAR(30), TEL2 VARCHAR(30),"
            " GRUBU VARCHAR(30), STATUSU VARCHAR(30));"
            "INSERT INTO REHBER (ADISOYADI) VALUES (NULL);"
            "INSERT INTO REHBER (ADISOYADI) VALUES ('Var Olan');"
            "INSERT INTO CARI (UNVANI, GSM) VALUES ('Var Olan', '1');"
            "INSERT INTO CARI (UNVANI, ADRES1, GSM, GRUBU, STATUSU) VALUES ('Yeni Firma', 'Cadde', "
            "'053200000011111', 'TOPTANCILAR1', 'Durum');"
            "INSERT INTO CARI (UNVANI) VALUES (NULL);"
            "INSERT INTO CARI (UNVANI) VALUES ('" +
                longName + "');"));
        const QString sql = CariToRehberSql(sqlServer);
        QVERIFY(testsupport::ExecSqlite(db, sql));
        QCOMPARE(testsupport::SqliteValue(db, "SELECT COUNT(*) FROM REHBER").toInt(), 4);
        // GSM has 15 characters and CEPTEL holds 14, so the copy keeps the first 14.
        QCOMPARE(testsupport::SqliteValue(db, "SELECT CEPTEL FROM REHBER WHERE ADISOYADI = 'Yeni Firma'")
                     .toString(),
                 QStringLiteral("05320000001111"));
        // GRUBU is cut to REHBER's 10 characters, and STATUSU goes into ISADRES3.
        QCOMPARE(testsupport::SqliteValue(db, "SELECT GRUBU FROM REHBER WHERE ADISOYADI = 'Yeni Firma'")
                     .toString(),
                 QStringLiteral("TOPTANCILA"));
        QCOMPARE(testsupport::SqliteValue(db, "SELECT ISADRES3 FROM REHBER WHERE ADISOYADI = 'Yeni Firma'")
                     .toString(),
                 QStringLiteral("Durum"));
        // The long name becomes the fourth row, cut to 50 characters.
        QCOMPARE(testsupport::SqliteValue(db, "SELECT ADISOYADI FROM REHBER WHERE COUNTER = 4").toString(),
                 QString(50, u'Ü'));
        // Run again: nothing is copied twice, the cut long name included.
        QVERIFY(testsupport::ExecSqlite(db, sql));
        QCOMPARE(testsupport::SqliteValue(db, "SELECT COUNT(*) FROM REHBER").toInt(), 4);
        // Only the SQL Server variant uses SUBSTRING, yet both variants run against SQLite here.
        QCOMPARE(sql.contains(QLatin1String("SUBSTRING(")), sqlServer);
    }
};

QTEST_MAIN(TestSms)
#include "tst_sms.moc"
