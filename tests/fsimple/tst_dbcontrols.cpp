// The data-aware editors on a real SQLite file: they follow the record and store what the
// user changes; Del on a combo empties the field only through the data source, so a record
// that may not change stays as it is; Up and Down drop the lists down.
#include "FSimpleFixture.h"

#include "StdGridView.h"
#include "TDBCheckBox.h"
#include "TDBComboBox.h"
#include "TDBEdit.h"
#include "TDBLookupComboBox.h"
#include "TDBMemo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

// Every test starts from the form that init builds. Six editors are bound through src to KART on
// its first record, and focus sits on the unbound edit other. cleanup destroys all of it, so no
// record position, state or setting carries over to the next test.
class TestDbControls : public QObject {
    Q_OBJECT
    std::unique_ptr<FSimpleFixture> fx;
    // kart is opened with rooms handed in, and rooms also feeds lcOda2's list through roomSrc.
    std::unique_ptr<TDDSet> rooms, kart;
    // src binds all six editors to kart; roomSrc only supplies lcOda2's list of rooms and binds no
    // field.
    std::unique_ptr<TDataSource> src, roomSrc;
    // The layout makes form the Qt parent of every editor, so the raw pointers below stay valid
    // until form is reset and are never deleted on their own.
    std::unique_ptr<QWidget> form;
    TDBEdit* edAd = nullptr;
    TDBComboBox* cbSehir = nullptr;
    TDBLookupComboBox* lcOda = nullptr;  // on the lookup field ODAADI
    TDBLookupComboBox* lcOda2 = nullptr; // on ODA itself, listing ODALAR
    TDBMemo* mNotlar = nullptr;
    TDBCheckBox* chAktif = nullptr;
    QLineEdit* other = nullptr;

    // Focus can arrive after later events, so this polls until the widget reports focus instead of
    // checking once.
    void focus(QWidget* w) {
        w->setFocus();
        QTRY_VERIFY(w->hasFocus());
    }
    // Joins what the six editors display, in a fixed order, with '|'; the check box shows as x or
    // -. For example, the first record gives "Ali|İzmir|Deniz Manzaralı|Deniz Manzaralı|ilk
    // satır|x".
    QString shown() const {
        return QStringList{edAd->text(),          cbSehir->currentText(), lcOda->currentText(),
                           lcOda2->currentText(), mNotlar->toPlainText(), chAktif->isChecked() ? "x" : "-"}
            .join(u'|');
    }
    // Reads the KART row straight from the database rather than from the dataset, so only posted
    // values appear. NULL prints as "<null>" to tell it apart from an empty string, and ODA shows
    // the stored key: before any change row(1) is "Ali|İzmir|101|ilk satır|1".
    QString row(int id) const {
        return fx
            ->scalar(QString("SELECT IFNULL(AD,'<null>') || '|' || IFNULL(SEHIR,'<null>') || '|' ||"
                             " IFNULL(ODA,'<null>') || '|' || IFNULL(NOTLAR,'<null>') || '|' ||"
                             " IFNULL(AKTIF,'<null>') FROM KART WHERE KARTID=%1")
                         .arg(id))
            .toString();
    }

private slots:
    void init() {
        fx = std::make_unique<FSimpleFixture>();
        rooms = fx->openRooms();
        kart = fx->openKart(rooms.get());
        src = std::make_unique<TDataSource>();
        roomSrc = std::make_unique<TDataSource>();
        roomSrc->setDataSet(rooms.get());
        form = std::make_unique<QWidget>();
        auto* lay = new QVBoxLayout(form.get());
        edAd = new TDBEdit;
        cbSehir = new TDBComboBox;
        // The fixed choices of the plain combo; SEHIR values outside this list are still typed in
        // freely (see "Mersin" below).
        cbSehir->addItems({"Ankara", "Bursa", "İzmir"});
        lcOda = new TDBLookupComboBox;
        lcOda2 = new TDBLookupComboBox;
        // lcOda2 lists rooms by key ODAID with text ADI. lcOda gets no list settings here, and its
        // choices come through the field it is bound to.
        lcOda2->ListSource = roomSrc.get();
        lcOda2->KeyField = "ODAID";
        lcOda2->ListField = "ADI";
        mNotlar = new TDBMemo;
        chAktif = new TDBCheckBox;
        other = new QLineEdit;
        const std::pair<DataAwareEditor*, const char*> bound[] = {{edAd, "AD"},        {cbSehir, "SEHIR"},
                                                                  {lcOda, "ODAADI"},   {lcOda2, "ODA"},
                                                                  {mNotlar, "NOTLAR"}, {chAktif, "AKTIF"}};
        // Each editor gets its field before its source.
        for (const auto& [editor, field] : bound) {
            editor->setDataField(QString::fromLatin1(field));
            editor->setDataSource(src.get());
            lay->addWidget(editor->controlWidget());
        }
        lay->addWidget(other);
        // kart reaches src only after all six editors are attached to src.
        src->setDataSet(kart.get());
        form->show();
        // Key clicks reach the focused widget only in the active window, so the test waits for
        // activation before parking focus on other.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        focus(other);
    }
    // Teardown runs in reverse: widgets first while src still exists, then the sources, then the
    // datasets, and last the fixture that holds the database.
    void cleanup() {
        form.reset();
        src.reset();
        roomSrc.reset();
        kart.reset();
        rooms.reset();
        fx.reset();
    }

