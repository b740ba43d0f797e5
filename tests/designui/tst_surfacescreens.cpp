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

    // The form's own button saved inside a designed panel, after a later session's "Hayır":
    // still there, in the panel made again.
    void ownButtonAfterHayir() {
        SurfaceFixture fx;
        fx.open();
        fx.drag(fx.centre("btnTest"), fx.centre("pnlBox"));
        fx.press(fx.tool()->sbtSave);
        fx.reopen(true);
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Right);
        fx.ui.answer(mrNo);
        fx.tool()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(200);
        QCOMPARE(fx.find("btnTest")->parentWidget()->objectName(), QStringLiteral("pnlBox"));
        QVERIFY(fx.form->grab().toImage().save(testsupport::ScreenshotFolder() +
                                               "/designer-hayir-own-button.png"));
    }

    // Designing a second form asks about the first one's unsaved move; after "Hayır" the first
    // shows its stored design and the second is in design mode.
    void secondFormAfterTheQuestion() {
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("lblA"));
        for (int i = 0; i < 40; ++i)
            fx.key(Qt::Key_Right);
        std::unique_ptr<TFRes> other = fx.make();
        other->setObjectName("FRes2");
        other->resize(760, 520);
        fx.ui.answer(mrNo);
        designtest::designerOf(other.get())->StartDesign(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(200);
        QCOMPARE(fx.find("lblA")->x(), 240);
        const QImage first = fx.form->grab().toImage();
        const QImage second = other->grab().toImage();
        const QImage tool = TFToolForm::Current()->grab().toImage();
        QImage shot(first.width() + second.width() + 8,
                    qMax(first.height(), second.height() + tool.height() + 8), QImage::Format_ARGB32);
        shot.fill(QColor(90, 90, 90));
        QPainter p(&shot);
        p.drawImage(0, 0, first);
        p.drawImage(first.width() + 8, 0, tool);
        p.drawImage(first.width() + 8, tool.height() + 8, second);
        p.end();
        QVERIFY(shot.save(testsupport::ScreenshotFolder() + "/designer-second-form-after-hayir.png"));
        designtest::designerOf(other.get())->CloseToolForm();
    }
};

QTEST_MAIN(TestSurfaceScreens)
#include "tst_surfacescreens.moc"
