// One design session across the designer's windows on a RES list form: a control picked on
// the surface shows in the inspector, a routine chosen there is written into the script
// editor, a field dragged from the field list lands on the form, and the tool window's save
// brings all of it back when the form is opened again.
#include "SurfaceFixture.h"

#include "ControlProperties.h"
#include "FieldListTree.h"
#include "FormDesignStore.h"
#include "InspectorKeys.h"
#include "QtUiServices.h"
#include "TFDebugForm.h"
#include "TFFieldList.h"
#include "TGrabHandle.h"
#include "TMInspector.h"
#include "TcxDBSpinEdit.h"
#include "TcxDataBinding.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>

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

// What lblLog shows after a click on the named button of the running form.
QString logAfterClick(const SurfaceFixture& fx, const QString& button) {
    QTest::mouseClick(fx.find<QAbstractButton>(button), Qt::LeftButton);
    return fx.form->findChild<QLabel*>("lblLog")->text();
}

// A field of the field list dragged onto the surface; false when the surface refuses it.
bool dropField(const SurfaceFixture& fx, const QString& source, const QString& field, const QPoint& at) {
    std::unique_ptr<QMimeData> data(FieldListTree::FieldMimeData(source, field));
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fx.overlay(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fx.overlay(), &drop);
    return true;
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
        QVERIFY(dropField(fx, "dsDBG", "KNO", fx.inPanel3(400, 300)));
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
        QCOMPARE(logAfterClick(fx, "btnTest"), QStringLiteral("S"));
    }

    // The whole session on the real windows: a field placed, a button given a caption and bound
    // to a routine, saved and reopened; resized, saved and reopened; deleted with its routine
    // taken out, saved and reopened. After each reopen the form shows and runs what was
    // designed, and FORMDETAY and FORMLAR hold exactly that.
    void wholeSession() {
        SurfaceFixture fx;
        fx.exec("DELETE FROM FORMDETAY");
        fx.open();
        auto designedRows = [&] {
            return fx.scalar(
                "SELECT group_concat(OBJEADI||','||CLASSNAME||','||PARENT||','||UST||','||SOL||','||"
                "YUKSEKLIK||','||GENISLIK||','||IFNULL(CAPTION,'')||','||IFNULL(ALANADI,''),';') FROM "
                "(SELECT * FROM FORMDETAY WHERE FORMADI='FRes' ORDER BY OBJEADI)");
        };
        auto formRow = [&] {
            return fx.scalar("SELECT FSCRIPT||'|'||SCRIPTEVENTS FROM FORMLAR WHERE FORMADI='FRes'");
        };

        // A field from the field list.
        fx.press(fx.tool()->findChild<QAbstractButton*>("sbtAbout"));
        QVERIFY(dropField(fx, "dsDBG", "KNO", fx.inPanel3(400, 300)));
        QVERIFY(fx.find<TcxDBSpinEdit>("cxDBSpinEdit1"));
        const QRect spin = fx.find("cxDBSpinEdit1")->geometry();

        // A button from the palette, its caption and its OnClick set in the inspector.
        fx.tool()->pgcMain->setCurrentIndex(1);
        fx.press(fx.palette("TBitBtn"));
        fx.click(fx.inPanel3(400, 360));
        QWidget* button = fx.find("BitBtn1");
        QVERIFY(button);
        TMInspector* inspector = fx.component()->Inspector();
        QVERIFY(designtest::typeInInspector(inspector, "Caption", "Yazdır"));
        inspector->SetMode(TMInspector::imEvents);
        QVERIFY(designtest::typeInInspector(inspector, "OnClick", "BitBtn1Click"));
        QPlainTextEdit* memo = fx.component()->ScriptIde()->ScriptMemo;
        QVERIFY(memo->isVisible());
        const QString routine = "procedure BitBtn1Click; begin lblLog.Caption := lblLog.Caption + 'Y'; end;";
        memo->selectAll();
        QTest::keyClicks(memo, routine);
        const QRect placed = button->geometry();
        fx.press(fx.tool()->sbtSave);
        const QString spinRow = QStringLiteral("cxDBSpinEdit1,TcxDBSpinEdit,Panel3,%1,%2,%3,%4,,KNO")
                                    .arg(spin.y())
                                    .arg(spin.x())
                                    .arg(spin.height())
                                    .arg(spin.width());
        auto buttonRow = [](const QRect& r) {
            return QStringLiteral("BitBtn1,TBitBtn,Panel3,%1,%2,%3,%4,Yazdır,")
                .arg(r.y())
                .arg(r.x())
                .arg(r.height())
                .arg(r.width());
        };
        QCOMPARE(designedRows(), buttonRow(placed) + ";" + spinRow);
        QCOMPARE(formRow(), routine + "|BitBtn1,OnClick,BitBtn1Click\r\n");

        auto shows = [&](bool withButton) {
            QVERIFY2(fx.shownMessages().isEmpty(), qPrintable(fx.shownMessages().join('|')));
            auto* s = fx.find<TcxDBSpinEdit>("cxDBSpinEdit1");
            QVERIFY(s);
            QCOMPARE(s->geometry(), spin);
            QCOMPARE(s->DataBinding()->DataField(), QStringLiteral("KNO"));
            QCOMPARE(fx.find("BitBtn1") != nullptr, withButton);
        };
        fx.reopen();
        shows(true);
        QCOMPARE(fx.find("BitBtn1")->geometry(), placed);
        QCOMPARE(ControlProperties::Get(fx.find("BitBtn1"), "Caption").toString(), QStringLiteral("Yazdır"));
        QCOMPARE(logAfterClick(fx, "BitBtn1"), QStringLiteral("Y"));

        // Resized by its right handle on the surface.
        fx.reopen(true);
        fx.click(fx.centre("BitBtn1"));
        TGrabHandle* right = nullptr;
        for (TGrabHandle* g : fx.fd()->GrabHandles())
            if (g->HandlePosition() == TGrabHandle::Right) right = g;
        QVERIFY(right);
        fx.drag(right->geometry().center(), right->geometry().center() + QPoint(40, 0));
        const QRect resized = fx.find("BitBtn1")->geometry();
        QCOMPARE(resized.width(), placed.width() + 40);
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(designedRows(), buttonRow(resized) + ";" + spinRow);
        fx.reopen();
        shows(true);
        QCOMPARE(fx.find("BitBtn1")->geometry(), resized);

        // Deleted, and its routine taken out of the script.
        fx.reopen(true);
        fx.click(fx.centre("BitBtn1"));
        fx.key(Qt::Key_Delete);
        memo = fx.component()->ScriptIde()->ScriptMemo;
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(designedRows(), spinRow);
        QCOMPARE(formRow(), QStringLiteral("|"));
        fx.reopen();
        shows(false);
        QCOMPARE(logAfterClick(fx, "btnTest"), QStringLiteral("O"));
    }

    // A control placed from the palette and given a caption in the inspector comes back with
    // it: every class with a caption stores it, a data-aware label (its text is its field's)
    // does not.
    void captionsSaved_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stored");
        QTest::newRow("TBitBtn") << 1 << "TBitBtn"
                                 << "BitBtn1" << true;
        QTest::newRow("TSpeedButton") << 1 << "TSpeedButton"
                                      << "SpeedButton1" << true;
        QTest::newRow("TStaticText") << 1 << "TStaticText"
                                     << "StaticText1" << true;
        QTest::newRow("TcxLabel") << 0 << "TcxLabel"
                                  << "cxLabel1" << true;
        QTest::newRow("TcxDBCheckBox") << 0 << "TcxDBCheckBox"
                                       << "cxDBCheckBox1" << true;
        QTest::newRow("TcxDBRadioGroup") << 0 << "TcxDBRadioGroup"
                                         << "cxDBRadioGroup1" << true;
        QTest::newRow("TcxDBLabel") << 0 << "TcxDBLabel"
                                    << "cxDBLabel1" << false;
    }
    void captionsSaved() {
        QFETCH(int, page);
        QFETCH(QString, cls);
        QFETCH(QString, name);
        QFETCH(bool, stored);
        SurfaceFixture fx;
        fx.open();
        fx.tool()->pgcMain->setCurrentIndex(page);
        fx.press(fx.palette(cls));
        fx.click(fx.inPanel3(400, 300));
        QWidget* placed = fx.find(name);
        QVERIFY(placed);
        TMInspector* inspector = fx.component()->Inspector();
        QCOMPARE(inspector->Instance(), placed);
        if (stored) {
            QVERIFY(designtest::typeInInspector(inspector, "Caption", "Yazdır"));
            QCOMPARE(ControlProperties::Get(placed, "Caption").toString(), QStringLiteral("Yazdır"));
        }
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored(name, "CLASSNAME||','||IFNULL(CAPTION,'(null)')"),
                 cls + (stored ? ",Yazdır" : ",(null)"));
        fx.reopen();
        QWidget* back = fx.find(name);
        QVERIFY(back);
        if (stored) QCOMPARE(ControlProperties::Get(back, "Caption").toString(), QStringLiteral("Yazdır"));
    }

    // An event bound in the inspector brings the script editor up at its routine; inherited
    // written into the routine afterwards counts when the form runs once saved, without a
    // reopen.
    void boundRoutineEdited() {
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("btnTest"));
        TMInspector* inspector = fx.component()->Inspector();
        inspector->SetMode(TMInspector::imEvents);
        QVERIFY(designtest::typeInInspector(inspector, "OnClick", "btnTestKlik"));
        TFDebugForm* ide = fx.component()->ScriptIde();
        QVERIFY(ide->isVisible());
        QPlainTextEdit* memo = ide->ScriptMemo;
        const int line = fx.component()->Scripter()->routineInfo("btnTestKlik").line;
        QCOMPARE(memo->textCursor().blockNumber(), line - 1);
        QVERIFY(memo->toPlainText().contains("procedure btnTestKlik"));

        memo->selectAll();
        QTest::keyClicks(
            memo, "procedure btnTestKlik; begin inherited; lblLog.Caption := lblLog.Caption + 'S'; end;");
        fx.ui.answer(mrYes);
        fx.tool()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!fx.component()->IsDesigning());
        QCOMPARE(logAfterClick(fx, "btnTest"), QStringLiteral("OS"));
    }

    // The script is stored with CR LF line ends; a stored script opened and left alone is no
    // unsaved work.
    void scriptLineEnds() {
        SurfaceFixture fx;
        fx.script("procedure A;\r\nbegin\r\nend;\r\n");
        fx.open();
        QVERIFY(!fx.tool()->HasUnsavedChanges());
        QPlainTextEdit* memo = fx.component()->ScriptIde()->ScriptMemo;
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, "procedure B; begin end;");
        QVERIFY(fx.tool()->HasUnsavedChanges());
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.scalar("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("procedure A;\r\nbegin\r\nend;\r\nprocedure B; begin end;"));
        fx.reopen(true);
        QVERIFY(!fx.tool()->HasUnsavedChanges());
        fx.ui.clear();
        fx.tool()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(fx.ui.calls().isEmpty());
    }

    // The close question of the real message box has the program's Turkish buttons.
    void closeQuestionInTurkish() {
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Right);
        QtUiServices real;
        SetUi(&real);
        QStringList captions;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* b : box->buttons())
                captions << b->text();
            for (QAbstractButton* b : box->buttons())
                if (box->standardButton(b) == QMessageBox::Cancel) QTest::mouseClick(b, Qt::LeftButton);
        });
        fx.tool()->close();
        SetUi(&fx.ui);
        captions.sort();
        QCOMPARE(captions, (QStringList{"&Evet", "&Hayır", "&İptal"}));
        QVERIFY(fx.tool()); // İptal: the window stays
    }

    // A stored script that does not compile binds nothing when the form opens; mended in the
    // script editor and saved, its binding lines are still there.
    void bindingsKeptThroughBrokenScript() {
        SurfaceFixture fx;
        fx.script("procedure btnTestClick; begin lblLog.Caption := ; end;", {"btnTest,OnClick,btnTestClick"});
        fx.open();
        QCOMPARE(fx.shownMessages().size(), 1);
        QPlainTextEdit* memo = fx.component()->ScriptIde()->ScriptMemo;
        fx.press(fx.tool()->sbtOpen);
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, "procedure btnTestClick; begin lblLog.Caption := 'S'; end;");
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.scalar("SELECT SCRIPTEVENTS FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("btnTest,OnClick,btnTestClick\r\n"));
        fx.ui.infos.clear();
        fx.ui.clear();
        fx.reopen();
        QVERIFY2(fx.shownMessages().isEmpty(), qPrintable(fx.shownMessages().join('|')));
        QCOMPARE(logAfterClick(fx, "btnTest"), QStringLiteral("S"));
    }

    // A deleted control takes its bindings with it, and a routine taken out of the script its
    // line: the save writes only what the next load can bind. A stale line already stored is
    // skipped with one message and the others are bound, and the next save drops it.
    void staleBindings() {
        SurfaceFixture fx;
        fx.row("btnYeni", "TBitBtn", "Panel3", 240, 300, 25, 80);
        const QString own = "procedure btnTestClick; begin lblLog.Caption := lblLog.Caption + 'S'; end;";
        fx.script(own + " procedure btnYeniClick; begin lblLog.Caption := 'Y'; end;"
                        " procedure lblAClick; begin lblLog.Caption := 'A'; end;",
                  {"btnTest,OnClick,btnTestClick", "btnYeni,OnClick,btnYeniClick", "lblA,OnClick,lblAClick"});
        fx.open();
        QVERIFY2(fx.shownMessages().isEmpty(), qPrintable(fx.shownMessages().join('|')));

        fx.click(fx.centre("btnYeni"));
        fx.key(Qt::Key_Delete);
        QVERIFY(!fx.find("btnYeni"));
        // lblAClick taken out in the script editor, by the keys.
        QPlainTextEdit* memo = fx.component()->ScriptIde()->ScriptMemo;
        fx.press(fx.tool()->sbtOpen);
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, own);
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.scalar("SELECT SCRIPTEVENTS FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("btnTest,OnClick,btnTestClick\r\n"));
        QVERIFY(fx.stored("btnYeni").isEmpty());

        fx.reopen();
        QVERIFY2(fx.shownMessages().isEmpty(), qPrintable(fx.shownMessages().join('|')));
        QCOMPARE(logAfterClick(fx, "btnTest"), QStringLiteral("S"));

        // Lines stored by an older design: a gone component and a gone routine.
        fx.exec("UPDATE FORMLAR SET SCRIPTEVENTS='btnGone,OnClick,btnTestClick'||char(13,10)||"
                "'btnTest,OnClick,btnTestClick'||char(13,10)||'lblA,OnClick,lblAClick'||char(13,10) "
                "WHERE FORMADI='FRes'");
        fx.ui.clear();
        fx.ui.infos.clear();
        fx.reopen(true);
        const QStringList shown = fx.shownMessages();
        QVERIFY2(shown.size() == 1 && shown.first().contains("FRes") && shown.first().contains("btnGone") &&
                     shown.first().contains("lblAClick"),
                 qPrintable(shown.join('|')));
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Right);
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.scalar("SELECT SCRIPTEVENTS FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("btnTest,OnClick,btnTestClick\r\n"));
        fx.ui.clear();
        fx.ui.infos.clear();
        fx.reopen();
        QVERIFY2(fx.shownMessages().isEmpty(), qPrintable(fx.shownMessages().join('|')));
        QCOMPARE(logAfterClick(fx, "btnTest"), QStringLiteral("S"));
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
    // Design mode entered from the list page works on the record page, where its controls are:
    // the page comes to the front, and a click picks the control the user sees there.
    void designStartsOnThePageItEdits() {
        SurfaceFixture fx;
        TFRes* f = fx.open(false);
        f->PC->setCurrentWidget(f->TSG);
        QCoreApplication::processEvents();
        QVERIFY(!f->Panel3->isVisible());
        fx.component()->StartDesign(true);
        QCOMPARE(f->PC->currentWidget(), f->TSR.data());
        QVERIFY(f->Panel3->isVisible());
        fx.click(fx.centre("lblA"));
        QCOMPARE(fx.names(fx.fd()->Selection()), QStringList{"lblA"});
    }

    // A control set to Visible False in the inspector, a designed one or one of the form's own
    // (which the designer refuses to delete and tells to hide instead), is still there to pick
    // in design mode (click, band, Select All) and to move with the keys, also after the form
    // is opened again with it hidden, until it is made visible again; the save keeps both.
    void hiddenControlStaysPickable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reopen"); // hidden, saved, opened again before picking
        QTest::newRow("designed") << "lblA" << false;
        QTest::newRow("designed, opened again") << "lblA" << true;
        QTest::newRow("form's own") << "btnTest" << false;
        QTest::newRow("form's own, opened again") << "btnTest" << true;
    }
    void hiddenControlStaysPickable() {
        QFETCH(QString, name);
        QFETCH(bool, reopen);
        SurfaceFixture fx;
        fx.open();
        auto visible = [&](Qt::Key key) {
            TMInspector* inspector = fx.component()->Inspector();
            auto* box = qobject_cast<QComboBox*>(inspector->ValueEditor(inspector->IndexOfPath("Visible")));
            QVERIFY(box);
            QApplication::setActiveWindow(inspector->window());
            box->setFocus();
            QTest::keyClick(box, key); // Home picks False, End True
        };
        const QRect place = fx.onForm(fx.find(name));
        const int x = fx.find(name)->x();
        fx.click(place.center());
        visible(Qt::Key_Home);
        QVERIFY(fx.find(name)->isHidden());
        if (reopen) {
            fx.press(fx.tool()->sbtSave);
            QCOMPARE(fx.stored(name, "GORUNUR"), QStringLiteral("0"));
            fx.reopen(true);
            QVERIFY(fx.find(name)->isHidden());
        }
        QWidget* control = fx.find(name);
        const QPoint empty = fx.inPanel3(600, 400);

        fx.click(empty);
        QVERIFY(fx.fd()->Selection().isEmpty());
        fx.click(place.center());
        QCOMPARE(fx.names(fx.fd()->Selection()), QStringList{name});
        QCOMPARE(fx.component()->Inspector()->Instance(), control);
        fx.click(empty);
        fx.drag(place.topLeft() - QPoint(6, 6), place.center());
        QCOMPARE(fx.names(fx.fd()->Selection()), QStringList{name});
        fx.click(empty);
        fx.press(fx.tool()->sbtSelectAll);
        QVERIFY(fx.fd()->Selection().contains(control));

        fx.click(place.center());
        fx.key(Qt::Key_Right);
        QCOMPARE(control->x(), x + 1);
        QVERIFY(control->isHidden());
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored(name, "GORUNUR||','||SOL"), QStringLiteral("0,%1").arg(x + 1));
        visible(Qt::Key_End);
        QVERIFY(!control->isHidden());
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored(name, "GORUNUR||','||SOL"), QStringLiteral("1,%1").arg(x + 1));
        fx.reopen();
        QVERIFY(fx.find(name)->isVisible());
        // (The fixture puts the form's own button back where the form has it.)
        if (name == "lblA") QCOMPARE(fx.find(name)->x(), x + 1);
    }

    // "Hayır" to the close question: the form, its bindings and its script are what FORMDETAY
    // and FORMLAR hold, and a later save of other work stores nothing of what was refused.
    void refusedWorkLeavesTheStoredDesign_data() {
        QTest::addColumn<QString>("work");
        for (const char* w : {"delete bound control", "cut bound control", "script edit", "place control",
                              "move designed control", "move form's own control", "unbind in inspector"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void refusedWorkLeavesTheStoredDesign() {
        QFETCH(QString, work);
        SurfaceFixture fx;
        fx.row("btnYeni", "TBitBtn", "Panel3", 240, 300, 25, 80);
        const QString script = "procedure btnYeniClick; begin lblLog.Caption := lblLog.Caption + 'Y'; end;";
        fx.script(script, {"btnYeni,OnClick,btnYeniClick"});
        auto storedDesign = [&] {
            return fx.scalar(
                       "SELECT group_concat(OBJEADI||','||PARENT||','||UST||','||SOL||','||GORUNUR,';') "
                       "FROM (SELECT * FROM FORMDETAY WHERE FORMADI='FRes' AND OBJEADI<>'lblA' "
                       "ORDER BY OBJEADI)") +
                   "|" +
                   fx.scalar("SELECT FSCRIPT||'|'||trim(SCRIPTEVENTS,char(13,10)) FROM FORMLAR WHERE "
                             "FORMADI='FRes'");
        };
        const QString before = storedDesign();
        fx.open();
        const QRect button = fx.find("btnYeni")->geometry();
        const QRect own = fx.find("btnTest")->geometry();

        if (work == "delete bound control" || work == "cut bound control") {
            fx.click(fx.centre("btnYeni"));
            fx.key(Qt::Key_Delete, work.startsWith("cut") ? Qt::ShiftModifier : Qt::NoModifier);
            QVERIFY(!fx.find("btnYeni"));
        } else if (work == "script edit") {
            QPlainTextEdit* memo = fx.component()->ScriptIde()->ScriptMemo;
            fx.press(fx.tool()->sbtOpen);
            memo->setFocus();
            memo->selectAll();
            QTest::keyClicks(memo, "procedure btnYeniClick; begin lblLog.Caption := 'X'; end;");
        } else if (work == "place control") {
            fx.tool()->pgcMain->setCurrentIndex(1);
            fx.press(fx.palette("TBitBtn"));
            fx.click(fx.inPanel3(500, 300));
            QVERIFY(fx.find("BitBtn1"));
        } else if (work.startsWith("move")) {
            fx.click(fx.centre(work.contains("own") ? "btnTest" : "btnYeni"));
            fx.key(Qt::Key_Right);
            fx.key(Qt::Key_Down);
        } else if (work == "unbind in inspector") {
            fx.click(fx.centre("btnYeni"));
            TMInspector* inspector = fx.component()->Inspector();
            inspector->SetMode(TMInspector::imEvents);
            QVERIFY(inspector->ApplyValue(inspector->IndexOfPath("OnClick"), ""));
        }
        fx.ui.answer(mrNo);
        fx.tool()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!fx.component()->IsDesigning());

        // The running form as stored.
        auto asStored = [&] {
            QVERIFY(fx.find("btnYeni"));
            QCOMPARE(fx.find("btnYeni")->geometry(), button);
            QCOMPARE(fx.find("btnTest")->geometry(), own);
            QVERIFY(!fx.find("BitBtn1"));
            QCOMPARE(fx.component()->Scripter()->source(), script);
            fx.form->findChild<QLabel*>("lblLog")->clear();
            QCOMPARE(logAfterClick(fx, "btnYeni"), QStringLiteral("Y"));
            QCOMPARE(logAfterClick(fx, "btnTest"), QStringLiteral("YO"));
        };
        asStored();
        QCOMPARE(storedDesign(), before);

        // Other work saved later stores none of the refused.
        fx.component()->StartDesign(true);
        QCOMPARE(fx.component()->ScriptIde()->ScriptMemo->toPlainText(), script);
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Right);
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(storedDesign(), before);
        QCOMPARE(fx.stored("lblA", "SOL"), QStringLiteral("241"));
        fx.reopen();
        asStored();
    }

    // A value typed into the inspector and not yet entered is saved with the rest, by the save
    // button as by "Evet" to the close question, and nothing is left to ask about.
    void pendingEditSaved_data() {
        QTest::addColumn<bool>("byClose");
        QTest::newRow("save button") << false;
        QTest::newRow("close, Evet") << true;
    }
    void pendingEditSaved() {
        QFETCH(bool, byClose);
        SurfaceFixture fx;
        fx.open();
        fx.tool()->pgcMain->setCurrentIndex(1);
        fx.press(fx.palette("TBitBtn"));
        fx.click(fx.inPanel3(400, 360));
        QVERIFY(fx.find("BitBtn1"));
        QLineEdit* line = typeInto(fx.component()->Inspector(), "Caption", "Yazdir");
        QVERIFY(line && line->hasFocus());
        if (byClose) {
            fx.ui.answer(mrYes);
            fx.tool()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            fx.press(fx.tool()->sbtSave);
            QCOMPARE(ControlProperties::Get(fx.find("BitBtn1"), "Caption").toString(),
                     QStringLiteral("Yazdir"));
            QVERIFY(!fx.tool()->HasUnsavedChanges());
            fx.ui.clear();
            fx.tool()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(fx.ui.calls().isEmpty());
        }
        QCOMPARE(fx.stored("BitBtn1", "CAPTION"), QStringLiteral("Yazdir"));
        fx.reopen();
        QCOMPARE(ControlProperties::Get(fx.find("BitBtn1"), "Caption").toString(), QStringLiteral("Yazdir"));
    }

    // A whole design period on the real windows, with FORMDETAY, FORMLAR and the running form
    // agreeing after every step: a button placed, bound and saved; deleted and refused with
    // "Hayır"; the tab order changed and saved; the form's own button hidden, picked again and
    // shown.
    void designPeriod() {
        SurfaceFixture fx;
        fx.open();
        auto agrees = [&] {
            const QString rows = fx.scalar(
                "SELECT group_concat(OBJEADI||','||PARENT||','||UST||','||SOL||','||YUKSEKLIK||','||"
                "GENISLIK||','||GORUNUR||','||SIRALAMA,';') FROM (SELECT * FROM FORMDETAY WHERE "
                "FORMADI='FRes' ORDER BY OBJEADI)");
            QStringList shown;
            for (const QString& r : rows.split(';', Qt::SkipEmptyParts)) {
                const QString name = r.section(',', 0, 0);
                QWidget* w = fx.find(name);
                // SIRALAMA 0 leaves the tab order as the form has it; places count from 1.
                const bool ordered = r.section(',', 7, 7) != "0";
                shown << (w ? QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
                                  .arg(name, w->parentWidget()->objectName())
                                  .arg(w->y())
                                  .arg(w->x())
                                  .arg(w->height())
                                  .arg(w->width())
                                  .arg(w->isHidden() ? 0 : 1)
                                  .arg(ordered ? ControlProperties::TabOrder(w) + 1 : 0)
                            : name + ",(none)");
            }
            QCOMPARE(shown.join(';'), rows);
            TMScripter* s = fx.component()->Scripter();
            QCOMPARE(FormDesignStore::ScriptEventsText(s),
                     fx.scalar("SELECT SCRIPTEVENTS FROM FORMLAR WHERE FORMADI='FRes'"));
            if (!fx.component()->IsDesigning())
                QCOMPARE(QString(s->source()).replace("\r\n", "\n"),
                         fx.scalar("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FRes'").replace("\r\n", "\n"));
        };
        auto closeTool = [&](int answer) {
            fx.ui.answer(answer);
            fx.tool()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!fx.component()->IsDesigning());
        };
        auto runs = [&](const QString& button, const QString& log) {
            fx.form->findChild<QLabel*>("lblLog")->clear();
            QCOMPARE(logAfterClick(fx, button), log);
        };

        // Placed, bound and saved.
        fx.tool()->pgcMain->setCurrentIndex(1);
        fx.press(fx.palette("TBitBtn"));
        fx.click(fx.inPanel3(400, 360));
        QVERIFY(fx.find("BitBtn1"));
        TMInspector* inspector = fx.component()->Inspector();
        inspector->SetMode(TMInspector::imEvents);
        QVERIFY(designtest::typeInInspector(inspector, "OnClick", "BitBtn1Click"));
        QPlainTextEdit* memo = fx.component()->ScriptIde()->ScriptMemo;
        memo->selectAll();
        QTest::keyClicks(memo, "procedure BitBtn1Click; begin lblLog.Caption := lblLog.Caption + 'Y'; end;");
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.scalar("SELECT SCRIPTEVENTS FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("BitBtn1,OnClick,BitBtn1Click\r\n"));
        agrees();
        closeTool(mrNo); // nothing left unsaved: not even asked
        agrees();
        fx.reopen();
        agrees();
        runs("BitBtn1", "Y");

        // Deleted, and "Hayır".
        fx.reopen(true);
        fx.click(fx.centre("BitBtn1"));
        fx.key(Qt::Key_Delete);
        QVERIFY(!fx.find("BitBtn1"));
        closeTool(mrNo);
        agrees();
        runs("BitBtn1", "Y");

        // The tab order: the first control moved down one place, saved.
        fx.component()->StartDesign(true);
        QStringList listed;
        fx.ui.onForm = [&](QDialog* d) {
            auto* list = d->findChild<QListWidget*>("lbControls");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text().section(':', 0, 0);
            list->setCurrentRow(0);
            QTest::mouseClick(d->findChild<QPushButton*>("btnDown"), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            return 1;
        };
        const QString rowsBefore = fx.scalar("SELECT group_concat(OBJEADI) FROM (SELECT OBJEADI FROM "
                                             "FORMDETAY WHERE FORMADI='FRes' ORDER BY 1)");
        fx.press(fx.tool()->sbtTabOrder);
        fx.ui.onForm = nullptr;
        QVERIFY(listed.size() >= 2);
        fx.press(fx.tool()->sbtSave);
        QStringList rowsAfter = rowsBefore.split(',');
        for (const QString& moved : {listed[0], listed[1]})
            if (!rowsAfter.contains(moved)) rowsAfter << moved;
        rowsAfter.sort();
        QCOMPARE(fx.scalar("SELECT group_concat(OBJEADI) FROM (SELECT OBJEADI FROM FORMDETAY WHERE "
                           "FORMADI='FRes' ORDER BY 1)"),
                 rowsAfter.join(','));
        QCOMPARE(fx.stored(listed[0], "SIRALAMA"), QStringLiteral("2"));
        agrees();
        closeTool(mrNo);
        agrees();

        // The form's own button hidden and saved; opened again, picked where it is and shown.
        fx.reopen(true);
        agrees();
        const QPoint at = fx.centre("btnTest");
        auto setVisible = [&](Qt::Key key) {
            auto* box = qobject_cast<QComboBox*>(inspector->ValueEditor(inspector->IndexOfPath("Visible")));
            QVERIFY(box);
            QApplication::setActiveWindow(inspector->window());
            box->setFocus();
            QTest::keyClick(box, key);
        };
        fx.click(at);
        inspector = fx.component()->Inspector();
        QCOMPARE(inspector->Instance(), fx.find("btnTest"));
        setVisible(Qt::Key_Home);
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored("btnTest", "GORUNUR"), QStringLiteral("0"));
        agrees();
        fx.reopen(true);
        agrees();
        QVERIFY(fx.find("btnTest")->isHidden());
        fx.click(at);
        inspector = fx.component()->Inspector();
        QCOMPARE(inspector->Instance(), fx.find("btnTest"));
        setVisible(Qt::Key_End);
        fx.press(fx.tool()->sbtSave);
        agrees();
        fx.reopen();
        agrees();
        QVERIFY(fx.find("btnTest")->isVisible());
        QCOMPARE(ControlProperties::TabOrder(fx.find(listed[0])), 1);
        runs("BitBtn1", "Y");
        runs("btnTest", "O");
    }
};

QTEST_MAIN(TestDesignWindows)
#include "tst_designwindows.moc"
