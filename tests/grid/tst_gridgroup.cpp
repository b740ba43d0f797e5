// Grouping and summaries: headers dragged into the group-by box, group rows, the footer and
// the group footers against known totals, grouping in server mode.
#include "DataSetModel.h"
#include "GridExport.h"
#include "GridFilterBox.h"
#include "GridFilterBuilder.h"
#include "GridFilterRow.h"
#include "GridFixture.h"
#include "GridFooter.h"
#include "GridGroupByBox.h"
#include "GridHeaderView.h"
#include "GridPrintLink.h"

#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>

class TestGridGroup : public QObject {
    Q_OBJECT
    std::unique_ptr<GridFixture> fx;

    QPoint headerPoint(const char* field) const {
        StdGridColumn* c = fx->grid->columnByFieldName(field);
        QHeaderView* h = fx->grid->header();
        return {h->sectionViewportPosition(c->section()) + h->sectionSize(c->section()) / 2, h->height() / 2};
    }
    // Drags a header up into the group-by box, as the mouse does.
    void dragHeaderToGroupBox(const char* field) {
        QHeaderView* h = fx->grid->header();
        QWidget* box = fx->grid->groupByBox();
        QPoint from = headerPoint(field);
        QPoint target =
            h->viewport()->mapFrom(fx->grid.get(), box->geometry().center() + QPoint(box->width() / 3, 0));
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(h->viewport(), from + QPoint(0, -20));
        QTest::mouseMove(h->viewport(), target);
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, target);
    }
    // The outermost group rows, or every row when nothing is grouped.
    QStringList topRows() const {
        QStringList out;
        GridProxyModel* p = fx->grid->proxy();
        for (int i = 0; i < p->rowCount(); ++i) {
            QModelIndex r = p->index(i, 0);
            if (p->groupLevels().isEmpty() || r == fx->topGroup(int(out.size()))) out << r.data().toString();
        }
        return out;
    }
    // A field of the data rows that show under the n-th outermost group.
    QStringList childTexts(int group, const char* field) const {
        QStringList out;
        GridProxyModel* p = fx->grid->proxy();
        int section = fx->grid->columnByFieldName(field)->section();
        for (const QModelIndex& r : fx->rowsUnder(fx->topGroup(group)))
            if (p->rowKind(r) == GridProxyModel::DataRow) out << r.siblingAtColumn(section).data().toString();
        return out;
    }
    // The nearest group row of a level above a row.
    QModelIndex groupAbove(const QModelIndex& row, int level) const {
        GridProxyModel* p = fx->grid->proxy();
        for (int i = row.row() - 1; i >= 0; --i) {
            QModelIndex r = p->index(i, 0);
            if (p->rowKind(r) == GridProxyModel::GroupRow &&
                r.data(GridProxyModel::GroupLevelRole).toInt() == level)
                return r;
        }
        return QModelIndex();
    }

