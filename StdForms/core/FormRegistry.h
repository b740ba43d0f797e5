#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// The user level a form class asks of whoever opens it, declared once in the class (and so
// inherited by every class made from it):
//     Q_CLASSINFO("RequiredUserLevel", "5")
// Forms that edit users, groups or rights declare 5. Checked when an instance is made, which
// every opener and every other way of making the form passes.
constexpr int kAdminUserLevel = 5;
int RequiredUserLevel(const QMetaObject& form);

// A form class as the openers and the scripts name it: its class name ("TFConfig") and how to
// build an instance. The instance name is the class name without its first letter (FConfig).
struct TFormClass {
    QString className;
    // Constructs the form (no parent: forms belong to the application) and runs its second
    // creation phase.
    std::function<QWidget*()> construct;
    // The user level the class declares; 0 for none.
    int requiredLevel = 0;

    bool isNull() const { return className.isEmpty() || !construct; }
    QString instanceName() const { return className.mid(1); }
    // Refuses (EUserError) below the class's required level before anything of the form is made.
    QWidget* createInstance() const;
};

// Runs the second creation phase of a form: TFormML::create(), or an invokable create().
void CompleteFormCreation(QWidget* form);

template <class T> TFormClass FormClassOf() {
    return TFormClass{QString::fromLatin1(T::staticMetaObject.className()),
                      [] {
                          // A form that refuses to be made leaves no instance behind.
                          std::unique_ptr<QWidget> form(new T());
                          CompleteFormCreation(form.get());
                          return form.release();
                      },
                      RequiredUserLevel(T::staticMetaObject)};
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
