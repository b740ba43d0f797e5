// The menu designer: the tree of a list form's menu, its commands and the close query.
#include "MenusFixture.h"
#include "Settings.h"
#include "TFDebugForm.h"
#include "TFMenuDesigner.h"

#include <QLineEdit>
#include <QTreeWidget>

using namespace menustest;

namespace {

// Searches every level of column 0 for an exact caption match and returns the first hit. It
// returns null when nothing matches, because QList::value(0) on an empty list gives a null
// pointer, and the tests use that null to check that an item is gone.
QTreeWidgetItem* nodeOf(QTreeWidget* tv, const QString& caption) {
    const QList<QTreeWidgetItem*> found = tv->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.value(0);
}

// Writes one node as caption, then column 2 in brackets, then column 3 in braces only when it is
// not empty, then its children in parentheses. For example, Araçlar with id 1, script
// ShowMessage('a'); and one child Hesap prints "Araçlar[1]{ShowMessage('a');}(Hesap[2]{...})". A
// node not yet stored has an empty column 2 and prints "[]".
QString treeText(QTreeWidgetItem* node) {
    QString s = node->text(0) + '[' + node->text(2) + ']';
    if (!node->text(3).isEmpty()) s += '{' + node->text(3) + '}';
    QStringList kids;
    for (int i = 0; i < node->childCount(); ++i)
        kids << treeText(node->child(i));
    if (!kids.isEmpty()) s += '(' + kids.join(',') + ')';
    return s;
}

// Joins the top-level nodes with commas, so the designer tree can be compared with one literal
// string.
QString treeText(QTreeWidget* tv) {
    QStringList tops;
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        tops << treeText(tv->topLevelItem(i));
    return tops.join(',');
}

// A designer link whose script editor types a fixed text.
struct EditingLink : FormDesignerLink {
    // The text that every editScript call hands back as the edited script.
    QString typed;
    // The script as it stood before each editScript call, one entry per call, so a test can tell
    // which items reached the link.
    QStringList seen;
    void setupDesigner(TFormML*, QWidget*) override {}
    bool hasScriptRoutine(TFormML*, const QString&) override { return false; }
    void runScriptRoutine(TFormML*, const QString&) override {}
    void startDesign(TFormML*, int) override {}
    void releaseForm(TFormML*) override {}
    // Records the incoming script, replaces it with the typed text and returns true to report the
    // edit as accepted.
    bool editScript(TFormML*, QString& script) override {
        seen << script;
        script = typed;
        return true;
    }
};

} // namespace

// The fixture is rebuilt for every test in init, so each test starts with an empty TDMENU, the
// probe form registered and no report runner set.
class tst_menudesigner : public QObject {
    Q_OBJECT
    std::unique_ptr<MenusFixture> fx;

    // Gives the form a named sub-menu holding one named action, plus a named top action without
    // sub-items. Only the sub-menu shows in the designer as the form's own entry with id 0, as the
    // expected tree in showsTheMenuWithScripts starts with "&İşlemler[0]".
    std::unique_ptr<TFRes> makeForm() {
        return fx->make([](TFRes* f) {
            auto* menu = new QMenu(QStringLiteral("&İşlemler"), f->StdMenu);
            menu->setObjectName(QStringLiteral("mnuIslemler"));
            menu->addAction(QStringLiteral("Kapat"))->setObjectName(QStringLiteral("mnuKapat"));
            f->StdMenu->addMenu(menu);
            // A named item without sub-items is not shown in the designer.
            f->StdMenu->addAction(QStringLiteral("Çıkış"))->setObjectName(QStringLiteral("mnuCikis"));
        });
    }
    // Runs the designer on the form; work gets the dialog and returns when done.
    bool design(TFRes* f, const std::function<void(TFMenuDesigner*)>& work) {
        // The hook catches the modal designer and ignores any other dialog. If work leaves the
        // dialog visible, the hook answers mrCancel so the modal call still ends. Otherwise it
        // passes on the result the dialog closed with. The hook is cleared afterwards so later
        // dialogs in the test are not caught.
        bool ran = false;
        fx->ui.onForm = [&](QDialog* d) {
            auto* md = qobject_cast<TFMenuDesigner*>(d);
            if (!md) return int(mrCancel);
            ran = true;
            work(md);
            return md->isVisible() ? int(mrCancel) : md->ModalResult();
        };
        // Calls the editor directly, which skips the password question that the form's menu
        // command asks first (see menuCommandNeedsSystemPassword).
        const bool ok = EditFormMenu(f, f->StdMenu);
        fx->ui.onForm = nullptr;
        if (!ran) qWarning("designer not shown");
        return ok;
    }
    // Storing starts from this button. It takes its answers from fx->ui.confirms in order, so
    // callers fill that list before clicking.
    static void ok(TFMenuDesigner* md) { QTest::mouseClick(md->btnTamam, Qt::LeftButton); }

private slots:
    void init() { fx = std::make_unique<MenusFixture>(); }
    // The designer link goes back to null before the fixture is destroyed, because
    // scriptEditedThroughTheLink installs a link that lives on its own stack.
    void cleanup() {
        SetFormDesignerLink(nullptr);
        fx.reset();
    }

