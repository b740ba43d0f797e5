// The band report designer driven as a user drives it: toolbar actions, the structure tree, the
// property table, the field list and the sketch, on the offscreen platform.
#include "BandDesignCheck.h"
#include "BandDesignSurface.h"
#include "BandReport.h"
#include "BandReportDesigner.h"
#include "BandReportEngine.h"
#include "BandReportFile.h"
#include "MemoryReportData.h"
#include "PreparedReport.h"
#include "ReportLine.h"
#include "ReportMemo.h"
#include "ReportPicture.h"
#include "ScriptedUiServices.h"
#include "TypeText.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Returns the file's bytes, or an empty array when it cannot be opened, so a missing file fails
// any later comparison with expected content instead of throwing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A page with a title, a master band on frDB with two memos and a page footer.
std::unique_ptr<BandReport> smallDesign() {
    auto r = std::make_unique<BandReport>();
    ReportPage* p = r->addPage("Page1");
    p->addBand(BandType::ReportTitle, "ReportTitle1", 40)
        ->addMemo("Title", QRectF(0, 0, 700, 30), "Misafirler");
    ReportBand* master = p->addBand(BandType::MasterData, "MasterData1", 20);
    master->dataSlot = "frDB";
    master->addMemo("ODA", QRectF(0, 2, 100, 16), "[frDB.\"ODA\"]");
    master->addMemo("AD", QRectF(110, 2, 300, 16), "[frDB.\"AD\"]");
    p->addBand(BandType::PageFooter, "PageFooter1", 20)->addMemo("PF", QRectF(600, 2, 100, 16), "[Page#]");
    return r;
}

// Collects the names of a page's bands in their stored order, so a whole reorder can be checked
// with one comparison against a list.
QStringList bandNames(const ReportPage* p) {
    QStringList names;
    for (const auto& b : p->bands())
        names << b->name;
    return names;
}

// Collects the names of a band's objects in their stored order, which is also the order they are
// drawn in.
QStringList objectNames(const ReportBand* b) {
    QStringList names;
    for (const auto& o : b->objects())
        names << o->name;
    return names;
}

} // namespace

// Registers the list type with the meta-type system so QFETCH can hand rectangle lists from the
// data table to insertedFieldsStandApart.
Q_DECLARE_METATYPE(QList<QRectF>)

class TestBandReportDesigner : public QObject {
    Q_OBJECT
    ScriptedUiServices m_ui;
    // A new designer is made for each test in init and destroyed in cleanup, so no selection, undo
    // history or modified flag carries over from one test to the next.
    std::unique_ptr<BandReportDesigner> d;

    // Finds a toolbar action by object name and fires it, but first checks that it exists and is
    // enabled, so a test cannot pass by triggering an action the user could not reach.
    void trigger(const char* action) {
        auto* a = d->findChild<QAction*>(action);
        QVERIFY2(a, action);
        QVERIFY2(a->isEnabled(), action);
        a->trigger();
    }
    // Looks up the property-table editor for a key and casts it to the expected widget type; when
    // the key has no editor or the widget is of another type, it warns and returns null.
    template <class T> T* editor(const char* key) {
        auto* w = qobject_cast<T*>(d->propertyEditor(key));
        if (!w) qWarning("no editor %s", key);
        return w;
    }
    // Selects the first structure-tree item, in depth-first order, whose text starts with the
    // given prefix. Because only a prefix is matched, a name that is a prefix of an earlier item's
    // name would select that earlier item.
    void chooseInTree(const QString& startsWith) {
        auto* tree = d->findChild<QTreeWidget*>("tvDesign");
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->text(0).startsWith(startsWith)) {
                tree->setCurrentItem(*it);
                return;
            }
        }
        QFAIL(qPrintable("no tree item " + startsWith));
    }
    // QTest::keyClicks takes ASCII only; Turkish letters go as key events with their text.
    static void keys(QWidget* w, const QString& text) { testsupport::typeText(w, text); }
    // Types into a text property as a user does and finishes with (Ctrl+)Enter.
    void type(const char* key, const QString& text) {
        // Selecting all first makes the typed text replace the old value rather than being added
        // to it.
        QWidget* w = d->propertyEditor(key);
        QVERIFY2(w, key);
        // A single-line editor commits on plain Return, while the multi-line editor needs
        // Ctrl+Return, because plain Return there would only add a new line.
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->selectAll();
            keys(line, text);
            QTest::keyClick(line, Qt::Key_Return);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            plain->selectAll();
            keys(plain, text);
            QTest::keyClick(plain, Qt::Key_Return, Qt::ControlModifier);
        } else {
            QFAIL(key);
        }
    }
    // Reads back what the editor currently displays; the marker text is returned when the key has
    // no text editor, so the comparison fails instead of dereferencing null.
    QString shown(const char* key) {
        QWidget* w = d->propertyEditor(key);
        if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->toPlainText();
        return "<no editor>";
    }
    // Counts every item in the structure tree, at all depths, so a deletion can be checked for
    // taking exactly the band's own rows with it.
    int treeItems() {
        int n = 0;
        for (QTreeWidgetItemIterator it(d->findChild<QTreeWidget*>("tvDesign")); *it; ++it)
            ++n;
        return n;
    }

