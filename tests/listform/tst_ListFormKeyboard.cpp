// The standard list form's detail page, record grid and keyboard, on the reservations with
// their guests (REZKISI) as detail rows: the detail rows follow the list only on the detail
// page, a new reservation is posted when the record grid is entered, and the keys of the form's
// key table and of the list grid's cell editors do what a clerk expects on real widgets.
#include "ListFormFixture.h"

#include "FormRegistry.h"
#include "GridFilterRow.h"
#include "StdGridView.h"
#include "TDBComboBox.h"
#include "TDBEdit.h"
#include "TDBLookupComboBox.h"
#include "TDBMemo.h"
#include "TDataSource.h"
#include "TField.h"
#include "TFormML.h"
#include "TypeText.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>

using namespace listformtest;

namespace {

// Collects one field's text for every row, from First to Eof, then returns to the bookmark it
// kept, so the caller's current record is the same afterwards. A closed or empty dataset gives an
// empty list without taking a bookmark, which lets a test compare an empty detail against an empty
// QStringList.
QStringList columnValues(TDataSet* ds, const char* field) {
    QStringList out;
    if (!ds->Active() || ds->IsEmpty()) return out;
    const TBookmark keep = ds->GetBookmark();
    for (ds->First(); !ds->Eof(); ds->Next())
        out << ds->FieldByName(QLatin1String(field))->AsString();
    ds->GotoBookmark(keep);
    return out;
}

// Statements the main connection ran that read the guests.
int guestReads(const ListFormFixture& fx) {
    // Counts statements that mention REZKISI in any case and start with S once trimmed, so a
    // SELECT on the guests counts and the fixture's INSERT INTO REZKISI lines don't. The tests
    // only compare the count before and after a step, so reads made before the baseline never
    // matter.
    int n = 0;
    for (const QString& s : fx.statements)
        if (s.contains(QLatin1String("REZKISI"), Qt::CaseInsensitive) && s.trimmed().startsWith(u'S')) ++n;
    return n;
}

// A list form without the date bar, counting its after-save steps.
class TFKeys : public TFRes {
    Q_OBJECT
public:
    // Raised once per DoAfterSave call; ctrlInsSavesAndAdds expects 1 when Ctrl+Ins saved and 0
    // when it did nothing.
    int saves = 0;

protected:
    // Only counts: the base class's DoAfterSave is not called from here.
    void DoAfterSave() override { ++saves; }
};

// The phone book as another library would register it.
class TFRehber : public TFormML {
    Q_OBJECT
public:
    // phoneBook checks for this object name in the dialog that the fixture's onForm hook is given.
    TFRehber() { setObjectName(QStringLiteral("FRehber")); }
};

// A record page with an edit for the guest's name and a memo; the list shows few columns.
void recordControls(TFRes* r) {
    // These two settings appear in every build callback in this file.
    r->PStdT->setWindowTitle(QString());
    r->SDTP1->setProperty("Tag", 0);
    // Four list columns with MADI1 last; enterInTheLastColumnAdds relies on MADI1 being the last
    // visible one.
    r->tDBG->eColumns = QStringLiteral("KNO, ODANO, DURUM, MADI1");
    // Both controls go on Panel3 and edit the list's current record through dsDBG. Tests that
    // build with this helper expect a record page (TSR), and those that don't expect none.
    auto* name = new TDBEdit(r->Panel3);
    name->setObjectName(QStringLiteral("EMADI1"));
    name->setDataSource(r->dsDBG);
    name->setDataField(QStringLiteral("MADI1"));
    auto* memo = new TDBMemo(r->Panel3);
    memo->setObjectName(QStringLiteral("MNOT"));
    memo->setDataSource(r->dsDBG);
    // The memo is bound to ODANO, so it shows the room number; enterMovesOnExceptInAMemo expects
    // its text to start with the first record's 101.
    memo->setDataField(QStringLiteral("ODANO"));
    r->Panel3->layout()->addWidget(name);
    r->Panel3->layout()->addWidget(memo);
    // Tab order name, then memo, which the Enter key follows from the edit to the memo.
    QWidget::setTabOrder(name, memo);
}

// onBuild is set before create(), so the callback runs while the form is built. The form is then
// shown and made active, because QTest key clicks only reach a focused widget in an active window.
// A window that is not exposed or not active gives only a warning, and fx is not used.
std::unique_ptr<TFKeys> makeKeys(ListFormFixture& fx, const std::function<void(TFRes*)>& build) {
    auto f = std::make_unique<TFKeys>();
    f->onBuild = build;
    f->create();
    f->show();
    if (!QTest::qWaitForWindowExposed(f.get())) qWarning("form not exposed");
    QApplication::setActiveWindow(f.get());
    if (!QTest::qWaitForWindowActive(f.get())) qWarning("form not active");
    Q_UNUSED(fx);
    return f;
}

void focus(QWidget* w) {
    // QTRY_VERIFY retries until the focus arrives, since focus changes can come through the event
    // loop.
    w->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(w->hasFocus());
}

// Persistent fields of the reservations with a lookup of the state's name.
void statusLookup(TFRes* r, TDataSet* states) {
    r->PStdT->setWindowTitle(QString());
    r->SDTP1->setProperty("Tag", 0);
    // delOnALookup expects this to give the list a DURUMADI column whose value for R reads
    // Rezerve, taken from the states dataset passed in.
    AddStateNameFields(r->tDBG, states);
}

} // namespace

