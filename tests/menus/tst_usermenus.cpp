// TDMENU rows merged into a list form's menu bar, and their clicks.
#include "MenusFixture.h"

#include "FsdmGlobals.h"
#include "SqlDialect.h"

#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>

using namespace menustest;

class tst_usermenus : public QObject {
    Q_OBJECT
    std::unique_ptr<MenusFixture> fx;

    // A list form whose menu bar holds the designed menu "&İşlemler" with one named item.
    std::unique_ptr<TFRes> makeForm() {
        return fx->make([](TFRes* f) {
            auto* menu = new QMenu(QStringLiteral("&İşlemler"), f->StdMenu);
            menu->setObjectName(QStringLiteral("mnuIslemler"));
            QAction* own = menu->addAction(QStringLiteral("Kapat"));
            own->setObjectName(QStringLiteral("mnuKapat"));
            f->StdMenu->addMenu(menu);
        });
    }

private slots:
    void init() { fx = std::make_unique<MenusFixture>(); }
    void cleanup() { fx.reset(); }

    void build_data() {
        QTest::addColumn<QString>("rows");    // id|form|caption|parent; ...
        QTest::addColumn<int>("builds");      // after the one at show
        QTest::addColumn<QString>("between"); // SQL run before the further builds
        QTest::addColumn<QString>("menu");
        const QString own = QStringLiteral("&İşlemler[0](Kapat[0])");
        QTest::newRow("no rows") << QString() << 0 << QString() << own;
        QTest::newRow("three levels")
            << "1|FRes|Araçlar|0;2|FRes|Hesap|1;3|FRes|Alt Hesap|2;4|FRes|Yardım|0" << 0 << QString()
            << own + ",*Araçlar[1](*Hesap[2](*Alt Hesap[3])),*Yardım[4]";
        // Caption matched without "&" and by Turkish case rules; the row's caption and tag go
        // onto the designed menu and its sub rows under it.
        QTest::newRow("merge into a built-in item")
            << "10|FRes|işlemler|0;11|FRes|Rapor Al|10;12|FRes|kapat|10" << 0 << QString()
            << "işlemler[10](kapat[12],*Rapor Al[11])";
        QTest::newRow("built twice") << "1|FRes|Araçlar|0;2|FRes|Hesap|1" << 2 << QString()
                                     << own + ",*Araçlar[1](*Hesap[2])";
        QTest::newRow("all top rows deleted") << "1|FRes|Araçlar|0;2|FRes|Hesap|1" << 1
                                              << "DELETE FROM TDMENU" << own + ",*Araçlar[1](*Hesap[2])";
        QTest::newRow("parent of another form")
            << "1|FRes|Araçlar|0;20|FBaska|Başka|0;21|FRes|Yetim|20;22|FBaska|Karışık|1" << 0 << QString()
            << own + ",*Araçlar[1]";
        QTest::newRow("rows changed between builds")
            << "1|FRes|Araçlar|0;2|FRes|Hesap|1" << 1 << "UPDATE TDMENU SET CAPTION='Hesap 2' WHERE MENUID=2"
            << own + ",*Araçlar[1](*Hesap 2[2])";
    }
    void build() {
        QFETCH(QString, rows);
        QFETCH(int, builds);
        QFETCH(QString, between);
        QFETCH(QString, menu);
        for (const QString& r : rows.split(';', Qt::SkipEmptyParts)) {
            const QStringList c = r.split('|');
            fx->menuRow(c[0].toInt(), c[1], c[2], c[3].toInt());
        }
        auto f = makeForm(); // the show builds the menus
        if (!between.isEmpty()) fx->exec(between);
        for (int i = 0; i < builds; ++i)
            fx->fsdm->BuildUserMenus(f.get());
        QCOMPARE(describe(f->StdMenu), menu);
    }

    void formWithoutMenuBarGetsNothing() {
        fx->menuRow(1, QStringLiteral("FBar"), QStringLiteral("Araçlar"), 0);
        QWidget form;
        form.setObjectName(QStringLiteral("FBar"));
        fx->fsdm->BuildUserMenus(&form);
        QVERIFY(form.findChildren<QAction*>().isEmpty());
        // MM serves forms without StdMenu.
        auto* mm = new QMenuBar(&form);
        mm->setObjectName(QStringLiteral("MM"));
        fx->fsdm->BuildUserMenus(&form);
        QCOMPARE(describe(mm), QStringLiteral("*Araçlar[1]"));
    }

