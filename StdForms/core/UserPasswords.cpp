/*
 * Reads, checks and writes USER passwords, choosing per connection between plain storage in
 * SIFRESI and an argon2id hash in SIFREHASH with a random sentinel in SIFRESI. Read fetches a row
 * into Stored and Matches checks a typed entry against it. AfterLogin then moves a plain row to a
 * hash when hashed mode is on. Store and SetOnRecord write a new password, directly or on a
 * dataset record. Each libsodium call is preceded by ensureSodium, and every entry passes through
 * Normalize before it is hashed or compared.
 */
#include "UserPasswords.h"

#include "ColumnAdding.h"
#include "Errors.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "TDataSet.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "TurkishText.h"

#include <sodium.h>

namespace {

// %1 adds SIFREHASH as a second column when the table has it, and %2 adds the filter that leaves
// out group rows. The code is always bound to the placeholder.
const QString kSelectUser = QStringLiteral("SELECT SIFRESI%1 FROM [USER] WHERE KODU=?%2");

void ensureSodium() {
    // sodium_init returns 1 when libsodium is already initialised, so calling it before each use
    // is allowed; only a negative result is a failure.
    if (sodium_init() < 0) throw EUserError(QStringLiteral("Şifre kitaplığı başlatılamadı."));
}

bool isSqlServer(TMorvaneDB& db) {
    return db.IsSqlServerProvider();
}

} // namespace

bool UserPasswords::HashedMode(TMorvaneDB& db) {
    const bool sqlServer = isSqlServer(db);
    return ReadConfig(QStringLiteral("Guvenlik"), QStringLiteral("Şifreler Özet Olarak Saklansın"),
                      sqlServer ? QStringLiteral("0") : QStringLiteral("1")) == QLatin1String("1");
}

QString UserPasswords::Normalize(const QString& typed) {
    return TurkishUpper(typed).left(kMaxLength);
}

bool UserPasswords::HasHashColumn(TMorvaneDB& db) {
    return ColumnExists(db, QStringLiteral("USER"), QStringLiteral("SIFREHASH"));
}

void UserPasswords::EnsureHashColumn(TMorvaneDB& db) {
    AddColumnIfMissing(db, QStringLiteral("USER"), QStringLiteral("SIFREHASH"),
                       isSqlServer(db) ? QStringLiteral("nvarchar(128) NULL")
                                       : QStringLiteral("NVARCHAR(128)"));
}

UserPasswords::Stored UserPasswords::Read(TMorvaneDB& db, const QString& code, bool usersOnly) {
    // The column is looked up on every read, so a table without SIFREHASH still reads and leaves
    // hash empty. Only the first returned row is used. With no row, found stays false, and Matches
    // and VerifierMatches then return false.
    const bool withHash = HasHashColumn(db);
    const QString sql =
        kSelectUser.arg(withHash ? QStringLiteral(",SIFREHASH") : QString(),
                        usersOnly ? QStringLiteral(" AND (YGRUBU IS NULL OR YGRUBU=0)") : QString());
    DbResult r = db.Query(sql, {code});
    Stored s;
    if (r.rowCount() == 0) return s;
    s.found = true;
    s.sifresi = r.value(0, 0).toString();
    if (withHash) s.hash = r.value(0, 1).toString();
    return s;
}

bool UserPasswords::Matches(const Stored& stored, const QString& typed) {
    if (!stored.found) return false;
    const QString entry = Normalize(typed);
    // A hash, when present, is the only thing compared, so the sentinel in SIFRESI is never tried.
    // A row with no hash and an empty SIFRESI matches an empty entry.
    if (!stored.hash.isEmpty()) return VerifyHash(stored.hash, entry);
    return ConstantTimeEquals(stored.sifresi, entry);
}

bool UserPasswords::VerifierMatches(const Stored& stored, const QString& verifier) {
    if (!stored.found) return false;
    if (stored.hash.isEmpty() && stored.sifresi.isEmpty()) return true;
    return ConstantTimeEquals(stored.verifier(), verifier);
}

