// The object inspector over a designed editor of a reservation list form, on both tabs: the
// properties with the DataBinding rows, and the events with a script routine bound. Saved as
// <build>/screenshots/designer-inspector-properties.png and designer-inspector-events.png.
#include "DesignFixture.h"
#include "Screenshots.h"

#include "FormDesignLoader.h"
#include "TFObjectInspector.h"
#include "TMInspector.h"
#include "TcxDBTextEdit.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace designtest;

// Builds a designed form with one text editor, edAdi, bound through its row values and with a
// script routine hooked to OnChange. It then opens the object inspector on that editor, checks the
// rows on both tabs, and saves a grab of each tab. The fixture's script and row calls come before
// make(), because the form is built from them. The inspector gets its root, scripter, editor and
// instance before the window is shown, and the row texts are compared only after it is exposed.
class TestInspectorScreens : public QObject {
    Q_OBJECT
private slots:
    void bothTabsOnADesignedEditor() {
        DesignFixture fx;
        const QString source = "procedure edAdiChange; begin end;";
        // The third entry binds edAdi's OnChange to edAdiChange, the routine the source declares;
        // the events tab is later expected to show that name.
        fx.script(source, {"edAdi,OnChange,edAdiChange"});
        fx.row("edAdi", "TcxDBTextEdit", "Panel3", 44, 120, 21, 240, true, 1,
               {{"TABLOADI", "'dsDBG'"}, {"ALANADI", "'MADI1'"}});
        auto f = fx.make();
        auto* ed = qobject_cast<TcxDBTextEdit*>(FormDesignLoader::FindComponent(f.get(), "edAdi"));
        QVERIFY(ed);
        // An empty message list means building the form raised nothing; otherwise the joined
        // messages become the failure text.
        QVERIFY2(fx.shownMessages().isEmpty(), qPrintable(fx.shownMessages().join('|')));

        // The memo holds the same source as the script and is handed to the inspector as its
        // editor.
        QPlainTextEdit memo(source);
        auto* window = new TFObjectInspector;
        window->create();
        auto* inspector = new TMInspector;
        window->SetInspector(inspector);
        window->SetConnection(fx.fsdm->DB);
        inspector->SetRoot(f->Panel3);
        inspector->SetScripter(designerOf(f.get())->Scripter());
        inspector->SetEditor(&memo);
        inspector->SetInstance(ed);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Object Inspector"));
        QCOMPARE(window->tbc1->tabText(0), QStringLiteral("Propertys"));
        QCOMPARE(window->tbc1->tabText(1), QStringLiteral("Events"));
        // The values were stored quoted, as 'dsDBG' and 'MADI1', but the rows show them without
        // the quotes.
        QCOMPARE(inspector->RowText(inspector->IndexOfPath("DataBinding.DataSource")),
                 QStringLiteral("dsDBG"));
        QCOMPARE(inspector->RowText(inspector->IndexOfPath("DataBinding.DataField")),
                 QStringLiteral("MADI1"));

        const QString dir = testsupport::ScreenshotFolder();
        // The wait lets pending events be processed before the window is grabbed.
        QTest::qWait(200);
        QVERIFY(window->grab().toImage().save(dir + "/designer-inspector-properties.png"));

        // Page 1 is the Events tab checked above, and selecting it must switch the inspector to
        // imEvents mode.
        window->tbc1->setCurrentIndex(1);
        QCOMPARE(inspector->Mode(), int(TMInspector::imEvents));
        QCOMPARE(inspector->RowText(inspector->IndexOfPath("OnChange")), QStringLiteral("edAdiChange"));
        QTest::qWait(200);
        QVERIFY(window->grab().toImage().save(dir + "/designer-inspector-events.png"));
        // The window was created with new and no parent, so the test deletes it itself.
        delete window;
    }
};

QTEST_MAIN(TestInspectorScreens)
#include "tst_inspectorscreens.moc"
