#pragma once
#include "BandDesignPath.h"
#include "ReportBand.h"

#include <QDialog>
#include <QHash>
#include <QPointF>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class BandDesignSurface;
class BandReport;
class BandReportData;
class QAction;
class QLabel;
class QScrollArea;
class QTableWidget;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class ReportBand;
class ReportObject;
class ReportPage;
struct ReportFrame;

// The band report designer: the design's pages, bands and objects as a tree and as a sketch of
// the current page, a property table for the selected item, the report variables and the data
// slots' fields. Every change can be undone; expressions are checked as they are typed and a
// value that does not compile is never taken. Designs are saved as BandReportFile writes them;
// a file that is not ours is refused with its message and never overwritten.
//
// The designer edits the report it is given in place (as the report component's own designer
// does) or, without one, a report of its own. Forms hold it as "frxDesigner1" and run it
// modally through the user-interface services.
class BandReportDesigner : public QDialog {
    Q_OBJECT
public:
    explicit BandReportDesigner(QWidget* parent = nullptr);
    ~BandReportDesigner() override;

    // Not owned; null gives the designer an empty report of its own. Forgets undo steps.
    void setReport(BandReport* report);
    BandReport* report() const { return m_report; }

    // Loads the design into the report being edited; a file that cannot be read keeps the
    // current design, shows the message and returns false.
    bool loadFile(const QString& path);
    // Where Save writes; empty makes Save ask.
    void setFileName(const QString& path);
    QString fileName() const { return m_fileName; }
    void setOpenFolder(const QString& folder) { m_openFolder = folder; }
    void setSaveFolder(const QString& folder) { m_saveFolder = folder; }

    // Field names the caller's data offers per slot ("frDB" .. "frDB6"), for inserting field
    // memos and checking field references; a slot without a list takes any field.
    void setSlotFields(const QString& slot, const QStringList& fields);
    // Rows for the preview; not owned.
    void setData(const QString& slot, BandReportData* data);

    bool isModified() const { return m_modified; }
    bool canUndo() const { return !m_undo.empty(); }
    BandDesignPath selection() const { return m_sel; }
    void select(const BandDesignPath& path);
    // The message shown under the property table: the last refused value's fault, else empty.
    QString errorText() const;
    // The property table's editor of that key ("name", "left", "text", "condition", ...) for
    // the selected item; null when the item has no such property.
    QWidget* propertyEditor(const QString& key) const;
    QString propertyLabel(int row) const;

public slots:
    void newReport();
    bool openFile();
    bool save();
    bool saveAs();
    bool undo();
    void preview();

    void addPage();
    void addBand(BandType type);
    void addMemo();
    void addPicture();
    void addLine();
    // A memo showing [slot."field"] in the selected band, or else in the current page's first
    // data band on that slot.
    void addFieldMemo(const QString& slot, const QString& field);
    void deleteSelected();
    // Up (-1) or down (+1) in its page, band or report order.
    void moveSelected(int delta);
    // Moves the selected object by units.
    void nudgeSelected(qreal dx, qreal dy);

    // Closing asks whether to save a changed design; Cancel keeps the designer open.
    void done(int result) override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct UndoStep;
    void fitSketch();

    void buildUi();
    QToolBar* buildToolBar();
    void updateActions();
    void updateTitle();
    void rebuildAll();
    void rebuildTree();
    void rebuildProperties();
    void schedulePropertyRebuild();
    void rebuildVariables();
    void rebuildFields();
    void updateTreeLabel();
    void refreshGeometryEditors();
    QString pathKey() const;
    void setError(const QString& error, QWidget* editor = nullptr);

    // Records an undo step, then applies f. Steps with the same non-empty key in a row (typing
    // into one property) merge into one.
    void change(const QString& key, const std::function<void()>& f);
    void afterStructureChange(const BandDesignPath& select);
    bool askSaveChanges();
    bool writeTo(const QString& path);
    // Selected items; null where the selection does not reach.
    ReportPage* selPage() const;
    ReportBand* selBand() const;
    ReportObject* selObject() const;
    int currentPageIndex() const;
    QString uniqueObjectName(const QString& base) const;
    QString uniqueBandName(BandType type) const;
    QString uniquePageName() const;
    bool nameTaken(const QString& name) const;
    QString checkName(const QString& name) const;
    void addObject(std::unique_ptr<ReportObject> object);

    // Property rows.
    void addRow(const QString& label, QWidget* editor);
    void textRow(const QString& label, const QString& key, const QString& value,
                 const std::function<QString(const QString&)>& check,
                 const std::function<void(const QString&)>& set, bool multiLine = false);
    void numberRow(const QString& label, const QString& key, double value, double min, double max,
                   int decimals, const std::function<void(double)>& set);
    void boolRow(const QString& label, const QString& key, bool value, const std::function<void(bool)>& set);
    void choiceRow(const QString& label, const QString& key, const QStringList& items, int current,
                   const std::function<void(int)>& set, bool rebuild = false);
    void colourRow(const QString& label, const QString& key, quint32 value, bool allowNone,
                   const std::function<void(quint32)>& set);
    void geometryRows(ReportObject* object);
    void frameRows(const std::function<ReportFrame*()>& frame);
    void pageRows();
    void bandRows();
    void memoRows();
    void pictureRows();
    void lineRows();
    void objectBandRow();

    BandReport* m_report = nullptr;
    std::unique_ptr<BandReport> m_own;
    QString m_fileName, m_openFolder, m_saveFolder;
    QHash<QString, QStringList> m_slotFields; // by slot name in lower case
    std::array<BandReportData*, 6> m_data{};
    bool m_modified = false;
    BandDesignPath m_sel;
    std::vector<std::unique_ptr<UndoStep>> m_undo;
    QString m_lastKey;
    QPointF m_dragStart;
    bool m_building = false;

    BandDesignSurface* m_surface = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTableWidget* m_props = nullptr;
    QLabel* m_propsTitle = nullptr;
    QLabel* m_error = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_vars = nullptr;
    QTreeWidget* m_fields = nullptr;
    QAction* m_actUndo = nullptr;
    QAction* m_actDelete = nullptr;
    QAction* m_actUp = nullptr;
    QAction* m_actDown = nullptr;
    QAction* m_actMemo = nullptr;
    QAction* m_actPicture = nullptr;
    QAction* m_actLine = nullptr;
    QAction* m_actBand = nullptr;
};