    void editorsFollowTheRecord() {
        QCOMPARE(shown(), QString("Ali|İzmir|Deniz Manzaralı|Deniz Manzaralı|ilk satır|x"));
        kart->Next();
        QCOMPARE(shown(), QString("Ayşe|Bursa|Bahçe|Bahçe||-"));
        kart->Next();
        // Can's SEHIR, room and NOTLAR are NULL and AKTIF is not checked.
        QCOMPARE(shown(), QString("Can|||||-")); // nulls
        kart->Close();
        // Once closed, every editor is emptied and the check box is unchecked.
        QCOMPARE(shown(), QString("|||||-"));
    }

    // Every edit goes through keys or the popup view, as a user would make it. Focus returns to
    // other before Post, and the row is then read from the table.
    void changesReachTheTable() {
        focus(edAd);
        edAd->selectAll();
        QTest::keyClicks(edAd, "Veli");
        focus(cbSehir);
        cbSehir->lineEdit()->selectAll();
        QTest::keyClicks(cbSehir, "Mersin");
        focus(mNotlar);
        mNotlar->selectAll();
        QTest::keyClicks(mNotlar, "bir");
        QTest::keyClick(mNotlar, Qt::Key_Return); // a line break in the memo
        QTest::keyClicks(mNotlar, "iki");
        focus(chAktif);
        // Space unchecks AKTIF, which was x on this record, so the table gets 0.
        QTest::keyClick(chAktif, Qt::Key_Space);
        // A room chosen from the list of the lookup field sets the key ODA.
        lcOda->showPopup();
        // findText gives -1 when the text is missing.
        const int bahce = lcOda->findText("Bahçe");
        QVERIFY(bahce > 0);
        // Picking a row in the open view and pressing Return makes the choice the way the keyboard
        // does.
        lcOda->view()->setCurrentIndex(lcOda->model()->index(bahce, 0));
        QTest::keyClick(lcOda->view(), Qt::Key_Return);
        // The choice alone put kart into edit mode, without any Edit call.
        QCOMPARE(kart->State(), dsEdit);
        QCOMPARE(lcOda2->currentText(), QString("Bahçe")); // the other control follows the key
        focus(other);
        kart->Post();
        // 102 is the key behind "Bahçe", and the memo's Return is stored as a single \n.
        QCOMPARE(row(1), QString("Veli|Mersin|102|bir\niki|0"));
        // A room chosen on the plain key field.
        kart->Next();
        lcOda2->showPopup();
        lcOda2->view()->setCurrentIndex(lcOda2->model()->index(lcOda2->findText("Çatı Katı"), 0));
        QTest::keyClick(lcOda2->view(), Qt::Key_Return);
        QCOMPARE(lcOda->currentText(), QString("Çatı Katı"));
        kart->Post();
        // The second record had NULL NOTLAR and stays so; 103 is the key behind "Çatı Katı", and
        // AKTIF stores 0 for the unchecked box.
        QCOMPARE(row(2), QString("Ayşe|Bursa|103|<null>|0"));
    }

