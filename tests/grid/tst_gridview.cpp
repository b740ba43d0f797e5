// The grid's focus against the dataset's cursor, its selection, its columns and sorting in
// server and local mode.
#include "DataSetModel.h"
#include "GridBandHeader.h"
#include "GridFixture.h"
#include "GridHeaderView.h"
#include "TranslatableComponent.h"

#include <QLineEdit>

#include <QSignalSpy>

// Each test builds a new GridFixture in init() and opens it with "RES" and "KNO"; cleanup()
// destroys it, so no cursor, sort or selection passes from one test to the next.
class TestGridView : public QObject {
    Q_OBJECT
    std::unique_ptr<GridFixture> fx;

    // Clicks the middle of the column's header section at half the header's height, so the click
    // lands on the right section however columns have been sized or scrolled. The modifiers go
    // with the click, which is how Shift and Control reach the header's sort handling.
    void clickHeader(const QString& field, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        StdGridColumn* c = fx->grid->columnByFieldName(field);
        QHeaderView* h = fx->grid->header();
        // The x position is the section's left edge in viewport coordinates plus half its width; a
        // section at 120 that is 80 wide is clicked at 160.
        QPoint at(h->sectionViewportPosition(c->section()) + h->sectionSize(c->section()) / 2,
                  h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, at);
    }
    // Lists the sort keys in the order sortedColumns() returns them and appends " DESC" to
    // descending ones, so a two-key sort reads {"MADI1 DESC", "DURUM"}.
    QStringList sortState() const {
        QStringList out;
        for (StdGridColumn* c : fx->grid->sortedColumns())
            out << c->FieldName() + (c->SortOrder() == GridSortOrder::Descending ? " DESC" : "");
        return out;
    }

private slots:
    // Qt Test calls init() before every test function, so each test starts on a newly opened
    // dataset with six records.
    void init() {
        fx = std::make_unique<GridFixture>();
        fx->open("RES", "KNO");
    }
    void cleanup() { fx.reset(); }

    // There is one column per dataset field, in field order, and the header has exactly as many
    // sections as there are fields.
    void columnsFollowTheFields() {
        QStringList names;
        for (StdGridColumn* c : fx->grid->columns())
            names << c->FieldName();
        QCOMPARE(names, fx->ds->FieldNames());
        QCOMPARE(fx->grid->header()->count(), fx->ds->FieldCount());
        // Another open makes new fields; the columns bind to them by name.
        TField* before = fx->grid->columnByFieldName("MADI1")->Field();
        // A reopen replaces the field objects; the check is that the column now points at the
        // field FieldByName returns after the reopen.
        ReopenDataSet(fx->ds.get());
        QVERIFY(fx->grid->columnByFieldName("MADI1")->Field() != nullptr);
        QCOMPARE(fx->grid->columnByFieldName("MADI1")->Field(), fx->ds->FieldByName("MADI1"));
        Q_UNUSED(before);
        // The fixture's six records, which the later tests rely on, with KNO running 1 to 6 in
        // unsorted order.
        QCOMPARE(fx->grid->proxy()->rowCount(), 6);
    }

