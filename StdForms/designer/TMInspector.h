#pragma once
#include "TMDesigner.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

class TMScripter;

// The property grid of the object inspector: the properties or the events of its instance.
class TMInspector : public QWidget {
    Q_OBJECT
public:
    enum { imProperties = 0, imEvents = 1 };

    explicit TMInspector(QWidget* parent = nullptr);
    ~TMInspector() override;

    QObject* Instance() const { return m_instance; }
    void SetInstance(QObject* instance);
    int Mode() const { return m_mode; }
    void SetMode(int mode);

    TMScripter* Scripter() const { return m_scripter; }
    void SetScripter(TMScripter* scripter) { m_scripter = scripter; }
    TMDesigner* Designer() const { return m_designer; }
    void SetDesigner(TMDesigner* designer) { m_designer = designer; }
    // The memo event routines are written in (the script IDE's).
    QPlainTextEdit* Editor() const { return m_editor; }
    void SetEditor(QPlainTextEdit* editor) { m_editor = editor; }
    // The designed form's root control.
    QWidget* Root() const { return m_root; }
    void SetRoot(QWidget* root) { m_root = root; }
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on) { m_multiSelect = on; }

private:
    QPointer<QObject> m_instance;
    int m_mode = imProperties;
    TMScripter* m_scripter = nullptr;
    QPointer<TMDesigner> m_designer;
    QPointer<QPlainTextEdit> m_editor;
    QPointer<QWidget> m_root;
    bool m_multiSelect = false;
};
