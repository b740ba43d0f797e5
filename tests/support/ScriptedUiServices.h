#pragma once
#include "UiServices.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <optional>

// A stand-in for the user: answers every dialog from a script of answers given in advance and
// records what was asked. A dialog with no answer scripted gets its default (the first
// button or the one mbDefaultNo names, an unchanged input, mrCancel for a modal form) and is
// still recorded.
class ScriptedUiServices : public UiServices {
public:
    struct Call {
        // kind: "messageBox", "showMessage", "inputQuery", "runModal", "chooseDatabase", "pickItem",
        // "saveFileName", "openFileName", "chooseFont" or "printerSetup".
        QString kind;
        QString text;    // message, prompt, the dialog's objectName, a file dialog's folder
        QString caption; // caption or dialog title
        MsgIcon icon = MsgIcon::None;
        unsigned buttons = 0;
    };
    // What a modal dialog does when it runs: may press its buttons; returns the modal result.
    using ModalHandler = std::function<int(QDialog*)>;

    void answer(int modalResult) { m_answers << QVariant(modalResult); }
    void answerInput(const QString& value) { m_answers << QVariant(value); }
    void answerInputCancel() { m_answers << QVariant(QStringLiteral("\x01cancel")); }
    void onModal(ModalHandler h) { m_modal << std::move(h); }
    // File, font and printer choices, each in a queue of its own; an empty file name, or no
    // answer left, cancels.
    void answerFile(const QString& path) { m_files << path; }
    void answerFont(const FontChoice& font) { m_fonts << font; }
    void answerFontCancel() { m_fonts << std::nullopt; }
    void answerPrinter(const PrinterChoice& printer) { m_printers << printer; }
    void answerPrinterCancel() { m_printers << std::nullopt; }

    const QList<Call>& calls() const { return m_calls; }
    QStringList texts() const;
    void clear() {
        m_calls.clear();
        m_answers.clear();
        m_modal.clear();
        m_files.clear();
        m_fonts.clear();
        m_printers.clear();
    }
    int pendingAnswers() const { return int(m_answers.size()); }

    int messageBox(const QString& text, const QString& caption, MsgIcon icon, unsigned buttons) override;
    void showMessage(const QString& text) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value, bool password) override;
    int runModal(QDialog* dialog) override;
    int chooseDatabase() override;
    int pickItem(const QString& caption, const QStringList& items, int current) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    bool chooseFont(FontChoice& font, bool fixedPitch) override;
    bool printerSetup(PrinterChoice& printer) override;

private:
    bool takeInt(int& out);
    QList<Call> m_calls;
    QList<QVariant> m_answers;
    QList<ModalHandler> m_modal;
    QList<QString> m_files;
    QList<std::optional<FontChoice>> m_fonts;
    QList<std::optional<PrinterChoice>> m_printers;
};