QString UserPasswords::AfterLogin(TMorvaneDB& db, const QString& code, const QString& typed,
                                  const Stored& stored) {
    // Called after Matches has succeeded. The returned value is what verifier() reads from the row
    // once it is updated, so the session's verifier still passes VerifierMatches after the change.
    if (!HashedMode(db) || !stored.hash.isEmpty()) return stored.verifier();
    const QString entry = Normalize(typed);
    // An empty password stays empty, so that every reader still sees a row without one.
    if (entry.isEmpty()) return stored.verifier();
    // The column may be missing on a table not yet upgraded, so it is added before the UPDATE
    // names it.
    EnsureHashColumn(db);
    const QString hash = Hash(entry);
    db.Execute(QStringLiteral("UPDATE [USER] SET SIFRESI=?, SIFREHASH=? WHERE KODU=?"),
               {Sentinel(), hash, code});
    return hash;
}

void UserPasswords::Store(TMorvaneDB& db, const QString& code, const QString& typed) {
    const QString entry = Normalize(typed);
    // Unlike AfterLogin, this also hashes an empty entry when hashed mode is on.
    if (HashedMode(db)) {
        EnsureHashColumn(db);
        db.Execute(QStringLiteral("UPDATE [USER] SET SIFRESI=?, SIFREHASH=? WHERE KODU=?"),
                   {Sentinel(), Hash(entry), code});
    } else if (HasHashColumn(db)) {
        db.Execute(QStringLiteral("UPDATE [USER] SET SIFRESI=?, SIFREHASH=NULL WHERE KODU=?"), {entry, code});
    } else {
        db.Execute(QStringLiteral("UPDATE [USER] SET SIFRESI=? WHERE KODU=?"), {entry, code});
    }
}

void UserPasswords::SetOnRecord(TDataSet& user, const QString& typed) {
    const QString entry = Normalize(typed);
    TField* hashField = user.FindField(QStringLiteral("SIFREHASH"));
    TMorvaneDB* db = user.Connection();
    // A dataset without a connection is written in compatibility mode.
    if (db && HashedMode(*db)) {
        if (!hashField) throw EUserError(QStringLiteral("USER tablosunda SIFREHASH alanı yok."));
        user.FieldByName(QStringLiteral("SIFRESI"))->setValue(Sentinel());
        hashField->setValue(Hash(entry));
        return;
    }
    user.FieldByName(QStringLiteral("SIFRESI"))->setValue(entry);
    if (hashField) hashField->setValue(QVariant());
}

QString UserPasswords::Hash(const QString& normalized) {
    ensureSodium();
    const QByteArray pw = normalized.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // libsodium picks the salt and writes the algorithm, limits, salt and hash into one
    // NUL-terminated ASCII string. A nonzero result throws.
    if (crypto_pwhash_str_alg(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw EUserError(QStringLiteral("Şifre özeti hesaplanamadı (bellek yetersiz)."));
    return QString::fromLatin1(out);
}

bool UserPasswords::VerifyHash(const QString& hash, const QString& normalized) {
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray pw = normalized.toUtf8();
    // The limits are read back from the stored string, so hashes made with other limits still
    // verify. A malformed string gives false.
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

QString UserPasswords::Sentinel() {
    ensureSodium();
    QString s;
    for (int i = 0; i < kMaxLength; ++i)
        s += QChar(u'a' + int(randombytes_uniform(26)));
    return s;
}

bool UserPasswords::ConstantTimeEquals(const QString& a, const QString& b) {
    ensureSodium();
    // Digests of equal length hide where, and whether in length, the texts differ.
    unsigned char da[32], db[32];
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(ua.constData()),
                       size_t(ua.size()), nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(ub.constData()),
                       size_t(ub.size()), nullptr, 0);
    // sodium_memcmp compares the two 32-byte BLAKE2b digests in time that does not depend on their
    // content.
    return sodium_memcmp(da, db, sizeof da) == 0;
}
