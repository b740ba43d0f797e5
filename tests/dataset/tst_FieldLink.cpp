// Field links on real widgets over a real SQLite file: what the controls show as the record
// moves, how a change reaches the field and the table, and when nothing may change.
#include "DataSetFixture.h"
#include "ScriptedUiServices.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFieldLink.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The third row has NULL TUTAR, AKTIF and TARIH, which gives the empty state of each control type.
const char* kKart = "CREATE TABLE KART (KARTID INTEGER PRIMARY KEY, AD VARCHAR(30), TUTAR FLOAT, AKTIF BIT,"
                    " TARIH DATETIME);"
                    "INSERT INTO KART VALUES (1, 'Ali', 10.5, 1, '2026-03-01'), (2, 'Ayşe', 1234.5, 0,"
                    " '2026-04-02'), (3, 'Can', NULL, NULL, NULL);";
// The lowest date the date edit accepts, used as its empty value; shown() reports it as "null".
const QDate kNoDate(1900, 1, 1);
} // namespace

class TestFieldLink : public QObject {
    Q_OBJECT
    ScriptedUiServices ui;
    std::unique_ptr<DataSetFixture> fx;
    std::unique_ptr<TDDSet> ds;
    std::unique_ptr<TDataSource> src;
    std::unique_ptr<QWidget> form;
    QLineEdit* edAd = nullptr;
    QLineEdit* edTutar = nullptr;
    QCheckBox* cbAktif = nullptr;
    QDateEdit* deTarih = nullptr;
    QLabel* lAd = nullptr;
    QLineEdit* other = nullptr; // somewhere for the focus to go
    // Kept to query Modified and CanModify of the AD line edit's link.
    TFieldLink* adLink = nullptr;

    QWidget* control(const QString& name) const { return form->findChild<QWidget*>(name); }
    TFieldLink* linkOf(QWidget* w) const {
        // Each link is created with its widget as first argument and is found as the widget's
        // direct child.
        return w->findChild<TFieldLink*>(QString(), Qt::FindDirectChildrenOnly);
    }
    void focus(QWidget* w) {
        w->setFocus();
        // Focus arrives through events, so the check waits until the widget actually has it.
        QTRY_VERIFY(w->hasFocus());
    }
    // Types text over what a line edit holds, as the user does.
    void type(QLineEdit* e, const QString& text) {
        focus(e);
        e->selectAll();
        // Typing over the selection replaces the whole text, as the user would.
        QTest::keyClicks(e, text);
    }
    // What the controls show, in one line.
    QString shown() const {
        // Fields are joined with "|" in this order: AD text, TUTAR text, the check box as x or -,
        // the date in ISO form or null, and the label. For example, "Ali|10,5|x|2026-03-01|Ali".
        return QStringList{edAd->text(), edTutar->text(), cbAktif->isChecked() ? "x" : "-",
                           deTarih->date() == kNoDate ? "null" : deTarih->date().toString(Qt::ISODate),
                           lAd->text()}
            .join(u'|');
    }

private slots:
    void initTestCase() {
        Workstation() = WorkstationFormat();
        // Sends the links' messages to the recorder; cleanupTestCase detaches it again.
        SetUi(&ui);
    }
    void cleanupTestCase() { SetUi(nullptr); }

