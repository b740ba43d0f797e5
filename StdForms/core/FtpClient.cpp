#include "FtpClient.h"

#include "FileSave.h"

#include <QBuffer>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace {

// Pairs curl_global_init with curl_global_cleanup. As a function-local static in ensureCurl(), it
// initialises on the first FtpClient construction and cleans up at program exit.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void ensureCurl() {
    static CurlGlobal global;
}

// Owns a libcurl string list grown by add() and frees it when it goes out of scope. The list must
// stay alive until the request that uses it has finished, which perform() ensures by declaring it
// before drive().
struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void add(const QString& s) { list = curl_slist_append(list, s.toUtf8().constData()); }
};

// Server replies that mean the command is not known at all.
bool notUnderstood(long reply) {
    // listResolved falls back from MLSD to LIST only on these codes. Any other failure, such as
    // 550 for a missing folder, is reported as it is.
    return reply == 500 || reply == 501 || reply == 502 || reply == 504;
}

// The transfer through the multi handle, waiting at most pollMs at a time. libcurl 7.88 in
// passive mode, when the server answers EPSV at once, goes on to connect the data channel
// without setting a timer: the easy interface's one-second poll then runs out before it
// does, for about one transfer in three. A short wait bounds that stall; a socket that has
// something ends the wait at once, so a long transfer is not slowed.
CURLcode drive(CURLM* m, CURL* c, int pollMs, char* errorBuffer, size_t errorSize) {
    // The easy handle is added for this one request and removed again at the end. Between requests
    // the multi handle holds only the connection, which leaves the easy handle free to be reset.
    CURLMcode mc = curl_multi_add_handle(m, c);
    int running = 1;
    while (mc == CURLM_OK) {
        mc = curl_multi_perform(m, &running);
        if (mc != CURLM_OK || !running) break;
        mc = curl_multi_poll(m, nullptr, 0, pollMs, nullptr);
    }
    // If a multi call fails, the result becomes CURLE_FAILED_INIT, and its text goes into the
    // error buffer only when libcurl has not already written one. A finished message for c then
    // replaces rc with the easy handle's own result, such as CURLE_REMOTE_FILE_NOT_FOUND.
    CURLcode rc = mc == CURLM_OK ? CURLE_OK : CURLE_FAILED_INIT;
    if (mc != CURLM_OK && !errorBuffer[0]) qstrncpy(errorBuffer, curl_multi_strerror(mc), uint(errorSize));
    int left = 0;
    // Drains the whole message queue so that no stale message is left for the next request. Only a
    // DONE message for this handle counts.
    while (CURLMsg* msg = curl_multi_info_read(m, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) rc = msg->data.result;
    curl_multi_remove_handle(m, c);
    return rc;
}

} // namespace

// Holds everything one perform() call needs. sink takes precedence over buffer when choosing the
// write callback, and a negative maxBytes means no cap. written counts the bytes writeToDevice
// accepted, and capHit is set by whichever write callback refused data.
struct FtpClient::Request {
    QByteArray url;
    bool nobody = false;
    bool upload = false;
    bool createDirs = false;
    const char* customRequest = nullptr;
    QStringList postQuote;
    QIODevice* sink = nullptr;
    QByteArray* buffer = nullptr;
    qint64 maxBytes = -1;
    qint64 written = 0;
    Cap capHit = Cap::None;
    QIODevice* source = nullptr;
    qint64 sourceSize = -1;
    bool transfer = false; // reports progress and may be aborted
};

// Either handle may be null if init fails. perform() checks this and reports that libcurl could
// not be started, instead of crashing.
FtpClient::FtpClient() {
    ensureCurl();
    m_curl = curl_easy_init();
    m_multi = curl_multi_init();
}

