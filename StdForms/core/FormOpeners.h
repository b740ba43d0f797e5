#pragma once
#include "FormRegistry.h"

#include <QPointer>
#include <QString>

class QTabBar;

// Opening framework forms: rights of the current rights code, the caller's filter on a
// standard form's list, modal or as a tab of the main window's tab bar PCForms.
//
// form is the caller's form variable: it holds the instance while the opener works and is
// cleared when the opener frees it.

// Creates, checks (dialogs and record forms), shows modally and frees; 0 when refused.
int ShowFormModal(const TFormClass& formClass, QPointer<QWidget>& form, int page = 0);
// mode -1 new record, 0 list, 1 the record(s) of filter, other values start page |mode|.
// Returns the modal result when the form ran modally, else 0.
int OpenForm(const TFormClass& formClass, QPointer<QWidget>& form, int mode, const QString& filter,
             bool modal);
// Opens a standard form to choose a record: 99 and SelectedKey when one was chosen.
int OpenFormForSelect(const TFormClass& formClass, QPointer<QWidget>& form,
                      const QString& filter = QString());
// Opens a generic standard list form defined by its FORMLAR row, always as a tab.
void OpenFormByName(const QString& name, int mode, bool withLabel);

// By registered class name; a class that is not registered raises EUserError.
int OpenFormByClassName(const QString& className, int mode, const QString& filter, bool modal);

template <class T> int ShowFormModal(QPointer<T>& form, int page = 0) {
    QPointer<QWidget> w;
    int r = ShowFormModal(FormClassOf<T>(), w, page);
    form = qobject_cast<T*>(w.data());
    return r;
}
template <class T> int OpenForm(QPointer<T>& form, int mode, const QString& filter, bool modal) {
    QPointer<QWidget> w = form.data();
    int r = OpenForm(FormClassOf<T>(), w, mode, filter, modal);
    form = qobject_cast<T*>(w.data());
    return r;
}
template <class T> int OpenFormForSelect(QPointer<T>& form, const QString& filter = QString()) {
    QPointer<QWidget> w;
    int r = OpenFormForSelect(FormClassOf<T>(), w, filter);
    form = qobject_cast<T*>(w.data());
    return r;
}

// The tab bar: created on the main window when it has none.
QTabBar* EnsureFormTabs();
QTabBar* FormTabs();
// Frees the tab(s) of a closing form and leaves no tab active.
void RemoveFormTab(const QString& formName);
// No tab of the tab bar is active (a click on any tab then brings its form forward).
void ClearActiveFormTab();
// The tab bar's change handler: brings the tab's form forward, or drops a tab whose form
// is gone.
void PCFormsChange(QObject* sender);

// An open form of the application by its name (case-insensitive); nullptr when none.
QWidget* FindOpenForm(const QString& name);
// Frees a form safely: hidden and unnamed at once, deleted once control is back in the
// event loop, so a form whose handler is still running is never destroyed under it.
void FreeForm(QWidget* form);
// Combines two conditions: "(" + a + ") AND (" + b + ")"; either alone when the other is empty.
QString CombineFilters(const QString& first, const QString& second);
// The branch condition for BranchId.
QString BranchFilterFor(const QString& branchId);
