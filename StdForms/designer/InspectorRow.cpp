/*
 * Builds inspector rows from four sources and converts each value between its property and the
 * text the grid shows. Control rows read and write through ControlProperties by path, with a kind
 * fixed by name. Published rows go through their QMetaProperty, take their kind from its type, and
 * are read-only when it has no setter. Heading and event rows hold no value. ValueText and
 * SetValueText follow the same conventions: True/False, enum key names, lists joined with ';', a
 * decimal comma, and components named by objectName.
 */
#include "InspectorRow.h"

#include "ControlProperties.h"
#include "Errors.h"
#include "FormDesignLoader.h"
#include "PublishedEvents.h"
#include "Translate.h"

#include <QMetaEnum>
#include <QWidget>

namespace {

// Enum is tested before the type switch; any type not listed, QString included, is edited as plain
// text. Unsigned and 64-bit integers all become Integer and are parsed with toLongLong.
InspectorRow::Kind kindOf(const QMetaProperty& p) {
    if (p.isEnumType()) return InspectorRow::Enum;
    switch (p.metaType().id()) {
    case QMetaType::Bool:
        return InspectorRow::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return InspectorRow::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return InspectorRow::Float;
    case QMetaType::QStringList:
        return InspectorRow::StringList;
    case QMetaType::QObjectStar:
        return InspectorRow::Component;
    default:
        return InspectorRow::Text;
    }
}

// Matching is exact and case-sensitive, so "left" would be a Text row.
InspectorRow::Kind kindOfControlProperty(const QString& name) {
    static const QStringList ints = {QStringLiteral("Left"),     QStringLiteral("Top"),
                                     QStringLiteral("Width"),    QStringLiteral("Height"),
                                     QStringLiteral("TabOrder"), QStringLiteral("Tag")};
    static const QStringList bools = {QStringLiteral("Visible"), QStringLiteral("Enabled"),
                                      QStringLiteral("TabStop")};
    if (ints.contains(name)) return InspectorRow::Integer;
    if (bools.contains(name)) return InspectorRow::Bool;
    return InspectorRow::Text;
}

QString boolText(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// Takes True or False in any case, or 1 or 0, after trimming; anything else, such as "yes", raises
// EUserError instead of defaulting.
bool parseBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) return false;
    throw EUserError(Translate(QStringLiteral("'%1' geçerli bir değer değil (True / False)")).arg(text));
}

// Any failed conversion (ok false) raises the same EUserError, so nothing is written. Integer text
// such as "3.5" fails. StringList items are not trimmed, and empty text gives an empty list rather
// than one empty item. Text is kept untrimmed.
QVariant parseText(InspectorRow::Kind kind, const QString& text, const QMetaProperty* p) {
    bool ok = true;
    QVariant v;
    switch (kind) {
    case InspectorRow::Integer:
        v = text.trimmed().toLongLong(&ok);
        break;
    case InspectorRow::Float:
        // The workstation writes a decimal comma; a point is taken as well.
        v = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        break;
    case InspectorRow::Bool:
        v = parseBool(text);
        break;
    case InspectorRow::Enum: {
        const QMetaEnum e = p->enumerator();
        // p is dereferenced only for Enum, a kind that only Published rows get, so the property is
        // valid here; for a flag enum keysToValue also takes "A|B".
        const int value = e.keysToValue(text.trimmed().toLatin1().constData(), &ok);
        v = value;
        break;
    }
    case InspectorRow::StringList:
        v = text.isEmpty() ? QStringList() : text.split(QLatin1Char(';'));
        break;
    default:
        v = text;
    }
    if (!ok) throw EUserError(Translate(QStringLiteral("'%1' geçerli bir değer değil")).arg(text));
    return v;
}

} // namespace

// No meta property is set, so Value and SetValueText go to ControlProperties with the whole path;
// a control row is never read-only.
InspectorRow InspectorRow::Control(QObject* instance, const QString& name) {
    InspectorRow r;
    r.m_path = name;
    r.m_target = instance;
    r.m_kind = kindOfControlProperty(name);
    return r;
}

