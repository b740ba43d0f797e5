// The reservation card form as a clerk sees it: the list page with its filter edits over the
// columns, the tabs and the counter, and the record page with the guests' grid, saved as
// pictures in <build>/screenshots. scripts/screenshot-recordform runs this on a real X server.
#include "RecordFormFixture.h"
#include "Screenshots.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

using namespace recordformtest;

class tst_RecordScreens : public QObject {
    Q_OBJECT
    QString dir;

    void save(QWidget* w, const char* name) { testsupport::SaveScreenshot(w, dir, name); }

private slots:
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void listAndRecordPages() {
        RecordFormFixture fx;
        fx.exec(QString::fromUtf8(
            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI) VALUES"
            " (5004,'104','Özge Ümit','R',104,'2024-05-12'), (5005,'201','Ece Tan','G',201,'2024-05-14'),"
            " (5006,'202','İpek Şahin','G',202,'2024-05-10'), (5007,'203','Çağ gyp "
            "1.234,50','R',203,'2024-05-20');"
            "INSERT INTO REZKISI (KNO,SIRA,MADI) VALUES (5001,3,'Özge Ümit İpek Şahin');"));
        const QString layout = QString::fromUtf8(
            "[Alanlar]\r\nKNO=Rez. No,80\r\nODANO=Oda,70\r\nMADI1=Misafir,220\r\nDURUM=Durum,70\r\n"
            "CITARIHI=Giriş,100\r\n[Başlık]\r\nListe Başlığı=Rezervasyonlar\r\nKart Başlığı=Rezervasyon "
            "Kartı\r\n"
            "[Ilk Formdaki Tab Ayarlari]\r\nTab de kullanilacak Alan=DURUM\r\n1=R\r\n2=G\r\n"
            "[Record Form Detay Alanlar]\r\nSIRA=Sıra,50\r\nMADI=Misafir,220\r\nMKARTNO=Kart No,120\r\n");
        QDir().mkpath(fx.home.path() + "/Tnm");
        QFile file(fx.layoutPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(layout.toUtf8());
        file.close();
        auto f = fx.make();
        f->resize(1000, 600);
        f->filterEdit(QStringLiteral("MADI1"))->setText(QStringLiteral("E"));
        f->RefreshList();
        QCOMPARE(f->tDBG->RecordCount(), 1);
        save(f.get(), "recordform-list.png");
        f->filterEdit(QStringLiteral("MADI1"))->clear();
        f->RefreshList();
        f->EditRecClick();
        QCOMPARE(f->PC->currentWidget(), f->TSR.data());
        save(f.get(), "recordform-record.png");
    }
};

QTEST_MAIN(tst_RecordScreens)
#include "tst_recordscreens.moc"