FtpClient::~FtpClient() {
    if (m_curl) curl_easy_cleanup(static_cast<CURL*>(m_curl));
    // The multi handle keeps the connection: it goes last.
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

// Replaces every occurrence of the password before any libcurl message reaches m_error. An empty
// password leaves the text as it is.
QString FtpClient::scrub(QString text) const {
    if (!m_password.isEmpty()) text.replace(m_password, QStringLiteral("****"));
    return text;
}

// Works segment by segment. For example, with m_cwd "a/b/" and path "..\c", the parts start as
// [a,b], ".." drops b and "c" is appended, giving "a/c". An extra ".." at the top is ignored. The
// result never ends in "/".
QString FtpClient::resolve(const QString& path) const {
    QString p = path;
    p.replace(u'\\', u'/');
    const bool absolute = p.startsWith(u'/');
    QStringList parts = absolute ? QStringList() : m_cwd.split(u'/', Qt::SkipEmptyParts);
    for (const QString& seg : p.split(u'/', Qt::SkipEmptyParts)) {
        if (seg == QLatin1String(".")) continue;
        if (seg == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << seg;
    }
    return (absolute ? QStringLiteral("/") : QString()) + parts.join(u'/');
}

QByteArray FtpClient::url(const QString& resolvedPath, bool folder) const {
    QByteArray u = "ftp://" + m_host.toUtf8() + '/';
    QString p = resolvedPath;
    // A path from the server's root: libcurl takes "%2F" as the leading slash.
    if (p.startsWith(u'/')) {
        u += "%2F";
        p.remove(0, 1);
    }
    const QStringList segs = p.split(u'/', Qt::SkipEmptyParts);
    for (int i = 0; i < segs.size(); ++i) {
        if (i) u += '/';
        u += QUrl::toPercentEncoding(segs[i]);
    }
    if (folder && !segs.isEmpty()) u += '/';
    return u;
}

// Returning anything other than size*count makes libcurl fail the transfer. For example, with
// maxBytes 100, written 90 and a 20-byte chunk, 110 > 100, so the chunk is refused and capHit
// becomes Download. A short device write also returns 0 but leaves capHit at None.
size_t FtpClient::writeToDevice(char* data, size_t size, size_t count, void* target) {
    auto* r = static_cast<Request*>(target);
    const qint64 n = qint64(size * count);
    // Returning short ends the transfer at once: not a byte more reaches the disk.
    if (r->maxBytes >= 0 && r->written + n > r->maxBytes) {
        r->capHit = Cap::Download;
        return 0;
    }
    if (r->sink->write(data, n) != n) return 0;
    r->written += n;
    return size * count;
}

// Uses the buffer's own size as the running total. It marks Cap::Listing for every buffer request,
// getData included.
size_t FtpClient::writeToBuffer(char* data, size_t size, size_t count, void* target) {
    auto* r = static_cast<Request*>(target);
    const qint64 n = qint64(size * count);
    if (r->maxBytes >= 0 && r->buffer->size() + n > r->maxBytes) {
        r->capHit = Cap::Listing;
        return 0;
    }
    r->buffer->append(data, n);
    return size * count;
}

// A read of 0 bytes tells libcurl the upload is complete. A read error aborts the transfer, and
// perform() reports it as a failure.
size_t FtpClient::readFromDevice(char* data, size_t size, size_t count, void* source) {
    auto* r = static_cast<Request*>(source);
    const qint64 n = r->source->read(data, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// libcurl calls back with its own offset type.
struct FtpClient::Callbacks {
    // Adapts libcurl's curl_off_t arguments to the qint64 signature of onProgress.
    static int progress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                        curl_off_t ulNow) {
        return FtpClient::onProgress(self, dlTotal, dlNow, ulTotal, ulNow);
    }
};

// A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which perform() turns into
// wasAborted(). The abort check runs for every request, but only a transfer request clears
// m_abort, so an abort still set also stops listings until the next transfer. Upload figures win
// whenever either is non-zero; a total of 0 is passed on as -1.
int FtpClient::onProgress(void* self, qint64 dlTotal, qint64 dlNow, qint64 ulTotal, qint64 ulNow) {
    auto* c = static_cast<FtpClient*>(self);
    if (c->m_abort) return 1;
    if (c->m_progress && c->m_reporting) {
        if (ulTotal > 0 || ulNow > 0)
            c->m_progress(ulNow, ulTotal > 0 ? ulTotal : -1);
        else
            c->m_progress(dlNow, dlTotal > 0 ? dlTotal : -1);
    }
    return 0;
}

// Clears every result getter first, so that after the call they describe only this request.
bool FtpClient::perform(Request& r) {
    m_error.clear();
    m_reply = 0;
    m_missing = false;
    m_wasAborted = false;
    m_cap = Cap::None;
    CURL* c = static_cast<CURL*>(m_curl);
    if (!c || !m_multi) {
        m_error = QStringLiteral("libcurl could not be started");
        return false;
    }
    if (m_host.trimmed().isEmpty()) {
        m_error = QStringLiteral("No FTP server is set");
        return false;
    }
    curl_easy_reset(c); // keeps the open connection, forgets the options of the last request
    // Emptied so that both drive() and the error text below see only a message from this request.
    m_errorBuffer[0] = 0;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, r.url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY, ""); // no proxy, whatever the environment says
    // These QByteArrays live until perform() returns, which covers the whole transfer inside
    // drive().
    const QByteArray user = m_user.toUtf8(), password = m_password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, m_requireTls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 15L);
    // At least 1 byte per second for m_stallSeconds. A transfer where nothing moves for that long
    // fails.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m_stallSeconds));
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L); // passive
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L); // binary
    // One CWD per path segment. This is also how CURLOPT_FTP_CREATE_MISSING_DIRS can create each
    // missing level.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Callbacks::progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    if (r.nobody) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (r.customRequest) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, r.customRequest);
    if (r.createDirs) curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    // The post-quote commands run after the transfer. Their list is freed when perform() returns,
    // after drive() has finished.
    SList quote;
    for (const QString& q : r.postQuote)
        quote.add(q);
    if (quote.list) curl_easy_setopt(c, CURLOPT_POSTQUOTE, quote.list);
    if (r.sink) {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &FtpClient::writeToDevice);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
        // A size the server announces above the cap is refused before the data flows.
        if (r.maxBytes >= 0) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.maxBytes));
    } else if (r.buffer) {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &FtpClient::writeToBuffer);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
    }
    if (r.upload) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &FtpClient::readFromDevice);
        curl_easy_setopt(c, CURLOPT_READDATA, &r);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.sourceSize));
    }
    // m_abort is cleared only here and only for transfers. An abort() that arrives during a
    // listing or signature fetch therefore carries over into the next non-transfer request.
    if (r.transfer) m_abort = false;
    m_reporting = r.transfer; // a listing or a signature moves no bar: only files report
    const CURLcode rc = drive(static_cast<CURLM*>(m_multi), c, kPollMs, m_errorBuffer, sizeof m_errorBuffer);
    // Read on success too, so replyCode() always shows the server's last answer.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &m_reply);
    if (rc == CURLE_OK) return true;
    m_wasAborted = rc == CURLE_ABORTED_BY_CALLBACK;
    // CURLE_FILESIZE_EXCEEDED comes from CURLOPT_MAXFILESIZE_LARGE refusing an announced size. Any
    // other failure keeps whatever cap the write callback recorded.
    m_cap = rc == CURLE_FILESIZE_EXCEEDED ? Cap::Download : r.capHit;
    m_missing = m_reply == 550 || rc == CURLE_REMOTE_FILE_NOT_FOUND;
    QString text = QString::fromUtf8(m_errorBuffer).trimmed();
    // libcurl does not always fill the error buffer, so the generic text for the code is used as a
    // fallback.
    if (text.isEmpty()) text = QString::fromUtf8(curl_easy_strerror(rc));
    m_error = scrub(text);
    return false;
}

