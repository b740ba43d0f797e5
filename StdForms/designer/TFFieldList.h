#pragma once
#include "DbTypes.h"
#include "TFormML.h"
#include "TMDesigner.h"

#include <QPointer>

class FieldListTree;
class QCheckBox;
class QLineEdit;
class QMimeData;
class TField;
class TMorvaneDesigner;

// The designer's field list: the fields of the designed form's data sources, dragged onto the
// form as data-bound editors.
class TFFieldList : public TFormML {
    Q_OBJECT
public:
    // Owned by the tool window; designer is the component that opened it.
    TFFieldList(QWidget* owner, TMorvaneDesigner* designer);
    ~TFFieldList() override;

    // The newest field list window; nullptr when none.
    static TFFieldList* Current();
    // The tool window's button: a new window (both phases), the current one from now on, shown.
    static TFFieldList* Open(QWidget* owner, TMorvaneDesigner* designer);

    QLineEdit* txtSearch = nullptr;
    FieldListTree* NBar = nullptr;
    QCheckBox* chkBaslik = nullptr;

    TMorvaneDesigner* Designer() const { return m_designer; }
    // The form whose data sources are listed: the designer component's owner.
    QWidget* DesignedForm() const { return m_designedForm; }
    void SetDesignedForm(QWidget* form) { m_designedForm = form; }
    // The modifiers held at the last mouse press on NBar.
    Qt::KeyboardModifiers ShiftState() const { return m_shiftState; }

    // One group per data source of the designed form (exactly of class TDataSource, with a
    // data set), one item per field in field order.
    void FillFieldList();
    // Items whose caption contains the search text, upper-cased; all with an empty text.
    void txtSearchChange();

    // The designer's handlers on Root while the window is open.
    bool RootDragOver(const QMimeData* data) const;
    void RootDragDrop(QWidget* target, const QPoint& pos, const QMimeData* data);
    // The caption of a dropped field, ending at x; made before the editor.
    QWidget* CreateFieldCaption(TField* field, QWidget* target, int x, int y);

    // The editor class a field of that type gets; a text editor for the types without one.
    static QString EditorClassFor(DbFieldType type);

protected:
    void buildComponents() override;
    void FormShow() override;
    void FormClose() override;

private:
    // The designer of the designed form: the designer component's, else the one made on the
    // form itself.
    TMDesigner* formDesigner() const;
    void hookRoot();
    void unhookRoot();
    // A new control of the designed form: marked as designed, named, listed for saving.
    void adopt(QWidget* control);

    TMDesigner::DragDropHandler m_savedDragDrop;
    TMDesigner::DragOverHandler m_savedDragOver;
    QPointer<TMDesigner> m_hooked;
    QPointer<QWidget> m_designedForm;
    Qt::KeyboardModifiers m_shiftState;
    QPointer<TMorvaneDesigner> m_designer;
};
