// The web translation dialog: the request it sends for a text, the reply it reads, a service
// that fails or stays silent, and WebTranslate driving it.
#include "tst_langfixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace langtest;
using testsupport::HttpResponder;

namespace {

struct CevirFixture : LangFixture {
    std::unique_ptr<TFCevir> dialog;
    CevirFixture() {
        dialog = std::make_unique<TFCevir>();
        dialog->create();
        dialog->show();
        TFCevir::SelectLanguage(dialog->cbFrom, QStringLiteral("tr"));
        TFCevir::SelectLanguage(dialog->cbTo, QStringLiteral("en"));
    }
    QByteArray translate(const QString& text) {
        web.clearRequests();
        dialog->edtFrom->setText(text);
        dialog->btncevirClick();
        return web.requests().isEmpty() ? QByteArray() : web.requests().first().path;
    }
};

} // namespace

class TestCevir : public QObject {
    Q_OBJECT
private slots:
    void languagesFromTheSetupDatabase() {
        CevirFixture fx;
        QCOMPARE(fx.dialog->windowTitle(), QStringLiteral("Translate by Google"));
        QCOMPARE(fx.dialog->cbFrom->count(), 3);
        QCOMPARE(fx.dialog->cbFrom->currentText(), QStringLiteral("TURKCE"));
        QCOMPARE(fx.dialog->cbTo->currentData().toString(), QStringLiteral("EN"));
        QVERIFY(fx.dialog->imgGoogle->isVisible());
        // Reopening the list keeps the choice.
        fx.dialog->ReopenLanguages();
        QCOMPARE(fx.dialog->cbTo->currentData().toString(), QStringLiteral("EN"));
    }