private slots:
    // Installs the scripted services once for the whole test class; dialogs, file choices and
    // message boxes then go to these scripted answers and are recorded instead of appearing.
    void initTestCase() { SetUi(&m_ui); }
    void cleanupTestCase() { SetUi(nullptr); }
    // Clears the scripted answers and the recorded calls of the previous test, then shows a new
    // designer, since key clicks and window activation need a visible window.
    void init() {
        m_ui.clear();
        d = std::make_unique<BandReportDesigner>();
        d->show();
    }
    void cleanup() { d.reset(); }

    void buildSaveAndLoadBack();
    void deleteMoveAndUndo();
    void dragAndNudge();
    void badExpressionKeepsOldValue_data();
    void badExpressionKeepsOldValue();
    void otherColourAndPicture();
    void checkAgreesWithEngine_data();
    void checkAgreesWithEngine();
    void badNameRefused();
    void foreignFileRefusedUntouched();
    void previewProducesPages();
    void previewOfBrokenDesignShowsError();
    void closeAsksToSave();
    void insertedFieldsStandApart_data();
    void insertedFieldsStandApart();
};

// Builds a design from an empty report using only the user's controls, saves it, and checks that
// the file read back equals the designer's report both as XML and field by field.
void TestBandReportDesigner::buildSaveAndLoadBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Misafir.FR3");
    // The field list is filled here so that the third child of the frDB entry is TUTAR when a
    // field memo is inserted later.
    d->setSlotFields("frDB", {"ODA", "AD", "TUTAR"});
    QCOMPARE(d->objectName(), QString("frxDesigner1"));
    QVERIFY(d->report()->pages().empty());

    // A new page selects itself; BandDesignPath holds page, band and object indexes, with -1
    // meaning no band or object.
    trigger("actAddPage");
    QCOMPARE(d->selection(), (BandDesignPath{0, -1, -1}));
    // Index 1 of the orientation combo is the one that reads back as Landscape, and A5 reads back
    // as 148 × 210 mm.
    editor<QComboBox>("orientation")->setCurrentIndex(1);
    editor<QDoubleSpinBox>("leftMargin")->setValue(15);
    editor<QComboBox>("paper")->setCurrentText("A5");

    trigger("actBand_ReportTitle");
    trigger("actBand_MasterData");
    trigger("actBand_PageFooter");
    const ReportPage* page = d->report()->page(0);
    QCOMPARE(bandNames(page), (QStringList{"ReportTitle1", "MasterData1", "PageFooter1"}));

    // A group header in front of the data band, with its condition typed in.
    chooseInTree("ReportTitle1");
    // With ReportTitle1 selected, the group header goes in right after it, ahead of the data band,
    // and the new band becomes the selection, so the condition typed next is stored on it.
    trigger("actBand_GroupHeader");
    QCOMPARE(bandNames(page), (QStringList{"ReportTitle1", "GroupHeader1", "MasterData1", "PageFooter1"}));
    type("condition", "frDB.\"ODA\"");
    editor<QCheckBox>("reprintOnNewPage")->setChecked(true);
    editor<QDoubleSpinBox>("height")->setValue(24);

    chooseInTree("MasterData1");
    // The band list is now title, group header, data band and footer, so the new memo's path is
    // band 2, object 0.
    trigger("actAddMemo");
    QCOMPARE(d->selection(), (BandDesignPath{0, 2, 0}));
    type("name", "AD");
    type("text", "Adı: [frDB.\"AD\"]");
    editor<QDoubleSpinBox>("left")->setValue(120);
    editor<QDoubleSpinBox>("width")->setValue(300);
    // Colour names are picked from the combo by their shown text; the reloaded memo must hold Navy
    // for this one and Silver for the fill.
    editor<QComboBox>("fontColor")->setCurrentText("Lacivert");
    editor<QComboBox>("fillColor")->setCurrentText("Gümüş");
    editor<QComboBox>("hAlign")->setCurrentIndex(2);
    editor<QCheckBox>("frameTop")->setChecked(true);
    editor<QCheckBox>("frameBottom")->setChecked(true);
    editor<QCheckBox>("hideZeros")->setChecked(true);
    type("highlight", "<Line#> mod 2");
    // The scripted font answer must be queued before the button is clicked, because the click asks
    // the services for a font at once.
    m_ui.answerFont(FontChoice{"DejaVu Sans", 12, true, false, false, false});
    editor<QPushButton>("font")->click();

    // A field memo from the field list, into the selected band.
    auto* fields = d->findChild<QTreeWidget*>("tvFields");
    // The first top-level entry of the field list is the slot frDB, and its children are its
    // fields in the order given to setSlotFields.
    QTreeWidgetItem* tutar = fields->topLevelItem(0)->child(2);
    QCOMPARE(tutar->text(0), QString("TUTAR"));
    fields->setCurrentItem(tutar);
    d->findChild<QPushButton*>("btnInsertField")->click();
    // The inserted field memo is added after AD in MasterData1, so it becomes object 1 of band 2
    // and is selected.
    QCOMPARE(d->selection(), (BandDesignPath{0, 2, 1}));
    editor<QComboBox>("formatKind")->setCurrentIndex(1);
    editor<QComboBox>("format")->setCurrentText("%2.2f");

    // A rule in the page footer.
    chooseInTree("PageFooter1");
    // The rule is added to PageFooter1 as that band's only object, which the reload checks by its
    // kind.
    trigger("actAddLine");

    // A variable, named and given a value in its table.
    d->findChild<QPushButton*>("btnAddVariable")->click();
    auto* vars = d->findChild<QTableWidget*>("tblVariables");
    QCOMPARE(vars->rowCount(), 1);
    // Editing the table cells directly stands for the user typing the variable's name and value.
    vars->item(0, 0)->setText("Baslik");
    vars->item(0, 1)->setText("Misafir listesi");

    QVERIFY(d->isModified());
    QVERIFY(d->windowTitle().endsWith(" *"));
    // The design has no file name yet, so saving asks for one; the scripted answer supplies the
    // temporary path.
    m_ui.answerFile(path);
    trigger("actSave");
    // On failure, the messages the designer showed are printed to tell why no file was written.
    QVERIFY2(QFileInfo::exists(path), qPrintable(m_ui.texts().join('\n')));
    QVERIFY(!d->isModified());
    QCOMPARE(d->fileName(), path);
    QVERIFY(d->windowTitle().contains("Misafir.FR3"));
    QVERIFY(!d->windowTitle().endsWith(" *"));

    std::unique_ptr<BandReport> back = BandReportFile::load(path);
    // Comparing the XML of both reports checks every saved property at once, before the single
    // checks below point out which one differs.
    QCOMPARE(BandReportFile::toXml(*back), BandReportFile::toXml(*d->report()));
    const ReportPage* p = back->page(0);
    QCOMPARE(p->orientation, QPageLayout::Landscape);
    QCOMPARE(p->leftMargin, 15.0);
    QCOMPARE(p->paperMm.toSize(), QSize(148, 210));
    QCOMPARE(bandNames(p), (QStringList{"ReportTitle1", "GroupHeader1", "MasterData1", "PageFooter1"}));
    const ReportBand* group = p->bands()[1].get();
    QCOMPARE(group->type, BandType::GroupHeader);
    QCOMPARE(group->condition, QString("frDB.\"ODA\""));
    QVERIFY(group->reprintOnNewPage);
    QCOMPARE(group->height, 24.0);
    QCOMPARE(p->bands()[2]->dataSlot, QString("frDB"));
    const ReportMemo* ad = back->findMemo("AD");
    QVERIFY(ad);
    QCOMPARE(ad->text, QString("Adı: [frDB.\"AD\"]"));
    // Top 0 and height 18 are what the designer gave the new memo, since only its left and width
    // were edited.
    QCOMPARE(ad->rect(), QRectF(120, 0, 300, 18));
    QCOMPARE(ad->fontColor, ReportColor::Navy);
    QCOMPARE(ad->fillColor, ReportColor::Silver);
    QCOMPARE(ad->hAlign, ReportMemo::HAlign::Right);
    // Frame lines are stored as bit flags, so top and bottom together are their bitwise or.
    QCOMPARE(ad->frame.lines, int(ReportFrame::Top | ReportFrame::Bottom));
    QVERIFY(ad->hideZeros);
    QCOMPARE(ad->highlight.condition, QString("<Line#> mod 2"));
    QCOMPARE(ad->font.family(), QString("DejaVu Sans"));
    QCOMPARE(ad->font.pointSizeF(), 12.0);
    QVERIFY(ad->font.bold());
    const ReportMemo* sum = back->findMemo("Memo1");
    QVERIFY(sum);
    QCOMPARE(sum->text, QString("[frDB.\"TUTAR\"]"));
    QCOMPARE(sum->displayFormat, ReportDisplayFormat(ReportDisplayFormat::Kind::Numeric, "%2.2f"));
    // Both memos are in the same band, so the field memo must start at or past AD's right edge,
    // 120 + 300 = 420, to stay clear of it.
    QVERIFY(sum->left >= ad->left + ad->width); // placed right of what the band held
    QCOMPARE(p->bands()[3]->objects().size(), size_t(1));
    QCOMPARE(p->bands()[3]->objects()[0]->kind(), ReportObject::Kind::Line);
    QCOMPARE(back->variables().size(), size_t(1));
    // The lookup succeeds with the name in another case, while the stored entry keeps the case it
    // was typed in.
    QCOMPARE(back->variable("baslik"), QString("Misafir listesi"));
    QCOMPARE(back->variables()[0].first, QString("Baslik"));
}

