#include "PrintFixture.h"
#include "PrivateCupsd.h"

#include "DosPrinting.h"
#include "TPrnComboBox.h"
#include "TTranPrn.h"

#include <QApplication>

// Raw jobs to a print server of the test's own on 127.0.0.1.
class TestCupsPrint : public QObject {
    Q_OBJECT
    PrivateCupsd* m_cupsd = nullptr;

    void useServer(PrintFixture&) const { PrintFixture::setPrintServer(m_cupsd->server()); }

private slots:
    void initTestCase() {
        if (!PrivateCupsd::available())
            QSKIP("cupsd is not installed (scripts/install-deps installs cups-daemon)");
        m_cupsd = new PrivateCupsd;
        QVERIFY(m_cupsd->start());
    }
    void cleanupTestCase() { delete m_cupsd; }

    // The server's queues first, the default one chosen, the file printers after them.
    void defaultQueueIsPreselected() {
        PrintFixture f;
        useServer(f);
        f.setPc("Dosya Yazıcıları", "Temp/dos.prn");
        QCOMPARE(TPrnComboBox::DefaultPrinter(), QString("raw"));
        TPrnComboBox box;
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        QCOMPARE(items, (QStringList{"raw", "file:Temp/dos.prn"}));
        QCOMPARE(box.currentText(), QString("raw"));
    }

    // Every byte arrives as sent, across several blocks, under the document's name.
    void rawJobKeepsEveryByte() {
        PrintFixture f;
        useServer(f);
        QByteArray data;
        for (int i = 0; i < 2 * TTranPrn::kBlockSize + 300; ++i)
            data += char(i % 256);
        QFile src(f.home() + "raw.bin");
        QVERIFY(src.open(QIODevice::WriteOnly));
        src.write(data);
        src.close();
        TTranPrn p;
        p.FileName = src.fileName();
        p.PrinterName = "raw";
        p.DocumentName = "Adisyon 12";
        QVERIFY2(p.Print(), qPrintable(p.LastError + ' ' + p.LastReason));
        QVERIFY(p.JobId > 0);
        QCOMPARE(m_cupsd->jobFile(p.JobId), data);

        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "raw", 0, CUPS_WHICHJOBS_ALL);
        QString title;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id == p.JobId) title = QString::fromUtf8(jobs[i].title);
        cupsFreeJobs(n, jobs);
        QCOMPARE(title, QString("Adisyon 12"));
    }

    // A DOS print reaches the queue as the spool file holds it.
    void dosTextThroughTheQueue() {
        PrintFixture f;
        useServer(f);
        QStringList lines{"Müşteri", "Şehir"};
        PrintDosText(lines, QString(), QString(), "raw");
        QVERIFY(f.ui.calls().isEmpty());
        QVERIFY(TranPrn1()->JobId > 0);
        QCOMPARE(m_cupsd->jobFile(TranPrn1()->JobId), f.bytes("Temp/Dokum0.Txt"));
        QCOMPARE(f.bytes("Temp/Dokum0.Txt"), QByteArray("M\x81\x9fteri\x0f\r\n\x9e"
                                                        "ehir\r\n\x0c\r\n"));
    }

    // A queue the server does not have: the open fails with the server's reason.
    void unknownQueue() {
        PrintFixture f;
        useServer(f);
        QStringList lines{"x"};
        PrintDosText(lines, QString(), QString(), "yok");
        QCOMPARE(f.ui.calls().size(), 1);
        QVERIFY(f.ui.calls().first().text.contains("Error:OpenPrinter!"));
        QVERIFY(!TranPrn1()->LastReason.isEmpty());
        // The user is told the server's reason, not only which step failed.
        QVERIFY2(f.ui.calls().first().text.contains(TranPrn1()->LastReason),
                 qPrintable(f.ui.calls().first().text));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestCupsPrint t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_cupsprint.moc"
