#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Detached Ed25519 signatures of downloaded files: "<name>.sig" beside each file holds the
// signature in base64 on one line; the public keys come from a setting as a base64 list; a
// secret key file holds the 64-byte secret key in base64 and is readable by its owner only.
namespace UpdateSignature {

// Public keys from a list separated by commas, semicolons or blanks; entries that are not
// 32-byte keys in base64 are left out.
QList<QByteArray> ParsePublicKeys(const QString& list);
// True when signatureText is a valid signature of the file by one of the keys.
bool VerifyFile(const QString& path, const QByteArray& signatureText, const QList<QByteArray>& publicKeys);
bool VerifyData(const QByteArray& data, const QByteArray& signatureText, const QList<QByteArray>& publicKeys);

// A new key pair; the public key in base64.
bool GenerateKeyPair(QByteArray& publicKeyBase64, QByteArray& secretKey);
// Writes the secret key to a new file of mode 0600; an existing file is not overwritten.
bool WriteSecretKeyFile(const QString& path, const QByteArray& secretKey, QString* error = nullptr);
bool ReadSecretKeyFile(const QString& path, QByteArray& secretKey, QString* error = nullptr);
QByteArray PublicKeyOf(const QByteArray& secretKey);
// The signature text (base64 and a line feed) of the file or the data; empty on failure.
QByteArray SignFile(const QString& path, const QByteArray& secretKey);
QByteArray SignData(const QByteArray& data, const QByteArray& secretKey);

} // namespace UpdateSignature
