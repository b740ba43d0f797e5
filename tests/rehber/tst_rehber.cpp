/*
 * Drives the phone book form through a clerk's paths against the fixture's SQLite copy: list
 * labels, the group and sex choice files, editing on the record page, filtering and sorting on the
 * NOT column, copying cari cards, mail, band reports, SMS and opening by class name. init gives
 * each test function, and each data row, a fresh RehberFixture, and cleanup drops it. Questions
 * are answered from fx->ui. Results are read back from the database, the caught desktop URLs, the
 * gateway's received requests or the recorded report prints.
 */
#include "RehberFixture.h"

#include "AppFolders.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "GridFilterRow.h"
#include "ReportServices.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDBComboBox.h"
#include "TDBEdit.h"
#include "TDBMemo.h"
#include "TDDSet.h"
#include "TFSendSMS.h"
#include "TField.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace rehbertest;

namespace {

// The band reports as the phone book calls them.
class RecordingReports : public ReportServices {
public:
    // One printFr3Report call: the report name, the data sets it got and the direct flag.
    struct Print {
        QString name;
        QList<TDataSet*> dataSets;
        bool direct;
    };
    QList<Print> prints;
    bool runTextReport(const QString&, TDataSet*, TDataSet*, const QString&) override { return false; }
    bool createListTemplate(const QList<ListTemplateColumn>&, const QString&, const QString&, bool) override {
        return false;
    }
    int chooseOutputKind() override { return 2; }
    // Records the call and reports success so the form carries on as if printed.
    bool printFr3Report(const QString& name, const QList<TDataSet*>& dataSets, bool direct) override {
        prints << Print{name, dataSets, direct};
        return true;
    }
};

// Selects the list rows whose ADISOYADI is one of names.
void selectByName(TFRehber& f, const QStringList& names) {
    // Goes by row index in the list data, reading ADISOYADI without moving the cursor; the
    // selection is cleared first so earlier picks add nothing.
    TDataSet* list = f.listData();
    f.DBG->clearSelection();
    for (int row = 0; row < list->RecordCount(); ++row)
        if (names.contains(list->valueAt(row, list->FieldByName(QStringLiteral("ADISOYADI"))).toString()))
            f.DBG->selectRow(row);
}

QStringList lines(const QString& path) {
    return ReadTextLines(path);
}

} // namespace

class TestRehber : public QObject {
    Q_OBJECT
    std::unique_ptr<RehberFixture> fx;

private slots:
    void init() { fx = std::make_unique<RehberFixture>(); }
    // A test's RecordingReports is a local already destroyed by now, so the services pointer is
    // cleared before the fixture goes.
    void cleanup() {
        SetReportServices(nullptr);
        fx.reset();
    }

