// update-sign: the signing side of the program's downloads. A signature binds a file to the
// path it has below the program folder (the folder given by --root, else the current one),
// to a sequence and, for an upgrade archive, to its version. The program refuses a copy whose
// sequence is below the one it accepted last for that path.
//   update-sign keygen SECRET-FILE
//       new key pair; the secret file gets mode 0600, the public key is printed: one line of
//       the program folder's UpdateKeys.pub (mode 0644, owned by whoever installs the program)
//   update-sign sign SECRET-FILE [--root DIR] [--version VERSION] [--sequence N] FILE...
//       writes FILE.sig beside each file, e.g. "--root tree tree/RPR/Gunluk.RPR" signs it
//       as RPR/Gunluk.RPR; the upgrade archive needs --version, newer than the installed one.
//       The sequence is the signing time in seconds unless --sequence gives a counter (above
//       0, and above every sequence signed before for the same path)
//   update-sign verify KEYS [--root DIR] FILE...
//       checks each FILE against FILE.sig; KEYS is a keys file or a list of base64 keys
#include "FileSave.h"
#include "UpdateSignature.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: update-sign keygen SECRET-FILE\n"
                 "       update-sign sign SECRET-FILE [--root DIR] [--version VERSION] [--sequence N] "
                 "FILE...\n"
                 "       update-sign verify KEYS [--root DIR] FILE...\n");
    return 2;
}

struct Options {
    QString root = QDir::currentPath();
    QString version;
    quint64 sequence = 0; // 0: the signing time
    QStringList files;
};

bool parseOptions(QStringList args, bool withVersion, Options& o) {
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString opt = args.takeFirst();
        if (args.isEmpty()) return false;
        if (opt == "--root")
            o.root = QFileInfo(args.takeFirst()).absoluteFilePath();
        else if (opt == "--version" && withVersion)
            o.version = args.takeFirst();
        else if (opt == "--sequence" && withVersion) {
            // As the program reads it back: a signature it would refuse is never written.
            if (!UpdateSignature::ParseSequence(args.takeFirst().toLatin1(), o.sequence)) return false;
        } else
            return false;
    }
    o.files = args;
    return !o.files.isEmpty();
}

// The path a file is signed for: where it lies below the root.
QString signedPath(const Options& o, const QString& file) {
    const QString rel = QDir(o.root).relativeFilePath(QFileInfo(file).absoluteFilePath());
    return rel.isEmpty() || rel.startsWith("..") || QDir::isAbsolutePath(rel) ? QString() : rel;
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

int sign(const QString& secretFile, const Options& o) {
    if (!o.version.isEmpty() && !UpdateSignature::IsVersion(o.version)) {
        std::fprintf(stderr, "update-sign: %s is not a version (V4.20140527, 4.2.1)\n",
                     qPrintable(o.version));
        return 1;
    }
    QByteArray secretKey;
    QString error;
    if (!UpdateSignature::ReadSecretKeyFile(secretFile, secretKey, &error)) {
        std::fprintf(stderr, "update-sign: %s\n", qPrintable(error));
        return 1;
    }
    const quint64 sequence = o.sequence ? o.sequence : UpdateSignature::SigningTimeSequence();
    int rc = 0;
    for (const QString& file : o.files) {
        const QString path = signedPath(o, file);
        if (path.isEmpty()) {
            std::fprintf(stderr, "update-sign: %s is not below %s\n", qPrintable(file), qPrintable(o.root));
            rc = 1;
            continue;
        }
        const QByteArray sig = UpdateSignature::SignFile(file, path, o.version, sequence, secretKey);
        if (sig.isEmpty() || !FileSave::Write(file + ".sig", sig)) {
            std::fprintf(stderr, "update-sign: cannot sign %s\n", qPrintable(file));
            rc = 1;
            continue;
        }
        std::printf("%s: signed as %s, sequence %llu%s\n", qPrintable(file),
                    qPrintable(UpdateSignature::CanonicalPath(path)),
                    static_cast<unsigned long long>(sequence),
                    o.version.isEmpty() ? "" : qPrintable(", version " + o.version));
    }
    secretKey.fill(0);
    return rc;
}

int verify(const QString& keys, const Options& o) {
    QList<QByteArray> publicKeys;
    QFile keyFile(keys);
    if (QFileInfo(keys).isFile() && keyFile.open(QIODevice::ReadOnly))
        publicKeys = UpdateSignature::ParsePublicKeys(QString::fromLatin1(keyFile.read(64 * 1024)));
    else
        publicKeys = UpdateSignature::ParsePublicKeys(keys);
    if (publicKeys.isEmpty()) {
        std::fprintf(stderr, "update-sign: no public key given\n");
        return 1;
    }
    int rc = 0;
    for (const QString& file : o.files) {
        QFile sig(file + ".sig");
        const QString path = signedPath(o, file);
        QString version;
        quint64 sequence = 0;
        const bool ok =
            !path.isEmpty() && sig.open(QIODevice::ReadOnly) &&
            UpdateSignature::VerifyFile(file, path, sig.read(4096), publicKeys, &version, &sequence);
        const QString details =
            (sequence ? QStringLiteral(", sequence %1").arg(sequence) : QStringLiteral(", no sequence")) +
            (version.isEmpty() ? QString() : ", version " + version);
        std::printf("%s: %s%s\n", qPrintable(file), ok ? "good signature" : "BAD signature",
                    ok ? qPrintable(details) : "");
        if (!ok) rc = 1;
    }
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    Options o;
    if (args.size() == 2 && args[0] == "keygen") return keygen(args[1]);
    if (args.size() >= 3 && args[0] == "sign" && parseOptions(args.mid(2), true, o)) return sign(args[1], o);
    if (args.size() >= 3 && args[0] == "verify" && parseOptions(args.mid(2), false, o))
        return verify(args[1], o);
    return usage();
}
