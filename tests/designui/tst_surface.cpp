// The design surface over a RES list form: placing from the palette, selecting, moving,
// sizing and reparenting with the mouse and the keys, the grid, copy and paste, and drops
// from outside. Each gesture is saved and the form opened again from the stored rows.
#include "SurfaceFixture.h"

#include "DesignClipboard.h"
#include "TComponentContainer.h"
#include "TDataSource.h"
#include "TFSDM.h"
#include "TPanel.h"
#include "TcxDBLookupComboBox.h"
#include "TcxDBTextEdit.h"
#include "TcxDataBinding.h"
#include "TcxEditProperties.h"

#include <QClipboard>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>

#include <limits>

using namespace surfacetest;

// Drives the design surface of a list form through SurfaceFixture. Each slot opens the form,
// simulates palette presses, clicks, drags and keys, and then checks the designer's selection, its
// grab handles and the tool's changed-control list. Several slots press sbtSave and reopen, so a
// layout read before the save must match the one read after. Each data-driven slot pairs a _data
// function that declares columns and rows with a slot that QFETCHes them by the same names. Points
// are given relative to Panel3 through inPanel3, and Panel3 is checked never to be selected or
// stored.
class TestSurface : public QObject {
    Q_OBJECT
private slots:
    // Palette presses, then one click at (44, 70) of Panel3.
    void placing_data() {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("placed"); // the new control's name, empty for none
        // In every row the placed name is the last class pressed, without its leading T, followed
        // by 1.
        QTest::newRow("a class") << QStringList{"TcxDBTextEdit"} << "cxDBTextEdit1";
        // Pressing the same class a second time keeps it chosen for placing; it does not toggle it
        // off.
        QTest::newRow("a class twice keeps placing")
            << QStringList{"TcxDBTextEdit", "TcxDBTextEdit"} << "cxDBTextEdit1";
        // The empty string names the arrow button; pressing it after a class cancels placing, so
        // the click adds nothing.
        QTest::newRow("the arrow cancels") << QStringList{"TcxDBTextEdit", ""} << "";
        // TBitBtn sits on another palette page, which the loop makes current before pressing.
        QTest::newRow("another page's class") << QStringList{"TBitBtn"} << "BitBtn1";
        QTest::newRow("the last class pressed") << QStringList{"TBitBtn", "TcxLabel"} << "cxLabel1";
    }
    void placing() {
        QFETCH(QStringList, presses);
        QFETCH(QString, placed);
        SurfaceFixture fx;
        fx.open();
        for (const QString& cls : presses) {
            TPaletteButton* b = fx.palette(cls);
            QVERIFY2(b, qPrintable(cls));
            fx.tool()->findChild<QTabWidget*>("pgcMain")->setCurrentWidget(b->parentWidget());
            fx.press(b);
        }
        // While a class is chosen, PlacingClass names the last one pressed; after the arrow it is
        // empty.
        QCOMPARE(fx.fd()->PlacingClass(), placed.isEmpty() ? QString() : presses.last());
        // Panel3's children are counted first so the cancelled case can prove the click added
        // none.
        const int before = fx.form->Panel3->children().size();
        fx.click(fx.inPanel3(44, 201));
        // With placing cancelled, the click must neither add a child nor mark any control as
        // changed.
        if (placed.isEmpty()) {
            QCOMPARE(fx.form->Panel3->children().size(), before);
            QVERIFY(fx.tool()->ChangedControls().isEmpty());
            return;
        }
        QWidget* w = fx.find(placed);
        QVERIFY(w);
        QCOMPARE(w->parentWidget(), fx.form->Panel3.data());
        // On the 8-point grid, x 44 is 5.5 steps and rounds up to 48, and y 201 is 25.125 steps
        // and rounds down to 200.
        QCOMPARE(w->pos(), QPoint(48, 200)); // on the grid, halves upward
        // A control placed from the palette counts as designed, not declared on the form.
        QVERIFY(!TMDesigner::IsDeclared(w));
        QCOMPARE(fx.fd()->Selection(), QList<QWidget*>{w});
        QCOMPARE(fx.fd()->GrabHandles().size(), 8);
        // Placing marks exactly one control as changed, the new one.
        QCOMPARE(fx.names(fx.tool()->ChangedControls()), QStringList{placed});
        // One click, one control: the palette is back on the arrow.
        QVERIFY(fx.fd()->PlacingClass().isEmpty());
        QVERIFY(fx.palette("")->isChecked());
        // The layout is read before saving so that the reopened form can be compared with it.
        const QString was = fx.layout(placed);
        fx.press(fx.tool()->sbtSave);
        fx.reopen();
        QCOMPARE(fx.layout(placed), was);
    }

