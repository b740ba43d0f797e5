#include "UpdateSignature.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

namespace UpdateSignature {

namespace {

bool ready() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool decodeSignature(const QByteArray& text, QByteArray& sig) {
    auto r = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != crypto_sign_BYTES) return false;
    sig = r.decoded;
    return true;
}

bool verify(const uchar* data, qint64 size, const QByteArray& signatureText, const QList<QByteArray>& keys) {
    QByteArray sig;
    if (!ready() || !decodeSignature(signatureText, sig)) return false;
    for (const QByteArray& key : keys)
        if (key.size() == crypto_sign_PUBLICKEYBYTES &&
            crypto_sign_verify_detached(reinterpret_cast<const uchar*>(sig.constData()), data, quint64(size),
                                        reinterpret_cast<const uchar*>(key.constData())) == 0)
            return true;
    return false;
}

QByteArray sign(const uchar* data, qint64 size, const QByteArray& secretKey) {
    if (!ready() || secretKey.size() != crypto_sign_SECRETKEYBYTES) return {};
    QByteArray sig(crypto_sign_BYTES, Qt::Uninitialized);
    if (crypto_sign_detached(reinterpret_cast<uchar*>(sig.data()), nullptr, data, quint64(size),
                             reinterpret_cast<const uchar*>(secretKey.constData())) != 0)
        return {};
    return sig.toBase64() + '\n';
}

// The file's bytes, mapped rather than copied (an upgrade archive may be large).
template <class F> auto withFileBytes(const QString& path, F f) -> decltype(f(nullptr, 0)) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    if (size == 0) {
        static const uchar empty = 0;
        return f(&empty, 0);
    }
    uchar* bytes = file.map(0, size);
    if (!bytes) {
        const QByteArray all = file.readAll();
        return f(reinterpret_cast<const uchar*>(all.constData()), all.size());
    }
    auto result = f(bytes, size);
    file.unmap(bytes);
    return result;
}

} // namespace

QList<QByteArray> ParsePublicKeys(const QString& list) {
    QList<QByteArray> keys;
    static const QRegularExpression sep(QStringLiteral("[,;\\s]+"));
    for (const QString& item : list.split(sep, Qt::SkipEmptyParts)) {
        auto r = QByteArray::fromBase64Encoding(item.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (r && r.decoded.size() == crypto_sign_PUBLICKEYBYTES) keys << r.decoded;
    }
    return keys;
}

bool VerifyFile(const QString& path, const QByteArray& signatureText, const QList<QByteArray>& publicKeys) {
    if (publicKeys.isEmpty()) return false;
    return withFileBytes(path,
                         [&](const uchar* d, qint64 n) { return verify(d, n, signatureText, publicKeys); });
}

bool VerifyData(const QByteArray& data, const QByteArray& signatureText,
                const QList<QByteArray>& publicKeys) {
    return verify(reinterpret_cast<const uchar*>(data.constData()), data.size(), signatureText, publicKeys);
}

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
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    if (!ok && error) *error = QStringLiteral("cannot write %1").arg(path);
    return ok;
}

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

QByteArray PublicKeyOf(const QByteArray& secretKey) {
    if (!ready() || secretKey.size() != crypto_sign_SECRETKEYBYTES) return {};
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<uchar*>(pk.data()),
                                 reinterpret_cast<const uchar*>(secretKey.constData()));
    return pk.toBase64();
}

QByteArray SignFile(const QString& path, const QByteArray& secretKey) {
    return withFileBytes(path, [&](const uchar* d, qint64 n) { return sign(d, n, secretKey); });
}

QByteArray SignData(const QByteArray& data, const QByteArray& secretKey) {
    return sign(reinterpret_cast<const uchar*>(data.constData()), data.size(), secretKey);
}

} // namespace UpdateSignature
