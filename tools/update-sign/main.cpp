// update-sign: the signing side of the program's downloads.
//   update-sign keygen SECRET-FILE        new key pair; the secret file gets mode 0600, the
//                                         public key (for "Signature Public Keys") is printed
//   update-sign sign SECRET-FILE FILE...  writes FILE.sig beside each file
//   update-sign verify PUBLIC-KEYS FILE...  checks each FILE against FILE.sig
#include "UpdateSignature.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int usage() {
    std::fprintf(stderr, "usage: update-sign keygen SECRET-FILE\n"
                         "       update-sign sign SECRET-FILE FILE...\n"
                         "       update-sign verify PUBLIC-KEYS FILE...\n");
    return 2;
}

int keygen(const QString& secretFile) {
    QByteArray publicKey, secretKey;
    QString error;
    if (!UpdateSignature::GenerateKeyPair(publicKey, secretKey) ||
        !UpdateSignature::WriteSecretKeyFile(secretFile, secretKey, &error)) {
        std::fprintf(stderr, "update-sign: %s\n", qPrintable(error.isEmpty() ? "no key pair" : error));
        return 1;
    }
    secretKey.fill(0);
    std::printf("%s\n", publicKey.constData());
    return 0;
}

int sign(const QString& secretFile, const QStringList& files) {
    QByteArray secretKey;
    QString error;
    if (!UpdateSignature::ReadSecretKeyFile(secretFile, secretKey, &error)) {
        std::fprintf(stderr, "update-sign: %s\n", qPrintable(error));
        return 1;
    }
    int rc = 0;
    for (const QString& file : files) {
        const QByteArray sig = UpdateSignature::SignFile(file, secretKey);
        QFile out(file + ".sig");
        if (sig.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(sig) != sig.size()) {
            std::fprintf(stderr, "update-sign: cannot sign %s\n", qPrintable(file));
            rc = 1;
        }
    }
    secretKey.fill(0);
    return rc;
}

int verify(const QString& keys, const QStringList& files) {
    const QList<QByteArray> publicKeys = UpdateSignature::ParsePublicKeys(keys);
    if (publicKeys.isEmpty()) {
        std::fprintf(stderr, "update-sign: no public key given\n");
        return 1;
    }
    int rc = 0;
    for (const QString& file : files) {
        QFile sig(file + ".sig");
        const bool ok =
            sig.open(QIODevice::ReadOnly) && UpdateSignature::VerifyFile(file, sig.read(4096), publicKeys);
        std::printf("%s: %s\n", qPrintable(file), ok ? "good signature" : "BAD signature");
        if (!ok) rc = 1;
    }
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == "keygen") return keygen(args[1]);
    if (args.size() >= 3 && args[0] == "sign") return sign(args[1], args.mid(2));
    if (args.size() >= 3 && args[0] == "verify") return verify(args[1], args.mid(2));
    return usage();
}