// Moves bands, objects and pages, moves an object to another band, deletes a band, an object and a
// page, then undoes every step and requires the report's XML to match the starting design exactly.
void TestBandReportDesigner::deleteMoveAndUndo() {
    auto design = smallDesign();
    // A second page makes page moves and page deletion possible; it holds one empty data band.
    design->addPage("Page2")->addBand(BandType::MasterData, "MasterData2", 20);
    d->setReport(design.get());
    const QByteArray original = BandReportFile::toXml(*design);
    QVERIFY(!d->canUndo());

    // Bands up and down in their page.
    chooseInTree("PageFooter1");
    // PageFooter1 is the last band of its page, so moving it down is disabled.
    QVERIFY(!d->findChild<QAction*>("actMoveDown")->isEnabled());
    trigger("actMoveUp");
    QCOMPARE(bandNames(design->page(0)), (QStringList{"ReportTitle1", "PageFooter1", "MasterData1"}));
    // The selection follows the moved band to its new index, so moving it down right after
    // restores the order.
    QCOMPARE(d->selection(), (BandDesignPath{0, 1, -1}));
    trigger("actMoveDown");
    QCOMPARE(bandNames(design->page(0)), (QStringList{"ReportTitle1", "MasterData1", "PageFooter1"}));

    // Objects in drawing order.
    chooseInTree("ODA");
    // In the data band ODA is drawn first and AD second; moving ODA down swaps them, and the
    // selection follows ODA to index 1.
    trigger("actMoveDown");
    QCOMPARE(objectNames(design->page(0)->bands()[1].get()), (QStringList{"AD", "ODA"}));
    QCOMPARE(d->selection(), (BandDesignPath{0, 1, 1}));

    // Pages.
    chooseInTree("Page2");
    trigger("actMoveUp");
    QCOMPARE(design->page(0)->name, QString("Page2"));
    QCOMPARE(design->page(1)->name, QString("Page1"));
    // The page move is the last step taken, so a single undo restores Page1 to the front.
    trigger("actUndo");
    QCOMPARE(design->page(0)->name, QString("Page1"));

    // An object moved to another band through its band property keeps its place there.
    chooseInTree("AD");
    // Choosing another band in the band combo moves AD into PageFooter1 after its existing object
    // PF, without changing AD's left of 110.
    editor<QComboBox>("band")->setCurrentText("PageFooter1");
    QCOMPARE(objectNames(design->page(0)->bands()[2].get()), (QStringList{"PF", "AD"}));
    QCOMPARE(d->selection(), (BandDesignPath{0, 2, 1}));
    QCOMPARE(design->findObject("AD")->left, 110.0);
    // Undoing the band change puts AD back in MasterData1, so the band deletion below takes the
    // same two memos as before.
    trigger("actUndo");

    // Deleting a band takes its objects; undo brings both back.
    const int items = treeItems();
    chooseInTree("MasterData1");
    trigger("actDelete");
    QCOMPARE(bandNames(design->page(0)), (QStringList{"ReportTitle1", "PageFooter1"}));
    QVERIFY(!design->findObject("ODA"));
    // The tree loses three rows: the band and its two memos.
    QCOMPARE(treeItems(), items - 3);
    // PageFooter1 moves up into the deleted band's index 1 and is selected in its place.
    QCOMPARE(d->selection(), (BandDesignPath{0, 1, -1}));
    // Del in the tree deletes; in a property editor it only edits.
    chooseInTree("PF");
    // The Delete key test needs a focused active window, since keys go to the focus widget and
    // only an active window hands them on.
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    auto* name = editor<QLineEdit>("name");
    name->setFocus();
    name->setCursorPosition(0);
    // With the cursor at position 0, Delete removes the first character of the editor text, PF
    // becomes F, and the object keeps its name until the edit is committed.
    QTest::keyClick(name, Qt::Key_Delete);
    QCOMPARE(name->text(), QString("F"));
    QVERIFY(design->findObject("PF"));
    // The editor text is put back so that no rename of PF is committed when focus moves to the
    // tree.
    name->setText("PF");
    auto* tree = d->findChild<QTreeWidget*>("tvDesign");
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Delete);
    QVERIFY(!design->findObject("PF"));
    QVERIFY(design->findBand("PageFooter1")->objects().empty());
    QCOMPARE(d->selection(), (BandDesignPath{0, 1, -1})); // the band that held it
    chooseInTree("Page2");
    trigger("actDelete");
    QCOMPARE(design->pages().size(), size_t(1));

    // Every recorded step is undone until no undo is left, so the XML must match the state saved
    // before any edit, and the tree must have its starting row count.
    while (d->canUndo())
        trigger("actUndo");
    QCOMPARE(BandReportFile::toXml(*design), original);
    QCOMPARE(treeItems(), items);
}