    void listShowsTheBookWithItsLabels() {
        auto f = fx->make();
        QCOMPARE(f->objectName(), QStringLiteral("FRehber"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Rehber"));
        QVERIFY(f->tDBG->Active());
        // Four rows, because the fixture deletes the template's rows before inserting its own.
        QCOMPARE(f->tDBG->RecordCount(), 4);
        // Pairs of field name and expected column title.
        const std::pair<const char*, const char*> labels[] = {
            {"ADISOYADI", "Adı Soyadı"}, {"CINSIYETI", "Cins."},      {"YAZISMA", "Yazış Adr."},
            {"NOT", "Notlar"},           {"ISADRES3", "İş Adresi 2"}, {"CEPTEL", "Cep Tel"},
            {"NOTLAR", "Notlar 2"},      {"OzelKod1", "ÖzelKod1"},    {"OzelKod2", "Özel Kod2"}};
        for (const auto& [field, label] : labels) {
            StdGridColumn* c = f->DBG->columnByFieldName(QLatin1String(field));
            QVERIFY2(c, field);
            QCOMPARE(c->Caption(), QString::fromUtf8(label));
        }
        QCOMPARE(f->DBG->columnCount(), 34);
        // The record page stays: it holds the editors.
        QVERIFY(f->TSR);
        QVERIFY(f->findChild<TDBMemo*>(QStringLiteral("DBMNOT")));
        QCOMPARE(f->findChild<TDBEdit*>(QStringLiteral("DBEADISOYADI"))->DataField(),
                 QStringLiteral("ADISOYADI"));
        QCOMPARE(f->findChild<TDBEdit*>(QStringLiteral("DBEADISOYADI"))->maxLength(), 50);
        // Every editor is bound to a column of the book.
        for (auto* e : f->findChildren<TDBEdit*>())
            QVERIFY2(f->tDBG->FindField(e->DataField()), qPrintable(e->objectName()));
        QCOMPARE(f->findChildren<TDBEdit*>().size() + f->findChildren<TDBComboBox*>().size() +
                     f->findChildren<TDBMemo*>().size(),
                 33); // every column but COUNTER
    }

    void choiceListsWrittenWhenMissingAndReadWhenPresent() {
        {
            auto f = fx->make();
            // On first opening the files were missing, so these hold the defaults the form wrote.
            QCOMPARE(lines(OptFolder() + "TelGrup.txt"), TFRehber::DefaultGroups());
            QCOMPARE(lines(OptFolder() + "Cins.txt"), (QStringList{"Bay", "Bayan"}));
            QCOMPARE(f->DBCGRUBU->count(), 13);
            QStringList choices;
            for (int i = 0; i < f->DBCYAZISMA->count(); ++i)
                choices << f->DBCYAZISMA->itemText(i);
            QCOMPARE(choices, (QStringList{"EV", "IS", "EMAIL"}));
        }
        // The second opening finds the two-line file and shows only those two groups.
        QVERIFY(WriteTextLines(OptFolder() + "TelGrup.txt", {"AILE", "IS"}));
        auto f = fx->make();
        QCOMPARE(f->DBCGRUBU->count(), 2);
        QCOMPARE(f->DBCGRUBU->itemText(0), QStringLiteral("AILE"));
    }

    void groupButtonEditsTheListAndReadsItAgain() {
        auto f = fx->make();
        // The file is rewritten first; the file URL is caught rather than opened, so the form
        // reads the new single-line list again right after the click.
        QVERIFY(WriteTextLines(OptFolder() + "TelGrup.txt", {"YENI"}));
        f->BtnGrup->click();
        QCOMPARE(fx->desktop.urls.size(), 1);
        QCOMPARE(QFileInfo(fx->desktop.urls[0].toLocalFile()).fileName(), QStringLiteral("TelGrup.txt"));
        QCOMPARE(f->DBCGRUBU->count(), 1);
        QCOMPARE(f->DBCGRUBU->itemText(0), QStringLiteral("YENI"));
    }

    // The NOT column is a keyword in SQL: editing it must still reach the table.
    void recordPageEditsAndSavesTheNotColumn() {
        auto f = fx->make();
        // Locating Cem Er and then triggering AYenile shows that row on the record page TSR.
        QVERIFY(f->tDBG->Locate(QStringLiteral("ADISOYADI"), QStringLiteral("Cem Er")));
        f->action(QStringLiteral("AYenile"))->trigger();
        QCOMPARE(f->PC->currentWidget(), f->TSR.data());
        auto* memo = f->findChild<TDBMemo*>(QStringLiteral("DBMNOT"));
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("Dogum gunu: 3 Mart & "));
        memo->insertPlainText(QStringLiteral("çiçek")); // keyClicks types ASCII only
        auto* cins = f->DBCCINSIYETI;
        cins->setFocus();
        cins->setCurrentIndex(1); // "Bayan", stored as its one-character code
        // A save that reaches the table leaves the data set back in browse state.
        f->action(QStringLiteral("AKaydet"))->trigger();
        QCOMPARE(f->tDBG->State(), dsBrowse);
        // The query brackets NOT, since it is an SQL keyword.
        QCOMPARE(fx->value("SELECT [NOT] FROM REHBER WHERE ADISOYADI = 'Cem Er'").toString(),
                 QStringLiteral("Dogum gunu: 3 Mart & çiçek"));
        QCOMPARE(fx->value("SELECT CINSIYETI FROM REHBER WHERE ADISOYADI = 'Cem Er'").toString(),
                 QStringLiteral("K"));

        // A new person with a note.
        f->action(QStringLiteral("AEkle"))->trigger();
        auto* name = f->findChild<TDBEdit*>(QStringLiteral("DBEADISOYADI"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Eda Y"));
        // Non-ASCII letters are inserted directly, as for the memo above.
        name->insert(QStringLiteral("ıldız"));
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("ilk satir"));
        // Return in the memo starts a new line, stored as "\n".
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("ikinci"));
        f->action(QStringLiteral("AKaydet"))->trigger();
        QCOMPARE(fx->value("SELECT COUNT(*) FROM REHBER").toInt(), 5);
        QCOMPARE(fx->value("SELECT [NOT] FROM REHBER WHERE ADISOYADI = 'Eda Yıldız'").toString(),
                 QStringLiteral("ilk satir\nikinci"));
    }

    // The NOT column ("Notlar") is a keyword in SQL: the clerk filters on it in the filter row
    // and sorts on it by its title, both through the list's own statement.
    void filterAndSortOnTheNotColumn() {
        // Three rows get distinct notes; Bora Ak's stays null, so it sorts first below.
        fx->exec(QString::fromUtf8("UPDATE REHBER SET [NOT] = 'VIP misafir' WHERE ADISOYADI = 'Cem Er';"
                                   "UPDATE REHBER SET [NOT] = 'Basın' WHERE ADISOYADI = 'Ayşe Kaya';"
                                   "UPDATE REHBER SET [NOT] = 'Çiçekçi' WHERE ADISOYADI = 'Deniz Su';"));
        auto f = fx->make();
        // Walks the data set from First to Eof, leaving the cursor past the last row.
        auto names = [&] {
            QStringList out;
            for (f->tDBG->First(); !f->tDBG->Eof(); f->tDBG->Next())
                out << f->tDBG->FieldByName("ADISOYADI")->AsString();
            return out;
        };
        // Entering the NOT column opens an editor in the filter row; typing VIP and Return applies
        // it, and only Cem Er's note contains VIP.
        GridFilterRow* row = f->DBG->filterRow();
        row->enter(f->DBG->columnByFieldName("NOT"));
        QVERIFY(row->editor());
        QTest::keyClicks(row->editor(), "VIP");
        QTest::keyClick(row->editor(), Qt::Key_Return);
        QVERIFY(f->tDBG->Active());
        QCOMPARE(names(), QStringList{"Cem Er"});
        // Clearing the text and pressing Return removes the filter, bringing back all four rows.
        row->enter(f->DBG->columnByFieldName("NOT"));
        qobject_cast<QLineEdit*>(row->editor())->clear();
        QTest::keyClick(row->editor(), Qt::Key_Return);
        QCOMPARE(f->tDBG->RecordCount(), 4);

        QHeaderView* h = f->DBG->header();
        const int section = f->DBG->columnByFieldName("NOT")->section();
        // The header is scrolled so the NOT title is in view; processEvents lets the new offset
        // take effect before the click point is computed.
        h->setOffsetToSectionPosition(h->visualIndex(section));
        QCoreApplication::processEvents();
        // The click lands halfway across the section and halfway down the header.
        const QPoint title(h->sectionViewportPosition(section) + h->sectionSize(section) / 2,
                           h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, title);
        QVERIFY(f->tDBG->Active());
        QCOMPARE(f->tDBG->eOrder, QStringLiteral("NOT"));
        // No message reached the user; on failure the first recorded text is printed.
        QVERIFY2(fx->ui.calls().isEmpty(), qPrintable(fx->ui.calls().value(0).text));
        QVERIFY2(f->tDBG->CommandText().contains(QLatin1String("ORDER BY [NOT]")),
                 qPrintable(f->tDBG->CommandText()));
        // Empty notes first, then Basın, Çiçekçi, VIP: C before Ç before V.
        QCOMPARE(names(), (QStringList{"Bora Ak", "Ayşe Kaya", "Deniz Su", "Cem Er"}));
    }

    // Each word is stored as a code of its own and shown as the word when the book opens again;
    // an old row cut to "B" shows what it holds.
    void sexStoredAsACodeAndShownAsTheWord_data() {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("code");
        QTest::newRow("Bay") << "Cem Er"
                             << "Bay"
                             << "E";
        QTest::newRow("Bayan") << "Ayşe Kaya"
                               << "Bayan"
                               << "K";
    }
    void sexStoredAsACodeAndShownAsTheWord() {
        QFETCH(QString, person);
        QFETCH(QString, word);
        QFETCH(QString, code);
        // Deniz Su gets "B", which is neither code, to check that an unknown value is shown as
        // stored.
        fx->exec("UPDATE REHBER SET CINSIYETI='B' WHERE ADISOYADI='Deniz Su'");
        {
            auto f = fx->make();
            QVERIFY(f->tDBG->Locate(QStringLiteral("ADISOYADI"), person));
            f->action(QStringLiteral("AYenile"))->trigger();
            auto* cins = f->DBCCINSIYETI;
            cins->setFocus();
            // The whole text is replaced by the typed word, and Tab leaves the combo box so the
            // edit is committed before the save.
            cins->lineEdit()->selectAll();
            QTest::keyClicks(cins->lineEdit(), word);
            QTest::keyClick(cins->lineEdit(), Qt::Key_Tab);
            f->action(QStringLiteral("AKaydet"))->trigger();
            // No confirmation form came up while saving.
            QCOMPARE(fx->ui.infos, QStringList());
        }
        QCOMPARE(fx->value("SELECT CINSIYETI FROM REHBER WHERE ADISOYADI='" + person + "'").toString(), code);
        // The earlier form was destroyed when its scope ended; this fresh one shows what was read
        // from the table.
        auto f = fx->make();
        QVERIFY(f->tDBG->Locate(QStringLiteral("ADISOYADI"), person));
        f->action(QStringLiteral("AYenile"))->trigger();
        QCOMPARE(f->DBCCINSIYETI->currentText(), word);
        // The list shows the word too.
        StdGridColumn* column = f->DBG->columnByFieldName(QStringLiteral("CINSIYETI"));
        // RecNo counts from 1, so 1 is taken off to reach the proxy row.
        const QModelIndex cell =
            f->DBG->proxy()->indexForRecord(f->tDBG->RecNo() - 1, f->DBG->columnIndex(column));
        QCOMPARE(cell.data().toString(), word);
        // Saving unchanged values leaves the stored code as it is.
        f->action(QStringLiteral("AKaydet"))->trigger();
        QVERIFY(f->tDBG->Locate(QStringLiteral("ADISOYADI"), QStringLiteral("Deniz Su")));
        QCOMPARE(f->tDBG->FieldByName(QStringLiteral("CINSIYETI"))->DisplayText(), QStringLiteral("B"));
    }

    void cariCardsCopiedOnceWithANullName_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void cariCardsCopiedOnceWithANullName() {
        QFETCH(bool, confirmed);
        ModuleCode = 2; // the key-card program is module 1
        // Ayşe Kaya is already in REHBER, Yeni Firma A.Ş. is not, and one cari has a null name;
        // REHBER also gets a row with a null name, making five.
        fx->exec("CREATE TABLE CARI (UNVANI VARCHAR(100), ADRES1 VARCHAR(100), ADRES2 VARCHAR(100),"
                 " EMAIL VARCHAR(100), GSM VARCHAR(30), FAX VARCHAR(30), TEL1 VARCHAR(30), TEL2 VARCHAR(30),"
                 " GRUBU VARCHAR(30), STATUSU VARCHAR(30));"
                 "INSERT INTO REHBER (ADISOYADI) VALUES (NULL);"
                 "INSERT INTO CARI (UNVANI, GSM) VALUES ('Ayşe Kaya', '1');"
                 "INSERT INTO CARI (UNVANI, ADRES1, GSM, TEL1, GRUBU, STATUSU) VALUES ('Yeni Firma A.Ş.',"
                 " 'Cadde 1', '053200000011111', '02120000000', 'TOPTANCILAR1', 'Bayi');"
                 "INSERT INTO CARI (UNVANI) VALUES (NULL);");
        auto f = fx->make();
        QCOMPARE(f->tDBG->RecordCount(), 5);
        // One answer for the one question the copy asks.
        fx->ui.confirms = {confirmed ? int(mrOk) : int(mrNo)};
        QTest::keyClick(f->DBG, Qt::Key_F3);
        QCOMPARE(fx->ui.infos, QStringList{"Rehberde Olmayan Cari Kartlar Eklenecektir; Emin misiniz ?"});
        QVERIFY(f->tDBG->Active());
        // Of the three cards only Yeni Firma A.Ş. is added: Ayşe Kaya is already there and the
        // null-named card is not copied.
        QCOMPARE(f->tDBG->RecordCount(), confirmed ? 6 : 5);
        QCOMPARE(fx->value("SELECT COUNT(*) FROM REHBER").toInt(), confirmed ? 6 : 5);
        if (!confirmed) return;
        // In SQLite, || with a NULL gives NULL, so all five columns must be filled. The
        // 15-character GSM comes back as 14 characters and the 12-character group as 10; STATUSU
        // lands in ISADRES3 and ADRES1 in ISADRES.
        QCOMPARE(
            fx->value("SELECT CEPTEL || '|' || ISTEL || '|' || GRUBU || '|' || ISADRES3 || '|' || ISADRES"
                      " FROM REHBER WHERE ADISOYADI = 'Yeni Firma A.Ş.'")
                .toString(),
            QStringLiteral("05320000001111|02120000000|TOPTANCILA|Bayi|Cadde 1"));
        QVERIFY(f->tDBG->Locate(QStringLiteral("ADISOYADI"), QStringLiteral("Yeni Firma A.Ş.")));
        // A second copy adds nothing.
        fx->ui.confirms = {int(mrOk)};
        // The same copy through its action; the card is now present, so the count stays 6.
        f->F3CariKartlariEkle1->trigger();
        QCOMPARE(fx->value("SELECT COUNT(*) FROM REHBER").toInt(), 6);
    }

    void moduleOneHasNoCariCopy() {
        // Module 1 hides the cari copy, F3 asks nothing and adds nothing, while the SMS item stays
        // visible.
        ModuleCode = 1;
        fx->exec("CREATE TABLE CARI (UNVANI VARCHAR(100), ADRES1 VARCHAR(100), ADRES2 VARCHAR(100),"
                 " EMAIL VARCHAR(100), GSM VARCHAR(30), FAX VARCHAR(30), TEL1 VARCHAR(30), TEL2 VARCHAR(30),"
                 " GRUBU VARCHAR(30), STATUSU VARCHAR(30));"
                 "INSERT INTO CARI (UNVANI) VALUES ('Yeni Firma');");
        auto f = fx->make();
        QVERIFY(!f->F3CariKartlariEkle1->isVisible());
        QVERIFY(f->F2SMSGonder1->isVisible());
        QTest::keyClick(f->DBG, Qt::Key_F3);
        QVERIFY(fx->ui.infos.isEmpty());
        QCOMPARE(fx->value("SELECT COUNT(*) FROM REHBER").toInt(), 4);
    }

    void mailToTheSelectedAddresses() {
        auto f = fx->make();
        // All four rows are selected, including Deniz Su, who has no email.
        selectByName(*f, {"Ayşe Kaya", "Bora Ak", "Cem Er", "Deniz Su"});
        QCOMPARE(f->selectedRowCount(), 4);
        QTest::keyClick(f->DBG, Qt::Key_F4);
        // One mailto URL for all the addresses.
        QCOMPARE(fx->desktop.urls.size(), 1);
        // Last selected first; the row without an address adds nothing; "?x=1" stays in the
        // address instead of becoming a header.
        QCOMPARE(fx->desktop.urls[0].toEncoded(),
                 QByteArray("mailto:cem@example.com;x@example.com%3Fx%3D1;ayse@example.com;"));
        // The "?x=1" is encoded into the address, so the URL has no query part.
        QVERIFY(!fx->desktop.urls[0].hasQuery());
        // The walk leaves the first selected row current and the selection as it was.
        QCOMPARE(f->tDBG->FieldByName(QStringLiteral("ADISOYADI"))->AsString(), QStringLiteral("Ayşe Kaya"));
        QCOMPARE(f->selectedRowCount(), 4);
    }

    void labelsAndEnvelopesGoToTheBandReports_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("report");
        // Each row gives the menu action's object name, the question it asks and the report file
        // it prints.
        QTest::newRow("labels") << "EtiketBas1"
                                << "Listedeki Kayıtlara Etiket Basılacaktır ; Onaylar mısınız ?"
                                << "Etiket.FR3";
        QTest::newRow("small envelopes") << "KucukZarfBas1"
                                         << "Listedeki Kayıtlara Küçük Zarf Basılacaktır ; Onaylar mısınız ?"
                                         << "KZarf.FR3";
        QTest::newRow("large envelopes") << "BuyukZarfBas1"
                                         << "Listedeki Kayıtlara Büyük Zarf Basılacaktır ; Onaylar mısınız ?"
                                         << "BZarf.FR3";
    }
    void labelsAndEnvelopesGoToTheBandReports() {
        QFETCH(QString, item);
        QFETCH(QString, question);
        QFETCH(QString, report);
        auto f = fx->make();
        QAction* a = f->findChild<QAction*>(item);
        QVERIFY(a);
        // The action belongs to the address printing menu.
        QVERIFY(f->mnuAdresYazdir->actions().contains(a));
        QCOMPARE(f->mnuAdresYazdir->title(), QStringLiteral("&1 Adres Yazdır"));

        // Without band reports the user is told so.
        a->trigger();
        // With no report services installed, the question is followed by a notice that band
        // reports are missing.
        QCOMPARE(fx->ui.infos, (QStringList{question, "Band raporları bu programda henüz yok."}));

        RecordingReports reports;
        SetReportServices(&reports);
        fx->ui.infos.clear();
        // Answering No stops before anything is printed.
        fx->ui.confirms = {int(mrNo)};
        a->trigger();
        QCOMPARE(fx->ui.infos, QStringList{question});
        QVERIFY(reports.prints.isEmpty());
        // With the answer queue used up the question is passed, and one print is recorded.
        a->trigger();
        QCOMPARE(reports.prints.size(), 1);
        QCOMPARE(reports.prints[0].name, report);
        // Only the list's data set goes to the report, not marked as direct.
        QCOMPARE(reports.prints[0].dataSets, QList<TDataSet*>{f->tDBG});
        QVERIFY(!reports.prints[0].direct);
    }