    // Moving the dataset's cursor moves the grid's focus, and each move emits focusedRowChanged
    // with the new row as its second argument.
    void focusAndCursorFollowEachOther() {
        QSignalSpy rows(fx->grid.get(), &StdGridView::focusedRowChanged);
        fx->ds->Last();
        // Focus rows count from 0 while record numbers count from 1, so Last() on six records
        // focuses row 5.
        QCOMPARE(fx->grid->focusedRow(), 5);
        QVERIFY(fx->grid->proxy()->recordRow(fx->grid->currentIndex()) == 5);
        // With no sort, the rows follow KNO upwards, so the record with KNO 3 shows at row 2.
        QVERIFY(fx->ds->Locate("KNO", 3));
        QCOMPARE(fx->grid->focusedRow(), 2);
        QCOMPARE(rows.last().at(1).toInt(), 2);

        // A click on a row moves the dataset there.
        QTest::mouseClick(fx->grid->viewport(), Qt::LeftButton, {}, fx->cellCenter(3, "MADI1"));
        // A click on view row 3 puts the dataset on record 4, the same 0-based row against 1-based
        // RecNo offset.
        QCOMPARE(fx->ds->RecNo(), 4);
        QCOMPARE(fx->ds->FieldByName("MADI1")->AsString(), QString("Deniz Ak"));
        QCOMPARE(fx->grid->focusedColumn()->FieldName(), QString("MADI1"));
        // Keys too.
        QTest::keyClick(fx->grid.get(), Qt::Key_Down);
        // Down from row 3 moves the dataset one record on, to KNO 5.
        QCOMPARE(fx->ds->FieldByName("KNO")->AsInteger(), 5);
        // The spy starts after the Down key, so it counts only the column change made by Right.
        QSignalSpy cols(fx->grid.get(), &StdGridView::focusedColumnChanged);
        QTest::keyClick(fx->grid.get(), Qt::Key_Right);
        // Right moves the focus one column, from MADI1 to CITARIHI, and leaves the record where it
        // was; no row change is emitted, so rows.last() still holds row 4 from the Down key.
        QCOMPARE(cols.size(), 1);
        QCOMPARE(cols.first().at(1).value<StdGridColumn*>()->FieldName(), QString("CITARIHI"));
        QCOMPARE(fx->ds->FieldByName("KNO")->AsInteger(), 5);
        QCOMPARE(rows.last().at(1).toInt(), 4);
    }

    // The selected rows and the focused row are kept apart while multi-select is on.
    void selectionIsApartFromTheFocus() {
        fx->grid->setMultiSelect(true);
        QTest::mouseClick(fx->grid->viewport(), Qt::LeftButton, {}, fx->cellCenter(1, "MADI1"));
        QTest::mouseClick(fx->grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          fx->cellCenter(3, "MADI1"));
        // The Control click adds row 3 without dropping row 1, while the dataset follows the last
        // click to record 4.
        QCOMPARE(fx->grid->selectedRows(), (QList<int>{1, 3}));
        QCOMPARE(fx->ds->RecNo(), 4);
        // The dataset moves; the user's selection stays.
        fx->ds->First();
        // First() moves the focus to row 0 but leaves the selected rows as they were.
        QCOMPARE(fx->grid->focusedRow(), 0);
        QCOMPARE(fx->grid->selectedRows(), (QList<int>{1, 3}));
        // selectAll covers all six rows and clearSelection brings the count back to zero.
        fx->grid->selectAll();
        QCOMPARE(fx->grid->selectedRowCount(), 6);
        fx->grid->clearSelection();
        QCOMPARE(fx->grid->selectedRowCount(), 0);

        // With one row at a time the selection is the focused row.
        fx->grid->setMultiSelect(false);
        // With multi-select off the selection follows the focused row, so after Last() it holds
        // row 5 alone.
        fx->ds->Last();
        QCOMPARE(fx->grid->selectedRows(), (QList<int>{5}));
    }

