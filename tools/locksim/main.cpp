// locksim: a stand-in for the lock vendors' encoding servers, for tests and the demo.
#include "LockSimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    // QCoreApplication has to exist before cli.process, which reads the application's arguments
    // and ends the program on --help or on an unknown option.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("locksim"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Stand-in encoding server for the VingCard, Kale, Brasco, "
                                                 "Inhova and Häfele protocols (loopback only)."));
    cli.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Loopback address (127.0.0.1 or ::1)."),
                                    QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    // With the default 0 the server binds any free port, and only the port file and the
    // "listening" line tell callers which one it got.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption portFile(QStringLiteral("port-file"),
                                      QStringLiteral("Write the chosen port here."), QStringLiteral("file"));
    const QCommandLineOption protocol(QStringLiteral("protocol"),
                                      QStringLiteral("auto, vingcard, kale, brasco, inhova or hafele."),
                                      QStringLiteral("name"), QStringLiteral("auto"));
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Record each request as a JSON line here."),
                                 QStringLiteral("file"));
    const QCommandLineOption toStdout(QStringLiteral("stdout"),
                                      QStringLiteral("Also write the JSON lines to stdout."));
    const QCommandLineOption script(QStringLiteral("script"),
                                    QStringLiteral("Scripted replies, failures and delays."),
                                    QStringLiteral("file"));
    const QCommandLineOption lifetime(QStringLiteral("lifetime"), QStringLiteral("End after this many ms."),
                                      QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption cardStart(QStringLiteral("card-start"),
                                       QStringLiteral("First card number issued."), QStringLiteral("number"),
                                       QStringLiteral("100001"));
    cli.addOptions({listen, port, portFile, protocol, log, toStdout, script, lifetime, cardStart});
    cli.process(app);

    // Every validation failure prints one stderr line and main returns 2 at once, before any
    // server is started.
    auto fail = [](const QString& message) {
        std::fprintf(stderr, "locksim: %s\n", qPrintable(message));
        return 2;
    };

    LockSimServer::Options options;
    options.address = QHostAddress(cli.value(listen));
    // A host name such as "localhost" gives a null address and is rejected; only literal addresses
    // are accepted.
    if (options.address.isNull()) return fail(QStringLiteral("not an address: %1").arg(cli.value(listen)));
    bool ok = false;
    const uint p = cli.value(port).toUInt(&ok);
    // toUInt already rejects signs and letters; the range check catches values like 70000 that fit
    // in uint but not in quint16.
    if (!ok || p > 65535) return fail(QStringLiteral("not a port: %1").arg(cli.value(port)));
    options.port = quint16(p);
    // Lowercasing first lets "VingCard" pass the check below as "vingcard".
    options.protocol = cli.value(protocol).toLower();
    static const QStringList protocols = {"auto", "vingcard", "kale", "brasco", "inhova", "hafele"};
    if (!protocols.contains(options.protocol))
        return fail(QStringLiteral("unknown protocol: %1").arg(options.protocol));
    options.logPath = cli.value(log);
    options.logToStdout = cli.isSet(toStdout);
    options.firstCardNo = cli.value(cardStart).toLongLong(&ok);
    if (!ok) return fail(QStringLiteral("not a number: %1").arg(cli.value(cardStart)));
    // A lifetime of 0 means the server runs until it is stopped from outside; negative values are
    // refused.
    const int life = cli.value(lifetime).toInt(&ok);
    if (!ok || life < 0) return fail(QStringLiteral("not a lifetime: %1").arg(cli.value(lifetime)));

    LockSimScript rules;
    QString error;
    // Without --script the server gets an empty rule set; loadFile fills error when the file
    // cannot be used.
    if (cli.isSet(script) && !rules.loadFile(cli.value(script), &error)) return fail(error);

    LockSimServer server(options, std::move(rules));
    // The port file and the hello line read server.port() only after start succeeds, so with
    // --port 0 they report the port the bind chose.
    if (!server.start(&error)) return fail(error);

    if (cli.isSet(portFile)) {
        QSaveFile f(cli.value(portFile)); // appears whole, so a reader never sees half a number
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(server.port()) + '\n') < 0 ||
            !f.commit())
            return fail(QStringLiteral("cannot write %1").arg(cli.value(portFile)));
    }
    // The hello line goes to stdout and is flushed at once, so a parent reading the pipe sees it
    // even when stdout is block-buffered.
    QJsonObject hello{{QStringLiteral("event"), QStringLiteral("listening")},
                      {QStringLiteral("address"), options.address.toString()},
                      {QStringLiteral("port"), server.port()}};
    std::printf("%s\n", QJsonDocument(hello).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);

    // With no timer, app.exec runs until the process is stopped from outside; with one, quit ends
    // the loop after life ms and exec returns 0.
    if (life > 0) QTimer::singleShot(life, &app, &QCoreApplication::quit);
    return app.exec();
}
