// The field list beside a reservation's record page in design mode, three fields already
// dropped with their captions. Saved as <build>/screenshots/designer-fieldlist.png;
// scripts/screenshot-designer runs it on a real X server.
#include "FieldListFixture.h"
#include "Screenshots.h"

#include <QCheckBox>
#include <QDir>
#include <QPainter>

using namespace fieldlisttest;

class TestFieldListScreens : public QObject {
    Q_OBJECT
private slots:
    void fieldListBesideTheForm() {
        FieldListFixture fx;
        fx.form->resize(640, 420);
        TFFieldList* list = fx.openList();
        list->resize(220, 420);
        list->move(fx.form->frameGeometry().topRight() + QPoint(8, 0));
        list->chkBaslik->setChecked(true);
        fx.drop("dsDBG", "KNO", fx.form->Panel3, {120, 16});
        fx.drop("dsDBG", "MADI1", fx.form->Panel3, {120, 46});
        fx.drop("dsDBG", "CITARIHI", fx.form->Panel3, {120, 76});
        QCOMPARE(FieldListFixture::madeUnder(fx.form->Panel3).size(), 6);
        list->NBar->setCurrentItem(fx.item("dsDBG", "CITARIHI"));
        QTest::qWait(200);

        // One picture of both windows, side by side as the user sees them.
        const QImage form = fx.form->grab().toImage();
        const QImage tool = list->grab().toImage();
        QImage shot(form.width() + 8 + tool.width(), std::max(form.height(), tool.height()),
                    QImage::Format_RGB32);
        shot.fill(Qt::darkGray);
        QPainter p(&shot);
        p.drawImage(0, 0, form);
        p.drawImage(form.width() + 8, 0, tool);
        p.end();
        const QString dir = testsupport::ScreenshotFolder();
        QVERIFY(shot.save(dir + "/designer-fieldlist.png"));
    }
};

QTEST_MAIN(TestFieldListScreens)
#include "tst_fieldlistscreens.moc"
