// The RES list form's rights from USERD (its own row and its menu row, or the user level),
// the design reset and design command behind the system password, and the form caption
// collected into Users.Cfg.
#include "AppFolders.h"
#include "FormDesignerLink.h"
#include "FsdmGlobals.h"
#include "ListFormFixture.h"
#include "StdGridView.h"
#include "TDataSource.h"
#include "TFSifreGir.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

using namespace listformtest;

namespace {

// The eight actions in the index order of GrantedRights and of the USERD columns EKLE..DETAY, so
// the i-th digit of a granted string stands for the i-th action here.
const char* const kActions[8] = {"AEkle",   "AYenile", "ASil",     "ASec",
                                 "ACogalt", "AYazdir", "AListele", "ADetay"};

// The password dialog answered with the stored system password, or with a wrong one.
std::function<int(QDialog*)> typePassword(const QString& password) {
    // Any dialog other than the password dialog is cancelled. The password dialog gets the text in
    // ESifre and a click on BtnPost, and whatever result the dialog holds after that click is
    // returned.
    return [password](QDialog* d) {
        if (d->objectName() != QLatin1String("FSifreGir")) return int(mrCancel);
        d->findChild<QLineEdit*>("ESifre")->setText(password);
        QTest::mouseClick(d->findChild<QPushButton*>("BtnPost"), Qt::LeftButton);
        return d->result();
    };
}

// A designer that only records what it is asked.
struct RecordingLink : FormDesignerLink {
    // Holds "setup" for each setupDesigner call and "start <flag>" for each startDesign call, in
    // the order they came.
    QStringList calls;
    void setupDesigner(TFormML*, QWidget*) override { calls << "setup"; }
    bool hasScriptRoutine(TFormML*, const QString&) override { return false; }
    void runScriptRoutine(TFormML*, const QString&) override {}
    void startDesign(TFormML*, int flag) override { calls << QStringLiteral("start %1").arg(flag); }
    void releaseForm(TFormML*) override {}
};

} // namespace

class TestListRights : public QObject {
    Q_OBJECT
private slots:
    // Digits run in column order. In the first row the -1 under SIL still grants, so
    // "1,0,-1,0,1,0,1,0" gives 10101010. The first nine menu items copy LISTE..DETAY, and items
    // ten to twelve take RAPOR's value: 1 in the first row gives "111", 0 in the second gives
    // "000". Without rows the level decides: 1 grants nothing, 2 grants all but YENILE, SIL and
    // SEC, 3 adds YENILE, and 4 grants everything. With rights off, everything is granted even
    // over rows of zeros.
    void applyRights_data() {
        QTest::addColumn<bool>("rightsActive");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("formRow"); // EKLE..DETAY as stored, empty for no row
        QTest::addColumn<QString>("menuRow"); // LISTE..DETAY as stored, empty for no row
        QTest::addColumn<QString>("granted"); // the eight rights
        QTest::addColumn<QString>("menu");    // the twelve items
        QTest::newRow("row, -1 granted too") << true << 0 << "1,0,-1,0,1,0,1,0"
                                             << "1,0,1,0,1,0,1,1,0"
                                             << "10101010"
                                             << "101010110111";
        QTest::newRow("menu items after the ninth follow RAPOR") << true << 5 << "1,1,1,1,1,1,1,1"
                                                                 << "1,1,1,1,1,1,1,0,1"
                                                                 << "11111111"
                                                                 << "111111101000";
        QTest::newRow("no rows, level 1") << true << 1 << ""
                                          << ""
                                          << "00000000"
                                          << "000000000000";
        QTest::newRow("no rows, level 2") << true << 2 << ""
                                          << ""
                                          << "10011111"
                                          << "111111111111";
        QTest::newRow("no rows, level 3") << true << 3 << ""
                                          << ""
                                          << "11011111"
                                          << "111111111111";
        QTest::newRow("no rows, level 4") << true << 4 << ""
                                          << ""
                                          << "11111111"
                                          << "111111111111";
        QTest::newRow("rights off") << false << 0 << "0,0,0,0,0,0,0,0"
                                    << "0,0,0,0,0,0,0,0,0"
                                    << "11111111"
                                    << "111111111111";
    }
    void applyRights() {
        QFETCH(bool, rightsActive);
        QFETCH(int, level);
        QFETCH(QString, formRow);
        QFETCH(QString, menuRow);
        QFETCH(QString, granted);
        QFETCH(QString, menu);
        ListFormFixture fx;
        // The USERD rows below are stored under this code as KODU.
        fx.fsdm->RightsCode = "RES1";
        if (!formRow.isEmpty())
            fx.exec(
                "INSERT INTO USERD (KODU,FORM,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) VALUES ('RES1',"
                "'REZERVASYONLAR'," +
                formRow + ")");
        if (!menuRow.isEmpty())
            fx.exec(
                "INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) VALUES "
                "('RES1','Rezervasyonlar Menu'," +
                menuRow + ")");
        // Twelve menus are added so that the menu string can be compared digit by digit.
        auto f = fx.make([](TFRes* form) {
            for (int i = 1; i <= 12; ++i)
                form->StdMenu->addMenu(QStringLiteral("M%1").arg(i));
        });
        RightsActive = rightsActive;
        UserLevel = level;
        f->ApplyRights("RES1", "Rezervasyonlar", f->StdMenu);
        QString g, a, m;
        for (int i = 0; i < 8; ++i) {
            g += f->GrantedRights[i] ? '1' : '0';
            a += f->action(kActions[i])->isEnabled() ? '1' : '0';
        }
        for (QAction* item : f->StdMenu->actions())
            m += item->isEnabled() ? '1' : '0';
        QCOMPARE(g, granted);
        // With rights off, only GrantedRights is compared, not the action states.
        if (rightsActive) QCOMPARE(a, granted);
        QCOMPARE(m, menu);
        // A form without a record page edits in its grid as far as AYenile and AEkle allow.
        QVERIFY(!f->TSR);
        QCOMPARE(f->DBG->Editing(), f->action("AYenile")->isEnabled());
        QCOMPARE(f->DBG->Inserting(), f->action("AEkle")->isEnabled());
        QCOMPARE(f->dsDBG->AutoEdit, f->action("AYenile")->isEnabled());
    }

