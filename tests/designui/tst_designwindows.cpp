// One design session across the designer's windows on a RES list form: a control picked on
// the surface shows in the inspector, a routine chosen there is written into the script
// editor, a field dragged from the field list lands on the form, and the tool window's save
// brings all of it back when the form is opened again.
#include "SurfaceFixture.h"

#include "FieldListTree.h"
#include "TFDebugForm.h"
#include "TFFieldList.h"
#include "TGrabHandle.h"
#include "TMInspector.h"
#include "TcxDBSpinEdit.h"
#include "TcxDataBinding.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>

using namespace surfacetest;

namespace {
// What the inspector shows of each row of its instance.
QStringList rowTexts(const TMInspector* inspector) {
    QStringList out;
    for (int i = 0; i < inspector->RowCount(); ++i)
        out << inspector->RowText(i);
    return out;
}

// Focuses a row's line editor in the inspector window and types, without Enter.
QLineEdit* typeInto(TMInspector* inspector, const QString& path, const QString& text) {
    QWidget* w = inspector->ValueEditor(inspector->IndexOfPath(path));
    auto* line = qobject_cast<QLineEdit*>(w);
    if (auto* box = qobject_cast<QComboBox*>(w)) line = box->lineEdit();
    if (!line) return nullptr;
    QApplication::setActiveWindow(inspector->window());
    line->setFocus(Qt::MouseFocusReason);
    line->selectAll();
    QTest::keyClicks(line, text);
    return line;
}
} // namespace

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

    // Text typed into a row of one control, then a click on another control on the surface:
    // the text goes to the control it was typed for, the other one is left as it was (the
    // form's own button is not renamed, nor refused a rename no one asked for).
    void pendingEditStaysWithItsControl_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name"); // lblA's name afterwards
        QTest::newRow("hint") << "Hint"
                              << "Ipucu metni"
                              << "lblA";
        QTest::newRow("name") << "Name"
                              << "lblYeni"
                              << "lblYeni";
    }
    void pendingEditStaysWithItsControl() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, name);
        SurfaceFixture fx;
        fx.open();
        TMInspector* inspector = fx.component()->Inspector();
        QWidget* button = fx.find("btnTest");
        QWidget* label = fx.find("lblA");
        fx.click(fx.centre("btnTest"));
        QCOMPARE(inspector->Instance(), button);
        const QStringList buttonRows = rowTexts(inspector);

        fx.click(fx.centre("lblA"));
        QCOMPARE(inspector->Instance(), label);
        QLineEdit* line = typeInto(inspector, path, text);
        QVERIFY(line && line->hasFocus());
        // The press reaches the surface before its window takes the focus.
        fx.click(fx.centre("btnTest"));
        QApplication::setActiveWindow(fx.form.get());
        QCoreApplication::processEvents();

        QCOMPARE(inspector->Instance(), button);
        QCOMPARE(rowTexts(inspector), buttonRows);
        QCOMPARE(button->objectName(), QStringLiteral("btnTest"));
        QVERIFY2(fx.shownMessages().isEmpty(), qPrintable(fx.shownMessages().join('|')));
        QCOMPARE(label->objectName(), name);
        QCOMPARE(label->toolTip(), path == "Hint" ? text : QString());
        // The label's rows show what it holds now.
        fx.click(fx.centre(name));
        QCOMPARE(inspector->RowText(inspector->IndexOfPath(path)), text);
    }

    // A resize with a grab handle and a move on the surface show in the inspector at once;
    // clicking through its rows afterwards writes nothing back, and the save keeps the new size.
    void inspectorFollowsTheSurface() {
        SurfaceFixture fx;
        fx.open();
        TMInspector* inspector = fx.component()->Inspector();
        auto editor = [&](const QString& path) {
            return qobject_cast<QLineEdit*>(inspector->ValueEditor(inspector->IndexOfPath(path)));
        };
        fx.click(fx.centre("lblA"));
        QCOMPARE(inspector->Instance(), fx.find("lblA"));
        QCOMPARE(editor("Width")->text(), QStringLiteral("90"));
        TGrabHandle* right = nullptr;
        for (TGrabHandle* h : fx.fd()->GrabHandles())
            if (h->HandlePosition() == TGrabHandle::Right) right = h;
        QVERIFY(right);
        const QPoint grip = right->geometry().center();
        fx.drag(grip, grip + QPoint(50, 0));
        QCOMPARE(fx.find("lblA")->width(), 140);
        QCOMPARE(editor("Width")->text(), QStringLiteral("140"));
        // Moved by keys: Left and Top follow as well.
        fx.key(Qt::Key_Right);
        fx.key(Qt::Key_Down);
        QCOMPARE(editor("Left")->text(), QStringLiteral("241"));
        QCOMPARE(editor("Top")->text(), QStringLiteral("17"));

        QApplication::setActiveWindow(inspector->window());
        for (const char* path : {"Width", "Height", "Left", "Top", "Hint"})
            QTest::mouseClick(editor(path), Qt::LeftButton);
        QCOMPARE(fx.find("lblA")->geometry(), QRect(241, 17, 140, 17));
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored("lblA"), QStringLiteral("Panel3,17,241,17,140"));
        fx.reopen();
        QCOMPARE(fx.layout("lblA"), QStringLiteral("Panel3,17,241,17,140"));
    }

    // A designed control set to Visible False in the inspector is still there to pick in
    // design mode (click, band, Select All) and to move with the keys, until it is made
    // visible again; the save keeps both.
    void hiddenControlStaysPickable() {
        SurfaceFixture fx;
        fx.open();
        TMInspector* inspector = fx.component()->Inspector();
        QWidget* label = fx.find("lblA");
        auto visible = [&](Qt::Key key) {
            auto* box = qobject_cast<QComboBox*>(inspector->ValueEditor(inspector->IndexOfPath("Visible")));
            QVERIFY(box);
            QApplication::setActiveWindow(inspector->window());
            box->setFocus();
            QTest::keyClick(box, key); // Home picks False, End True
        };
        fx.click(fx.centre("lblA"));
        visible(Qt::Key_Home);
        QVERIFY(label->isHidden());
        const QPoint empty = fx.inPanel3(600, 400);

        fx.click(empty);
        QVERIFY(fx.fd()->Selection().isEmpty());
        fx.click(fx.centre("lblA"));
        QCOMPARE(fx.names(fx.fd()->Selection()), QStringList{"lblA"});
        QCOMPARE(inspector->Instance(), label);
        fx.click(empty);
        fx.drag(fx.inPanel3(230, 8), fx.inPanel3(340, 40));
        QCOMPARE(fx.names(fx.fd()->Selection()), QStringList{"lblA"});
        fx.click(empty);
        fx.press(fx.tool()->sbtSelectAll);
        QVERIFY(fx.fd()->Selection().contains(label));

        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Right);
        QCOMPARE(label->x(), 241);
        QVERIFY(label->isHidden());
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored("lblA", "GORUNUR||','||SOL"), QStringLiteral("0,241"));
        visible(Qt::Key_End);
        QVERIFY(!label->isHidden());
        fx.press(fx.tool()->sbtSave);
        fx.reopen();
        QVERIFY(fx.find("lblA")->isVisible());
        QCOMPARE(fx.find("lblA")->x(), 241);
    }
};

QTEST_MAIN(TestDesignWindows)
#include "tst_designwindows.moc"
