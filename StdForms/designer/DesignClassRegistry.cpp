/*
 * Keeps one process-wide table of the control and field classes a stored design may name, each
 * with a factory that builds it. Keys are upper-cased class names, so lookups ignore case.
 * registerStandardClasses fills the table, and findControl and findField look names up.
 * designClassOf and isWindowed go the other way: they walk a live object's Qt class chain back to
 * a registered design class. Registering a name again replaces its entry.
 */
#include "DesignClassRegistry.h"

#include "TBevel.h"
#include "TBitBtn.h"
#include "TDBCheckBox.h"
#include "TDBComboBox.h"
#include "TDBEdit.h"
#include "TDBLookupComboBox.h"
#include "TDBMemo.h"
#include "TField.h"
#include "TImage.h"
#include "TMaskEdit.h"
#include "TPanel.h"
#include "TShape.h"
#include "TSpeedButton.h"
#include "TStaticText.h"
#include "TcxDBCheckBox.h"
#include "TcxDBComboBox.h"
#include "TcxDBCurrencyEdit.h"
#include "TcxDBDateEdit.h"
#include "TcxDBLabel.h"
#include "TcxDBLookupComboBox.h"
#include "TcxDBMaskEdit.h"
#include "TcxDBMemo.h"
#include "TcxDBRadioGroup.h"
#include "TcxDBSpinEdit.h"
#include "TcxDBTextEdit.h"
#include "TcxLabel.h"

namespace {
// Each call yields a factory that builds a C with the given parent, so the table needs no
// hand-written lambda per class.
template <class C> std::function<QWidget*(QWidget*)> maker() {
    return [](QWidget* parent) -> QWidget* { return new C(parent); };
}
// Same for fields: the new field gets the given owner as its constructor argument.
template <class F> std::function<TField*(QObject*)> fieldMaker() {
    return [](QObject* owner) -> TField* { return new F(owner); };
}
} // namespace

// A function-local static, created on the first call and shared by every caller.
DesignClassRegistry& DesignClassRegistry::instance() {
    static DesignClassRegistry registry;
    return registry;
}

// The second argument is the windowed flag. TSpeedButton, TImage, TShape and TBevel are registered
// as not windowed, so isWindowed reports false for them and the tab-order code leaves them out.
void DesignClassRegistry::registerStandardClasses() {
    registerField(QStringLiteral("TStringField"), fieldMaker<TStringField>());
    registerField(QStringLiteral("TIntegerField"), fieldMaker<TIntegerField>());
    registerField(QStringLiteral("TFloatField"), fieldMaker<TFloatField>());
    registerField(QStringLiteral("TBlobField"), fieldMaker<TBlobField>());
    registerField(QStringLiteral("TDateTimeField"), fieldMaker<TDateTimeField>());
    registerControl(QStringLiteral("TcxLabel"), true, maker<TcxLabel>());
    registerControl(QStringLiteral("TcxDBLabel"), true, maker<TcxDBLabel>());
    registerControl(QStringLiteral("TcxDBTextEdit"), true, maker<TcxDBTextEdit>());
    registerControl(QStringLiteral("TcxDBDateEdit"), true, maker<TcxDBDateEdit>());
    registerControl(QStringLiteral("TcxDBMemo"), true, maker<TcxDBMemo>());
    registerControl(QStringLiteral("TcxDBCheckBox"), true, maker<TcxDBCheckBox>());
    registerControl(QStringLiteral("TcxDBRadioGroup"), true, maker<TcxDBRadioGroup>());
    registerControl(QStringLiteral("TcxDBMaskEdit"), true, maker<TcxDBMaskEdit>());
    registerControl(QStringLiteral("TcxDBComboBox"), true, maker<TcxDBComboBox>());
    registerControl(QStringLiteral("TcxDBCurrencyEdit"), true, maker<TcxDBCurrencyEdit>());
    registerControl(QStringLiteral("TcxDBLookupComboBox"), true, maker<TcxDBLookupComboBox>());
    registerControl(QStringLiteral("TcxDBSpinEdit"), true, maker<TcxDBSpinEdit>());
    registerControl(QStringLiteral("TSpeedButton"), false, maker<TSpeedButton>());
    registerControl(QStringLiteral("TBitBtn"), true, maker<TBitBtn>());
    registerControl(QStringLiteral("TMaskEdit"), true, maker<TMaskEdit>());
    registerControl(QStringLiteral("TImage"), false, maker<TImage>());
    registerControl(QStringLiteral("TShape"), false, maker<TShape>());
    registerControl(QStringLiteral("TBevel"), false, maker<TBevel>());
    registerControl(QStringLiteral("TStaticText"), true, maker<TStaticText>());
    registerControl(QStringLiteral("TDBEdit"), true, maker<TDBEdit>());
    registerControl(QStringLiteral("TDBMemo"), true, maker<TDBMemo>());
    registerControl(QStringLiteral("TDBCheckBox"), true, maker<TDBCheckBox>());
    registerControl(QStringLiteral("TDBComboBox"), true, maker<TDBComboBox>());
    registerControl(QStringLiteral("TDBLookupComboBox"), true, maker<TDBLookupComboBox>());
    registerControl(QStringLiteral("TPanel"), true, maker<TPanel>());
}

