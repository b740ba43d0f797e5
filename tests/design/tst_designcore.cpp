// The pieces under the designer: published events with their own handlers and dispatches,
// Delphi properties of controls from scripts, the registry of design classes, and the watch
// that lets a user stop a stored script caught in a loop.
#include "ControlProperties.h"
#include "DesignClassRegistry.h"
#include "DesignFixture.h"
#include "PascalScripter.h"
#include "ScriptRunWatch.h"
#include "TADODataSet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

using namespace designtest;

class TestDesignCore : public QObject {
    Q_OBJECT
private slots:
    void widgetEvents() {
        QWidget form;
        auto* edit = new QLineEdit(&form);
        auto* box = new QCheckBox(&form);
        auto* label = new QLabel(&form);
        QStringList log;
        PublishedEvents::SetEventHandler(edit, "OnChange",
                                         [&](QObject* s) { log << "change:" + s->objectName(); });
        PublishedEvents::SetEventHandler(box, "onchange", [&](QObject*) { log << "box"; });
        PublishedEvents::SetEventHandler(label, "OnClick", [&](QObject*) { log << "label click"; });
        PublishedEvents::SetEventHandler(edit, "OnExit",
                                         [&](QObject*) { throw EUserError("çıkış reddedildi"); });
        edit->setObjectName("ed");
        edit->setText("a");
        box->setChecked(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        label->resize(50, 20);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(log, (QStringList{"change:ed", "box", "label click"}));
        QVERIFY(!PublishedEvents::HasEvent(label, "OnChange"));
        QVERIFY(PublishedEvents::HasEvent(edit, "ONCHANGE"));

        // A handler's error stops at the application boundary: shown, and the event is over.
        ScriptedUiServices ui;
        SetUi(&ui);
        PublishedEvents::Fire(edit, "OnExit");
        SetUi(nullptr);
        QCOMPARE(ui.texts().filter("çıkış reddedildi").size(), 1);

        // A dispatch runs instead of the own handler and may call it; clearing it restores it.
        PublishedEvents::SetDispatch(edit, "OnChange", [&](QObject* s) {
            log << "before";
            PublishedEvents::FireOwn(s, "OnChange");
        });
        log.clear();
        edit->setText("b");
        QCOMPARE(log, (QStringList{"before", "change:ed"}));
        PublishedEvents::ClearDispatch(edit, "OnChange");
        log.clear();
        edit->setText("c");
        QCOMPARE(log, QStringList{"change:ed"});
    }

    // A dataset's events run in its own call: a handler that throws still stops the post,
    // and the handler the dataset had before is its own.
    void dataSetEvents() {
        DesignFixture fx;
        TADODataSet ds;
        ds.setCommandText("SELECT KNO, MADI1 FROM RES");
        QStringList log;
        ds.AfterPost = [&](TDataSet*) { log << "own after"; };
        PublishedEvents::SetDispatch(&ds, "AfterPost", [&](QObject* s) {
            PublishedEvents::FireOwn(s, "AfterPost");
            log << "script after";
        });
        PublishedEvents::SetEventHandler(&ds, "BeforePost",
                                         [&](QObject*) { throw EUserError("kayıt reddedildi"); });
        ds.Open();
        ds.Edit();
        ds.FieldByName("MADI1")->setAsString("Yeni");
        QVERIFY_THROWS_EXCEPTION(EUserError, ds.Post());
        QCOMPARE(ds.State(), dsEdit);
        PublishedEvents::SetEventHandler(&ds, "BeforePost", nullptr);
        ds.Post();
        QCOMPARE(log, (QStringList{"own after", "script after"}));
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Yeni"));
    }

    void controlPropertiesFromScript() {
        // The panel's controls in a form with a control of its own before them: tab orders
        // count within the panel.
        QWidget form;
        form.setObjectName("FDeneme");
        new QLineEdit(&form);
        auto* panel = new QWidget(&form);
        auto* btn = new QPushButton("Kaydet", panel);
        btn->setObjectName("btnKaydet");
        auto* edit = new QLineEdit(panel);
        edit->setObjectName("edAd");
        auto* other = new QLineEdit(panel);
        other->setObjectName("edSoyad");
        TMScripter s(&form);
        s.setSource("begin btnKaydet.Caption := btnKaydet.Caption + '!'; btnKaydet.Left := 30; "
                    "btnKaydet.Width := btnKaydet.Width + 1; edAd.Text := 'Ali'; edSoyad.TabOrder := 0; "
                    "Self.Caption := edAd.Name; btnKaydet.Visible := False; end.");
        const int width = btn->width();
        s.execute();
        QCOMPARE(btn->text(), QStringLiteral("Kaydet!"));
        QCOMPARE(btn->x(), 30);
        QCOMPARE(btn->width(), width + 1);
        QVERIFY(btn->isHidden());
        QCOMPARE(edit->text(), QStringLiteral("Ali"));
        QCOMPARE(form.windowTitle(), QStringLiteral("edAd"));
        QCOMPARE(ControlProperties::TabOrder(other), 0);
        QCOMPARE(ControlProperties::TabOrder(btn), 1);
        QCOMPARE(ControlProperties::TabOrder(edit), 2);
        ControlProperties::SetTabOrder(edit, 1);
        QCOMPARE(ControlProperties::TabOrder(other), 0);
        QCOMPARE(ControlProperties::TabOrder(edit), 1);
        QCOMPARE(ControlProperties::TabOrder(btn), 2);
    }

    // Every class a design may name is registered: the palette's, the field list's, the
    // loader's own list; windowed or not as the platform's classes are.
    void registry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("windowed");
        for (const char* n :
             {"TcxLabel", "TcxDBLabel", "TcxDBTextEdit", "TcxDBDateEdit", "TcxDBMemo", "TcxDBCheckBox",
              "TcxDBRadioGroup", "TcxDBMaskEdit", "TcxDBComboBox", "TcxDBCurrencyEdit", "TcxDBLookupComboBox",
              "TcxDBSpinEdit", "TBitBtn", "TMaskEdit", "TStaticText", "TDBEdit", "TDBMemo"})
            QTest::newRow(n) << QString(n) << true;
        for (const char* n : {"TSpeedButton", "TImage", "TShape", "TBevel"})
            QTest::newRow(n) << QString(n) << false;
    }
    void registry() {
        QFETCH(QString, name);
        QFETCH(bool, windowed);
        RegisterDesignerLibrary();
        const DesignClassRegistry::ControlClass* c =
            DesignClassRegistry::instance().findControl(name.toLower());
        QVERIFY(c);
        QCOMPARE(c->windowed, windowed);
        QWidget parent;
        QWidget* w = c->create(&parent);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), name);
        QCOMPARE(DesignClassRegistry::instance().isWindowed(w), windowed);
        const bool dataAware = name.startsWith("TcxDB");
        QCOMPARE(w->metaObject()->indexOfProperty("DataBinding") >= 0, dataAware);
        for (const char* f : {"TStringField", "TIntegerField", "TFloatField", "TBlobField", "TDateTimeField"})
            QVERIFY(DesignClassRegistry::instance().findField(f));
    }

    // A hook already on the scripter (the script editor's debugger) still sees every statement
    // of a watched run and is in place again after it.
    void watchKeepsThePreviousHook() {
        QWidget form;
        TMScripter s(&form);
        s.setSource("var N: Integer;\nprocedure Iki;\nbegin\n  N := N + 1;\n  N := N + 1;\nend;\nbegin\n  N "
                    ":= 0;\nend.");
        s.compile();
        int seen = 0;
        s.setStatementHook([&seen](int, int) { ++seen; });
        s.runRoutine("Iki");
        QVERIFY(seen >= 2);
        const int afterWatched = seen;
        s.execute();
        QVERIFY2(seen > afterWatched, "the hook was taken away by the watch");
    }

    // A script caught in a loop: after the delay a box says so, and Durdur halts it.
    void runawayScriptStopped() {
        QWidget form;
        TMScripter s(&form);
        s.setSource("procedure Dongu; begin while True do ; end;");
        s.compile();
        ScriptRunWatch::SetDelay(200);
        bool boxSeen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QMessageBox* box = ScriptRunWatch::ActiveBox()) {
                boxSeen = box->text().contains(QStringLiteral("Betik çalışıyor"));
                if (auto* stop = box->findChild<QPushButton*>("btnDurdur")) stop->click();
            }
        });
        poll.start(50);
        s.runRoutine("Dongu");
        ScriptRunWatch::SetDelay(2000);
        QVERIFY(boxSeen);
        QVERIFY(s.wasHalted());
        QVERIFY(!ScriptRunWatch::ActiveBox());
        // A short run shows no box.
        s.setSource("procedure Kisa; begin end;");
        s.compile();
        s.runRoutine("Kisa");
        QVERIFY(!ScriptRunWatch::ActiveBox());
    }
};

QTEST_MAIN(TestDesignCore)
#include "tst_designcore.moc"
