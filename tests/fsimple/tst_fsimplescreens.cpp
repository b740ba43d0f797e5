// The base dialog as a clerk sees it: empty, and with data-aware editors on a guest card,
// each saved as a picture in <build>/screenshots. scripts/screenshot-fsimple runs this on a
// real X server.
#include "FSimpleFixture.h"
#include "Screenshots.h"

#include "TDBCheckBox.h"
#include "TDBComboBox.h"
#include "TDBEdit.h"
#include "TDBLookupComboBox.h"
#include "TDBMemo.h"
#include "TFSimple.h"
#include "TPanel.h"

#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

// A guest card dialog: the editors a descendant puts on Panel3.
class TFKartDialog : public TFSimple {
    Q_OBJECT
public:
    // No editor is bound here; dataAwareEditors binds them after create.
    TFKartDialog() { setObjectName(QStringLiteral("FKartDialog")); }
    TDBEdit* edAd = nullptr;
    TDBComboBox* cbSehir = nullptr;
    TDBLookupComboBox* lcOda = nullptr;
    TDBMemo* mNotlar = nullptr;
    TDBCheckBox* chAktif = nullptr;

protected:
    void buildComponents() override {
        TFSimple::buildComponents();
        setWindowTitle(QStringLiteral("Misafir Kartı"));
        // The label rows give each editor the caption shown in the picture.
        auto* lay = new QFormLayout(Panel3);
        lay->setContentsMargins(16, 16, 16, 16);
        edAd = new TDBEdit(Panel3);
        cbSehir = new TDBComboBox(Panel3);
        cbSehir->addItems({"Ankara", "Bursa", "İzmir"});
        lcOda = new TDBLookupComboBox(Panel3);
        mNotlar = new TDBMemo(Panel3);
        chAktif = new TDBCheckBox(Panel3);
        chAktif->setText(QStringLiteral("Aktif"));
        lay->addRow(QStringLiteral("Adı"), edAd);
        lay->addRow(QStringLiteral("Şehir"), cbSehir);
        lay->addRow(QStringLiteral("Oda"), lcOda);
        lay->addRow(QStringLiteral("Notlar"), mNotlar);
        lay->addRow(QString(), chAktif);
    }
};

class TestFSimpleScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<FSimpleFixture> fx;
    QString dir;

    // The wait lets pending events, including paints, run before the grab; the test fails on an
    // empty image or a failed save.
    void save(QWidget* w, const char* name) {
        QTest::qWait(150);
        QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(dir + "/" + name));
    }

private slots:
    // The folder is fixed once for the run, and every picture goes into it.
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }
    void init() { fx = std::make_unique<FSimpleFixture>(); }
    void cleanup() { fx.reset(); }

    void plainDialog() {
        TFSimple dlg;
        dlg.create();
        // The label is placed after create, when Panel3 exists.
        auto* text = new QLabel(QStringLiteral("Seçilen kayıtlar kaydedilecek."), dlg.Panel3);
        text->move(24, 24);
        text->adjustSize();
        // The handler saves the picture while the dialog is up and returns 2.
        fx->ui.onModal([&](QDialog*) {
            save(&dlg, "fsimple-dialog.png");
            return 2;
        });
        dlg.ShowModal();
    }

    void dataAwareEditors() {
        auto rooms = fx->openRooms();
        auto kart = fx->openKart(rooms.get());
        TDataSource src;
        src.setDataSet(kart.get());
        TFKartDialog dlg;
        dlg.create();
        // Same bindings as the control tests except for lcOda2; the first record fills the
        // editors.
        const std::pair<DataAwareEditor*, const char*> bound[] = {{dlg.edAd, "AD"},
                                                                  {dlg.cbSehir, "SEHIR"},
                                                                  {dlg.lcOda, "ODAADI"},
                                                                  {dlg.mNotlar, "NOTLAR"},
                                                                  {dlg.chAktif, "AKTIF"}};
        for (const auto& [editor, field] : bound) {
            editor->setDataField(QString::fromLatin1(field));
            editor->setDataSource(&src);
        }
        QString title, room;
        // Title and room are taken while the dialog is up and compared after ShowModal returns.
        fx->ui.onModal([&](QDialog*) {
            title = dlg.Panel2->Caption();
            room = dlg.lcOda->currentText();
            save(&dlg, "fsimple-editors.png");
            return 2;
        });
        dlg.ShowModal();
        QCOMPARE(title, QString("Misafir Kartı"));
        QCOMPARE(room, QString("Deniz Manzaralı"));
        // Without the add right: accept and editors off, cancel on.
        WriteConfig(QStringLiteral("Sipmle Formlar"), QStringLiteral("Yetkilendirme"), "1");
        RightsActive = true;
        UserLevel = 0;
        // A new dialog is used because rights are applied when a dialog is shown, after the
        // settings above.
        TFKartDialog locked;
        locked.create();
        bool postEnabled = true;
        fx->ui.onModal([&](QDialog*) {
            postEnabled = locked.BtnPost->isEnabled();
            save(&locked, "fsimple-no-right.png");
            return 2;
        });
        locked.ShowModal();
        QVERIFY(!postEnabled);
    }
};

QTEST_MAIN(TestFSimpleScreens)
#include "tst_fsimplescreens.moc"
