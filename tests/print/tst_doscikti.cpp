// The printer choice of DOS printing: which printer a text report's DOS output reaches, when
// the user is asked, what a cancel leaves, a printer that cannot be opened, long bills, and
// the viewer's F5.
#include "PrintFixture.h"
#include "Screenshots.h"

#include "ReportsLibrary.h"

#include "DosPrinting.h"
#include "FsdmGlobals.h"
#include "TFCikti.h"
#include "TFDosCikti.h"
#include "TPrnComboBox.h"
#include "TTranPrn.h"
#include "TextReportOutputs.h"
#include "Win1254.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QByteArray kPaper("\x1b\x63\x30\x04");
const QStringList kPrinters{"file:out/a.prn", "file:out/ab.prn", "file:out/b.prn"};

QByteArray dos(const QStringList& lines) {
    return Cp857::encode(lines.join("\r\n") + "\r\n");
}

// The user's turn in the dialog: choose an item (or leave the selection) and press a button.
ScriptedUiServices::ModalHandler choose(int item, const QString& button, QStringList* seen = nullptr) {
    return [=](QDialog* d) {
        auto* form = qobject_cast<TFDosCikti*>(d);
        if (!form) return int(mrCancel);
        if (seen) {
            *seen << form->PCB->currentText();
            for (int i = 0; i < form->PCB->count(); ++i)
                *seen << form->PCB->itemText(i);
        }
        if (item >= 0) form->PCB->setCurrentIndex(item);
        form->findChild<QPushButton*>(button)->click();
        return form->ModalResult();
    };
}

bool dialogLeft() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FDosCikti")) return true;
    return false;
}

} // namespace

class TestDosCikti : public QObject {
    Q_OBJECT

    static void plainOutput(PrintFixture& f) {
        f.setPc("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
        f.setPc("Sayfa Sonu Komutu Gonder", "0");
        f.setPc("Dosya Yazıcıları", "out/a.prn;out/ab.prn;file:out/b.prn");
    }

private slots:
    void components() {
        PrintFixture f;
        plainOutput(f);
        TFDosCikti form;
        QCOMPARE(form.objectName(), QString("FDosCikti"));
        QCOMPARE(form.windowTitle(), QString::fromUtf8("Yazici Seçimi"));
        QCOMPARE(form.PCB->objectName(), QString("PCB"));
        QVERIFY(form.BitBtn1->isDefault());
        QCOMPARE(form.BitBtn1->text(), QString("Ya&zdir"));
        QCOMPARE(form.BtnVazgec->text(), QString::fromUtf8("&Vazgeç"));
        QVERIFY(form.findChild<QProgressBar*>());
        QVERIFY(!form.TranPrn1->DefaultMessage);
        QCOMPARE(form.PCB->count(), 3);
        // Esc cancels.
        f.ui.onModal([](QDialog* d) {
            QTest::keyClick(d, Qt::Key_Escape);
            return int(mrOk); // what the dialog ended with counts
        });
        QCOMPARE(form.ShowModal(), int(mrCancel));
    }

    // A printer named by the caller is taken from the list when it is there (equal, else the
    // last one containing the name); otherwise, and without a name, the user chooses.
    void choiceRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("printed");
        QTest::newRow("equal") << "file:out/b.prn" << false << ""
                               << "out/b.prn";
        QTest::newRow("equal in other case") << "FILE:OUT/B.PRN" << false << ""
                                             << "out/b.prn";
        QTest::newRow("the last one containing it") << "out/a" << false << ""
                                                    << "out/ab.prn";
        QTest::newRow("contained in one") << "b.prn" << false << ""
                                          << "out/b.prn";
        QTest::newRow("contained, case counts: asked") << "OUT/A" << true << "BitBtn1"
                                                       << "out/a.prn";
        QTest::newRow("not in the list: asked") << "yok" << true << "BitBtn1"
                                                << "out/a.prn";
        QTest::newRow("asked and cancelled") << "yok" << true << "BtnVazgec"
                                             << "";
        QTest::newRow("no name: always asked") << "" << true << "BitBtn1"
                                               << "out/a.prn";
        QTest::newRow("no name, cancelled") << "" << true << "BtnVazgec"
                                            << "";
    }
    void choiceRules() {
        QFETCH(QString, name);
        QFETCH(bool, asked);
        QFETCH(QString, button);
        QFETCH(QString, printed);
        PrintFixture f;
        plainOutput(f);
        QStringList seen;
        if (asked) f.ui.onModal(choose(-1, button, &seen));
        TextReportRun run;
        run.templateName = "FRES.LST";
        run.lines = QStringList{"Liste", "satır 1"};
        run.printerName = name;
        PrintDosOutput(run);
        int runs = 0;
        for (const auto& c : f.ui.calls())
            runs += c.kind == "runModal" && c.text == "FDosCikti";
        QCOMPARE(runs, asked ? 1 : 0);
        // Asked, the list shows every printer, the first chosen (there is no default).
        if (asked) QCOMPARE(seen, QStringList{kPrinters[0]} + kPrinters);
        for (const QString file : {"out/a.prn", "out/ab.prn", "out/b.prn"})
            QCOMPARE(f.bytes(file), file == printed ? dos(run.lines) : QByteArray("<missing>"));
        QCOMPARE(run.lines, (QStringList{"Liste", "satır 1"})); // the run's lines stay as rendered
        QVERIFY(!dialogLeft());
    }