// Moves a memo on the sketch with the keyboard and by dragging, and checks the property editor
// follows, and that the drag and the nudges undo as separate steps.
void TestBandReportDesigner::dragAndNudge() {
    auto design = smallDesign();
    d->setReport(design.get());
    auto* surface = d->findChild<BandDesignSurface*>();
    QVERIFY(surface);
    ReportObject* ad = design->findObject("AD");
    // The sketch may be drawn smaller than the design to fit its window.
    const qreal zoom = surface->zoom();
    // objectArea is given in design units, so it is scaled by the zoom to get the widget pixel at
    // the centre of band 1, object 1, which is AD.
    const QPoint at = (surface->objectArea(1, 1).center() * zoom).toPoint();
    QTest::mouseClick(surface, Qt::LeftButton, {}, at);
    QCOMPARE(d->selection(), (BandDesignPath{0, 1, 1}));

    // From AD's left of 110 and top of 2, Shift+Right moves 8 units and a plain Down moves 1,
    // giving left 118 and top 3.
    QTest::keyClick(surface, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(surface, Qt::Key_Down);
    QCOMPARE(ad->left, 118.0);
    QCOMPARE(ad->top, 3.0);
    QCOMPARE(editor<QDoubleSpinBox>("left")->value(), 118.0);

    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    // The middle move stands for a drag that passes through intermediate positions; only the
    // release point decides the final place.
    QTest::mouseMove(surface, at + QPoint(20, 0));
    QTest::mouseMove(surface, at + QPoint(40, 1));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at + QPoint(40, 1));
    // A drag of 40 pixels is converted to design units and rounded; at a zoom of 0.5, for example,
    // that is 80 units, giving a left of 198.
    QCOMPARE(ad->left, 118.0 + qRound(40 / zoom));
    QCOMPARE(ad->top, 3.0 + qRound(1 / zoom));
    QCOMPARE(editor<QDoubleSpinBox>("top")->value(), ad->top);

    // The drag is one step, the nudges one more.
    trigger("actUndo");
    QCOMPARE(design->findObject("AD")->left, 118.0);
    trigger("actUndo");
    QCOMPARE(design->findObject("AD")->left, 110.0);
    QVERIFY(!d->canUndo());
}

