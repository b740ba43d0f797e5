// Filtering: criteria trees applied locally, handed to the form in server mode, the filter
// row, the filter box, the builder, and filter-row text a column's kind cannot take.
#include "GridFilterBox.h"
#include "GridFilterBuilder.h"
#include "GridFilterRow.h"
#include "GridFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>

// Drives the grid through each way a filter is set and checks the KNO rows left in view, the
// filter text, and what filterChanging tells the form. Every slot gets a new fixture from init,
// opened on the RES table with the filter row shown, and cleanup destroys it, so no filter, mode
// or hook carries over. The free helpers build criterion trees for setFilter and the data table,
// while enterFilterRow and typeIntoFilter reach the filter row by keys as a user would. The
// metatype declaration lets QTest hold a GridFilterList as a data column and QFETCH read it back.
Q_DECLARE_METATYPE(GridFilterList)

namespace {

// Value2 holds the upper end for Between and NotBetween, as the data rows use it; other callers
// leave both values as invalid QVariants.
GridFilterCriterion crit(const char* field, GridFilterOperator op, const QVariant& v = QVariant(),
                         const QVariant& v2 = QVariant()) {
    GridFilterCriterion c;
    c.FieldName = QString::fromLatin1(field);
    c.Operator = op;
    c.Value = v;
    c.Value2 = v2;
    return c;
}
// Equal means "is blank" and NotEqual "is not blank" once BlankTest is set, so Value stays empty;
// the data rows show the two cases splitting the six rows into 5 and the rest.
GridFilterCriterion blank(const char* field, bool isBlank) {
    GridFilterCriterion c = crit(field, isBlank ? GridFilterOperator::Equal : GridFilterOperator::NotEqual);
    c.BlankTest = true;
    return c;
}
// Criteria are added in the order given, so Items keeps the initializer order.
GridFilterList list(GridFilterList::BoolOperator op, std::initializer_list<GridFilterCriterion> items) {
    GridFilterList l;
    l.Operator = op;
    for (const auto& c : items)
        l.add(c);
    return l;
}

} // namespace

// The fixture sits behind a unique_ptr so cleanup can destroy grid and dataset between slots, and
// editorHookChoosesTheFilterRowEditor can swap it for a folio fixture mid-test.
class TestGridFilter : public QObject {
    Q_OBJECT
    std::unique_ptr<GridFixture> fx;

    // Null whenever no filter cell is being edited; the tests use that to see the editor close, as
    // after Down.
    QWidget* filterEditor() const { return fx->grid->filterRow()->editor(); }
    // Enters the filter row from the first row on a column's cell.
    void enterFilterRow(const char* field) {
        fx->ds->First();
        fx->grid->setFocus();
        fx->grid->setFocusedColumn(fx->grid->columnByFieldName(field));
        // Up from the first record, with the focused column set just before, is what opens that
        // column's filter cell; the checks after it confirm both.
        QTest::keyClick(fx->grid.get(), Qt::Key_Up);
        QVERIFY(filterEditor());
        QCOMPARE(fx->grid->filterRow()->focusedColumn()->FieldName(), QString::fromLatin1(field));
    }
    // The helper's QVERIFY only leaves the helper on failure, and the calling slot carries on.
    void typeIntoFilter(const QString& text) {
        auto* line = qobject_cast<QLineEdit*>(filterEditor());
        QVERIFY(line);
        // Selecting all first makes the typed text replace the cell rather than extend it, which
        // filterRowKeys needs when it retypes ODANO as 10.
        line->selectAll();
        QTest::keyClicks(line, text);
    }

private slots:
    void init() {
        fx = std::make_unique<GridFixture>();
        fx->open("RES", "KNO", QSize(760, 360));
        // enterFilterRow relies on the row being visible in every slot.
        fx->grid->setFilterRowVisible(true);
    }
    void cleanup() { fx.reset(); }

