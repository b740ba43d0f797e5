#pragma once
#include "TFormML.h"

#include <QPointer>

class TMInspector;
class TMorvaneDB;

// The object inspector window: tabs "Propertys" and "Events" over the inspector control.
class TFObjectInspector : public TFormML {
    Q_OBJECT
public:
    explicit TFObjectInspector(QWidget* parent = nullptr);
    ~TFObjectInspector() override;

    // The open inspector window; nullptr when none.
    static TFObjectInspector* Current();

    // Takes the inspector into its tab control, filling it.
    void SetInspector(TMInspector* inspector);
    TMInspector* Inspector() const { return m_inspector; }
    void SetConnection(TMorvaneDB* connection) { m_connection = connection; }
    TMorvaneDB* Connection() const { return m_connection; }

private:
    QPointer<TMInspector> m_inspector;
    TMorvaneDB* m_connection = nullptr;
};