    // Row 3 belongs to another form and must not show. Row 2 hangs under row 1 through USTMENU,
    // and column 2 carries the MENUID.
    void showsTheMenuWithScripts() {
        fx->menuRow(1, "FRes", "Araçlar", 0, "ShowMessage('a');");
        fx->menuRow(2, "FRes", "Hesap", 1, "ShowMessage('b');");
        fx->menuRow(3, "FBaska", "Başka", 0);
        auto f = makeForm();
        QString tree;
        bool subEnabled = true, delOnOwn = true, delOnUser = false;
        design(f.get(), [&](TFMenuDesigner* md) {
            tree = treeText(md->TV);
            // With nothing selected there is no parent, so the sub-item command must be off.
            md->TV->setCurrentItem(nullptr);
            md->UpdateCommands();
            subEnabled = md->mnuYeniAltMenu->isEnabled();
            md->TV->setCurrentItem(nodeOf(md->TV, "&İşlemler"));
            // On the form's own entry, both delete and script editing must be off. Either one
            // being on fails the check.
            delOnOwn = md->mnuSil->isEnabled() || md->mnuKaynakKodu->isEnabled();
            md->TV->setCurrentItem(nodeOf(md->TV, "Hesap"));
            // On a user item, both commands must be on.
            delOnUser = md->mnuSil->isEnabled() && md->mnuKaynakKodu->isEnabled();
            // Only user items are renamed in place.
            QVERIFY(!(nodeOf(md->TV, "&İşlemler")->flags() & Qt::ItemIsEditable));
            QVERIFY(nodeOf(md->TV, "Hesap")->flags() & Qt::ItemIsEditable);
            QTest::mouseClick(md->btnIptal, Qt::LeftButton);
        });
        QCOMPARE(tree,
                 QStringLiteral("&İşlemler[0],Araçlar[1]{ShowMessage('a');}(Hesap[2]{ShowMessage('b');})"));
        QVERIFY(!subEnabled);
        QVERIFY(!delOnOwn);
        QVERIFY(delOnUser);
    }

    // Two ways to leave without storing: the cancel button, or Tamam with the first question
    // answered No.
    void cancelAndNoStoreNothing_data() {
        QTest::addColumn<bool>("viaCancel");
        QTest::newRow("İptal") << true;
        QTest::newRow("first question No") << false;
    }
    // The Tamam-then-No route still makes EditFormMenu return true, yet the row stays as it was.
    // The cancel route leaves the queued answer unused, which shows that cancel asks no question.
    void cancelAndNoStoreNothing() {
        QFETCH(bool, viaCancel);
        fx->menuRow(1, "FRes", "Araçlar", 0);
        auto f = makeForm();
        fx->ui.confirms = {int(mrNo)};
        const bool result = design(f.get(), [&](TFMenuDesigner* md) {
            md->TV->setCurrentItem(nodeOf(md->TV, "Araçlar"));
            // The sub-item is added and then deleted along with its parent, so both the new and
            // the deleted item must leave no trace.
            md->AddNewSubItem()->setText(0, "Yeni");
            md->TV->setCurrentItem(nodeOf(md->TV, "Araçlar"));
            md->DeleteFocused();
            if (viaCancel)
                QTest::mouseClick(md->btnIptal, Qt::LeftButton);
            else
                ok(md);
            QVERIFY(!md->isVisible());
        });
        QCOMPARE(result, !viaCancel);
        QCOMPARE(fx->count(), 1);
        QCOMPARE(fx->scalar("SELECT CAPTION FROM TDMENU"), QStringLiteral("Araçlar"));
        QCOMPARE(fx->ui.confirms.size(), viaCancel ? 1 : 0);
    }

