#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// A form class as the openers and the scripts name it: its class name ("TFConfig") and how to
// build an instance. The instance name is the class name without its first letter (FConfig).
struct TFormClass {
    QString className;
    // Constructs the form (no parent: forms belong to the application) and runs its second
    // creation phase.
    std::function<QWidget*()> construct;

    bool isNull() const { return className.isEmpty() || !construct; }
    QString instanceName() const { return className.mid(1); }
    QWidget* createInstance() const;
};

// Runs the second creation phase of a form: TFormML::create(), or an invokable create().
void CompleteFormCreation(QWidget* form);

template <class T> TFormClass FormClassOf() {
    return TFormClass{QString::fromLatin1(T::staticMetaObject.className()), [] {
                          // A form that refuses to be made (a level check in its creation)
                          // leaves no instance behind.
                          std::unique_ptr<QWidget> form(new T());
                          CompleteFormCreation(form.get());
                          return form.release();
                      }};
}

// Form classes by name, filled at start-up by each library for its forms.
void RegisterFormClass(const TFormClass& formClass);
template <class T> void RegisterFormClass() {
    RegisterFormClass(FormClassOf<T>());
}
// The registered class of that name (case-insensitive); a null class when there is none.
TFormClass FindFormClass(const QString& className);
QStringList RegisteredFormClasses();
void UnregisterFormClass(const QString& className);
