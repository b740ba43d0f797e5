#include "Errors.h"
#include "ScriptedUiServices.h"
#include "AppHome.h"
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

    void applicationCatchesWhatAHandlerThrows() {
        auto* app = qobject_cast<TApplication*>(QCoreApplication::instance());
        QVERIFY(app);
        ScriptedUiServices ui;
        SetUi(&ui);
        QPushButton b;
        b.show();
        auto c = QObject::connect(&b, &QPushButton::clicked, [] { throw EUserError("Hata"); });
        QTest::mouseClick(&b, Qt::LeftButton);
        QObject::disconnect(c);
        QObject::connect(&b, &QPushButton::clicked, [] { Abort(); });
        QTest::mouseClick(&b, Qt::LeftButton);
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
