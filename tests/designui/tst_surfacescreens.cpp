// A reservation form in design mode: a stored design on its record page, two controls
// selected with their grab handles, the non-visual components' icons, and the tool window
// with its palette above it. Saved as <build>/screenshots/designer-surface.png;
// scripts/screenshot-designer runs it on a real X server.
#include "Screenshots.h"
#include "SurfaceFixture.h"

#include "TcxLabel.h"

#include <QDir>
#include <QPainter>

using namespace surfacetest;

class TestSurfaceScreens : public QObject {
    Q_OBJECT
private slots:
    void designedFormWithHandlesAndToolWindow() {
        SurfaceFixture fx;
        fx.row("lblAdi", "TcxLabel", "Panel3", 160, 16, 17, 90, true, 0, {{"CAPTION", "'Misafir'"}});
        fx.row("edAdi", "TcxDBTextEdit", "Panel3", 158, 120, 21, 160, true, 1,
               {{"TABLOADI", "'dsDBG'"}, {"ALANADI", "'MADI1'"}});
        fx.row("lblOda", "TcxLabel", "Panel3", 190, 16, 17, 90, true, 0, {{"CAPTION", "'Oda'"}});
        fx.row("edOda", "TcxDBTextEdit", "Panel3", 188, 120, 21, 70, true, 2,
               {{"TABLOADI", "'dsDBG'"}, {"ALANADI", "'ODANO'"}});
        fx.open();
        fx.click(fx.centre("edAdi"));
        fx.click(fx.centre("edOda"), Qt::ShiftModifier);
        QCOMPARE(fx.fd()->GrabHandles().size(), 16);
        for (TGrabHandle* h : fx.fd()->GrabHandles())
            QVERIFY(h->isVisible());
        QVERIFY(fx.tool()->isVisible());
        QTest::qWait(200);
        const QImage form = fx.form->grab().toImage();
        const QImage tool = fx.tool()->grab().toImage();
        QVERIFY(!form.isNull() && !tool.isNull());
        // The tool window above the form, as the user sees them side by side on the screen.
        QImage shot(qMax(form.width(), tool.width()), form.height() + tool.height() + 8,
                    QImage::Format_ARGB32);
        shot.fill(QColor(90, 90, 90));
        QPainter p(&shot);
        p.drawImage(0, 0, tool);
        p.drawImage(0, tool.height() + 8, form);
        p.end();
        const QString dir = testsupport::ScreenshotFolder();
        QVERIFY(shot.save(dir + "/designer-surface.png"));
    }
};

QTEST_MAIN(TestSurfaceScreens)
#include "tst_surfacescreens.moc"