    // The second question declined: the dialog stays, the item stays gone, and the next
    // "Tamam" asks both again. The rows of the whole branch go.
    void deletedBranchAndSecondQuestion() {
        fx->menuRow(1, "FRes", "Araçlar", 0);
        fx->menuRow(2, "FRes", "Hesap", 1);
        fx->menuRow(3, "FRes", "Alt Hesap", 2);
        fx->menuRow(4, "FRes", "Kalan", 0);
        auto f = makeForm();
        const bool result = design(f.get(), [&](TFMenuDesigner* md) {
            md->TV->setCurrentItem(nodeOf(md->TV, "Araçlar"));
            md->DeleteFocused();
            // A deletion brings a second question. Answering it No keeps the dialog open and
            // leaves all four rows in place.
            fx->ui.confirms = {int(mrOk), int(mrNo)};
            ok(md);
            QVERIFY(md->isVisible());
            QVERIFY(!nodeOf(md->TV, "Araçlar"));
            QCOMPARE(fx->count(), 4);
            // The info list is cleared so that the count of two below belongs only to the
            // successful store.
            fx->ui.infos.clear();
            fx->ui.confirms = {int(mrOk), int(mrOk)};
            ok(md);
            QCOMPARE(fx->ui.infos.size(), 2);
            QVERIFY(!md->isVisible());
        });
        QVERIFY(result);
        // Left: Kalan and the form's own entry, stored as a top row.
        QCOMPARE(fx->count(), 2);
        QCOMPARE(fx->count("CAPTION<>'&İşlemler'"), 1);
        QCOMPARE(fx->scalar("SELECT MENUID FROM TDMENU WHERE CAPTION='Kalan'"), QStringLiteral("4"));
        // Nothing comes back under a new item that takes a freed number.
        fx->exec("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,TUR) VALUES (1,'FRes','Yeni',NULL,'1')");
        // The rebuild appends user items, marked with *, after the form's own actions, and Hesap
        // must not be among them.
        fx->fsdm->BuildUserMenus(f.get());
        const QString menu = describe(f->StdMenu);
        QVERIFY2(menu.endsWith(QStringLiteral(",Çıkış[0],*Yeni[1],*Kalan[4]")) &&
                     !menu.contains(QLatin1String("Hesap")),
                 qPrintable(menu));
    }

    // A row below the removed branch that no node showed goes with it too.
    void deletedBranchTakesHiddenRows() {
        fx->menuRow(1, "FRes", "Araçlar", 0);
        fx->menuRow(2, "FRes", "Hesap", 1);
        auto f = makeForm();
        fx->menuRow(3, "FRes", "Sonradan", 2); // not in the menu the designer shows
        design(f.get(), [&](TFMenuDesigner* md) {
            md->TV->setCurrentItem(nodeOf(md->TV, "Araçlar"));
            md->DeleteFocused();
            fx->ui.confirms = {int(mrOk), int(mrOk)};
            ok(md);
        });
        QCOMPARE(fx->count("CAPTION<>'&İşlemler'"), 0);
    }

