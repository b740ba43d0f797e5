// The key-down preview of the multi-language base form: the form sees a key before the focused
// control and may consume it; the keys it takes first beat a shortcut of the window, which
// would otherwise run instead of the key press.
#include "ScriptedUiServices.h"
#include "TFormML.h"
#include "UiServices.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

// A control counting the keys it got.
class CountingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() != Qt::Key_Control) keys << e->key();
        QLineEdit::keyPressEvent(e);
    }
};

class TFKeys : public TFormML {
    Q_OBJECT
public:
    QList<int> downs, ups;
    QList<int> consume;
    CountingEdit* edit = nullptr;
    QTreeWidget* tree = nullptr;
    QAction* deleteAction = nullptr;
    int deletes = 0;

protected:
    void buildComponents() override {
        setObjectName(QStringLiteral("FKeys"));
        auto* lay = new QVBoxLayout(this);
        edit = new CountingEdit(this);
        tree = new QTreeWidget(this);
        for (const char* t : {"a", "b", "c"})
            new QTreeWidgetItem(tree, QStringList{QString::fromLatin1(t)});
        lay->addWidget(edit);
        lay->addWidget(tree);
        // A shortcut of the window on a key the form handles itself.
        deleteAction = new QAction(this);
        deleteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
        addAction(deleteAction);
        connect(deleteAction, &QAction::triggered, this, [this] { ++deletes; });
    }
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override {
        TFormML::FormKeyDown(key, shift);
        if (key == Qt::Key_Control) return; // pressed on its own before the key it modifies
        downs << key;
        if (consume.contains(key)) key = 0;
    }
    void FormKeyUp(int key, Qt::KeyboardModifiers shift) override {
        TFormML::FormKeyUp(key, shift);
        if (key != Qt::Key_Control) ups << key;
    }
};

class TestKeyPreview : public QObject {
    Q_OBJECT
    ScriptedUiServices ui;
    std::unique_ptr<TFKeys> form;

    void focus(QWidget* w) {
        w->setFocus();
        QTRY_VERIFY(w->hasFocus());
    }

private slots:
    void init() {
        SetUi(&ui);
        form = std::make_unique<TFKeys>();
        form->create();
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() {
        form.reset();
        SetUi(nullptr);
    }

    void consumedKeyNeverReachesTheControl() {
        form->consume = {Qt::Key_F5, Qt::Key_A};
        focus(form->edit);
        QTest::keyClick(form->edit, Qt::Key_A);
        QTest::keyClick(form->edit, Qt::Key_B);
        QCOMPARE(form->edit->text(), QString("b"));
        QCOMPARE(form->edit->keys, QList<int>{Qt::Key_B});
        // Once per key, though an ignored key travels on to the parents.
        QTest::keyClick(form->edit, Qt::Key_F5);
        QTest::keyClick(form->edit, Qt::Key_F6);
        QCOMPARE(form->downs, (QList<int>{Qt::Key_A, Qt::Key_B, Qt::Key_F5, Qt::Key_F6}));
        QCOMPARE(form->ups, (QList<int>{Qt::Key_B, Qt::Key_F6})); // only keys not consumed
        QCOMPARE(form->edit->keys, (QList<int>{Qt::Key_B, Qt::Key_F6}));
    }

    void formKeysBeatTheWindowsShortcuts_data() {
        QTest::addColumn<bool>("consumed");
        QTest::newRow("consumed") << true;
        QTest::newRow("passed on") << false;
    }
    void formKeysBeatTheWindowsShortcuts() {
        QFETCH(bool, consumed);
        if (consumed) form->consume = {Qt::Key_Delete};
        for (QWidget* w : {static_cast<QWidget*>(form->edit), static_cast<QWidget*>(form->tree)}) {
            form->downs.clear();
            focus(w);
            QTest::keyClick(w, Qt::Key_Delete, Qt::ControlModifier);
            QCOMPARE(form->downs, QList<int>{Qt::Key_Delete});
            QCOMPARE(form->deletes, 0); // the shortcut did not take the key first
        }
        QCOMPARE(form->edit->keys, consumed ? QList<int>{} : QList<int>{Qt::Key_Delete});
        // A key the form does not take first is the shortcut's as usual.
        form->deleteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        QTest::keyClick(form->edit, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(form->deletes, 1);
    }

    void homeAndEndReachTheFormBeforeAView() {
        form->consume = {Qt::Key_End};
        focus(form->tree);
        form->tree->setCurrentItem(form->tree->topLevelItem(1));
        QTest::keyClick(form->tree, Qt::Key_End);
        QCOMPARE(form->tree->currentItem(), form->tree->topLevelItem(1)); // consumed
        QTest::keyClick(form->tree, Qt::Key_Home);
        QCOMPARE(form->tree->currentItem(), form->tree->topLevelItem(0)); // passed on
        QCOMPARE(form->downs, (QList<int>{Qt::Key_End, Qt::Key_Home}));
    }
};

QTEST_MAIN(TestKeyPreview)
#include "tst_keypreview.moc"
