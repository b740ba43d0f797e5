#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;
class TField;

// The classes a stored design may name, under their Delphi names: the controls the designer
// creates and places, and the field classes a design adds to a dataset. Filled once at
// start-up, so every saved CLASSNAME can be made again.
class DesignClassRegistry {
public:
    struct ControlClass {
        QString name;
        // A windowed control has a window of its own and may hold other controls; a graphic
        // control (a speed button, a shape) is drawn on its parent.
        bool windowed = true;
        std::function<QWidget*(QWidget* parent)> create;
    };
    struct FieldClass {
        QString name;
        std::function<TField*(QObject* owner)> create;
    };

    static DesignClassRegistry& instance();
    // The classes of the forms library, in the order the designer registers them.
    void registerStandardClasses();

    void registerControl(const QString& name, bool windowed, std::function<QWidget*(QWidget*)> create);
    void registerField(const QString& name, std::function<TField*(QObject*)> create);
    // Names compared without regard to case; nullptr when not registered.
    const ControlClass* findControl(const QString& name) const;
    const FieldClass* findField(const QString& name) const;
    QStringList controlNames() const { return m_controlOrder; }

    // Whether a control has a window of its own: its class, or the nearest registered class it
    // derives from, says; controls of unregistered classes (the forms' panels, pages, boxes)
    // are windowed.
    bool isWindowed(const QObject* control) const;

    // The registered class a copy of the control is made as: its own class, the nearest
    // registered one it derives from, or for the form's own Qt controls the designer's class
    // of their kind (a push button a TBitBtn, a label a TcxLabel); its own name when none fits.
    QString designClassOf(const QObject* control) const;

private:
    QHash<QString, ControlClass> m_controls; // by upper-case name
    QHash<QString, FieldClass> m_fields;
    QStringList m_controlOrder;
};