    // F2 renames the focused user item in place, as a double click does; the form's own
    // items keep their captions. The new caption is stored with "Tamam".
    void f2RenamesUserItems_data() {
        // The column that has focus when F2 is pressed. Whichever it is, only the caption may
        // change.
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("caption"); // stored after F2, typing and Enter
        QTest::addColumn<int>("column");      // the focused column: F2 renames the caption whichever
        QTest::newRow("user item") << "Araçlar"
                                   << "Raporlar" << 0;
        QTest::newRow("user sub-item") << "Hesap"
                                       << "Raporlar" << 0;
        QTest::newRow("the form's own entry") << "&İşlemler"
                                              << "" << 0;
        QTest::newRow("F2 on Bileşen") << "Araçlar"
                                       << "Raporlar" << 1;
        QTest::newRow("F2 on MENUID") << "Araçlar"
                                      << "Raporlar" << 2;
        QTest::newRow("F2 on Komut") << "Hesap"
                                     << "Raporlar" << 3;
        QTest::newRow("F2 on the form's own MENUID") << "&İşlemler"
                                                     << "" << 2;
    }
    // An empty expected caption means no rename may happen, because the node is the form's own
    // entry.
    void f2RenamesUserItems() {
        QFETCH(QString, node);
        QFETCH(QString, caption);
        QFETCH(int, column);
        fx->menuRow(1, "FRes", "Araçlar", 0, "ShowMessage('a');");
        fx->menuRow(2, "FRes", "Hesap", 1, "ShowMessage('b');");
        auto f = makeForm();
        QString shown;
        design(f.get(), [&](TFMenuDesigner* md) {
            // Expanding makes Hesap visible so it can be made current and edited.
            md->TV->expandAll();
            md->TV->setFocus();
            md->TV->setCurrentItem(nodeOf(md->TV, node), column);
            QTest::keyClick(md->TV, Qt::Key_F2);
            // No editor opens for the form's own entry, so that case skips typing. QPointer guards
            // against the editor being deleted once Enter commits, and QTRY_VERIFY waits for it to
            // go.
            if (QPointer<QLineEdit> editor = md->TV->viewport()->findChild<QLineEdit*>()) {
                editor->selectAll();
                QTest::keyClicks(editor, "Raporlar");
                QTest::keyClick(editor, Qt::Key_Return);
                QTRY_VERIFY(!editor || !editor->isVisible());
            }
            shown = treeText(md->TV);
            // Only one answer is queued because nothing is deleted, and the tests ask the second
            // question only after a deletion.
            fx->ui.confirms = {int(mrOk)};
            ok(md);
        });
        const QString stored =
            fx->scalar("SELECT GROUP_CONCAT(CAPTION, ',') FROM TDMENU WHERE MENUID IN (1,2)");
        if (caption.isEmpty()) {
            QVERIFY2(!shown.contains("Raporlar"), qPrintable(shown));
            QCOMPARE(stored, QStringLiteral("Araçlar,Hesap"));
        } else {
            // A renamed item keeps its MENUID in column 2: Araçlar keeps 1 and Hesap keeps 2.
            QVERIFY2(shown.contains("Raporlar[" + QString(node == "Araçlar" ? "1" : "2") + "]"),
                     qPrintable(shown));
            QVERIFY2(stored.split(',').contains(caption), qPrintable(stored));
        }
        // Nothing but the caption changed: the ids, the parent and the scripts are as they were.
        QCOMPARE(fx->scalar("SELECT GROUP_CONCAT(MENUID || ':' || KOMUT, ',') FROM "
                            "(SELECT * FROM TDMENU WHERE MENUID IN (1,2) ORDER BY MENUID)"),
                 QStringLiteral("1:ShowMessage('a');,2:ShowMessage('b');"));
        QCOMPARE(fx->scalar("SELECT USTMENU FROM TDMENU WHERE MENUID=2").toInt(), 1);
        // The typed text must never land in the MENUID or script columns, whatever column had
        // focus.
        QVERIFY2(!shown.contains("Raporlar]") && !shown.contains("{Raporlar"), qPrintable(shown));
    }

    // With nothing selected, AddNewItem adds a top item. Each AddNewSubItem then lands under the
    // item added just before it, as the stored USTMENU chain below shows.
    void newItemsGetFreshIds() {
        auto f = makeForm();
        const bool result = design(f.get(), [&](TFMenuDesigner* md) {
            md->TV->setCurrentItem(nullptr);
            QTreeWidgetItem* top = md->AddNewItem();
            top->setText(0, "Araçlar");
            QTreeWidgetItem* sub = md->AddNewSubItem();
            sub->setText(0, "Hesap");
            QTreeWidgetItem* subsub = md->AddNewSubItem();
            subsub->setText(0, "Alt");
            subsub->setText(3, "ShowMessage('x');");
            fx->ui.confirms = {int(mrOk)};
            ok(md);
            QVERIFY(!md->isVisible());
        });
        QVERIFY(result);
        QCOMPARE(fx->count("CAPTION<>'&İşlemler'"), 3);
        const QString top = fx->scalar("SELECT MENUID FROM TDMENU WHERE CAPTION='Araçlar'");
        const QString sub = fx->scalar("SELECT MENUID FROM TDMENU WHERE CAPTION='Hesap'");
        QVERIFY(top.toInt() > 0);
        QCOMPARE(fx->scalar("SELECT IFNULL(USTMENU,0) FROM TDMENU WHERE CAPTION='Araçlar'"),
                 QStringLiteral("0"));
        // A top row is stored with TUR '1' and a sub-row with '0', the same values menuRow writes.
        QCOMPARE(fx->scalar("SELECT TUR FROM TDMENU WHERE CAPTION='Araçlar'"), QStringLiteral("1"));
        QCOMPARE(fx->scalar("SELECT USTMENU FROM TDMENU WHERE CAPTION='Hesap'"), top);
        QCOMPARE(fx->scalar("SELECT USTMENU FROM TDMENU WHERE CAPTION='Alt'"), sub);
        QCOMPARE(fx->scalar("SELECT TUR FROM TDMENU WHERE CAPTION='Alt'"), QStringLiteral("0"));
        QCOMPARE(fx->scalar("SELECT KOMUT FROM TDMENU WHERE CAPTION='Alt'"),
                 QStringLiteral("ShowMessage('x');"));
        // Four rows: the three new items plus the form's own entry, all under the form name FRes.
        QCOMPARE(fx->scalar("SELECT COUNT(*) FROM TDMENU WHERE FORMADI='FRes'"), QStringLiteral("4"));
    }

