/*
 * Sends a file's bytes unchanged, either to a print-system queue as a raw job or, for a "file:"
 * printer, by appending them to a file under the program folder. Print resets the last error and
 * job number, resolves the target, opens the source and hands it to printToQueue or printToFile.
 * Both copy the data in kBlockSize blocks and let pending events other than user input run between
 * blocks. Every failure goes through fail, which records LastError and LastReason before the
 * matching handler or the default message sees them, and then returns false.
 */
#include "TTranPrn.h"

#include "AppHome.h"
#include "UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cups/cups.h>
#include <sys/file.h>

const QString TTranPrn::kFilePrefix = QStringLiteral("file:");

namespace {
void letEventsRun() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString cupsReason() {
    return QString::fromUtf8(cupsLastErrorString());
}
} // namespace

bool TTranPrn::IsFilePrinter(const QString& printerName) {
    // The match ignores case, so "FILE:x" counts too. Its prefix has the same length as
    // kFilePrefix, which FilePrinterPath relies on when it cuts the prefix off.
    return printerName.startsWith(kFilePrefix, Qt::CaseInsensitive);
}

QString TTranPrn::FilePrinterPath(const QString& printerName) {
    if (!IsFilePrinter(printerName)) return {};
    // Backslashes become slashes before the checks. "file: out\\a.prn" gives "out/a.prn" and then
    // that path under the program folder, while "file:../a.prn", "file:/tmp/a" and "file:" all
    // give an empty string.
    const QString path = printerName.mid(kFilePrefix.size()).trimmed().replace(u'\\', u'/');
    if (path.isEmpty() || path.startsWith(u'/') || QFileInfo(path).isAbsolute()) return {};
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral(".."))) return {};
    return AppPath(parts.join(u'/'));
}

void TTranPrn::ReportError(const QString& message, const TNotifyEvent& handler) {
    if (handler)
        handler(this);
    else if (DefaultMessage)
        Ui().showMessage(message);
}

bool TTranPrn::fail(const QString& message, const TNotifyEvent& handler, const QString& reason) {
    // Set before ReportError so that a handler can read them.
    LastError = message;
    LastReason = reason;
    ReportError(message, handler);
    return false;
}

bool TTranPrn::Print() {
    LastError.clear();
    LastReason.clear();
    JobId = 0;
    if (OnBeforePrint) OnBeforePrint(this);

    QString target;
    QString queue;
    if (IsFilePrinter(PrinterName)) {
        target = FilePrinterPath(PrinterName);
        if (target.isEmpty())
            return fail(QStringLiteral("Error:OpenPrinter!"), OnOpenPrinterError,
                        QStringLiteral("a file printer writes under the program folder"));
    } else {
        // An empty name fails here without asking the print system. Only the destination's name is
        // kept, so an instance part never reaches cupsCreateJob.
        cups_dest_t* dest =
            PrinterName.isEmpty()
                ? nullptr
                : cupsGetNamedDest(CUPS_HTTP_DEFAULT, PrinterName.toUtf8().constData(), nullptr);
        if (!dest) return fail(QStringLiteral("Error:OpenPrinter!"), OnOpenPrinterError, cupsReason());
        queue = QString::fromUtf8(dest->name);
        cupsFreeDests(1, dest);
    }

    const QString title = DocumentName.isEmpty() ? FileName : DocumentName;
    QFile source(FileName);
    // An empty FileName fails as an open error. The printer is checked first, so a missing printer
    // is reported ahead of a missing file.
    if (FileName.isEmpty() || !source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Error:OpenFile!"), OnOpenFileError, source.errorString());

    const bool ok = target.isEmpty() ? printToQueue(source, queue, title) : printToFile(source, target);
    if (ok && OnAfterPrint) OnAfterPrint(this);
    return ok;
}

bool TTranPrn::printToFile(QFile& source, const QString& target) {
    // The folder is created first so that a new file-printer path can be written. The file is
    // opened for append, so successive jobs accumulate in it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(QStringLiteral("Error:StartDocPrinter!"), OnStartDocPrinterError, out.errorString());
    // One job at a time on the file, as a queue would keep them apart.
    flock(out.handle(), LOCK_EX);
    while (!source.atEnd()) {
        letEventsRun();
        const QByteArray block = source.read(kBlockSize);
        if (OnAfterReadByte) OnAfterReadByte(this);
        if (out.write(block) != block.size()) {
            const QString reason = out.errorString();
            out.close();
            return fail(QStringLiteral("Error:WritePrinter!"), OnWritePrinterError, reason);
        }
    }
    if (!out.flush())
        return fail(QStringLiteral("Error:EndDocPrinter!"), OnWritePrinterError, out.errorString());
    out.close();
    return true;
}

bool TTranPrn::printToQueue(QFile& source, const QString& queue, const QString& title) {
    const QByteArray name = queue.toUtf8();
    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.toUtf8().constData(), 0, nullptr);
    if (job <= 0) return fail(QStringLiteral("Error:StartDocPrinter!"), OnStartDocPrinterError, cupsReason());
    // JobId is set as soon as the job exists, so it also holds the number of a job that a later
    // failure cancels.
    JobId = job;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.toUtf8().constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        const QString reason = cupsReason();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return fail(QStringLiteral("Error:StartDocPrinter!"), OnStartDocPrinterError, reason);
    }
    while (!source.atEnd()) {
        letEventsRun();
        const QByteArray block = source.read(kBlockSize);
        if (OnAfterReadByte) OnAfterReadByte(this);
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, block.constData(), size_t(block.size())) !=
            HTTP_STATUS_CONTINUE) {
            const QString reason = cupsReason();
            // The job is dropped, not left half sent in the queue.
            cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
            cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
            return fail(QStringLiteral("Error:WritePrinter!"), OnWritePrinterError, reason);
        }
    }
    // Any status above the successful range counts as a failure to finish the document.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return fail(QStringLiteral("Error:EndDocPrinter!"), OnWritePrinterError, cupsReason());
    return true;
}
