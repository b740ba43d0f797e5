// The record actions of the standard list form on the reservations (REZKISI as the detail) of
// a database made from the template: the enabling rules, add, edit, view, select, clone,
// delete, save, cancel, navigation, lock types and the foreign-key refusal of a delete.
#include "ListFormFixture.h"

#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "QtUiServices.h"
#include "StdGridView.h"
#include "TDataSource.h"
#include "TFLCSecim.h"
#include "TField.h"
#include "Translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

using namespace listformtest;

namespace {

// The actions whose enabling the form computes by rule; enabledOf reports them in this order, so
// every expected list in enablingRules has to follow it.
const QStringList kRuled = {"AEkle",   "AYenile",   "ASil",    "ASec",     "ACogalt",
                            "AKaydet", "AIlkKayit", "AOnceki", "ASonraki", "ASonKayit"};

// The fixed start of the message for a delete refused by a reference; the name of the referring
// table is appended to it.
QString fkPrefix() {
    return QStringLiteral(
        "Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: ");
}

// SQLite under the framework's connection, refusing deletes of reservations as a server
// would: with the message and native error given.
class RefusingBackend : public SqliteBackend {
public:
    // Empty means refuse nothing; deleteRefused keeps it empty while the form opens and sets it
    // only for the delete.
    static inline QString message;
    // The native error code carried by the thrown error, for example 547 for a reference conflict.
    static inline int native = 0;
    // SqliteBackend::open is handed only the Data Source value taken from the connection string,
    // not the whole string.
    void open(const QString& connectionString, int timeout) override {
        static const QRegularExpression re(QStringLiteral("Data Source=([^;]+)"));
        SqliteBackend::open(re.match(connectionString).captured(1), timeout);
    }
    // Both run and prepare pass through refuse, so the DELETE is refused whichever of them sends
    // it.
    DbResult run(const QString& sql, const QVariantList& params, bool wantRows) override {
        refuse(sql);
        return SqliteBackend::run(sql, params, wantRows);
    }
    std::unique_ptr<DbStatement> prepare(const QString& sql) override {
        refuse(sql);
        return SqliteBackend::prepare(sql);
    }

private:
    // Refuses only while a message is set, the statement begins with DELETE and it names a table
    // ending in RES]. "DELETE FROM [RES] WHERE ..." matches, "[REZKISI]" does not. The error is a
    // constraint error with SQLSTATE 23000.
    static void refuse(const QString& sql) {
        if (!message.isEmpty() && sql.startsWith(QLatin1String("DELETE")) &&
            sql.contains(QLatin1String("RES]")))
            throw EDatabaseError(DbErrorKind::Constraint, QStringLiteral("23000"), native, message);
    }
};

// Reads one field of every record from first to last, then goes back to the saved bookmark so the
// caller's position is kept. If that record is gone, for example after a delete, the cursor stays
// past the end.
QStringList column(TDataSet* ds, const char* field) {
    QStringList out;
    const TBookmark keep = ds->GetBookmark();
    for (ds->First(); !ds->Eof(); ds->Next())
        out << ds->FieldByName(QLatin1String(field))->AsString();
    if (ds->BookmarkValid(keep)) ds->GotoBookmark(keep);
    return out;
}

// The ruled actions that are enabled now, in the order of kRuled.
QStringList enabledOf(TFStdDev* f) {
    QStringList out;
    for (const QString& n : kRuled)
        if (f->action(n)->isEnabled()) out << n;
    return out;
}

// The message boxes shown as errors, in order.
QStringList errors(const ScriptedUiServices& ui) {
    // Only message boxes with the error icon count; questions and infos are left out.
    QStringList out;
    for (const auto& c : ui.calls())
        if (c.kind == QLatin1String("messageBox") && c.icon == MsgIcon::Error) out << c.text;
    return out;
}

} // namespace

// Each test builds its own ListFormFixture, so the database, the globals and the UI script start
// fresh for every row.
class tst_ListFormActions : public QObject {
    Q_OBJECT

