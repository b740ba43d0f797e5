/*
 * Signs and checks files with Ed25519 through libsodium. A header of tag, canonical path, version
 * and optional sequence is hashed ahead of the file's bytes, so a signature covers that path and
 * version together with the content. A signature text is a few "key value" lines; VerifyFile and
 * VerifyData parse it, rebuild the same header and try each public key in turn. Public keys come
 * from a key file that must be a regular file, opened without following links, and not writable by
 * group or others. AcceptedSequences keeps the highest accepted sequence for each canonical path
 * in a text file that is rewritten whenever one rises.
 */
#include "UpdateSignature.h"

#include "Clock.h"
#include "FileSave.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UpdateSignature {

const QString kTrustedKeysFile = QStringLiteral("UpdateKeys.pub");
const QString kAcceptedSequencesFile = QStringLiteral("UpdateSequences.txt");

namespace {

// A signature file is a few short lines; a key file a few dozen keys.
constexpr qint64 kMaxKeysFileBytes = 64 * 1024;
// A line for each file ever downloaded signed.
constexpr qint64 kMaxSequencesFileBytes = 16 * 1024 * 1024;

// sodium_init runs once, on the first call, and its outcome is cached; signing, checking and key
// functions all return failure when it failed.
bool ready() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// What is signed: a tag, the path, the version and the sequence on lines of their own, then
// the bytes, hashed as they stream in (Ed25519ph), so a large archive needs no second copy.
// Signatures made before sequences (form 1) have no sequence line and still verify.
bool startStatement(crypto_sign_state& state, const QString& path, const QString& version, quint64 sequence) {
    // The canonical path makes "Bin\App.exe" and "bin/./app.exe" sign alike. A newline in the path
    // or a malformed version would break the line format, so either one fails the statement; an
    // empty version is allowed.
    const QString canonical = CanonicalPath(path);
    if (canonical.isEmpty() || canonical.contains(u'\n') || (!version.isEmpty() && !IsVersion(version)))
        return false;
    // Sequence 0 means none and gives the form 1 header without a sequence line; any other
    // sequence selects form 2.
    QByteArray head = (sequence ? "ostrel signed file 2\npath " : "ostrel signed file 1\npath ") +
                      canonical.toUtf8() + "\nversion " + version.toUtf8() + '\n';
    if (sequence) head += "sequence " + QByteArray::number(sequence) + '\n';
    // A blank line ends the header before the file bytes.
    head += '\n';
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const uchar*>(head.constData()), quint64(head.size()));
    return true;
}

// The defaults (empty version, sequence 0 meaning none, no signature) are what an absent line
// leaves.
struct SignatureText {
    QString version;
    quint64 sequence = 0;
    QByteArray signature;
};

bool parseSignature(const QByteArray& text, SignatureText& out) {
    bool haveSignature = false;
    // Lines are trimmed, so CRLF endings parse too; unknown keys are ignored, and a repeated key
    // keeps its last value.
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = space < 0 ? line : line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1).trimmed();
        if (key == "version") {
            out.version = QString::fromLatin1(value);
            // A version or sequence line that is present but malformed rejects the whole text
            // instead of being ignored.
            if (!IsVersion(out.version)) return false;
        } else if (key == "sequence") {
            if (!ParseSequence(value, out.sequence)) return false;
        } else if (key == "signature") {
            auto r = QByteArray::fromBase64Encoding(value, QByteArray::AbortOnBase64DecodingErrors);
            if (!r || r.decoded.size() != crypto_sign_BYTES) return false;
            out.signature = r.decoded;
            haveSignature = true;
        }
    }
    // Without a signature line nothing verifies, whatever else is present.
    return haveSignature;
}

bool verify(const uchar* data, qint64 size, const QString& path, const QByteArray& signatureText,
            const QList<QByteArray>& keys, QString* version, quint64* sequence) {
    SignatureText sig;
    crypto_sign_state state;
    if (!ready() || keys.isEmpty() || !parseSignature(signatureText, sig) ||
        !startStatement(state, path, sig.version, sig.sequence))
        return false;
    // The whole content goes in one update after the header, so the signature covers both.
    crypto_sign_update(&state, data, quint64(size));
    for (const QByteArray& key : keys) {
        crypto_sign_state attempt = state; // final_verify uses the state up
        // Keys of the wrong length are skipped. The first key that verifies wins, and its version
        // and sequence are reported through the optional out pointers.
        if (key.size() == crypto_sign_PUBLICKEYBYTES &&
            crypto_sign_final_verify(&attempt, reinterpret_cast<const uchar*>(sig.signature.constData()),
                                     reinterpret_cast<const uchar*>(key.constData())) == 0) {
            if (version) *version = sig.version;
            if (sequence) *sequence = sig.sequence;
            return true;
        }
    }
    return false;
}

