#pragma once
#include "TFormML.h"

#include <QPointer>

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

private:
    QPointer<TMorvaneDesigner> m_designer;
};