    // Every reservation (no date filter); with a record page when asked.
    static std::unique_ptr<TFRes> form(ListFormFixture& fx, bool recordPage = true,
                                       const std::function<void(TFRes*)>& more = {}) {
        // Tag 0 on SDTP1 turns the date filter off, so all three reservations load.
        return fx.make([=](TFRes* r) {
            r->SDTP1->setProperty("Tag", 0);
            // With recordPage false, Panel3 gets no editor at all.
            if (recordPage) new QLineEdit(r->Panel3);
            // more runs at the end of buildComponents, after TFRes has set the table and order, so
            // it can override them with columns, update kinds or a lock type.
            if (more) more(r);
        });
    }

private slots:
    void enablingRules_data() {
        QTest::addColumn<QString>("state"); // browse, edit, insert, empty, closed
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("rightOff"); // a GrantedRights index, -1 none
        QTest::addColumn<int>("kinds");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<bool>("recordPage"); // the record page is the active one
        QTest::addColumn<QStringList>("enabled");
        // All three update kinds; each row below drops one kind or one right from this.
        const int all = TDataSet::ukModify | TDataSet::ukInsert | TDataSet::ukDelete;
        // The five record actions that plain browsing with every right enables.
        const QStringList records{"AEkle", "AYenile", "ASil", "ASec", "ACogalt"};
        // On the first record the backward moves are off; on the last the forward ones are.
        QTest::newRow("browse, first")
            << "browse"
            << "first" << -1 << all << false << false << records + QStringList{"ASonraki", "ASonKayit"};
        QTest::newRow("browse, middle")
            << "browse"
            << "middle" << -1 << all << false << false
            << records + QStringList{"AIlkKayit", "AOnceki", "ASonraki", "ASonKayit"};
        QTest::newRow("browse, last")
            << "browse"
            << "last" << -1 << all << false << false << records + QStringList{"AIlkKayit", "AOnceki"};
        // While editing, only add, save and the moves remain; edit, delete, select and clone are
        // off.
        QTest::newRow("edit") << "edit"
                              << "middle" << -1 << all << false << true
                              << QStringList{"AEkle",   "AKaydet",  "AIlkKayit",
                                             "AOnceki", "ASonraki", "ASonKayit"};
        // A new record begun on the first row: save, and only the forward moves.
        QTest::newRow("insert") << "insert"
                                << "first" << -1 << all << false << true
                                << QStringList{"AEkle", "AKaydet", "ASonraki", "ASonKayit"};
        // An empty list and a closed one both leave add alone.
        QTest::newRow("empty list") << "empty"
                                    << "first" << -1 << all << false << false << QStringList{"AEkle"};
        QTest::newRow("closed list") << "closed"
                                     << "first" << -1 << all << false << false << QStringList{"AEkle"};
        // Each right switched off disables exactly its own action: add for AEkle, edit for
        // AYenile, delete for ASil, select for ASec, clone for ACogalt.
        QTest::newRow("no add right")
            << "browse"
            << "first" << int(TFStdDev::RightAdd) << all << false << false
            << QStringList{"AYenile", "ASil", "ASec", "ACogalt", "ASonraki", "ASonKayit"};
        QTest::newRow("no edit right")
            << "browse"
            << "first" << int(TFStdDev::RightEdit) << all << false << false
            << QStringList{"AEkle", "ASil", "ASec", "ACogalt", "ASonraki", "ASonKayit"};
        QTest::newRow("no delete right")
            << "browse"
            << "first" << int(TFStdDev::RightDelete) << all << false << false
            << QStringList{"AEkle", "AYenile", "ASec", "ACogalt", "ASonraki", "ASonKayit"};
        QTest::newRow("no select right")
            << "browse"
            << "first" << int(TFStdDev::RightSelect) << all << false << false
            << QStringList{"AEkle", "AYenile", "ASil", "ACogalt", "ASonraki", "ASonKayit"};
        QTest::newRow("no clone right")
            << "browse"
            << "first" << int(TFStdDev::RightClone) << all << false << false
            << QStringList{"AEkle", "AYenile", "ASil", "ASec", "ASonraki", "ASonKayit"};
        // Without inserts both AEkle and ACogalt go, because a clone begins a new record.
        QTest::newRow("no inserts") << "browse"
                                    << "first" << -1 << int(TDataSet::ukModify | TDataSet::ukDelete) << false
                                    << false
                                    << QStringList{"AYenile", "ASil", "ASec", "ASonraki", "ASonKayit"};
        QTest::newRow("no changes") << "browse"
                                    << "first" << -1 << int(TDataSet::ukInsert | TDataSet::ukDelete) << false
                                    << false << QStringList{"AEkle",   "ASil",     "ASec",
                                                            "ACogalt", "ASonraki", "ASonKayit"};
        QTest::newRow("no deletes") << "browse"
                                    << "first" << -1 << int(TDataSet::ukModify | TDataSet::ukInsert) << false
                                    << false << QStringList{"AEkle",   "AYenile",  "ASec",
                                                            "ACogalt", "ASonraki", "ASonKayit"};
        // In batch mode AKaydet is on while browsing, but only on the record page; the next row
        // shows the list page without it.
        QTest::newRow("batch, record page, browsing")
            << "browse"
            << "first" << -1 << all << true << true
            << records + QStringList{"AKaydet", "ASonraki", "ASonKayit"};
        QTest::newRow("batch, list page, browsing")
            << "browse"
            << "first" << -1 << all << true << false << records + QStringList{"ASonraki", "ASonKayit"};
    }
    void enablingRules() {
        QFETCH(QString, state);
        QFETCH(QString, position);
        QFETCH(int, rightOff);
        QFETCH(int, kinds);
        QFETCH(bool, batch);
        QFETCH(bool, recordPage);
        QFETCH(QStringList, enabled);
        ListFormFixture fx;
        // The rows are deleted before the form opens, so it loads an empty list.
        if (state == QLatin1String("empty")) fx.exec(QStringLiteral("DELETE FROM RES"));
        auto f = form(fx, true, [&](TFRes* r) {
            // Update kinds and lock type are set inside buildComponents, before the data is
            // opened.
            r->tDBG->eAllowedUpdateKinds = TDataSet::TUpdateKinds(kinds);
            if (batch) r->tDBG->setLockType(ltBatchOptimistic);
        });
        // Rights are changed after the form is built, so the explicit updateActions below has to
        // pick them up.
        if (rightOff >= 0) f->GrantedRights[rightOff] = false;
        if (position == QLatin1String("middle")) f->tDBG->Next();
        if (position == QLatin1String("last")) f->tDBG->Last();
        if (state == QLatin1String("edit")) f->tDBG->Edit();
        if (state == QLatin1String("insert")) f->tDBG->Insert();
        if (state == QLatin1String("closed")) f->tDBG->Close();
        // The page is chosen before updateActions, since the batch rows depend on which page is
        // active.
        if (recordPage) f->PC->setCurrentWidget(f->TSR);
        f->updateActions();
        QCOMPARE(enabledOf(f.get()), enabled);
        // actionRule and the enabled state have to agree for every ruled action, not only for the
        // expected ones.
        for (const QString& n : kRuled)
            QCOMPARE(f->actionRule(n), f->action(n)->isEnabled());
        // The list's own moves update the actions without being asked.
        if (state == QLatin1String("browse") && position == QLatin1String("first")) {
            // Moving to the last record with no explicit updateActions; QTRY waits for the form to
            // react on its own.
            f->tDBG->Last();
            QTRY_VERIFY(!f->action("ASonKayit")->isEnabled());
            QVERIFY(f->action("AIlkKayit")->isEnabled());
        }
    }