    void init() {
        // Clears the calls recorded by the previous case.
        ui.clear();
        fx = std::make_unique<DataSetFixture>(kKart);
        ds = std::make_unique<TDDSet>();
        ds->setConnection(fx->db.get());
        ds->eTableName = "KART";
        ds->eOrder = "KARTID";
        ds->eNotSetNumFZero = true;
        src = std::make_unique<TDataSource>();
        src->setDataSet(ds.get());
        form = std::make_unique<QWidget>();
        auto* lay = new QVBoxLayout(form.get());
        auto add = [&](auto* w, const char* name) {
            w->setObjectName(name);
            lay->addWidget(w);
            return w;
        };
        edAd = add(new QLineEdit, "edAd");
        edTutar = add(new QLineEdit, "edTutar");
        cbAktif = add(new QCheckBox("Aktif"), "cbAktif");
        deTarih = add(new QDateEdit, "deTarih");
        deTarih->setDisplayFormat("dd.MM.yyyy");
        deTarih->setMinimumDate(kNoDate);
        // At the minimum date the date edit shows this blank text, so kNoDate displays as empty.
        deTarih->setSpecialValueText(" "); // the empty date
        lAd = add(new QLabel, "lAd");
        other = add(new QLineEdit, "other");
        // The arguments are the widget, the data source and the field name.
        adLink = new TFieldLink(edAd, src.get(), "AD");
        new TFieldLink(edTutar, src.get(), "TUTAR");
        new TFieldLink(cbAktif, src.get(), "AKTIF");
        new TFieldLink(deTarih, src.get(), "TARIH");
        new TFieldLink(lAd, src.get(), "AD", "text"); // a label has no user property
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Focus starts on a control without a link, so no linked control holds focus when a case
        // begins.
        focus(other);
    }
    // The form and its widgets with their links go first, before the source and dataset they use.
    void cleanup() {
        form.reset();
        src.reset();
        ds.reset();
        fx.reset();
    }

    void controlsFollowTheRecord() {
        // Closed dataset: empty texts, unchecked box, empty date, empty label.
        QCOMPARE(shown(), QString("||-|null|")); // closed
        ds->Open();
        QCOMPARE(shown(), QString("Ali|10,5|x|2026-03-01|Ali"));
        ds->Next();
        QCOMPARE(shown(), QString("Ayşe|1234,5|-|2026-04-02|Ayşe"));
        ds->Last();
        // NULL values show as empty text, an unchecked box and the empty date.
        QCOMPARE(shown(), QString("Can||-|null|Can")); // nulls
        ds->Close();
        QCOMPARE(shown(), QString("||-|null|"));
        // The fields of the new open are new objects; the links find them by name.
        ds->Open();
        ds->setRecNo(2);
        QCOMPARE(shown(), QString("Ayşe|1234,5|-|2026-04-02|Ayşe"));
        src->setEnabled(false);
        // A disabled source clears the controls; enabling it again refills them from the current
        // record.
        QCOMPARE(shown(), QString("||-|null|"));
        src->setEnabled(true);
        QCOMPARE(shown(), QString("Ayşe|1234,5|-|2026-04-02|Ayşe"));
    }

    void otherWritersAndCancelReachTheControls() {
        ds->Open();
        ds->Edit();
        ds->FieldByName("AD")->setValue("Deniz");
        ds->FieldByName("AKTIF")->setValue(false);
        ds->FieldByName("TARIH")->setValue(QDate(2027, 1, 2));
        // Values written by code during an edit reach every control, and Cancel puts back the
        // stored ones.
        QCOMPARE(shown(), QString("Deniz|10,5|-|2027-01-02|Deniz"));
        ds->Cancel();
        QCOMPARE(shown(), QString("Ali|10,5|x|2026-03-01|Ali"));
    }

    void displayFormUnlessTheUserCanType() {
        ds->Open();
        ds->FieldByName("TUTAR")->DisplayFormat = "#,##0.00";
        ds->Next();
        // Without focus the display form is shown; with focus the editable "1234,5" is shown for
        // typing.
        QCOMPARE(edTutar->text(), QString("1.234,50"));
        focus(edTutar);
        QCOMPARE(edTutar->text(), QString("1234,5"));
        focus(other);
        QCOMPARE(edTutar->text(), QString("1.234,50"));
        ds->setReadOnly(true); // shown for reading only: the display form even with the focus
        ds->Close();
        ds->Open();
        // The format is set again because the reopen created new field objects.
        ds->FieldByName("TUTAR")->DisplayFormat = "#,##0.00";
        ds->Next();
        focus(edTutar);
        // With a read-only dataset, the display form stays even while the control has focus.
        QCOMPARE(edTutar->text(), QString("1.234,50"));
    }

