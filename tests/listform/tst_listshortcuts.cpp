// Every action of the list form that has a shortcut fires from its key with the focus anywhere
// in the form: the grid, the filter row, a box of the record page. Keys an open editor has a
// meaning for (Ctrl+A) stay the editor's there.
#include "ListFormFixture.h"

#include "FsdmGlobals.h"
#include "GridFilterRow.h"
#include "StdGridView.h"
#include "TDBEdit.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLayout>
#include <QSignalSpy>

using namespace listformtest;

namespace {

// Shared setup for the data rows and for each run: four list fields, and an EMADI1 box bound to
// dsDBG in Panel3, which gives the record page a text box to focus.
void recordBox(TFRes* r) {
    r->PStdT->setWindowTitle(QString());
    r->SDTP1->setProperty("Tag", 0);
    r->tDBG->eColumns = QStringLiteral("KNO, ODANO, DURUM, MADI1");
    auto* name = new TDBEdit(r->Panel3);
    name->setObjectName(QStringLiteral("EMADI1"));
    name->setDataSource(r->dsDBG);
    name->setDataField(QStringLiteral("MADI1"));
    r->Panel3->layout()->addWidget(name);
}

QList<QAction*> shortcutActions(QWidget* form) {
    QList<QAction*> out;
    for (QAction* a : form->findChildren<QAction*>())
        if (!a->shortcut().isEmpty() && !a->objectName().isEmpty() && !out.contains(a)) out << a;
    return out;
}

} // namespace

class tst_ListShortcuts : public QObject {
    Q_OBJECT
private slots:
    void everyShortcutFires_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("action");
        QStringList names;
        {
            ListFormFixture fx;
            auto f = fx.make(recordBox);
            for (QAction* a : shortcutActions(f.get()))
                names << a->objectName();
        }
        // Guards the list itself: without it, an empty list would yield no rows and the test would
        // pass with nothing checked.
        QVERIFY(names.contains("btnKaydetYeni") && names.contains("btnFormKapat"));
        // Each action name is tried from all three places, giving three rows per action.
        for (const char* place : {"grid", "filter row", "record page"})
            for (const QString& n : names)
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(place, n))) << QString(place) << n;
    }
    void everyShortcutFires() {
        QFETCH(QString, place);
        QFETCH(QString, action);
        // Kept and put back at the end, since firing an action of this form may change the global
        // language code.
        const QString language = LanguageCode;
        ListFormFixture fx;
        auto f = fx.make(recordBox);
        // The shortcuts fire only in the active window, so the form is made active first.
        QApplication::setActiveWindow(f.get());
        QAction* a = nullptr;
        for (QAction* x : shortcutActions(f.get()))
            if (x->objectName() == action) a = x;
        QVERIFY(a);
        QWidget* target = nullptr;
        if (place == "grid") {
            target = f->DBG;
        } else if (place == "filter row") {
            // Opens the filter row's editor on MADI1; that editor becomes the focus target.
            f->DBG->filterRow()->enter(f->DBG->columnByFieldName("MADI1"));
            target = f->DBG->filterRow()->editor();
        } else {
            f->RecordShow();
            target = f->findChild<TDBEdit*>("EMADI1");
        }
        QVERIFY(target);
        target->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(target->hasFocus());
        QSignalSpy fired(a, &QAction::triggered);
        // Only the first key of the sequence is sent.
        const QKeyCombination key = a->shortcut()[0];
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        // Ctrl+A in a text box selects its text.
        const bool editorsOwn = place != "grid" && key == QKeyCombination(Qt::ControlModifier, Qt::Key_A);
        QCOMPARE(fired.count(), editorsOwn ? 0 : 1);
        LanguageCode = language;
    }
};

QTEST_MAIN(tst_ListShortcuts)
#include "tst_listshortcuts.moc"
