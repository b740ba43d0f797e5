/*
 * A modal plain-text editor for one script: buildComponents puts a monospace, non-wrapping memo
 * above a row of buttons, with the check button at the left and the ok and cancel buttons at the
 * right. The check button compiles the memo text in a fresh PascalScripter that has the script API
 * registered. It reports success, or moves the cursor to the error's line and shows the message.
 * setScript creates the form before it fills the memo, and closing the form only hides it.
 */
#include "ScriptTextEditor.h"

#include "Dialogs.h"
#include "Errors.h"
#include "PascalScripter.h"
#include "ScriptApi.h"
#include "Translate.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

ScriptTextEditor::ScriptTextEditor(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FScriptTextEditor"));
    setWindowTitle(QStringLiteral("Kaynak Kodu"));
    resize(640, 420);
}

void ScriptTextEditor::buildComponents() {
    auto* box = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    Memo->setFont(mono);
    box->addWidget(Memo, 1);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Keeps any button from becoming the default one when it takes the focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* check = button("btnDerle", QStringLiteral("Derle"));
    buttons->addStretch(1);
    QPushButton* ok = button("btnTamam", QStringLiteral("Tamam"));
    QPushButton* cancel = button("btnIptal", QStringLiteral("İptal"));
    box->addLayout(buttons);
    connect(check, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (CheckScript()) ShowInfo(Translate(QStringLiteral("Derleme başarılı")));
        });
    });
    connect(ok, &QPushButton::clicked, this, [this] { setModalResult(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { setModalResult(2); });
}

void ScriptTextEditor::FormClose() {
    CloseAction = caHide; // the caller owns the editor
}

void ScriptTextEditor::setScript(const QString& text) {
    // Memo stays null until buildComponents has run, so the form is created before the text is
    // set.
    create();
    Memo->setPlainText(text);
}

QString ScriptTextEditor::script() const {
    // Before the form is built there is no memo, and the script reads as an empty string.
    return Memo ? Memo->toPlainText() : QString();
}

bool ScriptTextEditor::CheckScript() {
    // A new scripter on each check, so a compile here never touches a scripter used elsewhere.
    PascalScripter scripter;
    RegisterScriptApi(scripter);
    scripter.setSource(script());
    try {
        scripter.compile();
        return true;
    } catch (const EScriptError& e) {
        if (e.line() > 0) {
            QTextCursor c(Memo->document()->findBlockByNumber(e.line() - 1));
            Memo->setTextCursor(c);
        }
        ShowError(ExceptionMessage(e));
        return false;
    }
}
