// The header menu (sort, group, hide, column chooser, best fit) and copying rows as text.
#include "GridColumnChooser.h"
#include "GridFixture.h"
#include "GridGroupByBox.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>

class TestGridMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<GridFixture> fx;

    // Builds a fresh header menu for each call and deletes it on return, finding the action by
    // object name. A missing action fails only this helper, with the action name as the message.
    void trigger(StdGridColumn* column, const char* action) {
        std::unique_ptr<QMenu> menu(fx->grid->createHeaderMenu(column));
        auto* a = menu->findChild<QAction*>(QString::fromLatin1(action));
        QVERIFY2(a, action);
        a->trigger();
    }

private slots:
    void init() {
        fx = std::make_unique<GridFixture>();
        fx->openFolio(QSize(900, 360));
    }
    void cleanup() { fx.reset(); }

    void headerMenuSortsGroupsAndHides() {
        StdGridColumn* amount = fx->grid->columnByFieldName("TUTAR");
        trigger(amount, "sortDescending");
        // FOLYOID 1 and 3 carry the same amount and keep their dataset order in both directions.
        // Ascending is therefore not simply this list reversed.
        QCOMPARE(fx->columnTexts("FOLYOID"), (QStringList{"1", "3", "5", "6", "4", "2"}));
        trigger(amount, "sortAscending");
        QCOMPARE(fx->columnTexts("FOLYOID"), (QStringList{"2", "4", "6", "5", "1", "3"}));
        trigger(amount, "clearSorting");
        QVERIFY(fx->grid->sortedColumns().isEmpty());
        // Clearing the sort brings back the dataset's own FOLYOID order.
        QCOMPARE(fx->columnTexts("FOLYOID"), (QStringList{"1", "2", "3", "4", "5", "6"}));

        StdGridColumn* text = fx->grid->columnByFieldName("ACIKLAMA");
        // Grouping from the menu also turns on the group-by box.
        trigger(text, "groupByColumn");
        QVERIFY(fx->grid->GroupByBoxVisible());
        QCOMPARE(fx->grid->groupedColumns(), QList<StdGridColumn*>{text});
        QCOMPARE(fx->grid->proxy()->rowCount(), 3 + 6); // three group rows over the six
        // A group row's text is the field name, the value and the row count in parentheses: three
        // rows have Oda.
        QCOMPARE(fx->topGroup(2).data().toString(), QString("ACIKLAMA : Oda (3)"));
        trigger(text, "ungroup");
        QCOMPARE(fx->grid->proxy()->rowCount(), 6);

        trigger(amount, "hideColumn");
        QVERIFY(!amount->Visible());
        QVERIFY(fx->grid->header()->isSectionHidden(amount->section()));
        QVERIFY(!fx->grid->visibleColumns().contains(amount));
    }

    void columnChooserShowsAndHides() {
        StdGridColumn* amount = fx->grid->columnByFieldName("TUTAR");
        StdGridColumn* notes = fx->grid->columnByFieldName("NOTLAR");
        amount->setVisible(false);
        // The callback handles whichever modal dialog opens, cancelling any that is not the column
        // chooser. Items are matched on their Qt::UserRole field name, not on their caption.
        // apply() is called before returning OK.
        fx->ui.onModal([&](QDialog* d) {
            auto* chooser = qobject_cast<GridColumnChooser*>(d);
            if (!chooser) return int(mrCancel);
            for (int i = 0; i < chooser->list()->count(); ++i) {
                QListWidgetItem* item = chooser->list()->item(i);
                if (item->data(Qt::UserRole) == "TUTAR") item->setCheckState(Qt::Checked);
                if (item->data(Qt::UserRole) == "NOTLAR") item->setCheckState(Qt::Unchecked);
            }
            chooser->apply();
            return int(mrOk);
        });
        // A null column is passed because the chooser action does not depend on any one column.
        trigger(nullptr, "columnChooser");
        QVERIFY(amount->Visible());
        QVERIFY(!notes->Visible());
        QVERIFY(!fx->grid->header()->isSectionHidden(amount->section()));
        QVERIFY(fx->grid->header()->isSectionHidden(notes->section()));
    }

    void bestFitTakesTheWidestText() {
        StdGridColumn* text = fx->grid->columnByFieldName("ACIKLAMA");
        text->setWidth(20);
        trigger(text, "bestFit");
        QFontMetrics fm(fx->grid->font());
        int widest = fm.horizontalAdvance("Minibar");
        // The width must cover "Minibar", the widest value, with less than 60 pixels of padding,
        // so it must neither clip nor overshoot.
        QVERIFY2(text->Width() >= widest && text->Width() < widest + 60,
                 qPrintable(QString::number(text->Width())));
        QCOMPARE(fx->grid->header()->sectionSize(text->section()), text->Width());
        // A short column still shows its whole caption.
        StdGridColumn* id = fx->grid->columnByFieldName("KNO");
        id->setCaption("Rezervasyon Numarası");
        trigger(id, "bestFit");
        // The caption is measured with the header's font, which may differ from the cell font, so
        // best fit must also allow for a caption wider than every value.
        QVERIFY(id->Width() >=
                QFontMetrics(fx->grid->header()->font()).horizontalAdvance("Rezervasyon Numarası"));
    }

    void copyGivesTheSelectedRowsAsText() {
        // Values keep to their cells: tabs and line ends inside them become blanks.
        testsupport::ExecSqlite(
            fx->path, "UPDATE FOLYO SET ACIKLAMA='Bar' || char(9) || 'gece' || char(13) || char(10) ||"
                      " 'yarisi' WHERE FOLYOID=2");
        fx->ds->Requery();
        fx->grid->setMultiSelect(true);
        // After hiding these and moving ADET to the front, the copied columns are ADET, FOLYOID,
        // ACIKLAMA and TUTAR in that order.
        for (const char* hidden : {"KNO", "TARIH", "NOTLAR", "MISAFIR", "ODENDI"})
            fx->grid->columnByFieldName(hidden)->setVisible(false);
        fx->grid->moveColumn(fx->grid->columnByFieldName("ADET"), 0);
        // Selected out of order, copied in grid order.
        QTest::mouseClick(fx->grid->viewport(), Qt::LeftButton, {}, fx->cellCenter(2, "ACIKLAMA"));
        QTest::mouseClick(fx->grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          fx->cellCenter(0, "ACIKLAMA"));
        QTest::mouseClick(fx->grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          fx->cellCenter(1, "ACIKLAMA"));
        QTest::keyClick(fx->grid.get(), Qt::Key_C, Qt::ControlModifier);
        // Cells are joined by tabs and every row ends in CRLF, including the last. Amounts use a
        // dot for thousands and a comma for decimals.
        const QString expected = "2\t1\tOda\t1.250,10\r\n"
                                 "1\t2\tBar gece  yarisi\t0,10\r\n"
                                 "3\t3\tOda\t1.250,10\r\n";
        QCOMPARE(fx->grid->selectionText(), expected);
        QCOMPARE(QApplication::clipboard()->text(), expected);
        // Nothing selected: the focused row.
        fx->grid->clearSelection();
        fx->ds->Locate("FOLYOID", 6);
        // With no selection, the copy uses the row that Locate made current.
        QCOMPARE(fx->grid->selectionText(), QString("2\t6\tBar\t45,35\r\n"));
    }
};

QTEST_MAIN(TestGridMenu)
#include "tst_gridmenu.moc"
