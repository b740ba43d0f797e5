#pragma once
#include "StdFormInterface.h"
#include "TFormML.h"

#include <QPointer>

#include <exception>
#include <functional>

class QTabWidget;
class StdGridView;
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

    // Captions of the three pages and the detail table.
    QString ListCaption, RecordCaption, DetailCaption;
    QString DetailTable, DetailKey, MasterKey;

protected:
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
};