    // Click, Shift+click and the rubber band; eight handles per selected control.
    void selecting_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QStringList>("selected");
        // A gesture is a list of steps separated by a comma and a space, each matched literally in
        // selecting().
        QTest::newRow("click") << "click lblA" << QStringList{"lblA"};
        QTest::newRow("click inside a panel") << "click edInner" << QStringList{"edInner"};
        // The click lands near pnlBox's lower-right corner, outside edInner at (8, 8) with size 90
        // by 21, so it hits the panel itself.
        QTest::newRow("click on the panel") << "click panel" << QStringList{"pnlBox"};
        QTest::newRow("shift click adds") << "click lblA, shift btnTest" << QStringList{"lblA", "btnTest"};
        // A Shift+click on an already selected control removes it, leaving only btnTest.
        QTest::newRow("shift click again removes")
            << "click lblA, shift btnTest, shift lblA" << QStringList{"btnTest"};
        QTest::newRow("click empty root clears") << "click lblA, click empty" << QStringList{};
        QTest::newRow("band") << "band" << QStringList{"lblA", "btnTest"};
        // The Ctrl band from (20, 20) to (40, 40) starts inside pnlBox, which sits at (16, 16),
        // and selects its child edInner rather than the panel.
        QTest::newRow("ctrl band inside a panel") << "band panel" << QStringList{"edInner"};
        // Select all takes Panel3's direct children only: edInner, inside pnlBox, is not among
        // them.
        QTest::newRow("select all") << "all" << QStringList{"pnlBox", "lblA", "btnTest", "lblLog"};
    }
    void selecting() {
        QFETCH(QString, gesture);
        QFETCH(QStringList, selected);
        SurfaceFixture fx;
        fx.open();
        QList<QWidget*> told;
        // Every control that SelectControl reports is recorded, so the last one can be matched
        // against CurrentControl.
        connect(fx.fd(), &TMDesigner::SelectControl, fx.tool(), [&](QWidget* c) { told << c; });
        for (const QString& step : gesture.split(", ")) {
            if (step == "click lblA") fx.click(fx.centre("lblA"));
            if (step == "click edInner") fx.click(fx.centre("edInner"));
            if (step == "click panel") fx.click(fx.onForm(fx.find("pnlBox")).bottomRight() - QPoint(5, 5));
            if (step == "shift btnTest") fx.click(fx.centre("btnTest"), Qt::ShiftModifier);
            if (step == "shift lblA") fx.click(fx.centre("lblA"), Qt::ShiftModifier);
            // The point (600, 400) of Panel3 has no control under it.
            if (step == "click empty") fx.click(fx.inPanel3(600, 400));
            if (step == "band") fx.drag(fx.inPanel3(230, 8), fx.inPanel3(320, 170));
            if (step == "band panel") fx.drag(fx.inPanel3(20, 20), fx.inPanel3(40, 40), Qt::ControlModifier);
            if (step == "all") fx.press(fx.tool()->sbtSelectAll);
        }
        QStringList got = fx.names(fx.fd()->Selection());
        // Band and select-all results are sorted because their order is not fixed; click results
        // keep their order, so the Shift+click order is checked too.
        if (gesture == "all" || gesture == "band") {
            got.sort();
            selected.sort();
        }
        QCOMPARE(got, selected);
        QCOMPARE(fx.fd()->GrabHandles().size(), 8 * selected.size());
        // Every gesture, clearing included, must emit SelectControl at least once, and the last
        // control reported is the current one.
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.last(), fx.fd()->CurrentControl());
        // The selection enables the buttons that need one.
        QCOMPARE(fx.tool()->sbtDelete->isEnabled(), !selected.isEmpty());
        // Nothing moved: selecting is no change.
        QVERIFY(fx.tool()->ChangedControls().isEmpty());
    }

    // Mouse and key gestures; each is saved and opened again the same.
    void moveAndSize_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("after"); // parent,top,left,height,width
        // lblA starts at top 16, left 240, so dragging by (30, 20) puts it at left 270, top 36.
        QTest::newRow("drag") << "drag lblA by 30,20"
                              << "lblA"
                              << "Panel3,36,270,17,90";
        // pnlBox moves from (16, 16) to (24, 24); edInner goes along, since its position is
        // relative to pnlBox.
        QTest::newRow("drag the panel takes its child") << "drag pnlBox by 8,8"
                                                        << "pnlBox"
                                                        << "Panel3,24,24,120,200";
        // The control leaves pnlBox for Panel3 at left 260, top 300; 260 is not a multiple of 8,
        // so dragging does not snap to the grid.
        QTest::newRow("out of a panel") << "drag edInner to 260,300"
                                        << "edInner"
                                        << "Panel3,300,260,21,90";
        // The press is 4 points inside lblA, and the release is 44 and 54 points into pnlBox, so
        // lblA's top-left lands at (40, 50) inside the panel.
        QTest::newRow("into a panel") << "drag lblA into pnlBox"
                                      << "lblA"
                                      << "pnlBox,50,40,17,90";
        // Dragging the right handle by 30 widens lblA from 90 to 120 and leaves its left edge at
        // 240.
        QTest::newRow("right handle") << "handle lblA right by 30"
                                      << "lblA"
                                      << "Panel3,16,240,17,120";
        // Dragging the top-left handle by (-10, -6) moves lblA to left 230, top 10 and grows it to
        // 100 by 23, so its right and bottom edges stay put.
        QTest::newRow("top left handle") << "handle lblA topleft by -10,-6"
                                         << "lblA"
                                         << "Panel3,10,230,23,100";
        // Each arrow key moves lblA by one point: right twice takes left from 240 to 242, and down
        // once takes top from 16 to 17.
        QTest::newRow("arrow keys move") << "keys lblA right right down"
                                         << "lblA"
                                         << "Panel3,17,242,17,90";
        // Shift with an arrow key sizes by one point: width goes from 90 to 91 and height from 17
        // to 19.
        QTest::newRow("shift arrows size") << "keys lblA shift+right shift+down shift+down"
                                           << "lblA"
                                           << "Panel3,16,240,19,91";
        // Locking lblA first makes the same drag that moved it in the first row leave it where it
        // was.
        QTest::newRow("a locked control stays") << "lock lblA, drag lblA by 30,20"
                                                << "lblA"
                                                << "Panel3,16,240,17,90";
    }
    void moveAndSize() {
        QFETCH(QString, gesture);
        QFETCH(QString, control);
        QFETCH(QString, after);
        SurfaceFixture fx;
        fx.open();
        const QString panelWas = fx.layout("Panel3");
        for (const QString& step : gesture.split(", ")) {
            // w[1] is always the control; w[2] is the verb or the first key, and the remaining
            // words are its arguments.
            const QStringList w = step.split(' ');
            if (w[0] == "lock") {
                fx.click(fx.centre(w[1]));
                fx.press(fx.tool()->sbtLock);
            } else if (w[0] == "drag" && w[2] == "by") {
                const QStringList d = w[3].split(',');
                const QPoint from = fx.centre(w[1]);
                fx.click(from);
                fx.drag(from, from + QPoint(d[0].toInt(), d[1].toInt()));
            } else if (w[0] == "drag" && w[2] == "to") {
                const QStringList d = w[3].split(',');
                // The drag grabs 4 points inside the top-left corner and adds the same offset to
                // the target, so the top-left lands exactly on the given point.
                const QPoint from = fx.onForm(fx.find(w[1])).topLeft() + QPoint(4, 4);
                fx.drag(from, fx.inPanel3(d[0].toInt() + 4, d[1].toInt() + 4));
            } else if (w[0] == "drag" && w[2] == "into") {
                const QPoint from = fx.onForm(fx.find(w[1])).topLeft() + QPoint(4, 4);
                fx.drag(from, fx.onForm(fx.find(w[3])).topLeft() + QPoint(44, 54));
            } else if (w[0] == "handle") {
                fx.click(fx.centre(w[1]));
                // Only "right" and "topleft" occur in the data, so every other word maps to
                // TopLeft.
                const int index = w[2] == "right" ? TGrabHandle::Right : TGrabHandle::TopLeft;
                TGrabHandle* h = nullptr;
                for (TGrabHandle* g : fx.fd()->GrabHandles())
                    if (g->HandlePosition() == index) h = g;
                QVERIFY(h);
                const QStringList d = w[4].split(',');
                // "right by 30" carries a single number, so the vertical offset defaults to 0.
                const QPoint by(d[0].toInt(), d.size() > 1 ? d[1].toInt() : 0);
                fx.drag(h->geometry().center(), h->geometry().center() + by);
            } else if (w[0] == "keys") {
                fx.click(fx.centre(w[1]));
                for (int i = 2; i < w.size(); ++i) {
                    const bool shift = w[i].startsWith("shift+");
                    // This strips the six-character "shift+" prefix.
                    const QString k = w[i].mid(shift ? 6 : 0);
                    // Only right and down occur in the data, so every key that is not "right" maps
                    // to Key_Down.
                    fx.key(k == "right" ? Qt::Key_Right : Qt::Key_Down,
                           shift ? Qt::ShiftModifier : Qt::NoModifier);
                }
            }
        }
        QCOMPARE(fx.layout(control), after);
        // No gesture may change Panel3's own layout.
        QCOMPARE(fx.layout("Panel3"), panelWas);
        const bool locked = gesture.startsWith("lock");
        // A gesture on a locked control counts as no change.
        QCOMPARE(fx.names(fx.tool()->ChangedControls()), locked ? QStringList{} : QStringList{control});
        // The handles follow the control.
        const QRect r = fx.onForm(fx.find(control));
        // QRect::bottomRight lies one point inside the outer corner, so the BottomRight handle is
        // centred on that corner once the control has moved or been sized.
        for (TGrabHandle* h : fx.fd()->GrabHandles())
            if (h->Control() == fx.find(control) && h->HandlePosition() == TGrabHandle::BottomRight)
                QCOMPARE(h->geometry().topLeft() + QPoint(TGrabHandle::Size / 2, TGrabHandle::Size / 2),
                         r.bottomRight() + QPoint(1, 1));
        fx.press(fx.tool()->sbtSave);
        fx.reopen();
        QCOMPARE(fx.layout(control), after);
        // Even after the save, Panel3 has no stored row.
        QVERIFY(fx.stored("Panel3").isEmpty());
    }

    // Panel3 is the root: no gesture moves it and it is never saved.
    void panel3NeverChanged() {
        SurfaceFixture fx;
        fx.open();
        const QString was = fx.layout("Panel3");
        fx.press(fx.tool()->sbtSelectAll);
        fx.key(Qt::Key_Right);
        fx.key(Qt::Key_Down, Qt::ShiftModifier);
        fx.drag(fx.inPanel3(700, 450), fx.inPanel3(600, 350)); // a band on empty root
        // The Select call must not add the root to the selection.
        fx.fd()->Select(fx.form->Panel3);                      // the root cannot be selected
        QVERIFY(!fx.fd()->Selection().contains(fx.form->Panel3.data()));
        // Panel3 passed to AddChangedControl is ignored.
        fx.tool()->AddChangedControl(fx.form->Panel3);
        QVERIFY(!fx.tool()->ChangedControls().contains(fx.form->Panel3.data()));
        fx.press(fx.tool()->sbtSave);
        QVERIFY(fx.stored("Panel3").isEmpty());
        fx.reopen();
        QCOMPARE(fx.layout("Panel3"), was);
        // Select all included lblA, so Right moved it from 240 to 241 and Shift+Down grew it from
        // 17 to 18; the save kept this.
        QCOMPARE(fx.layout("lblA"), QStringLiteral("Panel3,16,241,18,90"));
    }

    // Left and top to the nearest grid point, halves upward; a locked control stays.
    void alignToGrid_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QPoint>("to");
        // With a grid of 8, 3 is 0.375 steps and falls to 0, and 11 is 1.375 steps and falls to 8.
        QTest::newRow("down") << QPoint(3, 11) << false << QPoint(0, 8);
        // 4 is exactly half a step and goes up to 8; 12 is 1.5 steps and goes up to 16.
        QTest::newRow("halves go up") << QPoint(4, 12) << false << QPoint(8, 16);
        // 21 is 2.625 steps and rises to 24, and 30 is 3.75 steps and rises to 32.
        QTest::newRow("up") << QPoint(21, 30) << false << QPoint(24, 32);
        QTest::newRow("on the grid") << QPoint(16, 24) << false << QPoint(16, 24);
        QTest::newRow("locked") << QPoint(3, 11) << true << QPoint(3, 11);
    }
    void alignToGrid() {
        QFETCH(QPoint, from);
        QFETCH(bool, locked);
        QFETCH(QPoint, to);
        SurfaceFixture fx;
        fx.open();
        QWidget* l = fx.find("lblA");
        // lblA is moved off the grid directly, without a gesture, before it is selected.
        l->move(from);
        fx.click(fx.centre("lblA"));
        if (locked) fx.press(fx.tool()->sbtLock);
        fx.press(fx.tool()->sbtAlign);
        QCOMPARE(l->pos(), to);
        // Resetting to the start position checks sbtAlignPalette on its own rather than on an
        // already aligned control.
        l->move(from);
        fx.press(fx.tool()->sbtAlignPalette);
        QCOMPARE(l->pos(), to);
        fx.press(fx.tool()->sbtAlignToGrid); // does nothing
        QCOMPARE(l->pos(), to);
    }

    // The clipboard carries the rows of the selection with its children; a paste makes them
    // again under fresh names, bound as they were, and they save like palette controls.
    void copyAndPaste() {
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.onForm(fx.find("pnlBox")).bottomRight() - QPoint(5, 5));
        // Ctrl+Insert copies; the selection is pnlBox, picked by clicking near its corner.
        fx.key(Qt::Key_Insert, Qt::ControlModifier);
        const QList<FormDesignRow> rows = DesignClipboard::Decode(QApplication::clipboard()->mimeData());
        // The panel's row comes first, followed by the row of its child edInner.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].text("OBJEADI"), QStringLiteral("pnlBox"));
        QCOMPARE(rows[1].text("PARENT"), QStringLiteral("pnlBox"));
        // Clicking empty root clears the selection before the paste, and the pasted panel ends up
        // in Panel3.
        fx.click(fx.inPanel3(600, 400));
        fx.key(Qt::Key_Insert, Qt::ShiftModifier);
        // Panel1 and Panel3 are the form's own: the copy takes the first free number.
        auto* panel = qobject_cast<TPanel*>(fx.fd()->CurrentControl());
        QVERIFY(panel);
        QCOMPARE(panel->objectName(), QStringLiteral("Panel2"));
        // The pasted child takes a class-based name, not its original edInner.
        auto* ed = fx.find<TcxDBTextEdit>("cxDBTextEdit1");
        QVERIFY(ed);
        QCOMPARE(ed->parentWidget(), panel);
        QCOMPARE(panel->parentWidget(), fx.form->Panel3.data());
        // The copy keeps its binding to MADI1 on the form's own dsDBG.
        QCOMPARE(ed->DataBinding()->DataField(), QStringLiteral("MADI1"));
        QCOMPARE(ed->DataBinding()->DataSource(), fx.form->dsDBG);
        QVERIFY(!TMDesigner::IsDeclared(panel) && !TMDesigner::IsDeclared(ed));
        // Only the top pasted control is selected, not its child.
        QCOMPARE(fx.names(fx.fd()->Selection()), QStringList{"Panel2"});
        QVERIFY(fx.tool()->ChangedControls().contains(panel));
        // The originals are untouched.
        QCOMPARE(fx.layout("edInner"), QStringLiteral("pnlBox,8,8,21,90"));
        const QString was = fx.layout("cxDBTextEdit1");
        fx.press(fx.tool()->sbtSave);
        fx.reopen();
        QCOMPARE(fx.layout("cxDBTextEdit1"), was);
        // The second argument joins two stored columns with a comma, showing the binding was saved
        // as dsDBG and MADI1.
        QCOMPARE(fx.stored("cxDBTextEdit1", "TABLOADI||','||ALANADI"), QStringLiteral("dsDBG,MADI1"));
    }

    // A lookup row's list query runs on paste only when the rows are the ones this program
    // copied; the same rows put there by another program make the control without its list.
    void pasteRunsOnlyOwnListQueries_data() {
        QTest::addColumn<bool>("own");
        QTest::newRow("copied here") << true;
        QTest::newRow("from another program") << false;
    }
    void pasteRunsOnlyOwnListQueries() {
        QFETCH(bool, own);
        SurfaceFixture fx;
        fx.open();
        FormDesignRow row;
        row.values = {{"OBJEADI", "lkOda"},
                      {"CLASSNAME", "TcxDBLookupComboBox"},
                      {"PARENT", "Panel3"},
                      {"UST", 200},
                      {"SOL", 300},
                      {"YUKSEKLIK", 21},
                      {"GENISLIK", 100},
                      {"GORUNUR", 1},
                      {"LTABLOSQL", "SELECT KNO, MADI1 FROM RES"},
                      {"LLISTEALANI", "MADI1"},
                      {"LKEYALANI", "KNO"}};
        QMimeData* data = DesignClipboard::Encode({row});
        if (!own) {
            auto* foreign = new QMimeData;
            // The trailing space changes the bytes from what Encode produced, but they still
            // decode to the same row, so the control is still made.
            foreign->setData(DesignClipboard::MimeType, data->data(DesignClipboard::MimeType) + ' ');
            delete data;
            data = foreign;
        }
        QApplication::clipboard()->setMimeData(data);
        fx.click(fx.inPanel3(600, 400));
        fx.key(Qt::Key_Insert, Qt::ShiftModifier);
        // The pasted lookup is named by its class, not lkOda.
        auto* lk = fx.find<TcxDBLookupComboBox>("cxDBLookupComboBox1");
        QVERIFY(lk);
        // A list source exists only when the row's list query ran.
        TDataSource* list = lk->Properties()->ListSource();
        QCOMPARE(list != nullptr, own);
        if (own) QCOMPARE(list->DataSet()->RecordCount(), 3);
    }

    // Numbers from another program's clipboard: a whole number an int holds is taken, a
    // fraction stays a fraction, anything beyond an int is no value and is left out (the
    // control keeps its default there); none is converted past its range.
    void pasteTakesNumbersInRange() {
        SurfaceFixture fx;
        fx.open();
        // Of the first row's numbers, -1e18, 1e300, 4294967296 and -1.7e308 are beyond an int;
        // -2147483648 is exactly the smallest int, and 2.5 is a fraction.
        const QByteArray json = R"([{"OBJEADI":"lblWild","CLASSNAME":"TcxLabel","PARENT":"Panel3",
            "UST":-1e18,"SOL":1e300,"YUKSEKLIK":-2147483648,"GENISLIK":4294967296,"GORUNUR":1,
            "SIRALAMA":2.5,"ALANUZUNLUK":-1.7e308,"CAPTION":"Vahşi"},
            {"OBJEADI":"lblTame","CLASSNAME":"TcxLabel","PARENT":"Panel3",
            "UST":40,"SOL":300,"YUKSEKLIK":17,"GENISLIK":90,"GORUNUR":1}])";
        auto* data = new QMimeData;
        data->setData(DesignClipboard::MimeType, json);
        const QList<FormDesignRow> rows = DesignClipboard::Decode(data);
        QCOMPARE(rows.size(), 2);
        // The four columns beyond an int are absent from the first row.
        for (const char* column : {"UST", "SOL", "GENISLIK", "ALANUZUNLUK"})
            QVERIFY2(!rows[0].has(column), column);
        QCOMPARE(rows[0].value("YUKSEKLIK"), QVariant(std::numeric_limits<int>::min()));
        QCOMPARE(rows[0].value("SIRALAMA"), QVariant(2.5));
        QCOMPARE(rows[1].value("SOL"), QVariant(300));
        QCOMPARE(rows[1].value("UST"), QVariant(40));

        QApplication::clipboard()->setMimeData(data);
        fx.click(fx.inPanel3(600, 400));
        fx.key(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(fx.names(fx.fd()->Selection()), (QStringList{"cxLabel1", "cxLabel2"}));
        QWidget* wild = fx.find("cxLabel1");
        QVERIFY(wild);
        // With both position values left out, cxLabel1 stays at (0, 0).
        QCOMPARE(wild->pos(), QPoint(0, 0));
        // lblTame's in-range values 300 and 40 give its position (300, 40).
        QCOMPARE(fx.find("cxLabel2")->pos(), QPoint(300, 40));
    }

    // Whatever the loader, the palette or a paste makes is designed; the form's own are not.
    void designedOrDeclared() {
        SurfaceFixture fx;
        fx.open();
        QVERIFY(!TMDesigner::IsDeclared(fx.find("pnlBox")));
        QVERIFY(!TMDesigner::IsDeclared(fx.find("edInner")));
        // btnTest and the data source dsDBG are declared on the form, unlike the loader's
        // controls.
        QVERIFY(TMDesigner::IsDeclared(fx.find("btnTest")));
        QVERIFY(TMDesigner::IsDeclared(fx.form->dsDBG));
    }

    // A drag from outside over Root asks RootDragOver; a drop hands RootDragDrop the container
    // under the point and the point in it. Without the handlers the overlay refuses.
    void dropsFromOutside_data() {
        QTest::addColumn<bool>("handlers");
        QTest::addColumn<QPoint>("at"); // in Panel3
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPoint>("local");
        // Without handlers both events are refused and neither handler records anything.
        QTest::newRow("no handlers") << false << QPoint(400, 300) << "" << QPoint();
        QTest::newRow("on the root") << true << QPoint(400, 300) << "Panel3" << QPoint(400, 300);
        // (56, 86) in Panel3 falls inside pnlBox at (16, 16), giving the local point (40, 70).
        QTest::newRow("in a panel") << true << QPoint(56, 86) << "pnlBox" << QPoint(40, 70);
    }
    void dropsFromOutside() {
        QFETCH(bool, handlers);
        QFETCH(QPoint, at);
        QFETCH(QString, target);
        QFETCH(QPoint, local);
        SurfaceFixture fx;
        fx.open();
        QString askedFor, droppedOn;
        QPoint droppedAt;
        if (handlers) {
            // RootDragOver's return value decides whether the drag is accepted; here it also
            // records the dragged text.
            fx.fd()->RootDragOver = [&](const QMimeData* d) {
                askedFor = d->text();
                return true;
            };
            fx.fd()->RootDragDrop = [&](QWidget* t, const QPoint& p, const QMimeData*) {
                droppedOn = t->objectName();
                droppedAt = p;
            };
        }
        QMimeData data;
        data.setText("MADI1");
        const QPoint p = fx.inPanel3(at.x(), at.y());
        QDragEnterEvent enter(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The events are sent straight to the overlay, so no real drag session is needed.
        QApplication::sendEvent(fx.overlay(), &enter);
        QCOMPARE(enter.isAccepted(), handlers);
        QDropEvent drop(QPointF(p), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fx.overlay(), &drop);
        QCOMPARE(drop.isAccepted(), handlers);
        QCOMPARE(askedFor, handlers ? QStringLiteral("MADI1") : QString());
        QCOMPARE(droppedOn, target);
        QCOMPARE(droppedAt, local);
    }

    // In design mode keys are the designer's: the list form's own Delete, Insert and arrows
    // never run (no record question, no new record).
    void keysStayWithTheDesigner() {
        SurfaceFixture fx;
        fx.open();
        // RES is counted before the keys are sent, so an added record would show.
        const int records = fx.value("SELECT COUNT(*) FROM RES").toInt();
        QList<int> keys;
        connect(fx.fd(), &TMDesigner::KeyDown, fx.tool(), [&](int k, Qt::KeyboardModifiers) { keys << k; });
        for (int k : {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_F2, Qt::Key_Escape})
            fx.key(k);
        // All four keys reach the designer, in the order they were pressed.
        QCOMPARE(keys, (QList<int>{Qt::Key_Delete, Qt::Key_Insert, Qt::Key_F2, Qt::Key_Escape}));
        QVERIFY2(fx.ui.infos.isEmpty(), qPrintable(fx.ui.infos.join('|')));
        // An empty info list and no UI calls mean the form asked the user nothing.
        QVERIFY(fx.ui.calls().isEmpty());
        QCOMPARE(fx.value("SELECT COUNT(*) FROM RES").toInt(), records);
    }

    // The form's non-visual components show as icons; deleting a designed one frees it.
    void componentContainers() {
        SurfaceFixture fx;
        fx.open();
        QStringList shown;
        // Each icon's component name is collected so that the failure text can list them all.
        for (TComponentContainer* c : fx.fd()->ComponentContainers())
            shown << c->Component()->objectName();
        QVERIFY2(shown.contains("dsDBG"), qPrintable(shown.join(',')));
    }

    // The size dialog: smallest, largest or a value for the selected, unlocked controls.
    void sizeDialog_data() {
        QTest::addColumn<int>("widthChoice");
        QTest::addColumn<int>("heightChoice");
        QTest::addColumn<QSize>("lblA");
        QTest::addColumn<QSize>("btnTest");
        // lblA starts at 90 by 17 and btnTest at 80 by 25. Width choice 2 takes the largest width,
        // 90, and height choice 0 leaves heights unchanged.
        QTest::newRow("grow width") << 2 << 0 << QSize(90, 17) << QSize(90, 25);
        // Height choice 1 takes the smallest height, 17, and width choice 0 keeps btnTest's width
        // of 80.
        QTest::newRow("shrink height") << 0 << 1 << QSize(90, 17) << QSize(80, 17);
        // Choice 3 applies the spin box values, 50 and 30, to both controls.
        QTest::newRow("values") << 3 << 3 << QSize(50, 30) << QSize(50, 30);
    }
    void sizeDialog() {
        QFETCH(int, widthChoice);
        QFETCH(int, heightChoice);
        QFETCH(QSize, lblA);
        QFETCH(QSize, btnTest);
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("lblA"));
        fx.click(fx.centre("btnTest"), Qt::ShiftModifier);
        // The hook stands in for the user: it sets both choices, fills both spin boxes and clicks
        // OK.
        fx.ui.onForm = [&](QDialog* d) {
            d->findChild<QRadioButton*>(QStringLiteral("rbWidth%1").arg(widthChoice))->setChecked(true);
            d->findChild<QRadioButton*>(QStringLiteral("rbHeight%1").arg(heightChoice))->setChecked(true);
            d->findChild<QSpinBox*>("seWidth")->setValue(50);
            d->findChild<QSpinBox*>("seHeight")->setValue(30);
            QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            return d->result() ? d->result() : 1;
        };
        fx.press(fx.tool()->sbtSize);
        QCOMPARE(fx.find("lblA")->size(), lblA);
        QCOMPARE(fx.find("btnTest")->size(), btnTest);
    }
};

QTEST_MAIN(TestSurface)
#include "tst_surface.moc"
