// The end of a design session, by every way out of design mode: the close question on each,
// "Hayır" putting back every stored column of the form's own controls (the form's own
// controls inside designed panels included), inspector edits still open when a tool command
// runs, and tab orders that come back after a reopen.
#include "SurfaceFixture.h"

#include "ControlProperties.h"
#include "FormDesignerLink.h"
#include "TMInspector.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace surfacetest;

namespace {
const QString kQuestion = QStringLiteral("Değişiklikleri kaydetmek istiyor musunuz ?");

int questions(const SurfaceFixture& fx) {
    int n = 0;
    for (const auto& c : fx.ui.calls())
        if (c.text.contains(kQuestion)) ++n;
    return n;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Types into an inspector row's editor; with enter false the edit is left open.
void typeInInspector(TMInspector* inspector, const QString& path, const QString& text, bool enter) {
    QWidget* w = inspector->ValueEditor(inspector->IndexOfPath(path));
    auto* line = qobject_cast<QLineEdit*>(w);
    QVERIFY2(line, qPrintable(path));
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
    if (enter) QTest::keyClick(line, Qt::Key_Return);
}
} // namespace

class TestDesignSession : public QObject {
    Q_OBJECT
private slots:
    // Every way out of design mode asks once when something changed; Evet saves, Hayır puts
    // the stored design back, İptal keeps design mode (and, for another form's design, does
    // not start it).
    void everyWayOutAsks_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        const QStringList ways{"tool window closed", "another form designed", "script editor closed",
                               "designed form closed"};
        const QList<QPair<const char*, int>> answers{{"Evet", mrYes}, {"Hayır", mrNo}, {"İptal", mrCancel}};
        for (const QString& w : ways)
            for (const auto& a : answers)
                QTest::newRow(qPrintable(w + " / " + a.first)) << w << a.second;
    }
    void everyWayOutAsks() {
        QFETCH(QString, way);
        QFETCH(int, answer);
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Right);
        QCOMPARE(fx.find("lblA")->x(), 241);
        std::unique_ptr<TFRes> other;
        fx.ui.answer(answer);
        if (way == "tool window closed") {
            fx.tool()->close();
        } else if (way == "another form designed") {
            other = fx.make();
            other->setObjectName("FRes2");
            designtest::designerOf(other.get())->StartDesign(true);
        } else if (way == "script editor closed") {
            QString text = "begin end.";
            fx.ui.onModal([](QDialog*) { return int(mrOk); }); // the editor, closed by the user
            CurrentFormDesignerLink()->editScript(fx.form.get(), text);
        } else {
            fx.form->close();
        }
        settle();
        QCOMPARE(questions(fx), 1);
        const bool kept = answer == mrCancel;
        QCOMPARE(fx.component()->IsDesigning(), kept);
        if (way == "another form designed")
            QCOMPARE(designtest::designerOf(other.get())->IsDesigning(), !kept);
        if (way == "designed form closed") QCOMPARE(fx.form->isVisible(), kept);
        QCOMPARE(fx.stored("lblA", "SOL").toInt(), answer == mrYes ? 241 : 240);
        // Hayır shows the stored design again; İptal leaves the work as it is.
        QCOMPARE(fx.find("lblA")->x(), answer == mrNo ? 240 : 241);
        if (kept) {
            fx.ui.answer(mrNo);
            fx.close();
        }
        if (other) {
            designtest::designerOf(other.get())->CloseToolForm();
            other.reset();
            settle();
        }
    }

    // "Hayır" puts back every column a save stores for the form's own controls, from the
    // same mapping the save writes.
    void hayirPutsBackEveryStoredColumn_data() {
        QTest::addColumn<QString>("column");
        QTest::newRow("CAPTION") << "CAPTION";
        QTest::newRow("SOL") << "SOL";
        QTest::newRow("GENISLIK") << "GENISLIK";
        QTest::newRow("GORUNUR") << "GORUNUR";
        QTest::newRow("PARENT") << "PARENT";
    }
    void hayirPutsBackEveryStoredColumn() {
        QFETCH(QString, column);
        SurfaceFixture fx;
        fx.open();
        auto* button = fx.find<QPushButton>("btnTest");
        const FormDesignRow before = FormDesignRow::FromControl(button, "FRes");
        fx.click(fx.centre("btnTest"));
        TMInspector* inspector = fx.component()->Inspector();
        QVERIFY(inspector);
        if (column == "CAPTION")
            typeInInspector(inspector, "Caption", "Yeni Yazi", true);
        else if (column == "SOL")
            typeInInspector(inspector, "Left", "333", true);
        else if (column == "GENISLIK")
            typeInInspector(inspector, "Width", "140", true);
        else if (column == "GORUNUR") {
            ControlProperties::Set(button, "Visible", false);
            fx.tool()->AddChangedControl(button);
        } else
            fx.drag(fx.centre("btnTest"), fx.centre("pnlBox"));
        QVERIFY2(FormDesignRow::FromControl(button, "FRes").value(column) != before.value(column),
                 "the edit did not change the column");
        fx.ui.answer(mrNo);
        fx.tool()->close();
        settle();
        QCOMPARE(questions(fx), 1);
        const FormDesignRow after = FormDesignRow::FromControl(fx.find("btnTest"), "FRes");
        for (auto it = before.values.constBegin(); it != before.values.constEnd(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
        // Nothing of the undone edit reaches the next save.
        fx.component()->StartDesign(true);
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Right);
        fx.press(fx.tool()->sbtSave);
        QVERIFY(fx.stored("btnTest", "CLASSNAME").isEmpty());
    }

    // The form's own button, saved inside a designed panel: "Hayır" in a later session hands
    // it back to the design (the panel made again), never frees it.
    void hayirKeepsTheFormsOwnControlInADesignedPanel() {
        SurfaceFixture fx;
        fx.open();
        fx.drag(fx.centre("btnTest"), fx.centre("pnlBox"));
        QCOMPARE(fx.find("btnTest")->parentWidget()->objectName(), QStringLiteral("pnlBox"));
        fx.press(fx.tool()->sbtSave);
        fx.reopen(true);
        QPointer<QWidget> button = fx.find("btnTest");
        QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("pnlBox"));
        fx.click(fx.centre("lblA"));
        fx.key(Qt::Key_Right);
        fx.ui.answer(mrNo);
        fx.tool()->close();
        settle();
        QVERIFY(button);
        QCOMPARE(button.data(), fx.find("btnTest"));
        QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("pnlBox"));
        for (const QString& m : fx.shownMessages())
            QVERIFY2(!m.contains("sınıfı tanımlı değil"), qPrintable(m));
        // Its own handler still runs.
        QTest::mouseClick(qobject_cast<QAbstractButton*>(button.data()), Qt::LeftButton);
        QCOMPARE(fx.form->findChild<QLabel*>("lblLog")->text(), QStringLiteral("O"));
    }

    // A caption typed in the inspector and not yet entered is what every tool command sees.
    void toolCommandsTakeTheOpenInspectorEdit_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("copy button") << "copy button";
        QTest::newRow("Ctrl+Ins") << "Ctrl+Ins";
        QTest::newRow("save button") << "save button";
    }
    void toolCommandsTakeTheOpenInspectorEdit() {
        QFETCH(QString, command);
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.centre("lblA"));
        typeInInspector(fx.component()->Inspector(), "Caption", "Yeni", false);
        if (command == "copy button")
            fx.press(fx.tool()->sbtCopy);
        else if (command == "Ctrl+Ins")
            fx.key(Qt::Key_Insert, Qt::ControlModifier);
        else
            fx.press(fx.tool()->sbtSave);
        if (command == "save button") {
            QCOMPARE(fx.stored("lblA", "CAPTION"), QStringLiteral("Yeni"));
            return;
        }
        fx.click(fx.inPanel3(600, 400));
        fx.key(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(ControlProperties::Get(fx.find("cxLabel1"), "Caption").toString(), QStringLiteral("Yeni"));
    }

    // A caption given with the caption editor wins over the design row's caption after a
    // reopen; a caption saved in the designer later is the one that comes back.
    void captionEditorAndDesignAgree() {
        SurfaceFixture fx;
        fx.row("lblLog", "QLabel", "Panel3", 200, 300, 17, 80, true, 0, {{"CAPTION", "'Eski'"}});
        auto caption = [&] { return ControlProperties::Get(fx.find("lblLog"), "Caption").toString(); };
        fx.open(false);
        QCOMPARE(caption(), QStringLiteral("Eski"));
        fx.ui.answerInput("Yeni Ad");
        QTest::mouseDClick(fx.find("lblLog"), Qt::LeftButton);
        QCOMPARE(caption(), QStringLiteral("Yeni Ad"));
        fx.reopen(true);
        QCOMPARE(caption(), QStringLiteral("Yeni Ad"));
        fx.click(fx.centre("lblLog"));
        typeInInspector(fx.component()->Inspector(), "Caption", "Ucuncu", true);
        fx.press(fx.tool()->sbtSave);
        fx.reopen();
        QCOMPARE(caption(), QStringLiteral("Ucuncu"));
    }

    // Rows the designer never writes, as an edit of FORMDETAY in the form list may leave
    // them, are skipped with the loading message; the others still load.
    void rowsTheSaveNeverWritesAreSkipped_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("cls");
        QTest::newRow("the design root") << "Panel3"
                                         << "TPanel";
        QTest::newRow("the form's own name") << "FRes"
                                             << "TcxLabel";
        QTest::newRow("a composite's own part") << "qt_spinbox_lineedit"
                                                << "TMaskEdit";
    }
    void rowsTheSaveNeverWritesAreSkipped() {
        QFETCH(QString, object);
        QFETCH(QString, cls);
        SurfaceFixture fx;
        fx.row(object, cls, "pnlBox", 4, 4, 20, 20, false);
        fx.open(false);
        QWidget* page = fx.form->Panel3->parentWidget();
        QVERIFY(!fx.form->Panel3->isHidden());
        QCOMPARE(fx.form->Panel3->parentWidget(), page);
        QVERIFY(fx.find("pnlBox") && fx.find("lblA"));
        if (object == "FRes") QVERIFY(fx.form->findChildren<QWidget*>("FRes").isEmpty());
        bool told = false;
        for (const QString& m : fx.shownMessages())
            told = told || (m.contains("kayıt yüklenemedi ve atlandı") && m.contains(object));
        QVERIFY2(told, qPrintable(fx.shownMessages().join(" | ")));
    }

    // Copy and paste of the form's own button and label make designed controls of their kind.
    void formsOwnControlsCopyAndPaste_data() {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("cls");
        QTest::newRow("button") << "btnTest"
                                << "BitBtn1"
                                << "TBitBtn";
        QTest::newRow("label") << "lblLog"
                               << "cxLabel1"
                               << "TcxLabel";
    }
    void formsOwnControlsCopyAndPaste() {
        QFETCH(QString, original);
        QFETCH(QString, copy);
        QFETCH(QString, cls);
        SurfaceFixture fx;
        fx.open();
        ControlProperties::Set(fx.find(original), "Caption", "Kopya");
        fx.click(fx.centre(original));
        fx.key(Qt::Key_Insert, Qt::ControlModifier);
        fx.click(fx.inPanel3(600, 400));
        fx.key(Qt::Key_Insert, Qt::ShiftModifier);
        for (const QString& m : fx.shownMessages())
            QVERIFY2(!m.contains("yüklenemedi"), qPrintable(m));
        QWidget* made = fx.find(copy);
        QVERIFY(made);
        QCOMPARE(QString::fromLatin1(made->metaObject()->className()), cls);
        QCOMPARE(ControlProperties::Get(made, "Caption").toString(), QStringLiteral("Kopya"));
        fx.press(fx.tool()->sbtSave);
        QCOMPARE(fx.stored(copy, "CLASSNAME"), cls);
        fx.reopen();
        QVERIFY(fx.find(copy));
        QVERIFY(fx.find(original));
    }

    // The order left in the tab-order dialog is the order after a reopen, the first place too.
    void tabOrderComesBack_data() {
        QTest::addColumn<QString>("move");
        QTest::newRow("last to first") << "last to first";
        QTest::newRow("first to last") << "first to last";
        QTest::newRow("first down one") << "first down one";
    }
    void tabOrderComesBack() {
        QFETCH(QString, move);
        SurfaceFixture fx;
        fx.open();
        fx.click(fx.inPanel3(600, 400));
        QStringList listed;
        fx.ui.onForm = [&](QDialog* d) {
            auto* list = d->findChild<QListWidget*>("lbControls");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text().section(':', 0, 0);
            const int last = list->count() - 1;
            const bool fromLast = move == "last to first";
            list->setCurrentRow(fromLast ? last : 0);
            const int steps = move == "first down one" ? 1 : last;
            for (int i = 0; i < steps; ++i)
                QTest::mouseClick(d->findChild<QPushButton*>(fromLast ? "btnUp" : "btnDown"), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            return 1;
        };
        fx.press(fx.tool()->sbtTabOrder);
        QVERIFY2(listed.size() >= 3, qPrintable(listed.join(',')));
        auto order = [&] {
            QMap<int, QString> byPlace;
            for (const QString& name : listed)
                byPlace.insert(ControlProperties::TabOrder(fx.find(name)), name);
            return byPlace.values();
        };
        const QStringList saved = order();
        QVERIFY(saved != listed);
        fx.press(fx.tool()->sbtSave);
        fx.reopen();
        QCOMPARE(order(), saved);
    }
};

QTEST_MAIN(TestDesignSession)
#include "tst_designsession.moc"
