#pragma once
#include <QMetaProperty>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

// One line of the object inspector: a Delphi property of the control (ControlProperties), a
// published property of its class or of a sub-object (DataBinding.DataField), a sub-object's
// heading, or a published event. The row reads and writes the value as the text the grid shows.
class InspectorRow {
public:
    enum Kind { Text, Integer, Float, Bool, Enum, Component, StringList, Group, Event };

    // A Delphi property every control has.
    static InspectorRow Control(QObject* instance, const QString& name);
    // A published property of target; prefix is the path of a sub-object ("DataBinding.").
    static InspectorRow Published(QObject* target, const QMetaProperty& property, const QString& prefix);
    static InspectorRow Heading(QObject* target, const QString& path);
    static InspectorRow EventRow(QObject* instance, const QString& event);

    QString FullPath() const { return m_path; }
    // The last part of the path: "DataSource" of "DataBinding.DataSource".
    QString Name() const;
    Kind kind() const { return m_kind; }
    bool ReadOnly() const { return m_readOnly; }
    // The object the property sits on (the control, or its DataBinding or Properties).
    QObject* Target() const { return m_target; }
    // The value as the property holds it; a component row holds the component.
    QVariant Value() const;
    QString ValueText() const;
    // The names an enumeration or a Boolean row can take.
    QStringList Choices() const;
    // Converts the text and stores it; a component row takes the component of that name
    // from lookIn. Raises EUserError on text that is no value of the row's kind.
    void SetValueText(const QString& text, QWidget* lookIn);
    // A component row's value.
    void SetComponent(QObject* component);

    // Names the inspector never lists: the connection's string and anything password-like.
    static bool IsHiddenName(const QString& name);

private:
    Kind m_kind = Text;
    QString m_path;
    QPointer<QObject> m_target;
    QMetaProperty m_property; // published rows
    bool m_readOnly = false;
};
