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
    // The largest width, height or distance from its parent's corner a control takes, as the
    // designer's size dialog offers it; Left, Top, Width and Height are held to it.
    static constexpr int MaxExtent = 9999;

    static QStringList Names();
    static bool Has(const QObject* control, const QString& name);
    // Invalid for a property the control does not have.
    static QVariant Get(const QObject* control, const QString& name);
    // False when the control has no such property.
    static bool Set(QObject* control, const QString& name, const QVariant& value);

    // Visible as the design or a script sets it. A control hidden so is marked: the designer
    // draws it faint and lets it be picked again, unlike what the form hides itself (byDesign
    // false puts a control back as the form had it).
    static void SetVisible(QWidget* control, bool visible, bool byDesign = true);
    static bool HiddenByDesign(const QWidget* control);

    // The control's place among its parent's windowed children in tab order; -1 for a control
    // without a window of its own.
    static int TabOrder(const QWidget* control);
    static void SetTabOrder(QWidget* control, int order);

    // Makes the properties script members of every widget (btnKaydet.Caption := ...).
    static void RegisterScriptClass(PascalScripter& scripter);
};
