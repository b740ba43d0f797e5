// Transfers against the FTP stand-in on 127.0.0.1: a 50 MB download through FtpClient against
// plain libcurl writing into a file (goal: at most 1.2), and a folder of 500 small signed files
// through the transfer window's DownloadFolder (listing, file and signature, check, rename)
// against one libcurl handle fetching the same 1000 files in a loop (goal: at most 1.5).
#include "AppHome.h"
#include "BenchRatio.h"
#include "BenchTiming.h"
#include "FsdmGlobals.h"
#include "FtpClient.h"
#include "FtpStandIn.h"
#include "FtpTransfers.h"
#include "Settings.h"
#include "TFSDM.h"
#include "TFStdFtp.h"
#include "UpdateSignature.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

using benchtiming::interleavedBestMilliseconds;

constexpr const char* kUser = "bench";
constexpr const char* kPassword = "bench-parola";
constexpr int kSmallFiles = 500;

testsupport::FtpStandIn* g_server = nullptr;
QString g_home;

size_t toFile(char* data, size_t size, size_t count, void* f) {
    return std::fwrite(data, size, count, static_cast<FILE*>(f)) * size;
}

// One plain handle, kept between transfers as FtpClient keeps its own, reset before each and
// given the options FtpClient gives it, and run as FtpClient runs it: through a multi handle
// that keeps the connection, waiting at most FtpClient::kPollMs at a time (libcurl 7.88's own
// easy loop waits out a one-second poll in about one passive transfer in three). So the two
// differ only in what lies around the transfer.
struct PlainCurl {
    CURL* c = curl_easy_init();
    CURLM* m = curl_multi_init();
    ~PlainCurl() {
        curl_easy_cleanup(c);
        curl_multi_cleanup(m);
    }
    CURLcode perform() {
        CURLMcode mc = curl_multi_add_handle(m, c);
        int running = 1;
        while (mc == CURLM_OK) {
            mc = curl_multi_perform(m, &running);
            if (mc != CURLM_OK || !running) break;
            mc = curl_multi_poll(m, nullptr, 0, FtpClient::kPollMs, nullptr);
        }
        CURLcode rc = mc == CURLM_OK ? CURLE_OK : CURLE_FAILED_INIT;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &left))
            if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
        curl_multi_remove_handle(m, c);
        return rc;
    }
    bool get(const QByteArray& url, const QString& path) {
        FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
        if (!f) return false;
        curl_easy_reset(c);
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_PROXY, "");
        curl_easy_setopt(c, CURLOPT_USERNAME, kUser);
        curl_easy_setopt(c, CURLOPT_PASSWORD, kPassword);
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 15L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
        curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, toFile);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
        const bool ok = perform() == CURLE_OK;
        std::fclose(f);
        return ok;
    }
};

QByteArray urlOf(const QString& path) {
    return "ftp://" + g_server->host().toUtf8() + "/" + path.toUtf8();
}

void plainBig() {
    static PlainCurl curl;
    if (!curl.get(urlOf("Big.bin"), g_home + "/plain.bin")) std::printf("plain download failed\n");
}

void clientBig() {
    static FtpClient client;
    if (!client.isConnected()) {
        client.setHost(g_server->host());
        client.setUser(kUser);
        client.setPassword(kPassword);
        client.connect();
    }
    if (!client.get("Big.bin", g_home + "/client.bin")) std::printf("FtpClient download failed\n");
}

void plainFolder() {
    static PlainCurl curl;
    QDir(g_home + "/plain").removeRecursively();
    QDir().mkpath(g_home + "/plain");
    for (int i = 0; i < kSmallFiles; ++i) {
        const QString name = QStringLiteral("R%1.RPR").arg(i, 3, 10, QLatin1Char('0'));
        curl.get(urlOf("Quenby/Quenby/Bulk/" + name), g_home + "/plain/" + name);
        curl.get(urlOf("Quenby/Quenby/Bulk/" + name + ".sig"), g_home + "/plain/" + name + ".sig");
    }
}