    // In server mode a header click records the sort keys and emits the signals, but the rows keep
    // the order the dataset delivered.
    void serverModeRecordsTheSortAndLeavesTheRows() {
        fx->grid->setServerMode(true);
        QSignalSpy sorting(fx->grid.get(), &StdGridView::sortingChanged);
        QSignalSpy titles(fx->grid.get(), &StdGridView::titleClicked);
        // The KNO texts in their first order, kept to show that no header click reorders the rows.
        const QStringList order = fx->columnTexts("KNO");
        clickHeader("MADI1");
        // One click gives exactly one sortingChanged and one titleClicked.
        QCOMPARE(sorting.size(), 1);
        QCOMPARE(titles.size(), 1);
        QCOMPARE(sortState(), QStringList{"MADI1"});
        QCOMPARE(fx->columnTexts("KNO"), order);
        // Shift on a new column adds it as the next key; Shift on an existing key flips its
        // direction in place; Control on a key removes it.
        clickHeader("DURUM", Qt::ShiftModifier);
        QCOMPARE(sortState(), (QStringList{"MADI1", "DURUM"}));
        clickHeader("MADI1", Qt::ShiftModifier);
        QCOMPARE(sortState(), (QStringList{"MADI1 DESC", "DURUM"}));
        clickHeader("DURUM", Qt::ControlModifier);
        QCOMPARE(sortState(), QStringList{"MADI1 DESC"});
        // Four clicks, four sortingChanged signals, and the rows still in their first order.
        QCOMPARE(sorting.size(), 4);
        QCOMPARE(fx->columnTexts("KNO"), order);

        // The form orders on the server and reopens: the rows come as sent, the sort stays.
        fx->ds->eOrder = "MADI1 DESC";
        // With eOrder set the reopened dataset sends KNO 6 down to 1; the grid shows that order
        // and still holds its recorded sort.
        ReopenDataSet(fx->ds.get());
        QCOMPARE(sortState(), QStringList{"MADI1 DESC"});
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"6", "5", "4", "3", "2", "1"}));
        // A plain click sorts by that column alone.
        clickHeader("ODA");
        // A click without modifiers replaces every recorded key with the clicked column.
        QCOMPARE(sortState(), QStringList{"ODA"});
    }

    // Without server mode the grid reorders the rows itself and keeps the dataset's cursor apart
    // from where a record shows.
    void localModeSortsItself() {
        clickHeader("MADI1");
        // In the Turkish alphabet, without regard to case.
        QCOMPARE(fx->columnTexts("MADI1"),
                 (QStringList{"Ali Veli", "Ayşe Kaya", "Can Demir", "Deniz Ak", "Ece Tan", "ışık Ilgaz"}));
        // A second plain click on the same column reverses the order; with this data KNO then
        // reads 6 down to 1.
        clickHeader("MADI1");
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"6", "5", "4", "3", "2", "1"}));
        // DURUM becomes the first key, the first Shift click adds ODA ascending and the second
        // flips it to descending.
        clickHeader("DURUM");
        clickHeader("ODA", Qt::ShiftModifier);
        clickHeader("ODA", Qt::ShiftModifier);
        QCOMPARE(sortState(), (QStringList{"DURUM", "ODA DESC"}));
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"6", "5", "3", "1", "4", "2"}));
        // The focus still names the dataset's record, wherever it shows.
        fx->ds->First();
        // After First() record 1 shows at view row 3, the fourth entry of 6, 5, 3, 1, 4, 2, while
        // focusedRow still reports dataset position 0.
        QCOMPARE(fx->grid->currentIndex().row(), 3);
        QCOMPARE(fx->grid->focusedRow(), 0);
        // The sort outlives a new read of the rows.
        fx->ds->Requery();
        // Requery reads the rows again and the two-key sort is applied to them once more.
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"6", "5", "3", "1", "4", "2"}));
        clickHeader("DURUM", Qt::ControlModifier);
        // Control on DURUM drops it from the keys, and the rows reorder by ODA descending alone.
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"6", "5", "4", "3", "2", "1"}));
    }

    // Each row pairs the names as inserted with the order one ascending click must give.
    void textSortsInTurkishOrder_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("c before ç") << QStringList{"Çelik", "Cem", "Can"}
                                    << QStringList{"Can", "Cem", "Çelik"};
        QTest::newRow("o before ö") << QStringList{"Ömer", "Osman"} << QStringList{"Osman", "Ömer"};
        QTest::newRow("ı before i, I with ı, İ with i") << QStringList{"İnci", "Irmak", "ilker", "ılgaz"}
                                                        << QStringList{"ılgaz", "Irmak", "ilker", "İnci"};
        QTest::newRow("ğ, ş, ü after their partners") << QStringList{"Ümit", "Şule", "Umut", "Uğur", "Sude"}
                                                      << QStringList{"Sude", "Şule", "Uğur", "Umut", "Ümit"};
        // Case never decides the order, and an accent outside the Turkish letters only breaks a
        // tie.
        QTest::newRow("case and other accents") << QStringList{"AYŞE", "José", "ahmet", "Jose", "Ali"}
                                                << QStringList{"ahmet", "Ali", "AYŞE", "Jose", "José"};
        // The accent decides only between otherwise equal strings: "Jose" before "José", but a
        // longer string still follows a shorter one it starts with.
        QTest::newRow("an accent only between equal letters")
            << QStringList{"Josef", "JOSÉE", "José", "Jose", "Jos"}
            << QStringList{"Jos", "Jose", "José", "JOSÉE", "Josef"};
    }
    void textSortsInTurkishOrder() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        // Each name becomes a row with KNO 1 to n in input order and DURUM 'G', so the input order
        // is the unsorted order.
        QString sql = "DELETE FROM RES;";
        for (int i = 0; i < names.size(); ++i)
            sql += QString("INSERT INTO RES (KNO, DURUM, MADI1) VALUES (%1, 'G', '%2');")
                       .arg(i + 1)
                       .arg(names[i]);
        // The SQL goes straight to the database file at fx->path, so the dataset sees the new rows
        // only after Requery.
        testsupport::ExecSqlite(fx->path, sql);
        fx->ds->Requery();
        clickHeader("MADI1");
        QCOMPARE(fx->columnTexts("MADI1"), sorted);
        // A second click gives descending order, expected as the ascending list reversed.
        clickHeader("MADI1");
        std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(fx->columnTexts("MADI1"), sorted);
    }

    // A reopen keeps the focus on the dataset's record wherever it lands, and drops the selection
    // and the open cell editor.
    void rowsReadAgainKeepTheFocusOnTheRecord() {
        fx->grid->setServerMode(true);
        fx->grid->setMultiSelect(true);
        fx->grid->setEditing(true);
        // The record with KNO 2 is current, row 4 is selected apart from it, and F2 opens the
        // editor named cellEditor on MADI1.
        fx->ds->Locate("KNO", 2);
        fx->grid->selectRow(4);
        fx->grid->setFocus();
        fx->grid->setFocusedColumn(fx->grid->columnByFieldName("MADI1"));
        QTest::keyClick(fx->grid.get(), Qt::Key_F2);
        QVERIFY(fx->grid->findChild<QLineEdit*>("cellEditor"));
        // The server sends the same number of rows in another order.
        fx->ds->eOrder = "MADI1 DESC";
        // The same six records come back in reverse order, which only reorders the rows.
        ReopenDataSet(fx->ds.get());
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"6", "5", "4", "3", "2", "1"}));
        // The focus follows the record to its new position: focusedRow equals RecNo - 1, and the
        // KNO shown on that row is the dataset's current KNO.
        QCOMPARE(fx->grid->focusedRow(), fx->ds->RecNo() - 1);
        QCOMPARE(fx->grid->proxy()->index(fx->grid->focusedRow(), 0).data().toString(),
                 fx->ds->FieldByName("KNO")->AsString());
        // What was selected and the open editor belonged to other records.
        QVERIFY(fx->grid->selectedRows().isEmpty());
        // QTRY_VERIFY polls because the editor may close only once events are processed; a
        // destroyed or hidden editor both pass.
        QTRY_VERIFY(!fx->grid->findChild<QLineEdit*>("cellEditor") ||
                    !fx->grid->findChild<QLineEdit*>("cellEditor")->isVisible());
        // A different number of rows builds the tree again.
        fx->ds->eFilter = "KNO > 2";
        // The filter leaves the four records with KNO 3 to 6, a different row count, and the focus
        // is still on the dataset's record.
        ReopenDataSet(fx->ds.get());
        QCOMPARE(fx->grid->proxy()->rowCount(), 4);
        QCOMPARE(fx->grid->focusedRow(), fx->ds->RecNo() - 1);
    }

    // With auto width on, the visible columns' widths add up to the viewport's width.
    void autoWidthAndBands() {
        fx->grid->setColumnAutoWidth(true);
        int total = 0;
        for (StdGridColumn* c : fx->grid->visibleColumns())
            total += fx->grid->header()->sectionSize(c->section());
        QCOMPARE(total, fx->grid->viewport()->width());
        fx->grid->resize(800, 360);
        // The header refits after the resize event is processed, hence the polling compare.
        QTRY_COMPARE(fx->grid->header()->length(), fx->grid->viewport()->width());
        fx->grid->setColumnAutoWidth(false);

        // Two bands; three columns are moved into band 1.
        fx->grid->setBands({"Rezervasyon", "Misafir"});
        fx->grid->setBandsVisible(true);
        for (const char* f : {"MADI1", "CITARIHI", "CISAATI"})
            fx->grid->columnByFieldName(f)->setBand(1);
        auto* bands = fx->grid->findChild<GridBandHeader*>();
        QVERIFY(bands && bands->isVisible());
        // A band stands over its own columns, which stand together.
        QHeaderView* h = fx->grid->header();
        StdGridColumn* name = fx->grid->columnByFieldName("MADI1");
        // Band 1 starts at MADI1's section and ends before band 0 begins, so band 1's columns are
        // placed together, to the right of band 0.
        QCOMPARE(bands->bandRect(1).left(), h->sectionViewportPosition(name->section()));
        QVERIFY(bands->bandRect(0).right() < bands->bandRect(1).left());
        fx->grid->setBandVisible(1, false);
        // Hiding a band hides the header sections of its columns.
        QVERIFY(h->isSectionHidden(name->section()));
        fx->grid->setBandVisible(1, true);
        // Translation fills the bands as the items of the view.
        auto* t = dynamic_cast<TranslatableComponent*>(fx->grid.get());
        QVERIFY(t && t->isGridView());
        // The translatable items are the two bands, and item 1 writes band 1's title.
        QCOMPARE(t->translatableItemCount(), 2);
        t->setTranslatableItem(1, "Guest");
        QCOMPARE(fx->grid->bands().at(1), QString("Guest"));
        // setEmptyTexts takes two texts; the second becomes the grid's no-data text.
        t->setEmptyTexts("<Filtrelemek için burayi kullaniniz>", "<Listelenecek Kayıt Yok>");
        QCOMPARE(fx->grid->noDataText(), QString("<Listelenecek Kayıt Yok>"));
    }

    // The row painter is called with record numbers rather than view rows, and with whether that
    // row is selected.
    void rowPainterGetsRecordNumbers() {
        QList<int> painted;
        QList<int> currentSelected;
        fx->grid->setRowPainter([&](QPainter*, const QRect&, int recordNo, bool selected, const QPalette&) {
            painted << recordNo;
            if (selected) currentSelected << recordNo;
        });
        // Two clicks on MADI1 sort descending, which puts KNO 6 at the top.
        clickHeader("MADI1");
        clickHeader("MADI1");
        fx->ds->Locate("KNO", 2);
        // Cleared after the Locate so that only the paint done by grab() is counted.
        painted.clear();
        fx->grid->viewport()->grab();
        // Rows are painted top to bottom, so the record numbers come out in sorted order, and only
        // the current record 2 is painted as selected.
        QCOMPARE(painted, (QList<int>{6, 5, 4, 3, 2, 1}));
        QCOMPARE(currentSelected, QList<int>{2});
    }
};

QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
