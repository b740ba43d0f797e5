#include "TFObjectInspector.h"

#include "TMInspector.h"

namespace {
QPointer<TFObjectInspector> g_inspector;
}

TFObjectInspector::TFObjectInspector(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FObjectInspector"));
    g_inspector = this;
}
TFObjectInspector::~TFObjectInspector() = default;
TFObjectInspector* TFObjectInspector::Current() { return g_inspector; }
void TFObjectInspector::SetInspector(TMInspector* inspector) {
    m_inspector = inspector;
    if (inspector) inspector->setParent(this);
}