// Each row names the object to select, the property to edit, the bad text to type, and a part of
// the error message the designer must show for it.
void TestBandReportDesigner::badExpressionKeepsOldValue_data() {
    QTest::addColumn<QString>("object"); // the memo, or a band for its condition
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown field") << "AD"
                                   << "text"
                                   << "[frDB.\"YOK\"]"
                                   << "Bilinmeyen alan frDB.\"YOK\"";
    QTest::newRow("unknown slot") << "AD"
                                  << "text"
                                  << "[frDB9.\"AD\"]"
                                  << "Bilinmeyen veri kümesi";
    QTest::newRow("open bracket") << "AD"
                                  << "text"
                                  << "Ad [frDB.\"AD\""
                                  << "Kapanmayan '['";
    QTest::newRow("dangling operator") << "AD"
                                       << "text"
                                       << "[1 +]"
                                       << "1 +";
    QTest::newRow("unknown name") << "AD"
                                  << "text"
                                  << "[Tanimsiz]"
                                  << "Bilinmeyen ad 'Tanimsiz'";
    QTest::newRow("sum over no data band") << "AD"
                                           << "text"
                                           << "[SUM(<frDB.\"ODA\">,PageFooter1)]"
                                           << "'PageFooter1' bir veri bandı değil";
    // With no band argument, a sum placed in the title is refused, while the same sum in the data
    // band is accepted in checkAgreesWithEngine.
    QTest::newRow("sum in the title without a band") << "Title"
                                                     << "text"
                                                     << "[SUM(<frDB.\"ODA\">)]"
                                                     << "Toplamın bandı belirtilmeli";
    QTest::newRow("highlight") << "AD"
                               << "highlight"
                               << "<Line#> mod"
                               << "mod";
    // The group condition is typed into the band GroupHeader1, which the test inserts itself,
    // since smallDesign has no group header.
    QTest::newRow("group condition") << "GroupHeader1"
                                     << "condition"
                                     << "frDB.\"ODA\" = ("
                                     << "frDB.\"ODA\" = (";
}

void TestBandReportDesigner::badExpressionKeepsOldValue() {
    QFETCH(QString, object);
    QFETCH(QString, key);
    QFETCH(QString, bad);
    QFETCH(QString, message);
    auto design = smallDesign();
    // A raw pointer to the band is kept for setting its condition, while ownership goes to the
    // page through insertBand.
    ReportBand* group = std::make_unique<ReportBand>(BandType::GroupHeader, "GroupHeader1").release();
    group->condition = "frDB.\"ODA\"";
    design->page(0)->insertBand(1, std::unique_ptr<ReportBand>(group));
    // The highlight is given a valid starting value so the highlight row can check that a bad
    // entry leaves it in place.
    design->findMemo("AD")->highlight.condition = "<Line#> mod 2";
    d->setReport(design.get());
    d->setSlotFields("frDB", {"ODA", "AD"});
    chooseInTree(object);

    // Reads the stored value the row's property refers to: a band condition, a memo highlight, or
    // a memo text.
    auto value = [&]() -> QString {
        if (key == "condition") return design->findBand(object)->condition;
        if (key == "highlight") return design->findMemo(object)->highlight.condition;
        return design->findMemo(object)->text;
    };
    const QString before = value();
    const QByteArray k = key.toLatin1();
    // As it is typed, the fault shows; the stored value is untouched.
    QWidget* w = d->propertyEditor(k);
    QVERIFY(w);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->selectAll();
        keys(line, bad);
    } else {
        // Any editor that is not a single-line editor is taken to be the multi-line one, the same
        // two types type() handles.
        auto* plain = qobject_cast<QPlainTextEdit*>(w);
        plain->selectAll();
        keys(plain, bad);
    }
    QVERIFY2(d->errorText().contains(message), qPrintable(d->errorText()));
    QCOMPARE(value(), before);
    // Done with it: refused whole, the editor shows the value kept.
    QTest::keyClick(w, Qt::Key_Return, key == "text" ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(value(), before);
    // After a refused commit the editor shows the kept value again instead of the bad text, and
    // the error adds that the previous value was kept.
    QCOMPARE(shown(k), before);
    QVERIFY2(d->errorText().contains(message), qPrintable(d->errorText()));
    QVERIFY(d->errorText().contains("önceki değer korundu"));
    // A refused value neither marks the design as modified nor leaves an undo step.
    QVERIFY(!d->isModified());
    QVERIFY(!d->canUndo());
    // A good value is taken and the message goes.
    const QString good = key == "text" ? "[frDB.\"ODA\"] / [Page#]" : "frDB.\"AD\" <> ''";
    type(k, good);
    QCOMPARE(value(), good);
    QCOMPARE(d->errorText(), QString());
    QVERIFY(d->isModified());
    QVERIFY(d->canUndo());
}