// Builds the same header as verify, then the bytes. The output carries version and sequence lines
// only when set and the signature line last, which parseSignature reads back. It is empty when
// libsodium is not ready, the key has the wrong length, or the path or version is unusable.
QByteArray sign(const uchar* data, qint64 size, const QString& path, const QString& version, quint64 sequence,
                const QByteArray& secretKey) {
    crypto_sign_state state;
    if (!ready() || secretKey.size() != crypto_sign_SECRETKEYBYTES ||
        !startStatement(state, path, version, sequence))
        return {};
    crypto_sign_update(&state, data, quint64(size));
    QByteArray sig(crypto_sign_BYTES, Qt::Uninitialized);
    if (crypto_sign_final_create(&state, reinterpret_cast<uchar*>(sig.data()), nullptr,
                                 reinterpret_cast<const uchar*>(secretKey.constData())) != 0)
        return {};
    QByteArray text;
    if (!version.isEmpty()) text += "version " + version.toLatin1() + '\n';
    if (sequence) text += "sequence " + QByteArray::number(sequence) + '\n';
    return text + "signature " + sig.toBase64() + '\n';
}

// Below this a file is read: mapping one of a few KB and unmapping it again takes several times
// as long as reading it, and a folder download checks hundreds of them.
constexpr qint64 kMapFromBytes = 1 << 20;

// The file's bytes; a large one mapped rather than copied (an upgrade archive may be large).
template <class F> auto withFileBytes(const QString& path, F f) -> decltype(f(nullptr, 0)) {
    // A file that cannot be opened gives a default-constructed result: false for checking, an
    // empty signature for signing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    // An empty file is passed as a pointer to a dummy byte with size 0, so f never receives a null
    // pointer.
    if (size == 0) {
        static const uchar empty = 0;
        return f(&empty, 0);
    }
    // Files of 1 MiB or more are mapped; when mapping fails, or the file is smaller, the whole
    // file is read into memory instead.
    uchar* bytes = size < kMapFromBytes ? nullptr : file.map(0, size);
    if (!bytes) {
        const QByteArray all = file.readAll();
        return f(reinterpret_cast<const uchar*>(all.constData()), all.size());
    }
    auto result = f(bytes, size);
    // Unmapped after f returns, so f must not keep the pointer.
    file.unmap(bytes);
    return result;
}

// Accepts an optional leading V or v and dot-separated groups of 1 to 18 digits, so each group
// fits in 64 bits. Trailing zero groups are dropped: "1.2.0" and "1.2" both give {1, 2}, and "0"
// gives none.
QList<qulonglong> versionNumbers(const QString& version, bool* ok) {
    static const QRegularExpression form(QStringLiteral("^[Vv]?\\d{1,18}(\\.\\d{1,18})*$"));
    QList<qulonglong> numbers;
    *ok = form.match(version).hasMatch();
    if (!*ok) return numbers;
    const QString digits = version.startsWith(u'V', Qt::CaseInsensitive) ? version.mid(1) : version;
    for (const QString& part : digits.split(u'.'))
        numbers << part.toULongLong();
    while (!numbers.isEmpty() && numbers.last() == 0)
        numbers.removeLast();
    return numbers;
}

} // namespace

// Backslashes become slashes, empty and "." parts are dropped, and the result is NFC and lower
// case: "\Bin\.\App.EXE" gives "bin/app.exe". ".." parts are kept as they are.
QString CanonicalPath(const QString& relativePath) {
    QString p = relativePath;
    p.replace(u'\\', u'/');
    QStringList parts;
    for (const QString& part : p.split(u'/', Qt::SkipEmptyParts))
        if (part != QLatin1String(".")) parts << part;
    return parts.join(u'/').normalized(QString::NormalizationForm_C).toLower();
}