    // The published delete and clone follow the rights and edit kinds of ASil and ACogalt.
    void publishedDeleteAndCloneKeepTheRules_data() {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("rightOff");
        QTest::addColumn<int>("kinds");
        const int all = TDataSet::ukModify | TDataSet::ukInsert | TDataSet::ukDelete;
        // The published routines are checked against the same rights and update kinds as the ASil
        // and ACogalt actions.
        QTest::newRow("KayitSil without the delete right") << "KayitSil" << int(TFStdDev::RightDelete) << all;
        QTest::newRow("KayitSil without deletes")
            << "KayitSil" << -1 << int(TDataSet::ukModify | TDataSet::ukInsert);
        QTest::newRow("CloneRecClick without the clone right")
            << "CloneRecClick" << int(TFStdDev::RightClone) << all;
        QTest::newRow("CloneRecClick without inserts")
            << "CloneRecClick" << -1 << int(TDataSet::ukModify | TDataSet::ukDelete);
    }
    void publishedDeleteAndCloneKeepTheRules() {
        QFETCH(QString, routine);
        QFETCH(int, rightOff);
        QFETCH(int, kinds);
        ListFormFixture fx;
        auto f =
            form(fx, true, [&](TFRes* r) { r->tDBG->eAllowedUpdateKinds = TDataSet::TUpdateKinds(kinds); });
        if (rightOff >= 0) f->GrantedRights[rightOff] = false;
        // A Yes is queued so that a question, if asked, would go ahead; an empty call list below
        // then proves no question was asked at all.
        fx.ui.answer(mrYes);
        RunGuarded([&] {
            if (routine == QLatin1String("KayitSil"))
                f->KayitSil();
            else
                f->CloneRecClick();
        });
        QCOMPARE(f->tDBG->State(), dsBrowse);
        // Nothing was deleted or inserted, and the form stayed on the list page.
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM RES"), QStringLiteral("3"));
        QVERIFY(fx.ui.calls().isEmpty());
        QCOMPARE(f->activePage(), 0);
    }