void windowFolder() {
    static TFStdFtp* w = [] {
        auto* form = new TFStdFtp();
        form->create();
        form->Connect();
        return form;
    }();
    QDir(g_home + "/Bulk").removeRecursively();
    w->mmGeldi->clear();
    if (!w->DownloadFolder(w->RemoteRoot() + "Bulk", w->LocalRoot() + "Bulk") || w->failedFiles() > 0)
        std::printf("DownloadFolder failed\n");
}

void BM_PlainCurl50MB(benchmark::State& s) {
    for (auto _ : s)
        plainBig();
}
void BM_FtpClient50MB(benchmark::State& s) {
    for (auto _ : s)
        clientBig();
}
void BM_PlainCurlFolder500(benchmark::State& s) {
    for (auto _ : s)
        plainFolder();
}
void BM_DownloadFolder500(benchmark::State& s) {
    for (auto _ : s)
        windowFolder();
}
BENCHMARK(BM_PlainCurl50MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FtpClient50MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainCurlFolder500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DownloadFolder500)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("OSTREL_SOURCE_DIR"))
        qputenv("OSTREL_SOURCE_DIR", OSTREL_SOURCE_DIR_DEFAULT);
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    g_home = tmp.path();
    AppHome::set(g_home);
    ResetGlobals();

    const QString db = g_home + "/bench.db";
    sqlite3* s = nullptr;
    sqlite3_open(db.toUtf8().constData(), &s);
    sqlite3_exec(
        s,
        "CREATE TABLE CONFIG (CONFIGID INTEGER PRIMARY KEY, PROGNAME VARCHAR(50), SECTIONSTR VARCHAR(200),"
        " KEYNAME VARCHAR(200), VALUESTR VARCHAR(200));",
        nullptr, nullptr, nullptr);
    sqlite3_close(s);
    TFSDM fsdm;
    fsdm.DB->BeforeConnect = nullptr;
    fsdm.DB->setConnectionString("Provider=SQLite;Data Source=" + db);
    SetInternetConnectedProbe([] { return true; });

    testsupport::FtpStandIn server;
    if (!server.start(kUser, kPassword)) {
        std::printf("the FTP stand-in did not start\n");
        return 1;
    }
    g_server = &server;
    QByteArray publicKey, secretKey;
    UpdateSignature::GenerateKeyPair(publicKey, secretKey);
    WriteConfig("ftp params", "host", server.host());
    WriteConfig("ftp params", "username", kUser);
    WriteConfig("ftp params", "password", kPassword);
    testsupport::TrustUpdateKeys(publicKey + '\n');
    QByteArray big(50 << 20, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 131) >> 7);
    server.put("Big.bin", big);
    for (int i = 0; i < kSmallFiles; ++i) {
        const QString name = QStringLiteral("Quenby/Quenby/Bulk/R%1.RPR").arg(i, 3, 10, QLatin1Char('0'));
        const QByteArray content =
            QByteArray("SELECT * FROM RES WHERE ID=") + QByteArray::number(i) + QByteArray(900, 'x');
        server.put(name, content);
        server.put(name + ".sig", UpdateSignature::SignData(content, name.mid(14), {}, secretKey));
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const auto [ours, plain] = interleavedBestMilliseconds(clientBig, plainBig, 5);
    std::printf("50 MB download: plain libcurl %.1f ms, FtpClient %.1f ms\n", plain, ours);
    benchratio::Print("50 MB download, FtpClient / plain libcurl", ours / plain, 1.2);
    // The best of three rounds each, in turns, as for the download above.
    const auto [oursDir, plainDir] = interleavedBestMilliseconds(windowFolder, plainFolder, 3);
    std::printf("folder of %d signed files: one libcurl handle %.1f ms, DownloadFolder %.1f ms\n",
                kSmallFiles, plainDir, oursDir);
    benchratio::Print("folder of 500 signed files, DownloadFolder / one libcurl handle", oursDir / plainDir,
                      1.5);
    SetInternetConnectedProbe({});
    return 0;
}