    // The form's own entry is stored as a top row; the next build merges the row into it,
    // so user items hang under the form's own menu.
    void ownTopEntryStoredThenMerged() {
        // Adding a sub-item under the form's own entry makes the store write that entry as a top
        // row with a positive MENUID and a null USTMENU.
        auto f = makeForm();
        design(f.get(), [&](TFMenuDesigner* md) {
            md->TV->setCurrentItem(nodeOf(md->TV, "&İşlemler"));
            md->AddNewSubItem()->setText(0, "Rapor Al");
            fx->ui.confirms = {int(mrOk)};
            ok(md);
        });
        const QString own = fx->scalar("SELECT MENUID FROM TDMENU WHERE CAPTION='&İşlemler'");
        QVERIFY(own.toInt() > 0);
        QCOMPARE(fx->scalar("SELECT IFNULL(USTMENU,0) FROM TDMENU WHERE MENUID=" + own), QStringLiteral("0"));
        const QString sub = fx->scalar("SELECT MENUID FROM TDMENU WHERE CAPTION='Rapor Al'");
        // After the rebuild, the own entry carries its stored id as its tag and holds Kapat
        // followed by the user item.
        fx->fsdm->BuildUserMenus(f.get());
        QCOMPARE(describe(f->StdMenu),
                 QStringLiteral("&İşlemler[%1](Kapat[0],*Rapor Al[%2]),Çıkış[0]").arg(own, sub));
        // Stored again, the merged entry edits its row instead of adding one.
        design(f.get(), [&](TFMenuDesigner* md) {
            fx->ui.confirms = {int(mrOk)};
            ok(md);
        });
        QCOMPARE(fx->count(), 2);
    }

    void overlongTextRefused_data() {
        QTest::addColumn<int>("column");
        // Column 3 holds KOMUT and column 0 holds CAPTION. Both have the same length limit.
        QTest::newRow("KOMUT") << 3;
        QTest::newRow("CAPTION") << 0;
    }
    void overlongTextRefused() {
        QFETCH(int, column);
        fx->menuRow(1, "FRes", "Araçlar", 0);
        fx->menuRow(2, "FRes", "Silinecek", 0);
        auto f = makeForm();
        design(f.get(), [&](TFMenuDesigner* md) {
            md->TV->setCurrentItem(nodeOf(md->TV, "Silinecek"));
            md->DeleteFocused();
            md->TV->setCurrentItem(nullptr);
            md->AddNewItem()->setText(0, "Önce");
            QTreeWidgetItem* bad = md->AddNewItem();
            bad->setText(0, "Uzun");
            // 201 characters are refused and 200 are accepted later, so 200 is the largest length
            // allowed.
            bad->setText(column, QString(201, QLatin1Char('x')));
            fx->ui.confirms = {int(mrOk), int(mrOk)};
            ok(md);
            // Refused before anything was stored; the dialog stays open.
            QVERIFY(md->isVisible());
            // Two rows means Silinecek is still there and neither new item went in. One answer is
            // left because the first question came before the length check.
            QCOMPARE(fx->count(), 2);
            QCOMPARE(fx->ui.confirms.size(), 1);
            bad->setText(column, QString(200, QLatin1Char('y')));
            fx->ui.confirms = {int(mrOk), int(mrOk)};
            ok(md);
            QVERIFY(!md->isVisible());
        });
        // The refusal text may come through either message channel, so both are searched for the
        // field named.
        const QString texts = fx->shownMessages().join('\n') + fx->ui.texts().join('\n');
        QVERIFY2(
            texts.contains(column == 3 ? QStringLiteral("komut bilgisi") : QStringLiteral("başlık bilgisi")),
            qPrintable(texts));
        QCOMPARE(fx->count("CAPTION<>'&İşlemler'"), 3);
        QCOMPARE(fx->count("CAPTION='Silinecek'"), 0);
        QCOMPARE(fx->count("CAPTION='Önce'"), 1);
    }