    // In-grid editing follows the actions also with the rights off.
    void gridEditingWithRightsOff() {
        ListFormFixture fx;
        auto f = fx.make();
        RightsActive = false;
        // Opposite states on the two actions show that the grid takes each setting from its own
        // action.
        f->action("AYenile")->setEnabled(false);
        f->action("AEkle")->setEnabled(true);
        f->ApplyRights(QString(), f->windowTitle(), f->StdMenu);
        QVERIFY(!f->DBG->Editing());
        QVERIFY(f->DBG->Inserting());
        QVERIFY(!f->dsDBG->AutoEdit);
    }

    // The reset needs the system password; then it deletes the form's design and, when asked,
    // its column layout file.
    void formDesignReset_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("deleteColumns");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("refused password") << "yanlis" << true << false;
        QTest::newRow("design only") << "gizli" << false << true;
        QTest::newRow("design and columns") << "gizli" << true << true;
    }
    void formDesignReset() {
        QFETCH(QString, password);
        QFETCH(bool, deleteColumns);
        QFETCH(bool, deleted);
        ListFormFixture fx;
        WriteConfig("Sistem", "Sistem Şifresi", "gizli");
        auto f = fx.make();
        // The FBaska row shows that the reset deletes only this form's design rows.
        fx.exec(
            "INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI) VALUES (1,'FRes','edA'),(2,'FBaska','edB')");
        QVERIFY(!f->TnmFile.isEmpty());
        // An empty column-layout file is created so its deletion, or its survival, can be checked.
        QDir().mkpath(QFileInfo(f->TnmFile).path());
        QFile tnm(f->TnmFile);
        QVERIFY(tnm.open(QIODevice::WriteOnly));
        tnm.close();
        fx.ui.onForm = typePassword(password);
        // The second answer is the column-layout question: mrOk deletes the file as well, mrCancel
        // keeps it.
        fx.ui.confirms = {int(mrOk), deleteColumns ? int(mrOk) : int(mrCancel)};
        f->action("AFormSil")->trigger();
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='FRes'"), deleted ? "0" : "1");
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FRes'"), deleted ? "0" : "1");
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='FBaska'"), QStringLiteral("1"));
        QCOMPARE(QFile::exists(f->TnmFile), !(deleted && deleteColumns));
        if (deleted)
            QVERIFY(fx.ui.infos.contains("Lütfen Formu Kapatıp Tekrar Açınız"));
        else
            QVERIFY(fx.ui.infos.contains("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
    }

    // The design command: the setting and the form's flag first, then the system password.
    void formDesignCommand() {
        ListFormFixture fx;
        WriteConfig("Sistem", "Sistem Şifresi", "gizli");
        RecordingLink link;
        SetFormDesignerLink(&link);
        auto f = fx.make();
        // Only calls made by the design command are counted, not any recorded while the form was
        // built.
        link.calls.clear();
        fx.ui.onForm = typePassword("gizli");
        f->action("AFormDizayn")->trigger();
        QCOMPARE(link.calls, QStringList{"start 1"});

        // With the form's flag off, the command shows a message and the designer gets no further
        // call.
        f->DesignActive = false;
        f->action("AFormDizayn")->trigger();
        QVERIFY(fx.ui.infos.contains("Bu Form İçin Tasarim Aktif Değil !"));
        QCOMPARE(link.calls.size(), 1);

        WriteConfig("Tasarim", "Form Tasarimi Aktif", "0");
        fx.ui.clear();
        f->action("AFormDizayn")->trigger();
        // The message from the configuration check is searched in both texts and infos, so the
        // test passes whichever way it is shown.
        QVERIFY2(fx.ui.texts().join('|').contains("Konfigürasyon Tablosunda Form Tasarimi Aktif Değil") ||
                     fx.ui.infos.join('|').contains("Konfigürasyon Tablosunda Form Tasarimi Aktif Değil"),
                 qPrintable(fx.ui.texts().join('|') + fx.ui.infos.join('|')));
        QCOMPARE(link.calls.size(), 1);
        // The link is a local object, so it is unregistered before it goes out of scope.
        SetFormDesignerLink(nullptr);
    }

    // With form names collected, the caption goes into Users.Cfg once, whatever its case.
    void formCaptionCollected() {
        ListFormFixture fx;
        CollectFormNames = true;
        auto f = fx.make();
        // The title is changed while the form is hidden, so the caption collected on show is the
        // new one.
        f->hide();
        f->setWindowTitle("REZERVASYONLAR");
        f->show();
        QFile cfg(AppPath("Users.Cfg"));
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(cfg.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines, QStringList{"Rezervasyonlar"});
        // CollectFormNames is global, so it is switched back off to keep it from reaching later
        // tests.
        CollectFormNames = false;
    }
};

QTEST_MAIN(TestListRights)
#include "tst_listrights.moc"
