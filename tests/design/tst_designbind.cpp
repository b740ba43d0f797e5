// Script routines bound to a button's OnClick from FORMLAR's binding lines, on a RES list
// form: where the routine calls inherited decides whether the button's own handler runs
// before, after or not at all; broken lines are told once, naming the form, and skipped.
#include "DesignFixture.h"
#include "FormDesignLoader.h"
#include "FormDesignStore.h"
#include "FsdmGlobals.h"
#include "ScriptEventBroker.h"
#include "ScriptRunWatch.h"
#include "TFDebugForm.h"
#include "TFToolForm.h"
#include "TFUser.h"
#include "TFUserGrup.h"
#include "TSpeedButton.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

using namespace designtest;

namespace {
// The reservations form as one that frees itself when it closes (as a form in a tab does).
class TFResFreed : public TFRes {
protected:
    void FormClose() override {
        TFRes::FormClose();
        if (CloseAction != caNone) CloseAction = caFree;
    }
};
} // namespace

class TestDesignBind : public QObject {
    Q_OBJECT
private slots:
    void bindingsByClick_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("afterClick");
        QTest::addColumn<QString>("message"); // a part of the message shown, empty for none

        const QString first =
            "procedure btnTestClick; begin inherited; lblLog.Caption := lblLog.Caption + 'S'; end;";
        const QString last = "procedure btnTestClick; begin lblLog.Caption := lblLog.Caption + "
                             "UpperCase('s'); inherited; end;";
        // inherited the only call is the first call too: the own handler runs first.
        const QString only =
            "procedure btnTestClick; begin lblLog.Caption := lblLog.Caption + 'S'; inherited; end;";
        const QString none = "procedure btnTestClick; begin lblLog.Caption := lblLog.Caption + 'S'; end;";
        const QString sender =
            "procedure btnTestClick(Sender: TObject); begin lblLog.Caption := Sender.Name; end;";
        QTest::newRow("inherited first") << first << QStringList{"btnTest,OnClick,btnTestClick"} << "OS"
                                         << "";
        QTest::newRow("inherited last") << last << QStringList{"btnTest,OnClick,btnTestClick"} << "SO"
                                        << "";
        QTest::newRow("inherited the only call")
            << only << QStringList{"btnTest,OnClick,btnTestClick"} << "OS"
            << "";
        // As stored handlers have it: the handler's own name and arguments after inherited,
        // a routine of the script among them.
        const QString named =
            "function Mark(s): String; begin lblLog.Caption := lblLog.Caption + s; "
            "Result := s end;\nprocedure btnTestClick(Sender: TObject); begin "
            "inherited btnTestClick(Mark('A')); lblLog.Caption := lblLog.Caption + 'S'; end;";
        QTest::newRow("inherited with a name and arguments")
            << named << QStringList{"btnTest,OnClick,btnTestClick"} << "OAS"
            << "";
        QTest::newRow("no inherited") << none << QStringList{"btnTest,OnClick,btnTestClick"} << "S"
                                      << "";
        QTest::newRow("names compared without case")
            << none << QStringList{"BTNTEST,onclick,BtnTestClick"} << "S"
            << "";
        QTest::newRow("a line for the form") << none << QStringList{"FRes,OnClick,btnTestClick"} << "O"
                                             << "";
        QTest::newRow("Sender") << sender << QStringList{"btnTest,OnClick,btnTestClick"} << "btnTest"
                                << "";
        QTest::newRow("comma in the routine") << none << QStringList{"btnTest,OnClick,btnTest,Click"} << "O"
                                              << "FRes";
        QTest::newRow("missing routine") << none << QStringList{"btnTest,OnClick,btnYokClick"} << "O"
                                         << "btnYokClick";
        // One stale line costs the form that line only, told once.
        QTest::newRow("the lines around a broken one are bound")
            << none
            << QStringList{"btnTest,OnEnter,btnYokClick", "btnTest,OnClick,btnTestClick",
                           "btnGone,OnClick,btnTestClick"}
            << "S"
            << "FRes";
        QTest::newRow("script that does not compile")
            << "procedure btnTestClick; begin lblLog.Caption := ; end;"
            << QStringList{"btnTest,OnClick,btnTestClick"} << "O"
            << "FRes";
    }
    void bindingsByClick() {
        QFETCH(QString, script);
        QFETCH(QStringList, events);
        QFETCH(QString, afterClick);
        QFETCH(QString, message);
        DesignFixture fx;
        fx.script(script, events);
        auto f = fx.makeWithButton();
        auto* log = f->findChild<QLabel*>("lblLog");
        auto* btn = f->findChild<QPushButton*>("btnTest");
        const QStringList shown = fx.shownMessages();
        if (message.isEmpty())
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        else
            QVERIFY2(shown.size() == 1 && shown.first().contains(message), qPrintable(shown.join('|')));
        btn->click();
        QCOMPARE(log->text(), afterClick);
    }

    // Setting the form up again (a dialog does it at every show) binds anew: one run per click.
    void loadedTwice() {
        DesignFixture fx;
        fx.script("procedure btnTestClick; begin inherited; lblLog.Caption := lblLog.Caption + 'S'; end;",
                  {"btnTest,OnClick,btnTestClick"});
        auto f = fx.makeWithButton();
        CurrentFormDesignerLink()->setupDesigner(f.get(), f->Panel3);
        CurrentFormDesignerLink()->setupDesigner(f.get(), f->Panel3);
        f->findChild<QPushButton*>("btnTest")->click();
        QCOMPARE(f->findChild<QLabel*>("lblLog")->text(), QStringLiteral("OS"));
        QCOMPARE(designerOf(f.get())->Scripter()->EventBroker().Bindings().size(), 1);
    }

    // A form's plain placeholders of the designer's name all give way to the designer, whatever
    // stands after them among the form's children.
    void placeholdersGiveWay() {
        DesignFixture fx;
        TFormML form;
        for (const char* name : {"ZeltoDesigner", "ZeltoDesigner", "other"})
            (new QObject(&form))->setObjectName(QLatin1String(name));
        CurrentFormDesignerLink()->setupDesigner(&form, &form);
        QStringList left;
        for (QObject* c : form.children())
            if (c->objectName() == QLatin1String("ZeltoDesigner")) left << c->metaObject()->className();
        QCOMPARE(left, QStringList{"TMorvaneDesigner"});
    }

    // The binding lines written back are the broker's, in its order, the form's own included.
    void scriptEventsText() {
        DesignFixture fx;
        fx.script("procedure btnTestClick; begin end; procedure lblEnter; begin end;",
                  {"btnTest,OnClick,btnTestClick"});
        auto f = fx.makeWithButton();
        ScriptEventBroker& broker = designerOf(f.get())->Scripter()->EventBroker();
        broker.Bind(f.get(), "OnDblClick", "lblEnter");
        broker.Bind(f->findChild<QPushButton*>("btnTest"), "onenter", "lblEnter");
        QCOMPARE(
            FormDesignStore::ScriptEventsText(designerOf(f.get())->Scripter()),
            QStringLiteral(
                "btnTest,OnClick,btnTestClick\r\nFRes,OnDblClick,lblEnter\r\nbtnTest,OnEnter,lblEnter\r\n"));
        // Unbinding gives the button its own handler back.
        broker.UnbindAll();
        f->findChild<QPushButton*>("btnTest")->click();
        QCOMPARE(f->findChild<QLabel*>("lblLog")->text(), QStringLiteral("O"));
    }

    // Design mode changes the form for every user: it asks for the system password first.
    void startDesignNeedsSystemPassword_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("started");
        QTest::newRow("refused") << "yanlis" << false;
        QTest::newRow("granted") << "gizli" << true;
    }
    void startDesignNeedsSystemPassword() {
        QFETCH(QString, password);
        QFETCH(bool, started);
        DesignFixture fx;
        WriteConfig("Sistem", "Sistem Şifresi", "gizli");
        fx.script(QString());
        auto f = fx.makeWithButton();
        fx.ui.onForm = [password](QDialog* d) {
            if (d->objectName() != QLatin1String("FSifreGir")) return int(mrCancel);
            d->findChild<QLineEdit*>("ESifre")->setText(password);
            QTest::mouseClick(d->findChild<QPushButton*>("BtnPost"), Qt::LeftButton);
            return d->result();
        };
        CurrentFormDesignerLink()->startDesign(f.get(), 1);
        // Granted, the form is in design mode with the tool window open.
        QCOMPARE(designerOf(f.get())->IsDesigning(), started);
        QCOMPARE(TFToolForm::Current() != nullptr, started);
        QCOMPARE(fx.ui.infos.contains("Bu İşlemi Yapmak İçin Yetkiniz Yok !"), !started);
        designerOf(f.get())->CloseToolForm();
        QVERIFY(!designerOf(f.get())->IsDesigning());
    }

    // A record hook that raises before a post or a delete: its error is shown once and the
    // post or delete does not happen; one raised after stops nothing further.
    void recordHookErrors_data() {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<bool>("post");
        QTest::addColumn<bool>("done");
        // Shown once; a script cannot stop the post or the delete.
        QTest::newRow("before post") << "onRecordBeforePost" << true << true;
        QTest::newRow("before delete") << "onRecordBeforeDelete" << false << true;
        QTest::newRow("after post") << "onRecordAfterPost" << true << true;
        QTest::newRow("after delete") << "onRecordAfterDelete" << false << true;
    }
    void recordHookErrors() {
        QFETCH(QString, routine);
        QFETCH(bool, post);
        QFETCH(bool, done);
        DesignFixture fx;
        fx.script("procedure " + routine + "; begin raise Exception.Create('kayıt kancası bozuk'); end;");
        auto f = fx.makeWithButton();
        const QString kno = f->tDBG->FieldByName("KNO")->AsString();
        const int rows = fx.scalar("SELECT COUNT(*) FROM RES").toInt();
        RunGuarded([&] {
            if (post) {
                f->tDBG->Edit();
                f->tDBG->FieldByName("MADI1")->setValue("Kanca");
                f->tDBG->Post();
            } else {
                f->tDBG->Delete();
            }
        });
        QCOMPARE(fx.shownMessages().filter("kayıt kancası bozuk").size(), 1);
        if (post)
            QCOMPARE(fx.scalar("SELECT COUNT(*) FROM RES WHERE MADI1='Kanca' AND KNO=" + kno),
                     done ? "1" : "0");
        else
            QCOMPARE(fx.scalar("SELECT COUNT(*) FROM RES").toInt(), done ? rows - 1 : rows);
        if (!done) f->tDBG->Cancel();
    }

    // A hook's error is shown once and goes no further; the form stays open.
    void hookErrorShownOnce() {
        DesignFixture fx;
        fx.script("procedure onFormAfterShow; begin raise Exception.Create('kanca bozuk'); end;");
        auto f = fx.makeWithButton();
        const QStringList shown = fx.shownMessages();
        QCOMPARE(shown.filter("kanca bozuk").size(), 1);
        QVERIFY(f->isVisible());
    }

    // A handler closes its own form (which frees itself on close) and runs on past the watch's
    // delay: the box lets events through, yet the form, its designer and scripter live until
    // the run is over, and the form goes once it is.
    void formClosedByItsRunningScript() {
        DesignFixture fx;
        fx.script("procedure btnTestClick; begin Self.Close;\n"
                  "  while lblLog.Caption <> 'dur' do ;\n"
                  "  lblLog.Caption := 'bitti'; end;",
                  {"btnTest,OnClick,btnTestClick"});
        QPointer<TFRes> form = new TFResFreed;
        form->onBuild = DesignFixture::addButton;
        form->create();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QPointer<QLabel> log = form->findChild<QLabel*>("lblLog");
        QPointer<TMorvaneDesigner> designer = designerOf(form);
        QVERIFY(designer);
        ScriptRunWatch::SetDelay(20);
        auto restore = qScopeGuard([] { ScriptRunWatch::SetDelay(2000); });
        // Once the box has been up a while the loop is told to end; a form gone under the
        // script halts it.
        int pumps = 0;
        bool keptWhileRunning = true;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMessageBox* box = ScriptRunWatch::ActiveBox();
            if (!box) return;
            if (!form || !designer || !log) {
                keptWhileRunning = false;
                box->findChild<QPushButton*>("btnDurdur")->click();
            } else if (++pumps == 5) {
                log->setText(QStringLiteral("dur"));
            }
        });
        poll.start(10);
        QTest::mouseClick(form->findChild<QPushButton*>("btnTest"), Qt::LeftButton);
        QVERIFY(pumps >= 5);
        QVERIFY(keptWhileRunning);
        QCOMPARE(log->text(), QStringLiteral("bitti"));
        QTRY_VERIFY(!form);
        QVERIFY(!designer);
    }

    // A list form that sets its own record handlers (the users form keeps the typed password,
    // users and groups take their rights along when deleted) still runs them, and the script's
    // record routine, written in the designer's script editor and saved, runs after them.
    void ownRecordHandlersChained_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("routine");
        QTest::newRow("users, before post") << "TFUser"
                                            << "onRecordBeforePost";
        QTest::newRow("users, before delete") << "TFUser"
                                              << "onRecordBeforeDelete";
        QTest::newRow("groups, before delete") << "TFUserGrup"
                                               << "onRecordBeforeDelete";
    }
    void ownRecordHandlersChained() {
        QFETCH(QString, form);
        QFETCH(QString, routine);
        DesignFixture fx;
        UserLevel = 7;
        fx.exec("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES ('MUTFAK','Mutfak',2,1);"
                "INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,YGRUBU) VALUES ('ALI','Ali Veli','KUS',3,0);"
                "INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('ALI','Rehber',1),('MUTFAK','Rehber',1);");
        fx.exec(
            QStringLiteral("INSERT INTO FORMLAR (FORMADI,TASARIMAKTIF,KAYITSAYFASIAKTIF) VALUES ('%1',1,1)")
                .arg(form.mid(1)));
        auto open = [&] {
            std::unique_ptr<TFStdDev> f;
            if (form == "TFUser")
                f = std::make_unique<TFUser>();
            else
                f = std::make_unique<TFUserGrup>();
            f->create();
            f->show();
            return f;
        };
        {
            auto f = open();
            designerOf(f.get())->StartDesign(true);
            QPlainTextEdit* memo = designerOf(f.get())->ScriptIde()->ScriptMemo;
            memo->setFocus();
            memo->selectAll();
            QTest::keyClicks(memo, "procedure " + routine + "; begin raise Exception.Create('kanca'); end;");
            QTest::mouseClick(TFToolForm::Current()->sbtSave, Qt::LeftButton);
            designerOf(f.get())->CloseToolForm();
        }
        QVERIFY(
            fx.scalar("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='" + form.mid(1) + "'").contains(routine));
        auto f = open();
        const QString code = form == "TFUser" ? "ALI" : "MUTFAK";
        QVERIFY(f->tDBG->Locate("KODU", code));
        RunGuarded([&] {
            if (routine == "onRecordBeforePost") {
                auto* edit = static_cast<TFUser*>(f.get())->ESifre;
                f->tDBG->Edit();
                edit->setFocus();
                QTest::keyClicks(edit, "gizli");
                f->tDBG->Post();
            } else {
                f->tDBG->Delete();
            }
        });
        QVERIFY2(fx.shownMessages().filter("kanca").size() == 1, qPrintable(fx.shownMessages().join('|')));
        if (routine == "onRecordBeforePost") {
            QVERIFY(fx.scalar("SELECT SIFRESI FROM [USER] WHERE KODU='ALI'") != "KUS");
        } else {
            QCOMPARE(fx.scalar("SELECT COUNT(*) FROM [USER] WHERE KODU='" + code + "'"), QStringLiteral("0"));
            QCOMPARE(fx.scalar("SELECT COUNT(*) FROM USERD WHERE KODU='" + code + "'"), QStringLiteral("0"));
        }
    }
};

QTEST_MAIN(TestDesignBind)
#include "tst_designbind.moc"
