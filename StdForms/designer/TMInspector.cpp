#include "TMInspector.h"

#include "TMDesigner.h"

#include <QPlainTextEdit>

TMInspector::TMInspector(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("MInspector")); }
TMInspector::~TMInspector() = default;
void TMInspector::SetInstance(QObject* instance) { m_instance = instance; }
void TMInspector::SetMode(int mode) { m_mode = mode; }