    // A failure while storing keeps the dialog open and stores nothing: the deletes and every
    // row go in one transaction.
    void failedStoreStoresNothing() {
        fx->menuRow(1, "FRes", "Araçlar", 0);
        fx->menuRow(2, "FRes", "Silinecek", 0);
        // The trigger aborts only the insert whose caption is Bozuk, which makes the store fail
        // partway through.
        fx->exec("CREATE TRIGGER menu_refuse BEFORE INSERT ON TDMENU WHEN NEW.CAPTION='Bozuk' "
                 "BEGIN SELECT RAISE(ABORT,'bozuk satir'); END;");
        auto f = makeForm();
        design(f.get(), [&](TFMenuDesigner* md) {
            md->TV->setCurrentItem(nodeOf(md->TV, "Silinecek"));
            md->DeleteFocused();
            md->TV->setCurrentItem(nodeOf(md->TV, "Araçlar"));
            QTreeWidgetItem* first = md->AddNewSubItem();
            first->setText(0, "Önce");
            md->TV->setCurrentItem(nullptr);
            QTreeWidgetItem* bad = md->AddNewItem();
            bad->setText(0, "Bozuk");
            fx->ui.confirms = {int(mrOk), int(mrOk)};
            ok(md);
            QVERIFY(md->isVisible());
            // The deletion of Silinecek and the insert of Önce are rolled back with the failed
            // insert.
            QCOMPARE(fx->count(), 2);
            QCOMPARE(fx->count("CAPTION='Silinecek'"), 1);
            QCOMPARE(first->text(2), QString()); // still new
            // Renaming the failing item lets the same dialog store everything on the next try.
            // Önce then goes under row 1.
            bad->setText(0, "İyi");
            fx->ui.confirms = {int(mrOk), int(mrOk)};
            ok(md);
            QVERIFY(!md->isVisible());
        });
        QVERIFY(fx->shownMessages().join('\n').contains(QLatin1String("bozuk satir")));
        QCOMPARE(fx->count("CAPTION='Silinecek'"), 0);
        QCOMPARE(fx->count("CAPTION='Önce' AND USTMENU=1"), 1);
        QCOMPARE(fx->count("CAPTION='İyi'"), 1);
    }

    void scriptEditedThroughTheLink() {
        fx->menuRow(1, "FRes", "Araçlar", 0, "ShowMessage('eski');");
        // The link lives on this stack and is cleared in cleanup.
        EditingLink link;
        link.typed = QStringLiteral("ShowMessage('yeni');");
        SetFormDesignerLink(&link);
        auto f = makeForm();
        design(f.get(), [&](TFMenuDesigner* md) {
            md->TV->setCurrentItem(nodeOf(md->TV, "Araçlar"));
            // The script command hands the current column-3 text to the link and writes the
            // returned text back into the node.
            md->mnuKaynakKodu->trigger();
            QCOMPARE(nodeOf(md->TV, "Araçlar")->text(3), link.typed);
            // The form's own items have no script to edit.
            md->TV->setCurrentItem(nodeOf(md->TV, "&İşlemler"));
            md->mnuKaynakKodu->trigger();
            fx->ui.confirms = {int(mrOk)};
            ok(md);
        });
        // Only one call reached the link, so triggering the command on the form's own entry did
        // nothing.
        QCOMPARE(link.seen, QStringList{"ShowMessage('eski');"});
        QCOMPARE(fx->scalar("SELECT KOMUT FROM TDMENU WHERE MENUID=1"), link.typed);
    }

