// Transfers against the FTP stand-in on 127.0.0.1: a 50 MB download through FtpClient against
// plain libcurl writing into a file (goal: at most 1.2), and a folder of 500 small signed files
// through the transfer window's DownloadFolder (listing, file and signature, check, rename)
// against one libcurl handle doing the same transfers in a loop: the folder's listing, each file
// into a file and its signature into memory (goal: at most 1.5).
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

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

size_t toBuffer(char* data, size_t size, size_t count, void* buffer) {
    static_cast<QByteArray*>(buffer)->append(data, qsizetype(size * count));
    return size * count;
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
    void setUp(const QByteArray& url) {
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
    }
    bool get(const QByteArray& url, const QString& path) {
        FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
        if (!f) return false;
        setUp(url);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, toFile);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
        const bool ok = perform() == CURLE_OK;
        std::fclose(f);
        return ok;
    }
    // A file, or with MLSD a folder's listing, into memory.
    bool getData(const QByteArray& url, QByteArray& data, const char* command = nullptr) {
        data.clear();
        setUp(url);
        if (command) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, command);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, toBuffer);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &data);
        return perform() == CURLE_OK;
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

// What DownloadFolder has the server do, without what it does around it: one listing, then each
// file into a file and its signature into memory.
void plainFolder() {
    static PlainCurl curl;
    QDir(g_home + "/plain").removeRecursively();
    QDir().mkpath(g_home + "/plain");
    QByteArray data;
    if (!curl.getData(urlOf("Quenby/Quenby/Bulk/"), data, "MLSD")) std::printf("plain listing failed\n");
    for (int i = 0; i < kSmallFiles; ++i) {
        const QString name = QStringLiteral("R%1.RPR").arg(i, 3, 10, QLatin1Char('0'));
        if (!curl.get(urlOf("Quenby/Quenby/Bulk/" + name), g_home + "/plain/" + name) ||
            !curl.getData(urlOf("Quenby/Quenby/Bulk/" + name + ".sig"), data))
            std::printf("plain download of %s failed\n", qPrintable(name));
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
BENCHMARK(BM_PlainCurl50MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FtpClient50MB)->Unit(benchmark::kMillisecond)->Iterations(3);
// The folders are timed in main only, warmed and in turns: a single round of each under the
// benchmark library would time the window's making and its log-in with the first.

double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Best {
    double wallMs = 1e18, cpuMs = 1e18;
};

// One run of f: its wall time, and the processor time of the whole process (the window's
// transfers run in its worker thread), which leaves out the server's.
template <class F> void timeInto(Best& best, F f) {
    const double cpu0 = processMs();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best.wallMs =
        std::min(best.wallMs,
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    best.cpuMs = std::min(best.cpuMs, processMs() - cpu0);
}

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

    // A few passive ports used again, as behind a firewall: on a new port for each of the
    // thousands of data connections, the rounds would grow slower one after the other.
    testsupport::FtpStandIn server;
    if (!server.start(kUser, kPassword, {QStringLiteral("passive-ports=32")})) {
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
        server.put(name + ".sig", UpdateSignature::SignData(content, name.mid(14), {}, 1, secretKey));
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const auto [ours, plain] = interleavedBestMilliseconds(clientBig, plainBig, 5);
    std::printf("50 MB download: plain libcurl %.1f ms, FtpClient %.1f ms\n", plain, ours);
    benchratio::Print("50 MB download, FtpClient / plain libcurl", ours / plain, 1.2);
    // Each side once to warm up, then the best of seven rounds each, in turns, as for the download
    // above. Most of either side's wall time is the server's, the same for both; the processor
    // time printed beside it is this process's alone.
    windowFolder();
    plainFolder();
    Best oursDir, plainDir;
    for (int r = 0; r < 7; ++r) {
        timeInto(oursDir, windowFolder);
        timeInto(plainDir, plainFolder);
    }
    std::printf("folder of %d signed files: one libcurl handle %.1f ms (processor %.1f ms), DownloadFolder "
                "%.1f ms (processor %.1f ms)\n",
                kSmallFiles, plainDir.wallMs, plainDir.cpuMs, oursDir.wallMs, oursDir.cpuMs);
    benchratio::Print("folder of 500 signed files, DownloadFolder / one libcurl handle",
                      oursDir.wallMs / plainDir.wallMs, 1.5);
    SetInternetConnectedProbe({});
    return 0;
}
