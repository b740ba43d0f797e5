/*
 * Keeps form classes keyed by their upper-cased class name, so registering, finding and removing
 * ignore case, and a later registration of the same name replaces the earlier one. Making an
 * instance first compares the global UserLevel with the class's declared level, then runs the
 * stored constructor.
 */
#include "FormRegistry.h"

#include "Errors.h"
#include "FsdmGlobals.h"
#include "TFormML.h"
#include "Translate.h"

#include <QMap>
#include <QMetaClassInfo>

namespace {
QMap<QString, TFormClass>& registry() {
    static QMap<QString, TFormClass> r; // keyed by the upper-cased class name
    return r;
}
} // namespace

// TFormML gets its create() called directly; any other form only when its meta-object lists an
// invokable create() taking no arguments.
void CompleteFormCreation(QWidget* form) {
    if (!form) return;
    if (auto* ml = qobject_cast<TFormML*>(form))
        ml->create();
    else if (form->metaObject()->indexOfMethod("create()") >= 0)
        QMetaObject::invokeMethod(form, "create", Qt::DirectConnection);
}

int RequiredUserLevel(const QMetaObject& form) {
    const int i = form.indexOfClassInfo("RequiredUserLevel");
    // A missing class info gives 0, and so does a value toInt cannot read as a number.
    return i < 0 ? 0 : QByteArray(form.classInfo(i).value()).toInt();
}

QWidget* TFormClass::createInstance() const {
    if (!construct) return nullptr;
    if (UserLevel < requiredLevel)
        throw EUserError(Translate(QStringLiteral("Yetki Seviyeniz 4 ten büyük olmalıdır")));
    return construct();
}

void RegisterFormClass(const TFormClass& formClass) {
    if (!formClass.isNull()) registry().insert(formClass.className.toUpper(), formClass);
}

TFormClass FindFormClass(const QString& className) {
    return registry().value(className.toUpper());
}

QStringList RegisteredFormClasses() {
    QStringList out;
    // Names come out in key order, sorted by upper-cased name, but spelled as they were
    // registered.
    for (const TFormClass& c : registry())
        out << c.className;
    return out;
}

void UnregisterFormClass(const QString& className) {
    registry().remove(className.toUpper());
}
