#pragma once
#include <QObject>
#include <QString>

#include <functional>

class QFile;

// Sends a file to a printer as it is, without a driver's page layout: a raw job of the print
// system, or, for a printer named "file:<path>", an append to that file under the program
// folder. The data goes in blocks; between blocks the application handles its events, apart
// from the user's input, so the window repaints while the queue takes the job.
class TTranPrn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(QString PrinterName MEMBER PrinterName)
    Q_PROPERTY(QString DocumentName MEMBER DocumentName)
    Q_PROPERTY(bool DefaultMessage MEMBER DefaultMessage)
public:
    using TNotifyEvent = std::function<void(TTranPrn*)>;

    explicit TTranPrn(QObject* owner = nullptr) : QObject(owner) {}

    QString FileName;
    QString PrinterName;
    QString DocumentName; // the job's title; the file name when empty
    bool DefaultMessage = true;

    TNotifyEvent OnBeforePrint;
    TNotifyEvent OnAfterPrint;
    TNotifyEvent OnAfterReadByte; // after each block read from the file
    TNotifyEvent OnOpenPrinterError;
    TNotifyEvent OnOpenFileError;
    TNotifyEvent OnStartDocPrinterError;
    TNotifyEvent OnWritePrinterError;

    bool Print();
    // Calls the handler when there is one; otherwise shows the message when DefaultMessage.
    void ReportError(const QString& message, const TNotifyEvent& handler);

    // The last failure of Print: its message ("Error:OpenPrinter!" ...) and the reason the
    // print system or the file system gave. Both empty after a print that succeeded.
    QString LastError;
    QString LastReason;
    // The print system's number of the last job sent; 0 for a file printer or none.
    int JobId = 0;

    static constexpr qint64 kBlockSize = 16384;
    static const QString kFilePrefix; // "file:"
    static bool IsFilePrinter(const QString& printerName);
    // The file a "file:<path>" printer writes: a relative path without "..", under the
    // program folder. Empty for any other name.
    static QString FilePrinterPath(const QString& printerName);

private:
    bool fail(const QString& message, const TNotifyEvent& handler, const QString& reason);
    bool printToFile(QFile& source, const QString& target);
    bool printToQueue(QFile& source, const QString& queue, const QString& title);
};
