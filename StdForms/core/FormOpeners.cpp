/*
 * Opens framework forms by class, by registered class name or by a FORMLAR row, after checking the
 * current rights code's list, refresh or select right. Each opener builds the form through
 * createForm and writes it into the caller's form variable. It then applies the mode and the
 * caller's filter to a standard form's list data set, and either runs the form modally and frees
 * it with FreeForm, or shows it and adds a tab to the main window's PCForms bar. FindOpenForm
 * finds forms by object name and skips any form marked freed, so a later opening gets a fresh
 * instance. Code-made tab changes are wrapped in QSignalBlocker, so PCFormsChange runs only for
 * the user's clicks.
 */
#include "FormOpeners.h"

#include "AppFolders.h"
#include "DatabaseCreation.h"
#include "Dialogs.h"
#include "ErrorHandling.h"
#include "FormTabBar.h"
#include "Rights.h"
#include "SqlDialect.h"
#include "StdFormInterface.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TFormML.h"
#include "Translate.h"
#include "UiServices.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>

namespace {

// Dynamic property set by FreeForm; FindOpenForm skips any widget carrying it, since the widget
// stays alive until its deferred deletion.
const char* const kFreed = "ostrelFreed";

// Gives an empty code when FSDM is null, so the rights checks and the no-rights text never
// dereference it.
QString currentRightsCode() {
    return FSDM ? FSDM->RightsCode : QString();
}
// Cached tab bar. The QPointer clears itself when the bar is destroyed, and FormTabs still checks
// that the bar lies under the current main window.
QPointer<QTabBar> g_tabs;

// A TFormML reports its own modal loop; any other widget counts only while it is QApplication's
// active modal widget.
bool isRunningModal(QWidget* w) {
    auto* ml = qobject_cast<TFormML*>(w);
    return (ml && ml->isRunningModal()) || QApplication::activeModalWidget() == w;
}

// Creates the form with its instance name.
QWidget* createForm(const TFormClass& formClass) {
    // A null class (no name or no constructor) and a constructor returning null both raise
    // EUserError, so callers never get nullptr back.
    if (formClass.isNull()) throw EUserError(Translate(QStringLiteral("Form tanımlı değil.")));
    QWidget* f = formClass.createInstance();
    if (!f) throw EUserError(Translate(QStringLiteral("Form tanımlı değil.")) + " " + formClass.className);
    // A name the constructor set is kept; otherwise class TFConfig gives FConfig, the name
    // FindOpenForm later searches for.
    if (f->objectName().isEmpty()) f->setObjectName(formClass.instanceName());
    return f;
}

// A form of one of the three base forms: the standard list and record forms and the base
// dialog. Every opener checks these, whichever it is; a helper dialog of none of them (a
// chooser inside another form's action, the log-in) has no rights of its own.
bool hasRights(QWidget* form) {
    return dynamic_cast<StdFormInterface*>(form) || form->inherits("TFSimple");
}

QWidget* directChild(QWidget* form, const char* name) {
    return form->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// Only a direct child named PC that has a currentIndex property gets the page; a form without one
// ignores the page.
void selectPage(QWidget* form, int page) {
    if (QWidget* pc = directChild(form, "PC"); pc && pc->metaObject()->indexOfProperty("currentIndex") >= 0)
        pc->setProperty("currentIndex", page);
}

// TFormML runs its own modal loop and a QDialog goes through the UI services; any other widget is
// only shown, and 0 comes back at once.
int runModal(QWidget* form) {
    if (auto* ml = qobject_cast<TFormML*>(form)) return ml->ShowModal();
    if (auto* dialog = qobject_cast<QDialog*>(form)) return Ui().runModal(dialog);
    form->show();
    return 0;
}

// A minimized form is restored first; raise and activateWindow then put it in front with focus.
void bringForward(QWidget* form) {
    if (form->isMinimized())
        form->showNormal();
    else
        form->show();
    form->raise();
    form->activateWindow();
}

// Tabs are matched by their data, which holds the form's object name, not by the visible title; -1
// when no tab matches.
int tabIndex(QTabBar* bar, const QString& name) {
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabData(i).toString() == name) return i;
    return -1;
}

void activateTab(const QString& name) {
    QTabBar* bar = FormTabs();
    if (!bar) return;
    int i = tabIndex(bar, name);
    if (i < 0) return;
    QSignalBlocker block(bar); // the change handler runs for the user's clicks only
    bar->setCurrentIndex(i);
}

// EnsureFormTabs may create the bar here. The tab shows the title but keeps the object name as
// data, which PCFormsChange and RemoveFormTab match on. The tab becomes current with signals
// blocked, so PCFormsChange does not run for it.
void addTab(QWidget* form) {
    QTabBar* bar = EnsureFormTabs();
    if (!bar) return;
    QSignalBlocker block(bar);
    int i = bar->addTab(form->windowTitle());
    bar->setTabData(i, form->objectName());
    bar->setCurrentIndex(i);
}

// A non-empty CustomNoRightsMessage replaces the built text. Otherwise turkishLetters picks
// between a spelling with Turkish letters (used by OpenForm) and one with ASCII letters only (used
// by ShowFormModal and OpenFormForSelect).
QString noRightsText(const QString& caption, bool turkishLetters) {
    if (!CustomNoRightsMessage.isEmpty()) return CustomNoRightsMessage;
    return turkishLetters ? currentRightsCode() + " Kodlu Grup veya Kullanıcının " + caption +
                                " Formunu Açma Yetkisi Yok"
                          : currentRightsCode() + " Kodlu Grup veya Kullanicinin " + caption +
                                " Formunu Acma Yetkisi Yok";
}

// Callers set eFilter to 1=0 just before this, so the list opens with no rows before Insert adds
// the new record.
void reopenEmpty(TDDSet* ds) {
    ds->Close();
    ds->setCommandText(QString());
    ds->Open();
}

} // namespace

