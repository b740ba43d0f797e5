#pragma once
#include "StdFormInterface.h"
#include "TFormML.h"

#include <QPointer>

#include <exception>
#include <functional>

class QMenuBar;
class QTabBar;
class QTabWidget;
class QVBoxLayout;
class SqlDialect;
class StdGridView;
struct RightsRow;
class TDataSet;
class TDataSource;
class TDDSet;

// What the standard list form and the standard record form share: the page control PC with
// its list, record and detail pages, the three grid views found by name, the opener's state,
// the detail dataset bound by FORMLAR, captions with field values, and a close that frees
// the form and its tab in tab mode and otherwise hides it.
class StdDataForm : public TFormML, public StdFormInterface {
    Q_OBJECT
public:
    explicit StdDataForm(QWidget* parent = nullptr);
    ~StdDataForm() override;

    // Pages and views; a page or a view the form removed is null.
    QPointer<QTabWidget> PC;
    QPointer<QWidget> TSG, TSR, TSD;
    QPointer<QWidget> cxStdGrid, cxStdRGrid, cxStdDGrid;
    QPointer<StdGridView> DBG, RDBD, DBD;
    QPointer<QWidget> Panel3;
    // The detail page's panel around the detail grid, and the form's main menu (empty; the
    // menu rights and the user menus fill it).
    QWidget* Panel7 = nullptr;
    QMenuBar* StdMenu = nullptr;
    // The filter tabs under the list.
    QTabBar* TabG = nullptr;
    // The list dataset of the base form and the detail dataset FORMLAR binds.
    TDataSource* dsDBG = nullptr;
    TDDSet* tDBG = nullptr;
    TDDSet* TDBD = nullptr;
    TDataSource* dsDBD = nullptr;

    // The dataset DBG shows (as the table-bound dataset), else nullptr.
    TDDSet* ListDataSet() override;
    TDataSet* listData() const;
    TDataSet* RecordDataSet() const;
    TDataSet* DetailDataSet() const;

    // Grid, view and dataset of the active page. The record page has a grid only while
    // cxStdRGrid shows; its view is then RDBD, else DBG.
    QWidget* FindActiveGrid() const;
    StdGridView* FindActiveView() const;
    TDataSet* FindActiveDataSet() const;
    // Position of a page among the pages that remain; -1 for a removed one.
    int pageIndex(const QWidget* page) const;
    int activePage() const;
    void setActivePage(int index);

    // DetailCaption with its placeholders replaced by the list's current values.
    QString CaptionWithFields() const;
    // ":" + field name (up to the next blank, at most 254 characters) becomes that field's text
    // in one pass: inserted values are never read again; a name that is no field vanishes.
    static QString ExpandFieldPlaceholders(const QString& text, const TDataSet* dataSet);

    // Binds the detail dataset to DetailTable, filtered by DetailKey = the list's MasterKey.
    void WireDetail();

    // A delete that SQL Server refused because other rows refer to the deleted one: the
    // message naming the referencing table; empty for any other failure. The server's text is
    // looked for after the driver's bracketed prefixes, in its old and its later wording, and
    // the native error 547 is recognised whatever the wording.
    static QString ForeignKeyDeleteMessage(const QString& serverText, int nativeError = 0);
    // The same for a failure caught around a delete of a row of list: SQL Server's refusal as
    // above; SQLite's foreign-key code (787) or text names the tables that refer to list's
    // table, read from the catalogue. Empty for any other failure.
    static QString ForeignKeyDeleteMessage(const std::exception& failure, const TDataSet* list);

    // Enables the actions for the current state, page and rights.
    virtual void updateActions() {}
    // A page change: datasets of the pages opened or closed, the page title shown.
    virtual void PCChange(QObject* sender = nullptr) { Q_UNUSED(sender); }
    // The form's close button: closes the form, the cursor back to the arrow.
    void BtnPostClick();
    // Leaving the detail grid: changed detail rows are offered for saving.
    void DBDExit(QObject* sender = nullptr);

    // The standard actions that rights govern, in the order of the USERD columns they follow.
    enum Right {
        RightAdd,
        RightEdit,
        RightDelete,
        RightSelect,
        RightClone,
        RightPrint,
        RightList,
        RightDetail
    };
    // Shows the form and menu the rights are read for on the status line and reads the form's
    // USERD row.
    static RightsRow ReadFormRights(const QString& rightsCode, const QString& caption);
    // A right from the form's row (byRow), else from the user level: add above 1, edit above
    // 2, delete above 3, every other action above 1.
    static bool RightGranted(const RightsRow& row, Right right, bool byRow);

    // The rights of a form's actions and of its menu's items, read by the one rule both base
    // forms follow: the form's row, else the user level; a rights table that cannot be read
    // grants nothing. Every right with the rights off.
    struct FormRights {
        bool active = false;
        bool granted[8] = {true, true, true, true, true, true, true, true};
        // The menu row's columns by item position (LISTE..YAZDIR, RAPOR, DETAY), when the
        // menu row was found or could not be read.
        bool menuByRow = false;
        bool menuColumns[9] = {};
        // Item i of the form's main menu: the column of its position, RAPOR after the ninth;
        // without a menu row the user level above 1.
        bool menuItem(int i) const;
    };
    static FormRights ReadRights(const QString& rightsCode, const QString& rightsKey);
    // The top-level items of menu follow the rights (nothing changes with the rights off).
    static void ApplyMenuRights(QMenuBar* menu, const FormRights& rights);
    // The list dataset allows only the update kinds the rights grant, so no key, control or
    // script changes a record the user may not change; a change the opener began that the
    // rights do not allow is given up.
    void ApplyDataRights(const FormRights& rights);

