// Saving a RES list form's design: FORMDETAY rows numbered from SAYACLAR in one transaction,
// read back by the loader into the same controls; the window state and the script in
// FORMLAR; deletions in one statement; texts too long for their columns refused whole.
#include "DesignFixture.h"
#include "FormDesignLoader.h"
#include "FormDesignStore.h"
#include "TPanel.h"
#include "TcxDBComboBox.h"
#include "TcxDBLookupComboBox.h"
#include "TcxDBTextEdit.h"
#include "TcxDataBinding.h"
#include "TcxEditProperties.h"
#include "TcxLabel.h"

using namespace designtest;

namespace {

struct Design {
    TcxDBTextEdit* ed;
    TPanel* box;
    TcxLabel* label;
    TcxDBComboBox* combo;
    TcxDBLookupComboBox* lookup;
};

// What a user puts on the form in the designer: new controls, a panel holding a label, and
// the form's own button moved into the panel.
Design designOn(TFRes* f) {
    Design d;
    d.ed = new TcxDBTextEdit(f->Panel3);
    d.ed->setObjectName("edYeni");
    d.ed->setGeometry(120, 40, 200, 21);
    d.ed->DataBinding()->setDataSource(f->dsDBG);
    d.ed->DataBinding()->setDataField("MADI1");
    d.box = new TPanel(f->Panel3);
    d.box->setObjectName("pnlKutu");
    d.box->setGeometry(10, 100, 300, 90);
    d.label = new TcxLabel(d.box);
    d.label->setObjectName("lblIc");
    d.label->setText("İç 'tırnak'");
    d.label->setGeometry(5, 5, 80, 17);
    d.combo = new TcxDBComboBox(f->Panel3);
    d.combo->setObjectName("cbDurum");
    d.combo->setGeometry(330, 40, 60, 21);
    d.combo->Properties()->setItems({"R", "G"});
    d.lookup = new TcxDBLookupComboBox(f->Panel3);
    d.lookup->setObjectName("lkListe");
    d.lookup->setGeometry(330, 70, 90, 21);
    d.lookup->Properties()->setListSource(f->dsDBG);
    d.lookup->Properties()->setListFieldNames("MADI1");
    d.lookup->Properties()->setKeyFieldNames("KNO");
    QWidget* btn = f->findChild<QPushButton*>("btnTest");
    btn->setParent(d.box);
    btn->setGeometry(100, 50, 75, 25);
    btn->show();
    for (QWidget* w : {static_cast<QWidget*>(d.ed), static_cast<QWidget*>(d.box),
                       static_cast<QWidget*>(d.combo), static_cast<QWidget*>(d.lookup)})
        w->show();
    return d;
}

QList<QWidget*> changed(const Design& d) {
    return {d.ed, d.box, d.combo, d.lookup};
}

} // namespace