// Picks a custom fill colour through the colour dialog, checks that cancelling keeps it, then
// loads a picture from a file and checks that a file which is not an image is refused and that
// undo clears the image.
void TestBandReportDesigner::otherColourAndPicture() {
    auto design = smallDesign();
    d->setReport(design.get());
    chooseInTree("ODA");
    // A colour of the colour dialog, stored as the designs hold colours (BGR).
    m_ui.onModal([](QDialog* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        if (!colours) return int(mrCancel);
        colours->setCurrentColor(QColor(0x12, 0x34, 0x56));
        return int(mrOk);
    });
    auto* fill = editor<QComboBox>("fillColor");
    fill->setCurrentIndex(fill->count() - 1); // "Diğer…"
    // The colour is stored with blue in the high byte and red in the low one, so red 0x12, green
    // 0x34, blue 0x56 becomes 0x563412.
    QCOMPARE(design->findMemo("ODA")->fillColor, quint32(0x563412));
    QCOMPARE(fill->currentText(), QString("$00563412"));
    // Cancelled: nothing changes, the combo shows the colour kept.
    fill->setCurrentIndex(fill->count() - 1);
    QCOMPARE(design->findMemo("ODA")->fillColor, quint32(0x563412));
    QCOMPARE(fill->currentText(), QString("$00563412"));

    // A picture in the title band, its image from a file; a file that is no image is refused.
    QTemporaryDir dir;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(dir.filePath("LOGO.PNG")));
    QFile junk(dir.filePath("junk.png"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    chooseInTree("ReportTitle1");
    trigger("actAddPicture");
    // The title band already holds the Title memo, so the picture becomes its object 1.
    QCOMPARE(d->selection(), (BandDesignPath{0, 0, 1}));
    // Earlier messages are cleared so the check below finds only the message for the junk file.
    m_ui.clear();
    m_ui.answerFile(junk.fileName());
    editor<QPushButton>("image")->click();
    QVERIFY(m_ui.texts().contains("Resim okunamadı: " + junk.fileName()));
    // The junk file has a .png name but no image data; it is refused and the picture's image stays
    // null.
    QVERIFY(design->findPicture("Picture1")->image.isNull());
    m_ui.answerFile(dir.filePath("LOGO.PNG"));
    editor<QPushButton>("image")->click();
    QCOMPARE(design->findPicture("Picture1")->image.size(), QSize(40, 20));
    // After loading, the button shows the image size in pixels as its label.
    QCOMPARE(editor<QPushButton>("image")->text(), QString("40 × 20 (değiştir…)"));
    trigger("actUndo");
    QVERIFY(design->findPicture("Picture1")->image.isNull());
}

// Each row places one probe memo text in a band; some rows are valid and some are not, and the
// test requires designer and engine to give the same verdict either way.
void TestBandReportDesigner::checkAgreesWithEngine_data() {
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "MasterData1"
                           << "Oda";
    QTest::newRow("field") << "MasterData1"
                           << "[frDB.\"ODA\"]";
    QTest::newRow("nested and quoted") << "MasterData1"
                                       << "[frDB.\"AD\" + ']']";
    QTest::newRow("open") << "MasterData1"
                          << "[frDB.\"AD\"";
    QTest::newRow("variable") << "MasterData1"
                              << "[Baslik]";
    QTest::newRow("unknown name") << "MasterData1"
                                  << "[Baslık2]";
    QTest::newRow("sum in data band") << "MasterData1"
                                      << "[SUM(<frDB.\"ODA\">)]";
    QTest::newRow("sum in title") << "ReportTitle1"
                                  << "[SUM(<frDB.\"ODA\">)]";
    QTest::newRow("sum over master in title") << "ReportTitle1"
                                              << "[SUM(<frDB.\"ODA\">,MasterData1)]";
    QTest::newRow("sum over footer") << "PageFooter1"
                                     << "[SUM(<frDB.\"ODA\">,PageFooter1)]";
    QTest::newRow("count of band") << "PageFooter1"
                                   << "[COUNT(MasterData1)]";
    QTest::newRow("sum in sum") << "MasterData1"
                                << "[SUM(SUM(<frDB.\"ODA\">))]";
    QTest::newRow("slot") << "MasterData1"
                          << "[frDB7.\"ODA\"]";
    QTest::newRow("specials") << "PageFooter1"
                              << "[Page#] / [TotalPages#] [Date] [Time] [Line#]";
    QTest::newRow("logic") << "MasterData1"
                           << "[(frDB.\"ODA\" > 3) and not (frDB.\"AD\" = '')]";
}

// A memo named Probe is added so the engine's error, if any, is prefixed with that name, and the
// designer's check of the same text can be compared with it word for word.
void TestBandReportDesigner::checkAgreesWithEngine() {
    // What the designer takes the engine compiles, and what it refuses the engine refuses.
    QFETCH(QString, band);
    QFETCH(QString, text);
    auto design = smallDesign();
    // The variable makes [Baslik] a known name, while the row with [Baslık2] stays unknown.
    design->setVariable("Baslik", "Liste");
    ReportPage* page = design->page(0);
    ReportBand* b = page->findBand(band);
    b->addMemo("Probe", QRectF(0, 0, 100, 16), text);
    // The check is given the report, page and band that will hold the memo; an empty result means
    // the designer accepts the text.
    const QString designerSays = BandDesignCheck(*design, page, b, nullptr).checkMemoText(text);
    BandReportEngine engine(*design);
    PreparedReport out;
    const bool engineTakes = engine.prepare(out);
    QVERIFY2(designerSays.isEmpty() == engineTakes, qPrintable(designerSays + " / " + engine.errorString()));
    // When both refuse, the engine's message must be the designer's message after the object's
    // name and a colon.
    if (!engineTakes) QCOMPARE(engine.errorString(), QStringLiteral("Probe: ") + designerSays);
}

// Renaming is refused for a name another object holds in another case and for an empty name; the
// object's own name in another case is accepted, and renaming a data band updates a header band
// that names it.
void TestBandReportDesigner::badNameRefused() {
    auto design = smallDesign();
    d->setReport(design.get());
    chooseInTree("AD");
    // ODA already exists, so the lower-case oda is refused and AD keeps its name.
    type("name", "oda"); // another object's, in another case
    QCOMPARE(design->findObject("AD")->name, QString("AD"));
    QVERIFY2(d->errorText().contains("zaten kullanılıyor"), qPrintable(d->errorText()));
    editor<QLineEdit>("name")->clear();
    QTest::keyClick(editor<QLineEdit>("name"), Qt::Key_Return);
    QCOMPARE(design->findObject("AD")->name, QString("AD"));
    QVERIFY2(d->errorText().contains("boş olamaz"), qPrintable(d->errorText()));
    // The same letters as its own name in another case are accepted, and the error clears.
    type("name", "ad"); // its own, in another case
    QCOMPARE(design->findObject("ad")->name, QString("ad"));
    QCOMPARE(d->errorText(), QString());

    // Renaming a data band carries the bands that serve it along.
    ReportBand* header =
        design->page(0)->insertBand(1, std::make_unique<ReportBand>(BandType::Header, "Header1"));
    header->dataBand = "MasterData1";
    // The design is given again so the designer shows the header band inserted directly into the
    // report.
    d->setReport(design.get());
    chooseInTree("MasterData1");
    type("name", "Misafirler");
    QCOMPARE(header->dataBand, QString("Misafirler"));
}

// A file whose XML the designer does not accept must be refused on open and on save, with the same
// message each time, leaving the open design and the file on disk as they were.
void TestBandReportDesigner::foreignFileRefusedUntouched() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Fatura.FR3");
    const QByteArray foreign = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Report Version=\"4\">"
                               "<Page Name=\"Page1\"/></Report>\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(foreign);
    }
    auto design = smallDesign();
    d->setReport(design.get());
    // The XML of the design before the open attempt is kept, to show that the failed open changed
    // nothing.
    const QByteArray before = BandReportFile::toXml(*design);

    // Opening it: the message, the design as it was.
    m_ui.answerFile(path);
    trigger("actOpen");
    QVERIFY2(m_ui.texts().contains(BandReportFile::notOursMessage(path)),
             qPrintable(m_ui.texts().join('\n')));
    QCOMPARE(BandReportFile::toXml(*design), before);
    QCOMPARE(d->fileName(), QString());

    // Saving over it: the message, the file as it was, the design still unsaved.
    chooseInTree("ODA");
    // An edit is made so the design is modified and the failed save can be seen to leave it
    // unsaved.
    editor<QDoubleSpinBox>("left")->setValue(5);
    m_ui.clear();
    m_ui.answerFile(path);
    trigger("actSaveAs");
    QVERIFY2(m_ui.texts().contains(BandReportFile::notOursMessage(path)),
             qPrintable(m_ui.texts().join('\n')));
    QCOMPARE(readAll(path), foreign);
    QVERIFY(d->isModified());
    QCOMPARE(d->fileName(), QString());

    // Given as the file to save to, it is refused the same way.
    m_ui.clear();
    // Setting the file name directly skips the file dialog, so Save tries to write the foreign
    // file itself.
    d->setFileName(path);
    trigger("actSave");
    QVERIFY(m_ui.texts().contains(BandReportFile::notOursMessage(path)));
    QCOMPARE(readAll(path), foreign);
    // Loading the same file directly through the designer also fails.
    QVERIFY(!d->loadFile(path));
}

