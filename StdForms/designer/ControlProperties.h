#pragma once
#include <QStringList>
#include <QVariant>

class PascalScripter;
class QObject;
class QWidget;

// The Delphi properties of any control, over what Qt calls them: Name, Left, Top, Width,
// Height, Visible, Enabled, Caption, Text, Hint, TabOrder, TabStop, Tag. The design loader,
// the scripts and the inspector read and write controls through these, so a stored design or
// a script names a property once for every class.
class ControlProperties {
public:
    static QStringList Names();
    static bool Has(const QObject* control, const QString& name);
    // Invalid for a property the control does not have.
    static QVariant Get(const QObject* control, const QString& name);
    // False when the control has no such property.
    static bool Set(QObject* control, const QString& name, const QVariant& value);

    // The control's place among its parent's windowed children in tab order; -1 for a control
    // without a window of its own.
    static int TabOrder(const QWidget* control);
    static void SetTabOrder(QWidget* control, int order);

    // Makes the properties script members of every widget (btnKaydet.Caption := ...).
    static void RegisterScriptClass(PascalScripter& scripter);
};