// A body-less request on the log-in folder URL performs the log-in without transferring a listing.
// m_cwd is cleared first because the connection starts in the log-in folder.
bool FtpClient::connect() {
    m_cwd.clear();
    m_connected = false;
    Request r;
    r.url = url(QString(), true);
    r.nobody = true;
    m_connected = perform(r);
    return m_connected;
}

// Replaces both handles, which closes the connection. m_noMlsd is kept, so a server found without
// MLSD goes straight to LIST afterwards.
void FtpClient::disconnect() {
    if (m_curl) curl_easy_cleanup(static_cast<CURL*>(m_curl));
    // Fresh handles: the connection is closed with the multi handle that kept it.
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    m_curl = curl_easy_init();
    m_multi = curl_multi_init();
    m_connected = false;
    m_cwd.clear();
}

// The folder becomes current only if listing it succeeds; on failure m_cwd is unchanged. For
// example, with m_cwd "a/" and folder "b", the target is "a/b" and m_cwd becomes "a/b/". A target
// of "/" or "" is kept as it is.
bool FtpClient::changeDir(const QString& folder) {
    const QString target = resolve(folder);
    QList<FtpEntry> entries;
    if (!listResolved(target, entries)) return false;
    m_cwd = target.isEmpty() || target.endsWith(u'/') ? target : target + u'/';
    m_lastListing = entries;
    return true;
}

