// A bulk send of one message to 1,000 selected phone-book rows through the SMS dialog against a
// gateway stand-in on 127.0.0.1, compared with plain libcurl sending the same 1,000 requests
// (goal: at most 1.5). Prints the ratio.
#include "ActionLog.h"
#include "AppHome.h"
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "HttpResponder.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SmsGatewayXml.h"
#include "SmsRecipients.h"
#include "SqliteFile.h"
#include "TFConfirmMsgForm.h"
#include "TFSDM.h"
#include "TFSendSMS.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>

namespace {

using benchtiming::interleavedBestMilliseconds;

// Both paths send kRows + 1 = 1001 requests: plainCurl's loop runs i from 0 through kRows
// inclusive, and main checks that the gateway saw kRows + 1 requests after one bulk send.
constexpr int kRows = 1000;
// Set by main before any benchmark runs; bulkSend and plainCurl dereference it without a check, so
// they may only run after that assignment.
testsupport::HttpResponder* g_gateway = nullptr;

// Answers the confirmation form with mrOk so the bulk send goes ahead with no one at the keyboard;
// every other dialog gets the scripted answers of the base class.
class YesUi : public ScriptedUiServices {
public:
    int runModal(QDialog* dialog) override {
        if (qobject_cast<TFConfirmMsgForm*>(dialog)) return mrOk;
        return ScriptedUiServices::runModal(dialog);
    }
};

// Stands in as the recipient source, with every call reporting kRows selected rows; main shows it
// before the benchmarks run.
class Book : public QWidget, public SmsRecipients {
public:
    Book() { setObjectName(QStringLiteral("FRehber")); }
    int selectedRowCount() const override { return kRows; }
    QString focusSelectedRow(int i) override {
        // The index is padded with '0' to seven digits, so row 42 gives "0532" + "0000042" =
        // "05320000042", the same numbers plainCurl builds.
        return QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0'));
    }
};

// Installed in main as the handler for "file" URLs, so any QDesktopServices::openUrl on a file
// lands in this empty slot instead of starting another program.
class Desktop : public QObject {
    Q_OBJECT
public slots:
    void take(const QUrl&) {}
};

// Scripts the gateway's reply again before each send, then returns the form's ModalResult; main
// expects 1 from a full run.
size_t bulkSend() {
    g_gateway->script({200, QByteArrayLiteral("1000000\nOSTREL\n"), false});
    TFSendSMS form;
    form.create();
    // The text carries Turkish letters and the XML specials '&' and '<'; plainCurl sends the same
    // text, so both sides pay for encoding and escaping it.
    form.Memo1->setPlainText(QStringLiteral("Yılbaşı & <kampanya>"));
    form.BtnMesajGonderClick();
    return size_t(form.ModalResult());
}

// Builds each body with SmsGatewayXml::SendRequest and the credentials main writes into the
// config, opening and cleaning up one easy handle per request; returns the total reply bytes.
size_t plainCurl() {
    const QByteArray url = (g_gateway->baseUrl() + QStringLiteral("/com.ruruvuz")).toUtf8();
    size_t got = 0;
    for (int i = 0; i <= kRows; ++i) {
        const QByteArray body =
            SmsGatewayXml::SendRequest("otel", "A", "sifre", QStringLiteral("Yılbaşı & <kampanya>"),
                                       QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0')))
                .toUtf8();
        CURL* curl = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
        // An empty "Expect:" removes libcurl's default Expect: 100-continue header, so no request
        // waits for an interim reply before sending its body.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        // The request line says GET while POSTFIELDS still supplies the body.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        // The size is given explicitly, so libcurl does not measure the body with strlen.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // The unary + turns the captureless lambda into the plain function pointer libcurl needs;
        // returning size * n reports every byte as taken, and any smaller count would abort the
        // transfer.
        curl_easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t n, void* count) {
                *static_cast<size_t*>(count) += size * n;
                return size * n;
            });
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &got);
        // The result is not checked: a failed request only adds no bytes to got.
        curl_easy_perform(curl);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
    return got;
}

void BM_PlainCurl(benchmark::State& s) {
    for (auto _ : s)
        benchmark::DoNotOptimize(plainCurl());
}
void BM_BulkSend(benchmark::State& s) {
    for (auto _ : s)
        benchmark::DoNotOptimize(bulkSend());
}
BENCHMARK(BM_PlainCurl)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BulkSend)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is built, since that is when the platform plugin is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    AppHome::set(home.path());
    AppHome::setProgramArgs({});
    const QString file = home.path() + "/data.db";
    testsupport::ExecSqlite(file,
                            QStringLiteral("CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME "
                                           "VARCHAR(50), SECTIONSTR VARCHAR(200), KEYNAME VARCHAR(200), "
                                           "VALUESTR VARCHAR(200));"));
    YesUi ui;
    SetUi(&ui);
    Desktop desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "take");
    auto fsdm = std::make_unique<TFSDM>();
    fsdm->DB->BeforeConnect = nullptr;
    fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + file);
    // This reply is only a default; bulkSend scripts its own reply before every run.
    testsupport::HttpResponder gateway({200, QByteArrayLiteral("ID:1"), false});
    gateway.startListening();
    g_gateway = &gateway;
    WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Gateway Address"), gateway.baseUrl());
    // The same user code, company and password that plainCurl passes to SendRequest, so both sides
    // send the same bodies.
    WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Kullanıcı Kodu"), QStringLiteral("otel"));
    WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Şirket"), QStringLiteral("A"));
    WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Şifre"), QStringLiteral("sifre"));
    Book book;
    book.show();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Clears the requests left over from the library benchmarks, so the count checked below covers
    // this one bulk send only.
    gateway.clearRequests();
    const size_t result = bulkSend();
    // A mismatch is only printed; the program still returns 0.
    if (result != 1 || gateway.requests().size() != kRows + 1)
        std::printf("bulk send: %lld requests, result %zu\n", qint64(gateway.requests().size()), result);
    const auto [ours, plain] = interleavedBestMilliseconds(bulkSend, plainCurl, 3);
    std::printf("%d SMS requests: plain libcurl %.1f ms, bulk send %.1f ms\n", kRows + 1, plain, ours);
    // For example 900 ms against 720 ms gives 1.25, within the 1.5 goal.
    benchratio::Print("bulk send of 1001 SMS requests / plain libcurl", ours / plain, 1.5);
    FlushActionLogs();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    gateway.stop();
    fsdm.reset();
    // Cleared last, before ui is destroyed at the end of main, so no code is left holding a
    // pointer to it.
    SetUi(nullptr);
    return 0;
}

#include "bench_sms.moc"
