#include "DosPrinting.h"

#include "Dialogs.h"
#include "DosSpoolFile.h"
#include "Settings.h"
#include "TFDosCikti.h"
#include "TFSDM.h"
#include "TPrnComboBox.h"
#include "TTranPrn.h"
#include "TextReportOutputs.h"
#include "Translate.h"
#include "UiServices.h"
#include "Win1254.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

#include <memory>

namespace {

const QString kPrinter = QStringLiteral("Printer");
const QString kCrLf = QStringLiteral("\r\n");
constexpr QChar kFormFeed = u'\f';
constexpr QChar kCondensed = QChar(15); // SI

int settingInt(const QString& value, int fallback) {
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

// The rule under the column titles of a rendered report: dashes with a gap of one or two.
bool isHeaderRule(const QString& line) {
    return line.contains(QLatin1String("-- --")) || line.contains(QLatin1String("--  --"));
}

// The part every DOS print shares: condensed print on line 0, the header taken from the text
// when not given, page breaks where breakAfter(i, headerLines) says so; headerLines is the
// number of lines repeated after a break (0 or 2), so a rule can refuse pages that would hold
// nothing but the header (each break would then be followed by another, without end).
template <class BreakRule>
void layOut(QStringList& lines, QString& titleLine, QString& ruleLine, BreakRule breakAfter,
            const QString& breakText) {
    if (ReadPCConfig(kPrinter, QStringLiteral("DOS Çıktısında Dar Yazı Komutu Gönder"),
                     QStringLiteral("1")) == QLatin1String("1"))
        lines[0] += kCondensed;
    const bool headerGiven = !titleLine.isEmpty();
    bool headerFound = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (!headerGiven && !headerFound && i > 2 && isHeaderRule(lines[i])) {
            titleLine = lines[i - 1];
            ruleLine = lines[i];
            headerFound = true;
        }
        const bool header = !titleLine.isEmpty() || !ruleLine.isEmpty();
        if (!breakAfter(i, header ? 2 : 0) || i == lines.size() - 1) continue;
        lines[i] += breakText;
        if (header) {
            lines.insert(i + 1, titleLine);
            lines.insert(i + 2, ruleLine);
        }
    }
    if (ReadPCConfig(kPrinter, QStringLiteral("Sayfa Sonu Komutu Gonder"), QStringLiteral("1")) ==
        QLatin1String("1"))
        lines << QString(kFormFeed);
}

int dosLinesPerPage() {
    return settingInt(ReadPCConfig(kPrinter, QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55")),
                      0);
}

// Lines as the printer's code page, each ended by CR LF, however long.
QByteArray oemText(const QString& text) {
    return Cp857::encode(text);
}
QString joined(const QStringList& lines) {
    return lines.join(kCrLf) + kCrLf;
}

// Sends the spool file; a failure is told with the print system's reason.
bool send(const DosSpoolFile& spool, const QString& printer) {
    TTranPrn* p = TranPrn1();
    p->FileName = spool.path();
    p->PrinterName = printer;
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    auto cursor = qScopeGuard([gui] {
        if (gui) QGuiApplication::restoreOverrideCursor();
    });
    if (p->Print()) return true;
    QString message = Translate(QStringLiteral("Yazıcıya gönderilemedi")) + QStringLiteral(" (") + printer +
                      QStringLiteral("): ") + p->LastError;
    if (!p->LastReason.isEmpty()) message += u' ' + p->LastReason;
    cursor.dismiss();
    if (gui) QGuiApplication::restoreOverrideCursor();
    ShowError(message);
    return false;
}

} // namespace

TTranPrn* TranPrn1() {
    static QPointer<TTranPrn> instance;
    static QPointer<TFSDM> owner;
    if (!instance || owner != FSDM) {
        delete instance.data();
        instance = new TTranPrn(FSDM);
        instance->setObjectName(QStringLiteral("TranPrn1"));
        instance->DefaultMessage = false;
        owner = FSDM;
    }
    return instance;
}

QString DosPrinterName() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FDosCikti"))
                if (auto* pcb = w->findChild<QComboBox*>(QStringLiteral("PCB"))) return pcb->currentText();
    return TPrnComboBox::DefaultPrinter();
}

