#include "PrintFixture.h"

#include "DosPrinting.h"
#include "DosSpoolFile.h"
#include "Errors.h"
#include "TFConfirmMsgForm.h"
#include "TPrnComboBox.h"
#include "TTranPrn.h"
#include "Win1254.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

namespace {

const QString kOut = QStringLiteral("file:out/dos.prn");
const QByteArray kSI("\x0f");
const QByteArray kFF("\x0c");
const QByteArray kPaper("\x1b\x63\x30\x04");

QStringList numbered(int n, const QString& prefix = QStringLiteral("L")) {
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << prefix + QString::number(i);
    return lines;
}

// The bytes a list of lines becomes: code page 857, CR LF after each.
QByteArray dos(const QStringList& lines) {
    return Cp857::encode(lines.join("\r\n") + "\r\n");
}

} // namespace

class TestDosPrint : public QObject {
    Q_OBJECT
private slots:
    void billPaperCommand() { QCOMPARE(Cp857::encode(BillPaperCommand()), kPaper); }

    // Code page 857, the condensed-print byte on line 0, a closing form feed.
    void textInCodePage857() {
        PrintFixture f;
        QStringList lines{"Müşteri Listesi", "ĞÜŞİÖÇ ğüşıöç", "son"};
        PrintDosText(lines, QString(), QString(), kOut);
        QCOMPARE(f.bytes("out/dos.prn"), QByteArray("M\x81\x9fteri Listesi\x0f\r\n"
                                                    "\xa6\x9a\x9e\x98\x99\x80 \xa7\x81\x9f\x8d\x94\x87\r\n"
                                                    "son\r\n\x0c\r\n"));
        QVERIFY(f.ui.calls().isEmpty());
        // The spool copy stays behind and a second print appends to the file printer.
        QCOMPARE(f.bytes("Temp/Dokum0.Txt"), f.bytes("out/dos.prn"));
        QStringList again{"x"};
        PrintDosText(again, QString(), QString(), kOut);
        QVERIFY(f.bytes("out/dos.prn").endsWith("x\x0f\r\n\x0c\r\n"));
    }

