/*
 * Checks a typed report upload code against the value stored in the configuration under a fixed
 * section and key. A stored Argon2id hash string is verified by libsodium. A stored plain value is
 * compared through equal-length BLAKE2b digests; on a match it is replaced by an Argon2id hash of
 * the answer, when hashing succeeds. ask() refuses outright when no code is stored, then prompts
 * and grants only on Granted.
 */
#include "ReportUploadCode.h"

#include "Dialogs.h"
#include "Settings.h"
#include "Translate.h"
#include "UiServices.h"

#include <sodium.h>

#include <array>

namespace {

bool sodiumReady() {
    // sodium_init runs once, on first use. If it fails, every check against a stored code returns
    // Wrong.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Equal-length digests keep the comparison's time independent of where the texts differ.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    std::array<unsigned char, crypto_generichash_BYTES> ha{}, hb{};
    crypto_generichash(ha.data(), ha.size(), reinterpret_cast<const unsigned char*>(a.constData()),
                       size_t(a.size()), nullptr, 0);
    crypto_generichash(hb.data(), hb.size(), reinterpret_cast<const unsigned char*>(b.constData()),
                       size_t(b.size()), nullptr, 0);
    return sodium_memcmp(ha.data(), hb.data(), ha.size()) == 0;
}

QString hashOf(const QByteArray& code) {
    // The hash string carries its own algorithm and limits, which crypto_pwhash_str_verify reads
    // back. On failure an empty string is returned, and check keeps the plain value.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, code.constData(), size_t(code.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return QString();
    return QString::fromLatin1(out);
}

} // namespace

QString ReportUploadCode::section() {
    return QStringLiteral("ftp params");
}

QString ReportUploadCode::key() {
    return QStringLiteral("Report Upload Code");
}

bool ReportUploadCode::isHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$"));
}

ReportUploadCode::Check ReportUploadCode::check(const QString& answer) {
    const QString stored = ReadConfig(section(), key(), QString());
    // An empty stored value gives NotSet before libsodium is consulted. An empty answer to a
    // stored code gives Wrong.
    if (stored.isEmpty()) return Check::NotSet;
    if (!sodiumReady() || answer.isEmpty()) return Check::Wrong;
    const QByteArray given = answer.toUtf8();
    if (isHash(stored)) {
        const QByteArray hash = stored.toLatin1();
        return crypto_pwhash_str_verify(hash.constData(), given.constData(), size_t(given.size())) == 0
                   ? Check::Granted
                   : Check::Wrong;
    }
    if (!equalInConstantTime(stored.toUtf8(), given)) return Check::Wrong;
    const QString hash = hashOf(given);
    if (!hash.isEmpty()) WriteConfig(section(), key(), hash);
    return Check::Granted;
}

bool ReportUploadCode::ask() {
    if (ReadConfig(section(), key(), QString()).isEmpty()) {
        ShowInfo(QStringLiteral("Rapor yükleme kodu bu kurulumda tanımlanmamış; yükleme yapılamaz."));
        return false;
    }
    QString answer;
    if (!Ui().inputQuery(QStringLiteral("Zelto"), Translate(QStringLiteral("ftp upload şifresi")), answer,
                         true))
        return false;
    return check(answer) == Check::Granted;
}