private slots:
    void init() {
        fx = std::make_unique<GridFixture>();
        fx->openFolio(QSize(900, 420));
        fx->grid->setGroupByBoxVisible(true);
        fx->grid->setFooterVisible(true);
    }
    void cleanup() { fx.reset(); }

    void headerDraggedIntoTheBoxGroups() {
        QSignalSpy grouping(fx->grid.get(), &StdGridView::groupingChanged);
        StdGridColumn* text = fx->grid->columnByFieldName("ACIKLAMA");
        dragHeaderToGroupBox("ACIKLAMA");
        QCOMPARE(grouping.size(), 1);
        QCOMPARE(fx->grid->groupedColumns(), QList<StdGridColumn*>{text});
        // The grouped column leaves the header but stays a visible column of the view.
        QVERIFY(fx->grid->header()->isSectionHidden(text->section()));
        QVERIFY(text->Visible());
        QCOMPARE(topRows(),
                 (QStringList{"ACIKLAMA : Bar (2)", "ACIKLAMA : Minibar (1)", "ACIKLAMA : Oda (3)"}));
        QCOMPARE(childTexts(2, "FOLYOID"), (QStringList{"1", "3", "5"}));
        // A second level under the first.
        fx->grid->groupByColumn(fx->grid->columnByFieldName("KNO"));
        QCOMPARE(topRows().first(), QString("ACIKLAMA : Bar (2)"));
        GridProxyModel* p = fx->grid->proxy();
        QModelIndex oda = fx->topGroup(2);
        QCOMPARE(fx->rowsUnder(oda).size(), 6); // three groups of one row each
        QCOMPARE(p->index(oda.row() + 1, 0).data().toString(), QString("KNO : 1 (1)"));
        // The focus finds a record inside the groups.
        fx->ds->Locate("FOLYOID", 5);
        QCOMPARE(fx->grid->focusedRow(), 4);
        QCOMPARE(groupAbove(fx->grid->currentIndex(), 0), oda);
        QCOMPARE(groupAbove(fx->grid->currentIndex(), 1).data().toString(), QString("KNO : 3 (1)"));

        // Dragged back onto the header the column comes back there.
        QWidget* box = fx->grid->groupByBox();
        QRect chip = fx->grid->groupByBox()->chipRect(0);
        QPoint onHeader = box->mapFrom(fx->grid.get(), fx->grid->header()->geometry().center());
        QTest::mousePress(box, Qt::LeftButton, {}, chip.center());
        QTest::mouseMove(box, chip.center() + QPoint(10, 10));
        QTest::mouseMove(box, onHeader);
        QTest::mouseRelease(box, Qt::LeftButton, {}, onHeader);
        QCOMPARE(fx->grid->groupedColumns().size(), 1);
        QVERIFY(!fx->grid->header()->isSectionHidden(text->section()));
        QCOMPARE(topRows().size(), 3); // by KNO: 1, 2, 3
        // Without the box nothing stays grouped.
        fx->grid->setGroupByBoxVisible(false);
        QVERIFY(fx->grid->groupedColumns().isEmpty());
        QCOMPARE(fx->grid->proxy()->rowCount(), 6);
        QVERIFY(!fx->grid->header()->isSectionHidden(fx->grid->columnByFieldName("KNO")->section()));
    }

    void footerAndGroupSums() {
        StdGridColumn* amount = fx->grid->columnByFieldName("TUTAR");
        StdGridColumn* count = fx->grid->columnByFieldName("ADET");
        fx->grid->setSummary(amount, GridSummaryKind::Sum);
        fx->grid->setSummary(count, GridSummaryKind::Count);
        QCOMPARE(fx->grid->footerText(amount), QString("3.525,85"));
        QCOMPARE(fx->grid->footerText(count), QString("6"));
        fx->grid->setSummary(count, GridSummaryKind::Sum);
        QCOMPARE(fx->grid->footerText(count), QString("13"));
        fx->grid->setSummary(count, GridSummaryKind::Average);
        QCOMPARE(fx->grid->footerText(count), QString("2,16666666666667"));
        fx->grid->setSummary(amount, GridSummaryKind::Average);
        // Money in fixed point: 3525.85 / 6 = 587.641666..., rounded half away from zero.
        QCOMPARE(fx->grid->proxy()->summaryValue(QModelIndex(), amount->section()).toDouble(), 587.6417);
        QCOMPARE(fx->grid->footerText(amount), QString("587,64"));
        fx->grid->setSummary(amount, GridSummaryKind::Max);
        QCOMPARE(fx->grid->footerText(amount), QString("1.250,10"));
        fx->grid->setSummary(amount, GridSummaryKind::Min);
        QCOMPARE(fx->grid->footerText(amount), QString("0,10"));
        fx->grid->setSummary(amount, GridSummaryKind::Sum);
        fx->grid->setSummary(count, GridSummaryKind::Sum);

        fx->grid->setGroupFootersVisible(true);
        fx->grid->groupByColumn(fx->grid->columnByFieldName("ACIKLAMA"));
        GridProxyModel* p = fx->grid->proxy();
        // Each group ends in a footer row with its own sums.
        const QStringList sums{"45,45", "0,20", "3.480,20"};
        const QStringList counts{"3", "4", "6"};
        for (int g = 0; g < 3; ++g) {
            QModelIndex group = fx->topGroup(g);
            QModelIndex footer = fx->rowsUnder(group).last().siblingAtColumn(amount->section());
            QCOMPARE(p->rowKind(footer), GridProxyModel::GroupFooterRow);
            QCOMPARE(footer.data().toString(), sums[g]);
            QCOMPARE(footer.siblingAtColumn(count->section()).data().toString(), counts[g]);
            QCOMPARE(p->summaryText(group, amount->section()), sums[g]);
            QCOMPARE(p->summaryText(footer, amount->section()), sums[g]);
        }
        QCOMPARE(fx->grid->footerText(amount), QString("3.525,85"));
        // The footer follows the rows that show.
        GridFilterCriterion c;
        c.FieldName = "ACIKLAMA";
        c.Value = "Oda";
        GridFilterList f;
        f.add(c);
        fx->grid->setFilter(f);
        QCOMPARE(fx->grid->footerText(amount), QString("3.480,20"));
        // An edit shows in the sums at once.
        fx->ds->Locate("FOLYOID", 5);
        fx->ds->Edit();
        fx->ds->FieldByName("TUTAR")->setValue(1000.0);
        QCOMPARE(fx->grid->footerText(amount), QString("3.500,20"));
        fx->grid->setGroupFootersVisible(false);
        QCOMPARE(fx->rowsUnder(fx->topGroup(0)).size(), 3);
    }

    // Cells their owner masks (the "Bar" amounts here): a summary over one of them and the
    // caption of a group of them show the mask, as the cells; a count tells nothing.
    void maskedCellsLeaveOnlyTheMask_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("footer");
        QTest::newRow("Toplam") << int(GridSummaryKind::Sum) << "******";
        QTest::newRow("Ortalama") << int(GridSummaryKind::Average) << "******";
        QTest::newRow("En Küçük") << int(GridSummaryKind::Min) << "******";
        QTest::newRow("En Büyük") << int(GridSummaryKind::Max) << "******";
        QTest::newRow("Adet") << int(GridSummaryKind::Count) << "6";
    }
    void maskedCellsLeaveOnlyTheMask() {
        QFETCH(int, kind);
        QFETCH(QString, footer);
        DataSetModel* model = fx->grid->dataSetModel();
        TField* text = fx->ds->FieldByName("ACIKLAMA");
        model->CellMasked = [model, text](int row, const TField* f) {
            return f->FieldName == QLatin1String("TUTAR") && model->valueAt(row, text).toString() == "Bar";
        };
        QSet<QString> secrets;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->valueAt(r, text).toString() == "Bar")
                secrets << fx->ds->FieldByName("TUTAR")->textFor(
                    model->valueAt(r, fx->ds->FieldByName("TUTAR")), true);
        QVERIFY(!secrets.isEmpty());
        StdGridColumn* amount = fx->grid->columnByFieldName("TUTAR");
        fx->grid->setSummary(amount, GridSummaryKind(kind));
        QCOMPARE(fx->grid->footerText(amount), footer);

        fx->grid->groupByColumn(amount);
        const QStringList groups = topRows();
        QCOMPARE(groups.filter("TUTAR : ******").size(), secrets.size());
        for (const QString& g : groups)
            for (const QString& secret : std::as_const(secrets))
                QVERIFY2(!g.contains(": " + secret + " ("), qPrintable(g));
        model->CellMasked = nullptr;
    }

    void groupingTheSortedColumnFollowsItsValues() {
        StdGridColumn* text = fx->grid->columnByFieldName("ACIKLAMA");
        fx->grid->setSortOrder(text, GridSortOrder::Ascending);
        QCOMPARE(fx->columnTexts("FOLYOID"), (QStringList{"2", "6", "4", "1", "3", "5"}));
        // Grouped by the column the rows are sorted by, and back: the rows keep that order.
        fx->grid->groupByColumn(text);
        QCOMPARE(topRows(),
                 (QStringList{"ACIKLAMA : Bar (2)", "ACIKLAMA : Minibar (1)", "ACIKLAMA : Oda (3)"}));
        fx->grid->ungroupColumn(text);
        QCOMPARE(fx->grid->proxy()->rowCount(), 6);
        QCOMPARE(fx->columnTexts("FOLYOID"), (QStringList{"2", "6", "4", "1", "3", "5"}));
        // A value changed since: the next grouping sorts by what the rows hold now.
        fx->ds->Locate("FOLYOID", 5);
        fx->ds->Edit();
        fx->ds->FieldByName("ACIKLAMA")->setValue("Bar");
        fx->ds->Post();
        fx->grid->groupByColumn(text);
        QCOMPARE(topRows(),
                 (QStringList{"ACIKLAMA : Bar (3)", "ACIKLAMA : Minibar (1)", "ACIKLAMA : Oda (2)"}));
        QCOMPARE(childTexts(0, "FOLYOID"), (QStringList{"2", "5", "6"}));
        QCOMPARE(fx->grid->focusedRow(), 4);
        // Every group shows its rows, and one closes by the keyboard.
        QCOMPARE(fx->rowsUnder(fx->topGroup(0)).size(), 3);
        QVERIFY(fx->grid->isGroupExpanded(fx->topGroup(2)));
        fx->grid->setFocus();
        fx->grid->setCurrentIndex(fx->topGroup(2));
        QTest::keyClick(fx->grid.get(), Qt::Key_Left);
        QVERIFY(!fx->grid->isGroupExpanded(fx->topGroup(2)));
        QVERIFY(fx->grid->isGroupExpanded(fx->topGroup(0)));
    }

    void groupsOpenAndCloseAsTheUserAsks() {
        fx->grid->groupByColumn(fx->grid->columnByFieldName("ACIKLAMA"));
        GridProxyModel* p = fx->grid->proxy();
        QCOMPARE(p->rowCount(), 3 + 6);
        QWidget* rows = fx->grid->viewport();
        auto mark = [&](const QModelIndex& group) {
            return QPoint(fx->grid->indentation() / 2, fx->grid->visualRect(group).center().y());
        };
        // A click on the branch mark of "Oda" closes it: its rows no longer show.
        QTest::mouseClick(rows, Qt::LeftButton, {}, mark(fx->topGroup(2)));
        QVERIFY(!fx->grid->isGroupExpanded(fx->topGroup(2)));
        QCOMPARE(p->rowCount(), 3 + 3);
        QCOMPARE(childTexts(2, "FOLYOID"), QStringList());
        QCOMPARE(childTexts(0, "FOLYOID"), (QStringList{"2", "6"}));
        // A double click on the row of "Bar" closes it; + opens it, - closes it, Right opens it
        // and then steps onto its first row.
        QTest::mouseDClick(rows, Qt::LeftButton, {}, fx->grid->visualRect(fx->topGroup(0)).center());
        QVERIFY(!fx->grid->isGroupExpanded(fx->topGroup(0)));
        QCOMPARE(fx->grid->currentIndex().row(), fx->topGroup(0).row());
        QTest::keyClick(fx->grid.get(), Qt::Key_Plus);
        QCOMPARE(childTexts(0, "FOLYOID"), (QStringList{"2", "6"}));
        QTest::keyClick(fx->grid.get(), Qt::Key_Minus);
        QCOMPARE(childTexts(0, "FOLYOID"), QStringList());
        QTest::keyClick(fx->grid.get(), Qt::Key_Right);
        QVERIFY(fx->grid->isGroupExpanded(fx->topGroup(0)));
        QTest::keyClick(fx->grid.get(), Qt::Key_Right);
        QCOMPARE(fx->grid->focusedRow(), 1); // FOLYOID 2
        QCOMPARE(fx->ds->FieldByName("FOLYOID")->AsInteger(), 2);
        // The dataset moving to a record of a closed group opens it.
        fx->ds->Locate("FOLYOID", 5);
        QCOMPARE(fx->grid->focusedRow(), 4);
        QVERIFY(fx->grid->isGroupExpanded(fx->topGroup(2)));
        QCOMPARE(childTexts(2, "FOLYOID"), (QStringList{"1", "3", "5"}));
        // Closing the group of the focused record leaves the record where it is, the group shut.
        QTest::mouseClick(rows, Qt::LeftButton, {}, mark(fx->topGroup(2)));
        fx->grid->viewport()->repaint();
        QApplication::processEvents();
        QVERIFY(!fx->grid->isGroupExpanded(fx->topGroup(2)));
        QCOMPARE(fx->ds->FieldByName("FOLYOID")->AsInteger(), 5);
        // Sorting again builds the groups anew, every one open.
        fx->grid->setSortOrder(fx->grid->columnByFieldName("FOLYOID"), GridSortOrder::Descending);
        QCOMPARE(p->rowCount(), 3 + 6);
        QCOMPARE(childTexts(2, "FOLYOID"), (QStringList{"5", "3", "1"}));
    }

    void serverModePutsTheGroupFirstInTheSort() {
        fx->grid->setServerMode(true);
        StdGridColumn* amount = fx->grid->columnByFieldName("TUTAR");
        StdGridColumn* text = fx->grid->columnByFieldName("ACIKLAMA");
        fx->grid->setSortOrder(amount, GridSortOrder::Descending);
        QSignalSpy sorting(fx->grid.get(), &StdGridView::sortingChanged);
        fx->grid->groupByColumn(text);
        QCOMPARE(sorting.size(), 1);
        QCOMPARE(fx->grid->sortedColumns(), (QList<StdGridColumn*>{text, amount}));
        QCOMPARE(text->SortIndex(), 0);
        QCOMPARE(amount->SortIndex(), 1);
        // The rows stay as the server sent them: groups are the runs of equal values.
        QCOMPARE(topRows().size(), 6);
        // The form asks the server for that order and the groups close up.
        fx->ds->eOrder = "ACIKLAMA, TUTAR DESC";
        ReopenDataSet(fx->ds.get());
        QCOMPARE(topRows(),
                 (QStringList{"ACIKLAMA : Bar (2)", "ACIKLAMA : Minibar (1)", "ACIKLAMA : Oda (3)"}));
        QCOMPARE(childTexts(0, "FOLYOID"), (QStringList{"6", "2"}));
        // Ctrl+click cannot take a grouped column out of the sort.
        fx->grid->sortByColumn(text, Qt::ControlModifier);
        QCOMPARE(fx->grid->sortedColumns().first(), text);
        // A plain click on another column keeps the group in front.
        fx->grid->sortByColumn(fx->grid->columnByFieldName("ADET"), Qt::NoModifier);
        QCOMPARE(fx->grid->sortedColumns(),
                 (QList<StdGridColumn*>{text, fx->grid->columnByFieldName("ADET")}));
    }

    void theGridSpeaksTurkish() {
        // The texts the grid shows of its own.
        fx->grid->setFilterRowVisible(true);
        fx->grid->setFilterBoxMode(StdGridView::FilterBoxMode::Always);
        QCOMPARE(fx->grid->filterRowInfoText(), QString("<Filtrelemek için burayi kullaniniz>"));
        QCOMPARE(fx->grid->noDataText(), QString("<Listelenecek Kayıt Yok>"));
        QCOMPARE(fx->grid->filterBox()->shownText(), QString("<Filtre Boş>"));
        QCOMPARE(fx->grid->text(StdGridView::GroupByBoxText),
                 QString("Gruplamak için bir kolon başlığını buraya sürükleyiniz"));
        QString apply;
        fx->ui.onModal([&](QDialog* d) {
            if (auto* b = qobject_cast<GridFilterBuilder*>(d)) apply = b->applyButton()->text();
            return int(mrCancel);
        });
        fx->grid->showFilterBuilder();
        QCOMPARE(apply, QString("Filtreyi Uygula"));

        // Booleans in group rows and printouts.
        fx->grid->groupByColumn(fx->grid->columnByFieldName("ODENDI"));
        QCOMPARE(topRows(), (QStringList{"ODENDI : Hayır (3)", "ODENDI : Evet (3)"}));
        const QString text = fx->dir.path() + "/folyo.txt", pdf = fx->dir.path() + "/folyo.pdf";
        GridExport::exportText(fx->grid.get(), text);
        QFile file(text);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString exported = QString::fromUtf8(file.readAll());
        QVERIFY2(exported.contains("Evet") && exported.contains("Hayır") && !exported.contains("True"),
                 qPrintable(exported));
        auto printed = [&] {
            GridPrintLink link;
            link.setComponent(fx->grid.get());
            link.exportPdf(pdf);
            QProcess reader;
            reader.start("pdftotext", {"-layout", pdf, "-"});
            reader.waitForFinished(60000);
            return QString::fromUtf8(reader.readAllStandardOutput());
        };
        QString page = printed();
        QVERIFY2(page.contains("ODENDI : Hayır (3)") && page.contains("ODENDI : Evet (3)"), qPrintable(page));
        // Ungrouped, the cells of the column print the same words (wide enough to be read).
        fx->grid->clearGrouping();
        for (const char* f : {"NOTLAR", "MISAFIR", "TARIH"})
            fx->grid->columnByFieldName(f)->setVisible(false);
        page = printed();
        QVERIFY2(page.count("Evet") == 3 && page.count("Hayır") == 3 && !page.contains("True") &&
                     !page.contains("False"),
                 qPrintable(page));
    }
};

QTEST_MAIN(TestGridGroup)
#include "tst_gridgroup.moc"