class TestDesignSave : public QObject {
    Q_OBJECT
private slots:
    void roundTrip() {
        DesignFixture fx;
        fx.script(QString());
        auto f = fx.makeWithButton();
        const Design d = designOn(f.get());
        FormDesignStore(f.get(), fx.fsdm->DB).SaveControlRows(changed(d));

        // The panel's children come with it; every row gets a key of its own.
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='FRes'"), QStringLiteral("6"));
        QCOMPARE(fx.scalar("SELECT COUNT(DISTINCT FORMDETAYID) FROM FORMDETAY"), QStringLiteral("6"));
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMDETAY WHERE FORMDETAYID IS NULL"), QStringLiteral("0"));
        QCOMPARE(fx.scalar("SELECT SECIMLISTESI FROM FORMDETAY WHERE OBJEADI='cbDurum'"),
                 QStringLiteral("R\r\nG\r\n"));
        QCOMPARE(fx.scalar("SELECT PARENT FROM FORMDETAY WHERE OBJEADI='btnTest'"),
                 QStringLiteral("pnlKutu"));
        QCOMPARE(fx.scalar("SELECT CLASSNAME||'/'||ALANADI||'/'||TABLOADI||'/'||ALANTIPI FROM FORMDETAY "
                           "WHERE OBJEADI='edYeni'"),
                 QStringLiteral("TcxDBTextEdit/MADI1/dsDBG/TWideStringField"));
        QCOMPARE(fx.scalar("SELECT LVERIKAYNAGI||'/'||LLISTEALANI||'/'||LKEYALANI FROM FORMDETAY WHERE "
                           "OBJEADI='lkListe'"),
                 QStringLiteral("dsDBG/MADI1/KNO"));
        QCOMPARE(fx.scalar("SELECT CAPTION FROM FORMDETAY WHERE OBJEADI='lblIc'"),
                 QStringLiteral("İç 'tırnak'"));
        // A button keeps its caption too, not only a label.
        QCOMPARE(fx.scalar("SELECT CAPTION FROM FORMDETAY WHERE OBJEADI='btnTest'"), QStringLiteral("Test"));
        // Columns the designer does not set for a control stay NULL on insert.
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMDETAY WHERE OBJEADI='pnlKutu' AND ALANADI IS NULL AND "
                           "SECIMLISTESI IS NULL AND LTABLOSQL IS NULL"),
                 QStringLiteral("1"));

        // The form made again from the rows has the same controls in the same places.
        f.reset();
        auto g = fx.makeWithButton();
        auto* ed = g->findChild<TcxDBTextEdit*>("edYeni");
        QVERIFY(ed);
        QCOMPARE(ed->geometry(), QRect(120, 40, 200, 21));
        QCOMPARE(ed->parentWidget(), g->Panel3.data());
        QCOMPARE(ed->DataBinding()->DataSource(), g->dsDBG);
        QCOMPARE(ed->DataBinding()->DataField(), QStringLiteral("MADI1"));
        auto* box = g->findChild<TPanel*>("pnlKutu");
        QVERIFY(box);
        QCOMPARE(box->geometry(), QRect(10, 100, 300, 90));
        auto* label = g->findChild<TcxLabel*>("lblIc");
        QCOMPARE(label->parentWidget(), box);
        QCOMPARE(label->text(), QStringLiteral("İç 'tırnak'"));
        auto* btn = g->findChild<QPushButton*>("btnTest");
        QCOMPARE(btn->parentWidget(), box);
        QCOMPARE(btn->geometry(), QRect(100, 50, 75, 25));
        QCOMPARE(g->findChild<TcxDBComboBox*>("cbDurum")->Properties()->Items(), (QStringList{"R", "G"}));
        auto* lk = g->findChild<TcxDBLookupComboBox*>("lkListe");
        QCOMPARE(lk->Properties()->ListSource(), g->dsDBG);
        QCOMPARE(lk->Properties()->KeyFieldNames(), QStringLiteral("KNO"));

        // Saving the form as loaded writes the same rows again, updated in place; a column the
        // designer does not write keeps its value.
        fx.exec("UPDATE FORMDETAY SET SAHIBI='elle' WHERE OBJEADI='edYeni'");
        const QString before =
            fx.scalar("SELECT GROUP_CONCAT(FORMDETAYID||OBJEADI||CLASSNAME||PARENT||UST||SOL||"
                      "YUKSEKLIK||GENISLIK||GORUNUR, ';') FROM FORMDETAY");
        ed->move(125, 45);
        FormDesignStore(g.get(), fx.fsdm->DB)
            .SaveControlRows({ed, box, g->findChild<QWidget*>("cbDurum"), lk});
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMDETAY"), QStringLiteral("6"));
        QCOMPARE(fx.scalar("SELECT UST||','||SOL||','||SAHIBI FROM FORMDETAY WHERE OBJEADI='edYeni'"),
                 QStringLiteral("45,125,elle"));
        ed->move(120, 40);
        FormDesignStore(g.get(), fx.fsdm->DB).SaveControlRow(ed);
        QCOMPARE(
            fx.scalar("SELECT GROUP_CONCAT(FORMDETAYID||OBJEADI||CLASSNAME||PARENT||UST||SOL||YUKSEKLIK||"
                      "GENISLIK||GORUNUR, ';') FROM FORMDETAY"),
            before);
    }

    // A control moved out of a panel onto the form stores the form's name and comes back there.
    void movedOntoTheForm() {
        DesignFixture fx;
        fx.script(QString());
        auto f = fx.makeWithButton();
        auto* ed = new TcxDBTextEdit(f.get());
        ed->setObjectName("edDisarda");
        ed->setGeometry(3, 4, 50, 21);
        FormDesignStore(f.get(), fx.fsdm->DB).SaveControlRow(ed);
        QCOMPARE(fx.scalar("SELECT PARENT FROM FORMDETAY WHERE OBJEADI='edDisarda'"), QStringLiteral("FRes"));
        f.reset();
        auto g = fx.makeWithButton();
        QCOMPARE(g->findChild<QWidget*>("edDisarda")->parentWidget(), static_cast<QWidget*>(g.get()));
    }

    // A choice list over its column is refused before anything is written, naming the
    // control and the column: no other control of the same save is stored either.
    void longTextRefused() {
        DesignFixture fx;
        fx.script(QString());
        auto f = fx.makeWithButton();
        const Design d = designOn(f.get());
        QStringList items;
        for (int i = 0; i < 60; ++i)
            items << QStringLiteral("Secim%1").arg(i);
        d.combo->Properties()->setItems(items);
        const qint64 statements = fx.statements.size();
        try {
            FormDesignStore(f.get(), fx.fsdm->DB).SaveControlRows(changed(d));
            QFAIL("saved");
        } catch (const EUserError& e) {
            QVERIFY2(e.message().contains("cbDurum") && e.message().contains("SECIMLISTESI"),
                     qPrintable(e.message()));
        }
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMDETAY"), QStringLiteral("0"));
        for (qsizetype i = statements; i < fx.statements.size(); ++i)
            QVERIFY2(!fx.statements[i].startsWith("INSERT") &&
                         !fx.statements[i].startsWith("UPDATE SAYACLAR"),
                     qPrintable(fx.statements[i]));
    }

    // One failing post takes the rows written before it back with it.
    void oneTransaction() {
        DesignFixture fx;
        fx.script(QString());
        auto f = fx.makeWithButton();
        const Design d = designOn(f.get());
        fx.exec("CREATE TRIGGER bozuk BEFORE INSERT ON FORMDETAY WHEN NEW.OBJEADI='lkListe' "
                "BEGIN SELECT RAISE(ABORT, 'tetik reddetti'); END;");
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 FormDesignStore(f.get(), fx.fsdm->DB).SaveControlRows(changed(d)));
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMDETAY"), QStringLiteral("0"));
    }

    void deleteRemovedObjects() {
        DesignFixture fx;
        fx.script(QString());
        fx.row("edA", "TcxDBTextEdit", "Panel3", 0, 0, 21, 40);
        fx.row("edB", "TcxDBTextEdit", "Panel3", 0, 0, 21, 40);
        fx.row("edC", "TcxDBTextEdit", "Panel3", 0, 0, 21, 40);
        auto f = fx.makeWithButton();
        fx.statements.clear();
        FormDesignStore(f.get(), fx.fsdm->DB).DeleteRemovedObjects({"edA", "ed'C"});
        FormDesignStore(f.get(), fx.fsdm->DB).DeleteRemovedObjects({});
        QCOMPARE(fx.statements,
                 QStringList{"DELETE FROM FORMDETAY WHERE FORMADI='FRes' AND OBJEADI IN ('edA','ed''C') "});
        QCOMPARE(fx.scalar("SELECT GROUP_CONCAT(OBJEADI) FROM FORMDETAY"), QStringLiteral("edB,edC"));
    }

    void windowStateAndScript() {
        DesignFixture fx;
        fx.script("procedure btnTestClick; begin end;", {"btnTest,OnClick,btnTestClick"});
        fx.exec("UPDATE FORMLAR SET WIDTH=640, HEIGHT=480 WHERE FORMADI='FRes'");
        auto f = fx.makeWithButton();
        FormDesignStore store(f.get(), fx.fsdm->DB);

        f->showMaximized();
        QTRY_VERIFY(f->isMaximized());
        store.SaveWindowState();
        QCOMPARE(fx.scalar("SELECT WSTATE||','||WIDTH||','||HEIGHT FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("2,640,480"));
        f->showNormal();
        f->resize(700, 500);
        QTRY_VERIFY(!f->isMaximized());
        store.SaveWindowState();
        QCOMPARE(fx.scalar("SELECT WSTATE||','||WIDTH||','||HEIGHT FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("1,700,500"));

        const QString script = "procedure btnTestClick; begin { it's } end;\r\n";
        store.SaveScript(script, designerOf(f.get())->Scripter());
        QCOMPARE(fx.scalar("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FRes'"), script);
        QCOMPARE(fx.scalar("SELECT SCRIPTEVENTS FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("btnTest,OnClick,btnTestClick\r\n"));

        // Without a FORMLAR row nothing of the script or window is stored, the controls are.
        fx.exec("DELETE FROM FORMLAR");
        store.SaveScript(script, designerOf(f.get())->Scripter());
        store.SaveWindowState();
        auto* ed = new TcxDBTextEdit(f->Panel3);
        ed->setObjectName("edYeni");
        store.SaveControlRow(ed);
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMLAR"), QStringLiteral("0"));
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMDETAY"), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestDesignSave)
#include "tst_designsave.moc"