    // Captions of the three pages and the detail table.
    QString ListCaption, RecordCaption, DetailCaption;
    QString DetailTable, DetailKey, MasterKey;

    // Leaving the form: in tab mode no form tab stays chosen.
    void FormDeactivate();

protected:
    void changeEvent(QEvent* e) override;
    // The form's vertical box, edge to edge, with StdMenu as its menu bar.
    QVBoxLayout* createFormBox();
    // Panel7 on the detail page, holding the detail grid cxStdDGrid with its view DBD (and a
    // level of that name when levelName is given).
    void createDetailPanel(const char* levelName);
    // A widget of the kind with its component name.
    template <class W> static W* Named(QWidget* parent, const char* name) {
        auto* w = new W(parent);
        w->setObjectName(QLatin1String(name));
        return w;
    }
    // TabG on the list page: tabs at the bottom, as wide as their texts, hidden until tabs
    // are read.
    QTabBar* createFilterTabs();
    // Saving a grid layout asks for the system password when the settings say so.
    static bool LayoutSaveAllowed();
    // The SQL dialect of a dataset's connection, else of the default one.
    static const SqlDialect& DialectOf(const TDataSet* ds);
    static bool BatchOptimistic(const TDataSet* ds);
    static bool ReadOnlyLock(const TDataSet* ds);
    // Exactly these of Ctrl, Alt and Shift are held (the keypad flag and Meta do not count).
    static bool ModifiersAre(Qt::KeyboardModifiers shift, Qt::KeyboardModifiers wanted);
    // The tool keys of the standard forms: Ctrl+Shift+F12 the calculator, Ctrl+Shift+F11 the
    // phone book. True when key was one of them (it is then consumed).
    bool ToolKeyDown(int& key, Qt::KeyboardModifiers shift);
    // Ctrl+Shift+F11.
    virtual void OpenPhoneBook() {}
    // Forms whose record page keeps Ctrl+Ins for itself.
    static bool KeepsCtrlIns(const QString& formName);
    // Moves the list a step; nothing on a closed one.
    enum class ListStep { First, Prior, Next, Last };
    static void StepList(TDataSet* list, ListStep step);
    // The list page, through PCChange.
    void ShowListPage();
    // The record page, through PCChange; a form without one edits in its list, which gets
    // the focus, and false is returned.
    bool ShowRecordPage();
    // The detail page, through PCChange; false for a form without one.
    bool ShowDetailPage();
    // The end of a save or cancel on the record page: a form opened on that page closes, any
    // other goes back to the list.
    void LeaveRecordPage();
    // Gives up the pending changes: all of them for a batch-optimistic dataset.
    static void CancelChanges(TDataSet* ds);
    // The current list record's first field as text (the key a selection hands back); empty
    // without one.
    QString firstFieldText() const;
    // Escape while the list browses: the list page closes the form, as does any page of a form
    // opened on its record or detail page; any other page goes back to the list.
    void LeavePage();
    // True while the focus is in an open editor of one of the form's grids (a cell's, or the
    // filter row's holding text not applied yet): Esc is that editor's, which puts back what
    // it held.
    bool EditorTakesEscape() const;
    // The keys a text editor has a meaning for (the caret keys, Delete and Backspace, Ctrl+A,
    // C, V, X and Z) belong to it while the focus is in one of the form's open editors: a grid
    // cell's or filter row's, a filter, find or date box. The form's own use of them (the
    // list's first or last record) waits until none is open.
    bool EditorOwnsKey(int key, Qt::KeyboardModifiers shift) const override;
    // Every action of the form that has a shortcut (in a tool bar, a menu or the action list)
    // belongs to the form as well, so its key fires with the focus anywhere in the form.
    void AttachActionShortcuts();
    // The open text editor that holds the focus, nullptr when there is none.
    QWidget* OpenEditor() const;
    // Back from the record or detail page: a form opened on its detail page ends with OK,
    // any other goes to the list page.
    void BackToListPage();
    // Before the list is read again: on the list page a changed record is saved, a failure
    // stops the refresh with its message.
    void PostListEdit();
    // A table that would not open: asks whether its structure is to be checked and mended.
    static bool AskToRepairTable(const QString& failure);
    // At close: the pending record is saved; a failure is shown, the record given up and the
    // form closes anyway.
    static void PostListAtClose(TDataSet* list);
    // Makes PC with TSG "Liste", TSR "Kayit" and TSD "Detay", the record page's root Panel3, the
    // three views in their grids, and the list and detail datasets.
    void createPages();
    // The close: FormCloseQuery first; in tab mode the form and its tab are freed, otherwise the
    // form is hidden and the opener decides.
    void FormClose() override;
    // False keeps the form open.
    virtual bool FormCloseQuery();
    // The end of a close: closeList runs, the status line is cleared and the detail rows are
    // given up (a failure is shown); then the form is hidden, or freed with its tab.
    void CloseDataAndRelease(const std::function<void()>& closeList);
    // Closes and frees in tab mode (the main window carries the tab bar PCForms).
    bool tabMode() const;

private:
    void hideOrFree();
    // The update kinds the list allowed before the rights narrowed them.
    QPointer<TDDSet> m_rightsNarrowed;
    int m_kindsBeforeRights = 0;
};