// Purely local. For example, "a/b/" becomes "a/", "a/" becomes "", and "" stays "".
void FtpClient::changeToParent() {
    m_cwd = resolve(QStringLiteral(".."));
    if (!m_cwd.isEmpty() && !m_cwd.endsWith(u'/')) m_cwd += u'/';
}

// A body-less request on the folder URL with missing-folder creation: libcurl changes into each
// segment in turn and creates the ones it cannot enter.
bool FtpClient::makeDir(const QString& folder) {
    Request r;
    r.url = url(resolve(folder), true);
    r.nobody = true;
    r.createDirs = true;
    return perform(r);
}

bool FtpClient::list(QList<FtpEntry>& entries) {
    return list(QString(), entries);
}

bool FtpClient::list(const QString& folder, QList<FtpEntry>& entries) {
    return listResolved(resolve(folder), entries);
}

// An MLSD failure with a not-understood code sets m_noMlsd and retries at once with a plain folder
// listing. The partial MLSD bytes are dropped first so they cannot mix into the LIST data. entries
// is cleared only after a successful transfer, so a failure leaves the caller's list untouched.
bool FtpClient::listResolved(const QString& target, QList<FtpEntry>& entries) {
    QByteArray data;
    Request r;
    r.url = url(target, true);
    r.buffer = &data;
    r.maxBytes = kMaxListingBytes;
    if (!m_noMlsd) {
        r.customRequest = "MLSD";
        if (perform(r)) {
            entries.clear();
            return parseMlsd(data, entries);
        }
        if (!notUnderstood(m_reply)) return false;
        m_noMlsd = true;
        data.clear();
    }
    r.customRequest = nullptr;
    if (!perform(r)) return false;
    entries.clear();
    return parseList(data, entries);
}

// Each line is facts, one space, then the name; facts are "key=value" separated by ";". For
// example, "type=file;size=42; my report.txt" gives the name "my report.txt" and size 42, because
// only the first space splits. Without a size fact the size stays -1. cdir and pdir entries are
// skipped, and only file and dir types are kept.
bool FtpClient::parseMlsd(const QByteArray& data, QList<FtpEntry>& out) {
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        const qsizetype space = line.indexOf(' ');
        if (space < 0) continue;
        FtpEntry e;
        e.name = QString::fromUtf8(line.mid(space + 1));
        QString type;
        for (const QByteArray& fact : line.left(space).split(';')) {
            const qsizetype eq = fact.indexOf('=');
            if (eq < 0) continue;
            const QByteArray key = fact.left(eq).toLower(), value = fact.mid(eq + 1);
            if (key == "type") type = QString::fromLatin1(value).toLower();
            if (key == "size") e.size = value.toLongLong();
        }
        if (type == QLatin1String("cdir") || type == QLatin1String("pdir")) continue;
        if (e.name == QLatin1String(".") || e.name == QLatin1String("..")) continue;
        e.isDir = type == QLatin1String("dir");
        if (type != QLatin1String("file") && !e.isDir) continue; // links and devices are not fetched
        out << e;
    }
    return true;
}

