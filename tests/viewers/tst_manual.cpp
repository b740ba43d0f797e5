// The manual pages on MANUAL of a database made from the template: opened as the standard
// forms open it, a picture pasted from the clipboard is stored as a BMP file's bytes, and
// Del in the picture empties it.
#include "HelpFixture.h"

#include "FormOpeners.h"
#include "TDBEdit.h"
#include "TDBImage.h"
#include "TFManual.h"
#include "TField.h"

#include <QClipboard>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>

using namespace viewerstest;

// init gives each slot two MANUAL pages: KONUID 1 with text and KONUID 2 with NULL text. cleanup
// empties the clipboard so a picture or text set in one slot does not reach the next.
class TestManual : public QObject {
    Q_OBJECT
    std::unique_ptr<HelpFixture> fx;

    // The manual opened on one page, as the record form's tools open it; then runs while it is up.
    void openOn(const QString& filter, const std::function<void(TFManual*)>& then) {
        // onForm is called for each dialog shown. Only a TFManual runs then, and every dialog is
        // closed with mrCancel. ran proves the form was reached; without it, a filter that opened
        // nothing would pass silently.
        bool ran = false;
        fx->ui.onForm = [&](QDialog* d) {
            if (auto* manual = qobject_cast<TFManual*>(d)) {
                ran = true;
                then(manual);
            }
            return int(mrCancel);
        };
        // Opened by class name, the way the standard openers open it, with the filter given as
        // text.
        OpenFormByClassName(QStringLiteral("TFManual"), 1, filter, true);
        QVERIFY(ran);
    }
    // A 4x3 red image with only the top-left pixel blue. Reading back (0,0) as blue and (3,2) as
    // red shows the stored bitmap kept its size and orientation.
    static QImage picture() {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(QColor(200, 10, 20));
        image.setPixelColor(0, 0, QColor(0, 0, 255));
        return image;
    }

private slots:
    void init() {
        fx = std::make_unique<HelpFixture>();
        fx->exec(QStringLiteral("INSERT INTO MANUAL (KONUID,KONUNO,KONU,SAYFANO,METIN) VALUES"
                                " (1,'01','Giriş',3,'İlk sayfa'), (2,'02','Çıkış',4,NULL)"));
    }
    void cleanup() {
        QGuiApplication::clipboard()->clear();
        fx.reset();
    }

    void listAndRecordPage() {
        openOn(QStringLiteral("KONUID=2"), [&](TFManual* f) {
            QCOMPARE(f->windowTitle(), QString("Manual"));
            QCOMPARE(f->tDBG->FieldByName("KONUNO")->DisplayLabel(), QString("Index"));
            QCOMPARE(f->tDBG->FieldByName("SAYFANO")->DisplayLabel(), QString("Sayfa"));
            QCOMPARE(f->tDBG->RecordCount(), 1);
            QCOMPARE(f->DBEKONU->text(), QString("Çıkış"));
            QCOMPARE(f->PCSayfa->tabText(0), QString("Metin"));
            QCOMPARE(f->PCSayfa->tabText(1), QString("Resim"));
            QCOMPARE(f->BtnHafizadanAl->text(), QString("Hafızadan Al"));
        });
    }

    void pasteStoresBmpBytesAndDeleteClears() {
        QGuiApplication::clipboard()->setImage(picture());
        openOn(QStringLiteral("KONUID=1"), [&](TFManual* f) {
            TDataSet* ds = f->tDBG;
            // Cancel leaves the record browsing, so the paste itself has to put the dataset into
            // edit, as checked after the click.
            ds->Cancel(); // browsing, as after a save
            QCOMPARE(ds->State(), dsBrowse);
            f->PCSayfa->setCurrentWidget(f->TSResim);
            QTest::mouseClick(f->BtnHafizadanAl, Qt::LeftButton);
            QCOMPARE(ds->State(), dsEdit);
            const QByteArray stored = ds->FieldByName("RESIM")->Value().toByteArray();
            // BMP data starts with "BM", which reads as hex 424D in the database after the post.
            QVERIFY(stored.startsWith("BM"));
            const QImage back = QImage::fromData(stored, "BMP");
            QCOMPARE(back.size(), QSize(4, 3));
            QCOMPARE(back.pixelColor(0, 0), QColor(0, 0, 255));
            QCOMPARE(back.pixelColor(3, 2), QColor(200, 10, 20));
            QVERIFY(!f->DBIRESIM->pixmap().isNull());
            ds->Post();
            QCOMPARE(fx->scalar("SELECT hex(substr(RESIM,1,2)) FROM MANUAL WHERE KONUID=1"), QString("424D"));
            QCOMPARE(fx->scalar("SELECT length(RESIM) FROM MANUAL WHERE KONUID=1").toInt(), stored.size());
            // The text stays as it was.
            QCOMPARE(fx->scalar("SELECT METIN FROM MANUAL WHERE KONUID=1"), QString("İlk sayfa"));

            // Del in the picture empties it.
            f->DBIRESIM->setFocus();
            // With focus on the picture, Del is expected to empty the field and put the dataset
            // back into edit.
            QTest::keyClick(f->DBIRESIM, Qt::Key_Delete);
            QCOMPARE(ds->State(), dsEdit);
            QVERIFY(ds->FieldByName("RESIM")->IsNull());
            QVERIFY(f->DBIRESIM->pixmap().isNull());
            ds->Post();
            QCOMPARE(fx->scalar("SELECT RESIM IS NULL FROM MANUAL WHERE KONUID=1"), QString("1"));
        });
    }

    void nothingToPasteChangesNothing() {
        // KONUID 2 gets the three bytes 42 4D 00, that is "BM\0". With only text on the clipboard,
        // the paste must leave those bytes as they are.
        fx->exec(QStringLiteral("UPDATE MANUAL SET RESIM=X'424D00' WHERE KONUID=2"));
        QGuiApplication::clipboard()->setText(QStringLiteral("metin, resim değil"));
        openOn(QStringLiteral("KONUID=2"), [&](TFManual* f) {
            QTest::mouseClick(f->BtnHafizadanAl, Qt::LeftButton);
            QCOMPARE(f->tDBG->FieldByName("RESIM")->Value().toByteArray(), QByteArray("BM\0", 3));
        });
    }
};

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
