// Editing in the grid: editors by kind, Enter posts the cell, the row change posts the record,
// Esc twice, a refused post, lookups, adding at the end, and deleting the selected rows.
#include "GridFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStyleOptionButton>

// Every slot below gets a fresh fixture from init, with the folio open and editing, inserting and
// deleting allowed. Tests that need another grid shape build their own fx, and cleanup resets it
// so the fixture's destructor takes the grid, sets and database down in order.
class TestGridEdit : public QObject {
    Q_OBJECT
    std::unique_ptr<GridFixture> fx;

    // The open cell editor (closed ones wait hidden for their deletion).
    QWidget* editor() const {
        // The search is recursive over the grid's children. It returns nullptr when no editor is
        // visible, which is what the QTRY_VERIFY(!editor()) waits below rely on.
        for (QWidget* w : fx->grid->findChildren<QWidget*>("cellEditor"))
            if (w->isVisible()) return w;
        return nullptr;
    }
    void focusCell(int row, const char* field) {
        fx->grid->setFocus();
        fx->grid->focusRecord(row, fx->grid->columnByFieldName(field));
        // A failing QCOMPARE here returns from this helper only. The failure is still recorded,
        // but the calling test goes on running.
        QCOMPARE(fx->grid->focusedColumn()->FieldName(), QString::fromLatin1(field));
    }
    // F2 opens the editor of the focused cell; the text replaces what it holds.
    void typeInCell(int row, const char* field, const QString& text) {
        focusCell(row, field);
        QTest::keyClick(fx->grid.get(), Qt::Key_F2);
        // qobject_cast yields null for a combo or check box editor, so this helper suits only
        // fields edited as text.
        auto* line = qobject_cast<QLineEdit*>(editor());
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    QString folio(int id, const char* column) const {
        // Reads the stored value straight from the SQLite file, so it shows only what has been
        // posted. Because the grid is ordered by FOLYOID, grid row n is FOLYOID n + 1. For
        // example, folio(1, "ACIKLAMA") runs SELECT ACIKLAMA FROM FOLYO WHERE FOLYOID=1.
        return fx->scalar(QStringLiteral("SELECT %1 FROM FOLYO WHERE FOLYOID=%2").arg(column).arg(id));
    }

private slots:
    // Runs before each test function and each of its data rows, so every case starts on a fresh
    // copy of the template database with the seeded folio.
    void init() {
        fx = std::make_unique<GridFixture>();
        fx->openFolio();
        // These three switches hold for all tests; oneClickTurnsATick sets editing again from its
        // data.
        fx->grid->setEditing(true);
        fx->grid->setInserting(true);
        fx->grid->setDeleting(true);
    }
    void cleanup() { fx.reset(); }

    // Row 0 is FOLYOID 1, seeded as 'Oda'. Down moves the dataset to FOLYOID 2, and the row count
    // stays at the six seeded folio rows.
    void editorOutlivesTheStateChange() {
        typeInCell(0, "ACIKLAMA", "Oda ve kahvalti");
        // Typing put the dataset into edit; the editor is still there with all of the text.
        QCOMPARE(fx->ds->State(), dsEdit);
        QVERIFY(editor());
        QCOMPARE(qobject_cast<QLineEdit*>(editor())->text(), QString("Oda ve kahvalti"));
        // Enter posts the cell into the record; the record itself is not written yet.
        QTest::keyClick(editor(), Qt::Key_Return);
        QTRY_VERIFY(!editor());
        QCOMPARE(fx->ds->State(), dsEdit);
        QCOMPARE(fx->ds->FieldByName("ACIKLAMA")->AsString(), QString("Oda ve kahvalti"));
        QCOMPARE(folio(1, "ACIKLAMA"), QString("Oda"));
        // Another row: the record posts.
        QTest::keyClick(fx->grid.get(), Qt::Key_Down);
        QCOMPARE(fx->ds->State(), dsBrowse);
        QCOMPARE(folio(1, "ACIKLAMA"), QString("Oda ve kahvalti"));
        QCOMPARE(fx->ds->FieldByName("FOLYOID")->AsInteger(), 2);
        QCOMPARE(fx->grid->proxy()->rowCount(), 6);
    }

    // The typed text goes through the workstation format set by the fixture. The stored column is
    // the text SQLite returns for the column afterwards; for example, "12,75" typed into TUTAR
    // reads back as 12.75.
    void valuesInTheWorkstationFormat_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("money with a decimal comma") << "TUTAR"
                                                    << "12,75"
                                                    << "12.75";
        QTest::newRow("date") << "TARIH"
                              << "15.06.2024"
                              << "2024-06-15";
        QTest::newRow("empty date") << "TARIH"
                                    << ""
                                    << "";
        QTest::newRow("integer") << "ADET"
                                 << "7"
                                 << "7";
    }
    void valuesInTheWorkstationFormat() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The temporary QByteArray from toLatin1 lives until the end of the full expression, so
        // the pointer it lends stays valid for the whole call.
        typeInCell(0, field.toLatin1().constData(), typed);
        if (typed.isEmpty()) {
            // Emptying a cell is a change too.
            QTest::keyClick(editor(), Qt::Key_X);
            QTest::keyClick(editor(), Qt::Key_Backspace);
        }
        QTest::keyClick(editor(), Qt::Key_Return);
        // Enter only puts the value into the record. The Down key to the next row is what writes
        // it, so without that key folio() would still read the seeded value.
        QTest::keyClick(fx->grid.get(), Qt::Key_Down);
        QCOMPARE(folio(1, field.toLatin1().constData()), stored);
    }

    void textAFieldCannotTakeStaysInTheEditor() {
        typeInCell(0, "TUTAR", "12x");
        // Clearing the recorded dialog calls makes the count below measure only what the Enter
        // causes.
        fx->ui.clear();
        QTest::keyClick(editor(), Qt::Key_Return);
        QCOMPARE(fx->ui.calls().size(), 1);
        QVERIFY(fx->ui.calls().first().text.contains("12x"));
        QVERIFY(editor());
        // 1250.10 is the seeded TUTAR of FOLYOID 1, so the refused text never reached the field.
        QCOMPARE(fx->ds->FieldByName("TUTAR")->AsFloat(), 1250.10);
    }

    // Row 1 is FOLYOID 2, seeded as 'Bar' with ADET 1.
    void escapeUndoesTheCellThenTheRecord() {
        typeInCell(1, "ACIKLAMA", "Lobi bar");
        QTest::keyClick(editor(), Qt::Key_Return);
        QTRY_VERIFY(!editor());
        typeInCell(1, "ADET", "9");
        QTest::keyClick(editor(), Qt::Key_Escape);
        QTRY_VERIFY(!editor());
        // The first Esc undid the cell only.
        QCOMPARE(fx->ds->State(), dsEdit);
        QCOMPARE(fx->ds->FieldByName("ADET")->AsInteger(), 1);
        QCOMPARE(fx->ds->FieldByName("ACIKLAMA")->AsString(), QString("Lobi bar"));
        // With no editor open, this Esc goes to the grid and cancels the whole record, including
        // the ACIKLAMA that Enter had put into it.
        QTest::keyClick(fx->grid.get(), Qt::Key_Escape);
        QCOMPARE(fx->ds->State(), dsBrowse);
        QCOMPARE(fx->ds->FieldByName("ACIKLAMA")->AsString(), QString("Bar"));
        QCOMPARE(fx->proxyText(1, "ACIKLAMA"), QString("Bar"));
        QCOMPARE(folio(2, "ACIKLAMA"), QString("Bar"));
    }

    void insertShowsTheNewRecordAndARefusedPostKeepsIt() {
        // Marking the field required makes a post without ACIKLAMA fail, which the refused post
        // below depends on.
        fx->ds->FieldByName("ACIKLAMA")->Required = true;
        focusCell(2, "ADET");
        // Insert at focused row 2 (FOLYOID 3) opens the new record there, so the former row 2
        // moves down to row 3.
        QTest::keyClick(fx->grid.get(), Qt::Key_Insert);
        // The new record shows where it will stay: before the row it was inserted at.
        QCOMPARE(fx->ds->State(), dsInsert);
        QCOMPARE(fx->grid->proxy()->rowCount(), 7);
        QCOMPARE(fx->grid->focusedRow(), 2);
        QCOMPARE(fx->proxyText(3, "FOLYOID"), QString("3"));
        typeInCell(2, "ADET", "3");
        QTest::keyClick(editor(), Qt::Key_Return);
        QTRY_VERIFY(!editor());
        QCOMPARE(fx->proxyText(2, "ADET"), QString("3"));
        // Leaving the row posts; the post is refused and the row keeps the focus.
        fx->ui.clear();
        QTest::keyClick(fx->grid.get(), Qt::Key_Up);
        // Exactly one dialog is expected, and its text names the missing field.
        QCOMPARE(fx->ui.calls().size(), 1);
        QVERIFY(fx->ui.calls().first().text.contains("ACIKLAMA"));
        QCOMPARE(fx->ds->State(), dsInsert);
        QCOMPARE(fx->grid->focusedRow(), 2);
        QCOMPARE(fx->grid->currentIndex().row(), 2);
        typeInCell(2, "ACIKLAMA", "Kahve");
        QTest::keyClick(editor(), Qt::Key_Return);
        QTRY_VERIFY(!editor());
        // This time the post succeeds. Focus moves to row 1, while the posted record stays at row
        // 2 rather than moving, so seven rows remain.
        QTest::keyClick(fx->grid.get(), Qt::Key_Up);
        QCOMPARE(fx->ds->State(), dsBrowse);
        QCOMPARE(fx->scalar("SELECT COUNT(*) FROM FOLYO WHERE ACIKLAMA='Kahve' AND ADET=3"), QString("1"));
        QCOMPARE(fx->grid->focusedRow(), 1);
        QCOMPARE(fx->proxyText(2, "ACIKLAMA"), QString("Kahve"));
        QCOMPARE(fx->grid->proxy()->rowCount(), 7);
    }

    // Row 5 is the last of the six rows, so Down from it appends a seventh row as a new record.
    void downPastTheEndAppends() {
        focusCell(5, "ACIKLAMA");
        QTest::keyClick(fx->grid.get(), Qt::Key_Down);
        QCOMPARE(fx->ds->State(), dsInsert);
        QCOMPARE(fx->grid->proxy()->rowCount(), 7);
        QCOMPARE(fx->grid->focusedRow(), 6);
        // An untouched new record goes away when the focus leaves it.
        QTest::keyClick(fx->grid.get(), Qt::Key_Down);
        QCOMPARE(fx->grid->proxy()->rowCount(), 7);
        // Up leaves the untouched record, which is dropped rather than written, so both the grid
        // and the file go back to six rows.
        QTest::keyClick(fx->grid.get(), Qt::Key_Up);
        QCOMPARE(fx->ds->State(), dsBrowse);
        QCOMPARE(fx->grid->proxy()->rowCount(), 6);
        QCOMPARE(fx->grid->focusedRow(), 5);
        QCOMPARE(fx->scalar("SELECT COUNT(*) FROM FOLYO"), QString("6"));
        // One that was typed into is written.
        focusCell(5, "ACIKLAMA");
        QTest::keyClick(fx->grid.get(), Qt::Key_Down);
        typeInCell(6, "ACIKLAMA", "Su");
        QTest::keyClick(editor(), Qt::Key_Tab);
        // QTRY_VERIFY lets the event loop run until Tab has opened the editor of the next column.
        QTRY_VERIFY(editor());
        QCOMPARE(fx->grid->focusedColumn()->FieldName(), QString("TUTAR"));
        auto* line = qobject_cast<QLineEdit*>(editor());
        QVERIFY(line);
        // The new record's TUTAR is empty, so "2,5" is the whole value, and its decimal comma
        // reads back from SQLite as 2.5.
        QTest::keyClicks(line, "2,5");
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(!editor());
        QTest::keyClick(fx->grid.get(), Qt::Key_Up);
        QCOMPARE(fx->scalar("SELECT TUTAR FROM FOLYO WHERE ACIKLAMA='Su'"), QString("2.5"));
        QCOMPARE(fx->proxyText(6, "ACIKLAMA"), QString("Su"));
    }

    void lookupDropDownSetsTheKey() {
        focusCell(0, "MISAFIR");
        // FOLYOID 1 has KNO 1, which RES maps to 'Ali Veli' through MADI1.
        QCOMPARE(fx->proxyText(0, "MISAFIR"), QString("Ali Veli"));
        // Alt+Down opens the lookup's combo editor with its list dropped down.
        QTest::keyClick(fx->grid.get(), Qt::Key_Down, Qt::AltModifier);
        auto* combo = qobject_cast<QComboBox*>(editor());
        QVERIFY(combo);
        QTRY_VERIFY(combo->view()->isVisible());
        int at = combo->findText("Can Demir");
        // findText gives -1 for a missing name; the check also requires the name not to be the
        // first entry.
        QVERIFY(at > 0);
        combo->view()->setCurrentIndex(combo->model()->index(at, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!combo->view()->isVisible());
        // Choosing in the list only closes the popup. This Enter closes the combo and sets the
        // record's key field KNO to the chosen guest's key, 3.
        QTest::keyClick(editor(), Qt::Key_Return);
        QTRY_VERIFY(!editor());
        QCOMPARE(fx->ds->FieldByName("KNO")->AsInteger(), 3);
        QCOMPARE(fx->ds->FieldByName("MISAFIR")->AsString(), QString("Can Demir"));
        QCOMPARE(fx->proxyText(0, "MISAFIR"), QString("Can Demir"));
        QTest::keyClick(fx->grid.get(), Qt::Key_Down);
        // Down posts the record, writing KNO 3 for FOLYOID 1.
        QCOMPARE(folio(1, "KNO"), QString("3"));
    }

    // While a record is in edit or new, every other row's lookup and calculated cells show
    // that row's own values and the record's show what was typed; when the edit ends, by Esc
    // or by a post, every row shows what is stored.
    void lookupAndCalculatedCellsShowTheirOwnRow_data() {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("endKey");
        QTest::newRow("edit, Esc") << false << int(Qt::Key_Escape);
        QTest::newRow("edit, posted by Down") << false << int(Qt::Key_Down);
        QTest::newRow("new record, Esc") << true << int(Qt::Key_Escape);
        QTest::newRow("new record, posted by Down") << true << int(Qt::Key_Down);
    }
    void lookupAndCalculatedCellsShowTheirOwnRow() {
        QFETCH(bool, insert);
        QFETCH(int, endKey);
        // Builds its own fixture with a wider grid and the calculated ETIKET field added after the
        // lookup.
        fx = std::make_unique<GridFixture>();
        fx->openFolio(QSize(900, 360), [](TDDSet* folio) {
            TField* label = CreateField(DbFieldType::WideString, folio);
            label->FieldName = QStringLiteral("ETIKET");
            label->FieldKind = fkCalculated;
            folio->AddField(label);
            // The handler joins ACIKLAMA and KNO with a slash, so 'Oda' and 1 give "Oda/1". The
            // expected label lists below follow that rule.
            folio->OnCalcFields = [](TDataSet* d) {
                d->FieldByName("ETIKET")->setAsString(d->FieldByName("ACIKLAMA")->AsString() + "/" +
                                                      d->FieldByName("KNO")->AsString());
            };
        });
        fx->grid->setEditing(true);
        fx->grid->setInserting(true);
        // Expected texts for the six seeded rows in FOLYOID order. Their KNO values 1, 1, 2, 2, 3,
        // 3 give the RES guests, and the labels come from ACIKLAMA/KNO.
        QStringList guests{"Ali Veli", "Ali Veli", "Ayşe Kaya", "Ayşe Kaya", "Can Demir", "Can Demir"};
        QStringList labels{"Oda/1", "Bar/1", "Oda/2", "Minibar/2", "Oda/3", "Bar/3"};
        const QStringList storedGuests = guests, storedLabels = labels;
        // The new record at row 2 gets "Kahve" and then KNO 5, so "Ece Tan" (RES KNO 5) and
        // "Kahve/5" are expected at index 2, with the seeded rows shifted after it. In the edit
        // case only row 0 changes.
        if (insert) {
            focusCell(2, "ACIKLAMA");
            QTest::keyClick(fx->grid.get(), Qt::Key_Insert);
            QCOMPARE(fx->ds->State(), dsInsert);
            typeInCell(2, "ACIKLAMA", "Kahve");
            QTest::keyClick(editor(), Qt::Key_Return);
            QTRY_VERIFY(!editor());
            guests.insert(2, "Ece Tan");
            labels.insert(2, "Kahve/5");
        } else {
            guests[0] = "Ece Tan";
            labels[0] = "Oda/5";
        }
        const int row = insert ? 2 : 0;
        typeInCell(row, "KNO", "5");
        QTest::keyClick(editor(), Qt::Key_Return);
        QTRY_VERIFY(!editor());
        QCOMPARE(fx->ds->State(), insert ? dsInsert : dsEdit);
        QCOMPARE(fx->columnTexts("MISAFIR"), guests);
        QCOMPARE(fx->columnTexts("ETIKET"), labels);

        // Esc cancels the edit or the new record; Down posts it and moves to the next row.
        QTest::keyClick(fx->grid.get(), Qt::Key(endKey));
        QCOMPARE(fx->ds->State(), dsBrowse);
        const bool posted = endKey == Qt::Key_Down;
        QCOMPARE(fx->columnTexts("MISAFIR"), posted ? guests : storedGuests);
        QCOMPARE(fx->columnTexts("ETIKET"), posted ? labels : storedLabels);
        // No seeded folio row has KNO 5, so the count is 1 only when Down posted the record and 0
        // after Esc.
        QCOMPARE(fx->scalar("SELECT COUNT(*) FROM FOLYO WHERE KNO=5"), QString(posted ? "1" : "0"));
    }

    // One click on a tick turns it over and the row change stores it; a second click on the
    // open tick turns it back. A read-only column or a grid that does not edit keeps it.
    void oneClickTurnsATick_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("stored");
        // Row 0 is FOLYOID 1, seeded ticked; row 1 is FOLYOID 2, seeded unticked. The stored
        // column is the ODENDI value the file should hold afterwards.
        QTest::newRow("unticked, one click") << 1 << 1 << false << true << "1";
        QTest::newRow("ticked, one click") << 0 << 1 << false << true << "0";
        QTest::newRow("second click on the open tick: as it was") << 1 << 2 << false << true << "0";
        QTest::newRow("read-only column") << 1 << 1 << true << true << "0";
        QTest::newRow("grid not editing") << 1 << 1 << false << false << "0";
    }
    void oneClickTurnsATick() {
        QFETCH(int, row);
        QFETCH(int, clicks);
        QFETCH(bool, readOnly);
        QFETCH(bool, editing);
        QFETCH(QString, stored);
        fx->grid->setEditing(editing);
        fx->grid->columnByFieldName("ODENDI")->ReadOnly = readOnly;
        // Focus starts on row 3, away from the row that will be clicked.
        focusCell(3, "ACIKLAMA");
        // Scrolling makes the ODENDI cell visible so that cellCenter returns a point inside the
        // viewport.
        fx->grid->scrollTo(
            fx->grid->proxy()->indexForRecord(row, fx->grid->columnByFieldName("ODENDI")->section()));
        QTest::mouseClick(fx->grid->viewport(), Qt::LeftButton, {}, fx->cellCenter(row, "ODENDI"));
        if (clicks == 2) {
            // The second click lands on the open tick itself.
            auto* box = qobject_cast<QCheckBox*>(editor());
            QVERIFY(box);
            QStyleOptionButton option;
            option.initFrom(box);
            QTest::mouseClick(
                box, Qt::LeftButton, {},
                box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
        }
        // Down to the next row posts the record.
        focusCell(row + 2, "ACIKLAMA");
        QCOMPARE(fx->ds->State(), dsBrowse);
        QCOMPARE(folio(row + 1, "ODENDI"), stored);
    }

    // A column made for a field is as wide as its title and its longest first values, by
    // whichever way it was made.
    void columnsFitTitleAndValues_data() {
        QTest::addColumn<QString>("made");
        QTest::newRow("at open") << "open";
        QTest::newRow("default columns") << "default";
        QTest::newRow("one column by code") << "created";
        QTest::newRow("fitted to a narrow window: the titles") << "fitted";
    }
    void columnsFitTitleAndValues() {
        QFETCH(QString, made);
        fx = std::make_unique<GridFixture>();
        // FOLYOID 3 (grid row 2) gets a long description and the two display labels are long, so
        // the widths must follow both the titles and the values.
        testsupport::ExecSqlite(
            fx->path, "UPDATE FOLYO SET ACIKLAMA='Şef İşletme Müdürü ve Yardımcısı' WHERE FOLYOID=3");
        fx->openFolio(QSize(1400, 360), [](TDDSet* folio) {
            folio->FieldByName("ADET")->setDisplayLabel("Departman Adedi");
            folio->FieldByName("ODENDI")->setDisplayLabel("Ödendi mi");
        });
        // "default" rebuilds the columns from the fields, while "fitted" shrinks the grid and
        // turns on auto width, after which only the titles are checked.
        if (made == "default") fx->grid->createDefaultColumns();
        if (made == "fitted") {
            fx->grid->resize(760, 360);
            fx->grid->setColumnAutoWidth(true);
        }
        if (made == "created") {
            fx->grid->clearColumns();
            for (const char* f : {"ACIKLAMA", "ADET", "ODENDI"})
                fx->grid->createColumn(f);
        }
        // Titles are measured in the header's font and values in the grid's font; the +10 and +6
        // require room beyond the bare text.
        const QFontMetrics header(fx->grid->header()->font()), cells(fx->grid->font());
        for (const char* f : {"ACIKLAMA", "ADET", "ODENDI"}) {
            StdGridColumn* c = fx->grid->columnByFieldName(f);
            QVERIFY(c);
            const int width = fx->grid->header()->sectionSize(c->section());
            QVERIFY2(width > header.horizontalAdvance(c->Caption()) + 10, f);
            if (made != "fitted")
                QVERIFY2(width > cells.horizontalAdvance(fx->columnTexts(f).value(2)) + 6, f);
        }
    }

    void checkBoxAndEllipsis() {
        StdGridColumn* paid = fx->grid->columnByFieldName("ODENDI");
        // Row 1 is FOLYOID 2, seeded unticked. F2 opens a check box editor, click ticks it, Enter
        // closes it, and Up posts 1 to the file.
        focusCell(1, "ODENDI");
        QTest::keyClick(fx->grid.get(), Qt::Key_F2);
        auto* box = qobject_cast<QCheckBox*>(editor());
        QVERIFY(box);
        QVERIFY(!box->isChecked());
        box->click();
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!editor());
        QTest::keyClick(fx->grid.get(), Qt::Key_Up);
        QCOMPARE(folio(2, "ODENDI"), QString("1"));
        Q_UNUSED(paid);

        StdGridColumn* notes = fx->grid->columnByFieldName("ACIKLAMA");
        // With EllipsisButton set, the column's editor carries an action named "ellipsis".
        // Triggering it must emit ellipsisButtonClicked once, with this column as the argument.
        notes->EllipsisButton = true;
        QSignalSpy ellipsis(fx->grid.get(), &StdGridView::ellipsisButtonClicked);
        focusCell(0, "ACIKLAMA");
        QTest::keyClick(fx->grid.get(), Qt::Key_F2);
        QAction* more = editor()->findChild<QAction*>("ellipsis");
        QVERIFY(more);
        more->trigger();
        QCOMPARE(ellipsis.size(), 1);
        QCOMPARE(ellipsis.first().at(0).value<StdGridColumn*>(), notes);
    }

    void ctrlDelDeletesTheSelectedRows() {
        // Replaces the folio fixture with a grid on RES, whose six rows are ordered by KNO.
        fx.reset();
        fx = std::make_unique<GridFixture>();
        fx->open("RES", "KNO");
        fx->grid->setMultiSelect(true);
        fx->grid->setDeleting(true);
        // Clicking row 1 (KNO 2) and then Ctrl+clicking row 3 (KNO 4) leaves two rows selected.
        QTest::mouseClick(fx->grid->viewport(), Qt::LeftButton, {}, fx->cellCenter(1, "MADI1"));
        QTest::mouseClick(fx->grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          fx->cellCenter(3, "MADI1"));
        // No: nothing goes.
        fx->ui.answer(mrNo);
        // The confirmation is still asked, but the scripted answer mrNo leaves all six rows in the
        // file.
        QTest::keyClick(fx->grid.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(fx->ui.calls().last().text, QString("2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
        QCOMPARE(fx->scalar("SELECT COUNT(*) FROM RES"), QString("6"));
        fx->ui.answer(mrYes);
        QTest::keyClick(fx->grid.get(), Qt::Key_Delete, Qt::ControlModifier);
        // After Yes, KNO 2 and 4 are gone from both the file and the grid.
        QCOMPARE(fx->scalar("SELECT GROUP_CONCAT(KNO) FROM (SELECT KNO FROM RES ORDER BY KNO)"),
                 QString("1,3,5,6"));
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"1", "3", "5", "6"}));
        // One selected row that is not the focused one: both go.
        fx->grid->clearSelection();
        // Row 0 (KNO 1) is selected while the dataset sits on the last record (KNO 6). The message
        // counts two records, and KNO 1 and 6 go, leaving 3 and 5.
        fx->grid->selectRow(0);
        fx->ds->Last();
        fx->ui.answer(mrYes);
        QTest::keyClick(fx->grid.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(fx->ui.calls().last().text, QString("2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"3", "5"}));
    }
};

// QTEST_MAIN creates the application and runs the private slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestGridEdit)
#include "tst_gridedit.moc"