void TestBandReportDesigner::previewProducesPages() {
    auto design = smallDesign();
    d->setReport(design.get());
    // 150 rows of a room number and a guest name fill the two fields the master band's memos read.
    QList<QVariantList> rows;
    for (int i = 1; i <= 150; ++i)
        rows << QVariantList{100 + i, QStringLiteral("Misafir %1").arg(i)};
    MemoryReportData data({"ODA", "AD"}, rows);
    d->setData("frDB", &data);
    // The page count starts at -1, so if the preview dialog never opens, the count check below
    // fails.
    int pages = -1;
    QStringList firstPage;
    m_ui.onModal([&](QDialog* dialog) {
        auto* view = dialog->findChild<QPrintPreviewWidget*>();
        if (!view) return int(mrCancel);
        // The preview widget may not have drawn its pages yet, so a preview update is forced
        // before the page count is read.
        view->updatePreview();
        pages = view->pageCount();
        return int(mrOk);
    });
    trigger("actPreview");
    // Exactly one modal run is recorded, and it names the preview dialog, so no error message came
    // first.
    QCOMPARE(m_ui.calls().size(), 1);
    QCOMPARE(m_ui.calls()[0].kind, QString("runModal"));
    QCOMPARE(m_ui.calls()[0].text, QString("BandReportPreview"));
    // 150 rows of 20 units with a title and a page footer: more than one A4 page.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
}

// A broken memo text placed straight in the design, not through the editor, must make the preview
// show an error naming the memo instead of opening.
void TestBandReportDesigner::previewOfBrokenDesignShowsError() {
    auto design = smallDesign();
    design->findMemo("AD")->text = "[frDB.\"AD\" +]"; // as a file may hold it
    d->setReport(design.get());
    trigger("actPreview");
    QCOMPARE(m_ui.calls().size(), 1);
    QCOMPARE(m_ui.calls()[0].kind, QString("messageBox"));
    QVERIFY2(m_ui.calls()[0].text.startsWith("AD: "), qPrintable(m_ui.calls()[0].text));
}

