// The menu designer on the reservations list form, saved as pictures in <build>/screenshots;
// scripts/screenshot-menus runs this on a real X server.
#include "MenusFixture.h"
#include "Screenshots.h"
#include "TFMenuDesigner.h"

#include <QTreeWidget>

using namespace menustest;

// Renders the reservations list form with stored user menu rows and a standard submenu, then opens
// the menu designer on it and saves three pictures: the list form, the designer with an item
// selected, and the designer with F2 pressed.
class tst_menuscreens : public QObject {
    Q_OBJECT
    QString dir;

    // Every picture goes to the folder chosen in initTestCase; name is the file name inside it.
    void save(QWidget* w, const char* name) { testsupport::SaveScreenshot(w, dir, name); }

private slots:
    // Qt Test calls initTestCase once before any test slot, so dir is set before the first save.
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void designerOnTheReservations() {
        MenusFixture fx;
        // Stored menu rows for FRes give the designer user items to list, among them the "Günlük
        // Rapor" caption that is selected below.
        fx.menuRow(1, "FRes", "Araçlar", 0);
        fx.menuRow(2, "FRes", "Oda Durumu", 1, "FCSR('FOdaDurum', 0);");
        fx.menuRow(3, "FRes", "Günlük Rapor", 1, "RaporHazirla('GUNLUK.RPR');");
        fx.menuRow(4, "FRes", "Misafir Sayısı", 0,
                   "if Confirm('Misafir sayısı hesaplansın mı?') then FSDM.DB.Execute('UPDATE RES SET "
                   "DURUM=DURUM');");
        // The callback adds a submenu to StdMenu before the form is shown, so the designer lists a
        // standard menu next to the user rows.
        auto f = fx.make([](TFRes* r) {
            auto* menu = new QMenu(QStringLiteral("&İşlemler"), r->StdMenu);
            menu->setObjectName(QStringLiteral("mnuIslemler"));
            menu->addAction(QStringLiteral("Kapat"))->setObjectName(QStringLiteral("mnuKapat"));
            r->StdMenu->addMenu(menu);
        });
        f->resize(900, 500);
        save(f.get(), "menus-listform.png");
        bool shown = false;
        // The hook is installed only after the list form's picture; any dialog that is not the
        // designer is answered with mrCancel and leaves shown false.
        fx.ui.onForm = [&](QDialog* d) {
            auto* md = qobject_cast<TFMenuDesigner*>(d);
            if (!md) return int(mrCancel);
            shown = true;
            // MatchRecursive also searches child items; value(0) yields null when no item matches.
            md->TV->setCurrentItem(
                md->TV->findItems("Günlük Rapor", Qt::MatchExactly | Qt::MatchRecursive).value(0));
            // Column 3 is widened to its text so the picture does not cut it off.
            md->TV->resizeColumnToContents(3);
            save(md, "menus-designer.png");
            // F2 edits the focused user item's caption in place.
            md->TV->setFocus();
            QTest::keyClick(md->TV, Qt::Key_F2);
            save(md, "menus-designer-rename.png");
            return int(mrCancel);
        };
        EditFormMenu(f.get(), f->StdMenu);
        // Fails when EditFormMenu never showed the designer through the hook.
        QVERIFY(shown);
    }
};

QTEST_MAIN(tst_menuscreens)
#include "tst_menuscreens.moc"
