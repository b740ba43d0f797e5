// The phone book as a clerk sees it: the list, and one person on the record page, saved as
// pictures in <build>/screenshots. scripts/screenshot-sms runs this on a real X server.
#include "RehberFixture.h"
#include "Screenshots.h"

#include "StdGridView.h"
#include "TDBEdit.h"
#include "TDDSet.h"

#include <QAction>
#include <QTabWidget>

using namespace rehbertest;

// Saves two pictures of the phone book on a filled database: the list with rows selected, then
// Ayşe Kaya on the record page.
class TestRehberScreens : public QObject {
    Q_OBJECT
    QString dir;

    // Writes a picture of the widget into the screenshot folder under the given file name.
    void save(QWidget* w, const char* name) { testsupport::SaveScreenshot(w, dir, name); }

private slots:
    // The folder is looked up once for the whole run.
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void listAndRecord() {
        RehberFixture fx;
        // Ayşe Kaya's row gets work, address, birth and note fields filled, and two more people
        // are added, so both pictures show filled values.
        fx.exec(QString::fromUtf8(
            "UPDATE REHBER SET FIRMA = 'Deniz Turizm', GOREVI = 'Müdür', CINSIYETI = 'B', YAZISMA = 'IS',"
            " ISADRES = 'Atatürk Cad. No: 12', ISADRES2 = 'Kat 3', ISADRES3 = 'Antalya', ISTEL = "
            "'02420000000',"
            " DYERI = 'İzmir', DTARIHI = '1980-04-23', [NOT] = 'Deniz manzaralı oda ister.'"
            " WHERE ADISOYADI = 'Ayşe Kaya';"
            "INSERT INTO REHBER (ADISOYADI, FIRMA, CEPTEL, EMAIL, GRUBU) VALUES"
            " ('Ferhat Öztürk', 'Öztürk İnşaat', '05330000005', 'ferhat@example.com', 'İŞADAMI'),"
            " ('Gülşen Çelik', NULL, '05440000006', 'gulsen@example.com', 'ÖĞRETMEN');"));
        auto f = fx.make();
        // A fixed size keeps the pictures the same dimensions on every run.
        f->resize(1100, 620);
        f->DBG->selectRow(0);
        f->DBG->selectRow(2);
        save(f.get(), "rehber-list.png");

        QVERIFY(f->tDBG->Locate(QStringLiteral("ADISOYADI"), QStringLiteral("Ayşe Kaya")));
        f->action(QStringLiteral("AYenile"))->trigger();
        QCOMPARE(f->PC->currentWidget(), f->TSR.data());
        save(f.get(), "rehber-record.png");
        // The form is closed through its Kapat action before the fixture is torn down.
        f->action(QStringLiteral("Kapat"))->trigger();
    }
};

QTEST_MAIN(TestRehberScreens)
#include "tst_rehber_screens.moc"
