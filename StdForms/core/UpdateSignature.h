#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Detached Ed25519 signatures of downloaded files. A signature binds the file's bytes to the
// path it is meant for (relative to the program folder), to a sequence (the signing time or
// a counter: a later copy of a path has a higher one) and, for an upgrade archive, to its
// version, so a server can neither serve one signed file under another's name nor replay an
// older copy or archive. "<name>.sig" beside each file holds lines "version V" (when there is
// one), "sequence N" and "signature BASE64"; signatures made before sequences have no
// sequence line, verify as before and count as sequence 0. The trusted public keys come from
// a file in the program folder that only its installer may write; a secret key file holds
// the 64-byte secret key in base64 and is readable by its owner only.
namespace UpdateSignature {

// The trusted keys' file in the program folder: one base64 key a line, "#" starts a comment.
extern const QString kTrustedKeysFile;
// Beside it, the highest sequence accepted for each path: "<sequence><TAB><path>" lines.
extern const QString kAcceptedSequencesFile;

// The form a path is signed in: "/" separators, no empty or "." parts, lower case (the
// program finds its files whatever their case).
QString CanonicalPath(const QString& relativePath);

// Public keys from a list separated by commas, semicolons, blanks or lines; "#" comments
// are skipped, entries that are not 32-byte keys in base64 are left out.
QList<QByteArray> ParsePublicKeys(const QString& list);
// The keys of the trusted keys' file. Refused, with the reason in problem, when the file is
// missing, not a plain file, owned by anyone but root or the program folder's owner, or
// writable by group or others.
bool ReadTrustedKeys(const QString& path, QList<QByteArray>& keys, QString& problem);

// True when signatureText is a signature of the bytes for path by one of the keys; version
// gets the signed version (empty when the signature carries none), sequence the signed
// sequence (0 for a signature without one).
bool VerifyFile(const QString& file, const QString& path, const QByteArray& signatureText,
                const QList<QByteArray>& publicKeys, QString* version = nullptr, quint64* sequence = nullptr);
bool VerifyData(const QByteArray& data, const QString& path, const QByteArray& signatureText,
                const QList<QByteArray>& publicKeys, QString* version = nullptr, quint64* sequence = nullptr);

// The sequence a signature made now gets by default: the signing time in seconds (UTC).
quint64 SigningTimeSequence();
// A sequence as a signature writes it: a positive decimal number of at most 19 digits (0 stands
// for none and is refused here).
bool ParseSequence(const QByteArray& text, quint64& out);

// The accepted sequences' file: a download whose sequence is below the highest accepted for
// its path is an older copy and refused; an equal one is the same copy again.
class AcceptedSequences {
public:
    // A missing file holds none.
    static AcceptedSequences read(const QString& file);
    // 0 when none was accepted for the path.
    quint64 highest(const QString& path) const;
    // Records the sequence when higher than the path's, writing the file at once (a new file,
    // then renamed); false when it could not be written.
    bool accept(const QString& path, quint64 sequence);

private:
    QString m_file;
    QHash<QString, quint64> m_highest;
};

// A version such as "V4.20140527" or "4.2.1": an optional "V", then numbers between dots.
bool IsVersion(const QString& version);
// Compares two versions by their numbers (missing ones count 0); anything that is not a
// version counts lower than every version. <0, 0 or >0.
int CompareVersions(const QString& a, const QString& b);

// A new key pair; the public key in base64.
bool GenerateKeyPair(QByteArray& publicKeyBase64, QByteArray& secretKey);
// Writes the secret key to a new file of mode 0600; an existing file is not overwritten.
bool WriteSecretKeyFile(const QString& path, const QByteArray& secretKey, QString* error = nullptr);
bool ReadSecretKeyFile(const QString& path, QByteArray& secretKey, QString* error = nullptr);
QByteArray PublicKeyOf(const QByteArray& secretKey);
// The text of the signature file of the file or the data for path (and version, which must
// be empty or a version) and sequence; empty on failure. Sequence 0 makes the form without
// one that signatures had before sequences (kept for reading them; new ones get a sequence).
QByteArray SignFile(const QString& file, const QString& path, const QString& version, quint64 sequence,
                    const QByteArray& secretKey);
QByteArray SignData(const QByteArray& data, const QString& path, const QString& version, quint64 sequence,
                    const QByteArray& secretKey);

} // namespace UpdateSignature