    // Every letter goes as percent-encoded UTF-8, and the characters that would cut or change
    // the query are encoded too.
    void requestText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("ampersand") << QStringLiteral("&") << QByteArray("%26");
        QTest::newRow("blank") << QStringLiteral(" ") << QByteArray("%20");
        QTest::newRow("upper C cedilla") << QStringLiteral("Ç") << QByteArray("%C3%87");
        QTest::newRow("lower soft g") << QStringLiteral("ğ") << QByteArray("%C4%9F");
        QTest::newRow("upper S cedilla") << QStringLiteral("Ş") << QByteArray("%C5%9E");
        QTest::newRow("lower u umlaut") << QStringLiteral("ü") << QByteArray("%C3%BC");
        QTest::newRow("dotted I") << QStringLiteral("İ") << QByteArray("%C4%B0");
        QTest::newRow("dotless i") << QStringLiteral("ı") << QByteArray("%C4%B1");
        QTest::newRow("plus, hash, percent") << QStringLiteral("a+b#c%d") << QByteArray("a%2Bb%23c%25d");
        QTest::newRow("phrase") << QStringLiteral("Oda Çıkış")
                                << QByteArray("Oda%20%C3%87%C4%B1k%C4%B1%C5%9F");
    }
    void requestText() {
        QFETCH(QString, text);
        QFETCH(QByteArray, sent);
        CevirFixture fx;
        const QByteArray path = fx.translate(text);
        QCOMPARE(path, "/ajax/services/language/translate?v=1.0&q=" + sent + "&langpair=tr%7Cen");
        const QByteArray head = fx.web.requests().first().head;
        QVERIFY(head.contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)"));
        QVERIFY(head.contains("Accept: text/html, */*"));
        QCOMPARE(fx.dialog->edtTo->text(), QStringLiteral("X"));
        QVERIFY(fx.dialog->lblDurum->text().isEmpty());
    }

    void nothingForAnEmptyText() {
        CevirFixture fx;
        fx.dialog->edtTo->setText(QStringLiteral("eski"));
        QVERIFY(fx.translate(QString()).isEmpty());
        QCOMPARE(fx.dialog->edtTo->text(), QStringLiteral("eski"));
    }

    void languagesRequired_data() {
        QTest::addColumn<bool>("from");
        QTest::addColumn<QString>("message");
        QTest::newRow("no source") << true << QStringLiteral("Hangi Dilden Çevirileceğini Seçiniz!");
        QTest::newRow("no target") << false << QStringLiteral("Hangi Dile Çevirileceğini Seçiniz!");
    }
    void languagesRequired() {
        QFETCH(bool, from);
        QFETCH(QString, message);
        CevirFixture fx;
        TFCevir::SelectLanguage(from ? fx.dialog->cbFrom : fx.dialog->cbTo, QStringLiteral("xx"));
        QCOMPARE(UserErrorOf([&] { fx.translate(QStringLiteral("Oda")); }), message);
        QVERIFY(fx.web.requests().isEmpty());
    }

    void replyEntities_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("entities") << ServiceReply("Tom \\u0026 Jerry &amp; &quot;A&#34; &lt;b&gt; it&#39;s")
                                  << QStringLiteral("Tom & Jerry & \"A\" <b> it's");
        QTest::newRow("UTF-8") << ServiceReply("Gr\xc3\xbc\xc3\x9f Gott") << QStringLiteral("Grüß Gott");
    }
    void replyEntities() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        CevirFixture fx;
        fx.web.script({200, reply});
        fx.translate(QStringLiteral("Merhaba"));
        QCOMPARE(fx.dialog->edtTo->text(), shown);
        QVERIFY(fx.dialog->lastRequestTranslated());
    }

    // A failed request, or a reply without a translation: edtTo shows the source text and the
    // dialog says what went wrong.
    void failureShownInTheDialog_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("boom");
        QTest::newRow("no translatedText") << 200 << QByteArray("{\"responseStatus\": 400}");
    }
    void failureShownInTheDialog() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        CevirFixture fx;
        fx.web.script({status, body});
        fx.translate(QStringLiteral("Merhaba"));
        QCOMPARE(fx.dialog->edtTo->text(), QStringLiteral("Merhaba"));
        QVERIFY(!fx.dialog->lastRequestTranslated());
        QVERIFY(fx.dialog->lblDurum->text().startsWith(QStringLiteral("Çeviri alınamadı: ")));
        // The next good answer clears the message.
        fx.translate(QStringLiteral("Oda"));
        QCOMPARE(fx.dialog->edtTo->text(), QStringLiteral("X"));
        QVERIFY(fx.dialog->lblDurum->text().isEmpty());
    }

    void silentServiceTimesOut() {
        CevirFixture fx;
        fx.setConfig("Translation Service Timeout", QStringLiteral("1"));
        HttpResponder::Reply silent;
        silent.silent = true;
        fx.web.script(silent);
        QElapsedTimer t;
        t.start();
        fx.translate(QStringLiteral("Merhaba"));
        QVERIFY2(t.elapsed() < 30000, "the request waited past its time-out");
        QCOMPARE(fx.dialog->edtTo->text(), QStringLiteral("Merhaba"));
        QVERIFY(!fx.dialog->lblDurum->text().isEmpty());
        // Through WebTranslate a silent service gives no translation at all.
        fx.web.script(silent);
        QCOMPARE(WebTranslate(QStringLiteral("Merhaba"), QStringLiteral("EN")), QString());
        QVERIFY(FCevir);
        QCOMPARE(FCevir->edtTo->text(), QStringLiteral("Merhaba"));
    }

    // WebTranslate goes through the global dialog: languages set, "&" and "%" taken out, the
    // dialog shown with its progress bar full, the translation returned.
    void webTranslateDrivesTheDialog() {
        LangFixture fx;
        fx.web.script({200, ServiceReply("Room & Board")});
        QVERIFY(!FCevir);
        QCOMPARE(WebTranslate(QStringLiteral("Oda & %Kahvaltı"), QStringLiteral("EN")),
                 QStringLiteral("Room & Board"));
        QVERIFY(FCevir);
        QVERIFY(FCevir->isVisible());
        QCOMPARE(FCevir->cbFrom->currentData().toString(), QStringLiteral("TR"));
        QCOMPARE(FCevir->cbTo->currentData().toString(), QStringLiteral("EN"));
        QCOMPARE(FCevir->edtFrom->text(), QStringLiteral("Oda  Kahvaltı"));
        QCOMPARE(FCevir->PB->value(), FCevir->PB->maximum());
        QCOMPARE(fx.web.requests().size(), 1);
        QCOMPARE(
            fx.web.requests().first().path,
            QByteArray("/ajax/services/language/translate?v=1.0&q=Oda%20%20Kahvalt%C4%B1&langpair=tr%7Cen"));
        // The dialog is reused; a failure leaves WebTranslate empty.
        QPointer<TFCevir> first = FCevir;
        fx.web.script({500, "down"});
        QCOMPARE(WebTranslate(QStringLiteral("Kapı"), QStringLiteral("en")), QString());
        QCOMPARE(FCevir.data(), first.data());
        // Closing only hides it.
        FCevir->btnKapat->click();
        QVERIFY(first && !first->isVisible());
        // Switched off: nothing is asked.
        fx.setConfig("Use Google Translation", QStringLiteral("0"));
        fx.web.clearRequests();
        QCOMPARE(WebTranslate(QStringLiteral("Kapı"), QStringLiteral("en")), QString());
        QVERIFY(fx.web.requests().isEmpty());
    }
};

QTEST_MAIN(TestCevir)
#include "tst_cevir.moc"