    void changeIsStoredAndPosted_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("column");
        // stored is the column's expected reading after the post, with "<null>" for the NULL
        // cases.
        QTest::addColumn<QString>("stored");
        QTest::newRow("text, Enter") << "edAd"
                                     << "Deniz Nur"
                                     << "AD"
                                     << "Deniz Nur";
        QTest::newRow("text, focus leaves") << "edAd"
                                            << "Ece"
                                            << "AD"
                                            << "Ece";
        QTest::newRow("number in the workstation's form") << "edTutar"
                                                          << "7,25"
                                                          << "TUTAR"
                                                          << "7.25";
        // Clearing the text stores NULL rather than an empty string or zero.
        QTest::newRow("empty text is null") << "edTutar"
                                            << ""
                                            << "TUTAR"
                                            << "<null>";
        // Row 1 is checked, so the click stores 0.
        QTest::newRow("check box") << "cbAktif"
                                   << ""
                                   << "AKTIF"
                                   << "0";
        QTest::newRow("date") << "deTarih"
                              << "2027-01-02"
                              << "TARIH"
                              << "2027-01-02";
        // Setting the date edit to kNoDate stores NULL.
        QTest::newRow("date to its empty value") << "deTarih"
                                                 << "null"
                                                 << "TARIH"
                                                 << "<null>";
    }
    void changeIsStoredAndPosted() {
        QFETCH(QString, name);
        QFETCH(QString, input);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        ds->Open();
        TField* field = ds->FieldByName(column);
        const QVariant before = field->Value();
        const QByteArray read = ("SELECT " + column + " FROM KART WHERE KARTID=1").toUtf8();
        const QString inTable = fx->scalar(read.constData());
        QWidget* w = control(name);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (input.isEmpty()) {
                focus(e);
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Delete);
            } else {
                type(e, input);
            }
            // Typing starts the edit; the text is stored when the control commits it.
            QCOMPARE(ds->State(), dsEdit);
            QVERIFY(linkOf(e)->Modified());
            // Typing starts the edit but leaves the field's value alone until the control commits.
            QCOMPARE(field->Value(), before);
            // One row commits by moving the focus away; the others commit with Return.
            if (QTest::currentDataTag() == QLatin1String("text, focus leaves"))
                focus(other);
            else
                QTest::keyClick(e, Qt::Key_Return);
            QVERIFY(!linkOf(e)->Modified());
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            c->click();
        } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
            d->setDate(input == "null" ? kNoDate : QDate::fromString(input, Qt::ISODate));
        }
        QCOMPARE(ds->State(), dsEdit);
        QVERIFY(field->Value() != before);
        // The label linked to the same field shows the committed text.
        if (column == "AD") QCOMPARE(lAd->text(), input); // the other control on the field
        // The table still holds the old value until the post.
        QCOMPARE(fx->scalar(read.constData()), inTable);  // the post writes it
        ds->Post();
        QCOMPARE(fx->scalar(read.constData()), stored);
        QVERIFY(ui.calls().isEmpty());
    }

    void postStoresTextNotCommittedYet() {
        ds->Open();
        type(edAd, "Deniz");
        // Post takes the text still held by the focused control.
        ds->Post(); // the focus never left
        QCOMPARE(fx->scalar("SELECT AD FROM KART WHERE KARTID=1"), QString("Deniz"));
        type(edAd, "Ece");
        // Moving to the next record posts row 1, held text included, and the controls then show
        // row 2.
        ds->Next(); // leaving the record posts it
        QCOMPARE(fx->scalar("SELECT AD FROM KART WHERE KARTID=1"), QString("Ece"));
        QCOMPARE(edAd->text(), QString("Ayşe"));
    }

    void textThatIsNoValue() {
        ds->Open();
        type(edTutar, "yedi");
        QTest::keyClick(edTutar, Qt::Key_Return);
        // "yedi" is no number: the commit fails with one message and the field keeps 10.5.
        QCOMPARE(ui.calls().size(), 1); // the field's message
        QVERIFY(ui.calls().first().text.contains("yedi"));
        QVERIFY(linkOf(edTutar)->Modified()); // still held, still shown
        QCOMPARE(edTutar->text(), QString("yedi"));
        QCOMPARE(ds->FieldByName("TUTAR")->AsFloat(), 10.5);
        // The held text still cannot be stored, so the post throws and the dataset stays in edit.
        QVERIFY_THROWS_EXCEPTION(EUserError, ds->Post());
        QCOMPARE(ds->State(), dsEdit);
        QCOMPARE(fx->scalar("SELECT TUTAR FROM KART WHERE KARTID=1"), QString("10.5"));
        type(edTutar, "8");
        ds->Post();
        QCOMPARE(fx->scalar("SELECT TUTAR FROM KART WHERE KARTID=1"), QString("8.0"));
    }

    void nothingChangesWhereNothingMay_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("read-only dataset") << "dataset";
        QTest::newRow("AutoEdit off") << "autoedit";
        QTest::newRow("read-only fields") << "field";
        QTest::newRow("read-only links") << "link";
        QTest::newRow("closed dataset") << "closed";
    }
    void nothingChangesWhereNothingMay() {
        QFETCH(QString, why);
        if (why == "dataset") ds->setReadOnly(true);
        if (why == "autoedit") src->AutoEdit = false;
        if (why != "closed") ds->Open();
        for (QWidget* w :
             {static_cast<QWidget*>(edAd), static_cast<QWidget*>(cbAktif), static_cast<QWidget*>(deTarih)}) {
            // The field read-only case is set on the field each of the three links uses.
            if (why == "field") ds->FieldByName(linkOf(w)->DataField())->ReadOnly = true;
            if (why == "link") linkOf(w)->setReadOnly(true);
        }
        const QString before = shown();
        QVERIFY(!adLink->CanModify());
        type(edAd, "x");
        cbAktif->click();                    // a check box has no read-only state: put back
        deTarih->setDate(QDate(2027, 1, 2)); // as a program would
        // Nothing the user or program did changed the display, and the editable controls are
        // read-only.
        QCOMPARE(shown(), before);
        QVERIFY(edAd->isReadOnly());
        QVERIFY(deTarih->isReadOnly());
        if (why != "closed") {
            QCOMPARE(ds->State(), dsBrowse);
            // No edit started, and row 1 still holds its original AD, AKTIF and TARIH.
            QCOMPARE(fx->scalar("SELECT AD||AKTIF||TARIH FROM KART WHERE KARTID=1"),
                     QString("Ali12026-03-01"));
        }
        QVERIFY(ui.calls().isEmpty());
        if (why == "autoedit") {
            // Without AutoEdit the program starts the edit; then the controls take changes.
            ds->Edit();
            QVERIFY(!edAd->isReadOnly());
            type(edAd, "Deniz");
            ds->Post();
            QCOMPARE(fx->scalar("SELECT AD FROM KART WHERE KARTID=1"), QString("Deniz"));
            // After the post, the controls are read-only again until the program starts the next
            // edit.
            QVERIFY(edAd->isReadOnly());
        }
    }

    void editRefusedByTheDataSet() {
        // The dataset's owner switched edits off: the control's change is refused and put back.
        ds->eAllowedUpdateKinds = TDataSet::ukInsert;
        ds->Open();
        cbAktif->click();
        // Row 1 was checked; the click is refused and the box is checked again.
        QVERIFY(cbAktif->isChecked());
        QCOMPARE(ds->State(), dsBrowse);
        QVERIFY(ui.calls().isEmpty()); // refused silently
        QCOMPARE(fx->scalar("SELECT AKTIF FROM KART WHERE KARTID=1"), QString("1"));
    }

    void focusedControlDestroyedWithTextHeld() {
        // A focused widget's last focus-out comes while only its base class is left; read then,
        // its text would be empty and the field cleared.
        ds->Open();
        type(edAd, "Deniz");
        QVERIFY(adLink->Modified());
        delete edAd;
        edAd = nullptr;
        ds->Post();
        // The table keeps "Ali": neither the held "Deniz" nor an empty text is written.
        QCOMPARE(fx->scalar("SELECT AD FROM KART WHERE KARTID=1"), QString("Ali"));
    }

    void typingIntoAnEmptyDataSetInserts() {
        fx->exec("DELETE FROM KART");
        ds->Open();
        QCOMPARE(shown(), QString("||-|null|"));
        type(edAd, "Yeni");
        // With no record to edit, typing starts an insert instead.
        QCOMPARE(ds->State(), dsInsert);
        ds->Post();
        QCOMPARE(fx->scalar("SELECT AD FROM KART"), QString("Yeni"));
    }
};

QTEST_MAIN(TestFieldLink)
#include "tst_FieldLink.moc"