    // Each row pairs a tree with the KNO values left, in proxy order. The lists follow the fixture
    // data: DURUM G is on 1, 3 and 5 and R on 2 and 4, so NotOr of the two leaves only 6.
    void localFilterByTree_data() {
        QTest::addColumn<GridFilterList>("tree");
        QTest::addColumn<QStringList>("rows");
        using O = GridFilterOperator;
        QTest::newRow("empty") << GridFilterList() << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("equal text") << list(GridFilterList::And, {crit("DURUM", O::Equal, "G")})
                                    << QStringList{"1", "3", "5"};
        QTest::newRow("like, Turkish letters folded")
            << list(GridFilterList::And, {crit("MADI1", O::Like, "IŞ%")}) << QStringList{"6"};
        QTest::newRow("like inside") << list(GridFilterList::And, {crit("MADI1", O::Like, "%a%a%")})
                                     << QStringList{"2"};
        QTest::newRow("not like") << list(GridFilterList::And, {crit("MADI1", O::NotLike, "a%")})
                                  << QStringList{"3", "4", "5", "6"};
        // R gives 2 and 4; OR adds the rows with ODA of at least 203, which the list makes 6.
        QTest::newRow("or") << list(GridFilterList::Or,
                                    {crit("DURUM", O::Equal, "R"), crit("ODA", O::GreaterEqual, 203)})
                            << QStringList{"2", "4", "6"};
        // NotAnd negates the conjunction: only the G rows with ODA under 200 drop out, which the
        // list makes 1 and 3.
        QTest::newRow("not and") << list(GridFilterList::NotAnd,
                                         {crit("DURUM", O::Equal, "G"), crit("ODA", O::Less, 200)})
                                 << QStringList{"2", "4", "5", "6"};
        QTest::newRow("not or") << list(GridFilterList::NotOr,
                                        {crit("DURUM", O::Equal, "G"), crit("DURUM", O::Equal, "R")})
                                << QStringList{"6"};
        QTest::newRow("between") << list(GridFilterList::And, {crit("ODA", O::Between, 102, 201)})
                                 << QStringList{"2", "3", "4"};
        // NotBetween is the complement of Between here: 1, 5, 6 and 2, 3, 4 make up all six rows.
        QTest::newRow("not between") << list(GridFilterList::And, {crit("ODA", O::NotBetween, 102, 201)})
                                     << QStringList{"1", "5", "6"};
        QTest::newRow("blank") << list(GridFilterList::And, {blank("CITARIHI", true)}) << QStringList{"5"};
        QTest::newRow("not blank") << list(GridFilterList::And, {blank("CITARIHI", false)})
                                   << QStringList{"1", "2", "3", "4", "6"};
        QTest::newRow("dates") << list(GridFilterList::And, {crit("CITARIHI", O::GreaterEqual,
                                                                  QDateTime(QDate(2024, 5, 2), QTime(0, 0)))})
                               << QStringList{"2", "3", "4"};
        // Assigning into what addGroup returns fills the new child group. The outer AND then needs
        // both DURUM G and one of the group's two conditions.
        GridFilterList nested = list(GridFilterList::And, {crit("DURUM", O::Equal, "G")});
        nested.addGroup(GridFilterList::Or) =
            list(GridFilterList::Or, {crit("ODA", O::Less, 102), crit("MADI1", O::Like, "%tan")});
        // Of the G rows 1, 3 and 5, only 1 and 5 have ODA under 102 or a name ending in tan.
        QTest::newRow("nested group") << nested << QStringList{"1", "5"};
        GridFilterList negated = list(GridFilterList::Or, {crit("KNO", O::Equal, 6)});
        // KNO 6, or NOT (ODA > 102): rows whose ODA is not above 102 join 6, giving 1 and 2.
        negated.addGroup(GridFilterList::NotOr) = list(GridFilterList::NotOr, {crit("ODA", O::Greater, 102)});
        QTest::newRow("negated group inside") << negated << QStringList{"1", "2", "6"};
    }
    void localFilterByTree() {
        QFETCH(GridFilterList, tree);
        QFETCH(QStringList, rows);
        // setFilter must emit filterChanging exactly once per call, even for the empty tree.
        QSignalSpy changing(fx->grid.get(), &StdGridView::filterChanging);
        fx->grid->setFilter(tree);
        QCOMPARE(changing.size(), 1);
        QCOMPARE(fx->columnTexts("KNO"), rows);
        // The focus stays on a row that shows, and it is the dataset's record.
        if (!rows.isEmpty()) {
            // Clicking proxy row 0 checks that the grid maps the first visible row back to the
            // matching dataset record after filtering.
            QTest::mouseClick(fx->grid->viewport(), Qt::LeftButton, {},
                              fx->grid->visualRect(fx->grid->proxy()->index(0, 0)).center());
            QCOMPARE(fx->ds->FieldByName("KNO")->AsString(), rows.first());
        }
    }