// For example, prefix "DataBinding." and property DataField give the path "DataBinding.DataField".
InspectorRow InspectorRow::Published(QObject* target, const QMetaProperty& property, const QString& prefix) {
    InspectorRow r;
    r.m_path = prefix + QString::fromLatin1(property.name());
    r.m_target = target;
    r.m_property = property;
    r.m_kind = kindOf(property);
    r.m_readOnly = !property.isWritable();
    return r;
}

// Value returns an empty variant for a Group row, and SetValueText ignores it because it is
// read-only.
InspectorRow InspectorRow::Heading(QObject* target, const QString& path) {
    InspectorRow r;
    r.m_path = path;
    r.m_target = target;
    r.m_kind = Group;
    r.m_readOnly = true;
    return r;
}

InspectorRow InspectorRow::EventRow(QObject* instance, const QString& event) {
    InspectorRow r;
    r.m_path = event;
    r.m_target = instance;
    r.m_kind = Event;
    return r;
}

// Section -1 is the part after the last dot; a path without a dot is returned whole.
QString InspectorRow::Name() const {
    return m_path.section(QLatin1Char('.'), -1);
}

// m_target is a QPointer, so a destroyed target reads as an empty variant instead of dangling.
QVariant InspectorRow::Value() const {
    if (!m_target || m_kind == Group || m_kind == Event) return {};
    if (m_property.isValid()) return m_property.read(m_target);
    return ControlProperties::Get(m_target, m_path);
}

// Mirrors parseText. A flag enum prints as "A|B". A plain enum value with no key prints empty.
// Float prints up to 15 significant digits with a comma, so 2.5 shows as "2,5".
QString InspectorRow::ValueText() const {
    const QVariant v = Value();
    switch (m_kind) {
    case Bool:
        return boolText(v.toBool());
    case Enum: {
        const QMetaEnum e = m_property.enumerator();
        return e.isFlag() ? QString::fromLatin1(e.valueToKeys(v.toInt()))
                          : QString::fromLatin1(e.valueToKey(v.toInt()));
    }
    case Component: {
        QObject* o = v.value<QObject*>();
        return o ? o->objectName() : QString();
    }
    case StringList:
        return v.toStringList().join(QLatin1Char(';'));
    case Float:
        return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    default:
        return v.toString();
    }
}

// Only Bool and Enum rows offer choices. A flag enum lists its single keys, not their
// combinations.
QStringList InspectorRow::Choices() const {
    if (m_kind == Bool) return {boolText(false), boolText(true)};
    QStringList out;
    if (m_kind == Enum) {
        const QMetaEnum e = m_property.enumerator();
        for (int i = 0; i < e.keyCount(); ++i)
            out << QString::fromLatin1(e.key(i));
    }
    return out;
}

// Writes through m_property without checking m_readOnly.
void InspectorRow::SetComponent(QObject* component) {
    if (m_target && m_kind == Component) m_property.write(m_target, QVariant::fromValue(component));
}

// A destroyed target or a read-only row is ignored without an error. For a component row, blank
// text clears the reference. Any other trimmed name must resolve in lookIn; without lookIn, every
// name is refused.
void InspectorRow::SetValueText(const QString& text, QWidget* lookIn) {
    if (!m_target || m_readOnly) return;
    if (m_kind == Component) {
        QObject* c = nullptr;
        if (!text.trimmed().isEmpty()) {
            c = lookIn ? FormDesignLoader::FindComponent(lookIn, text.trimmed()) : nullptr;
            if (!c) throw EUserError(Translate(QStringLiteral("%1 adında bir bileşen yok")).arg(text));
        }
        SetComponent(c);
        return;
    }
    const QVariant v = parseText(m_kind, text, &m_property);
    if (m_property.isValid())
        m_property.write(m_target, v);
    else
        ControlProperties::Set(m_target, m_path, v);
}

// A case-insensitive substring test, so "DBPassword" and "UserPwd" are hidden too.
bool InspectorRow::IsHiddenName(const QString& name) {
    static const QStringList parts = {QStringLiteral("connectionstring"),
                                      QStringLiteral("password"),
                                      QStringLiteral("passwd"),
                                      QStringLiteral("pwd"),
                                      QStringLiteral("secret"),
                                      QStringLiteral("sifre"),
                                      QStringLiteral("şifre")};
    const QString n = name.toLower();
    for (const QString& p : parts)
        if (n.contains(p)) return true;
    return false;
}
