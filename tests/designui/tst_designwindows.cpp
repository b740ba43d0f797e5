// One design session across the designer's windows on a RES list form: a control picked on
// the surface shows in the inspector, a routine chosen there is written into the script
// editor, a field dragged from the field list lands on the form, and the tool window's save
// brings all of it back when the form is opened again.
#include "SurfaceFixture.h"

#include "FieldListTree.h"
#include "TFDebugForm.h"
#include "TFFieldList.h"
#include "TMInspector.h"
#include "TcxDBSpinEdit.h"
#include "TcxDataBinding.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>

using namespace surfacetest;

class TestDesignWindows : public QObject {
    Q_OBJECT
private slots:
    void sessionSavedAndLoaded() {
        SurfaceFixture fx;
        fx.script("procedure btnTestClick;\nbegin\n  lblLog.Caption := lblLog.Caption + 'S';\nend;\n");
        fx.open();
        TMorvaneDesigner* d = fx.component();

        // The surface's selection is the inspector's instance; its Events tab binds, and the
        // binding alone is work the tool window would ask about at close.
        fx.click(fx.centre("btnTest"));
        TMInspector* inspector = d->Inspector();
        QVERIFY(inspector);
        QCOMPARE(inspector->Instance(), fx.find("btnTest"));
        QVERIFY(!fx.tool()->HasUnsavedChanges());
        inspector->SetMode(TMInspector::imEvents);
        const int onClick = inspector->IndexOfPath("OnClick");
        QVERIFY(onClick >= 0);
        QVERIFY(inspector->ApplyValue(onClick, "btnTestClick"));
        QVERIFY(fx.tool()->HasUnsavedChanges());

        // A field of the list's data source dropped from the field list onto Panel3.
        fx.press(fx.tool()->findChild<QAbstractButton*>("sbtAbout"));
        QVERIFY(TFFieldList::Current());
        std::unique_ptr<QMimeData> data(FieldListTree::FieldMimeData("dsDBG", "KNO"));
        const QPoint p = fx.inPanel3(400, 300);
        QDragEnterEvent enter(p, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fx.overlay(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(p), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fx.overlay(), &drop);
        QVERIFY2(fx.shownMessages().isEmpty(), qPrintable(fx.shownMessages().join('|')));
        QVERIFY(fx.find<TcxDBSpinEdit>("cxDBSpinEdit1"));

        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored("cxDBSpinEdit1",
                           "CLASSNAME||','||PARENT||','||UST||','||SOL||','||TABLOADI||','||ALANADI"),
                 QStringLiteral("TcxDBSpinEdit,Panel3,300,400,dsDBG,KNO"));
        QCOMPARE(fx.scalar("SELECT SCRIPTEVENTS FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("btnTest,OnClick,btnTestClick\r\n"));

        // Opened again without design mode: the editor is bound, the click runs the routine in
        // place of the button's own handler.
        fx.reopen();
        auto* spin = fx.find<TcxDBSpinEdit>("cxDBSpinEdit1");
        QVERIFY(spin);
        QCOMPARE(spin->pos(), QPoint(400, 300));
        QCOMPARE(spin->DataBinding()->DataField(), QStringLiteral("KNO"));
        QTest::mouseClick(fx.form->findChild<QPushButton*>("btnTest"), Qt::LeftButton);
        QCOMPARE(fx.form->findChild<QLabel*>("lblLog")->text(), QStringLiteral("S"));
    }
};

QTEST_MAIN(TestDesignWindows)
#include "tst_designwindows.moc"
