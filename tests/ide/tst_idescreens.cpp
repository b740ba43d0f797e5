// The script IDE paused at a breakpoint inside a routine: colouring, the gutter's marks, the
// code explorer, the console so far and the status bar. Saved as
// <build>/screenshots/designer-ide.png.
#include "IdeFixture.h"
#include "Screenshots.h"

#include <QDir>
#include <QTreeWidget>

using namespace idetest;

class TestIdeScreens : public QObject {
    Q_OBJECT
private slots:
    void pausedAtABreakpoint() {
        IdeFixture fx;
        fx.ide->resize(900, 600);
        fx.setScript("{ Kayıt öncesi denetim }\n"
                     "var Toplam, Adet;\n"
                     "\n"
                     "procedure onFormAfterShow;\n"
                     "begin\n"
                     "  print('Form açıldı');\n"
                     "end;\n"
                     "\n"
                     "function Tutar(Fiyat, Gece);\n"
                     "begin\n"
                     "  (* indirim yok *)\n"
                     "  Result := Fiyat * Gece;\n"
                     "end;\n"
                     "\n"
                     "begin\n"
                     "  Adet := 3;\n"
                     "  onFormAfterShow;\n"
                     "  Toplam := Tutar(1250.5, Adet);\n"
                     "  // sonucu yaz\n"
                     "  print('Toplam: ' + FloatToStr(Toplam));\n"
                     "end.\n");
        fx.clickGutter(11);
        fx.clickGutter(19);
        QString saved;
        fx.onPause.push_back([&](int) {
            // The wait lets the paused IDE paint the active line and marks before the grab.
            QTest::qWait(200);
            const QString dir = testsupport::ScreenshotFolder();
            // saved stays empty if the image could not be written, and the later check then fails.
            if (fx.ide->grab().toImage().save(dir + "/designer-ide.png")) saved = dir + "/designer-ide.png";
            fx.ide->Debugger()->reset();
        });
        fx.key(Qt::Key_F9);
        QCOMPARE(fx.pauses, QList<int>{12});
        QVERIFY(!saved.isEmpty());
        QCOMPARE(fx.console(), QString::fromUtf8("Form açıldı"));
        // The two top-level explorer entries are the script's two routines.
        QCOMPARE(fx.ide->SourceExplorer1->topLevelItemCount(), 2);
    }
};

QTEST_MAIN(TestIdeScreens)
#include "tst_idescreens.moc"
