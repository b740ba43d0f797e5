// One rights decision for every way a form or a record is reached: each opener over each base
// form (list, record, dialog) against the USERD rows, the user-editing forms behind level 5 on
// every path, the record form's rights reaching its data, one rule of action and menu rights
// for both base forms, and one rights key for a form opened by its name.
#include "AppFolders.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "RecordFormFixture.h"
#include "Rights.h"
#include "ScriptApi.h"
#include "SqlText.h"
#include "TDBLookupComboBox.h"
#include "TFSimple.h"
#include "TFUserGrup.h"
#include "TFormML.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

using namespace recordformtest;

namespace {

// A dialog on the base dialog form.
class TFAyar : public TFSimple {
    Q_OBJECT
public:
    // The object name is what the fixture's onForm hook records in shown, and the tests expect it
    // to equal the class name without its leading T ("TFAyar" to "FAyar").
    TFAyar() { setObjectName(QStringLiteral("FAyar")); }

protected:
    // The title is set after the base build, and it equals captionOf("dialog"), the FORM value the
    // USERD row for this dialog is inserted under.
    void buildComponents() override {
        TFSimple::buildComponents();
        setWindowTitle(QStringLiteral("Ayarlar"));
    }
};

// Builds a registrable class entry whose factory makes a new T on each call, runs create() on it
// and hands it back as a QWidget, so every opening gets a fresh, fully built instance.
template <class T> TFormClass madeAsOpened(const char* className) {
    return TFormClass{QString::fromLatin1(className), [] {
                          auto* f = new T();
                          f->create();
                          return static_cast<QWidget*>(f);
                      }};
}

// The captions the forms are checked under, by the class the table names.
QString captionOf(const QString& form) {
    // Any other string, "dialog" included, falls through to the dialog's caption.
    if (form == QLatin1String("list")) return QStringLiteral("Rezervasyonlar");
    if (form == QLatin1String("record")) return QStringLiteral("Rezervasyon Kartı");
    return QStringLiteral("Ayarlar");
}
// Pairs with captionOf. Callers take mid(1) of the result for both the object name and the FORMLAR
// entry, e.g. "record" gives "TFResAdo", then "FResAdo" and "MenuFResAdo".
QString classOf(const QString& form) {
    if (form == QLatin1String("list")) return QStringLiteral("TFRes");
    if (form == QLatin1String("record")) return QStringLiteral("TFResAdo");
    return QStringLiteral("TFAyar");
}

// Runs an opener the way its callers do; the level refusal of a class comes as an exception.
QString open(const QString& opener, const QString& className, const QString& formName) {
    // Receives the made form, if any, and is dropped on return; the tests judge opening only
    // through shown and FindOpenForm.
    QPointer<QWidget> form;
    // Looked up for every opener, though FCSR goes by formName and ignores it.
    const TFormClass c = FindFormClass(className);
    // Only EUserError is turned into a return value; any other exception still fails the test. An
    // opener string that matches none of the branches does nothing and returns an empty string.
    try {
        if (opener == QLatin1String("ShowFormModal"))
            ShowFormModal(c, form, 0);
        else if (opener == QLatin1String("OpenForm list"))
            OpenForm(c, form, 0, QString(), true);
        else if (opener == QLatin1String("OpenForm record"))
            OpenForm(c, form, 1, QStringLiteral("1=1"), true);
        else if (opener == QLatin1String("OpenFormForSelect"))
            OpenFormForSelect(c, form);
        else if (opener == QLatin1String("FCSR"))
            FCSR(formName, 0);
    } catch (const EUserError& e) {
        // The level check of the user-editing classes arrives here, e.g. "Yetki Seviyeniz 4 ten
        // büyük olmalıdır".
        return e.message();
    }
    // An empty result means no exception was raised. A rights refusal from a USERD row is shown
    // through the fixture's infos and does not come back here.
    return QString();
}

// Both data functions cross every entry with every form or class, so adding an opener here adds
// rows to each.
const char* const kOpeners[] = {"ShowFormModal", "OpenForm list", "OpenForm record", "OpenFormForSelect",
                                "FCSR"};

// Forms freed with deleteLater are destroyed only when their posted DeferredDelete events run. The
// tests call this before FindOpenForm or QPointer checks so that a closed form no longer counts as
// open.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Drives the openers against forms the fixture runs modally. Each modal run is answered by
// fx->ui.onForm, which records the form and runs the current inside hook. USERD rows are written
// under the code "KAT".
class TestFormRights : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordFormFixture> fx;
    QStringList shown; // objectNames of the forms that ran
    // Per-test hook run inside each shown form before it is cancelled; it is reset in init so one
    // test's steps never run in the next.
    std::function<void(QDialog*)> inside;