    // A listed printer that cannot be opened: the print tells why, nothing is written.
    void printerThatCannotBeOpened() {
        PrintFixture f;
        plainOutput(f);
        f.setPc("Dosya Yazıcıları", "out/a.prn;../disari.prn");
        TextReportRun run;
        run.templateName = "FRES.LST";
        run.lines = QStringList{"x"};
        run.printerName = "disari";
        PrintDosOutput(run);
        QCOMPARE(f.ui.calls().size(), 1);
        QVERIFY2(f.ui.calls().first().text.contains("Error:OpenPrinter!"),
                 qPrintable(f.ui.calls().first().text));
        QVERIFY(f.ui.calls().first().text.contains("(file:../disari.prn)"));
        QVERIFY(!QFile::exists(f.home() + "../disari.prn"));
        QCOMPARE(f.bytes("out/a.prn"), QByteArray("<missing>"));
    }

    // The restaurant module's bill with the Epson setting prints as a bill (page breaks by
    // items, the paper command); anything else, the viewer's copy included, as plain text.
    void billsOfTheRestaurantModule_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("epson");
        QTest::addColumn<bool>("viewerCopy");
        QTest::addColumn<bool>("bill");
        QTest::newRow("bill") << 8 << "adisyon.rpf"
                              << "1" << false << true;
        QTest::newRow("Epson setting off") << 8 << "ADISYON.RPF"
                                           << "0" << false << false;
        QTest::newRow("other module") << 1 << "ADISYON.RPF"
                                      << "1" << false << false;
        QTest::newRow("other form") << 8 << "XADISYON.RPF"
                                    << "1" << false << false;
        QTest::newRow("viewer's copy") << 8 << "ADISYON.RPF"
                                       << "1" << true << false;
    }
    void billsOfTheRestaurantModule() {
        QFETCH(int, module);
        QFETCH(QString, name);
        QFETCH(QString, epson);
        QFETCH(bool, viewerCopy);
        QFETCH(bool, bill);
        PrintFixture f;
        plainOutput(f);
        ModuleCode = module;
        WriteConfig("Adisyon", "Epson TMU Printerda Uzun Adisyon Bas", epson);
        WriteConfig("Adisyon Basimi", "1.Sayfada Adisyon kalemleri sayisi", "2");
        WritePCConfig("Adisyon", "Uzun Adisyonlari 2 sayfada bas", "0");
        if (viewerCopy) f.ui.onModal(choose(-1, "BitBtn1"));
        TextReportRun run;
        run.templateName = name;
        run.lines = QStringList{"L0", "L1", "L2", "L3"};
        run.printerName = "file:out/b.prn";
        run.viewerCopy = viewerCopy;
        PrintDosOutput(run);
        const QString file = viewerCopy ? "out/a.prn" : "out/b.prn";
        QCOMPARE(f.bytes(file),
                 bill ? QByteArray("L0\r\nL1\r\nL2\x0c") + kPaper + "\r\nL3\r\n" : dos(run.lines));
    }

    // F5 of the viewer: the user chooses the printer and a copy of the viewer's lines goes out
    // with the page header of the last report.
    void viewerF5() {
        PrintFixture f;
        plainOutput(f);
        f.setPc("DOS Çıktı Satır Sayısı", "4");
        RegisterReportsLibrary();
        auto unregister = qScopeGuard([] {
            for (int k = 0; k < TextReportOutputs::KindCount; ++k)
                TextReportOutputs::Register(TextReportOutputs::Kind(k), nullptr);
        });
        DosTitleLine = "No Ad";
        DosRuleLine = "-- --";
        TFCikti viewer;
        viewer.create();
        viewer.setWindowTitle("FRES.LST");
        const QStringList lines{"a", "b", "c", "d", "e"};
        viewer.setLines(lines);
        f.ui.onModal(choose(2, "BitBtn1"));
        QTest::keyClick(viewer.M, Qt::Key_F5);
        QCOMPARE(f.bytes("out/b.prn"), QByteArray("a\r\nb\r\nc\r\nd\x0c\r\nNo Ad\r\n-- --\r\ne\r\n"));
        QCOMPARE(viewer.Lines(), lines);
        // Cancelled: nothing more.
        f.ui.onModal(choose(2, "BtnVazgec"));
        QTest::keyClick(viewer.M, Qt::Key_F5);
        QCOMPARE(f.bytes("out/b.prn"), QByteArray("a\r\nb\r\nc\r\nd\x0c\r\nNo Ad\r\n-- --\r\ne\r\n"));
    }

    // While it is open the dialog names the printer of the spooling routines; during the
    // print its buttons are off.
    void chosenPrinterWhileOpen() {
        PrintFixture f;
        plainOutput(f);
        TFDosCikti form;
        QVERIFY(form.SelectPrinter("ab"));
        QCOMPARE(DosPrinterName(), QString("file:out/ab.prn"));
        QVERIFY(!form.SelectPrinter("yok"));
        QCOMPARE(form.PCB->currentIndex(), 1);
        form.setPrinting(true);
        QVERIFY(!form.BitBtn1->isEnabled() && !form.BtnVazgec->isEnabled());
        form.setPrinting(false);
        QVERIFY(form.BitBtn1->isEnabled() && form.BtnVazgec->isEnabled());
    }

    // The job goes out with the dialog still there, its buttons off, and it is gone afterwards.
    void buttonsAreOffWhileTheJobGoesOut() {
        PrintFixture f;
        plainOutput(f);
        QStringList seen;
        TranPrn1()->OnAfterReadByte = [&](TTranPrn*) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TFDosCikti*>(w))
                    seen << QString("%1 %2").arg(d->BitBtn1->isEnabled()).arg(d->BtnVazgec->isEnabled());
        };
        auto reset = qScopeGuard([] { TranPrn1()->OnAfterReadByte = nullptr; });
        f.ui.onModal(choose(1, "BitBtn1"));
        TextReportRun run;
        run.lines = QStringList{"x"};
        PrintDosOutput(run);
        QCOMPARE(seen, QStringList{"0 0"});
        QCOMPARE(f.bytes("out/ab.prn"), QByteArray("x\r\n"));
        QVERIFY(!dialogLeft());
    }

    // A double click on the form opens its translation file in the text editor.
    void doubleClickOpensTheTranslations() {
        PrintFixture f;
        const QString bin = f.tmp.path() + "/bin";
        QDir().mkpath(bin);
        QFile opener(bin + "/xdg-open");
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened.txt\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray savedPath = qgetenv("PATH");
        auto restorePath = qScopeGuard([&] { qputenv("PATH", savedPath); });
        qputenv("PATH", bin.toLocal8Bit() + ':' + savedPath);
        TFDosCikti form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QString opened;
        for (int i = 0; i < 100 && opened.isEmpty(); ++i, QTest::qWait(50)) {
            QFile log(bin + "/opened.txt");
            if (log.open(QIODevice::ReadOnly)) opened = QString::fromUtf8(log.readAll()).trimmed();
        }
        QCOMPARE(opened, f.home() + "Lng/FDosCikt.Lng");
    }

    // A picture of the dialog (scripts/screenshot runs this in a real X server).
    void screenshot() {
        PrintFixture f;
        plainOutput(f);
        const QString dir = testsupport::ScreenshotFolder();
        TFDosCikti form;
        QVERIFY(form.SelectPrinter("file:out/ab.prn"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(100);
        const QImage shot = form.grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(dir + "/print-dos-printer.png"));
        QCOMPARE(form.PCB->currentText(), QString("file:out/ab.prn"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestDosCikti t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_doscikti.moc"
