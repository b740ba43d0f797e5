// The designer's tool window over a RES list form: its buttons and palette, the windows
// design mode opens and closes, and the bookkeeping of what a save writes: changed controls,
// deleted names (with a container's children and a cut's controls), declared controls
// refused, renames, and the question when closing with unsaved work.
#include "SurfaceFixture.h"

#include "ControlProperties.h"
#include "DesignClipboard.h"
#include "InspectorKeys.h"
#include "PaletteGlyphs.h"
#include "ScriptEventBroker.h"
#include "TComponentContainer.h"
#include "TDataSource.h"
#include "TFDebugForm.h"
#include "TFFieldList.h"
#include "TFObjectInspector.h"
#include "TMInspector.h"
#include "TMScripter.h"
#include "TcxDBTextEdit.h"
#include "TcxDataBinding.h"
#include "TcxLabel.h"

#include <QClipboard>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>

using namespace surfacetest;

namespace {
// Expected wording of the designer's close question. Each recorded message is matched against it
// as a substring, so any change to the designer's text must be made here as well or every
// closeQuestion row fails.
const QString kQuestion = QStringLiteral("Değişiklikleri kaydetmek istiyor musunuz ?");

// Icon pixmaps and glyph resources can come in different pixel formats. Converting both sides to
// ARGB32 lets QCOMPARE compare pixels instead of failing on the format alone.
QImage argb(const QPixmap& p) {
    return p.toImage().convertToFormat(QImage::Format_ARGB32);
}

// True if any message recorded by the fixture's ui stub contains text. Matching is by substring,
// so a short key such as "CAPTION", "Visible" or "Connection not defined" is enough. With no
// recorded calls the answer is false.
bool asked(const SurfaceFixture& fx, const QString& text) {
    for (const auto& c : fx.ui.calls())
        if (c.text.contains(text)) return true;
    return false;
}

// Counts executed statements that contain the DELETE text for FORMDETAY. QStringList::filter
// matches substrings case-sensitively. savesAndDeletions uses the count to show that two deletions
// share one statement and that a later save adds none.
int deletes(const SurfaceFixture& fx) {
    return int(fx.statements.filter("DELETE FROM FORMDETAY").size());
}
} // namespace