    // The FORMLAR rows give each class a name of the form "Menu" + class name without its T (e.g.
    // 'MenuFUser','TFUser'), which is the name open() passes to FCSR.
    void registerForms() {
        RegisterFormClass(madeAsOpened<TFRes>("TFRes"));
        RegisterFormClass(madeAsOpened<TFResAdo>("TFResAdo"));
        RegisterFormClass(madeAsOpened<TFAyar>("TFAyar"));
        // The names a script or a menu command opens them by.
        for (const char* c :
             {"TFRes", "TFResAdo", "TFAyar", "TFUser", "TFUserGrup", "TFYetkiT", "TFYetkiTDev"})
            fx->exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CLASSNAME) VALUES ('Menu%1','%2')")
                         .arg(QLatin1String(c).mid(1), QLatin1String(c)));
        // Every modal form the fixture runs is recorded, handed to inside, then answered with
        // mrCancel, so the opener returns with no choice made.
        fx->ui.onForm = [this](QDialog* d) {
            shown << d->objectName();
            if (inside) inside(d);
            return int(mrCancel);
        };
    }

private slots:
    // A new fixture per data row gives each row an empty rights table. RightsCode "KAT" must match
    // the KODU of the rows the tests insert.
    void init() {
        fx = std::make_unique<RecordFormFixture>();
        fx->fsdm->RightsCode = QStringLiteral("KAT");
        shown.clear();
        inside = nullptr;
        registerForms();
    }
    // Deferred deletes are flushed before the fixture goes, so forms bound to its datasets are
    // destroyed first. The three classes are unregistered because tests replace the TFRes and
    // TFResAdo entries with factories capturing their own locals.
    void cleanup() {
        flushDeletes();
        fx.reset();
        UnregisterFormClass("TFRes");
        UnregisterFormClass("TFResAdo");
        UnregisterFormClass("TFAyar");
    }

    // Every opener checks every form, whatever its base class: a refusing row stops each of
    // them, a granting row lets each through, and without a row level 0 is refused.
    void everyOpenerChecksEveryForm_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("row"); // LISTE,YENILE,SEC of the form's row; empty for none
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("opens");
        for (const char* opener : kOpeners)
            for (const char* form : {"list", "record", "dialog"}) {
                QTest::addRow("%s, %s form, row refuses", opener, form)
                    << opener << form << "0,0,0" << 7 << false;
                QTest::addRow("%s, %s form, row grants", opener, form)
                    << opener << form << "1,1,1" << 1 << true;
                QTest::addRow("%s, %s form, no row, level 0", opener, form)
                    << opener << form << "" << 0 << false;
            }
    }
    void everyOpenerChecksEveryForm() {
        QFETCH(QString, opener);
        QFETCH(QString, form);
        QFETCH(QString, row);
        QFETCH(int, level);
        QFETCH(bool, opens);
        // The FORM value is the caption, passed through QuoteSql. For the "no row" case nothing is
        // inserted and the level alone decides.
        if (!row.isEmpty())
            fx->exec("INSERT INTO USERD (KODU,FORM,LISTE,YENILE,SEC) VALUES ('KAT'," +
                     QuoteSql(captionOf(form)) + "," + row + ")");
        RightsActive = true;
        UserLevel = level;
        const QString className = classOf(form);
        // For every opener and form the refusal never comes as an exception; it only shows in the
        // fixture's infos.
        QCOMPARE(open(opener, className, "Menu" + className.mid(1)), QString());
        flushDeletes();
        QCOMPARE(shown.contains(className.mid(1)), opens);
        const QString refusal = fx->ui.infos.join('|');
        // Only the caption and " Formunu A" are matched, since the refusal texts spell the next
        // word differently by opener ("Açma" or "Acma").
        QCOMPARE(refusal.contains(captionOf(form) + " Formunu A"), !opens);
        // Whether it opened or not, no instance remains after the cancelled run and the flush.
        QVERIFY(!FindOpenForm(className.mid(1)));
    }

    // The list form's phone book key and "Telefon Rehberi" reach it through the opener's check.
    void phoneBookFromAListFormFollowsItsRow() {
        // A refusing row for the 'Rehber' caption at level 7, so only the row can stop it.
        fx->exec("INSERT INTO USERD (KODU,FORM,LISTE,YENILE,SEC) VALUES ('KAT','Rehber',0,0,0)");
        RightsActive = true;
        UserLevel = 7;
        auto f = fx->ListFormFixture::make();
        f->activateWindow();
        // The key click below reaches the form's shortcut only once the window is active.
        QTRY_VERIFY(f->isActiveWindow());
        QTest::keyClick(f.get(), Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
        // The same opening is reached a second time, through the menu handler.
        f->elefonRehberi1Click();
        flushDeletes();
        QVERIFY2(!shown.contains("FRehber"), qPrintable(shown.join(',')));
        // One refusal per path: the key and the menu item each go through the opener's check, and
        // the phone book form never runs.
        QCOMPARE(fx->ui.infos.size(), 2);
        for (const QString& refusal : fx->ui.infos)
            QVERIFY2(refusal.startsWith("KAT Kodlu Grup veya Kullan") &&
                         refusal.contains(" Rehber Formunu A"),
                     qPrintable(refusal));
    }

    // The forms that edit users, groups and rights need level 5 however they are opened.
    void userEditingFormsNeedLevelFive_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("level");
        for (const char* opener : kOpeners)
            for (const char* c : {"TFUser", "TFUserGrup", "TFYetkiT", "TFYetkiTDev"}) {
                QTest::addRow("%s, %s, level 4", opener, c) << opener << c << 4;
                QTest::addRow("%s, %s, level 5", opener, c) << opener << c << 5;
            }
    }
    // No USERD rows are inserted, so only the class's level requirement is under test.
    void userEditingFormsNeedLevelFive() {
        QFETCH(QString, opener);
        QFETCH(QString, className);
        QFETCH(int, level);
        RightsActive = true;
        UserLevel = level;
        RightsFormCaption = QStringLiteral("Rezervasyonlar");
        const QString raised = open(opener, className, "Menu" + className.mid(1));
        flushDeletes();
        // Below 5 every opener, FCSR included, raises the same message and the form is never
        // shown. At 5 it runs and is cancelled; on failure the infos are printed to show what
        // refused it.
        if (level < 5) {
            QCOMPARE(raised, QStringLiteral("Yetki Seviyeniz 4 ten büyük olmalıdır"));
            QVERIFY(!shown.contains(className.mid(1)));
        } else {
            QCOMPARE(raised, QString());
            QVERIFY2(shown.contains(className.mid(1)), qPrintable(fx->ui.infos.join('|')));
        }
        QVERIFY(!FindOpenForm(className.mid(1)));
    }

    // Without the edit right no key, control or script of the record form changes a stored
    // record; with it the same steps store their change.
    void recordRightsReachTheData_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("editRight");
        for (const char* path :
             {"Delete on the list's lookup cell", "Delete in the record page's lookup box",
              "a choice in the record page's lookup box", "typing on the record opened", "a script's edit"}) {
            QTest::addRow("%s, edit refused", path) << path << false;
            QTest::addRow("%s, edit granted", path) << path << true;
        }
    }
    void recordRightsReachTheData() {
        QFETCH(QString, path);
        QFETCH(bool, editRight);
        // Only YENILE follows editRight. EKLE, SIL and COGALT stay 0 and LISTE, SEC, YAZDIR, RAPOR
        // and DETAY stay 1, so the form opens and only editing is in question.
        fx->exec("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) VALUES "
                 "('KAT','Rezervasyon Kartı',1,0," +
                 QString(editRight ? "1" : "0") + ",0,1,0,1,1,1)");
        // A two-row lookup list: code R with one name and G with "Giriş Yapmış", the choice made
        // below.
        TDDSet states;
        states.setCommandText(
            QString::fromUtf8("SELECT 'R' AS KOD, 'Rezerve' AS AD UNION ALL SELECT 'G', 'Giriş Yapmış'"));
        states.Open();
        TDataSource statesSource;
        statesSource.setDataSet(&states);
        // The record class is replaced by one whose build adds the lookup fields and a lookup box
        // on Panel3. cleanup unregisters it again. The factory captures states and statesSource by
        // reference, which is sound only because it runs inside this test's OpenForm call.
        UnregisterFormClass("TFResAdo");
        RegisterFormClass(TFormClass{QStringLiteral("TFResAdo"), [&] {
                                         auto* f = new TFResAdo();
                                         f->onBuild = [&](TFResAdo* r) {
                                             AddStateNameFields(r->tDBG, &states, {"KNO", "DURUM", "MADI1"});
                                             auto* box = new TDBLookupComboBox(r->Panel3);
                                             box->setObjectName(QStringLiteral("CDURUM"));
                                             box->ListSource = &statesSource;
                                             box->KeyField = QStringLiteral("KOD");
                                             box->ListField = QStringLiteral("AD");
                                             // The box is bound to the list form's DURUM field, so
                                             // a change in it is a change to the record held by
                                             // tDBG.
                                             box->setDataSource(r->dsDBG);
                                             box->setDataField(QStringLiteral("DURUM"));
                                             box->setGeometry(120, 70, 200, 22);
                                         };
                                         f->create();
                                         return static_cast<QWidget*>(f);
                                     }});
        RightsActive = true;
        UserLevel = 7;
        // Runs while the record form is shown: it makes record 5001 current, drives one path, then
        // posts anything left in edit or insert so a granted change reaches the table.
        inside = [&](QDialog* d) {
            auto* f = static_cast<TFResAdo*>(d);
            QVERIFY(QTest::qWaitForWindowExposed(f));
            f->activateWindow();
            QTRY_VERIFY(f->isActiveWindow());
            auto focus = [](QWidget* w) {
                w->setFocus(Qt::OtherFocusReason);
                QTRY_VERIFY(w->hasFocus());
            };
            TDDSet* list = f->tDBG;
            // KNO 5001 is the record the query after the run reads back.
            QVERIFY(list->Locate("KNO", 5001));
            auto* box = f->findChild<TDBLookupComboBox*>("CDURUM");
            if (path.startsWith("Delete on the list")) {
                StdGridColumn* c = f->DBG->columnByFieldName("DURUMADI");
                QVERIFY(c);
                focus(f->DBG);
                // The grid is focused on the located record's row, in the DURUMADI column, before
                // Delete is pressed.
                f->DBG->focusRecord(list->RecNo() - 1, c);
                QTest::keyClick(f->DBG, Qt::Key_Delete);
            } else if (path.startsWith("Delete in the record")) {
                f->RecordShow();
                focus(box);
                QTest::keyClick(box, Qt::Key_Delete);
            } else if (path.startsWith("a choice")) {
                f->RecordShow();
                focus(box);
                const int choice = box->findText(QString::fromUtf8("Giriş Yapmış"));
                QVERIFY(choice >= 0);
                box->setCurrentIndex(choice);
                // setCurrentIndex alone does not emit QComboBox::activated, which Qt sends only
                // for user choices, so the signal is raised by hand to act like a user's pick.
                emit box->activated(choice);
            } else if (path.startsWith("typing")) {
                // Used with the form opened on page 1 filtered to KNO=5001 (see below). The name
                // field's text is replaced with "X" and Tab leaves the field.
                focus(f->eMadi);
                f->eMadi->selectAll();
                QTest::keyClicks(f->eMadi, "X");
                QTest::keyClick(f->eMadi, Qt::Key_Tab);
            } else {
                // With the edit right refused, Edit is expected to raise EAbort, which is
                // swallowed so the check below decides. With it granted, DURUM becomes G.
                try {
                    list->Edit();
                    list->FieldByName("DURUM")->setAsString("G");
                } catch (const EAbort&) {
                }
            }
            // When the edit was refused nothing is left in edit state, so nothing is posted.
            if (list->State() != dsBrowse) list->Post();
        };
        QPointer<QWidget> form;
        if (path.startsWith("typing"))
            OpenForm(FindFormClass("TFResAdo"), form, 1, "KNO=5001", true);
        else
            OpenForm(FindFormClass("TFResAdo"), form, 0, QString(), true);
        flushDeletes();
        QVERIFY(shown.contains("FResAdo"));
        // DURUM is joined to MADI1 with '/', a missing DURUM giving an empty part. Untouched it
        // reads "R/Ali Veli"; Delete would give "/Ali Veli", the choice "G/Ali Veli" and the
        // typing "R/X".
        const QString stored = fx->scalar("SELECT IFNULL(DURUM,'') || '/' || MADI1 FROM RES WHERE KNO=5001");
        if (!editRight)
            QCOMPARE(stored, QStringLiteral("R/Ali Veli"));
        else
            QVERIFY2(stored != QStringLiteral("R/Ali Veli"), qPrintable(stored));
    }

    // Both base forms follow one rule for their actions and their menu: the menu row's columns
    // by position (RAPOR before DETAY, RAPOR after the ninth item); a rights table that cannot
    // be read grants nothing.
    void oneRuleForBothBaseForms_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("formRow"); // EKLE..DETAY, empty for none
        QTest::addColumn<QString>("menuRow"); // LISTE..DETAY, empty for none
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("granted"); // the eight actions
        QTest::addColumn<QString>("menu");    // twelve items
        for (const char* base : {"list", "record"}) {
            QTest::addRow("%s form, RAPOR on and DETAY off", base)
                << base << "1,1,1,1,1,1,1,0"
                << "1,1,1,1,1,1,1,1,0" << false << "11111110"
                << "111111110111";
            QTest::addRow("%s form, RAPOR off and DETAY on", base)
                << base << "1,1,1,1,1,1,0,1"
                << "1,1,1,1,1,1,1,0,1" << false << "11111101"
                << "111111101000";
            QTest::addRow("%s form, rights table unreadable", base) << base << ""
                                                                    << "" << true << "00000000"
                                                                    << "000000000000";
        }
    }
    void oneRuleForBothBaseForms() {
        QFETCH(QString, base);
        QFETCH(QString, formRow);
        QFETCH(QString, menuRow);
        QFETCH(bool, unreadable);
        QFETCH(QString, granted);
        QFETCH(QString, menu);
        const QString caption = captionOf(base);
        // The form row always has LISTE 1, so the form opens and only the eight action columns
        // vary.
        if (!formRow.isEmpty())
            fx->exec(
                "INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) VALUES "
                "('KAT'," +
                QuoteSql(caption) + ",1," + formRow + ")");
        // The menu row lives under the caption plus " Menu", a separate FORM value from the form's
        // own row.
        if (!menuRow.isEmpty())
            fx->exec(
                "INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) VALUES "
                "('KAT'," +
                QuoteSql(caption + " Menu") + "," + menuRow + ")");
        RightsActive = true;
        UserLevel = 7;
        QString g, m;
        inside = [&](QDialog* d) {
            auto* form = static_cast<StdDataForm*>(d);
            // The table is dropped while the form is shown, and hiding and showing it again makes
            // the form apply its rights once more, this time against a table that cannot be read.
            if (unreadable) {
                fx->exec("DROP TABLE USERD");
                // The menu the user menus built stays; twelve items of our own are judged.
                form->StdMenu->clear();
                for (int i = 1; i <= 12; ++i)
                    form->StdMenu->addMenu(QStringLiteral("M%1").arg(i));
                d->hide();
                d->show();
            }
            // A list form reports its eight rights in GrantedRights. A record form shows them as
            // the enabled state of its eight buttons, taken in the same order.
            if (auto* list = qobject_cast<TFStdDev*>(d)) {
                for (int i = 0; i < 8; ++i)
                    g += list->GrantedRights[i] ? '1' : '0';
            } else {
                auto* rec = static_cast<TFStdAdo*>(d);
                for (QPushButton* b : {rec->NewRec, rec->EditRec, rec->DeleteRec, rec->SelectRec,
                                       rec->CloneRec, rec->PrintRec, rec->Report, rec->BtnDetay})
                    g += b->isEnabled() ? '1' : '0';
            }
            // Every menu action is read; only the first twelve are compared below.
            for (QAction* item : form->StdMenu->actions())
                m += item->isEnabled() ? '1' : '0';
        };
        // Twelve menu items, made before the form is shown.
        const QString className = classOf(base);
        // The class is re-registered so its build adds the twelve menu items before the form is
        // shown, and the rights are applied to them.
        UnregisterFormClass(className);
        if (base == QLatin1String("list"))
            RegisterFormClass(TFormClass{className, [] {
                                             auto* f = new TFRes();
                                             f->onBuild = [](TFRes* r) {
                                                 for (int i = 1; i <= 12; ++i)
                                                     r->StdMenu->addMenu(QStringLiteral("M%1").arg(i));
                                             };
                                             f->create();
                                             return static_cast<QWidget*>(f);
                                         }});
        else
            RegisterFormClass(TFormClass{className, [] {
                                             auto* f = new TFResAdo();
                                             f->onBuild = [](TFResAdo* r) {
                                                 for (int i = 1; i <= 12; ++i)
                                                     r->StdMenu->addMenu(QStringLiteral("M%1").arg(i));
                                             };
                                             f->create();
                                             return static_cast<QWidget*>(f);
                                         }});
        QPointer<QWidget> form;
        OpenForm(FindFormClass(className), form, 0, QString(), true);
        flushDeletes();
        QVERIFY(shown.contains(className.mid(1)));
        QCOMPARE(g, granted);
        QCOMPARE(m.left(12), menu);
    }

    // A form opened by its name keeps its rights under that name: the opener, the form's own
    // actions and rights button, Users.Cfg and the group editor's "Tüm Modülleri Ekle".
    void formOpenedByNameHasOneRightsKey() {
        TabModeMainWindow main;
        // Two rows compete: the name's own row (no EKLE, YENILE or SIL) and a 'Standart Liste' row
        // granting everything. The checks below show that the name's row is the one that applies.
        fx->exec("INSERT INTO FORMLAR (FORMADI,ETABLENAME,EORDER) VALUES ('Misafirler','RES','KNO');"
                 "INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) VALUES "
                 "('KAT','Misafirler',1,0,0,0,1,0,1,1,1),('KAT','Standart Liste',1,1,1,1,1,1,1,1,1);"
                 "INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES ('KAT','Kat',7,1)");
        // The password the FSifreGir dialog is answered with below, so the rights button gets past
        // it.
        WriteConfig("Sistem", "Sistem Şifresi", "gizli");
        // With this set, the opening is expected to put the form's name into Users.Cfg, read
        // further down.
        CollectFormNames = true;
        RightsActive = true;
        UserLevel = 7;
        OpenFormByName(QStringLiteral("Misafirler"), 0, false);
        QPointer<TFStdDev> f = qobject_cast<TFStdDev*>(FindOpenForm("Misafirler"));
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowExposed(f.data()));
        // The form's own actions follow the name's row, not the generic caption's.
        QVERIFY(!f->action("AEkle")->isEnabled());
        QVERIFY(!f->action("ASil")->isEnabled());
        QVERIFY(f->action("ASec")->isEnabled());
        // EKLE, YENILE and SIL are 0 in the name's row, so the list dataset allows no kind of
        // update.
        QCOMPARE(f->tDBG->eAllowedUpdateKinds, TDataSet::TUpdateKinds());
        // The rights button edits the name's rows.
        QString editing;
        // The password dialog gets the configured password and its post button is clicked. The
        // rights editor's caption and filter are recorded to show which rows it edits.
        inside = [&](QDialog* d) {
            if (d->objectName() == QLatin1String("FSifreGir")) {
                d->findChild<QLineEdit*>("ESifre")->setText("gizli");
                QTest::mouseClick(d->findChild<QPushButton*>("BtnPost"), Qt::LeftButton);
            } else if (d->objectName() == QLatin1String("FYetkiTDev")) {
                editing = RightsFormCaption + "|" + static_cast<StdDataForm*>(d)->tDBG->eFilter;
            }
        };
        fx->ui.onForm = [&](QDialog* d) {
            shown << d->objectName();
            inside(d);
            // The password dialog returns its own result, so the rights button carries on to the
            // editor; every other form is cancelled.
            return d->objectName() == QLatin1String("FSifreGir") ? d->result() : int(mrCancel);
        };
        f->action("AYetkiler")->trigger();
        flushDeletes();
        QVERIFY2(editing.startsWith("Misafirler|"), qPrintable(editing + " / " + shown.join(',')));
        // The editor's filter takes in the name's menu row too, quoted as 'Misafirler Menu'.
        QVERIFY2(editing.contains("'Misafirler Menu'"), qPrintable(editing));
        // Users.Cfg names the form, so the group editor seeds rows for it.
        QFile cfg(AppPath("Users.Cfg"));
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        const QString lines = QString::fromUtf8(cfg.readAll());
        cfg.close();
        QVERIFY2(lines.contains("Misafirler"), qPrintable(lines));
        // The generic caption is not written, so the group editor seeds rows only for the name.
        QVERIFY2(!lines.contains("Standart Liste"), qPrintable(lines));
        // The name's rows are removed so that the count below can only come from the group
        // editor's seeding.
        fx->exec("DELETE FROM USERD WHERE FORM='Misafirler'");
        inside = [](QDialog* d) {
            if (auto* g = qobject_cast<TFUserGrup*>(d)) g->BtnTumModuller->click();
        };
        QPointer<QWidget> groups;
        OpenForm(FindFormClass("TFUserGrup"), groups, 1, "KODU='KAT'", true);
        // Clicking BtnTumModuller on group KAT seeds exactly one row for the name.
        QCOMPARE(fx->scalar("SELECT COUNT(*) FROM USERD WHERE KODU='KAT' AND FORM='Misafirler'"), "1");
        f->close();
        flushDeletes();
    }
};

QTEST_MAIN(TestFormRights)
#include "tst_formrights.moc"