// Closing a modified design asks whether to save: Cancel keeps the window open and its result
// unchanged, No closes it with the Cancel result.
void TestBandReportDesigner::closeAsksToSave() {
    auto design = smallDesign();
    d->setReport(design.get());
    chooseInTree("ODA");
    editor<QDoubleSpinBox>("left")->setValue(7);
    QVERIFY(d->isModified());
    // The result is set to -1 beforehand so it can be seen that the cancelled close left it alone.
    d->setResult(-1);
    m_ui.answer(mrCancel);
    d->findChild<QPushButton*>("btnClose")->click();
    QVERIFY(d->isVisible());
    QCOMPARE(d->result(), -1);
    m_ui.answer(mrNo);
    // Escape closes the same way as the close button, and asks the same question again.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(mrCancel));
    // One question is recorded for each close attempt, and the second one is a message box with
    // the question icon.
    QCOMPARE(m_ui.calls().size(), 2);
    QCOMPARE(m_ui.calls()[1].kind, QString("messageBox"));
    QCOMPARE(m_ui.calls()[1].icon, MsgIcon::Question);
}

// Fields added to the selected band one after another stand side by side, each right of the
// one before, in a new row once the page width is reached; never on each other or on what the
// band held. The file saved reads back the same.
void TestBandReportDesigner::insertedFieldsStandApart_data() {
    // Each row gives the memos the master band already holds and the number of fields to insert
    // after them.
    QTest::addColumn<QList<QRectF>>("held"); // what the master band holds before
    QTest::addColumn<int>("fields");
    QTest::newRow("empty band") << QList<QRectF>{} << 4;
    // A memo spanning the full 718-unit width leaves no room in the first row, so the fields must
    // go below it.
    QTest::newRow("the converter's filler memo") << QList<QRectF>{QRectF(0, 0, 718, 20)} << 4;
    QTest::newRow("a memo near the right edge") << QList<QRectF>{QRectF(600, 2, 110, 16)} << 3;
    // Nine fields after a 100-unit memo do not fit in one row, so they have to start a new row.
    QTest::newRow("more than a row holds") << QList<QRectF>{QRectF(0, 2, 100, 16)} << 9;
}

void TestBandReportDesigner::insertedFieldsStandApart() {
    QFETCH(QList<QRectF>, held);
    QFETCH(int, fields);
    QTemporaryDir dir;
    const QString path = dir.filePath("Alanlar.FR3");
    auto design = std::make_unique<BandReport>();
    // The guard runs before the local design is destroyed, since it is declared after it, so the
    // designer never keeps a pointer to a freed report.
    auto release = qScopeGuard([&] { d->setReport(nullptr); });
    ReportPage* p = design->addPage("Page1");
    ReportBand* master = p->addBand(BandType::MasterData, "MasterData1", 20);
    master->dataSlot = "frDB";
    for (int i = 0; i < held.size(); ++i)
        master->addMemo(QStringLiteral("Memo%1").arg(i + 4), held[i], "");
    d->setReport(design.get());
    QStringList names;
    for (int i = 0; i < fields; ++i)
        names << QStringLiteral("ALAN%1").arg(i);
    d->setSlotFields("frDB", names);
    chooseInTree("MasterData1");
    auto* tree = d->findChild<QTreeWidget*>("tvFields");
    for (int i = 0; i < fields; ++i) {
        // Field i is the i-th child of the frDB entry in the field list, in the order the names
        // were given.
        tree->setCurrentItem(tree->topLevelItem(0)->child(i));
        d->findChild<QPushButton*>("btnInsertField")->click();
        // Inserting a field selects the new memo, so the band is selected again before the next
        // field is inserted.
        chooseInTree("MasterData1");
    }
    m_ui.answerFile(path);
    trigger("actSave");
    std::unique_ptr<BandReport> back = BandReportFile::load(path);
    QVERIFY(back);
    const ReportPage* page = back->page(0);
    const ReportBand* band = page->bands()[0].get();
    QCOMPARE(int(band->objects().size()), int(held.size()) + fields);
    QList<QRectF> rects;
    for (const auto& o : band->objects())
        rects << o->rect();
    for (int i = 0; i < rects.size(); ++i) {
        // A small tolerance absorbs rounding from the save and reload, so an edge exactly on the
        // page or band border still passes.
        QVERIFY2(rects[i].left() >= 0 && rects[i].right() <= page->contentWidth() + 0.01,
                 qPrintable(QStringLiteral("%1 leaves the page").arg(band->objects()[i]->name)));
        QVERIFY2(rects[i].bottom() <= band->height + 0.01,
                 qPrintable(QStringLiteral("%1 leaves the band").arg(band->objects()[i]->name)));
        for (int j = 0; j < i; ++j)
            QVERIFY2(
                !rects[i].intersected(rects[j]).isValid() || rects[i].intersected(rects[j]).isEmpty(),
                qPrintable(
                    QStringLiteral("%1 lies on %2").arg(band->objects()[i]->name, band->objects()[j]->name)));
    }
    // In reading order: each field right of the one before, or lower down at the left.
    for (int i = int(held.size()) + 1; i < rects.size(); ++i) {
        const QRectF &a = rects[i - 1], &b = rects[i];
        QVERIFY2((b.top() == a.top() && b.left() >= a.right()) || (b.top() >= a.bottom() && b.left() == 0),
                 qPrintable(QStringLiteral("field %1 out of order").arg(i)));
    }
}

QTEST_MAIN(TestBandReportDesigner)
#include "tst_bandreport_designer.moc"
