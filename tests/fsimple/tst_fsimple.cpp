// The base dialog on a real data module: the add right applied to the accept button and to
// the data-aware controls, Enter and Esc, the script hooks through a designer link of the
// test's own, the caption list Users.Cfg and the help button.
#include "FSimpleFixture.h"

#include "AppFolders.h"
#include "FormDesignerLink.h"
#include "FormOpeners.h"
#include "StatusText.h"
#include "StdGridView.h"
#include "TDBCheckBox.h"
#include "TDBEdit.h"
#include "TDBMemo.h"
#include "TFSimple.h"
#include "TPanel.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// A dialog as descendants make one: data-aware controls, a plain edit and a grid on Panel3.
class TFKasa : public TFSimple {
    Q_OBJECT
public:
    // The object name FKasa is what the designer link records and what the help form shows.
    TFKasa() { setObjectName(QStringLiteral("FKasa")); }
    TDBEdit* edAd = nullptr;
    TDBCheckBox* cbAktif = nullptr;
    QLineEdit* edNot = nullptr;
    TDBMemo* mNotlar = nullptr;
    StdGridView* grid = nullptr;
    int cancelClicks = 0;
    // Counts each call and then runs the base handler, so tests can see that Esc went through the
    // cancel button's handler.
    void BtnVazgecClick() override {
        ++cancelClicks;
        TFSimple::BtnVazgecClick();
    }

protected:
    // The base must build first so that Panel3 exists. Widgets are created in tab order, edAd,
    // cbAktif, edNot, mNotlar, grid, which enterMovesOn depends on; the title is the form caption
    // that USERD rows and Users.Cfg are matched against.
    void buildComponents() override {
        TFSimple::buildComponents();
        setWindowTitle(QStringLiteral("Kasa İşlemi"));
        auto* lay = new QVBoxLayout(Panel3);
        edAd = new TDBEdit(Panel3);
        edAd->setObjectName(QStringLiteral("edAd"));
        cbAktif = new TDBCheckBox(Panel3);
        cbAktif->setObjectName(QStringLiteral("cbAktif"));
        edNot = new QLineEdit(Panel3);
        edNot->setObjectName(QStringLiteral("edNot"));
        mNotlar = new TDBMemo(Panel3);
        mNotlar->setObjectName(QStringLiteral("mNotlar"));
        grid = new StdGridView(Panel3);
        grid->setObjectName(QStringLiteral("DBG"));
        // The grid starts in editing mode, so a refused right can be seen to switch it off.
        grid->setEditing(true);
        for (QWidget* w :
             {static_cast<QWidget*>(edAd), static_cast<QWidget*>(cbAktif), static_cast<QWidget*>(edNot),
              static_cast<QWidget*>(mNotlar), static_cast<QWidget*>(grid)})
            lay->addWidget(w);
    }
};

// The designer as the dialog sees it: what was set up, which routines the script has, and a
// script error for routines named so.
class FakeDesignerLink : public FormDesignerLink {
public:
    // calls records each hook in the order it happens, and scriptHooks compares it whole.
    QStringList calls;
    QStringList routines;
    QStringList failing;
    bool setupFails = false;
    QWidget* root = nullptr;
    // root is stored before the optional throw, so even a failing setup shows which widget was
    // handed over.
    void setupDesigner(TFormML* form, QWidget* designRoot) override {
        calls << "setup " + form->objectName();
        root = designRoot;
        if (setupFails) throw EUserError("Tasarım okunamadı");
    }
    bool hasScriptRoutine(TFormML*, const QString& routine) override { return routines.contains(routine); }
    void runScriptRoutine(TFormML*, const QString& routine) override {
        calls << "run " + routine;
        // Each routine listed in failing throws a user error, whose text the fixture's ui collects
        // as told.
        if (failing.contains(routine)) throw EUserError("Betik hatası: " + routine);
    }
    void startDesign(TFormML*, int flag) override { calls << "design " + QString::number(flag); }
    void releaseForm(TFormML* form) override { calls << "release " + form->objectName(); }
};