// Anything after # on a line is ignored. Keys may be separated by commas, semicolons or
// whitespace, and an item that is not base64 or not of public-key length is skipped without error.
QList<QByteArray> ParsePublicKeys(const QString& list) {
    QList<QByteArray> keys;
    static const QRegularExpression sep(QStringLiteral("[,;\\s]+"));
    for (const QString& line : list.split(u'\n')) {
        const QString text = line.section(u'#', 0, 0);
        for (const QString& item : text.split(sep, Qt::SkipEmptyParts)) {
            auto r = QByteArray::fromBase64Encoding(item.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (r && r.decoded.size() == crypto_sign_PUBLICKEYBYTES) keys << r.decoded;
        }
    }
    return keys;
}

// On failure keys is empty and problem holds a message naming the file.
bool ReadTrustedKeys(const QString& path, QList<QByteArray>& keys, QString& problem) {
    keys.clear();
    const QString name = QFileInfo(path).fileName();
    // Opened without following a link, then judged by what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        problem =
            errno == ENOENT ? name + QStringLiteral(" dosyası yok") : name + QStringLiteral(" okunamadı");
        return false;
    }
    struct stat st {
    }, folder{};
    // The file is stated through its open descriptor; its folder is stated by path, for the owner
    // check below.
    const bool stated = ::fstat(fd, &st) == 0 &&
                        ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        ::close(fd);
        problem = name + QStringLiteral(" düz bir dosya değil");
        return false;
    }
    // Accepted only when owned by root or by the folder's owner, and not writable by group or
    // others.
    if ((st.st_uid != 0 && st.st_uid != folder.st_uid) || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        ::close(fd);
        problem = name + QStringLiteral(" güvenilir değil: yalnız programı kuran yazabilmeli (mod 0644)");
        return false;
    }
    QFile file;
    QByteArray text;
    // At most kMaxKeysFileBytes are read. The QFile takes over the descriptor and closes it; if it
    // cannot open the descriptor, the descriptor is closed here.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        text = file.read(kMaxKeysFileBytes);
    else
        ::close(fd);
    // Read as Latin-1, which is enough because base64 and the separators are ASCII.
    keys = ParsePublicKeys(QString::fromLatin1(text));
    if (keys.isEmpty()) {
        problem = name + QStringLiteral(" içinde anahtar yok");
        return false;
    }
    return true;
}

// path is the name that was signed, which goes into the header; file is what is read from disk.
bool VerifyFile(const QString& file, const QString& path, const QByteArray& signatureText,
                const QList<QByteArray>& publicKeys, QString* version, quint64* sequence) {
    if (publicKeys.isEmpty()) return false;
    return withFileBytes(file, [&](const uchar* d, qint64 n) {
        return verify(d, n, path, signatureText, publicKeys, version, sequence);
    });
}

bool VerifyData(const QByteArray& data, const QString& path, const QByteArray& signatureText,
                const QList<QByteArray>& publicKeys, QString* version, quint64* sequence) {
    return verify(reinterpret_cast<const uchar*>(data.constData()), data.size(), path, signatureText,
                  publicKeys, version, sequence);
}

// Digits only, at most 19 of them so the value fits in 64 bits; zero is refused because 0 means no
// sequence.
bool ParseSequence(const QByteArray& text, quint64& out) {
    if (text.isEmpty() || text.size() > 19) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    bool ok = false;
    out = text.toULongLong(&ok);
    return ok && out > 0;
}

// Seconds since the epoch from ClockNow, so a later signing gets a larger sequence.
quint64 SigningTimeSequence() {
    return quint64(ClockNow().toSecsSinceEpoch());
}

// A missing or unreadable file gives an empty set that still remembers its file for accept. Each
// line is a sequence, a tab and a path. Lines that do not parse, the comment header among them,
// are skipped, and for a path listed twice the larger sequence stays. At most
// kMaxSequencesFileBytes are read.
AcceptedSequences AcceptedSequences::read(const QString& file) {
    AcceptedSequences a;
    a.m_file = file;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return a;
    for (const QByteArray& raw : in.read(kMaxSequencesFileBytes).split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype tab = line.indexOf('\t');
        quint64 sequence = 0;
        if (tab <= 0 || !ParseSequence(line.left(tab), sequence)) continue;
        const QString path = CanonicalPath(QString::fromUtf8(line.mid(tab + 1)));
        if (!path.isEmpty() && sequence > a.m_highest.value(path)) a.m_highest.insert(path, sequence);
    }
    return a;
}