QString BillPaperCommand() {
    // Decoded from its code group as the report codes are: three digits per byte.
    static const QString kGroup = QStringLiteral("<027099048004>");
    QString out;
    const QString digits = kGroup.mid(1, kGroup.size() - 2);
    for (qsizetype i = 0; i + 3 <= digits.size(); i += 3)
        out += QChar(digits.mid(i, 3).toInt());
    return out;
}

void PrintDosText(QStringList& lines, QString titleLine, QString ruleLine) {
    PrintDosText(lines, std::move(titleLine), std::move(ruleLine), DosPrinterName());
}

void PrintDosText(QStringList& lines, QString titleLine, QString ruleLine, const QString& printer) {
    if (lines.isEmpty()) return;
    DosSpoolFile spool;
    const int k = dosLinesPerPage();
    // The first page holds k lines, the later ones k - 1 with the header. Pages with no room
    // for a line beside the header mean no breaks at all.
    layOut(
        lines, titleLine, ruleLine,
        [k](int i, int header) { return k - 1 > header && i != 0 && i % (k - 1) == 0; }, QString(kFormFeed));
    spool.write(oemText(joined(lines)));
    send(spool, printer);
}

void PrintDosBill(QStringList& lines, QString titleLine, QString ruleLine) {
    PrintDosBill(lines, std::move(titleLine), std::move(ruleLine), DosPrinterName());
}

void PrintDosBill(QStringList& lines, QString titleLine, QString ruleLine, const QString& printer) {
    if (lines.isEmpty()) return;
    DosSpoolFile spool;
    const int k = dosLinesPerPage();
    const int m =
        settingInt(ReadConfig(QStringLiteral("Adisyon Basimi"),
                              QStringLiteral("1.Sayfada Adisyon kalemleri sayisi"), QStringLiteral("40")),
                   40);
    // m items on the first page, m - 15 on the later ones; a later page with no room for an
    // item beside the header ends the breaks.
    int b = 0;
    layOut(
        lines, titleLine, ruleLine,
        [&](int i, int header) {
            const int period = m - b;
            if (k == 0 || i == 0 || period <= 0 || (b > 0 && period <= header) || (i + b) % period != 0)
                return false;
            b = 15;
            return true;
        },
        QString(kFormFeed) + BillPaperCommand());

    const QString text = joined(lines);
    if (ReadPCConfig(QStringLiteral("Adisyon"), QStringLiteral("Uzun Adisyonlari 2 sayfada bas"),
                     QStringLiteral("1")) != QLatin1String("1")) {
        spool.write(oemText(text));
        send(spool, printer);
        return;
    }
    // One print per page: up to and including each form feed, then what follows the last one.
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype ff = text.indexOf(kFormFeed); ff >= 0; ff = text.indexOf(kFormFeed, start)) {
        parts << text.mid(start, ff - start + 1);
        start = ff + 1;
    }
    const QString rest = text.mid(start);
    if (!rest.trimmed().isEmpty()) parts << rest;
    for (qsizetype j = 0; j < parts.size(); ++j) {
        QString part = parts[j];
        if (j > 0) {
            // Room at the top of a page put into the printer by hand.
            qsizetype eol = part.indexOf(kCrLf);
            if (eol < 0) {
                part += kCrLf;
                eol = part.size() - 2;
            }
            part.insert(eol + 2, kCrLf.repeated(11));
        }
        spool.write(oemText(part));
        if (!send(spool, printer)) return;
        if (j + 1 < parts.size()) ShowInfo(QStringLiteral("2. Adisyonu Taktiktan Sonra TAMAM a basiniz..."));
    }
}

void PrintDosOutput(TextReportRun& run) {
    const auto form = std::make_unique<TFDosCikti>();
    const bool ask = run.viewerCopy || run.printerName.isEmpty() || !form->SelectPrinter(run.printerName);
    if (ask && form->ShowModal() == mrCancel) return;
    const QString printer = form->PCB->currentText();
    form->setPrinting(true);
    QStringList lines = run.lines;
    const bool bill =
        !run.viewerCopy && ModuleCode == 8 && run.templateName.toUpper() == QLatin1String("ADISYON.RPF") &&
        ReadConfig(QStringLiteral("Adisyon"), QStringLiteral("Epson TMU Printerda Uzun Adisyon Bas"),
                   QStringLiteral("0")) == QLatin1String("1");
    if (bill)
        PrintDosBill(lines, DosTitleLine, DosRuleLine, printer);
    else
        PrintDosText(lines, DosTitleLine, DosRuleLine, printer);
}