    // F2 to three selected people, one without a mobile number: two messages, both logged.
    void smsToTheSelectedPeople() {
        using Reply = testsupport::HttpResponder::Reply;
        // User code, company and password the SMS form reads from the settings.
        WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Kullanıcı Kodu"), QStringLiteral("otel"));
        WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Şirket"), QStringLiteral("OSTREL"));
        WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Şifre"), QStringLiteral("gizli"));
        // Replies are served in order: the first answers the first request, and the two OKs answer
        // the two messages.
        fx->gateway.script(Reply{200, "90\nOSTREL\n", false});
        fx->gateway.script(Reply{200, "OK", false});
        fx->gateway.script(Reply{200, "OK", false});
        auto f = fx->make();
        selectByName(*f, {"Ayşe Kaya", "Bora Ak", "Cem Er"});
        bool shown = false;
        // Any other dialog is cancelled; the SMS dialog gets its text and its send button pressed,
        // and its own modal result is returned.
        fx->ui.onForm = [&](QDialog* d) {
            auto* sms = qobject_cast<TFSendSMS*>(d);
            if (!sms) return int(mrCancel);
            shown = true;
            sms->setTimeoutMs(30000); // the stand-in answers at once; only a loaded machine waits
            sms->Memo1->setPlainText(QStringLiteral("Yeni yıl & indirim"));
            sms->BtnMesajGonder->click();
            return sms->ModalResult();
        };
        QTest::keyClick(f->DBG, Qt::Key_F2);
        QVERIFY(shown);
        QCOMPARE(fx->ui.infos, (QStringList{"3 Adet Seçili Kayıda SMS Gönderilecektir. Emin misiniz ? ",
                                            "Mesaj Seçili Tüm Kişilere Gönderilecektir"}));
        const auto requests = fx->gateway.requests();
        QCOMPARE(requests.size(), 3);
        // The messages go last selected first: Cem Er, then Ayşe Kaya; Bora Ak has no mobile
        // number and is skipped.
        QVERIFY(requests[1].body.contains("<Numbers>05320000003</Numbers>"));
        QVERIFY(requests[2].body.contains("<Numbers>05320000001</Numbers>"));
        // The & in the message reaches the XML body escaped as &amp;.
        QVERIFY(requests[2].body.contains("<Mesgbody>Yeni yıl &amp; indirim</Mesgbody>"));
        QCOMPARE(f->selectedRowCount(), 3);

        // No: nothing is opened.
        shown = false;
        // A No at the question means the SMS form is never opened and no more requests go out.
        fx->ui.confirms = {int(mrNo)};
        f->F2SMSGonder1->trigger();
        QVERIFY(!shown);
        QCOMPARE(fx->gateway.requests().size(), 3);
    }

    void openedByNameAsThePhoneBook() {
        // Looked up by class name in the form registry.
        const TFormClass c = FindFormClass(QStringLiteral("TFRehber"));
        QVERIFY(!c.isNull());
        QPointer<QWidget> form;
        bool seen = false;
        fx->ui.onForm = [&](QDialog* d) {
            seen = qobject_cast<TFRehber*>(d) && d->objectName() == QLatin1String("FRehber");
            // The form must also have loaded the four rows by the time it is shown.
            if (auto* r = qobject_cast<TFRehber*>(d)) seen = seen && r->tDBG->RecordCount() == 4;
            return int(mrCancel);
        };
        // onForm cancels the form; afterwards the guarded pointer is null, so the form was freed
        // once its modal run ended.
        ShowFormModal(c, form, 0);
        QVERIFY(seen);
        QVERIFY(!form);
    }
};

QTEST_MAIN(TestRehber)
#include "tst_rehber.moc"
