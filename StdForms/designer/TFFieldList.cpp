#include "TFFieldList.h"

#include "TMorvaneDesigner.h"

namespace {
QPointer<TFFieldList> g_fieldList;
}

TFFieldList::TFFieldList(QWidget* owner, TMorvaneDesigner* designer) : TFormML(owner), m_designer(designer) {
    setObjectName(QStringLiteral("FFieldList"));
    g_fieldList = this;
}
TFFieldList::~TFFieldList() = default;
TFFieldList* TFFieldList::Current() { return g_fieldList; }