void DesignClassRegistry::registerControl(const QString& name, bool windowed,
                                          std::function<QWidget*(QWidget*)> create) {
    const QString key = name.toUpper();
    // The name is added to m_controlOrder only on its first registration, with its original
    // spelling. A later registration replaces the class but keeps its place in the order.
    if (!m_controls.contains(key)) m_controlOrder << name;
    m_controls.insert(key, ControlClass{name, windowed, std::move(create)});
}

void DesignClassRegistry::registerField(const QString& name, std::function<TField*(QObject*)> create) {
    // Fields keep no order list; a later registration under the same name simply replaces the
    // earlier one.
    m_fields.insert(name.toUpper(), FieldClass{name, std::move(create)});
}

const DesignClassRegistry::ControlClass* DesignClassRegistry::findControl(const QString& name) const {
    auto it = m_controls.constFind(name.toUpper());
    // Points into the hash, so it holds only until the table is changed again.
    return it == m_controls.constEnd() ? nullptr : &*it;
}

const DesignClassRegistry::FieldClass* DesignClassRegistry::findField(const QString& name) const {
    auto it = m_fields.constFind(name.toUpper());
    return it == m_fields.constEnd() ? nullptr : &*it;
}

QString DesignClassRegistry::designClassOf(const QObject* control) const {
    if (!control) return {};
    // Plain Qt classes mapped to a design class, used only when that design class is registered.
    static const QHash<QString, QString> kinds{{QStringLiteral("QPushButton"), QStringLiteral("TBitBtn")},
                                               {QStringLiteral("QLabel"), QStringLiteral("TcxLabel")}};
    // Walks from the most derived class upward, and the first hit wins. An unregistered
    // QPushButton subclass misses on its own name, then maps through QPushButton to TBitBtn.
    for (const QMetaObject* mo = control->metaObject(); mo; mo = mo->superClass()) {
        const QString name = QString::fromLatin1(mo->className());
        if (const ControlClass* c = findControl(name)) return c->name;
        if (const QString kind = kinds.value(name); !kind.isEmpty() && findControl(kind)) return kind;
    }
    // Falls back to the object's own Qt class name when nothing in its chain is known.
    return QString::fromLatin1(control->metaObject()->className());
}

bool DesignClassRegistry::isWindowed(const QObject* control) const {
    // Non-widgets are never windowed. The nearest registered class in the chain decides, and a
    // widget with no registered class in its chain counts as windowed.
    if (!control || !control->isWidgetType()) return false;
    for (const QMetaObject* mo = control->metaObject(); mo; mo = mo->superClass())
        if (const ControlClass* c = findControl(QString::fromLatin1(mo->className()))) return c->windowed;
    return true;
}
