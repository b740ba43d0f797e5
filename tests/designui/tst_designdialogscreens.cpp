// The designer's smaller dialogs as a user sees them: the new data source with its preview, the
// new field, the dropped field's class, the size and tab-order dialogs, and the script editor's
// find and watch windows. Saved as <build>/screenshots/designer-dialog-*.png;
// scripts/screenshot-designer runs it on a real X server.
#include "DesignFixture.h"

#include "DesignSizeDialog.h"
#include "DesignTabOrderDialog.h"
#include "Screenshots.h"
#include "ScriptFindDialog.h"
#include "ScriptWatchList.h"
#include "TFFieldProperty.h"
#include "TfrmNewDataSource.h"
#include "TfrmNewField.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace designtest;

namespace {

// Shows the widget, records a test failure if it is never exposed, and otherwise saves it as
// designer-dialog-<name>.png in the screenshot folder.
void shoot(QWidget* w, const QString& name) {
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    testsupport::SaveScreenshot(w, testsupport::ScreenshotFolder(),
                                qPrintable("designer-dialog-" + name + ".png"));
}

} // namespace

class TestDesignDialogScreens : public QObject {
    Q_OBJECT
private slots:
    void dialogs() {
        DesignFixture fx;
        // These three rows give the tab-order dialog at least three controls on Panel3, with tab
        // orders 1 to 3.
        fx.row("edAdi", "TcxDBTextEdit", "Panel3", 16, 120, 21, 200, true, 1);
        fx.row("edOda", "TcxDBTextEdit", "Panel3", 44, 120, 21, 80, true, 2);
        fx.row("cbDurum", "TcxDBComboBox", "Panel3", 72, 120, 21, 80, true, 3);
        auto f = fx.make();

        TfrmNewDataSource source;
        source.create();
        source.cxMemo1->setPlainText("SELECT KNO, ODANO, MADI1 FROM RES WHERE DURUM='R'");
        // Running the query fills the preview. Any message shown during the run fails the test,
        // and the messages are joined with '|' in the report.
        source.btnRun->click();
        QVERIFY2(fx.shownMessages().isEmpty(), qPrintable(fx.shownMessages().join('|')));
        source.resize(560, 380);
        shoot(&source, "newdatasource");

        TfrmNewField field;
        field.create();
        field.txtName->setText("ACIKLAMA");
        shoot(&field, "newfield");

        TFFieldProperty property;
        property.create();
        shoot(&property, "fieldproperty");

        DesignSizeDialog size;
        size.create();
        shoot(&size, "size");

        // The dialog is built over Panel3, so it lists the designed controls loaded from the rows
        // above.
        DesignTabOrderDialog order(f->Panel3);
        order.create();
        QVERIFY(order.lbControls->count() >= 3);
        shoot(&order, "taborder");

        // The find dialog searches this memo, so the text "Merhaba" set below occurs in it once.
        QPlainTextEdit memo("begin\n  ShowMessage('Merhaba');\nend.");
        ScriptFindDialog find(&memo);
        find.FindEdit->setText("Merhaba");
        shoot(&find, "find");

        ScriptWatchList watches;
        // The evaluator returns "3750.0" only for Toplam. Adet gets an empty string.
        watches.setEvaluator([](const QString& e) { return e == "Toplam" ? QString("3750.0") : QString(); });
        watches.addWatch("Toplam");
        watches.addWatch("Adet");
        shoot(&watches, "watches");
    }
};

QTEST_MAIN(TestDesignDialogScreens)
#include "tst_designdialogscreens.moc"