    void serverModeHandsTheCriteriaOver() {
        fx->grid->setServerMode(true);
        GridFilterList seen;
        QString seenText;
        bool seenActive = false;
        // The lambda records the latest emission. The connection lasts as long as the grid, and
        // the grid is destroyed in cleanup.
        connect(fx->grid.get(), &StdGridView::filterChanging, this,
                [&](const GridFilterList& f, const QString& text, bool active) {
                    seen = f;
                    seenText = text;
                    seenActive = active;
                });
        enterFilterRow("MADI1");
        typeIntoFilter("ay");
        QTest::keyClick(filterEditor(), Qt::Key_Return);
        // Text typed in a text cell becomes a prefix LIKE, so ay is sent as 'ay%'.
        QCOMPARE(seenText, QString("(MADI1 LIKE 'ay%')"));
        QVERIFY(seenActive);
        // Items reports its size as size_t, hence the cast on the expected count.
        QCOMPARE(seen.Items.size(), size_t(1));
        QCOMPARE(seen.Items[0].Criterion.Operator, GridFilterOperator::Like);
        // The rows are the server's to filter.
        QCOMPARE(fx->columnTexts("KNO").size(), 6);

        // A number goes over as a number.
        QTest::keyClick(filterEditor(), Qt::Key_Tab);
        // Two Tabs from MADI1 land on CISAATI, which pins down the column order. ODA is then
        // entered directly with enter().
        QTest::keyClick(filterEditor(), Qt::Key_Tab);
        QCOMPARE(fx->grid->filterRow()->focusedColumn()->FieldName(), QString("CISAATI"));
        fx->grid->filterRow()->enter(fx->grid->columnByFieldName("ODA"));
        typeIntoFilter("102");
        QTest::keyClick(filterEditor(), Qt::Key_Return);
        // The criterion kept for the ODA cell must hold a LongLong so the server sees 102 as a
        // number, and the two cells are joined with AND in the text.
        const GridFilterCriterion* oda = seen.rowCriterion("ODA");
        QVERIFY(oda);
        QCOMPARE(oda->Value.typeId(), QMetaType::LongLong);
        QCOMPARE(seenText, QString("(MADI1 LIKE 'ay%') AND (ODA = 102)"));
        QCOMPARE(fx->columnTexts("KNO").size(), 6);
    }