    void clickRunsTheRowsScript() {
        fx->menuRow(1, QStringLiteral("FRes"), QStringLiteral("Çalıştır"), 0,
                    QStringLiteral("FSDM.DB.Execute('UPDATE RES SET MADI1=''Tıklandı'' WHERE KNO=5001');"));
        fx->menuRow(2, QStringLiteral("FRes"), QStringLiteral("Boş"), 0, QStringLiteral("   "));
        fx->menuRow(3, QStringLiteral("FRes"), QStringLiteral("Bozuk"), 0,
                    QStringLiteral("begin x := ; end."));
        auto f = makeForm();
        auto actionOf = [&](const QString& caption) -> QAction* {
            for (QAction* a : f->StdMenu->actions())
                if (a->text() == caption) return a;
            return nullptr;
        };
        QAction* run = actionOf(QStringLiteral("Çalıştır"));
        QVERIFY(run);
        QTest::mouseClick(f->StdMenu, Qt::LeftButton, {}, f->StdMenu->actionGeometry(run).center());
        QTRY_COMPARE(fx->scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Tıklandı"));

        // Blank KOMUT: nothing happens, nothing is shown.
        const qsizetype before = fx->shownMessages().size();
        actionOf(QStringLiteral("Boş"))->trigger();
        QCOMPARE(fx->shownMessages().size(), before);
        // A script that does not compile: the message reaches the user, the form stays.
        actionOf(QStringLiteral("Bozuk"))->trigger();
        QTRY_VERIFY(fx->shownMessages().size() > before);
        QVERIFY(f->isVisible());
        // A deleted row: the item stays until the next build and does nothing.
        fx->exec(QStringLiteral("DELETE FROM TDMENU WHERE MENUID=1"));
        fx->exec(QStringLiteral("UPDATE RES SET MADI1='x' WHERE KNO=5001"));
        run->trigger();
        QCOMPARE(fx->scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("x"));
    }

    // A command reaches what the module's components show, never their lifetime: each of these
    // is refused with a script error, everything stays, and the next click still runs.
    void lifetimeOfHostObjectsRefused_data() {
        QTest::addColumn<QString>("komut");
        QTest::newRow("shared query") << "FSDM.q.deleteLater;";
        QTest::newRow("data module") << "FSDM.deleteLater;";
        QTest::newRow("with parentheses") << "FSDM.q2.DeleteLater();";
        QTest::newRow("in a with block") << "with FSDM.qRapor do deleteLater;";
        QTest::newRow("data source") << "FSDM.dsq.deleteLater;";
        QTest::newRow("destroyed signal") << "FSDM.tUser.destroyed;";
        QTest::newRow("main form closed") << "FMain.close;";
        QTest::newRow("main form freed") << "FMain.deleteLater();";
    }
    void lifetimeOfHostObjectsRefused() {
        QFETCH(QString, komut);
        fx->menuRow(1, QStringLiteral("FRes"), QStringLiteral("Bozan"), 0, komut);
        fx->menuRow(2, QStringLiteral("FRes"), QStringLiteral("Çalıştır"), 0,
                    QStringLiteral("FSDM.DB.Execute('UPDATE RES SET MADI1=''Tıklandı'' WHERE KNO=5001');"));
        // A main form that frees itself when closed, as the script interface shows it.
        QPointer<QWidget> mainForm = new QWidget;
        mainForm->setObjectName(QStringLiteral("FMain"));
        mainForm->setAttribute(Qt::WA_DeleteOnClose);
        mainForm->show();
        auto freeMain = qScopeGuard([&] { delete mainForm.data(); });
        auto f = makeForm();
        TFSDM* m = fx->fsdm.get();
        QList<QPointer<QObject>> kept;
        for (QObject* o : std::initializer_list<QObject*>{m, m->q, m->q2, m->qRapor, m->dsq, m->tUser, m->DB})
            kept << o;
        auto click = [&](const QString& caption) {
            for (QAction* a : f->StdMenu->actions())
                if (a->text() == caption)
                    QTest::mouseClick(f->StdMenu, Qt::LeftButton, {}, f->StdMenu->actionGeometry(a).center());
        };
        const qsizetype before = fx->shownMessages().size();
        click(QStringLiteral("Bozan"));
        QTRY_COMPARE(fx->shownMessages().size(), before + 1);
        // Refused as it runs, or already as it compiles where no member may have the name.
        const QString shown = fx->shownMessages().last();
        QVERIFY2(shown.contains(QLatin1String("not open to scripts")) ||
                     shown.contains(QLatin1String("Undeclared identifier")),
                 qPrintable(shown));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QObject>& o : kept)
            QVERIFY(o);
        QVERIFY(mainForm && mainForm->isVisible());
        click(QStringLiteral("Çalıştır"));
        QTRY_COMPARE(fx->scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Tıklandı"));
    }

    // A clerk whose rights grey the form's menu: the user commands standing in a greyed menu,
    // or in the bar where a greyed item would stand, are greyed too and run nothing, however
    // often and in whichever order the menus and the rights are made.
    void userItemsFollowTheMenusRights_data() {
        QTest::addColumn<int>("builds"); // after the one at show
        QTest::newRow("as shown") << 0;
        QTest::newRow("built again, as after the menu designer") << 1;
    }
    void userItemsFollowTheMenusRights() {
        QFETCH(int, builds);
        const QString script =
            QStringLiteral("FSDM.DB.Execute('UPDATE RES SET MADI1=''Tıklandı'' WHERE KNO=5001');");
        fx->menuRow(10, QStringLiteral("FRes"), QStringLiteral("işlemler"), 0);
        fx->menuRow(11, QStringLiteral("FRes"), QStringLiteral("Rapor Al"), 10, script);
        fx->menuRow(1, QStringLiteral("FRes"), QStringLiteral("Araçlar"), 0, script);
        const bool wasActive = RightsActive;
        const int wasLevel = UserLevel;
        auto restore = qScopeGuard([&] {
            RightsActive = wasActive;
            UserLevel = wasLevel;
        });
        auto f = makeForm();
        // LISTE refused greys the first item, EKLE the second: where the new "Araçlar" stands.
        fx->exec("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) VALUES "
                 "('K1'," +
                 QuoteSql(f->windowTitle() + " MENU") + ",0,0,0,0,0,0,0,0,0)");
        RightsActive = true;
        UserLevel = 1;
        fx->fsdm->RightsCode = QStringLiteral("K1");
        f->hide();
        f->show();
        for (int i = 0; i < builds; ++i)
            fx->fsdm->BuildUserMenus(f.get());
        QAction* tools = nullptr;
        for (QAction* a : f->StdMenu->actions())
            if (a->text() == QStringLiteral("Araçlar")) tools = a;
        QAction* report = nullptr;
        for (QAction* a : f->findChildren<QAction*>())
            if (a->text() == QStringLiteral("Rapor Al")) report = a;
        QVERIFY(tools && report);
        QVERIFY(!tools->isEnabled());
        QVERIFY(!f->StdMenu->actions().first()->isEnabled());
        fx->exec(QStringLiteral("UPDATE RES SET MADI1='x' WHERE KNO=5001"));
        tools->trigger();
        report->trigger();
        QTest::qWait(50);
        QCOMPARE(fx->scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("x"));
    }

    void builtInItemTakesTheRowsClick() {
        fx->menuRow(12, QStringLiteral("FRes"), QStringLiteral("İŞLEMLER"), 0);
        fx->menuRow(13, QStringLiteral("FRes"), QStringLiteral("KAPAT"), 12,
                    QStringLiteral("FSDM.DB.Execute('DELETE FROM RES WHERE KNO=5003');"));
        int ownClicks = 0;
        auto f = fx->make([&](TFRes* form) {
            auto* menu = new QMenu(QStringLiteral("&İşlemler"), form->StdMenu);
            menu->setObjectName(QStringLiteral("mnuIslemler"));
            QAction* own = menu->addAction(QStringLiteral("&Kapat"));
            own->setObjectName(QStringLiteral("mnuKapat"));
            connect(own, &QAction::triggered, [&ownClicks] { ++ownClicks; });
            form->StdMenu->addMenu(menu);
        });
        QAction* own = f->findChild<QAction*>(QStringLiteral("mnuKapat"));
        QCOMPARE(own->property("Tag").toInt(), 13);
        own->trigger();
        QCOMPARE(ownClicks, 0);
        QCOMPARE(fx->scalar("SELECT COUNT(*) FROM RES WHERE KNO=5003"), QStringLiteral("0"));
    }
};

QTEST_MAIN(tst_usermenus)
#include "tst_usermenus.moc"
