// Keys typed into an open editor of the list and record forms (a grid cell, the filter row,
// the record form's filter edits and quick find): the editor takes every key it has a meaning
// for, and the form's own use of the keys (first or last record) waits until none is open.
#include "RecordFormFixture.h"

#include "GridFilterRow.h"
#include "StdGridView.h"
#include "TypeText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>

using namespace recordformtest;

namespace {

void focus(QWidget* w) {
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(w->hasFocus());
}

// The key (with its modifiers) a row presses between two pieces of typing.
struct KeyPress {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

KeyPress keyOf(const QString& name) {
    static const QHash<QString, KeyPress> keys{{"Home", {Qt::Key_Home, Qt::NoModifier}},
                                               {"End", {Qt::Key_End, Qt::NoModifier}},
                                               {"Left", {Qt::Key_Left, Qt::NoModifier}},
                                               {"Ctrl+A", {Qt::Key_A, Qt::ControlModifier}},
                                               {"Delete", {Qt::Key_Delete, Qt::NoModifier}}};
    return keys.value(name);
}

} // namespace

class tst_EditorKeys : public QObject {
    Q_OBJECT
private slots:
    void openEditorTakesItsKeys_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("expected");
        struct Case {
            const char* key;
            const char* before;
            const char* after;
            const char* expected;
        };
        // Home: the caret to the start; End after a Home: back to the end; Ctrl+A selects all;
        // Delete after a Home takes the first letter.
        const Case cases[] = {{"Home", "ahin", "Ş", "Şahin"},
                              {"End", "Kay", "a", "Kaya"},
                              {"Left", "Sahn", "i", "Sahin"},
                              {"Ctrl+A", "xyz", "Ece", "Ece"},
                              {"Delete", "Xmre", "E", "Emre"}};
        for (const char* editor : {"list form: grid cell", "list form: filter row",
                                   "record form: filter edit", "record form: quick find"})
            for (const Case& c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(editor, c.key)))
                    << QString(editor) << QString(c.before) << QString(c.key) << QString(c.after)
                    << QString(c.expected);
    }
    void openEditorTakesItsKeys() {
        QFETCH(QString, editor);
        QFETCH(QString, before);
        QFETCH(QString, key);
        QFETCH(QString, after);
        QFETCH(QString, expected);
        RecordFormFixture fx;
        std::unique_ptr<TFRes> list;
        std::unique_ptr<TFResAdo> record;
        TDataSet* rows = nullptr;
        QLineEdit* line = nullptr;
        if (editor.startsWith("list form")) {
            list = fx.listformtest::ListFormFixture::make([](TFRes* r) {
                r->PStdT->setWindowTitle(QString());
                r->SDTP1->setProperty("Tag", 0);
                r->tDBG->eColumns = QStringLiteral("KNO, ODANO, DURUM, MADI1");
            });
            rows = list->tDBG;
            StdGridColumn* name = list->DBG->columnByFieldName("MADI1");
            rows->setRecNo(2);
            if (editor.endsWith("filter row")) {
                list->DBG->filterRow()->enter(name);
                line = qobject_cast<QLineEdit*>(list->DBG->filterRow()->editor());
            } else {
                focus(list->DBG);
                list->DBG->focusRecord(1, name);
                static_cast<QAbstractItemView*>(list->DBG.data())->edit(list->DBG->currentIndex());
                line = qobject_cast<QLineEdit*>(list->DBG->cellEditor());
            }
        } else {
            record = fx.makeLaidOut();
            rows = record->tDBG;
            rows->setRecNo(2);
            line = editor.endsWith("quick find") ? record->EAra : record->filterEdit("MADI1");
        }
        QVERIFY(line);
        focus(line);
        line->selectAll();
        testsupport::typeText(line, before);
        const KeyPress k = keyOf(key);
        if (key == "Delete") QTest::keyClick(line, Qt::Key_Home);
        if (key == "End") QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClick(line, k.key, k.mods);
        testsupport::typeText(line, after);
        QCOMPARE(line->text(), expected);
        QVERIFY(line->isVisible());
        // The form did not take the key to move the list.
        QCOMPARE(rows->RecNo(), 2);
        if (editor.endsWith("grid cell")) {
            QTest::keyClick(line, Qt::Key_Return);
            QTRY_COMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5002"), expected);
        }
    }

    // With no editor open, Home and End are the form's: the list's first and last record.
    void withNoEditorHomeAndEndMoveTheList() {
        RecordFormFixture fx;
        auto list = fx.listformtest::ListFormFixture::make();
        focus(list->DBG);
        QTest::keyClick(list->DBG, Qt::Key_End);
        QCOMPARE(list->tDBG->RecNo(), list->tDBG->RecordCount());
        QTest::keyClick(list->DBG, Qt::Key_Home);
        QCOMPARE(list->tDBG->RecNo(), 1);
        list.reset();
        auto record = fx.makeLaidOut();
        focus(record->DBG);
        QTest::keyClick(record->DBG, Qt::Key_End);
        QCOMPARE(record->tDBG->RecNo(), record->tDBG->RecordCount());
        QTest::keyClick(record->DBG, Qt::Key_Home);
        QCOMPARE(record->tDBG->RecNo(), 1);
    }
};

QTEST_MAIN(tst_EditorKeys)
#include "tst_editorkeys.moc"