    // The designer library's link shows the script IDE modally on the menu designer's own
    // scripter, with the script interface, and keeps what the memo holds when it closes.
    void scriptEditedInTheIde() {
        fx->menuRow(1, "FRes", "Araçlar", 0, "RaporHazirla('ESKI');");
        FakeReports reports;
        SetScriptReportRunner(&reports);
        auto f = makeForm(); // the fixture's designer library is the link
        QStringList memoAtStart, idesShown;
        TMScripter* ideScripter = nullptr;
        TFMenuDesigner* designer = nullptr;
        // One hook serves two nested modal dialogs. The IDE opens from inside the designer's hook
        // when the script command fires. There the memo is replaced and run, and the IDE is
        // closed, before control returns to the designer.
        fx->ui.onForm = [&](QDialog* d) {
            if (auto* ide = qobject_cast<TFDebugForm*>(d)) {
                idesShown << ide->windowTitle();
                memoAtStart << ide->ScriptMemo->toPlainText();
                ideScripter = ide->Scripter();
                ide->ScriptMemo->setPlainText("RaporHazirla('YENI');");
                // Running the memo calls the report function, which reaches FakeReports as a
                // report run with the version shown below.
                ide->actRun->trigger();
                ide->close();
                return ide->ModalResult();
            }
            designer = qobject_cast<TFMenuDesigner*>(d);
            if (!designer) return int(mrCancel);
            designer->TV->setCurrentItem(nodeOf(designer->TV, "Araçlar"));
            designer->mnuKaynakKodu->trigger();
            fx->ui.confirms = {int(mrOk)};
            ok(designer);
            return designer->ModalResult();
        };
        QVERIFY(EditFormMenu(f.get(), f->StdMenu));
        fx->ui.onForm = nullptr;
        SetScriptReportRunner(nullptr);
        // Exactly one IDE window is shown, with the expected title.
        QCOMPARE(idesShown, QStringList{"Zelto Designer IDE"});
        QCOMPARE(memoAtStart, QStringList{"RaporHazirla('ESKI');"});
        QVERIFY(ideScripter);
        // The IDE run adds no message; the single one is the designer's store question.
        QCOMPARE(fx->shownMessages().size(), 1); // only the designer's own question
        QCOMPARE(reports.runs, QStringList{"rpr:YENI|1.0"});
        QCOMPARE(fx->scalar("SELECT KOMUT FROM TDMENU WHERE MENUID=1"),
                 QStringLiteral("RaporHazirla('YENI');"));
    }

    // The menu command asks for the system password first: scripts run for every user.
    void menuCommandNeedsSystemPassword() {
        WriteConfig("Sistem", "Sistem Şifresi", "gizli");
        auto f = makeForm();
        QStringList shown;
        // Installs a hook that types the given password. The password is captured by value because
        // the hook outlives this call.
        auto answer = [&](const QString& password) {
            fx->ui.onForm = [&, password](QDialog* d) {
                shown << d->objectName();
                if (d->objectName() == QLatin1String("FSifreGir")) {
                    d->findChild<QLineEdit*>("ESifre")->setText(password);
                    QTest::mouseClick(d->findChild<QPushButton*>("BtnPost"), Qt::LeftButton);
                    return d->result();
                }
                if (auto* md = qobject_cast<TFMenuDesigner*>(d)) {
                    md->TV->setCurrentItem(nullptr);
                    md->AddNewItem()->setText(0, "Yeni Komut");
                    fx->ui.confirms = {int(mrOk)};
                    ok(md);
                    return md->ModalResult();
                }
                return int(mrCancel);
            };
        };
        // A wrong password shows only the password dialog, so the designer never opens and nothing
        // is stored.
        answer("yanlis");
        f->action("AMenuTasarim")->trigger();
        QCOMPARE(shown, QStringList{"FSifreGir"});
        QCOMPARE(fx->count(), 0);
        shown.clear();
        answer("gizli");
        f->action("AMenuTasarim")->trigger();
        // The right password opens the designer right after the password dialog, in that order.
        QCOMPARE(shown, (QStringList{"FSifreGir", "FMenuDesigner"}));
        QCOMPARE(fx->count("CAPTION='Yeni Komut'"), 1);
        // A change is built into the menu at once.
        QVERIFY(describe(f->StdMenu).contains(QLatin1String("*Yeni Komut[")));
    }
};

// Creates the application and runs every private slot, with init before each test and cleanup
// after.
QTEST_MAIN(tst_menudesigner)
#include "tst_menudesigner.moc"