    // A form opened for one record: the save closes it and leaves the record's key.
    void openPageOneSavesAndCloses_data() {
        QTest::addColumn<bool>("modal");
        QTest::newRow("modal") << true;
        QTest::newRow("not modal") << false;
    }
    void openPageOneSavesAndCloses() {
        QFETCH(bool, modal);
        ListFormFixture fx;
        // A FORMLAR row for FRes with KAYITSAYFASIAKTIF set to 1.
        fx.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,WSTATE,KAYITSAYFASIAKTIF) VALUES ('FRes',1,1)"));
        // Cleared so the check at the end sees only the key left by this save.
        SelectedKey.clear();
        if (modal) {
            RegisterFormClass<TFRes>();
            int seen = 0;
            fx.ui.onForm = [&](QDialog* d) {
                auto* f = qobject_cast<TFRes*>(d);
                if (!f) return int(mrCancel);
                // Invoked at once so QCOMPARE and QVERIFY can return from a void function, while
                // the hook itself still returns an int.
                [&] {
                    QCOMPARE(f->OpenPage, 1);
                    QVERIFY(f->PC->currentWidget() == f->TSR);
                    QCOMPARE(f->tDBG->FieldByName("KNO")->AsString(), QStringLiteral("5002"));
                    f->tDBG->Edit();
                    f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Yeni Ad"));
                    f->action("AKaydet")->trigger();
                    QVERIFY(!f->isVisible());
                    QCOMPARE(f->ModalResult(), int(mrOk));
                    seen = 1;
                }();
                return int(mrCancel);
            };
            // Today's arrivals on the date bar: 5002 alone.
            const int r = OpenFormByClassName(QStringLiteral("TFRes"), 1, QStringLiteral("KNO=5002"), true);
            // Unregistered before the checks, so a failing comparison does not leave TFRes in the
            // registry.
            UnregisterFormClass(QStringLiteral("TFRes"));
            QCOMPARE(seen, 1);
            QCOMPARE(r, int(mrOk));
        } else {
            // Built hidden so OpenPage is set before show opens the form; fx.make is called
            // without the form() helper, so the date filter stays on, and on the fixture clock's
            // day, 2024-05-15, it shows 5002 alone.
            auto f = fx.make({}, false);
            f->OpenPage = 1;
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f.get()));
            QVERIFY(f->PC->currentWidget() == f->TSR);
            f->tDBG->Edit();
            f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Yeni Ad"));
            f->action("AKaydet")->trigger();
            QVERIFY(!f->isVisible());
        }
        // Both branches leave the saved record's key, 5002, in SelectedKey.
        QCOMPARE(SelectedKey, QStringLiteral("5002"));
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5002"), QStringLiteral("Yeni Ad"));
    }

    // Add on a form opened for one record saves it, and the save closes the form: no new
    // record is begun on the closed form.
    void addOnAFormOpenedForOneRecord() {
        ListFormFixture fx;
        fx.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,WSTATE,KAYITSAYFASIAKTIF) VALUES ('FRes',1,1)"));
        auto f = fx.make({}, false);
        f->OpenPage = 1;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        f->tDBG->Edit();
        f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Tek Kayıt"));
        // Answers the save-then-new question with OK.
        fx.ui.confirms = {mrOk};
        f->action("AEkle")->trigger();
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5002"), QStringLiteral("Tek Kayıt"));
        QVERIFY(!f->isVisible());
        // The save closed the form, so no new record was begun on it.
        QVERIFY(f->tDBG->State() != dsInsert);
    }

    void saveOnTheListPageGoesBack() {
        ListFormFixture fx;
        auto f = form(fx);
        // AYenile opens the record page in edit state.
        f->action("AYenile")->trigger();
        QVERIFY(f->PC->currentWidget() == f->TSR);
        QCOMPARE(f->tDBG->State(), dsEdit);
        f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Kaydedildi"));
        f->action("AKaydet")->trigger();
        QVERIFY(f->isVisible());
        QCOMPARE(f->activePage(), 0);
        // Going back restores the list caption in the form's menu.
        QCOMPARE(f->mnuFormCaption->text(), f->ListCaption);
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Kaydedildi"));
        // Kaydet Yeni on the record page: saved, and a new record begun.
        f->action("AYenile")->trigger();
        f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Yine"));
        // Kaydet Yeni has the Ctrl+K shortcut.
        auto* saveNew = f->findChild<QAction*>(QStringLiteral("btnKaydetYeni"));
        QCOMPARE(saveNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
        saveNew->trigger();
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Yine"));
        // The edit is saved and a new record is begun at once, still on the record page.
        QCOMPARE(f->tDBG->State(), dsInsert);
        QVERIFY(f->PC->currentWidget() == f->TSR);
        // Add on the record page with changes asks first; No keeps the record being edited.
        f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Yeni"));
        // Cancel on the question acts as No here.
        fx.ui.confirms = {mrCancel};
        f->action("AEkle")->trigger();
        QCOMPARE(
            fx.ui.infos.last(),
            QStringLiteral("Girdiğiniz bilgiler kaydedilerek yeni bir kayıt açılacaktır. Emin misiniz?"));
        QCOMPARE(f->tDBG->FieldByName("MADI1")->AsString(), QStringLiteral("Yeni"));
        // OK saves "Yeni" as a new row and begins another insert with MADI1 empty.
        fx.ui.confirms = {mrOk};
        f->action("AEkle")->trigger();
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM RES WHERE MADI1='Yeni'"), QStringLiteral("1"));
        QCOMPARE(f->tDBG->State(), dsInsert);
        QVERIFY(f->tDBG->FieldByName("MADI1")->IsNull());
        // Form Kapat closes only from the list.
        auto* closeForm = f->findChild<QAction*>(QStringLiteral("btnFormKapat"));
        QCOMPARE(closeForm->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
        // With an insert open on the record page, Form Kapat does nothing.
        closeForm->trigger();
        QVERIFY(f->isVisible());
        // Only after the insert is cancelled and the list page is shown does Form Kapat close.
        f->tDBG->Cancel();
        f->setActivePage(0);
        closeForm->trigger();
        QVERIFY(!f->isVisible());
    }

    void doubleClickEdits() {
        ListFormFixture fx;
        auto f = form(fx);
        // The centre of row 1, column 1.
        const QModelIndex cell = f->DBG->model()->index(1, 1);
        QTest::mouseDClick(f->DBG->viewport(), Qt::LeftButton, {}, f->DBG->visualRect(cell).center());
        QCOMPARE(f->tDBG->State(), dsEdit);
        QVERIFY(f->PC->currentWidget() == f->TSR);
    }

    void viewAndSelect() {
        ListFormFixture fx;
        auto f = form(fx);
        // Turned on so the check below shows that AGor switches it off.
        f->dsDBG->AutoEdit = true;
        f->action("AGor")->trigger();
        QVERIFY(f->PC->currentWidget() == f->TSR);
        // Viewing turns AutoEdit off, so typing on the record page cannot start an edit.
        QVERIFY(!f->dsDBG->AutoEdit);
        QCOMPARE(f->tDBG->State(), dsBrowse);
        f->action("Kapat")->trigger(); // the record page: as cancel
        QCOMPARE(f->activePage(), 0);
        // Outside select mode, select shows the record.
        f->action("ASec")->trigger();
        QVERIFY(f->PC->currentWidget() == f->TSR);

        // Opened to choose: 99 and the first field of the chosen record.
        RegisterFormClass<TFRes>();
        SelectedKey.clear();
        // Runs inside the modal call and presses ASec on the form opened for choosing.
        fx.ui.onForm = [&](QDialog* d) {
            auto* g = qobject_cast<TFRes*>(d);
            if (!g) return int(mrCancel);
            g->action("ASec")->trigger();
            return int(mrCancel);
        };
        QPointer<TFRes> chosen;
        const int r = OpenFormForSelect(chosen);
        UnregisterFormClass(QStringLiteral("TFRes"));
        QCOMPARE(r, 99);
        QCOMPARE(SelectedKey, QStringLiteral("5002")); // today's arrival
    }

    void navigationSavesAndStays() {
        ListFormFixture fx;
        auto f = form(fx);
        f->action("AYenile")->trigger();
        f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Gezinti"));
        // Moving while editing saves first, then moves.
        f->action("ASonraki")->trigger();
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Gezinti"));
        QVERIFY(f->isVisible());
        QVERIFY(f->PC->currentWidget() == f->TSR);
        QCOMPARE(f->tDBG->FieldByName("KNO")->AsString(), QStringLiteral("5002"));
        QCOMPARE(f->tDBG->State(), dsBrowse);
        // The move clears SaveAndStay again.
        QVERIFY(!f->SaveAndStay);
        // The saved record's key, 5001, is left in SelectedKey, and the grid's selection follows
        // the cursor to row 1.
        QCOMPARE(SelectedKey, QStringLiteral("5001"));
        QCOMPARE(f->DBG->selectedRows(), QList<int>{1});
        f->action("ASonKayit")->trigger();
        QCOMPARE(f->tDBG->FieldByName("KNO")->AsString(), QStringLiteral("5003"));
        // At the last record the forward move is off; at the first the backward one is.
        QVERIFY(!f->action("ASonraki")->isEnabled());
        f->action("AIlkKayit")->trigger();
        QCOMPARE(f->tDBG->FieldByName("KNO")->AsString(), QStringLiteral("5001"));
        QVERIFY(!f->action("AOnceki")->isEnabled());

        // A save that fails ends the move: the record and its edit stay.
        f->RequiredFields = QStringLiteral("ODANO");
        f->action("AYenile")->trigger();
        f->tDBG->FieldByName("ODANO")->Clear();
        f->action("ASonraki")->trigger();
        QCOMPARE(f->tDBG->FieldByName("KNO")->AsString(), QStringLiteral("5001"));
        QCOMPARE(f->tDBG->State(), dsEdit);
        QVERIFY(!f->SaveAndStay);
        // The failed save reports exactly one error.
        QCOMPARE(errors(fx.ui).size(), 1);
    }

    void requiredFieldStopsSave() {
        ListFormFixture fx;
        // ZORUNLUALAN holds an unknown name and a trailing comma; both are passed over, and only
        // MADI1 and ODANO are checked.
        fx.exec(QStringLiteral(
            "INSERT INTO FORMLAR (FORMADI,WSTATE,ZORUNLUALAN) VALUES ('FRes',1,'NOSUCH,MADI1,ODANO,')"));
        auto f = form(fx);
        f->action("AEkle")->trigger();
        QCOMPARE(f->tDBG->State(), dsInsert);
        // ODANO is filled, so only MADI1 is reported missing.
        f->tDBG->FieldByName("ODANO")->setAsString(QStringLiteral("104"));
        f->action("AKaydet")->trigger();
        QCOMPARE(
            errors(fx.ui),
            QStringList{"MADI1 Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"});
        QCOMPARE(f->tDBG->State(), dsInsert);
        QVERIFY(f->PC->currentWidget() == f->TSR);
        // The refused save inserted nothing.
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM RES"), QStringLiteral("3"));
        f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Zorunlu"));
        f->action("AKaydet")->trigger();
        // Still one error, the earlier one: the second save raised none.
        QCOMPARE(errors(fx.ui).size(), 1);
        QCOMPARE(f->tDBG->State(), dsBrowse);
        QCOMPARE(fx.scalar("SELECT ODANO FROM RES WHERE MADI1='Zorunlu'"), QStringLiteral("104"));
    }

    void cancel_data() {
        // 0 queues no answer, so the scripted UI falls back to the box's default button.
        QTest::addColumn<int>("answer"); // 0: none, the default button
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("no answer: No is the default") << 0 << false;
        QTest::newRow("No") << int(mrNo) << false;
        QTest::newRow("Yes") << int(mrYes) << true;
    }
    void cancel() {
        QFETCH(int, answer);
        QFETCH(bool, cancelled);
        ListFormFixture fx;
        auto f = form(fx);
        f->action("AYenile")->trigger();
        f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Vazgeç"));
        if (answer) fx.ui.answer(answer);
        f->BtnVazgecClick();
        // Exactly one question is asked, whatever the answer.
        QCOMPARE(fx.ui.calls().size(), 1);
        const auto& asked = fx.ui.calls().first();
        QCOMPARE(asked.caption, QStringLiteral("Kaydetmeden Çıkıyorsunuz !"));
        QCOMPARE(asked.text, QStringLiteral("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?"));
        QCOMPARE(asked.icon, MsgIcon::Warning);
        // Checked through a mask, so extra button flags do not fail the test.
        QCOMPARE(asked.buttons & (mbYes | mbNo | mbDefaultNo), unsigned(mbYes | mbNo | mbDefaultNo));
        if (cancelled) {
            QCOMPARE(f->tDBG->State(), dsBrowse);
            QCOMPARE(f->tDBG->FieldByName("MADI1")->AsString(), QStringLiteral("Ali Veli"));
            QCOMPARE(f->activePage(), 0);
        } else {
            QCOMPARE(f->tDBG->State(), dsEdit);
            QCOMPARE(f->tDBG->FieldByName("MADI1")->AsString(), QStringLiteral("Vazgeç"));
            QVERIFY(f->PC->currentWidget() == f->TSR);
        }
        // The database keeps the old name in every case; only Yes throws the edit away.
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Ali Veli"));
        // Nothing changed: no question.
        fx.ui.clear();
        // Cancels the edit left open by the rows answered No, so the next edit starts clean.
        f->tDBG->Cancel();
        f->action("AYenile")->trigger();
        f->action("Kapat")->trigger();
        QVERIFY(fx.ui.calls().isEmpty());
        QCOMPARE(f->activePage(), 0);
    }

    // Which fields a clone leaves empty, by program name, field name and type.
    void cloneExceptions_data() {
        QTest::addColumn<QString>("progName");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("published"); // CloneRecClick instead of ACogalt
        QTest::addColumn<bool>("copied");
        QTest::newRow("ordinary field") << "HOTEL"
                                        << "KNO,ODANO,MADI1"
                                        << "MADI1" << false << true;
        // The key KNO is not copied.
        QTest::newRow("identity") << "HOTEL"
                                  << "KNO,ODANO"
                                  << "KNO" << false << false;
        // A field named ID, or one with OTOID anywhere in its name in any case, is not copied.
        QTest::newRow("named ID") << "HOTEL"
                                  << "KNO,ODANO,ID"
                                  << "ID" << false << false;
        QTest::newRow("OTOID inside the name, any case") << "HOTEL"
                                                         << "KNO,GuestOtoId"
                                                         << "GuestOtoId" << false << false;
        // RESID as the first field is not copied, while RESID in a later position is.
        QTest::newRow("first field with ID") << "HOTEL"
                                             << "RESID,KNO,ODANO"
                                             << "RESID" << false << false;
        QTest::newRow("ID in a later field") << "HOTEL"
                                             << "KNO,RESID"
                                             << "RESID" << false << true;
        // Under QOR an integer MUHFC or DURUM is left out; DURUM as text is copied.
        QTest::newRow("QOR: integer MUHFC") << "QOR"
                                            << "KNO,MUHFC"
                                            << "MUHFC" << false << false;
        QTest::newRow("QOR: integer DURUM") << "QOR"
                                            << "KNO,DURUMNO AS DURUM"
                                            << "DURUM" << false << false;
        QTest::newRow("QOR: DURUM as text") << "QOR"
                                            << "KNO,DURUM"
                                            << "DURUM" << false << true;
        // Under another program MUHFC is copied.
        QTest::newRow("MUHFC in another program") << "HOTEL"
                                                  << "KNO,MUHFC"
                                                  << "MUHFC" << false << true;
        // CloneRecClick copies MUHFC even under QOR, so that exception belongs to the ACogalt
        // action only.
        QTest::newRow("QOR: CloneRecClick copies MUHFC") << "QOR"
                                                         << "KNO,MUHFC"
                                                         << "MUHFC" << true << true;
    }
    void cloneExceptions() {
        QFETCH(QString, progName);
        QFETCH(QString, columns);
        QFETCH(QString, field);
        QFETCH(bool, published);
        QFETCH(bool, copied);
        ListFormFixture fx;
        // Adds the tested columns and gives 5001 values in each, so every field under test has a
        // non-null value to copy.
        fx.exec(QStringLiteral("ALTER TABLE RES ADD ID INTEGER; ALTER TABLE RES ADD GuestOtoId INTEGER;"
                               "ALTER TABLE RES ADD MUHFC INTEGER; ALTER TABLE RES ADD RESID INTEGER;"
                               "ALTER TABLE RES ADD DURUMNO INTEGER;"
                               "UPDATE RES SET ID=7, GuestOtoId=8, MUHFC=9, RESID=10, DURUMNO=11, DURUM='R'"
                               " WHERE KNO=5001"));
        // Set before the form is built; the clone rules above depend on it.
        ProgName = progName;
        auto f = form(fx, true, [&](TFRes* r) { r->tDBG->eColumns = columns; });
        QCOMPARE(f->tDBG->FieldByName("KNO")->AsString(), QStringLiteral("5001"));
        const QVariant source = f->tDBG->FieldByName(field)->Value();
        // The source is not null, so equality below can only mean the value was copied.
        QVERIFY(!source.isNull());
        if (published)
            f->CloneRecClick();
        else
            f->action("ACogalt")->trigger();
        QCOMPARE(f->tDBG->State(), dsInsert);
        QVERIFY(f->PC->currentWidget() == f->TSR);
        QCOMPARE(f->tDBG->FieldByName(field)->Value() == source, copied);
        // The rest of the record came along.
        if (f->tDBG->FindField("ODANO"))
            QCOMPARE(f->tDBG->FieldByName("ODANO")->AsString(), QStringLiteral("101"));
        // Cancels the insert so the clone is never saved.
        f->tDBG->Cancel();
    }

    // No limit on the fields copied.
    void cloneCopiesEveryField() {
        ListFormFixture fx;
        QStringList defs, values;
        for (int i = 1; i <= 300; ++i) {
            defs << QStringLiteral("C%1 INTEGER").arg(i);
            values << QString::number(i);
        }
        // A table with a key and 300 integer columns, one row whose column Ci holds i.
        fx.exec("CREATE TABLE WIDE (K INTEGER PRIMARY KEY, " + defs.join(u',') +
                "); INSERT INTO WIDE VALUES (1," + values.join(u',') + ")");
        auto f = form(fx, true, [](TFRes* r) {
            r->tDBG->eTableName = QStringLiteral("WIDE");
            r->tDBG->eOrder = QStringLiteral("K");
            // Clears the date field TFRes set, since WIDE has no CITARIHI.
            r->PStdT->setWindowTitle(QString());
        });
        // 300 columns plus the key K give 301 fields.
        QCOMPARE(f->tDBG->FieldCount(), 301);
        f->action("ACogalt")->trigger();
        QCOMPARE(f->tDBG->State(), dsInsert);
        QCOMPARE(f->tDBG->FieldByName("C300")->AsString(), QStringLiteral("300"));
        // C256 and C300 lie past the first 255 fields and are still copied.
        QCOMPARE(f->tDBG->FieldByName("C256")->AsString(), QStringLiteral("256"));
        f->tDBG->Cancel();
    }

    void deleteSelectedRows_data() {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");
        // Focus on row 0 with row 2 selected: both go, and the question counts 2, leaving 5002.
        QTest::newRow("one selected, not focused: both go")
            << "ASil" << QList<int>{2} << int(mrYes) << "2" << QStringList{"5002"};
        // With two rows selected, only those two go; the focused row 0 stays.
        QTest::newRow("two selected, not focused: those two")
            << "ASil" << QList<int>{1, 2} << int(mrYes) << "2" << QStringList{"5001"};
        // KayitSil always adds the focused row: rows 0, 1 and 2, three records in all.
        QTest::newRow("KayitSil adds the focused row always")
            << "KayitSil" << QList<int>{1, 2} << int(mrYes) << "3" << QStringList{};
        // No leaves all three records.
        QTest::newRow("No deletes nothing")
            << "ASil" << QList<int>{2} << int(mrNo) << "2" << QStringList{"5001", "5002", "5003"};
    }
    void deleteSelectedRows() {
        QFETCH(QString, routine);
        QFETCH(QList<int>, selected);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, left);
        ListFormFixture fx;
        auto f = form(fx);
        f->DBG->focusRecord(0);
        // Clears the selection so that only the rows selected below count.
        f->DBG->clearSelection();
        for (int r : selected)
            f->DBG->selectRow(r);
        // Selecting rows has not moved the focus off row 0.
        QCOMPARE(f->DBG->focusedRow(), 0);
        fx.ui.answer(answer);
        if (routine == QLatin1String("KayitSil"))
            RunGuarded([&] { f->KayitSil(); });
        else
            f->action(routine)->trigger();
        QVERIFY2(errors(fx.ui).isEmpty(), qPrintable(errors(fx.ui).join(" | ")));
        // The question begins with the count of records to be deleted.
        QCOMPARE(fx.ui.texts().value(0), question + " Adet Seçili Kayıt Silinecektir. Emin misiniz ? ");
        QStringList stored;
        for (const QString k : {"5001", "5002", "5003"})
            if (fx.scalar("SELECT COUNT(*) FROM RES WHERE KNO=" + k) == QLatin1String("1")) stored << k;
        QCOMPARE(stored, left);
        // The open dataset and the database agree.
        QCOMPARE(column(f->tDBG, "KNO"), left);
        const QString count = QString::number(left.size());
        // The record info ends with " / " and the number of records left.
        if (!left.isEmpty())
            QVERIFY2(f->mnuRecInfo->text().endsWith(" / " + count), qPrintable(f->mnuRecInfo->text()));
    }

    // The real question box: Enter presses the button the clerk tabbed to, the default "Evet"
    // only while no button has the focus.
    void deleteQuestionAnsweredWithEnter_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("left");
        // Rows 0 and 1 are selected; Evet deletes 5001 and 5002 and leaves 5003.
        QTest::newRow("Enter at once: Evet") << "" << QStringList{"5003"};
        QTest::newRow("tabbed to Hayır") << "&Hayır" << QStringList{"5001", "5002", "5003"};
        QTest::newRow("tabbed to İptal") << "&İptal" << QStringList{"5001", "5002", "5003"};
        QTest::newRow("tabbed round to Evet") << "&Evet" << QStringList{"5003"};
    }
    void deleteQuestionAnsweredWithEnter() {
        QFETCH(QString, focus);
        QFETCH(QStringList, left);
        ListFormFixture fx;
        auto f = form(fx);
        f->DBG->focusRecord(0);
        f->DBG->clearSelection();
        f->DBG->selectRow(0);
        f->DBG->selectRow(1);
        // A real message box takes the place of the scripted one; the scope guard puts the
        // scripted UI back even when a check returns early.
        QtUiServices real;
        SetUi(&real);
        auto restore = qScopeGuard([&] { SetUi(&fx.ui); });
        QString question;
        // Starts true when no button is wanted, so the check after the delete passes for Enter
        // pressed at once.
        bool tabbed = focus.isEmpty();
        // ASil blocks in the box's own event loop; the zero timer runs once that loop has started
        // and answers from inside it.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            QApplication::setActiveWindow(box);
            for (QLabel* l : box->findChildren<QLabel*>())
                if (l->text().contains("Silinecek")) question = l->text();
            if (!focus.isEmpty()) {
                // From the default "Evet" round the buttons to the wanted one.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                for (int i = 0; i < 4 && !tabbed; ++i) {
                    auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
                    if (b && b->text() == focus)
                        tabbed = true;
                    else
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        f->action("ASil")->trigger();
        // The wanted button was reached before Enter was pressed.
        QVERIFY(tabbed);
        QCOMPARE(question, QStringLiteral("2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
        QStringList stored;
        for (const QString k : {"5001", "5002", "5003"})
            if (fx.scalar("SELECT COUNT(*) FROM RES WHERE KNO=" + k) == QLatin1String("1")) stored << k;
        QCOMPARE(stored, left);
        QCOMPARE(column(f->tDBG, "KNO"), left);
    }

    void foreignKeyMessage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("native");
        // An empty table name still expects the prefix alone; a null one expects no message at
        // all.
        QTest::addColumn<QString>("table"); // null: not a refusal by a reference
        const QString oldText = QStringLiteral(
            "DELETE statement conflicted with COLUMN REFERENCE constraint 'FK_REZKISI_RES'. The conflict "
            "occurred in database 'HOTEL', table 'REZKISI', column 'KNO'.");
        const QString newText = QStringLiteral(
            "The DELETE statement conflicted with the REFERENCE constraint \"FK_REZKISI_RES\". The conflict "
            "occurred in database \"HOTEL\", table \"dbo.REZKISI\", column 'KNO'.");
        const QString terminated =
            QStringLiteral("\n[Microsoft][ODBC SQL Server Driver][SQL Server]The statement "
                           "has been terminated.");
        QTest::newRow("old wording") << oldText << 0 << "REZKISI";
        QTest::newRow("old wording after the ODBC prefixes")
            << "[Microsoft][ODBC SQL Server Driver][SQL Server]" + oldText + terminated << 0 << "REZKISI";
        // The later wording keeps the schema, so the table is named dbo.REZKISI; native 547 is not
        // needed, since the text alone is recognised.
        QTest::newRow("later wording, FreeTDS") << "[FreeTDS][SQL Server]" + newText << 547 << "dbo.REZKISI";
        QTest::newRow("later wording, ODBC Driver 18, no native code")
            << "[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]" + newText << 0 << "dbo.REZKISI";
        // Native 547 in an unknown language: the prefix with no table name after it.
        QTest::newRow("547 in another language: no table to name")
            << QStringLiteral("[FreeTDS][SQL Server]DELETE deyimi REFERENCE kısıtlamasıyla çakıştı.") << 547
            << "";
        // A lone "statement has been terminated", a reference conflict of an INSERT and SQLite's
        // own failure all get no message.
        QTest::newRow("the statement has been terminated, alone") << terminated.mid(1) << 3621 << QString();
        QTest::newRow("an insert's reference conflict")
            << QStringLiteral("[FreeTDS][SQL Server]The INSERT statement conflicted with the FOREIGN KEY "
                              "constraint \"FK_X\".")
            << 0 << QString();
        QTest::newRow("SQLite's own") << QStringLiteral("FOREIGN KEY constraint failed") << 787 << QString();
    }
    void foreignKeyMessage() {
        QFETCH(QString, text);
        QFETCH(int, native);
        QFETCH(QString, table);
        const QString m = StdDataForm::ForeignKeyDeleteMessage(text, native);
        // A null table expects an empty result.
        QCOMPARE(m, table.isNull() ? QString() : fkPrefix() + table);
    }

    // A delete the server refuses: the reference names its table; any other failure keeps
    // its own message; the counter is left as it was either way.
    void deleteRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("native");
        QTest::addColumn<bool>("sqlServer");
        QTest::addColumn<QString>("shown");
        const QString fk = QStringLiteral(
            "[FreeTDS][SQL Server]The DELETE statement conflicted with the REFERENCE constraint "
            "\"FK_REZKISI_RES\". "
            "The conflict occurred in database \"HOTEL\", table \"dbo.REZKISI\", column 'KNO'.");
        // On SQL Server a reference refusal is shown with the prefix and the table name.
        QTest::newRow("reference, SQL Server") << fk << 547 << true << fkPrefix() + "dbo.REZKISI";
        // On the file database the same text is shown just as it came.
        QTest::newRow("reference, file database: as it came") << fk << 547 << false << fk;
        // Any other failure keeps its own message.
        QTest::newRow("another failure")
            << QStringLiteral("[FreeTDS][SQL Server]Lock request time out period "
                              "exceeded.")
            << 1222 << true
            << QStringLiteral("[FreeTDS][SQL Server]Lock request time out period "
                              "exceeded.");
    }
    void deleteRefused() {
        QFETCH(QString, text);
        QFETCH(int, native);
        QFETCH(bool, sqlServer);
        QFETCH(QString, shown);
        ListFormFixture fx;
        // The factory is set and the connection closed, so the next open, when the form loads,
        // uses RefusingBackend.
        TMorvaneDB::SetBackendFactory([](const TMorvaneDB&) -> std::unique_ptr<DbBackend> {
            return std::make_unique<RefusingBackend>();
        });
        fx.fsdm->DB->Close();
        // Kept empty while the form loads its rows, so only the delete is refused.
        RefusingBackend::message.clear();
        auto f = form(fx);
        RefusingBackend::message = text;
        RefusingBackend::native = native;
        IsSqlServer = sqlServer;
        // A marker text for the counter, so any rewrite after the failed delete would show.
        f->mnuRecInfo->setText(QStringLiteral("sayaç"));
        fx.ui.answer(mrYes);
        f->action("ASil")->trigger();
        // Globals are put back at once, before the checks, so a failing check does not leave them
        // set.
        IsSqlServer = false;
        RefusingBackend::message.clear();
        QCOMPARE(errors(fx.ui), QStringList{shown});
        // All three rows remain.
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM RES"), QStringLiteral("3"));
        QCOMPARE(f->mnuRecInfo->text(), QStringLiteral("sayaç"));
    }

    void batchOptimistic() {
        ListFormFixture fx;
        auto f = form(fx, true, [](TFRes* r) { r->tDBG->setLockType(ltBatchOptimistic); });
        // Save: the batch goes to the database.
        f->action("AYenile")->trigger();
        f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Toplu"));
        f->action("AKaydet")->trigger();
        // Saving sends the batch to the database, leaving nothing pending.
        QCOMPARE(f->tDBG->PendingUpdateCount(), 0);
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Toplu"));
        // Cancel: every pending change of the batch goes back, a posted one too.
        f->action("AYenile")->trigger();
        f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Geri"));
        // The posted change stays pending in the batch; the open edit of ODANO is not counted, so
        // the count is 1.
        f->tDBG->Post();
        f->tDBG->Edit();
        f->tDBG->FieldByName("ODANO")->setAsString(QStringLiteral("999"));
        QCOMPARE(f->tDBG->PendingUpdateCount(), 1);
        fx.ui.answer(mrYes);
        f->BtnVazgecClick();
        // Yes throws away both the posted change and the open edit.
        QCOMPARE(f->tDBG->PendingUpdateCount(), 0);
        QCOMPARE(f->tDBG->FieldByName("MADI1")->AsString(), QStringLiteral("Toplu"));
        QCOMPARE(f->tDBG->FieldByName("ODANO")->AsString(), QStringLiteral("101"));
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Toplu"));
        // Delete: the batch goes at once.
        f->DBG->focusRecord(2);
        f->DBG->clearSelection();
        fx.ui.answer(mrYes);
        f->action("ASil")->trigger();
        // The delete goes to the database at once, with nothing left pending.
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM RES WHERE KNO=5003"), QStringLiteral("0"));
        QCOMPARE(f->tDBG->PendingUpdateCount(), 0);
    }

    void readOnlyRefuses() {
        ListFormFixture fx;
        auto f = form(fx, true, [](TFRes* r) { r->tDBG->setLockType(ltReadOnly); });
        f->action("AEkle")->trigger();
        // Only AEkle reports read-only mode; edit, view and delete below stay on the list quietly.
        QCOMPARE(fx.ui.infos, QStringList{"Sadece Okuma Modu Aktif"});
        QCOMPARE(f->tDBG->State(), dsBrowse);
        QCOMPARE(f->activePage(), 0);
        f->action("AYenile")->trigger();
        QCOMPARE(f->tDBG->State(), dsBrowse);
        QCOMPARE(f->activePage(), 0);
        f->action("AGor")->trigger();
        QCOMPARE(f->activePage(), 0);
        fx.ui.answer(mrYes);
        f->action("ASil")->trigger();
        f->KayitSil();
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM RES"), QStringLiteral("3"));
        QVERIFY(errors(fx.ui).isEmpty());
        // The queued Yes was never used, so no question was asked.
        QCOMPARE(fx.ui.pendingAnswers(), 1); // nothing was asked
    }

    void requiredFieldsChosen() {
        ListFormFixture fx;
        auto f = form(fx, true, [](TFRes* r) { r->tDBG->eColumns = QStringLiteral("KNO,ODANO,MADI1"); });
        // Level 4 is refused with an error; level 5 opens the field chooser.
        UserLevel = 4;
        f->action("AZorunlu")->trigger();
        QCOMPARE(errors(fx.ui), QStringList{"Yetki Seviyesi 5 ten küçük olduğu için yapılamaz."});
        UserLevel = 5;
        // KNO is marked required, so it is offered checked, shown as "+".
        f->tDBG->FieldByName("KNO")->Required = true;
        QStringList offered;
        fx.ui.onForm = [&](QDialog* d) {
            auto* c = qobject_cast<TFLCSecim*>(d);
            if (!c) return int(mrCancel);
            for (int i = 0; i < c->CLB->count(); ++i)
                offered << c->CLB->item(i)->text() + (c->isChecked(i) ? "+" : "");
            // Unchecks KNO and checks MADI1 and ODANO.
            c->CLB->item(0)->setCheckState(Qt::Unchecked);
            c->CLB->item(2)->setCheckState(Qt::Checked);
            c->CLB->item(1)->setCheckState(Qt::Checked);
            return int(mrOk);
        };
        f->action("AZorunlu")->trigger();
        QCOMPARE(offered, (QStringList{"KNO+", "ODANO", "MADI1"}));
        QVERIFY(!f->tDBG->FieldByName("KNO")->Required);
        QVERIFY(f->tDBG->FieldByName("ODANO")->Required);
        // Stored in field order with a trailing comma.
        QCOMPARE(fx.scalar("SELECT ZORUNLUALAN FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("ODANO,MADI1,"));
        // Put back so the level does not carry into later tests.
        UserLevel = 0;
    }

    void autoEditFromTheList() {
        ListFormFixture fx;
        auto f = form(fx);
        f->dsDBG->AutoEdit = false;
        f->action("AOtoEdit")->trigger();
        QVERIFY(f->dsDBG->AutoEdit);
        // AutoEdit is turned on without starting an edit in the grid.
        QVERIFY(!f->DBG->Editing());
    }

    void printHookAndPost() {
        ListFormFixture fx;
        auto f = form(fx);
        int printed = 0;
        connect(f->action("AYazdir"), &QAction::triggered, f.get(), [&] { ++printed; });
        f->tDBG->Next();
        // KYazClick fires AYazdir once and leaves the record, 5002, in browse.
        f->KYazClick();
        QCOMPARE(printed, 1);
        QCOMPARE(f->tDBG->State(), dsBrowse);
        QCOMPARE(f->tDBG->FieldByName("KNO")->AsString(), QStringLiteral("5002"));
        f->BtnPostClick();
        // BtnPostClick hides the form.
        QVERIFY(!f->isVisible());
    }
};

QTEST_MAIN(tst_ListFormActions)
#include "tst_ListFormActions.moc"