    void filterRowKeys() {
        enterFilterRow("DURUM");
        typeIntoFilter("g");
        QTest::keyClick(filterEditor(), Qt::Key_Return);
        // Lower-case g still selects the G rows 1, 3 and 5.
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"1", "3", "5"}));
        // Tab applies the cell and opens the next one.
        QTest::keyClick(filterEditor(), Qt::Key_Tab);
        QCOMPARE(fx->grid->filterRow()->focusedColumn()->FieldName(), QString("ODANO"));
        typeIntoFilter("1");
        // Down applies and goes back to the first row.
        QTest::keyClick(filterEditor(), Qt::Key_Down);
        QVERIFY(!filterEditor());
        // The two cells combine with AND: of 1, 3 and 5, only 1 and 3 remain.
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"1", "3"}));
        // After Down the dataset sits on the first visible record, KNO 1.
        QCOMPARE(fx->ds->FieldByName("KNO")->AsInteger(), 1);
        QVERIFY(fx->grid->hasFocus());
        // Leaving the row applies too; an emptied cell drops its criterion.
        enterFilterRow("ODANO");
        QCOMPARE(qobject_cast<QLineEdit*>(filterEditor())->text(), QString("1"));
        typeIntoFilter("10");
        fx->grid->setFocus();
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"1", "3"}));
        fx->grid->filterRow()->enter(fx->grid->columnByFieldName("DURUM"));
        qobject_cast<QLineEdit*>(filterEditor())->clear();
        // With DURUM's criterion gone, only ODANO's is left, which admits 1, 2 and 3.
        QTest::keyClick(filterEditor(), Qt::Key_Return);
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"1", "2", "3"}));
        // Esc puts the cell's text back.
        typeIntoFilter("zz");
        // DURUM's applied text is empty by now, so Esc after zz leaves the editor empty.
        QTest::keyClick(filterEditor(), Qt::Key_Escape);
        QCOMPARE(qobject_cast<QLineEdit*>(filterEditor())->text(), QString());
    }

    void filterRowWithManyWildcards() {
        // 60-character names; only 7, 10 and 11 hold seven a's somewhere before a closing b.
        // A matcher that tries every split of the a's never comes back from the others.
        const QStringList names{QString(59, u'a') + u'b', QString(6, u'a') + QString(54, u'b'),
                                QStringLiteral("aaaaaaab") + QString(52, u'a'),
                                u'b' + QString(58, u'A') + u'B',
                                QString(52, u'x') + QStringLiteral("aaaaaaab")};
        QStringList rows;
        // Adds KNO 7 to 75, which is 69 rows. 7 to 11 get the five built names in turn; the rest
        // get 60 a's and no b. Together with the existing six rows that makes 75.
        for (int k = 7; k < 76; ++k)
            rows << QStringLiteral("(%1, 'G', '%2')").arg(k).arg(k < 12 ? names[k - 7] : QString(60, u'a'));
        const QString sql = QStringLiteral("INSERT INTO RES (KNO, DURUM, MADI1) VALUES ") + rows.join(u',');
        QVERIFY(testsupport::ExecSqlite(fx->path, sql));
        fx->ds->Requery();
        QCOMPARE(fx->grid->proxy()->recordCount(), 75);
        enterFilterRow("MADI1");
        typeIntoFilter("%a%a%a%a%a%a%a%b");
        QTest::keyClick(filterEditor(), Qt::Key_Return);
        // Row 9 has seven a's and a b but ends in a, and the pattern has no closing %, so the name
        // must end in b. Row 10 matches only because case is folded.
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"7", "10", "11"}));
        // The filter row keeps the pattern as typed; _ stands for one letter.
        QCOMPARE(qobject_cast<QLineEdit*>(filterEditor())->text(), QString("%a%a%a%a%a%a%a%b"));
        // One wildcard letter plus 58 a's plus b spans 60 letters. That fits 7 (59 a's, b) and 10
        // (b, 58 A's, B), but not 11, whose second letter is x.
        typeIntoFilter("_" + QString(58, u'a') + "b");
        QTest::keyClick(filterEditor(), Qt::Key_Return);
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"7", "10"}));
    }

    void filterRowOfATimeOfDayColumnTakesATime() {
        QVERIFY(testsupport::ExecSqlite(fx->path,
                                        "UPDATE RES SET CISAATI = CASE KNO"
                                        " WHEN 1 THEN '2024-05-01 14:30:00' WHEN 2 THEN '2024-05-03 09:15:00'"
                                        " WHEN 3 THEN '2024-05-02 14:30:40' WHEN 4 THEN '2024-06-10 14:45:00'"
                                        " END"));
        fx->ds->Requery();
        // The display format shows hours and minutes only, so rows 1 and 3 both read 14:30.
        fx->ds->FieldByName("CISAATI")->DisplayFormat = "HH:MM";
        fx->grid->viewport()->update();
        QCOMPARE(fx->columnTexts("CISAATI").mid(0, 4), (QStringList{"14:30", "09:15", "14:30", "14:45"}));
        enterFilterRow("CISAATI");
        typeIntoFilter("14:30");
        // ui records the messages the grid shows; clearing it right before Return limits the check
        // to this keypress.
        fx->ui.clear();
        QTest::keyClick(filterEditor(), Qt::Key_Return);
        QVERIFY2(fx->ui.calls().isEmpty(), qPrintable(fx->ui.calls().value(0).text));
        // Row 3 holds 14:30:40 and still matches, so the comparison uses hours and minutes and
        // ignores the seconds.
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"1", "3"}));
        // The filter text keeps the time as typed, not as a full date-time.
        QCOMPARE(fx->grid->filterText(), QString("(CISAATI = '14:30')"));
        // The cell keeps the time as typed when the row is left and entered again.
        fx->grid->setFocus();
        enterFilterRow("CISAATI");
        QCOMPARE(qobject_cast<QLineEdit*>(filterEditor())->text(), QString("14:30"));
        // A whole date and time counts for its hours and minutes.
        typeIntoFilter("01.01.2000 14:45");
        // The date part 01.01.2000 plays no role; 14:45 picks row 4 of June.
        QTest::keyClick(filterEditor(), Qt::Key_Return);
        QVERIFY(fx->ui.calls().isEmpty());
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"4"}));
        // What is no time at all is still refused.
        typeIntoFilter("25:99");
        QTest::keyClick(filterEditor(), Qt::Key_Return);
        // The refusal brings exactly one message, and the earlier filter stays in force with row
        // 4.
        QCOMPARE(fx->ui.calls().size(), 1);
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"4"}));
    }

    void filterRowRefusesTextItsColumnCannotTake_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // taken tells whether Return should apply the text. Anything that is not a whole value of
        // the column's kind, trailing SQL included, must be refused.
        QTest::addColumn<bool>("taken");
        QTest::newRow("integer") << "ODA"
                                 << "102" << true;
        QTest::newRow("SQL after a number") << "ODA"
                                            << "1 OR 1=1" << false;
        QTest::newRow("decimal in an integer column") << "ODA"
                                                      << "1,5" << false;
        QTest::newRow("letters for a number") << "KNO"
                                              << "abc" << false;
        QTest::newRow("date") << "CITARIHI"
                              << "01.05.2024" << true;
        QTest::newRow("impossible date") << "CITARIHI"
                                         << "32.13.2024" << false;
        QTest::newRow("date with SQL") << "CITARIHI"
                                       << "01.05.2024') OR ('1'='1" << false;
    }
    void filterRowRefusesTextItsColumnCannotTake() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        // In server mode filterChanging is how an applied filter shows, so the spy counts
        // acceptances directly.
        fx->grid->setServerMode(true);
        QSignalSpy changing(fx->grid.get(), &StdGridView::filterChanging);
        enterFilterRow(field.toLatin1().constData());
        typeIntoFilter(text);
        fx->ui.clear();
        QTest::keyClick(filterEditor(), Qt::Key_Return);
        if (taken) {
            QCOMPARE(changing.size(), 1);
            QVERIFY(fx->ui.calls().isEmpty());
            return;
        }
        // Refused in the editor: a message, no filter, the text still there to be mended.
        QCOMPARE(changing.size(), 0);
        QCOMPARE(fx->ui.calls().size(), 1);
        QCOMPARE(fx->ui.calls().first().icon, MsgIcon::Warning);
        // The warning must quote the refused text so the user can see what was wrong.
        QVERIFY2(fx->ui.calls().first().text.contains(text), qPrintable(fx->ui.calls().first().text));
        QVERIFY(fx->grid->filter().isEmpty());
        QVERIFY(filterEditor());
        QCOMPARE(qobject_cast<QLineEdit*>(filterEditor())->text(), text);
        // Leaving the cell does not slip it through either.
        fx->grid->setFocus();
        QCOMPARE(changing.size(), 0);
        QVERIFY(fx->grid->filter().isEmpty());
    }

    void filterBox() {
        GridFilterBox* box = fx->grid->filterBox();
        QVERIFY(!box->isVisible()); // shown when a filter is set
        QSignalSpy changing(fx->grid.get(), &StdGridView::filterChanging);
        fx->grid->setFilter(list(GridFilterList::And, {crit("DURUM", GridFilterOperator::Equal, "R")}));
        QVERIFY(box->isVisible());
        QCOMPARE(box->shownText(), QString("(DURUM = 'R')"));
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"2", "4"}));
        // Off: the form hears an inactive filter, the rows all come back, the tree stays.
        box->activeBox()->click();
        // The third argument of filterChanging is the active flag, which turning the box off must
        // clear.
        QCOMPARE(changing.last().at(2).toBool(), false);
        QCOMPARE(fx->columnTexts("KNO").size(), 6);
        QCOMPARE(box->shownText(), QString("(DURUM = 'R')"));
        box->activeBox()->click();
        QCOMPARE(fx->columnTexts("KNO"), (QStringList{"2", "4"}));
        // Clearing drops the tree itself, not just its activation, and the box hides again under
        // the default mode.
        box->clearButton()->click();
        QVERIFY(fx->grid->filter().isEmpty());
        QCOMPARE(fx->columnTexts("KNO").size(), 6);
        QVERIFY(!box->isVisible());
        // Always keeps the box shown with no filter, and FilterEmptyText replaces what it shows
        // then.
        fx->grid->setFilterBoxMode(StdGridView::FilterBoxMode::Always);
        QVERIFY(box->isVisible());
        fx->grid->setText(StdGridView::FilterEmptyText, "Filter Boş");
        QCOMPARE(box->shownText(), QString("Filter Boş"));
    }

    void builderEditsTheTree() {
        fx->grid->setText(StdGridView::ApplyFilterText, "Filtreyi Uygula");
        GridFilterList existing = list(GridFilterList::And, {crit("DURUM", GridFilterOperator::Equal, "G")});
        fx->grid->setFilter(existing);
        QStringList whileOpen, failures;
        // On failure QVERIFY returns void, which this int-returning dialog handler cannot do. The
        // checks are therefore gathered in failures and reported once the dialog has closed.
        auto check = [&](bool ok, const char* what) {
            if (!ok) failures << QString::fromLatin1(what);
        };
        fx->ui.onModal([&](QDialog* d) {
            auto* b = qobject_cast<GridFilterBuilder*>(d);
            // Any other modal dialog is cancelled unseen.
            if (!b) return int(mrCancel);
            // The tree that is set shows.
            check(b->rootItem()->childCount() == 1, "the tree shows");
            check(b->applyButton()->text() == "Filtreyi Uygula", "apply text");
            // Root becomes OR; a condition ODA BETWEEN 201 AND 203 and a NOT AND group are added.
            auto* join = qobject_cast<QComboBox*>(b->rowEditor(b->rootItem(), "join"));
            join->setCurrentIndex(join->findText("OR"));
            QTreeWidgetItem* range = b->addCondition(b->rootItem());
            auto* field = qobject_cast<QComboBox*>(b->rowEditor(range, "field"));
            field->setCurrentIndex(field->findData("ODA"));
            auto* op = qobject_cast<QComboBox*>(b->rowEditor(range, "operator"));
            op->setCurrentIndex(op->findText("BETWEEN"));
            // Choosing BETWEEN must show the second value editor.
            check(b->rowEditor(range, "value2")->isVisibleTo(b), "range has two values");
            QTest::keyClicks(b->rowEditor(range, "value"), "201");
            QTest::keyClicks(b->rowEditor(range, "value2"), "xyz");
            // A value its column cannot take: named in a message, nothing applied.
            fx->ui.clear();
            // ODA cannot take xyz, so Apply must show one message naming it and leave the grid's
            // filter equal to the existing tree.
            b->applyButton()->click();
            check(fx->ui.calls().size() == 1 && fx->ui.calls().first().text.contains("xyz"),
                  "bad value named");
            check(fx->grid->filter() == existing, "nothing applied");
            qobject_cast<QLineEdit*>(b->rowEditor(range, "value2"))->setText("203");
            QTreeWidgetItem* group = b->addGroup(b->rootItem(), GridFilterList::NotAnd);
            QTreeWidgetItem* inner = b->addCondition(group);
            field = qobject_cast<QComboBox*>(b->rowEditor(inner, "field"));
            field->setCurrentIndex(field->findData("CITARIHI"));
            op = qobject_cast<QComboBox*>(b->rowEditor(inner, "operator"));
            op->setCurrentIndex(op->findText("IS NOT NULL"));
            check(!b->rowEditor(inner, "value")->isVisibleTo(b), "blank test takes no value");
            // Apply while the dialog is open filters the grid at once; whileOpen records that
            // before OK.
            b->applyButton()->click();
            whileOpen = fx->columnTexts("KNO");
            b->okButton()->click();
            // The dialog's result goes back through the modal hook, and showFilterBuilder reports
            // it as true.
            return b->result();
        });
        QVERIFY(fx->grid->showFilterBuilder());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
        // G or 201..203 or no check-in date.
        const QStringList expected{"1", "3", "4", "5", "6"};
        QCOMPARE(whileOpen, expected);
        QCOMPARE(fx->columnTexts("KNO"), expected);
        // The NotAnd group is written as NOT around its condition, and the root's OR joins all
        // three parts.
        QCOMPARE(fx->grid->filterText(),
                 QString("(DURUM = 'G') OR (ODA BETWEEN 201 AND 203) OR (NOT ((CITARIHI IS NOT NULL)))"));
        QCOMPARE(fx->grid->filter().Operator, GridFilterList::Or);
        // The filter row shows nothing of a tree that is not a plain AND.
        QCOMPARE(fx->grid->filterRow()->cellText(fx->grid->columnByFieldName("DURUM")), QString());
    }

    void editorHookChoosesTheFilterRowEditor() {
        // The RES fixture is destroyed first, so only the folio grid exists from here on.
        fx.reset();
        fx = std::make_unique<GridFixture>();
        fx->openFolio();
        fx->grid->setFilterRowVisible(true);
        StdGridColumn* guest = fx->grid->columnByFieldName("MISAFIR");
        QVERIFY(guest);
        QCOMPARE(fx->columnTexts("MISAFIR").first(), QString("Ali Veli"));
        fx->grid->filterRow()->enter(guest);
        // Without a hook, the lookup column gets a combo box in the filter row.
        QVERIFY(qobject_cast<QComboBox*>(filterEditor()));
        // The form's hook: lookups are typed as plain text in the filter row.
        QList<bool> asked;
        // The hook is told whether the editor is for the filter row and may change the kind; here
        // only lookup fields in the filter row become plain text.
        fx->grid->OnGetPropertiesForEdit = [&](StdGridColumn* c, bool filterRow, GridEditorKind& kind) {
            asked << filterRow;
            if (filterRow && c->Field() && c->Field()->Lookup()) kind = GridEditorKind::MaskedText;
        };
        // Moving to KNO and back makes the filter row build the guest cell's editor again, this
        // time through the hook.
        fx->grid->filterRow()->enter(fx->grid->columnByFieldName("KNO"));
        fx->grid->filterRow()->enter(guest);
        QVERIFY(qobject_cast<QLineEdit*>(filterEditor()));
        QVERIFY(asked.contains(true));
        typeIntoFilter("ay");
        QTest::keyClick(filterEditor(), Qt::Key_Return);
        // Typed as plain text, ay filters the guest names, leaving folios 3 and 4.
        QCOMPARE(fx->columnTexts("FOLYOID"), (QStringList{"3", "4"}));
    }
};

QTEST_MAIN(TestGridFilter)
#include "tst_gridfilter.moc"
