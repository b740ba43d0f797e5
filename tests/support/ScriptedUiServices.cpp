/*
 * Each dialog call is first recorded as a Call, then answered from queues the test filled in
 * advance: integer results and typed strings share one ordered queue, while modal handlers, file
 * names, fonts and printers each have their own. A method takes the head of the shared queue only
 * when it is of the kind that method expects, so a misordered script leaves the answer for a later
 * call. With nothing suitable queued, each method falls back to a fixed default.
 */
#include "ScriptedUiServices.h"

#include <QDialog>

QStringList ScriptedUiServices::texts() const {
    QStringList out;
    for (const Call& c : m_calls)
        out << c.text;
    return out;
}

// A string at the head stays for a later inputQuery; out is untouched when false is returned.
bool ScriptedUiServices::takeInt(int& out) {
    if (m_answers.isEmpty() || m_answers.first().typeId() != QMetaType::Int) return false;
    out = m_answers.takeFirst().toInt();
    return true;
}

int ScriptedUiServices::messageBox(const QString& text, const QString& caption, MsgIcon icon,
                                   unsigned buttons) {
    m_calls << Call{QStringLiteral("messageBox"), text, caption, icon, buttons};
    int r;
    if (takeInt(r)) return r;
    // Defaults in order: mbYes|mbNo|mbDefaultNo gives mrNo, mbYes|mbNo gives mrYes, any set with
    // mbOK gives mrOk, and a set with none of these gives mrCancel.
    if ((buttons & mbDefaultNo) && (buttons & mbNo)) return mrNo;
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    return mrCancel;
}

void ScriptedUiServices::showMessage(const QString& text) {
    m_calls << Call{QStringLiteral("showMessage"), text, QString(), MsgIcon::None, mbOK};
    // An integer queued here is taken and dropped, so a script may give one entry per message and
    // stay in step.
    int r;
    takeInt(r);
}

bool ScriptedUiServices::inputQuery(const QString& caption, const QString& prompt, QString& value,
                                    bool password) {
    m_calls << Call{QStringLiteral("inputQuery"), prompt, caption, MsgIcon::None, 0};
    // The cancel marker returns false with value unchanged; any other string becomes the typed
    // text.
    if (!m_answers.isEmpty() && m_answers.first().typeId() == QMetaType::QString) {
        QString v = m_answers.takeFirst().toString();
        if (v == QStringLiteral("\x01cancel")) return false;
        value = v;
        return true;
    }
    int r;
    // An integer instead confirms only when it is mrOk; with nothing queued the prompt is
    // confirmed as it stands.
    if (takeInt(r)) return r == mrOk;
    return true;
}

int ScriptedUiServices::runModal(QDialog* dialog) {
    m_calls << Call{QStringLiteral("runModal"), dialog->objectName(), dialog->windowTitle(), MsgIcon::None,
                    0};
    // Shown without a modal loop, so the dialog's show handling runs as for the user.
    dialog->show();
    int r = mrCancel;
    // A queued handler wins, and a queued integer then stays for a later call.
    if (!m_modal.isEmpty()) {
        ModalHandler h = m_modal.takeFirst();
        r = h(dialog);
    } else if (!takeInt(r)) {
        r = mrCancel;
    }
    dialog->hide();
    return r;
}

int ScriptedUiServices::chooseDatabase() {
    m_calls << Call{QStringLiteral("chooseDatabase"), QString(), QString(), MsgIcon::None, 0};
    int r;
    if (takeInt(r)) return r;
    return mrCancel;
}

int ScriptedUiServices::pickItem(const QString& caption, const QStringList& items, int current) {
    m_calls << Call{QStringLiteral("pickItem"), items.join(u'\n'), caption, MsgIcon::None, 0};
    int r;
    if (takeInt(r)) return r;
    return -1;
}

QString ScriptedUiServices::saveFileName(const QString& caption, const QString& folder, const QString&,
                                         const QString&) {
    m_calls << Call{QStringLiteral("saveFileName"), folder, caption, MsgIcon::None, 0};
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedUiServices::openFileName(const QString& caption, const QString& folder, const QString&) {
    m_calls << Call{QStringLiteral("openFileName"), folder, caption, MsgIcon::None, 0};
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

bool ScriptedUiServices::chooseFont(FontChoice& font, bool fixedPitch) {
    m_calls << Call{QStringLiteral("chooseFont"), font.family,
                    fixedPitch ? QStringLiteral("fixed") : QString(), MsgIcon::None, 0};
    std::optional<FontChoice> answer = m_fonts.isEmpty() ? std::nullopt : m_fonts.takeFirst();
    if (!answer) return false;
    font = *answer;
    return true;
}

bool ScriptedUiServices::printerSetup(PrinterChoice& printer) {
    m_calls << Call{QStringLiteral("printerSetup"), printer.printerName, QString(), MsgIcon::None, 0};
    std::optional<PrinterChoice> answer = m_printers.isEmpty() ? std::nullopt : m_printers.takeFirst();
    if (!answer) return false;
    printer = *answer;
    return true;
}