    void switchesOff() {
        PrintFixture f;
        f.setPc("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
        f.setPc("Sayfa Sonu Komutu Gonder", "0");
        QStringList lines{"a", "b"};
        PrintDosText(lines, QString(), QString(), kOut);
        QCOMPARE(f.bytes("out/dos.prn"), QByteArray("a\r\nb\r\n"));
    }

    // Page breaks after every k - 1 lines with the header repeated; no breaks for page
    // lengths that leave no room (0, 1, not a number, negative).
    void pageBreaks_data() {
        QTest::addColumn<QString>("perPage");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        const QStringList plain = numbered(7);
        QTest::newRow("0") << "0" << 7 << plain;
        QTest::newRow("1") << "1" << 7 << plain;
        QTest::newRow("text") << "elli" << 7 << plain;
        QTest::newRow("negative") << "-4" << 7 << plain;
        // k = 4: first page L0..L3, then T R and three lines per page.
        QTest::newRow("4") << "4" << 7 << QStringList{"L0", "L1", "L2",   "L3\f", "T", "R", "L4\f",
                                                      "T",  "R",  "L5\f", "T",    "R", "L6"};
        // A break never follows the last line.
        QTest::newRow("4, ends on a break") << "4" << 4 << QStringList{"L0", "L1", "L2", "L3"};
    }
    void pageBreaks() {
        QFETCH(QString, perPage);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        PrintFixture f;
        f.setPc("DOS Çıktı Satır Sayısı", perPage);
        f.setPc("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
        f.setPc("Sayfa Sonu Komutu Gonder", "0");
        QStringList lines = numbered(count);
        PrintDosText(lines, "T", "R", kOut);
        QCOMPARE(lines, expected);
        QCOMPARE(f.bytes("out/dos.prn"), dos(expected));
    }

    // A page that would hold nothing but the repeated header: no breaks (each break would be
    // followed by another without end). Without a header such pages are fine.
    void pagesWithRoomForNoLine_data() {
        QTest::addColumn<QString>("perPage");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("2 with a header") << "2"
                                         << "T" << numbered(6);
        QTest::newRow("3 with a header") << "3"
                                         << "T" << numbered(6);
        QTest::newRow("3 without a header") << "3"
                                            << "" << QStringList{"L0", "L1", "L2\f", "L3", "L4\f", "L5"};
        QTest::newRow("2 without a header") << "2"
                                            << "" << QStringList{"L0", "L1\f", "L2\f", "L3\f", "L4\f", "L5"};
    }
    void pagesWithRoomForNoLine() {
        QFETCH(QString, perPage);
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        PrintFixture f;
        f.setPc("DOS Çıktı Satır Sayısı", perPage);
        f.setPc("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
        f.setPc("Sayfa Sonu Komutu Gonder", "0");
        QStringList lines = numbered(6);
        PrintDosText(lines, title, title.isEmpty() ? QString() : "R", kOut);
        QCOMPARE(lines, expected);
    }

    // Without a header given, the line above the first "-- --" rule after line 2 and the rule
    // head every later page.
    void headerTakenFromTheText_data() {
        QTest::addColumn<QString>("rule");
        QTest::newRow("one blank") << "----- -----";
        QTest::newRow("two blanks") << "-----  -----";
    }
    void headerTakenFromTheText() {
        QFETCH(QString, rule);
        PrintFixture f;
        f.setPc("DOS Çıktı Satır Sayısı", "6");
        f.setPc("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
        f.setPc("Sayfa Sonu Komutu Gonder", "0");
        QStringList lines{"Otel", "Rapor", "", "Adı   Şehir", rule, "a", "b", "c", "d", "e", "f", "g"};
        PrintDosText(lines, QString(), QString(), kOut);
        const QStringList expected{"Otel", "Rapor", "",    "Adı   Şehir", rule, "a\f", "Adı   Şehir", rule,
                                   "b",    "c",     "d\f", "Adı   Şehir", rule, "e",   "f",           "g"};
        QCOMPARE(lines, expected);
        QCOMPARE(f.bytes("out/dos.prn"), dos(expected));
    }

    // A rule on lines 0 to 2 is not a header; "--- ---" with three blanks is none either.
    void noHeaderFound() {
        PrintFixture f;
        f.setPc("DOS Çıktı Satır Sayısı", "3");
        f.setPc("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
        f.setPc("Sayfa Sonu Komutu Gonder", "0");
        QStringList lines{"x", "-- --", "y", "--   --", "z"};
        PrintDosText(lines, QString(), QString(), kOut);
        QCOMPARE(lines, (QStringList{"x", "-- --", "y\f", "--   --", "z"}));
    }

    void longLinesAreWrittenWhole() {
        PrintFixture f;
        f.setPc("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
        f.setPc("Sayfa Sonu Komutu Gonder", "0");
        const QString longLine = QString(1500, u'ş') + "son";
        QStringList lines{longLine};
        PrintDosText(lines, QString(), QString(), kOut);
        QCOMPARE(f.bytes("out/dos.prn"), QByteArray(1500, '\x9f') + "son\r\n");
    }

    void emptyListPrintsNothing() {
        PrintFixture f;
        QStringList none;
        PrintDosText(none, "T", "R", kOut);
        PrintDosBill(none, "T", "R", kOut);
        QCOMPARE(f.bytes("out/dos.prn"), QByteArray("<missing>"));
        QVERIFY(!QFile::exists(f.home() + "Temp/Dokum0.Txt"));
    }

    // Bills: the first break after m items, the later ones every m - 15, each with the
    // paper command; m of 15 or less ends the breaks after the first page, 0 allows none.
    void billBreaks_data() {
        QTest::addColumn<QString>("items");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        const QString brk = "\f" + BillPaperCommand();
        QTest::newRow("20: after L20, then every 5 lines")
            << "20" << 30
            << (numbered(20) + QStringList{"L20" + brk, "T", "R", "L21", "L22", "L23" + brk, "T", "R", "L24",
                                           "L25", "L26" + brk, "T", "R", "L27", "L28", "L29"});
        QTest::newRow("15: one break")
            << "15" << 30 << (numbered(15) + QStringList{"L15" + brk, "T", "R"} + numbered(30).mid(16));
        QTest::newRow("0: none") << "0" << 10 << numbered(10);
        // Later pages of 17 - 15 = 2 lines would hold the header only.
        QTest::newRow("17: one break")
            << "17" << 30 << (numbered(17) + QStringList{"L17" + brk, "T", "R"} + numbered(30).mid(18));
        QTest::newRow("text: 40") << "kirk" << 42
                                  << (numbered(40) + QStringList{"L40" + brk, "T", "R", "L41"});
    }
    void billBreaks() {
        QFETCH(QString, items);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        PrintFixture f;
        f.setPc("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
        f.setPc("Sayfa Sonu Komutu Gonder", "0");
        WriteConfig("Adisyon Basimi", "1.Sayfada Adisyon kalemleri sayisi", items);
        WritePCConfig("Adisyon", "Uzun Adisyonlari 2 sayfada bas", "0");
        QStringList lines = numbered(count);
        PrintDosBill(lines, "T", "R", kOut);
        QCOMPARE(lines, expected);
        QCOMPARE(f.bytes("out/dos.prn"), dos(expected));
        QCOMPARE(f.bytes("Temp/Dokum0.Txt"), dos(expected));
    }

    // One print per page: eleven blank lines under the first line of every later page, a
    // prompt between pages, and the text after the last form feed printed too.
    void billInParts() {
        PrintFixture f;
        f.setPc("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
        f.setPc("Sayfa Sonu Komutu Gonder", "0");
        WriteConfig("Adisyon Basimi", "1.Sayfada Adisyon kalemleri sayisi", "3");
        QStringList prompts;
        QByteArray printedAtPrompt;
        f.ui.onModal([&](QDialog* d) {
            prompts << qobject_cast<TFConfirmMsgForm*>(d)->LblMsg->text();
            printedAtPrompt = f.bytes("out/dos.prn");
            return int(mrOk);
        });
        QStringList lines = numbered(6);
        PrintDosBill(lines, "T", "R", kOut);
        // L3 ends page one; 3 - 15 leaves no later breaks.
        QCOMPARE(lines, (QStringList{"L0", "L1", "L2", "L3\f" + BillPaperCommand(), "T", "R", "L4", "L5"}));
        const QByteArray first("L0\r\nL1\r\nL2\r\nL3\x0c");
        const QByteArray second =
            kPaper + "\r\n" + QByteArray("\r\n").repeated(11) + "T\r\nR\r\nL4\r\nL5\r\n";
        QCOMPARE(f.bytes("out/dos.prn"), first + second);
        QCOMPARE(f.bytes("Temp/Dokum0.Txt"), second);
        QCOMPARE(prompts, QStringList{"2. Adisyonu Taktiktan Sonra TAMAM a basiniz..."});
        QCOMPARE(printedAtPrompt, first);
    }

    // With the closing form feed the last part is only that line's end: nothing more is sent.
    void billInPartsWithClosingFormFeed() {
        PrintFixture f;
        f.setPc("DOS Çıktısında Dar Yazı Komutu Gönder", "0");
        QStringList lines{"a", "b"};
        PrintDosBill(lines, QString(), QString(), kOut);
        QCOMPARE(f.bytes("out/dos.prn"), QByteArray("a\r\nb\r\n\x0c"));
        QVERIFY(f.ui.texts().isEmpty());
    }

    // A spool file another print holds is passed over.
    void spoolFileInUseIsSkipped() {
        PrintFixture f;
        DosSpoolFile held;
        QCOMPARE(held.number(), 0);
        QStringList lines{"a"};
        PrintDosText(lines, QString(), QString(), kOut);
        QVERIFY(QFile::exists(f.home() + "Temp/Dokum1.Txt"));
        QCOMPARE(f.bytes("Temp/Dokum1.Txt"), f.bytes("out/dos.prn"));
        QCOMPARE(f.bytes("Temp/Dokum0.Txt"), QByteArray());
    }

    // No spool file can be had: a message naming the folder, not an endless search.
    void noSpoolFileTellsTheFolder() {
        PrintFixture f;
        QFile blocker(f.home() + "Temp");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QStringList lines{"a"};
        try {
            PrintDosText(lines, QString(), QString(), kOut);
            QFAIL("no error");
        } catch (const EUserError& e) {
            QVERIFY2(e.message().contains(f.home() + "Temp"), qPrintable(e.message()));
        }
        QCOMPARE(f.bytes("out/dos.prn"), QByteArray("<missing>"));
    }

    // A printer that cannot be opened: the raw printer's messages and handlers, and the
    // spooling routines telling the user why.
    void openPrinterErrors_data() {
        QTest::addColumn<QString>("printer");
        QTest::newRow("not installed") << "YokBoyleYazici";
        QTest::newRow("empty") << "";
        QTest::newRow("file outside the program folder") << "file:../disari.prn";
        QTest::newRow("absolute file") << "file:/tmp/disari.prn";
        QTest::newRow("file without a name") << "file:";
    }
    void openPrinterErrors() {
        QFETCH(QString, printer);
        PrintFixture f;
        QFile src(f.home() + "job.txt");
        QVERIFY(src.open(QIODevice::WriteOnly));
        src.write("abc");
        src.close();

        TTranPrn p;
        p.FileName = src.fileName();
        p.PrinterName = printer;
        QVERIFY(!p.Print());
        QCOMPARE(p.LastError, QString("Error:OpenPrinter!"));
        QCOMPARE(f.ui.texts(), QStringList{"Error:OpenPrinter!"});

        int handled = 0;
        p.OnOpenPrinterError = [&](TTranPrn* sender) { handled += sender == &p; };
        f.ui.clear();
        QVERIFY(!p.Print());
        QCOMPARE(handled, 1);
        QVERIFY(f.ui.texts().isEmpty());

        p.OnOpenPrinterError = nullptr;
        p.DefaultMessage = false;
        QVERIFY(!p.Print());
        QVERIFY(f.ui.texts().isEmpty());

        // The module's printer is silent; the spooling routine says what went wrong.
        QStringList lines{"a"};
        PrintDosText(lines, QString(), QString(), printer);
        QCOMPARE(f.ui.calls().size(), 1);
        QVERIFY2(f.ui.calls().first().text.contains("Error:OpenPrinter!"),
                 qPrintable(f.ui.calls().first().text));
        QVERIFY(f.ui.calls().first().text.contains("(" + printer + ")"));
        QVERIFY(!QFile::exists(f.home() + "../disari.prn"));
    }

    void openFileError() {
        PrintFixture f;
        TTranPrn p;
        p.FileName = f.home() + "yok.txt";
        p.PrinterName = kOut;
        int before = 0, after = 0;
        p.OnBeforePrint = [&](TTranPrn*) { ++before; };
        p.OnAfterPrint = [&](TTranPrn*) { ++after; };
        QVERIFY(!p.Print());
        QCOMPARE(p.LastError, QString("Error:OpenFile!"));
        QCOMPARE(f.ui.texts(), QStringList{"Error:OpenFile!"});
        QCOMPARE(before, 1);
        QCOMPARE(after, 0);
    }

    // A file printer takes the file in blocks, byte for byte.
    void filePrinterCopiesBytes() {
        PrintFixture f;
        QByteArray data;
        for (int i = 0; i < 3 * TTranPrn::kBlockSize + 17; ++i)
            data += char(i * 7);
        QFile src(f.home() + "raw.bin");
        QVERIFY(src.open(QIODevice::WriteOnly));
        src.write(data);
        src.close();
        TTranPrn p;
        p.FileName = src.fileName();
        p.PrinterName = "file:sub\\dir\\raw.prn";
        int blocks = 0, after = 0;
        p.OnAfterReadByte = [&](TTranPrn*) { ++blocks; };
        p.OnAfterPrint = [&](TTranPrn*) { ++after; };
        QVERIFY(p.Print());
        QCOMPARE(f.bytes("sub/dir/raw.prn"), data);
        QCOMPARE(blocks, 4);
        QCOMPARE(after, 1);
        QVERIFY(p.LastError.isEmpty());
    }

    // The list: file printers from the per-computer setting after the system's (none here).
    void printerList() {
        PrintFixture f;
        f.setPc("Dosya Yazıcıları", "Temp/a.prn; file:Temp/b.prn;;Temp/a.prn");
        TPrnComboBox box;
        QCOMPARE(box.objectName(), QString("PCB"));
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        QCOMPARE(items, (QStringList{"file:Temp/a.prn", "file:Temp/b.prn"}));
        QCOMPARE(box.currentIndex(), 0);
        QVERIFY(TPrnComboBox::DefaultPrinter().isEmpty());
    }

    // The open printer choice names the printer of the spooling routines.
    void chosenPrinterFromTheOpenDialog() {
        PrintFixture f;
        QWidget dialog;
        dialog.setObjectName("FDosCikti");
        auto* pcb = new QComboBox(&dialog);
        pcb->setObjectName("PCB");
        pcb->addItems({"file:out/a.prn", "file:out/b.prn"});
        pcb->setCurrentIndex(1);
        QCOMPARE(DosPrinterName(), QString("file:out/b.prn"));
        QStringList lines{"x"};
        PrintDosText(lines, QString(), QString());
        QVERIFY(f.bytes("out/b.prn").startsWith("x"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestDosPrint t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dosprint.moc"