// A help form registered under the help window's class name.
class HelpStandIn : public TFormML {
    Q_OBJECT
public:
    // LDosya is the label the help button fills with the calling dialog's object name.
    HelpStandIn() {
        setObjectName(QStringLiteral("FHelp"));
        LDosya = new QLabel(this);
        LDosya->setObjectName(QStringLiteral("LDosya"));
    }
    QLabel* LDosya;
};

class TestFSimple : public QObject {
    Q_OBJECT
    std::unique_ptr<FSimpleFixture> fx;

    // Writes the config switch for rights; with the defaults from init, "1" refuses the add right
    // because no USERD row exists and UserLevel is 0.
    void rightsOn(bool on) {
        WriteConfig(QStringLiteral("Sipmle Formlar"), QStringLiteral("Yetkilendirme"), on ? "1" : "0");
    }
    // Adds a USERD row holding a user code, a form caption and an EKLE value, which may be NULL.
    void grant(const QString& code, const QString& form, const QVariant& ekle) {
        fx->fsdm->DB->Execute(QStringLiteral("INSERT INTO USERD (KODU,FORM,EKLE) VALUES (?,?,?)"),
                              {code, form, ekle});
    }
    // Shows the dialog as its callers do; the handler acts while it is up.
    int run(TFKasa& dlg, const std::function<void()>& whileShown = {}) {
        // While the dialog is up the handler runs the test's actions, then returns 0 if the dialog
        // is still visible, else its ModalResult.
        fx->ui.onModal([&](QDialog*) {
            if (whileShown) whileShown();
            return dlg.isVisible() ? 0 : dlg.ModalResult();
        });
        return dlg.ShowModal();
    }
    // Key clicks reach a widget only while its window is active.
    void activate(QWidget* w) {
        QApplication::setActiveWindow(w->window());
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
    }

private slots:
    // Every test starts with rights active, user code KASA and level 0; rights still apply only
    // where the config switch is "1".
    void init() {
        fx = std::make_unique<FSimpleFixture>();
        RightsActive = true;
        FSDM->RightsCode = QStringLiteral("KASA");
        UserLevel = 0;
    }
    // The link is cleared because scriptHooks installs a stack object. TFHelp is unregistered and
    // any FHelp window deleted, so help cannot leak into the next test.
    void cleanup() {
        SetFormDesignerLink(nullptr);
        UnregisterFormClass(QStringLiteral("TFHelp"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FHelp")) delete w;
        fx.reset();
    }

    // Rights apply only with setting "1" and RightsActive. Without a row, level 1 allows and level
    // 0 refuses. A row for KASA under the caption, even in folded case, allows with EKLE 1 or -1
    // and refuses with 0 at level 5. A row for another code or another caption does not count.
    void rights_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("rightsActive");
        QTest::addColumn<QString>("rowCode"); // empty: no USERD row
        QTest::addColumn<QString>("rowForm");
        QTest::addColumn<QVariant>("ekle");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("allowed");
        const QString caption = QStringLiteral("Kasa İşlemi");
        QTest::newRow("setting off") << "0" << true << ""
                                     << "" << QVariant() << 0 << true;
        QTest::newRow("rights inactive") << "1" << false << ""
                                         << "" << QVariant() << 0 << true;
        QTest::newRow("no row, level 0") << "1" << true << ""
                                         << "" << QVariant() << 0 << false;
        QTest::newRow("no row, level 1") << "1" << true << ""
                                         << "" << QVariant() << 1 << true;
        QTest::newRow("row grants") << "1" << true << "KASA" << caption << QVariant(1) << 0 << true;
        QTest::newRow("row grants, file form")
            << "1" << true << "KASA" << caption << QVariant(-1) << 0 << true;
        QTest::newRow("row refuses a high level")
            << "1" << true << "KASA" << caption << QVariant(0) << 5 << false;
        QTest::newRow("row under the folded caption")
            << "1" << true << "KASA" << QStringLiteral("KASA İŞLEMİ") << QVariant(1) << 0 << true;
        QTest::newRow("row of another code only")
            << "1" << true << "BAR" << caption << QVariant(1) << 0 << false;
        QTest::newRow("row of another form only")
            << "1" << true << "KASA" << QStringLiteral("Kasa") << QVariant(1) << 0 << false;
    }
    void rights() {
        QFETCH(QString, setting);
        QFETCH(bool, rightsActive);
        QFETCH(QString, rowCode);
        QFETCH(QString, rowForm);
        QFETCH(QVariant, ekle);
        QFETCH(int, level);
        QFETCH(bool, allowed);
        WriteConfig(QStringLiteral("Sipmle Formlar"), QStringLiteral("Yetkilendirme"), setting);
        RightsActive = rightsActive;
        UserLevel = level;
        if (!rowCode.isEmpty()) grant(rowCode, rowForm, ekle);
        TFKasa dlg;
        bool checked = false;
        // All checks run inside the handler, while the dialog is shown, because rights are applied
        // when it shows.
        run(dlg, [&] {
            QCOMPARE(dlg.BtnPost->isEnabled(), allowed);
            QCOMPARE(dlg.edAd->isEnabled(), allowed);
            QCOMPARE(dlg.cbAktif->isEnabled(), allowed);
            QCOMPARE(dlg.mNotlar->isEnabled(), allowed);
            QCOMPARE(dlg.grid->Editing(), allowed);
            QVERIFY(dlg.grid->isEnabled());  // the grid stays usable for reading
            QVERIFY(dlg.edNot->isEnabled()); // not data-aware
            QVERIFY(dlg.BtnVazgec->isEnabled());
            checked = true;
        });
        // checked proves the handler ran at all, so its checks were not skipped.
        QVERIFY(checked);
        const bool applied = setting == "1" && rightsActive;
        // The status line naming user and form is written only when the rights were applied.
        QCOMPARE(LastStatusText(0) == "User : KASA    Form : Kasa İşlemi  ve  Kasa İşlemi Menu ", applied);
    }

    // With USERD dropped the rights read fails, and even level 5 gets no add right.
    void unreadableRightsGrantNothing() {
        rightsOn(true);
        UserLevel = 5;
        fx->fsdm->DB->Execute(QStringLiteral("DROP TABLE USERD"));
        TFKasa dlg;
        run(dlg, [&] {
            QVERIFY(!dlg.BtnPost->isEnabled());
            QVERIFY(!dlg.edAd->isEnabled());
            QVERIFY(dlg.BtnVazgec->isEnabled());
        });
    }

    // With rights on and no row at level 0, clicking the disabled accept button does nothing, and
    // cancel still closes with 2.
    void cancelWorksWithoutTheRight() {
        rightsOn(true);
        TFKasa dlg;
        int r = run(dlg, [&] {
            QTest::mouseClick(dlg.BtnPost, Qt::LeftButton);
            QVERIFY(dlg.isVisible()); // the accept button is off
            QTest::mouseClick(dlg.BtnVazgec, Qt::LeftButton);
        });
        QCOMPARE(r, 2);
        QCOMPARE(dlg.cancelClicks, 1);
    }

    void buttonsGiveTheirResults() {
        TFKasa ok;
        // The accept button closes with result 1.
        QCOMPARE(run(ok, [&] { QTest::mouseClick(ok.BtnPost, Qt::LeftButton); }), 1);
        TFKasa esc;
        int r = run(esc, [&] {
            activate(esc.edNot);
            esc.edNot->setFocus();
            QTest::keyClick(esc.edNot, Qt::Key_Escape);
        });
        QCOMPARE(r, 2);
        QCOMPARE(esc.cancelClicks, 1); // through the cancel button's handler
    }

    // Esc closes only while the cancel button is enabled; once it is enabled again, the same key
    // closes with result 2.
    void escNeedsTheCancelButton() {
        TFKasa dlg;
        run(dlg, [&] {
            activate(dlg.edNot);
            dlg.BtnVazgec->setEnabled(false);
            dlg.edNot->setFocus();
            QTest::keyClick(dlg.edNot, Qt::Key_Escape);
            QVERIFY(dlg.isVisible());
            dlg.BtnVazgec->setEnabled(true);
            QTest::keyClick(dlg.edNot, Qt::Key_Escape);
            QVERIFY(!dlg.isVisible());
        });
        QCOMPARE(dlg.ModalResult(), 2);
    }

    // NOTLAR is bound so the memo starts from the second record's empty value and the text is
    // exactly "a\nb". create builds the components, so mNotlar exists before it is bound.
    void enterMovesOn() {
        auto rooms = fx->openRooms();
        auto kart = fx->openKart(rooms.get());
        TDataSource src;
        src.setDataSet(kart.get());
        TFKasa dlg;
        dlg.create();
        dlg.mNotlar->setDataField("NOTLAR");
        dlg.mNotlar->setDataSource(&src);
        kart->Next(); // NOTLAR is empty here
        run(dlg, [&] {
            activate(dlg.edAd);
            int returns = 0;
            connect(dlg.edAd, &QLineEdit::returnPressed, &dlg, [&] { ++returns; });
            dlg.edAd->setFocus();
            QTRY_VERIFY(dlg.edAd->hasFocus());
            QTest::keyClick(dlg.edAd, Qt::Key_Return);
            QVERIFY(dlg.cbAktif->hasFocus()); // the next control in tab order
            QCOMPARE(returns, 1);             // and the edit still had the key
            // Keypad Enter moves on the same way as Return.
            QTest::keyClick(dlg.cbAktif, Qt::Key_Enter, Qt::KeypadModifier);
            QVERIFY(dlg.edNot->hasFocus());
            QVERIFY(dlg.isVisible()); // no button took Enter

            dlg.grid->setFocus();
            QTRY_VERIFY(dlg.grid->hasFocus());
            QTest::keyClick(dlg.grid, Qt::Key_Return);
            QVERIFY(dlg.grid->hasFocus()); // the grid keeps it

            dlg.mNotlar->setFocus();
            QTRY_VERIFY(dlg.mNotlar->hasFocus());
            QTest::keyClicks(dlg.mNotlar, "a");
            QTest::keyClick(dlg.mNotlar, Qt::Key_Return);
            QTest::keyClicks(dlg.mNotlar, "b");
            QVERIFY(dlg.mNotlar->hasFocus()); // a memo breaks the line
            QCOMPARE(dlg.mNotlar->toPlainText(), QString("a\nb"));
        });
    }

    // With design on, all four hooks are recorded. A setup that throws is told first, and both
    // script errors follow in every case with design on; with design off nothing is called or
    // told.
    void scriptHooks_data() {
        QTest::addColumn<QString>("design");
        QTest::addColumn<bool>("setupFails");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("told");
        const QStringList all{"setup FKasa", "run onFormBeforeShow", "run onFormBeforeClose",
                              "release FKasa"};
        const QStringList scriptErrors{"Betik hatası: onFormBeforeShow", "Betik hatası: onFormBeforeClose"};
        QTest::newRow("design on") << "1" << false << all << scriptErrors;
        QTest::newRow("design off") << "0" << false << QStringList{} << QStringList{};
        // A design that cannot be read is told; the show still reaches the rights.
        QTest::newRow("design fails")
            << "1" << true << all << QStringList{"Tasarım okunamadı"} + scriptErrors;
    }
    void scriptHooks() {
        QFETCH(QString, design);
        QFETCH(bool, setupFails);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, told);
        WriteConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), design);
        rightsOn(true);
        FakeDesignerLink link;
        // Both hooks exist and both throw, so every call must survive a script error.
        link.routines = QStringList{"onFormBeforeShow", "onFormBeforeClose"};
        link.failing = link.routines;
        link.setupFails = setupFails;
        SetFormDesignerLink(&link);
        {
            TFKasa dlg;
            int r = run(dlg, [&] {
                // The show went on past the failing script: title and rights are in place.
                QCOMPARE(dlg.Panel2->Caption(), QString("Kasa İşlemi"));
                QVERIFY(!dlg.BtnPost->isEnabled());
                QTest::mouseClick(dlg.BtnVazgec, Qt::LeftButton);
                QVERIFY(!dlg.isVisible()); // a failing close script does not keep it open
            });
            QCOMPARE(r, 2);
            // The designer is given Panel3 as its root.
            if (design == "1") QCOMPARE(link.root, static_cast<QWidget*>(dlg.Panel3));
        }
        QCOMPARE(link.calls, calls);
        QCOMPARE(fx->ui.told(), told);
    }

    // Each row sets CollectFormNames opposite to the config value, so the result shows the config
    // value read at show time decides. Only "0" writes nothing; a name is appended with CRLF, and
    // a caption already present in another case is not added again.
    void usersCfg_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("collecting"); // the start-up's copy of the setting
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("off") << "0" << true << ""
                             << "";
        QTest::newRow("on") << "1" << false << ""
                            << "Kasa İşlemi\r\n";
        QTest::newRow("any other value") << "E" << false << "Kasa\r\n"
                                         << "Kasa\r\nKasa İşlemi\r\n";
        QTest::newRow("there already, other case") << "1" << false << "kasa İşlemi\r\n"
                                                   << "kasa İşlemi\r\n";
    }
    void usersCfg() {
        QFETCH(QString, setting);
        QFETCH(bool, collecting);
        QFETCH(QString, before);
        QFETCH(QString, after);
        WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"), setting);
        CollectFormNames = collecting;
        const QString cfg = fx->path("Users.Cfg");
        // An empty before means no file exists at the start.
        if (!before.isEmpty()) {
            QFile f(cfg);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before.toUtf8());
        }
        TFKasa dlg;
        run(dlg);
        QFile f(cfg);
        // A missing file counts as empty; the comma expression opens the file before it is read.
        QCOMPARE(f.exists() ? (f.open(QIODevice::ReadOnly), QString::fromUtf8(f.readAll())) : QString(),
                 after);
    }

    // Unregistered, the help button only shows an info text. Once TFHelp is registered, it opens
    // that form beside the dialog with LDosya set to "FKasa", and a second click reuses the same
    // form and fills the label again.
    void help() {
        TFKasa dlg;
        run(dlg, [&] {
            QTest::mouseClick(dlg.SBHelp, Qt::LeftButton);
            QCOMPARE(fx->ui.infos, QStringList{"Yardım bu programda henüz yok."});
            RegisterFormClass(TFormClass{QStringLiteral("TFHelp"), [] { return new HelpStandIn(); }});
            QTest::mouseClick(dlg.SBHelp, Qt::LeftButton);
            auto* help = qobject_cast<HelpStandIn*>(FindOpenForm(QStringLiteral("FHelp")));
            QVERIFY(help);
            QVERIFY(help->isVisible());
            QCOMPARE(help->LDosya->text(), QString("FKasa"));
            QVERIFY(dlg.isVisible()); // beside the dialog
            help->LDosya->clear();
            QTest::mouseClick(dlg.SBHelp, Qt::LeftButton);
            QCOMPARE(FindOpenForm(QStringLiteral("FHelp")), help); // the same one again
            QCOMPARE(help->LDosya->text(), QString("FKasa"));
        });
    }
};

QTEST_MAIN(TestFSimple)
#include "tst_fsimple.moc"
