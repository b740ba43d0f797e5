#pragma once
// A RES list form with a designed editor on it and the object inspector window over it, the
// inspector's instance set straight to the editor; the script memo is a plain editor.
#include "DesignFixture.h"
#include "TADODataSet.h"
#include "TDataSource.h"
#include "TFObjectInspector.h"
#include "TMDesigner.h"
#include "TMInspector.h"
#include "TcxDBTextEdit.h"
#include "TcxDataBinding.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace designtest {

struct InspectorFixture : DesignFixture {
    std::unique_ptr<TFRes> form;
    QPointer<TFObjectInspector> window;
    TMInspector* inspector = nullptr;
    QPlainTextEdit memo;
    TcxDBTextEdit* edit = nullptr;

    // build adds the form's own components (data sets, data sources) before the editor.
    explicit InspectorFixture(const std::function<void(TFRes*)>& build = {}, const QString& scriptText = {}) {
        script(scriptText);
        form = makeWithButton_([build](TFRes* f) {
            if (build) build(f);
            auto* e = new TcxDBTextEdit(f->Panel3);
            e->setObjectName(QStringLiteral("edDesigned"));
            e->setGeometry(16, 16, 120, 21);
            TMDesigner::MarkDesigned(e);
        });
        edit = form->findChild<TcxDBTextEdit*>(QStringLiteral("edDesigned"));
        memo.setPlainText(scriptText);
        window = new TFObjectInspector;
        window->create();
        inspector = new TMInspector;
        window->SetInspector(inspector);
        window->SetConnection(fsdm->DB);
        inspector->SetRoot(form->Panel3);
        inspector->SetScripter(designerOf(form.get())->Scripter());
        inspector->SetEditor(&memo);
        inspector->SetInstance(edit);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.data())) qWarning("inspector not exposed");
    }
    ~InspectorFixture() {
        delete window.data();
        form.reset();
    }

    std::unique_ptr<TFRes> makeWithButton_(const std::function<void(TFRes*)>& more) {
        return make([more](TFRes* f) {
            auto* btn = new QPushButton(QStringLiteral("Test"), f->Panel3);
            btn->setObjectName(QStringLiteral("btnTest"));
            auto* log = new QLabel(f->Panel3);
            log->setObjectName(QStringLiteral("lblLog"));
            PublishedEvents::SetEventHandler(btn, QStringLiteral("OnClick"), [log](QObject*) {
                log->setText(log->text() + QLatin1Char('O'));
            });
            more(f);
        });
    }

    int index(const QString& path) const { return inspector->IndexOfPath(path); }
    // Types into a row's editor and commits with Enter, as the user does.
    void type(const QString& path, const QString& text) {
        QWidget* w = inspector->ValueEditor(index(path));
        QLineEdit* line = qobject_cast<QLineEdit*>(w);
        if (auto* box = qobject_cast<QComboBox*>(w)) line = box->lineEdit();
        if (!line) {
            qWarning("no line editor on %s", qPrintable(path));
            return;
        }
        line->setFocus();
        line->selectAll();
        // QTest types ASCII keys only; other letters go in as a paste would put them.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(line, text);
        else
            line->insert(text);
        QTest::keyClick(line, Qt::Key_Return);
    }
    // Picks an entry of a fixed drop-down (a Boolean or an enumeration).
    void pick(const QString& path, const QString& text) {
        auto* box = qobject_cast<QComboBox*>(inspector->ValueEditor(index(path)));
        if (!box) return;
        box->setFocus();
        const int at = box->findText(text);
        // Keys move a closed combo's current entry and emit activated as a choice does.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < at; ++i)
            QTest::keyClick(box, Qt::Key_Down);
    }
    QStringList dropDownItems(const QString& path) {
        auto* box = qobject_cast<QComboBox*>(inspector->ValueEditor(index(path)));
        if (!box) return {QStringLiteral("<no drop-down>")};
        box->showPopup();
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        box->hidePopup();
        return items;
    }
};

} // namespace designtest
