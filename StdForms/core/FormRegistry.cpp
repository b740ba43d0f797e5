#include "FormRegistry.h"

#include "TFormML.h"

#include <QMap>

namespace {
QMap<QString, TFormClass>& registry() {
    static QMap<QString, TFormClass> r; // keyed by the upper-cased class name
    return r;
}
} // namespace

void CompleteFormCreation(QWidget* form) {
    if (!form) return;
    if (auto* ml = qobject_cast<TFormML*>(form))
        ml->create();
    else if (form->metaObject()->indexOfMethod("create()") >= 0)
        QMetaObject::invokeMethod(form, "create", Qt::DirectConnection);
}

QWidget* TFormClass::createInstance() const {
    return construct ? construct() : nullptr;
}

void RegisterFormClass(const TFormClass& formClass) {
    if (!formClass.isNull()) registry().insert(formClass.className.toUpper(), formClass);
}

TFormClass FindFormClass(const QString& className) {
    return registry().value(className.toUpper());
}

QStringList RegisteredFormClasses() {
    QStringList out;
    for (const TFormClass& c : registry())
        out << c.className;
    return out;
}

void UnregisterFormClass(const QString& className) {
    registry().remove(className.toUpper());
}