    // Three combos times five record states make 15 rows; only an editable record, or one already
    // in edit, gets its field emptied.
    void delOnACombo_data() {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("cleared");
        for (const char* combo : {"cbSehir", "lcOda", "lcOda2"}) {
            QTest::addRow("%s, editable", combo) << combo << "editable" << true;
            QTest::addRow("%s, already editing", combo) << combo << "editing" << true;
            QTest::addRow("%s, read-only dataset", combo) << combo << "read-only" << false;
            QTest::addRow("%s, AutoEdit off", combo) << combo << "no AutoEdit" << false;
            QTest::addRow("%s, control read-only", combo) << combo << "control read-only" << false;
        }
    }
    void delOnACombo() {
        QFETCH(QString, combo);
        QFETCH(QString, record);
        QFETCH(bool, cleared);
        auto* box = form->findChild<QComboBox*>(combo);
        // If findChild finds no widget of that name, the name picks the member directly.
        if (!box)
            box = combo == "cbSehir" ? static_cast<QComboBox*>(cbSehir) : combo == "lcOda" ? lcOda : lcOda2;
        // Read-only is set while the dataset is closed, and reopening returns to the first record.
        if (record == "read-only") {
            kart->Close();
            kart->setReadOnly(true);
            kart->Open();
        } else if (record == "no AutoEdit") {
            src->AutoEdit = false;
        } else if (record == "editing") {
            kart->Edit();
        } else if (record == "control read-only") {
            // setReadOnly of the data-aware interface is reached through a cast, because box is
            // held as a plain QComboBox.
            dynamic_cast<DataAwareEditor*>(box)->setReadOnly(true);
        }
        const QString before = shown();
        focus(box);
        QTest::keyClick(box, Qt::Key_Delete);
        // Both lookups empty ODA: lcOda2 is bound to it, and lcOda shows the lookup field ODAADI
        // that rests on it.
        const QString field = combo == "cbSehir" ? "SEHIR" : "ODA";
        QCOMPARE(kart->FieldByName(field)->IsNull(), cleared);
        if (!cleared) {
            // A refused Del leaves kart in the state it had, so only the "editing" row could
            // expect dsEdit here.
            QCOMPARE(kart->State(), record == "editing" ? dsEdit : dsBrowse); // no edit was started
            QCOMPARE(shown(), before);
            QCOMPARE(row(1), QString("Ali|İzmir|101|ilk satır|1"));
            return;
        }
        QCOMPARE(kart->State(), dsEdit);
        QCOMPARE(box->currentText(), QString());
        if (combo != "cbSehir") { // both lookups show the emptied key
            QCOMPARE(lcOda->currentText(), QString());
            QCOMPARE(lcOda2->currentText(), QString());
        }
        focus(other);
        kart->Post();
        QCOMPARE(row(1), combo == "cbSehir" ? QString("Ali|<null>|101|ilk satır|1")
                                            : QString("Ali|İzmir|<null>|ilk satır|1"));
    }

    // With no data source, Del acts on the control alone: cbSehir empties its text and drops its
    // list, and lcOda2 drops its key. The table is untouched.
    void delWithoutADataSource() {
        for (DataAwareEditor* e :
             {static_cast<DataAwareEditor*>(cbSehir), static_cast<DataAwareEditor*>(lcOda2)})
            e->setDataSource(nullptr);
        cbSehir->setCurrentText("Bursa");
        // lcOda2 still lists from roomSrc, so key 102 shows "Bahçe" without any record.
        lcOda2->setKeyValue(102);
        QCOMPARE(lcOda2->currentText(), QString("Bahçe"));
        focus(cbSehir);
        QTest::keyClick(cbSehir, Qt::Key_Delete);
        QCOMPARE(cbSehir->currentText(), QString());
        QTRY_VERIFY(cbSehir->view()->isVisible()); // the list drops down
        cbSehir->hidePopup();
        focus(lcOda2);
        QTest::keyClick(lcOda2, Qt::Key_Delete);
        QVERIFY(lcOda2->KeyValue().isNull());
        QCOMPARE(lcOda2->currentText(), QString());
        QCOMPARE(row(1), QString("Ali|İzmir|101|ilk satır|1"));
    }

    // Each combo kind is tried with Down, and the lookups split Up and Down between lcOda and
    // lcOda2.
    void upAndDownDropTheListDown_data() {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("key");
        QTest::newRow("combo, Down") << "cbSehir" << int(Qt::Key_Down);
        QTest::newRow("combo, Up") << "cbSehir" << int(Qt::Key_Up);
        QTest::newRow("lookup, Down") << "lcOda" << int(Qt::Key_Down);
        QTest::newRow("lookup, Up") << "lcOda2" << int(Qt::Key_Up);
    }
    void upAndDownDropTheListDown() {
        QFETCH(QString, combo);
        QFETCH(int, key);
        QComboBox* box = combo == "cbSehir" ? static_cast<QComboBox*>(cbSehir)
                         : combo == "lcOda" ? lcOda
                                            : lcOda2;
        const QString before = shown();
        focus(box);
        QTest::keyClick(box, Qt::Key(key));
        QTRY_VERIFY(box->view()->isVisible());
        QCOMPARE(shown(), before); // the key only opened the list
        QCOMPARE(kart->State(), dsBrowse);
        box->hidePopup();
    }

    // The grid is local to this test and bound to nothing; it starts in editing mode so the switch
    // off and back on can be seen.
    void rightsSwitchTheControls() {
        StdGridView grid;
        grid.setEditing(true);
        QList<DataAwareControl*> all{edAd, cbSehir, lcOda, lcOda2, mNotlar, chAktif, &grid};
        for (DataAwareControl* c : all)
            c->setDataChangeAllowed(false);
        for (DataAwareControl* c : all)
            QVERIFY(!c->dataChangeAllowed());
        // For the editors, losing the right disables the widget.
        QVERIFY(!edAd->isEnabled());
        QVERIFY(!grid.Editing());
        // The grid only leaves editing mode and stays enabled, so it can still be read.
        QVERIFY(grid.isEnabled());
        for (DataAwareControl* c : all)
            c->setDataChangeAllowed(true);
        QVERIFY(edAd->isEnabled());
        QVERIFY(grid.Editing());
    }
};

QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
