#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// One entry of a remote folder listing.
struct FtpEntry {
    QString name;
    bool isDir = false;
    qint64 size = -1;
};

// An FTP account over one libcurl handle, run through a multi handle that keeps the
// connection, so that one connection serves a whole list of transfers: passive, binary,
// credentials given to libcurl apart (never in a URL). libcurl keeps no remote folder of its
// own: the client keeps one and builds every URL from it. Remote paths are relative to the
// current folder, or to the log-in folder when they start with "/". No widgets; used from
// one thread at a time, abort() from any thread.
class FtpClient {
public:
    // Bytes done and the total (-1 while unknown) of the running transfer.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // "name" or "name:port".
    void setHost(const QString& host) { m_host = host; }
    QString host() const { return m_host; }
    void setUser(const QString& user) { m_user = user; }
    QString user() const { return m_user; }
    void setPassword(const QString& password) { m_password = password; }
    // With TLS required, a server that does not speak it is refused before the log-in.
    void setRequireTls(bool on) { m_requireTls = on; }
    void setProgress(Progress p) { m_progress = std::move(p); }
    // Seconds without a byte moving after which a transfer fails.
    void setStallSeconds(int s) { m_stallSeconds = s; }

    // Logs in; the folder goes back to the log-in folder.
    bool connect();
    void disconnect();
    bool isConnected() const { return m_connected; }

    // The current folder relative to the log-in folder: empty or ending in "/".
    QString remoteDir() const { return m_cwd; }
    // Makes folder current once a listing of it succeeds; the listing is kept.
    bool changeDir(const QString& folder);
    void changeToParent();
    // Makes a folder current again that was current before (no round trip).
    void returnTo(const QString& folder) { m_cwd = folder; }
    // Makes the folder and its missing parents.
    bool makeDir(const QString& folder);
    // The current folder's entries, "." and ".." left out: MLSD, else LIST. A listing longer
    // than kMaxListingBytes fails.
    bool list(QList<FtpEntry>& entries);
    bool list(const QString& folder, QList<FtpEntry>& entries);
    // The listing made by the last successful changeDir().
    const QList<FtpEntry>& lastListing() const { return m_lastListing; }

    // Fetches a remote file into localPath (created or truncated). It fails as soon as it
    // passes maxBytes (when >= 0), or at once when the server announces a larger size; of a
    // server that sends more than it announced, libcurl takes the announced bytes only.
    bool get(const QString& remotePath, const QString& localPath, qint64 maxBytes = -1);
    // Fetches a small remote file into memory; more than maxBytes fails.
    bool getData(const QString& remotePath, QByteArray& data, qint64 maxBytes);
    // Sends a local file; missing remote folders are made. postQuote commands run after the
    // transfer in the file's folder; a leading "*" lets one fail without failing the put.
    bool put(const QString& localPath, const QString& remotePath, const QStringList& postQuote = {});
    bool putData(const QByteArray& data, const QString& remotePath, const QStringList& postQuote = {});

    // The longest a transfer waits for its sockets before libcurl looks again.
    static constexpr int kPollMs = 5;

    // What a hostile or broken server is not allowed to send.
    static constexpr qint64 kMaxListingBytes = 4 << 20;
    enum class Cap {
        None,
        Listing,  // the listing passed kMaxListingBytes
        Download, // the file passed get()'s maxBytes (or announced a larger size)
    };
    // The cap the last failure ran into.
    Cap capHit() const { return m_cap; }

    // Stops the running transfer; it then fails as aborted. Cleared by the next transfer.
    void abort() { m_abort = true; }
    bool wasAborted() const { return m_wasAborted; }

    // The reason of the last failure, in libcurl's words (never holding the password).
    QString errorString() const { return m_error; }
    // The last reply code of the server.
    long replyCode() const { return m_reply; }
    // The last failure was the server's 550: no such file (or folder).
    bool missingFile() const { return m_missing; }

    // Normalises a remote path against the current folder: "/"-separated, "." and ".."
    // resolved (never above the log-in folder), a leading "/" kept for the server's root.
    QString resolve(const QString& path) const;

private:
    struct Request;
    struct Callbacks;
    bool perform(Request& r);
    bool listResolved(const QString& target, QList<FtpEntry>& entries);
    QByteArray url(const QString& resolvedPath, bool folder) const;
    QString scrub(QString text) const;
    static bool parseMlsd(const QByteArray& data, QList<FtpEntry>& out);
    static bool parseList(const QByteArray& data, QList<FtpEntry>& out);
    static size_t writeToDevice(char* data, size_t size, size_t count, void* target);
    static size_t writeToBuffer(char* data, size_t size, size_t count, void* target);
    static size_t readFromDevice(char* data, size_t size, size_t count, void* source);
    static int onProgress(void* self, qint64 dlTotal, qint64 dlNow, qint64 ulTotal, qint64 ulNow);

    void* m_curl = nullptr;
    void* m_multi = nullptr;
    QString m_host, m_user, m_password;
    bool m_requireTls = false;
    bool m_connected = false;
    bool m_noMlsd = false;
    int m_stallSeconds = 30;
    QString m_cwd;
    QList<FtpEntry> m_lastListing;
    Progress m_progress;
    std::atomic<bool> m_abort{false};
    bool m_reporting = false; // the running request is a transfer that reports progress
    bool m_wasAborted = false;
    QString m_error;
    long m_reply = 0;
    bool m_missing = false;
    Cap m_cap = Cap::None;
    char m_errorBuffer[256] = {};
};