// Blank means empty after trimming: "A=1 OR B=2" with "C=3" gives (A=1 OR B=2) AND (C=3), while "
// " with "C=3" gives "C=3" unchanged.
QString CombineFilters(const QString& first, const QString& second) {
    if (first.trimmed().isEmpty()) return second;
    if (second.trimmed().isEmpty()) return first;
    // Bracketed, so an OR in either condition stays inside its own side.
    return "(" + first + ") AND (" + second + ")";
}

// An empty BranchId gives an always-true condition. Branch 3 gives " (SUBEID=03 OR SUBEID IS NULL
// OR SUBEID=0) ", that branch's rows plus those with a null or zero branch.
QString BranchFilterFor(const QString& branchId) {
    return branchId.isEmpty() ? QStringLiteral(" 1=1 ")
                              : " (SUBEID=0" + branchId + " OR SUBEID IS NULL OR SUBEID=0) ";
}

// Only top-level widgets are scanned, so a child widget of that name is never returned. An empty
// name returns nullptr at once, since freed forms are left nameless.
QWidget* FindOpenForm(const QString& name) {
    if (name.isEmpty()) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->property(kFreed).toBool() && w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

// Marking, unnaming and hiding take effect at once, so FindOpenForm stops seeing the form
// immediately; the destruction itself waits for the event loop.
void FreeForm(QWidget* form) {
    if (!form) return;
    form->setProperty(kFreed, true);
    form->setObjectName(QString());
    form->hide();
    form->deleteLater();
}

// Uses the cache while it still lies under the main window; otherwise it searches for a PCForms
// bar anew, which is null when the main window has none.
QTabBar* FormTabs() {
    QWidget* main = MainForm();
    if (!main) return nullptr;
    if (g_tabs && main->isAncestorOf(g_tabs)) return g_tabs;
    g_tabs = main->findChild<QTabBar*>(QStringLiteral("PCForms"));
    return g_tabs;
}

// A new bar goes into a bottom toolbar of a QMainWindow, else into the main widget's box layout,
// else onto the widget's bottom 25 pixels by hand. Its currentChanged reaches PCFormsChange
// through RunGuarded.
QTabBar* EnsureFormTabs() {
    if (QTabBar* bar = FormTabs()) return bar;
    QWidget* main = MainForm();
    if (!main) return nullptr;
    auto* bar = new FormTabBar(main);
    bar->setObjectName(QStringLiteral("PCForms"));
    bar->setShape(QTabBar::RoundedSouth);
    bar->setDocumentMode(true); // button-like tabs
    bar->setExpanding(false);
    bar->setFixedHeight(25);
    QObject::connect(bar, &QTabBar::currentChanged, bar,
                     [bar](int) { RunGuarded([bar] { PCFormsChange(bar); }); });
    if (auto* window = qobject_cast<QMainWindow*>(main)) {
        auto* holder = new QToolBar(window);
        holder->setObjectName(QStringLiteral("PCFormsBar"));
        holder->setMovable(false);
        holder->addWidget(bar);
        window->addToolBar(Qt::BottomToolBarArea, holder);
    } else if (auto* box = qobject_cast<QBoxLayout*>(main->layout())) {
        box->addWidget(bar);
    } else {
        bar->setGeometry(0, main->height() - 25, main->width(), 25);
        bar->show();
    }
    g_tabs = bar;
    return bar;
}

// Does nothing unless MdiTabs is set. Tabs are walked from the last index down, so a removal does
// not shift the ones still to check, and every matching tab goes. An exception is shown as
// information rather than passed on.
void RemoveFormTab(const QString& formName) {
    if (!MdiTabs) return;
    try {
        QTabBar* bar = FormTabs();
        if (!bar) return;
        QSignalBlocker block(bar);
        for (int i = bar->count() - 1; i >= 0; --i)
            if (bar->tabData(i).toString() == formName) bar->removeTab(i);
        ClearActiveFormTab();
    } catch (const std::exception& e) {
        ShowInfo(ExceptionMessage(e));
    }
}

// A FormTabBar only looks unselected and keeps its current index, so a click on the last chosen
// tab still brings its form forward.
void ClearActiveFormTab() {
    QTabBar* bar = FormTabs();
    if (auto* tabs = qobject_cast<FormTabBar*>(bar))
        tabs->setNoTabActive();
    else if (bar)
        bar->setCurrentIndex(-1);
}

// A tab whose form is no longer open is removed with signals blocked, so the removal does not
// re-enter this handler for the tab that becomes current.
void PCFormsChange(QObject* sender) {
    auto* bar = qobject_cast<QTabBar*>(sender);
    if (!bar || bar->currentIndex() < 0) return;
    const int i = bar->currentIndex();
    QWidget* form = FindOpenForm(bar->tabData(i).toString());
    if (!form) {
        QSignalBlocker block(bar);
        bar->removeTab(i);
        return;
    }
    bringForward(form);
}

// Page 0 needs the list right and any other page the refresh right; forms outside the base forms
// open unchecked. The form is freed and form cleared on every path, including refusal and
// exceptions.
int ShowFormModal(const TFormClass& formClass, QPointer<QWidget>& form, int page) {
    QWidget* f = createForm(formClass);
    form = f;
    auto release = [&] {
        FreeForm(f);
        form = nullptr;
    };
    int result = 0;
    try {
        selectPage(f, page);
        const QString caption = PinRightsKey(f);
        bool allowed = true;
        if (RightsActive && hasRights(f))
            allowed = page == 0 ? HasListRight(currentRightsCode(), caption)
                                : HasRefreshRight(currentRightsCode(), caption);
        if (allowed)
            result = runModal(f);
        else
            ShowInfo(noRightsText(caption, false));
    } catch (...) {
        release();
        throw;
    }
    release();
    return result;
}

int OpenForm(const TFormClass& formClass, QPointer<QWidget>& form, int mode, const QString& filter,
             bool modal) {
    const QString instance = formClass.instanceName();
    // Tab mode needs MdiTabs and a non-modal call; every other call runs the form modally and
    // frees it afterwards.
    const bool tabMode = !modal && MdiTabs;
    if (tabMode) {
        EnsureFormTabs();
        if (QWidget* open = FindOpenForm(instance)) {
            bringForward(open);
            activateTab(open->objectName());
            return 0;
        }
    } else if (QWidget* open = FindOpenForm(instance)) {
        // A modal opening always gets a fresh instance; one that is still running (the caller
        // may be inside it) is left alone.
        if (!isRunningModal(open)) FreeForm(open);
        // The caller's variable must not keep pointing at a form just freed or still inside its
        // modal run.
        if (form == open) form = nullptr;
    }
    QWidget* f = createForm(formClass);
    form = f;
    auto release = [&] {
        FreeForm(f);
        form = nullptr;
    };
    try {
        auto* standard = dynamic_cast<StdFormInterface*>(f);
        // Recomputed from the current BranchId on every opening.
        BranchFilter = BranchFilterFor(BranchId);
        // OpenPage takes |mode|, so mode -1 (new record) opens page 1, as mode 1 does.
        if (standard && directChild(f, "PC")) standard->OpenPage = qAbs(mode);
        if (standard) standard->ShownModal = !tabMode;
        const QString caption = PinRightsKey(f);
        bool allowed = true;
        // Any other form needs the refresh right. A standard form needs the list right for mode 0,
        // and the refresh or the select right for any other mode.
        if (RightsActive) {
            if (!standard)
                allowed = HasRefreshRight(currentRightsCode(), caption);
            else if (mode == 0)
                allowed = HasListRight(currentRightsCode(), caption);
            else
                allowed = HasRefreshRight(currentRightsCode(), caption) ||
                          HasSelectRight(currentRightsCode(), caption);
        }
        // A refusal frees the form before the message and returns 0, in tab mode too.
        if (!allowed) {
            const QString text = noRightsText(caption, true);
            release();
            ShowInfo(text);
            return 0;
        }
        // Cleared before the form runs, so a key read after it closes can only be one this form
        // set.
        SelectedKey.clear();
        if (!standard) {
            AddToUsersCfg(caption);
        } else if (TDDSet* ds = standard->ListDataSet()) {
            // Mode -1 gives an empty list with a new record inserted. Mode 1 adds the caller's
            // filter to the form's own and reopens, inserting after a warning when nothing
            // matches, else editing the current row. Other modes only add a non-empty filter and
            // close the list.
            if (mode == -1) {
                ds->eFilter = QStringLiteral("1=0");
                reopenEmpty(ds);
                ds->Insert();
            } else if (mode == 1) {
                ds->eFilter = CombineFilters(ds->eFilter, filter);
                ds->Close();
                ds->setCommandText(QString());
                try {
                    ds->Open();
                } catch (const std::exception&) {
                    // A column the form knows may be missing from the table: repair, retry.
                    AddMissingColumns(*ds);
                    // Reopens only if the repair left it closed; a second failure goes on to the
                    // outer catch.
                    if (!ds->Active()) ds->Open();
                }
                if (ds->IsEmpty()) {
                    ShowWarning(QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
                    ds->Insert();
                } else {
                    ds->Edit();
                }
            } else if (!filter.isEmpty()) {
                if (ds->Active()) ds->Close();
                ds->eFilter = CombineFilters(ds->eFilter, filter);
            }
        }
        // A tab-mode form stays open after the return and is not freed here.
        if (tabMode) {
            f->show();
            addTab(f);
            return 0;
        }
        // The form may delete itself during its modal run; alive tells whether there is still one
        // to free.
        QPointer<QWidget> alive = f;
        int result = runModal(f);
        if (alive) release();
        // form is cleared in both cases, also when the form already went away.
        form = nullptr;
        return result;
    } catch (...) {
        if (!tabMode) release();
        throw;
    }
}

// A standard form is marked as a chooser on page 0 and needs the list right; any other form needs
// the refresh right. If the form still exists after its run and reports RecordSelected, the result
// becomes mrChosen whatever it returned. The form is freed on every path.
int OpenFormForSelect(const TFormClass& formClass, QPointer<QWidget>& form, const QString& filter) {
    QWidget* f = createForm(formClass);
    form = f;
    auto release = [&] {
        FreeForm(f);
        form = nullptr;
    };
    int result = 0;
    try {
        auto* standard = dynamic_cast<StdFormInterface*>(f);
        if (standard) {
            standard->SelectMode = true;
            standard->OpenPage = 0;
            selectPage(f, 0);
        }
        const QString caption = PinRightsKey(f);
        bool allowed = true;
        if (RightsActive)
            allowed = standard ? HasListRight(currentRightsCode(), caption)
                               : HasRefreshRight(currentRightsCode(), caption);
        // With no filter, an eFilter of A=1 becomes (A=1) AND ( 1=1 ), and an empty eFilter
        // becomes " 1=1 " alone.
        const QString condition = filter.isEmpty() ? QStringLiteral(" 1=1 ") : filter;
        if (allowed) {
            SelectedKey.clear();
            if (standard) {
                if (TDDSet* ds = standard->ListDataSet())
                    ds->eFilter = CombineFilters(ds->eFilter, condition);
            } else {
                AddToUsersCfg(caption);
            }
            QPointer<QWidget> alive = f;
            result = runModal(f);
            if (alive && standard && standard->RecordSelected) result = mrChosen;
        } else {
            ShowInfo(noRightsText(caption, false));
        }
    } catch (...) {
        release();
        throw;
    }
    release();
    return result;
}

void OpenFormByName(const QString& name, int mode, bool withLabel) {
    // Only the part before the first blank becomes GenericFormName ("STOK LIST" gives "STOK"),
    // while the lookup and the rights use the whole name.
    const int blank = int(name.indexOf(u' '));
    GenericFormName = blank < 0 ? name : name.left(blank);
    EnsureFormTabs();
    if (QWidget* open = FindOpenForm(name)) {
        bringForward(open);
        activateTab(open->objectName());
        return;
    }
    // Rights are checked against the form's name; while rights are active, a mode other than 0 or
    // 1 is always refused.
    if (RightsActive) {
        bool allowed = false;
        if (mode == 0)
            allowed = HasListRight(currentRightsCode(), name);
        else if (mode == 1)
            allowed = HasRefreshRight(currentRightsCode(), name) || HasSelectRight(currentRightsCode(), name);
        if (!allowed) {
            ShowInfo(name + " Adlı Formu Açma Yetkiniz Yok");
            return;
        }
    }
    DbResult row;
    try {
        // A database error is reported and nothing opens.
        row = FSDM->DB->Query("SELECT * FROM FORMLAR WHERE FORMADI=" + QuoteSql(name));
    } catch (const std::exception& e) {
        HandleError(ExceptionMessage(e));
        return;
    }
    // An undefined name opens the FORMLAR list modally in mode 1 for that name, so its row is
    // edited, or inserted when absent.
    if (row.rowCount() == 0) {
        Ui().showMessage(Translate(QStringLiteral("Form Adını Tanımlamayı Unutmayınız! Form Adı : ")) + name);
        OpenFormByClassName(QStringLiteral("TFFormList"), 1, "FORMADI=" + QuoteSql(name), true);
        return;
    }
    // Reads a column of the first row; a missing column or a NULL gives an empty string.
    auto text = [&](const char* column) {
        int c = row.columnIndex(QLatin1String(column));
        return c < 0 || row.value(0, c).isNull() ? QString() : row.value(0, c).toString();
    };
    // Every name-defined form is a TFStdDev; a class that is not a standard form is freed and
    // reported as undefined.
    QWidget* f = createForm(FindFormClass(QStringLiteral("TFStdDev")));
    auto* standard = dynamic_cast<StdFormInterface*>(f);
    if (!standard) {
        FreeForm(f);
        throw EUserError(Translate(QStringLiteral("Form tanımlı değil.")) + " TFStdDev");
    }
    // An empty label keeps the record page, which the form drops while its design panel is
    // empty; it goes once the form is shown.
    QLabel* keeper = nullptr;
    if (withLabel)
        if (auto* panel = f->findChild<QWidget*>(QStringLiteral("Panel3"))) keeper = new QLabel(panel);
    // Renamed to its FORMLAR name, so FindOpenForm and its tab find it by that name, not by the
    // class's instance name.
    f->setObjectName(name);
    // Every designed form shares the generic caption: its rights are its name's.
    SetRightsKey(f, name);
    // Table, filter, columns and order come from the row, and this filter replaces the form's own
    // instead of being combined; mode -1 then overrides it with 1=0.
    if (TDDSet* ds = standard->ListDataSet()) {
        ds->eTableName = text("ETABLENAME");
        ds->eFilter = text("EFILTER");
        ds->eColumns = text("ECOLUMNS");
        ds->eOrder = text("EORDER");
        standard->OpenPage = qAbs(mode);
        standard->ShownModal = false;
        SelectedKey.clear();
        if (mode == -1) {
            ds->eFilter = QStringLiteral("1=0");
            reopenEmpty(ds);
            ds->Insert();
        }
    }
    AddToUsersCfg(name);
    f->show();
    delete keeper;
    // Always opened as a tab, even when MdiTabs is off, and never freed here.
    addTab(f);
}

// An unknown name throws before OpenForm. The local form variable means the caller gets no pointer
// to the form back.
int OpenFormByClassName(const QString& className, int mode, const QString& filter, bool modal) {
    TFormClass formClass = FindFormClass(className);
    if (formClass.isNull())
        throw EUserError(Translate(QStringLiteral("Form tanımlı değil.")) + " " + className);
    QPointer<QWidget> form;
    return OpenForm(formClass, form, mode, filter, modal);
}