// 0 for a path never accepted.
quint64 AcceptedSequences::highest(const QString& path) const {
    return m_highest.value(CanonicalPath(path));
}

// A sequence at or below the recorded one changes nothing and returns true.
bool AcceptedSequences::accept(const QString& path, quint64 sequence) {
    const QString canonical = CanonicalPath(path);
    const quint64 before = m_highest.value(canonical);
    if (sequence <= before) return true;
    m_highest.insert(canonical, sequence);
    // Not written, not accepted: the next copy is judged by what the file holds.
    auto keep = qScopeGuard([&] {
        if (before)
            m_highest.insert(canonical, before);
        else
            m_highest.remove(canonical);
    });
    // The whole map is written, paths sorted; if FileSave::Write fails, the guard undoes the
    // raised entry and false is returned.
    QStringList paths = m_highest.keys();
    paths.sort();
    QByteArray text =
        "# Highest signature sequence accepted for each downloaded file; written by the program.\n";
    for (const QString& p : std::as_const(paths))
        text += QByteArray::number(m_highest.value(p)) + '\t' + p.toUtf8() + '\n';
    if (!FileSave::Write(m_file, text)) return false;
    keep.dismiss();
    return true;
}

bool IsVersion(const QString& version) {
    bool ok = false;
    versionNumbers(version, &ok);
    return ok;
}

// An invalid version ranks below every valid one, and two invalid versions compare equal.
// Otherwise parts compare numerically, with a missing part counting as 0: "1.10" is above "1.9",
// and "v1.2" equals "1.2.0".
int CompareVersions(const QString& a, const QString& b) {
    bool okA = false, okB = false;
    const QList<qulonglong> x = versionNumbers(a, &okA), y = versionNumbers(b, &okB);
    if (okA != okB) return okA ? 1 : -1;
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        const qulonglong p = x.value(i), q = y.value(i);
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

// The secret key is returned raw and the public key as base64, the form ParsePublicKeys reads.
bool GenerateKeyPair(QByteArray& publicKeyBase64, QByteArray& secretKey) {
    if (!ready()) return false;
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    if (crypto_sign_keypair(reinterpret_cast<uchar*>(pk.data()),
                            reinterpret_cast<uchar*>(secretKey.data())) != 0)
        return false;
    publicKeyBase64 = pk.toBase64();
    return true;
}

bool WriteSecretKeyFile(const QString& path, const QByteArray& secretKey, QString* error) {
    const QByteArray text = secretKey.toBase64() + '\n';
    // Created with its final mode, so the key is never readable by others, not even briefly.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error =
                QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // A short write counts as failure.
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    if (!ok && error) *error = QStringLiteral("cannot write %1").arg(path);
    return ok;
}

// Reads at most 4096 bytes, trims them and expects base64 of exactly one secret key, the form
// WriteSecretKeyFile writes.
bool ReadSecretKeyFile(const QString& path, QByteArray& secretKey, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    auto r = QByteArray::fromBase64Encoding(f.read(4096).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != crypto_sign_SECRETKEYBYTES) {
        if (error) *error = QStringLiteral("%1 holds no secret key").arg(path);
        return false;
    }
    secretKey = r.decoded;
    return true;
}

// The public half is derived from the secret key and returned as base64; empty for a key of the
// wrong size.
QByteArray PublicKeyOf(const QByteArray& secretKey) {
    if (!ready() || secretKey.size() != crypto_sign_SECRETKEYBYTES) return {};
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<uchar*>(pk.data()),
                                 reinterpret_cast<const uchar*>(secretKey.constData()));
    return pk.toBase64();
}

// path is the name that was signed; file holds the bytes read from disk, mapped when large.
QByteArray SignFile(const QString& file, const QString& path, const QString& version, quint64 sequence,
                    const QByteArray& secretKey) {
    return withFileBytes(
        file, [&](const uchar* d, qint64 n) { return sign(d, n, path, version, sequence, secretKey); });
}

QByteArray SignData(const QByteArray& data, const QString& path, const QString& version, quint64 sequence,
                    const QByteArray& secretKey) {
    return sign(reinterpret_cast<const uchar*>(data.constData()), data.size(), path, version, sequence,
                secretKey);
}

} // namespace UpdateSignature
