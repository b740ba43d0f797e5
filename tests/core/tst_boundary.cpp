#include "AppHome.h"
#include "Errors.h"
#include "ScriptedUiServices.h"
#include "TApplication.h"

#include <QPushButton>
#include <QtTest>

// The one exception boundary: user errors are shown, aborts are silent, and nothing leaves an
// event handler.
class TestBoundary : public QObject {
    Q_OBJECT
private slots:
    void guardedHandlers() {
        ScriptedUiServices ui;
        SetUi(&ui);
        RunGuarded([] { throw EUserError("Oda Numarası Seçiniz!.."); });
        RunGuarded([] { Abort(); });
        RunGuarded([] { throw std::runtime_error("disk full"); });
        QCOMPARE(ui.texts(), (QStringList{QString::fromUtf8("Oda Numarası Seçiniz!.."), "disk full"}));
        QCOMPARE(int(ui.calls()[0].icon), int(MsgIcon::Error));
        QCOMPARE(ui.calls()[0].caption, ApplicationTitle());
        QVERIFY_THROWS_EXCEPTION(EProgramExit, RunGuarded([] { throw EProgramExit(0); }));
        SetUi(nullptr);
    }

    // A click handler is connected through the guard, as the program's are: its exception
    // stops there and never unwinds through Qt's mouse handling, which does not clean up
    // after it.
    void clickHandlersStopAtTheBoundary() {
        ScriptedUiServices ui;
        SetUi(&ui);
        QPushButton b;
        b.show();
        int clicks = 0;
        auto c = QObject::connect(&b, &QPushButton::clicked, [&] {
            RunGuarded([&] {
                ++clicks;
                throw EUserError("Hata");
            });
        });
        QTest::mouseClick(&b, Qt::LeftButton);
        QObject::disconnect(c);
        QObject::connect(&b, &QPushButton::clicked, [&] {
            RunGuarded([&] {
                ++clicks;
                Abort();
            });
        });
        QTest::mouseClick(&b, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(ui.texts(), QStringList{"Hata"});
        SetUi(nullptr);
    }

    // The application object is the last boundary for an event handler that throws.
    void applicationCatchesWhatAnEventHandlerThrows() {
        auto* app = qobject_cast<TApplication*>(QCoreApplication::instance());
        QVERIFY(app);
        ScriptedUiServices ui;
        SetUi(&ui);
        class Thrower : public QObject {
        public:
            bool abort = false;
            bool event(QEvent* e) override {
                if (e->type() != QEvent::User) return QObject::event(e);
                if (abort) Abort();
                throw EUserError("Hata");
            }
        } thrower;
        QEvent user(QEvent::User);
        QVERIFY(!QCoreApplication::sendEvent(&thrower, &user));
        thrower.abort = true;
        QVERIFY(!QCoreApplication::sendEvent(&thrower, &user));
        QCOMPARE(ui.texts(), QStringList{"Hata"});
        SetUi(nullptr);
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TestBoundary t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_boundary.moc"