// Each slot builds its own ListFormFixture, so rows inserted or changed by one test are not seen
// by the next. kGuests gives reservation 5001 the guests Ali and Veli and reservation 5002 the
// guest Ayşe, and it is passed through fromUtf8 because of the Turkish letters.
class tst_ListFormKeyboard : public QObject {
    Q_OBJECT

    static constexpr const char* kGuests = "INSERT INTO REZKISI (REZKISIID,KNO,SIRA,MADI) VALUES"
                                           " (1,5001,1,'Ali'),(2,5002,1,'Ayşe'),(3,5001,2,'Veli');";

private slots:
    // The detail comes either from a FORMLAR row naming REZKISI with KNO as both keys, or from a
    // TDDSet the descendant sets on DBD itself.
    void detailRowsFollowTheListOnlyOnTheDetailPage_data() {
        QTest::addColumn<bool>("ownDetail");
        QTest::newRow("FORMLAR's detail table") << false;
        QTest::newRow("a descendant's own detail dataset") << true;
    }
    void detailRowsFollowTheListOnlyOnTheDetailPage() {
        QFETCH(bool, ownDetail);
        ListFormFixture fx;
        fx.exec(QString::fromUtf8(kGuests));
        if (!ownDetail)
            fx.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,WSTATE,DETAYTABLO,DETAYKEY,MASTERKEY) "
                                   "VALUES ('FRes',1,'REZKISI','KNO','KNO')"));
        // Set inside the build callback, which captures it by reference.
        TDDSet* own = nullptr;
        auto f = fx.make([&](TFRes* r) {
            r->PStdT->setWindowTitle(QString());
            r->SDTP1->setProperty("Tag", 0);
            if (!ownDetail) return;
            // Not linked to the list: only a new reading shows the current guests.
            own = new TDDSet(r);
            own->eTableName = QStringLiteral("REZKISI");
            own->eOrder = QStringLiteral("REZKISIID");
            auto* source = new TDataSource(r);
            source->setDataSet(own);
            r->DBD->setDataSource(source);
        });
        TDataSet* detail = f->DetailDataSet();
        QVERIFY(detail);
        QVERIFY(f->TSD);
        // The form opens on the list page with the detail closed.
        QCOMPARE(f->activePage(), 0);
        QVERIFY(!detail->Active());

        // On the list the guests are not read, however the list moves.
        int reads = guestReads(fx);
        f->tDBG->Next();
        f->tDBG->Next();
        f->tDBG->First();
        QCOMPARE(guestReads(fx), reads);
        QVERIFY(!detail->Active());

        // ADetay shows the detail page and opens the detail. On reservation 5001 the linked detail
        // holds Ali and Veli.
        f->action("ADetay")->trigger();
        QCOMPARE(f->activePage(), f->pageIndex(f->TSD));
        QVERIFY(detail->Active());
        if (!ownDetail) QCOMPARE(columnValues(detail, "MADI"), (QStringList{"Ali", "Veli"}));

        // Every step of the list reads the guests again.
        fx.exec(QStringLiteral("INSERT INTO REZKISI (REZKISIID,KNO,SIRA,MADI) VALUES (4,5002,2,'Kaya')"));
        reads = guestReads(fx);
        // Moving to 5002 costs exactly one read. The linked detail gives Ayşe and Kaya; the
        // descendant's own set gives all four guests by REZKISIID.
        f->tDBG->Next();
        QCOMPARE(guestReads(fx), reads + 1);
        QCOMPARE(columnValues(detail, "MADI"),
                 ownDetail ? (QStringList{"Ali", "Ayşe", "Veli", "Kaya"}) : (QStringList{"Ayşe", "Kaya"}));
        // The third reservation has no guests, so the linked detail is empty and columnValues
        // gives an empty list.
        f->tDBG->Next();
        QCOMPARE(guestReads(fx), reads + 2);
        if (!ownDetail) QCOMPARE(columnValues(detail, "MADI"), QStringList{});

        // ADYenile reads them on demand.
        fx.exec(QStringLiteral("INSERT INTO REZKISI (REZKISIID,KNO,SIRA,MADI) VALUES (5,5003,1,'Can')"));
        // In the linked case Can shows only because the current reservation is the one with KNO
        // 5003.
        f->action("ADYenile")->trigger();
        QVERIFY(columnValues(detail, "MADI").contains("Can"));

        // Back on the list the detail rests again.
        f->action("ADgeri")->trigger();
        QCOMPARE(f->activePage(), 0);
        QVERIFY(!detail->Active());
        reads = guestReads(fx);
        f->tDBG->First();
        f->tDBG->Next();
        QCOMPARE(guestReads(fx), reads);
    }

    void detailActionsForDescendants() {
        ListFormFixture fx;
        fx.exec(QString::fromUtf8(kGuests));
        fx.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,WSTATE,DETAYTABLO,DETAYKEY,MASTERKEY) "
                               "VALUES ('FRes',1,'REZKISI','KNO','KNO')"));
        auto f = fx.make([](TFRes* r) {
            r->PStdT->setWindowTitle(QString());
            r->SDTP1->setProperty("Tag", 0);
        });
        // The Btn*Click handlers are called directly, as a descendant form would call them.
        f->BtnDetayClick();
        QCOMPARE(f->activePage(), f->pageIndex(f->TSD));
        TDataSet* guests = f->DetailDataSet();
        QCOMPARE(columnValues(guests, "MADI"), (QStringList{"Ali", "Veli"}));

        // Clone: the key is the table's own, the rest is copied.
        guests->Last();
        f->BtnDCogaltClick();
        QCOMPARE(guests->State(), dsInsert);
        QCOMPARE(guests->FieldByName("MADI")->AsString(), QStringLiteral("Veli"));
        guests->FieldByName("REZKISIID")->setAsString("9");
        // Leaving the grid with changes asks; No keeps them unsaved, Yes posts.
        fx.ui.confirms = {int(mrCancel), int(mrOk)};
        f->DBDExit();
        QCOMPARE(guests->State(), dsInsert);
        f->DBDExit();
        QCOMPARE(guests->State(), dsBrowse);
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM REZKISI WHERE KNO=5001 AND MADI='Veli'"),
                 QStringLiteral("2"));
        QCOMPARE(fx.ui.infos.size(), 2);
        QVERIFY(fx.ui.infos.at(0).contains(QStringLiteral("Kaydetmek İster misiniz")));

        // BtnDEkle starts an insert, which is cancelled. cxBtnHazirla then shows Ali, Veli and the
        // posted clone: 3 rows.
        f->BtnDEkleClick();
        QCOMPARE(guests->State(), dsInsert);
        guests->Cancel();
        f->cxBtnHazirlaClick();
        QCOMPARE(guests->RecordCount(), 3);
    }

    // The guests' filter takes KNO as a parameter from dsDBG, so they follow the list's current
    // reservation. They are shown by RDBD, the record page's grid.
    void newMasterPostedOnEnteringTheRecordGrid() {
        ListFormFixture fx;
        fx.exec(QString::fromUtf8(kGuests));
        TDDSet* guests = nullptr;
        auto f = makeKeys(fx, [&](TFRes* r) {
            recordControls(r);
            guests = new TDDSet(r);
            guests->eTableName = QStringLiteral("REZKISI");
            guests->eFilter = QStringLiteral("KNO=:KNO");
            guests->setDataSource(r->dsDBG);
            auto* source = new TDataSource(r);
            source->setDataSet(guests);
            r->RDBD->setDataSource(source);
        });
        QVERIFY(f->TSR);
        auto* name = f->findChild<TDBEdit*>("EMADI1");
        QVERIFY(!f->cxStdRGrid->isHidden());
        // The record grid's rows are read on the record page only.
        QVERIFY(!guests->Active());

        // A new reservation 5010 is left in insert while the record page is opened.
        f->tDBG->Insert();
        f->tDBG->FieldByName("KNO")->setAsString("5010");
        f->RecordShow();
        QCOMPARE(f->activePage(), f->pageIndex(f->TSR));
        QVERIFY(guests->Active());
        // The page switch gives the focus to the record's own first control, not to the grid
        // that comes first on the page: the new record waits to be filled in.
        QTRY_VERIFY(name->hasFocus());
        QCOMPARE(f->tDBG->State(), dsInsert);
        // Typed into the name edit, so MADI1 of the unposted record becomes Yeni Misafir.
        QTest::keyClicks(name, "Yeni Misafir");

        // A required field left empty: the post fails, the user is told and stays where he was.
        f->tDBG->FieldByName("DURUM")->Required = true;
        // Cleared so that the count of one refers only to this failed post.
        fx.ui.infos.clear();
        QCOMPARE(f->tDBG->State(), dsInsert);
        QVERIFY(f->tDBG->FieldByName("DURUM")->IsNull());
        // Moving the focus into the record grid tries to post the reservation. DURUM is null and
        // required, so no RES row appears, one message is shown, and the focus goes back to the
        // name edit with the record still in insert.
        f->RDBD->setFocus(Qt::TabFocusReason);
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM RES WHERE KNO=5010"), QStringLiteral("0"));
        QCOMPARE(fx.ui.infos.size(), 1);
        QTRY_VERIFY(name->hasFocus());
        QCOMPARE(f->tDBG->State(), dsInsert);
        // Checked again once the focus has settled, so a late post would also be caught.
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM RES WHERE KNO=5010"), QStringLiteral("0"));

        // With DURUM filled in, the same focus move posts: the list is in browse and RES has MADI1
        // Yeni Misafir for 5010.
        f->tDBG->FieldByName("DURUM")->setAsString("R");
        f->RDBD->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f->RDBD->hasFocus());
        QCOMPARE(f->tDBG->State(), dsBrowse);
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5010"), QStringLiteral("Yeni Misafir"));

        // The grid's rows can now refer to the posted reservation.
        QVERIFY(guests->Active());
        // Nothing refers to 5010 yet. A guest with id 20 is then appended under the list's KNO and
        // posted.
        QCOMPARE(guests->RecordCount(), 0);
        guests->Append();
        guests->FieldByName("KNO")->setValue(f->tDBG->FieldByName("KNO")->Value());
        guests->FieldByName("REZKISIID")->setAsString("20");
        guests->FieldByName("MADI")->setAsString("Eş");
        guests->Post();
        QCOMPARE(fx.scalar("SELECT KNO FROM REZKISI WHERE REZKISIID=20"), QStringLiteral("5010"));

        // RDBDEnter posts a new record and leaves it in edit.
        focus(name);
        f->tDBG->Insert();
        f->tDBG->FieldByName("KNO")->setAsString("5011");
        f->tDBG->FieldByName("ODANO")->setAsString("111");
        f->tDBG->FieldByName("DURUM")->setAsString("R");
        // Called directly: reservation 5011 is posted with ODANO 111 and put back in edit, which
        // Cancel ends without further changes.
        f->RDBDEnter();
        QCOMPARE(f->tDBG->State(), dsEdit);
        QCOMPARE(fx.scalar("SELECT ODANO FROM RES WHERE KNO=5011"), QStringLiteral("111"));
        f->tDBG->Cancel();

        // ARecSatirSil deletes the grid's current row after a yes.
        QCOMPARE(f->tDBG->FieldByName("KNO")->AsString(), QStringLiteral("5011"));
        // Locating 5010 makes the guests follow it, giving guest 20 as the only row.
        f->tDBG->Locate(QStringLiteral("KNO"), 5010);
        QCOMPARE(guests->RecordCount(), 1);
        // The first ARecSatirSil is answered mrCancel and keeps the row; the second is answered
        // mrOk and deletes it from REZKISI as well.
        fx.ui.confirms = {int(mrCancel), int(mrOk)};
        f->action("ARecSatirSil")->trigger();
        QCOMPARE(guests->RecordCount(), 1);
        f->action("ARecSatirSil")->trigger();
        QCOMPARE(guests->RecordCount(), 0);
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM REZKISI WHERE REZKISIID=20"), QStringLiteral("0"));

        // Leaving the record page closes the grid's rows.
        f->setActivePage(0);
        // PCChange is called explicitly after the page is set to 0, and closes the guests.
        f->PCChange();
        QVERIFY(!guests->Active());
    }

    // openPage goes to the form's OpenPage; pageAfter and stateAfter are checked only when the
    // form does not close. In the first row-set page 1 is the record page.
    void escape_data() {
        QTest::addColumn<int>("openPage");
        QTest::addColumn<bool>("onRecordPage");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("pageAfter");
        QTest::addColumn<int>("stateAfter");
        QTest::newRow("list, browsing: closes") << 0 << false << false << true << 0 << int(dsBrowse);
        QTest::newRow("record page, browsing: back to the list")
            << 0 << true << false << false << 0 << int(dsBrowse);
        QTest::newRow("record page opened first, browsing: closes")
            << 1 << true << false << true << 1 << int(dsBrowse);
        QTest::newRow("record page, editing: the form stays")
            << 0 << true << true << false << 1 << int(dsEdit);
        // The key goes on to the grid, which cancels its record.
        QTest::newRow("list, editing: the grid's") << 0 << false << true << false << 0 << int(dsBrowse);
    }
    // Esc belongs to an open editor first, which gives back what it held; only with none
    // open does it close the form. The clerk loses neither the list's filter nor its rows.
    void escapeGoesToAnOpenEditorFirst_data() {
        QTest::addColumn<bool>("filterRow");
        QTest::newRow("filter row") << true;
        QTest::newRow("grid cell") << false;
    }
    // The editor is either the filter row's, opened on MADI1, or the list grid's cell editor on
    // row 0, opened through the QAbstractItemView base's edit.
    void escapeGoesToAnOpenEditorFirst() {
        QFETCH(bool, filterRow);
        ListFormFixture fx;
        auto f = makeKeys(fx, [](TFRes* r) {
            r->PStdT->setWindowTitle(QString());
            r->SDTP1->setProperty("Tag", 0);
            r->tDBG->eColumns = QStringLiteral("KNO, ODANO, DURUM, MADI1");
        });
        StdGridColumn* name = f->DBG->columnByFieldName("MADI1");
        QWidget* editor = nullptr;
        if (filterRow) {
            f->DBG->filterRow()->enter(name);
            editor = f->DBG->filterRow()->editor();
        } else {
            focus(f->DBG);
            f->DBG->focusRecord(0, name);
            static_cast<QAbstractItemView*>(f->DBG.data())->edit(f->DBG->currentIndex());
            editor = f->DBG->cellEditor();
        }
        QVERIFY(editor);
        focus(editor);
        // Selecting first makes the typed name replace the text instead of adding to it.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
        testsupport::typeText(editor, QStringLiteral("Şahin"));
        // The first Esc closes the editor only: the form stays, the filter row's text is empty, no
        // user filter is set, all 3 rows remain and 5001's MADI1 is still Ali Veli.
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QTRY_VERIFY(!f->DBG->cellEditor());
        if (filterRow) QCOMPARE(qobject_cast<QLineEdit*>(editor)->text(), QString());
        QCOMPARE(f->tDBG->eFilterUser, QString());
        QCOMPARE(f->tDBG->RecordCount(), 3);
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Ali Veli"));
        // With no editor open the key is the form's: a record still edited is given up first.
        QWidget* target = filterRow ? editor : f->DBG.data();
        for (int i = 0; i < 2 && f->isVisible(); ++i)
            QTest::keyClick(target, Qt::Key_Escape);
        QTRY_VERIFY(!f->isVisible());
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Ali Veli"));
    }

    void escape() {
        QFETCH(int, openPage);
        QFETCH(bool, onRecordPage);
        QFETCH(bool, editing);
        QFETCH(bool, closes);
        QFETCH(int, pageAfter);
        QFETCH(int, stateAfter);
        ListFormFixture fx;
        auto f = makeKeys(fx, recordControls);
        // OpenPage is set after the form is built but before any page is shown.
        f->OpenPage = openPage;
        auto* name = f->findChild<TDBEdit*>("EMADI1");
        if (onRecordPage) f->RecordShow();
        if (editing) f->tDBG->Edit();
        QWidget* target = onRecordPage ? static_cast<QWidget*>(name) : f->DBG.data();
        focus(target);
        fx.ui.infos.clear();
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(f->isVisible(), !closes);
        if (!closes) QCOMPARE(f->activePage(), pageAfter);
        // No message may appear on any row; on failure all messages are printed joined by a bar.
        QVERIFY2(fx.ui.infos.isEmpty(), qPrintable(fx.ui.infos.join(" | ")));
        if (!closes) QCOMPARE(int(f->tDBG->State()), stateAfter);
    }

    void homeAndEndMoveTheListOnTheListPage() {
        ListFormFixture fx;
        auto f = makeKeys(fx, recordControls);
        focus(f->DBG);
        // With three reservations, End goes to record 3 and Home back to record 1.
        QTest::keyClick(f->DBG, Qt::Key_End);
        QCOMPARE(f->tDBG->RecNo(), 3);
        QTest::keyClick(f->DBG, Qt::Key_Home);
        QCOMPARE(f->tDBG->RecNo(), 1);
        // Not from the filter row's open editor: there the keys move its caret.
        GridFilterRow* row = f->DBG->filterRow();
        row->enter(f->DBG->columnByFieldName("MADI1"));
        QVERIFY(row->editor());
        focus(row->editor());
        // End in the filter row's editor leaves the list on record 1.
        QTest::keyClick(row->editor(), Qt::Key_End);
        QCOMPARE(f->tDBG->RecNo(), 1);
        focus(f->DBG);
        QTest::keyClick(f->DBG, Qt::Key_End);
        QCOMPARE(f->tDBG->RecNo(), 3);
        // On the record page the keys are the controls'.
        f->RecordShow();
        auto* name = f->findChild<TDBEdit*>("EMADI1");
        focus(name);
        // Home in the record page's edit leaves the list on record 3.
        QTest::keyClick(name, Qt::Key_Home);
        QCOMPARE(f->tDBG->RecNo(), 3);
    }

    void ctrlDelIsDropped() {
        ListFormFixture fx;
        auto f = makeKeys(fx, recordControls);
        // Deleting is switched on in the grid, so keeping all 3 RES rows and showing no question
        // depends on the Ctrl+Del key alone.
        f->DBG->setDeleting(true);
        focus(f->DBG);
        fx.ui.infos.clear();
        QTest::keyClick(f->DBG, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(fx.ui.infos.isEmpty());
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM RES"), QStringLiteral("3"));
    }

    void ctrlInsSavesAndAdds_data() {
        QTest::addColumn<QString>("formName");
        QTest::addColumn<bool>("insertAllowed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("added");
        QTest::newRow("saves, then adds") << "FRes" << true << true << true;
        QTest::newRow("saves; adding not allowed") << "FRes" << false << true << false;
        // With the object name FSiparis, Ctrl+Ins neither saves nor adds, and the record stays in
        // edit.
        QTest::newRow("FSiparis: nothing special") << "FSiparis" << true << false << false;
    }
    void ctrlInsSavesAndAdds() {
        QFETCH(QString, formName);
        QFETCH(bool, insertAllowed);
        QFETCH(bool, saved);
        QFETCH(bool, added);
        ListFormFixture fx;
        auto f = makeKeys(fx, [&](TFRes* r) {
            recordControls(r);
            r->setObjectName(formName);
            // Removing ukInsert from the allowed kinds is expected to disable AEkle once
            // updateActions has run.
            if (!insertAllowed) r->tDBG->eAllowedUpdateKinds &= ~TDataSet::TUpdateKinds(TDataSet::ukInsert);
        });
        f->updateActions();
        QCOMPARE(f->action("AEkle")->isEnabled(), insertAllowed);
        f->tDBG->Edit();
        f->RecordShow();
        auto* name = f->findChild<TDBEdit*>("EMADI1");
        focus(name);
        name->selectAll();
        QTest::keyClicks(name, "Ali Yeni");
        // The typed Ali Yeni is saved for 5001 only when saved is set. The state then becomes
        // insert when adding is allowed, browse when it is not, and stays edit for FSiparis; the
        // page is checked only in the first and last of these.
        QTest::keyClick(name, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"),
                 saved ? QStringLiteral("Ali Yeni") : QStringLiteral("Ali Veli"));
        QCOMPARE(f->saves, saved ? 1 : 0);
        QCOMPARE(f->tDBG->State(), added ? dsInsert : saved ? dsBrowse : dsEdit);
        QVERIFY(f->isVisible());
        if (added || !saved) QCOMPARE(f->activePage(), f->pageIndex(f->TSR));
    }

    void delOnALookup_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("autoEdit");
        // Three controls times two AutoEdit settings make six rows.
        for (const char* control : {"combo box", "lookup combo box", "grid lookup cell"}) {
            QTest::addRow("%s, record opened for editing", control) << QString::fromLatin1(control) << true;
            QTest::addRow("%s, record opened for viewing", control) << QString::fromLatin1(control) << false;
        }
    }
    void delOnALookup() {
        QFETCH(QString, control);
        QFETCH(bool, autoEdit);
        const bool inGrid = control == QLatin1String("grid lookup cell");
        ListFormFixture fx;
        // states and statesSource are declared before the form, so they are destroyed after it,
        // while the lookup combo still points at statesSource. They hold the two rows R Rezerve
        // and G Giriş Yapmış.
        TDDSet states;
        states.setCommandText(
            QString::fromUtf8("SELECT 'R' AS KOD, 'Rezerve' AS AD UNION ALL SELECT 'G', 'Giriş Yapmış'"));
        states.Open();
        TDataSource statesSource;
        statesSource.setDataSet(&states);
        auto f = makeKeys(fx, [&](TFRes* r) {
            if (inGrid) {
                // No record page: the list grid edits its records.
                statusLookup(r, &states);
                return;
            }
            recordControls(r);
            QWidget* box = nullptr;
            if (control == QLatin1String("combo box")) {
                auto* combo = new TDBComboBox(r->Panel3);
                combo->addItems({QStringLiteral("R"), QStringLiteral("G")});
                combo->setDataSource(r->dsDBG);
                combo->setDataField(QStringLiteral("DURUM"));
                box = combo;
            } else {
                auto* combo = new TDBLookupComboBox(r->Panel3);
                combo->ListSource = &statesSource;
                combo->KeyField = QStringLiteral("KOD");
                combo->ListField = QStringLiteral("AD");
                combo->setDataSource(r->dsDBG);
                combo->setDataField(QStringLiteral("DURUM"));
                box = combo;
            }
            box->setObjectName(QStringLiteral("CDURUM"));
            r->Panel3->layout()->addWidget(box);
        });
        // The first reservation's state is R in every row.
        QCOMPARE(f->tDBG->FieldByName("DURUM")->AsString(), QStringLiteral("R"));
        QWidget* target = nullptr;
        if (inGrid) {
            QVERIFY(!f->TSR);
            QVERIFY(f->DBG->Editing());
            StdGridColumn* state = f->DBG->columnByFieldName("DURUMADI");
            QVERIFY(state);
            QCOMPARE(f->tDBG->FieldByName("DURUMADI")->AsString(), QStringLiteral("Rezerve"));
            f->DBG->focusRecord(0, state);
            target = f->DBG;
        } else {
            f->RecordShow();
            auto* combo = f->findChild<QComboBox*>("CDURUM");
            // The editable combo shows the code R, the first letter of Rezerve; the lookup combo
            // shows the full Rezerve.
            QCOMPARE(combo->currentText(), QStringLiteral("Rezerve").left(combo->isEditable() ? 1 : 7));
            target = combo;
        }
        // Viewing switches AutoEdit off, as AGor does.
        f->dsDBG->AutoEdit = autoEdit;
        focus(target);
        QTest::keyClick(target, Qt::Key_Delete);
        // With AutoEdit, Del clears DURUM and puts the record in edit; without it, nothing changes
        // and the record stays in browse.
        if (autoEdit) {
            QCOMPARE(f->tDBG->State(), dsEdit);
            QVERIFY(f->tDBG->FieldByName("DURUM")->IsNull());
        } else {
            QCOMPARE(f->tDBG->State(), dsBrowse);
            QCOMPARE(f->tDBG->FieldByName("DURUM")->AsString(), QStringLiteral("R"));
        }
        // Any edit is cancelled, so the stored DURUM must still be R.
        if (f->tDBG->State() != dsBrowse) f->tDBG->Cancel();
        QCOMPARE(fx.scalar("SELECT DURUM FROM RES WHERE KNO=5001"), QStringLiteral("R"));
    }

    void enterMovesOnExceptInAMemo() {
        ListFormFixture fx;
        auto f = makeKeys(fx, [](TFRes* r) {
            recordControls(r);
            auto* state = new TDBComboBox(r->Panel3);
            state->setObjectName(QStringLiteral("CDURUM"));
            state->addItems({QStringLiteral("R"), QStringLiteral("G")});
            state->setDataSource(r->dsDBG);
            state->setDataField(QStringLiteral("DURUM"));
            r->Panel3->layout()->addWidget(state);
            // Tab order combo, name, memo, which Return follows from control to control.
            QWidget::setTabOrder(state, r->findChild<TDBEdit*>("EMADI1"));
            QWidget::setTabOrder(r->findChild<TDBEdit*>("EMADI1"), r->findChild<TDBMemo*>("MNOT"));
        });
        f->tDBG->Edit();
        f->RecordShow();
        auto* name = f->findChild<TDBEdit*>("EMADI1");
        auto* memo = f->findChild<TDBMemo*>("MNOT");
        // A combo box's typed value goes into the record as the focus moves on.
        auto* state = f->findChild<TDBComboBox*>("CDURUM");
        focus(state);
        state->lineEdit()->selectAll();
        QTest::keyClicks(state, "G");
        // Return in the combo writes G into DURUM and moves the focus on to the name.
        QTest::keyClick(state, Qt::Key_Return);
        QTRY_VERIFY(name->hasFocus());
        QCOMPARE(f->tDBG->FieldByName("DURUM")->AsString(), QStringLiteral("G"));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(memo->hasFocus());
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, "A");
        // Inside the memo, Return adds a line break and keeps the focus, so the text becomes 101A,
        // a new line, then B.
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "B");
        QVERIFY(memo->hasFocus());
        QCOMPARE(memo->toPlainText(), QStringLiteral("101A\nB"));
        QVERIFY(f->isVisible());
    }

    void enterInTheFilterRowAppliesAtOnce() {
        ListFormFixture fx;
        auto f = makeKeys(fx, recordControls);
        GridFilterRow* row = f->DBG->filterRow();
        row->enter(f->DBG->columnByFieldName("MADI1"));
        QVERIFY(row->editor());
        focus(row->editor());
        // Typing alone does not filter, so the list keeps its 3 rows.
        QTest::keyClicks(row->editor(), "Ay");
        QCOMPARE(f->tDBG->RecordCount(), 3);
        // Return applies the filter at once: one row, reservation 5002, with a user filter naming
        // MADI1.
        QTest::keyClick(row->editor(), Qt::Key_Return);
        QCOMPARE(f->tDBG->RecordCount(), 1);
        QVERIFY(f->tDBG->eFilterUser.contains(QLatin1String("MADI1")));
        QCOMPARE(f->tDBG->FieldByName("KNO")->AsString(), QStringLiteral("5002"));
        QVERIFY(f->isVisible());
        QCOMPARE(f->tDBG->State(), dsBrowse);
    }

    void enterInTheLastColumnAdds_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("insertAllowed");
        QTest::addColumn<bool>("added");
        QTest::newRow("last column") << "MADI1" << true << true;
        QTest::newRow("last column, adding not allowed") << "MADI1" << false << false;
        QTest::newRow("another column") << "ODANO" << true << false;
    }
    // In the list grid, Return in the last visible column posts the edited record and starts a new
    // one when inserting is allowed. In any other column, or when inserting is not allowed, the
    // record stays in edit and the 77 is not posted.
    void enterInTheLastColumnAdds() {
        QFETCH(QString, field);
        QFETCH(bool, insertAllowed);
        QFETCH(bool, added);
        ListFormFixture fx;
        auto f = makeKeys(fx, [&](TFRes* r) {
            r->PStdT->setWindowTitle(QString());
            r->SDTP1->setProperty("Tag", 0);
            r->tDBG->eColumns = QStringLiteral("KNO, ODANO, DURUM, MADI1");
            if (!insertAllowed) r->tDBG->eAllowedUpdateKinds &= ~TDataSet::TUpdateKinds(TDataSet::ukInsert);
        });
        QVERIFY(!f->TSR);
        QVERIFY(f->DBG->Editing());
        QCOMPARE(f->DBG->visibleColumns().last()->FieldName(), QStringLiteral("MADI1"));
        StdGridColumn* column = f->DBG->columnByFieldName(field);
        focus(f->DBG);
        f->DBG->focusRecord(0, column);
        static_cast<QAbstractItemView*>(f->DBG.data())->edit(f->DBG->currentIndex());
        QWidget* editor = f->DBG->cellEditor();
        QVERIFY(editor);
        focus(editor);
        auto* line = qobject_cast<QLineEdit*>(editor);
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(editor, "77");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!f->DBG->cellEditor());
        if (added) {
            QCOMPARE(f->tDBG->State(), dsInsert);
            // The edited record was posted with the cell's value before the new one began.
            QCOMPARE(fx.scalar("SELECT " + field + " FROM RES WHERE KNO=5001"), QStringLiteral("77"));
            f->tDBG->Cancel();
        } else {
            QCOMPARE(f->tDBG->State(), dsEdit);
            QCOMPARE(f->tDBG->FieldByName(field)->AsString(), QStringLiteral("77"));
            f->tDBG->Cancel();
        }
    }

    void phoneBook() {
        ListFormFixture fx;
        auto f = makeKeys(fx, recordControls);
        // Unregistered first, so Ctrl+Shift+F11 finds no phone book and shows only the
        // not-available message.
        UnregisterFormClass(QStringLiteral("TFRehber"));
        focus(f->DBG);
        fx.ui.infos.clear();
        QTest::keyClick(f->DBG, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(fx.ui.infos, QStringList{QStringLiteral("Telefon rehberi bu programda henüz yok.")});

        RegisterFormClass<TFRehber>();
        QStringList shown;
        // The hook records each dialog's name and answers mrCancel, so no dialog waits for a user.
        fx.ui.onForm = [&](QDialog* d) {
            shown << d->objectName();
            return int(mrCancel);
        };
        QTest::keyClick(f->DBG, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
        // Unregistered again right after the key press; the list form itself stays visible.
        UnregisterFormClass(QStringLiteral("TFRehber"));
        QCOMPARE(shown, QStringList{QStringLiteral("FRehber")});
        QVERIFY(f->isVisible());
    }
};

// QTEST_MAIN supplies main and the application; the moc include is needed because the Q_OBJECT
// classes are defined in this file.
QTEST_MAIN(tst_ListFormKeyboard)
#include "tst_ListFormKeyboard.moc"