// Counts eight space-separated fields, and field 4 holds the size. For example, in "-rw-r--r-- 1 u
// g 42 Mar 3 10:15 a b.txt", sizeStart is set when field reaches 4 and sizeEnd at the next space,
// giving 42. The name is everything after the eighth field, spaces included. Runs of spaces count
// as one separator.
bool FtpClient::parseList(const QByteArray& data, QList<FtpEntry>& out) {
    // Unix-style lines: mode, links, owner, group, size, three date fields, then the name.
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith("total ")) continue;
        int field = 0;
        qsizetype i = 0, sizeStart = -1, sizeEnd = -1;
        while (i < line.size() && field < 8) {
            while (i < line.size() && line[i] != ' ')
                ++i;
            if (field == 4) sizeEnd = i;
            while (i < line.size() && line[i] == ' ')
                ++i;
            ++field;
            if (field == 4) sizeStart = i;
        }
        // Lines with fewer than eight fields, or nothing after them, are not entries.
        if (field < 8 || i >= line.size()) continue;
        FtpEntry e;
        e.name = QString::fromUtf8(line.mid(i));
        if (e.name == QLatin1String(".") || e.name == QLatin1String("..")) continue;
        const char kind = line[0];
        // Only regular files ('-') and folders ('d') are kept, so links and devices are left out.
        if (kind != '-' && kind != 'd') continue;
        e.isDir = kind == 'd';
        if (sizeStart >= 0 && sizeEnd > sizeStart)
            e.size = line.mid(sizeStart, sizeEnd - sizeStart).toLongLong();
        out << e;
    }
    return true;
}

// FileSave writes to a temporary copy. cancel() discards it on failure, and commit() replaces the
// local file only after a full download. Local failures clear m_missing so that they are not
// mistaken for the server's 550.
bool FtpClient::get(const QString& remotePath, const QString& localPath, qint64 maxBytes) {
    // A download that stops half-way, or meets a full disk, leaves the copy there was.
    FileSave file(localPath);
    if (!file.open()) {
        m_error = file.errorString();
        m_missing = false;
        return false;
    }
    Request r;
    r.url = url(resolve(remotePath), false);
    r.sink = &file.device();
    r.maxBytes = maxBytes;
    r.transfer = true;
    if (!perform(r)) {
        file.cancel();
        return false;
    }
    if (!file.commit()) {
        m_error = file.errorString();
        m_missing = false;
        return false;
    }
    return true;
}

// Not marked as a transfer, so it moves no progress bar. An overflow is reported as Cap::Listing
// because it goes through writeToBuffer.
bool FtpClient::getData(const QString& remotePath, QByteArray& data, qint64 maxBytes) {
    data.clear();
    Request r;
    r.url = url(resolve(remotePath), false);
    r.buffer = &data;
    r.maxBytes = maxBytes;
    return perform(r);
}

// The file's size is passed to libcurl as the upload size, and missing remote folders are created
// on the way.
bool FtpClient::put(const QString& localPath, const QString& remotePath, const QStringList& postQuote) {
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    Request r;
    r.url = url(resolve(remotePath), false);
    r.upload = true;
    r.createDirs = true;
    r.source = &file;
    r.sourceSize = file.size();
    r.postQuote = postQuote;
    r.transfer = true;
    return perform(r);
}

// The QBuffer lives until perform() returns. Unlike put(), this upload is not marked as a
// transfer, so it reports no progress.
bool FtpClient::putData(const QByteArray& data, const QString& remotePath, const QStringList& postQuote) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    Request r;
    r.url = url(resolve(remotePath), false);
    r.upload = true;
    r.createDirs = true;
    r.source = &buffer;
    r.sourceSize = data.size();
    r.postQuote = postQuote;
    return perform(r);
}
