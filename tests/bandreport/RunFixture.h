#pragma once
// The converter's program folder and data module, with the band-report runs around it: a
// user who answers the framework's message dialog from a queue, designs written to the FR3
// folder, previews saved as PDF and prints caught on their way to the printer.
#include "BandReport.h"
#include "BandReportFile.h"
#include "ConverterFixture.h"
#include "FtpStandIn.h"
#include "FtpTransfers.h"
#include "PreparedReport.h"
#include "ReportBand.h"
#include "ReportMemo.h"
#include "ReportPage.h"
#include "TFConfirmMsgForm.h"
#include "UpdateSignature.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPushButton>

namespace bandtest {

// Yes/no from a queue (yes when empty); every message kept. A preview is saved as PDF.
class RunUi : public ScriptedUiServices {
public:
    QStringList infos;
    QList<bool> yesNo;
    QStringList previews; // PDF text of each preview shown
    QString pdfFolder;
    QStringList modalNames;
    std::function<int(QDialog*)> otherModal;

    int runModal(QDialog* dialog) override {
        modalNames << dialog->objectName();
        if (auto* msg = qobject_cast<TFConfirmMsgForm*>(dialog)) {
            infos << msg->MessageText;
            const bool question = !msg->btnNo->isHidden();
            if (question && !yesNo.isEmpty()) return yesNo.takeFirst() ? mrOk : mrCancel;
            return mrOk;
        }
        if (dialog->objectName() == QLatin1String("BandReportPreview")) {
            const QString pdf = pdfFolder + QStringLiteral("/preview%1.pdf").arg(previews.size());
            answerFile(pdf);
            if (auto* a = dialog->findChild<QAction*>(QStringLiteral("actPdf"))) a->trigger();
            previews << pdfText(pdf);
            return mrCancel;
        }
        if (otherModal) return otherModal(dialog);
        return ScriptedUiServices::runModal(dialog);
    }
};

// One print job as the sink saw it: the printer and the texts of every page.
struct PrintJob {
    QString printer, outputFile;
    QStringList texts;
};

struct RunFixture : ConverterFixture {
    RunUi runUi;
    QList<PrintJob> jobs;

    RunFixture() {
        runUi.pdfFolder = home.path();
        // The fixture's own host is not the application's FFastReport3 the runs look for.
        form->setObjectName("FixtureHost");
        SetUi(&runUi);
        fsdm->UserFullName = QStringLiteral("Ayla Yetkili");
        QDir(home.path()).mkpath(QStringLiteral("FR3"));
        QDir(home.path()).mkpath(QStringLiteral("RPR"));
        // Automatic updates off unless a test turns them on.
        WriteConfig("ftp", "Raporlari Otomatik ftp sitesinden guncelle", "0");
        TFFastReport3::SetPrintSink([this](const PreparedReport& r, const PrinterChoice& c) {
            PrintJob job{c.printerName, c.outputFileName, {}};
            for (int p = 0; p < r.pageCount(); ++p)
                job.texts << r.texts(p);
            jobs << job;
            return true;
        });
    }
    ~RunFixture() { TFFastReport3::SetPrintSink({}); }

    // The reservations in q, by number.
    TDDSet* reservations() const {
        fsdm->q->Close();
        fsdm->q->setCommandText("SELECT KNO, ODANO, MADI1 FROM RES ORDER BY KNO");
        fsdm->q->Open();
        return fsdm->q;
    }

    // A design listing frDB's guests' names with the rows of frDB2 under each, the detail
    // query given by variables (any of them may be left out).
    static std::unique_ptr<BandReport> masterDetailDesign(const QStringList& variables) {
        auto r = std::make_unique<BandReport>();
        ReportPage* p = r->addPage();
        ReportBand* title = p->addBand(BandType::ReportTitle, "ReportTitle1", 40);
        title->addMemo("Unvan1", QRectF(0, 0, 300, 18), "unvan yok");
        title->addMemo("Baslik", QRectF(300, 0, 300, 18), "baslik yok");
        ReportBand* m = p->addBand(BandType::MasterData, "MasterData1", 20);
        m->dataSlot = "frDB";
        m->addMemo("M", QRectF(0, 0, 400, 18), "M:[frDB.\"MADI1\"]");
        if (variables.contains("SQLD")) {
            ReportBand* d = p->addBand(BandType::DetailData, "DetailData1", 20);
            d->dataSlot = "frDB2";
            d->addMemo("D", QRectF(40, 0, 400, 18), "D:[frDB2.\"MADI\"]");
        }
        ReportBand* pf = p->addBand(BandType::PageFooter, "PageFooter1", 20);
        pf->addMemo("Yetkili", QRectF(0, 0, 300, 18), "yetkili yok");
        for (const QString& v : variables) {
            if (v == "SQLD")
                r->setVariable("SQLD", "SELECT REZKISIID, KNO, MADI FROM REZKISI ORDER BY REZKISIID");
            if (v == "MFIELD") r->setVariable("MFIELD", "KNO");
            if (v == "DFIELD") r->setVariable("DFIELD", "KNO");
        }
        return r;
    }
    void writeDesign(const QString& relative, const BandReport& r) const {
        BandReportFile::save(r, path(relative));
    }
    // The stand-in's account for the transfer routines, its downloads signed.
    struct Server {
        testsupport::FtpStandIn ftp;
        QByteArray publicKey, secretKey;
        bool started = false;
        Server() {
            SetInternetConnectedProbe([] { return true; });
            started = ftp.start("rapor@quenby.test", "Gizli-Parola-4417");
            UpdateSignature::GenerateKeyPair(publicKey, secretKey);
            WriteConfig("ftp params", "host", ftp.host());
            WriteConfig("ftp params", "username", "rapor@quenby.test");
            WriteConfig("ftp params", "password", "Gizli-Parola-4417");
            testsupport::TrustUpdateKeys(publicKey + '\n');
        }
        ~Server() { SetInternetConnectedProbe({}); }
        void serve(const QString& relative, const QByteArray& content) {
            ftp.put("Quenby/Quenby/" + relative, content);
            ftp.put("Quenby/Quenby/" + relative + ".sig",
                    UpdateSignature::SignData(content, relative, {}, 1, secretKey));
        }
        bool loggedIn() const {
            for (const auto& c : ftp.commands())
                if (c.cmd == "USER") return true;
            return false;
        }
    };
};

} // namespace bandtest