class TestSurfaceTool : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the button's object name, its exact tooltip, and whether it should be
    // disabled while nothing is selected.
    void toolButtons_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("needsSelection");
        QTest::newRow("open") << "sbtOpen"
                              << "Load from file" << false;
        QTest::newRow("save") << "sbtSave"
                              << "Save to file" << false;
        QTest::newRow("align to grid") << "sbtAlignToGrid"
                                       << "Align to grid" << true;
        QTest::newRow("lock") << "sbtLock"
                              << "Lock/unlock" << true;
        QTest::newRow("cut") << "sbtCut"
                             << "Cut (Shift+Del)" << true;
        QTest::newRow("copy") << "sbtCopy"
                              << "Copy (Ctrl+Ins)" << true;
        QTest::newRow("paste") << "sbtPaste"
                               << "Paste (Shift+Ins)" << false;
        QTest::newRow("delete") << "sbtDelete"
                                << "Delete (Del)" << true;
        QTest::newRow("setup") << "sbtSetup"
                               << "Properties" << false;
        // The field-list row uses sbtAbout; designWindows presses the same button and expects a
        // TFFieldList owned by the tool window.
        QTest::newRow("field list") << "sbtAbout"
                                    << "Shows Field List" << false;
        QTest::newRow("align") << "sbtAlign"
                               << "Align" << true;
        QTest::newRow("size") << "sbtSize"
                              << "Size" << true;
        QTest::newRow("alignment palette") << "sbtAlignPalette"
                                           << "Show alignment palette" << false;
        QTest::newRow("tab order") << "sbtTabOrder"
                                   << "Tab order" << false;
        QTest::newRow("select all") << "sbtSelectAll"
                                    << "Select All" << false;
        QTest::newRow("inspector") << "sbtObjectInspector"
                                   << "Object Inspector" << false;
    }
    // Checks each button's enabled state three times: right after open with nothing selected, with
    // lblA selected (every button enabled), and after a click on empty Panel3 space clears the
    // selection again.
    void toolButtons() {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        QFETCH(bool, needsSelection);
        SurfaceFixture fx;
        fx.open();
        // findChild searches the tool window recursively, so a button nested in a sub-panel is
        // still found by name.
        auto* b = fx.tool()->findChild<QToolButton*>(name);
        QVERIFY(b);
        QCOMPARE(b->toolTip(), hint);
        // With no selection, only the rows marked needsSelection are disabled; every other button
        // is already usable.
        QCOMPARE(b->isEnabled(), !needsSelection);
        fx.click(fx.centre("lblA"));
        QVERIFY(b->isEnabled());
        // Point (600, 400) in Panel3 is used throughout this file as empty space: a click there
        // deselects without hitting a control.
        fx.click(fx.inPanel3(600, 400));
        QCOMPARE(b->isEnabled(), !needsSelection);
    }

    // The buttons with no action change nothing.
    void idleButtons() {
        // lblA is first moved off the grid to (3, 5), so a press of Align to grid that acted would
        // show up as a changed position.
        SurfaceFixture fx;
        fx.open();
        fx.find("lblA")->move(3, 5);
        fx.click(fx.centre("lblA"));
        // Counting top-level widgets before and after catches any dialog or window one of the
        // three presses might open.
        const int windows = QApplication::topLevelWidgets().size();
        for (QAbstractButton* b :
             {fx.tool()->sbtAlignToGrid, fx.tool()->sbtSetup, fx.tool()->sbtObjectInspector})
            fx.press(b);
        QCOMPARE(fx.find("lblA")->pos(), QPoint(3, 5));
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
        // Beyond position and windows, the presses must also leave the tool window with no unsaved
        // work.
        QVERIFY(!fx.tool()->HasUnsavedChanges());
    }

    // Three pages, each the arrow then its classes 28 pixels apart from 32 on; glyphs by class
    // name, the "Standard" ones from the image list, TCOMPONENT for a class without one.
    void palette() {
        // The window title, the 570 by 57 size and the stay-on-top flag are checked exactly before
        // the palette pages are walked.
        SurfaceFixture fx;
        fx.open();
        auto* pages = fx.tool()->pgcMain;
        QCOMPARE(fx.tool()->windowTitle(), QStringLiteral("Zelto Form Designer"));
        QCOMPARE(fx.tool()->size(), QSize(570, 57));
        QVERIFY(fx.tool()->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(pages->count(), 3);
        // The three class lists are taken from TFToolForm itself, so the test follows any class
        // added to a page. Their order must match the tab order Standard, Advanced, DB Controls.
        const QList<QStringList> classes{TFToolForm::StandardClasses, TFToolForm::AdvancedClasses,
                                         TFToolForm::DBControlsClasses};
        const QStringList captions{"Standard", "Advanced", "DB Controls"};
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(pages->tabText(p), captions[p]);
            QList<TPaletteButton*> buttons;
            // Only direct children of each page widget are collected, in creation order; a button
            // nested deeper would not be counted.
            for (QObject* o : pages->widget(p)->children())
                if (auto* b = qobject_cast<TPaletteButton*>(o)) buttons << b;
            // One more button than classes: index 0 is the arrow, which carries no class.
            QCOMPARE(buttons.size(), classes[p].size() + 1);
            // The arrow starts checked with an empty ComponentClass, meaning no class is armed for
            // placing.
            QVERIFY(buttons[0]->ComponentClass.isEmpty());
            QVERIFY(buttons[0]->isChecked());
            QCOMPARE(argb(buttons[0]->icon().pixmap(24)), argb(PaletteGlyphs::Resource("EDITMODE")));
            for (int i = 0; i < classes[p].size(); ++i) {
                TPaletteButton* b = buttons[i + 1];
                QCOMPARE(b->ComponentClass, classes[p][i]);
                // The i-th class sits at index i + 1, so its x is (i + 1) * 28 + 4. For example
                // the first class is at 32, the second at 60, each 28 by 28 at y 0. The arrow's
                // own geometry is not checked.
                QCOMPARE(b->geometry(), QRect((i + 1) * 28 + 4, 0, 28, 28));
                // The tooltip drops the class name's first character; for example "TcxLabel"
                // becomes "cxLabel".
                QCOMPARE(b->toolTip(), classes[p][i].mid(1));
                // On the first page the glyph is taken by position from ImageList1; on the others
                // it is the resource named after the class.
                const QPixmap glyph =
                    p == 0 ? fx.tool()->ImageList1[i] : PaletteGlyphs::Resource(classes[p][i]);
                QVERIFY(!glyph.isNull());
                QCOMPARE(argb(b->icon().pixmap(24)), argb(glyph));
            }
        }
        QWidget sheet;
        // A class found on no page, placed on a throwaway sheet, falls back to the TCOMPONENT
        // resource glyph.
        TPaletteButton* own = TFToolForm::CreatePaletteButton(&sheet, "TcxDBSpinEdit", 0, {}, 0);
        QCOMPARE(argb(own->icon().pixmap(24)), argb(PaletteGlyphs::Resource("TCOMPONENT")));
    }

    // Design mode opens the tool window, the inspector window and a new script IDE, linked;
    // the tool window's end closes them and gives the scripter the IDE's text.
    void designWindows() {
        // The script is set before open so the new IDE can be checked to show the scripter's
        // source.
        SurfaceFixture fx;
        fx.script("procedure A; begin end;");
        fx.open();
        // component() is the designer instance; fd() used below is the design surface, whose Root
        // and Form are compared with the form's widgets.
        TMorvaneDesigner* d = fx.component();
        QVERIFY(d->IsDesigning());
        QVERIFY(fx.tool()->isVisible());
        QCOMPARE(fx.tool()->Designer(), d);
        QPointer<TMInspector> inspector = d->Inspector();
        QVERIFY(inspector);
        QPointer<QWidget> inspectorWindow = inspector->window();
        QVERIFY(qobject_cast<TFObjectInspector*>(inspectorWindow.data()));
        QVERIFY(inspectorWindow->isVisible());
        QPointer<TFDebugForm> ide = d->ScriptIde();
        QVERIFY(ide);
        // The IDE is created with design mode but stays hidden until Open is pressed.
        QVERIFY(!ide->isVisible());
        QCOMPARE(ide->ScriptMemo->toPlainText(), QStringLiteral("procedure A; begin end;"));
        QCOMPARE(ide->Scripter(), d->Scripter());
        // The surface, the inspector and the IDE must all point at one another: same Panel3 root,
        // same scripter, and the IDE's memo as the inspector's editor.
        QCOMPARE(fx.fd()->Root(), fx.form->Panel3.data());
        QCOMPARE(fx.fd()->Form(), fx.form.get());
        QCOMPARE(fx.fd()->Inspector(), inspector.data());
        QCOMPARE(inspector->Designer(), fx.fd());
        QCOMPARE(inspector->Scripter(), d->Scripter());
        QCOMPARE(inspector->Editor(), ide->ScriptMemo);
        QCOMPARE(inspector->Root(), fx.form->Panel3.data());
        QVERIFY(inspector->MultiSelect());
        // Selecting shows the control in the inspector.
        fx.click(fx.centre("lblA"));
        // A single click on lblA makes it the inspector's Instance.
        QCOMPARE(inspector->Instance(), fx.find("lblA"));
        // A second start while designing changes nothing.
        QPointer<TFToolForm> tool = fx.tool();
        // Calling StartDesign while already designing must reuse the tool window and the IDE
        // rather than build new ones.
        d->StartDesign(true);
        QCOMPARE(fx.tool(), tool.data());
        QCOMPARE(d->ScriptIde(), ide.data());
        // Open shows the IDE, not modally; the field list belongs to the tool window.
        fx.press(tool->sbtOpen);
        QVERIFY(ide->isVisible());
        QVERIFY(!ide->isModal());
        fx.press(tool->sbtAbout);
        QPointer<TFFieldList> list = TFFieldList::Current();
        QVERIFY(list);
        QCOMPARE(list->parent(), tool.data());
        QVERIFY(list->isVisible());
        // This text is in the IDE's memo only. The check at the end shows that CloseToolForm
        // copies it into the scripter.
        ide->ScriptMemo->setPlainText("procedure B; begin end;");
        // The overlay is captured in a QPointer before closing so that its destruction can be
        // observed.
        QPointer<QWidget> overlay = fx.overlay();
        d->CloseToolForm();
        // Windows closed with deleteLater survive until posted DeferredDelete events are
        // delivered. Without this call the QPointer checks below would still see live objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // QPointer becomes null once its object is destroyed. Every design window, the field list
        // and the overlay must be gone, and the designer must drop its own references to them.
        QVERIFY(!TFToolForm::Current() && !tool);
        QVERIFY(!d->IsDesigning());
        QVERIFY(!overlay);
        QVERIFY(!ide);
        QVERIFY(!d->ScriptIde());
        QVERIFY(!d->Inspector());
        QVERIFY(!inspectorWindow);
        QVERIFY(!list);
        // The scripter now holds the IDE's edited text, B, rather than the original A.
        QCOMPARE(d->Scripter()->source(), QStringLiteral("procedure B; begin end;"));
        // Started again: all new windows.
        d->StartDesign(true);
        QVERIFY(fx.tool() && d->IsDesigning());
        QVERIFY(d->ScriptIde() && d->Inspector());
        QCOMPARE(d->ScriptIde()->ScriptMemo->toPlainText(), QStringLiteral("procedure B; begin end;"));
    }

    // A form closed while it is designed takes its design windows with it.
    void formClosedWhileDesigning() {
        // Captures the inspector window and the IDE before the form goes, to check they do not
        // outlive it.
        SurfaceFixture fx;
        fx.open();
        QPointer<QWidget> inspectorWindow = fx.component()->Inspector()->window();
        QPointer<TFDebugForm> ide = fx.component()->ScriptIde();
        // Resetting the unique_ptr destroys the form itself, not through the tool window. The
        // design windows must follow once deferred deletes run.
        fx.form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!TFToolForm::Current());
        QVERIFY(!inspectorWindow);
        QVERIFY(!ide);
    }

    // lblA is moved one step to x 241, then the connection is removed, so the save can only report
    // an error.
    void saveWithoutConnection() {
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Right);
        fx.component()->SetConnection(nullptr);
        fx.press(fx.tool()->sbtSave);
        QVERIFY(asked(fx, "Connection not defined"));
        // The stored row still holds the old place. Judging from the numbers in this file the
        // string reads parent, top, left, height, width, here Panel3, 16, 240, 17, 90.
        QCOMPARE(fx.stored("lblA"), QStringLiteral("Panel3,16,240,17,90"));
        // A failed save keeps the changed list, so a later save can still write lblA.
        QCOMPARE(fx.names(fx.tool()->ChangedControls()), QStringList{"lblA"});
    }

    // A control added and deleted before a save leaves no row; two deletions go in one
    // statement; a second save deletes nothing and writes what changed between the saves.
    void savesAndDeletions() {
        // cxLabel1 is placed from the palette and deleted before any save, so it should need
        // neither a row nor a DELETE.
        SurfaceFixture fx;
        fx.open();
        fx.press(fx.palette("TcxLabel"));
        fx.click(fx.inPanel3(400, 300));
        QVERIFY(fx.find("cxLabel1"));
        fx.key(Qt::Key_Delete);
        QVERIFY(!fx.find("cxLabel1"));
        // Deleting an unsaved control also removes it from the changed list.
        QVERIFY(fx.tool()->ChangedControls().isEmpty());
        fx.click(fx.centre("lblA"));
        // Shift-click adds edInner to the selection, so one Delete removes both controls.
        fx.click(fx.centre("edInner"), Qt::ShiftModifier);
        fx.key(Qt::Key_Delete);
        fx.press(fx.tool()->sbtSave);
        QVERIFY(fx.stored("cxLabel1").isEmpty());
        // Both names go in a single DELETE statement, which must quote each name.
        QCOMPARE(deletes(fx), 1);
        const QString statement = fx.statements.filter("DELETE FROM FORMDETAY").first();
        QVERIFY2(statement.contains("'lblA'") && statement.contains("'edInner'"), qPrintable(statement));
        // Only pnlBox is left among the stored rows after this save.
        QCOMPARE(fx.rowCount(), 1); // pnlBox
        fx.click(fx.centre("btnTest"));
        fx.key(Qt::Key_Down);
        fx.press(fx.tool()->sbtSave);
        // The second save moves btnTest down one step, from top 160 to 161, without adding any
        // DELETE: the deleted names were cleared by the first save.
        QCOMPARE(deletes(fx), 1);
        QCOMPARE(fx.stored("btnTest"), QStringLiteral("Panel3,161,300,25,80"));
        QVERIFY(fx.tool()->DeletedNames().isEmpty() && fx.tool()->ChangedControls().isEmpty());
    }

    // A row that does not fit is refused whole; the changed list stays for the next save.
    void failedSaveKeepsTheList() {
        // A 60-character caption is too long for the CAPTION column, so the save is refused with a
        // message naming that column.
        SurfaceFixture fx;
        fx.open();
        auto* label = fx.find<TcxLabel>("lblA");
        label->setText(QString(60, QLatin1Char('x')));
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Right);
        fx.press(fx.tool()->sbtSave);
        QVERIFY(asked(fx, "CAPTION"));
        QCOMPARE(fx.names(fx.tool()->ChangedControls()), QStringList{"lblA"});
        // With a short caption the same changed entry saves. SOL is 241, one Right step from 240.
        label->setText("kısa");
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored("lblA", "CAPTION||','||SOL"), QStringLiteral("kısa,241"));
    }

    // A save refused for a text that does not fit writes nothing at all: the deleted row is
    // still there, the moved control keeps its stored place, FORMLAR is as it was. Put right,
    // the next save writes all of it.
    void refusedSaveChangesNothing() {
        // The snapshot queries use IFNULL because in SQLite any NULL in a || chain makes the whole
        // result NULL. Without it, rows with an empty caption or an unset FORMLAR column would
        // hide the differences being compared.
        SurfaceFixture fx;
        fx.open();
        const QString rows =
            "SELECT group_concat(OBJEADI||','||UST||','||SOL||','||IFNULL(CAPTION,''),';') FROM "
            "(SELECT * FROM FORMDETAY WHERE FORMADI='FRes' ORDER BY OBJEADI)";
        const QString formRow =
            "SELECT IFNULL(WSTATE,'-')||','||IFNULL(WIDTH,'-')||','||IFNULL(SCRIPTEVENTS,'-') "
            "FROM FORMLAR WHERE FORMADI='FRes'";
        const QString rowsBefore = fx.scalar(rows);
        const QString formBefore = fx.scalar(formRow);
        // Three kinds of work are queued before the refused save: a deletion (lblA), a move
        // (pnlBox down one step) and a new control (cxLabel1) whose caption is made too long
        // through the inspector.
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Delete);
        fx.click(fx.centre("pnlBox"));
        fx.key(Qt::Key_Down);
        fx.press(fx.palette("TcxLabel"));
        fx.click(fx.inPanel3(400, 300));
        QVERIFY(fx.find("cxLabel1"));
        QVERIFY(designtest::typeInInspector(fx.component()->Inspector(), "Caption",
                                            QString(60, QLatin1Char('x'))));
        fx.press(fx.tool()->sbtSave);
        QVERIFY(asked(fx, "CAPTION"));
        // All or nothing: the deletion, the move and the FORMLAR row are all untouched by the
        // refused save.
        QCOMPARE(fx.scalar(rows), rowsBefore);
        QCOMPARE(fx.scalar(formRow), formBefore);
        // The deletion stays pending in DeletedNames for the next save.
        QCOMPARE(fx.tool()->DeletedNames(), QStringList{"lblA"});

        // After the caption is shortened, the next save writes everything. lblA's row is gone,
        // pnlBox's top is 17 (16 plus one Down), cxLabel1's caption is stored, and FORMLAR gets
        // WSTATE 1 and WIDTH 760.
        QVERIFY(designtest::typeInInspector(fx.component()->Inspector(), "Caption", "kısa"));
        fx.press(fx.tool()->sbtSave);
        QVERIFY(fx.stored("lblA").isEmpty());
        QCOMPARE(fx.stored("pnlBox", "UST"), QStringLiteral("17"));
        QCOMPARE(fx.stored("cxLabel1", "CAPTION"), QStringLiteral("kısa"));
        QCOMPARE(fx.scalar("SELECT WSTATE||','||WIDTH FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("1,760"));
    }

    // Cut is a copy and a delete: the control leaves the changed list, its row goes at the
    // save, and the next save touches nothing freed.
    void cut() {
        // lblA is moved first so it is in the changed list when it is cut.
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Right);
        QCOMPARE(fx.names(fx.tool()->ChangedControls()), QStringList{"lblA"});
        // Shift+Del is the cut key. The control leaves the form and the changed list, and its name
        // is queued in DeletedNames.
        fx.key(Qt::Key_Delete, Qt::ShiftModifier);
        QVERIFY(!fx.find("lblA"));
        QVERIFY(fx.tool()->ChangedControls().isEmpty());
        QCOMPARE(fx.tool()->DeletedNames(), QStringList{"lblA"});
        // The clipboard holds one decoded design row with the label's caption, "Etiket".
        const QList<FormDesignRow> rows = DesignClipboard::Decode(QApplication::clipboard()->mimeData());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].text("CAPTION"), QStringLiteral("Etiket"));
        fx.press(fx.tool()->sbtSave);
        QVERIFY(fx.stored("lblA").isEmpty());
        // Pasted back under its name, which is free again, it saves as it was.
        fx.key(Qt::Key_Insert, Qt::ShiftModifier);
        QVERIFY(fx.find<TcxLabel>("lblA"));
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored("lblA", "CAPTION"), QStringLiteral("Etiket"));
        // reopen loads the form again from the stored rows, so the caption shown comes from the
        // database.
        fx.reopen();
        QCOMPARE(fx.find<TcxLabel>("lblA")->text(), QStringLiteral("Etiket"));
    }

    // A deleted or cut container frees its children: they are deleted too, and none is saved.
    void containerDeletes_data() {
        QTest::addColumn<bool>("cut");
        QTest::newRow("delete") << false;
        QTest::newRow("cut") << true;
    }
    // edInner is moved first so it is in the changed list, to show that freeing its container also
    // drops it from that list.
    void containerDeletes() {
        QFETCH(bool, cut);
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("edInner"));
        fx.key(Qt::Key_Down);
        QCOMPARE(fx.names(fx.tool()->ChangedControls()), QStringList{"edInner"});
        // The click lands 5 pixels inside pnlBox's bottom-right corner, on the panel itself rather
        // than on edInner inside it.
        fx.click(fx.onForm(fx.find("pnlBox")).bottomRight() - QPoint(5, 5));
        fx.key(Qt::Key_Delete, cut ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(!fx.find("pnlBox") && !fx.find("edInner"));
        // The container's name comes before its child's in DeletedNames.
        QCOMPARE(fx.tool()->DeletedNames(), (QStringList{"pnlBox", "edInner"}));
        QVERIFY(fx.tool()->ChangedControls().isEmpty());
        fx.press(fx.tool()->sbtSave);
        QVERIFY(fx.stored("pnlBox").isEmpty());
        QVERIFY(fx.stored("edInner").isEmpty());
        // After the save and a reload, neither the panel nor its child comes back.
        fx.reopen();
        QVERIFY(!fx.find("pnlBox") && !fx.find("edInner"));
    }

    // What the form declares is never deleted or cut: a message suggests Visible.
    void declaredRefused_data() {
        QTest::addColumn<QString>("select");
        QTest::addColumn<bool>("cut");
        QTest::newRow("delete a declared control") << "btnTest" << false;
        QTest::newRow("cut a declared control") << "btnTest" << true;
        QTest::newRow("delete a panel holding one") << "pnlBox+btnTest" << false;
        QTest::newRow("delete with a designed one") << "lblA,btnTest" << false;
        QTest::newRow("delete a declared data source") << "dsDBG" << false;
    }
    // Each row picks a selection that holds a control or component the form declares. In every
    // case Delete or Shift+Del must refuse, remove nothing and keep the selection.
    void declaredRefused() {
        QFETCH(QString, select);
        QFETCH(bool, cut);
        SurfaceFixture fx;
        fx.open();
        // btnTest is moved into pnlBox at (100, 40), then the panel is selected through Select, so
        // only the container is selected and the declared button is inside it.
        if (select == "pnlBox+btnTest") {
            QWidget* b = fx.find("btnTest");
            b->setParent(fx.find("pnlBox"));
            b->setGeometry(100, 40, 80, 25);
            b->show();
            fx.fd()->Select(fx.find("pnlBox"));
        } else if (select == "dsDBG") {
            // The data source has no widget on the form; it is reached through its
            // component-container icon, whose centre is clicked.
            for (TComponentContainer* c : fx.fd()->ComponentContainers())
                if (c->Component() == static_cast<QObject*>(fx.form->dsDBG)) fx.click(c->geometry().center());
            QVERIFY(qobject_cast<TComponentContainer*>(fx.fd()->CurrentControl()));
        } else {
            // Every name is shift-clicked; for a single name this still makes it the only
            // selection. "lblA,btnTest" mixes a designed control with a declared one, and neither
            // may go.
            for (const QString& n : select.split(','))
                fx.click(fx.centre(n), Qt::ShiftModifier);
        }
        // The selection count is taken before the key so the refusal can be shown to leave the
        // selection as it was.
        const int selected = fx.fd()->SelectedCount();
        fx.key(Qt::Key_Delete, cut ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(asked(fx, "Visible"));
        QVERIFY(fx.find("btnTest"));
        QVERIFY(fx.form->dsDBG);
        // pnlBox and lblA survive too, so a refusal removes nothing, not even the designed part of
        // a mixed selection.
        QVERIFY(fx.find("pnlBox") && fx.find("lblA"));
        QCOMPARE(fx.fd()->SelectedCount(), selected);
        QVERIFY(fx.tool()->DeletedNames().isEmpty());
    }

    // A renamed designed control's old row goes at the save; the new name is written.
    void renamed() {
        // The rename is done directly on the widget and then reported with the old name, the same
        // call the designer's renaming would need.
        SurfaceFixture fx;
        fx.open();
        QWidget* ed = fx.find("edInner");
        ed->setObjectName("edYeni");
        fx.tool()->ControlRenamed(ed, "edInner");
        fx.press(fx.tool()->sbtSave);
        QVERIFY(fx.stored("edInner").isEmpty());
        // The new row keeps edInner's stored place, pnlBox, 8, 8, 21, 90.
        QCOMPARE(fx.stored("edYeni"), QStringLiteral("pnlBox,8,8,21,90"));
        fx.reopen();
        QVERIFY(!fx.find("edInner"));
        QCOMPARE(fx.layout("edYeni"), QStringLiteral("pnlBox,8,8,21,90"));
    }

    // Closing asks whenever there is unsaved work; Cancel keeps the window, Yes saves.
    void closeQuestion_data() {
        // Five kinds of work times three answers gives fifteen rows, each named "work / answer".
        QTest::addColumn<QString>("work");
        QTest::addColumn<int>("answer");
        const QStringList works{"none", "changed control", "only deletions", "script edit", "binding change"};
        const QList<QPair<const char*, int>> answers{{"Yes", mrYes}, {"No", mrNo}, {"Cancel", mrCancel}};
        for (const QString& w : works)
            for (const auto& a : answers)
                QTest::newRow(qPrintable(w + " / " + a.first)) << w << a.second;
    }
    // The script is set with a lblAClick routine so that the binding row has a routine to bind to.
    void closeQuestion() {
        QFETCH(QString, work);
        QFETCH(int, answer);
        SurfaceFixture fx;
        fx.script("procedure lblAClick; begin end;");
        fx.open();
        const QString script = "procedure lblAClick; begin inherited; end;";
        if (work == "changed control") {
            fx.click(fx.centre("lblA"));
            fx.key(Qt::Key_Right);
        } else if (work == "only deletions") {
            fx.click(fx.centre("lblA"));
            fx.key(Qt::Key_Delete);
        } else if (work == "script edit") {
            fx.component()->ScriptIde()->ScriptMemo->setPlainText(script);
        } else if (work == "binding change") {
            // Binding through the event broker is followed by MarkChanged, so the tool window
            // counts the binding as unsaved work.
            fx.component()->Scripter()->EventBroker().Bind(fx.find("lblA"), "OnClick", "lblAClick");
            fx.tool()->MarkChanged();
        }
        // The answer is queued before close, so the ui stub returns it when the question is shown.
        fx.ui.answer(answer);
        fx.tool()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Only "none" has no unsaved work. Then no question is shown and the window closes
        // whatever the answer.
        const bool changes = work != "none";
        QCOMPARE(asked(fx, kQuestion), changes);
        // The tool window and design mode stay only when there was work and the answer was Cancel.
        const bool stays = changes && answer == mrCancel;
        QCOMPARE(TFToolForm::Current() != nullptr, stays);
        QCOMPARE(fx.component()->IsDesigning(), stays);
        const bool saved = changes && answer == mrYes;
        // If saved, SOL is 241 after the one Right step; otherwise the stored 240 is unchanged.
        if (work == "changed control") QCOMPARE(fx.stored("lblA", "SOL").toInt(), saved ? 241 : 240);
        if (work == "only deletions") QCOMPARE(fx.stored("lblA").isEmpty(), saved);
        if (work == "script edit")
            QCOMPARE(fx.scalar("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FRes'") == script, saved);
        // A saved binding is one SCRIPTEVENTS line reading control, event, routine, ending in CR
        // LF.
        if (work == "binding change")
            QCOMPARE(fx.scalar("SELECT SCRIPTEVENTS FROM FORMLAR WHERE FORMADI='FRes'") ==
                         "lblA,OnClick,lblAClick\r\n",
                     saved);
        if (saved) {
            // Nothing is asked a second time: the saved work is no longer unsaved.
            fx.ui.clear();
            // The recorded calls are cleared, design mode is started again and closed at once, so
            // any question would be a fresh one.
            fx.component()->StartDesign(true);
            fx.tool()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!asked(fx, kQuestion));
        }
    }

    // A control the field list drops is saved like a palette control once it is listed.
    void droppedControlSaved() {
        // The drag hooks replace the surface's root drop handling for this test. A drop with text
        // is accepted and builds a bound edit named "ed" plus the text.
        SurfaceFixture fx;
        fx.open();
        fx.fd()->RootDragOver = [](const QMimeData* d) { return d->hasText(); };
        fx.fd()->RootDragDrop = [&](QWidget* target, const QPoint& p, const QMimeData* d) {
            auto* ed = new TcxDBTextEdit(target);
            ed->setObjectName("ed" + d->text());
            // The new edit is marked as designed and given to AddChangedControl; the save writes
            // it only because it is listed there.
            TMDesigner::MarkDesigned(ed);
            ed->setGeometry(QRect(p, QSize(120, 21)));
            ed->DataBinding()->setDataSource(fx.form->dsDBG);
            ed->DataBinding()->setDataField(d->text());
            ed->show();
            fx.tool()->AddChangedControl(ed);
        };
        QMimeData data;
        data.setText("ODANO");
        // The enter and drop events are synthetic and sent straight to the overlay, so no real
        // drag loop runs.
        QDragEnterEvent enter(fx.inPanel3(56, 86), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fx.overlay(), &enter);
        QDropEvent drop(QPointF(fx.inPanel3(56, 86)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fx.overlay(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(fx.names(fx.tool()->ChangedControls()), QStringList{"edODANO"});
        fx.press(fx.tool()->sbtSave);
        // The drop at (56, 86) in Panel3 lands in pnlBox. The stored row gives the place in
        // pnlBox's coordinates, top 70 and left 40, with height 21 and width 120.
        QCOMPARE(fx.stored("edODANO"), QStringLiteral("pnlBox,70,40,21,120"));
        fx.reopen();
        QCOMPARE(fx.layout("edODANO"), QStringLiteral("pnlBox,70,40,21,120"));
        QCOMPARE(fx.find<TcxDBTextEdit>("edODANO")->DataBinding()->DataField(), QStringLiteral("ODANO"));
    }

    // A lookup's list data set made by the design shows as an icon; deleting the icon frees it.
    void designedComponentDeleted() {
        // The lookup row stores SQL and key fields. Opening builds a data set named ADODataSet1
        // under the designer, which must appear as a component icon.
        SurfaceFixture fx;
        fx.row("lkOda", "TcxDBLookupComboBox", "Panel3", 260, 16, 21, 120, true, 0,
               {{"LTABLOSQL", "'SELECT * FROM RES'"}, {"LLISTEALANI", "'MADI1'"}, {"LKEYALANI", "'KNO'"}});
        fx.open();
        // A QPointer is used so the data set's destruction by Delete can be observed.
        QPointer<QObject> ds = fx.component()->findChild<QObject*>("ADODataSet1");
        QVERIFY(ds);
        TComponentContainer* icon = nullptr;
        for (TComponentContainer* c : fx.fd()->ComponentContainers())
            if (c->Component() == ds) icon = c;
        QVERIFY(icon);
        // Clicking the icon's centre makes the container the current control.
        fx.click(icon->geometry().center());
        QCOMPARE(fx.fd()->CurrentControl(), icon);
        fx.key(Qt::Key_Delete);
        QVERIFY(!ds);
        QVERIFY(fx.tool()->ChangedControls().isEmpty());
        // After the deletion, no remaining icon may point at a destroyed component.
        for (TComponentContainer* c : fx.fd()->ComponentContainers())
            QVERIFY(c->Component());
    }

    // The keys of the tool window, each only while its button is enabled.
    void keys_data() {
        // The "after" column gives, comma-separated, whether lblA is still there and whether a
        // pasted copy named cxLabel1 exists.
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("after"); // lblA there, pasted copy there
        QTest::newRow("Del") << true << int(Qt::Key_Delete) << 0 << "gone,none";
        QTest::newRow("Shift+Del") << true << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << "gone,none";
        QTest::newRow("Ctrl+Ins then Shift+Ins")
            << true << int(Qt::Key_Insert) << int(Qt::ControlModifier) << "there,pasted";
        QTest::newRow("Del without a selection") << false << int(Qt::Key_Delete) << 0 << "there,none";
        // Ctrl+Del is not one of the tool window's keys and must leave lblA in place.
        QTest::newRow("Ctrl+Del") << true << int(Qt::Key_Delete) << int(Qt::ControlModifier) << "there,none";
    }
    void keys() {
        QFETCH(bool, selectFirst);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, after);
        SurfaceFixture fx;
        fx.open();
        // The clipboard is cleared so that a copy left over from an earlier row cannot be pasted.
        QApplication::clipboard()->clear();
        if (selectFirst) fx.click(fx.centre("lblA"));
        fx.key(key, Qt::KeyboardModifiers(mods));
        // After Ctrl+Ins copies, Shift+Ins pastes, which should create cxLabel1.
        if (key == Qt::Key_Insert) fx.key(Qt::Key_Insert, Qt::ShiftModifier);
        const QStringList want = after.split(',');
        QCOMPARE(fx.find("lblA") != nullptr, want[0] == "there");
        QCOMPARE(fx.find("cxLabel1") != nullptr, want[1] == "pasted");
    }

    // Lock puts the selected names in LockedControls and takes them out again.
    void lock() {
        // Two controls are selected, so LockedControls must hold both names and every grab handle
        // must show the lock.
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("lblA"));
        fx.click(fx.centre("edInner"), Qt::ShiftModifier);
        fx.press(fx.tool()->sbtLock);
        QVERIFY(fx.tool()->sbtLock->isChecked());
        QCOMPARE(fx.fd()->LockedControls, (QStringList{"lblA", "edInner"}));
        for (TGrabHandle* h : fx.fd()->GrabHandles())
            QVERIFY(h->Locked());
        // Calling Lock directly while locked unlocks: the button becomes unchecked and the list
        // empties.
        fx.tool()->Lock(); // not from the button: it toggles the button first
        QVERIFY(!fx.tool()->sbtLock->isChecked());
        QVERIFY(fx.fd()->LockedControls.isEmpty());
        fx.click(fx.centre("lblA"));
        // A Right step moves lblA from 240 to 241, showing it is no longer locked.
        fx.key(Qt::Key_Right);
        QCOMPARE(fx.find("lblA")->x(), 241);
    }

    // The tab-order dialog reorders the root's windowed controls; they are saved.
    void tabOrder() {
        // Selecting lblA before opening the dialog is part of the set-up.
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("lblA"));
        QStringList listed;
        // onForm runs when the stub shows a dialog. It collects each entry's name (the text before
        // ':'), moves the first entry down, presses OK and returns 1 as the dialog's result.
        fx.ui.onForm = [&](QDialog* d) {
            auto* list = d->findChild<QListWidget*>("lbControls");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text().section(':', 0, 0);
            list->setCurrentRow(0);
            QTest::mouseClick(d->findChild<QPushButton*>("btnDown"), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            return 1;
        };
        fx.press(fx.tool()->sbtTabOrder);
        // At least two entries are needed for the first one to move down.
        QVERIFY2(listed.size() >= 2, qPrintable(listed.join(',')));
        QWidget* first = fx.find(listed[0]);
        // The first listed control now has tab order 1, the second place counted from 0, and it is
        // in the changed list.
        QCOMPARE(ControlProperties::TabOrder(first), 1);
        QVERIFY(fx.tool()->ChangedControls().contains(first));
        fx.press(fx.tool()->sbtSave);
        // Places are stored counted from 1: 0 is no place.
        QCOMPARE(fx.stored(listed[0], "SIRALAMA"), QStringLiteral("2"));
    }

    // The tab-order dialog's OK marks only the controls whose place it changed; a changed
    // composite (the form's hidden grid) stores its own row, never rows for its inner parts.
    void tabOrderSavesWhatMoved_data() {
        QTest::addColumn<QString>("moved");
        QTest::newRow("the form's button") << "btnTest";
        QTest::newRow("the form's hidden grid") << "cxStdRGrid";
    }
    // storedNames returns the FORMDETAY object names for FRes, sorted and comma-joined, so sets
    // before and after the save can be compared as strings.
    void tabOrderSavesWhatMoved() {
        QFETCH(QString, moved);
        SurfaceFixture fx;
        fx.open();
        auto storedNames = [&] {
            return fx.scalar("SELECT group_concat(OBJEADI) FROM (SELECT OBJEADI FROM FORMDETAY WHERE "
                             "FORMADI='FRes' ORDER BY 1)");
        };
        const QStringList before = storedNames().split(',');
        QStringList listed;
        QStringList swapped;
        fx.ui.onForm = [&](QDialog* d) {
            auto* list = d->findChild<QListWidget*>("lbControls");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text().section(':', 0, 0);
            const int at = int(listed.indexOf(moved));
            // The moved control goes down unless it is last, then up. If it were not listed,
            // indexOf gives -1, value(-1) gives an empty string, and the QVERIFY below fails on
            // it.
            const bool down = at + 1 < listed.size();
            swapped = QStringList{listed.value(at), listed.value(down ? at + 1 : at - 1)};
            list->setCurrentRow(at);
            QTest::mouseClick(d->findChild<QPushButton*>(down ? "btnDown" : "btnUp"), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            return 1;
        };
        fx.press(fx.tool()->sbtTabOrder);
        QVERIFY2(swapped.size() == 2 && !swapped.contains(QString()) && swapped[0] == moved,
                 qPrintable(listed.join(',')));
        QStringList changed = fx.names(fx.tool()->ChangedControls());
        changed.sort();
        swapped.sort();
        // OK must mark exactly the two controls that traded places, no more.
        QCOMPARE(changed, swapped);
        fx.press(fx.tool()->sbtSave);
        // The save may add rows only for the swapped pair; every earlier row stays.
        QStringList after = before;
        for (const QString& name : swapped)
            if (!after.contains(name)) after << name;
        after.sort();
        QCOMPARE(storedNames(), after.join(','));
        QMap<QString, int> orders;
        for (const QString& name : swapped)
            orders[name] = ControlProperties::TabOrder(fx.find(name));
        fx.reopen();
        // After reload each swapped control keeps its new tab order, and the hidden grid is still
        // hidden.
        for (auto it = orders.constBegin(); it != orders.constEnd(); ++it)
            QCOMPARE(ControlProperties::TabOrder(fx.find(it.key())), it.value());
        QVERIFY(fx.form->cxStdRGrid->isHidden());
    }

    // Shift+Del, then Shift+Ins into a panel: the bound control keeps its name and its event
    // binding, which the save stores; pasted again, the name is taken, so the copy gets a fresh
    // one, no binding, and lands beside it.
    void cutAndPasteKeepsNameAndBinding() {
        // The row places btnYeni at top 240, left 300, and the script binds its OnClick to
        // btnYeniClick.
        SurfaceFixture fx;
        fx.row("btnYeni", "TBitBtn", "Panel3", 240, 300, 25, 80);
        fx.script("procedure btnYeniClick; begin lblLog.Caption := lblLog.Caption + 'Y'; end;",
                  {"btnYeni,OnClick,btnYeniClick"});
        fx.open();
        fx.click(fx.centre("btnYeni"));
        fx.key(Qt::Key_Delete, Qt::ShiftModifier);
        QVERIFY(!fx.find("btnYeni"));
        // Clicking pnlBox makes it the paste target, so the cut button comes back inside the
        // panel.
        fx.click(fx.centre("pnlBox"));
        fx.key(Qt::Key_Insert, Qt::ShiftModifier);
        QWidget* pasted = fx.find("btnYeni");
        QVERIFY(pasted);
        QCOMPARE(pasted->parentWidget()->objectName(), QStringLiteral("pnlBox"));
        // The pasted control keeps its numbers, x 300 and y 240, now in pnlBox's coordinates.
        QCOMPARE(pasted->pos(), QPoint(300, 240));
        TMScripter* s = fx.component()->Scripter();
        QCOMPARE(s->EventBroker().RoutineOf(pasted, "OnClick"), QStringLiteral("btnYeniClick"));
        fx.click(fx.centre("pnlBox"));
        fx.key(Qt::Key_Insert, Qt::ShiftModifier);
        // The second paste finds btnYeni taken and names the copy BitBtn1, one grid step of 8 away
        // at (308, 248), with no binding.
        QWidget* copy = fx.find("BitBtn1");
        QVERIFY(copy);
        QCOMPARE(copy->pos(), QPoint(308, 248));
        QVERIFY(s->EventBroker().RoutineOf(copy, "OnClick").isEmpty());

        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored("btnYeni", "PARENT"), QStringLiteral("pnlBox"));
        QCOMPARE(fx.stored("BitBtn1", "PARENT||','||UST||','||SOL"), QStringLiteral("pnlBox,248,308"));
        // Only btnYeni's binding is stored; the copy adds no SCRIPTEVENTS line.
        QCOMPARE(fx.scalar("SELECT SCRIPTEVENTS FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("btnYeni,OnClick,btnYeniClick\r\n"));
        fx.reopen();
        QCOMPARE(fx.find("btnYeni")->parentWidget()->objectName(), QStringLiteral("pnlBox"));
        // After reload, a real click runs the bound routine, which appends "Y" to lblLog's
        // caption.
        QTest::mouseClick(fx.find<QAbstractButton>("btnYeni"), Qt::LeftButton);
        QCOMPARE(fx.form->findChild<QLabel*>("lblLog")->text(), QStringLiteral("Y"));
    }

    // Ctrl+Ins, Shift+Ins: each copy lands one grid step beside the last, not on its original.
    void copiesLandBesideTheOriginal() {
        // The first paste runs with lblA still selected, so cxLabel1 lands one step of 8 from it
        // at (248, 24).
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Insert, Qt::ControlModifier);
        fx.key(Qt::Key_Insert, Qt::ShiftModifier);
        // The click on empty space deselects. The next paste still steps from the last copy, so
        // cxLabel2 lands at (256, 32) and not on the original.
        fx.click(fx.inPanel3(600, 400));
        fx.key(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(fx.find("lblA")->pos(), QPoint(240, 16));
        QCOMPARE(fx.find("cxLabel1")->pos(), QPoint(248, 24));
        QCOMPARE(fx.find("cxLabel2")->pos(), QPoint(256, 32));
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored("cxLabel1", "UST||','||SOL"), QStringLiteral("24,248"));
        QCOMPARE(fx.stored("cxLabel2", "UST||','||SOL"), QStringLiteral("32,256"));
    }

    // A place near the integer limit, from a stored row, another program's clipboard or the
    // inspector, is held to what the designer offers, and so stored.
    void farPlacesHeld_data() {
        // Six rows, one per path and sign. A place of plus or minus 2147483600 must come out as
        // plus or minus 9999.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("held");
        for (const char* path : {"load", "paste", "inspector"}) {
            QTest::newRow(qPrintable(QString(path) + " +")) << path << 2147483600 << 9999;
            QTest::newRow(qPrintable(QString(path) + " -")) << path << -2147483600 << -9999;
        }
    }
    void farPlacesHeld() {
        QFETCH(QString, path);
        QFETCH(int, place);
        QFETCH(int, held);
        SurfaceFixture fx;
        QString name = "lblA";
        // For load, a stored row named lblFar has both top and left at the far place before the
        // form opens.
        if (path == "load") {
            fx.row("lblFar", "TcxLabel", "Panel3", place, place, 17, 90);
            name = "lblFar";
        }
        fx.open();
        if (path == "paste") {
            // setMimeData takes ownership of the QMimeData, so it is allocated with new and never
            // deleted here.
            auto* data = new QMimeData;
            // The design row is given as JSON under the designer's own MIME type, with UST and SOL
            // both set to the far place. It pastes under the new name cxLabel1.
            data->setData(DesignClipboard::MimeType,
                          QStringLiteral(R"([{"OBJEADI":"lblFar","CLASSNAME":"TcxLabel","PARENT":"Panel3",)"
                                         R"("UST":%1,"SOL":%1,"YUKSEKLIK":17,"GENISLIK":90,"GORUNUR":1}])")
                              .arg(place)
                              .toUtf8());
            QApplication::clipboard()->setMimeData(data);
            fx.click(fx.inPanel3(600, 400));
            fx.key(Qt::Key_Insert, Qt::ShiftModifier);
            name = "cxLabel1";
        } else if (path == "inspector") {
            fx.click(fx.centre("lblA"));
            TMInspector* inspector = fx.component()->Inspector();
            // For the inspector path, Left and Top are typed into lblA's properties as text.
            QVERIFY(designtest::typeInInspector(inspector, "Left", QString::number(place)));
            QVERIFY(designtest::typeInInspector(inspector, "Top", QString::number(place)));
        }
        QWidget* w = fx.find(name);
        QVERIFY(w);
        // Whatever the path, both coordinates are held at the limit, 9999 or -9999.
        QCOMPARE(w->pos(), QPoint(held, held));
        // Every control one step left, so the far one is saved with the others.
        fx.click(fx.inPanel3(600, 400));
        // Select all and one Left step put every control, the far one included, in the changed
        // list.
        fx.press(fx.tool()->sbtSelectAll);
        fx.key(Qt::Key_Left);
        fx.press(fx.tool()->sbtSave);
        // Top stays at the held value and left is one less. For example 9999 becomes 9998, and
        // -9999 becomes -10000.
        QCOMPARE(fx.stored(name, "UST||','||SOL"), QStringLiteral("%1,%2").arg(held).arg(held - 1));
    }
};

// QTEST_MAIN creates the application object and runs each private slot, feeding every _data slot's
// rows to the slot of the same name.
QTEST_MAIN(TestSurfaceTool)
#include "tst_surfacetool.moc"
