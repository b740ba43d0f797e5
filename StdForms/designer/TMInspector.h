#pragma once
#include "InspectorRow.h"
#include "TMDesigner.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>

class QLineEdit;
class QTableWidget;
class TMScripter;

// The property grid of the object inspector: the properties or the events of its instance.
// Properties are the Delphi ones every control has, then what the class publishes, with the
// DataBinding and Properties sub-objects as rows of their own ("DataBinding.DataField"), all
// in name order. The window hosting it takes part through the four handlers.
class TMInspector : public QWidget {
    Q_OBJECT
public:
    enum { imProperties = 0, imEvents = 1 };
    enum ButtonType { btNone, btDropDown };

    explicit TMInspector(QWidget* parent = nullptr);
    ~TMInspector() override;

    QObject* Instance() const { return m_instance; }
    void SetInstance(QObject* instance);
    int Mode() const { return m_mode; }
    void SetMode(int mode);
    // Changes of instance and mode inside the bracket build the rows once, at its end.
    void BeginUpdate();
    void EndUpdate();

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
    // The form whose components the rows name: the form designer's, else the root's window.
    QWidget* DesignedForm() const;

    // Rows by index and by full path ("DataBinding.DataSource"); -1 / nullptr when none.
    int RowCount() const { return int(m_rows.size()); }
    InspectorRow* Rows(int index);
    int IndexOfPath(const QString& fullPath) const;
    InspectorRow* RowByPath(const QString& fullPath);
    // What the row shows: the value's text, or the routine bound to an event.
    QString RowText(int index) const;
    ButtonType GetButtonType(int index) const;
    QStringList ValuesList(int index) const;
    // The user's edit of a row: OnSetValue may change the text, then the row takes it and
    // OnUpdate runs. SetValue raises what fails; ApplyValue shows it and returns false.
    void SetValue(int index, QString text);
    bool ApplyValue(int index, const QString& text);
    // The value editor of a row (a line edit or a drop-down), nullptr for headings.
    QWidget* ValueEditor(int index) const;
    QTableWidget* Grid() const { return m_grid; }
    // Builds the rows again from the instance.
    void Rebuild();
    // Writes an edit typed into a row but not yet committed (no Enter, no focus change) to
    // the control and row it was begun on. Runs before the rows change, so a change of the
    // selection never carries the text over to another control.
    void CommitPendingEdit();
    // Shows the rows' values again from the instance, leaving an edit the user has begun.
    void RefreshValues() { refreshValues(true); }

    std::function<void(int index)> OnUpdate;
    std::function<void(int index, ButtonType& type)> OnGetButtonType;
    std::function<void(int index, QStringList& list)> OnGetValuesList;
    std::function<void(int index, QString& value)> OnSetValue;

protected:
    // The instance's moves and resizes, by mouse, keys or dialog, show in the rows as they
    // happen: a stale Left or Width would be written back by the next focus change.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPropertyRows();
    void buildEventRows();
    void addPublished(QObject* target, const QString& prefix);
    void makeEditor(int index);
    void refreshValues(bool keepPending = false);
    // The line editor of a row's value editor (a combo's own), nullptr when none.
    QLineEdit* lineEditor(int index) const;
    void storeValue(int index, const QString& text);
    void rename(const QString& name);
    void bindEvent(const QString& event, const QString& routine);

    QPointer<QObject> m_instance;
    int m_mode = imProperties;
    TMScripter* m_scripter = nullptr;
    QPointer<TMDesigner> m_designer;
    QPointer<QPlainTextEdit> m_editor;
    QPointer<QWidget> m_root;
    bool m_multiSelect = false;

    QTableWidget* m_grid;
    QVector<InspectorRow> m_rows;
    int m_updateCount = 0;
    bool m_rebuildPending = false;
    bool m_applying = false;
    // Counts the builds: an editor of an earlier build belongs to other rows and writes nothing.
    int m_generation = 0;
};
