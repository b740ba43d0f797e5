#pragma once
#include "TFormML.h"

class QPlainTextEdit;

// A plain modal editor for a piece of script (a menu command): the text, a compile check on
// the script interface the command runs with, "Tamam" and "İptal".
class ScriptTextEditor : public TFormML {
    Q_OBJECT
public:
    explicit ScriptTextEditor(QWidget* parent = nullptr);

    void setScript(const QString& text);
    QString script() const;
    // Compiles the text; a compile error is shown with its line and the cursor goes there.
    bool CheckScript();

    QPlainTextEdit* Memo = nullptr;

protected:
    void buildComponents() override;
    void FormClose() override;
};
