/*
 * A dialog that edits a BandReport, either its own or one the caller lends it. It shows the
 * structure, variables and fields on the left, a page sketch in the middle and a property table on
 * the right. Every edit runs through change(), which first pushes a snapshot of the whole report
 * and selection onto the undo stack; consecutive edits with the same key on the same selected path
 * share one snapshot. The selection lives in m_sel as a page/band/object path. select() clamps it
 * and brings the tree, sketch, scroll position, property table and actions in line with it.
 * Structural edits end with afterStructureChange, which rebuilds the tree before reselecting.
 */
#include "BandReportDesigner.h"

#include "BandDesignSurface.h"
#include "BandDesignerTables.h"
#include "BandReport.h"
#include "BandReportEngine.h"
#include "BandReportFile.h"
#include "BandReportPainter.h"
#include "Dialogs.h"
#include "Errors.h"
#include "PreparedReport.h"
#include "ReportLine.h"
#include "ReportMemo.h"
#include "ReportPicture.h"
#include "Translate.h"
#include "UiServices.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace banddesigner;

// A full copy of the report together with the selection at that moment; undo restores both.
struct BandReportDesigner::UndoStep {
    BandReport report;
    BandDesignPath selection;
};

namespace {

// Bound on stored snapshots; change() drops the oldest one once this is exceeded.
constexpr int MaxUndoSteps = 100;
const QString kCaption = QStringLiteral("Rapor Tasarımı");

// Only buttons that exist when it runs are changed, which is why buildUi calls it last.
void noAutoDefault(QWidget* root) {
    // Enter in a property editor must not press a button of the dialog.
    for (QPushButton* b : root->findChildren<QPushButton*>())
        b->setAutoDefault(false);
}

} // namespace

// m_report points at an owned empty report from the start, so every method can dereference it
// before setReport is called. buildUi must run before rebuildAll, because rebuildAll fills the
// widgets it creates.
BandReportDesigner::BandReportDesigner(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frxDesigner1"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_own = std::make_unique<BandReport>();
    m_report = m_own.get();
    buildUi();
    resize(1200, 760);
    rebuildAll();
}

BandReportDesigner::~BandReportDesigner() = default;

bool BandReportDesigner::eventFilter(QObject* watched, QEvent* e) {
    // The sketch shrinks to the width it is given, never grows past its natural size.
    if (m_scroll && watched == m_scroll->viewport() && e->type() == QEvent::Resize) fitSketch();
    return QDialog::eventFilter(watched, e);
}

void BandReportDesigner::fitSketch() {
    // Zoom is room over natural width. Example: a natural width of 800 and a viewport 602 wide
    // give room 600 and zoom 0.75. A natural width of 0 falls back to 1 instead of dividing by
    // zero.
    const int natural = m_surface->naturalWidth();
    const int room = m_scroll->viewport()->width() - 2;
    m_surface->setZoom(natural > 0 ? qreal(room) / natural : 1);
}

// ---------------------------------------------------------------- set-up

void BandReportDesigner::buildUi() {
    // Top to bottom: tool bar, the three-pane splitter (stretch 1), then the button row.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    root->setSpacing(0);
    root->addWidget(buildToolBar());

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splitter"));
    split->setChildrenCollapsible(false);

    // Left: structure, variables, fields.
    m_tabs = new QTabWidget(split);
    m_tabs->setObjectName(QStringLiteral("tabsLeft"));
    m_tabs->setDocumentMode(true);
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("tvDesign"));
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    // Each tree item carries its page, band and object indices in UserRole to UserRole+2, as set
    // by rebuildTree. A null item, which is what clearing the tree reports, is ignored.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_building || !item) return;
        select({item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toInt(),
                item->data(0, Qt::UserRole + 2).toInt()});
    });
    m_tabs->addTab(m_tree, QStringLiteral("Yapı"));

    auto* varsPage = new QWidget;
    auto* varsLayout = new QVBoxLayout(varsPage);
    varsLayout->setContentsMargins(4, 4, 4, 4);
    m_vars = new QTableWidget(0, 2, varsPage);
    m_vars->setObjectName(QStringLiteral("tblVariables"));
    m_vars->setHorizontalHeaderLabels({QStringLiteral("Ad"), QStringLiteral("Değer")});
    m_vars->horizontalHeader()->setStretchLastSection(true);
    m_vars->verticalHeader()->hide();
    m_vars->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vars->setSelectionMode(QAbstractItemView::SingleSelection);
    // A value edit (column 1) is recorded under the key "var:<name>", so successive edits of one
    // variable's value merge into one undo step. A name edit must be non-empty and unused by
    // another row. On failure the cell text is put back with the table's signals blocked, so this
    // handler does not run again for that change.
    connect(m_vars, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_building) return;
        RunGuarded([&] {
            const int row = item->row();
            if (row < 0 || row >= int(m_report->variables().size())) return;
            auto vars = m_report->variables();
            // vars is a copy taken before the edit, so old is still the name the report knows.
            const QString old = vars[row].first;
            if (item->column() == 1) {
                const QString value = item->text();
                change(QStringLiteral("var:%1").arg(old), [&] { m_report->setVariable(old, value); });
                return;
            }
            const QString name = item->text().trimmed();
            if (name == old) return;
            QString error;
            if (name.isEmpty())
                error = QStringLiteral("Değişkenin adı boş olamaz");
            else if (const int other = m_report->variableIndex(name); other >= 0 && other != row)
                error = QStringLiteral("Bu adda bir değişken zaten var: %1").arg(name);
            if (!error.isEmpty()) {
                const QSignalBlocker block(m_vars);
                item->setText(old);
                setError(error);
                return;
            }
            setError({});
            vars[row].first = name;
            // The rename empties the list and re-adds the edited copy, so the variable with its
            // new name stays at its old index.
            change({}, [&] {
                // Variables keep their order: expressions find them by place.
                while (!m_report->variables().empty())
                    m_report->removeVariable(m_report->variables().back().first);
                for (const auto& [n, v] : vars)
                    m_report->setVariable(n, v);
            });
        });
    });
    varsLayout->addWidget(m_vars);
    auto* varButtons = new QHBoxLayout;
    auto* addVar = new QPushButton(QStringLiteral("Ekle"), varsPage);
    addVar->setObjectName(QStringLiteral("btnAddVariable"));
    auto* delVar = new QPushButton(QStringLiteral("Sil"), varsPage);
    delVar->setObjectName(QStringLiteral("btnDeleteVariable"));
    varButtons->addWidget(addVar);
    varButtons->addWidget(delVar);
    varButtons->addStretch();
    varsLayout->addLayout(varButtons);
    connect(addVar, &QPushButton::clicked, this, [this] {
        RunGuarded([&] {
            QString name;
            // Tries Degisken1, Degisken2 and so on, taking the first name not in use; the empty
            // check makes the loop body run at least once.
            for (int n = 1; name.isEmpty() || m_report->hasVariable(name); ++n)
                name = QStringLiteral("Degisken%1").arg(n);
            change({}, [&] { m_report->setVariable(name, QString()); });
            rebuildVariables();
            m_vars->setCurrentCell(m_vars->rowCount() - 1, 0);
        });
    });
    connect(delVar, &QPushButton::clicked, this, [this] {
        RunGuarded([&] {
            // The table's current row serves as the index into the report's variables. With no
            // current row it is -1, and then nothing happens.
            const int row = m_vars->currentRow();
            if (row < 0 || row >= int(m_report->variables().size())) return;
            const QString name = m_report->variables()[row].first;
            change({}, [&] { m_report->removeVariable(name); });
            rebuildVariables();
        });
    });
    m_tabs->addTab(varsPage, QStringLiteral("Değişkenler"));

    auto* fieldsPage = new QWidget;
    auto* fieldsLayout = new QVBoxLayout(fieldsPage);
    fieldsLayout->setContentsMargins(4, 4, 4, 4);
    m_fields = new QTreeWidget(fieldsPage);
    m_fields->setObjectName(QStringLiteral("tvFields"));
    m_fields->setHeaderHidden(true);
    m_fields->setUniformRowHeights(true);
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Only field items carry a slot in UserRole. Slot headers and the placeholder row have
        // none, so double-clicking them adds nothing.
        if (!item || item->data(0, Qt::UserRole).toString().isEmpty()) return;
        RunGuarded([&] { addFieldMemo(item->data(0, Qt::UserRole).toString(), item->text(0)); });
    });
    fieldsLayout->addWidget(m_fields);
    auto* insert = new QPushButton(QStringLiteral("Seçili banda ekle"), fieldsPage);
    insert->setObjectName(QStringLiteral("btnInsertField"));
    insert->setToolTip(QStringLiteral("Alanı gösteren bir metin nesnesi ekler"));
    connect(insert, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem* item = m_fields->currentItem();
        if (!item || item->data(0, Qt::UserRole).toString().isEmpty()) return;
        RunGuarded([&] { addFieldMemo(item->data(0, Qt::UserRole).toString(), item->text(0)); });
    });
    fieldsLayout->addWidget(insert);
    m_tabs->addTab(fieldsPage, QStringLiteral("Alanlar"));

    // Middle: the page sketch.
    m_scroll = new QScrollArea(split);
    m_scroll->setObjectName(QStringLiteral("scrollSurface"));
    // The surface keeps its own size rather than being stretched. The viewport's event filter
    // refits the zoom on every resize.
    m_scroll->setWidgetResizable(false);
    m_scroll->setBackgroundRole(QPalette::Mid);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_surface = new BandDesignSurface;
    m_surface->setReport(m_report);
    m_scroll->setWidget(m_surface);
    m_scroll->viewport()->installEventFilter(this);
    connect(m_surface, &BandDesignSurface::pressed, this, [this](const BandDesignPath& path) {
        // A press on empty space (Kind::None) keeps the current selection instead of clearing it.
        // The object's position at the press becomes the drag origin, and clearing m_lastKey makes
        // the coming drag a new undo step.
        select(path.kind() == BandDesignPath::Kind::None ? m_sel : path);
        if (const ReportObject* o = selObject()) m_dragStart = QPointF(o->left, o->top);
        m_lastKey.clear();
    });
    connect(m_surface, &BandDesignSurface::dragged, this, [this](const QPointF& delta) {
        // Each signal carries the whole offset since the press, so the new position is start plus
        // delta, clamped at 0. The "drag" key merges all moves of one drag into one undo step.
        // Example: start (10, 20) with delta (-15, 5) gives left 0, top 25.
        ReportObject* o = selObject();
        if (!o) return;
        change(QStringLiteral("drag"), [&] {
            o->left = qMax<qreal>(0, m_dragStart.x() + delta.x());
            o->top = qMax<qreal>(0, m_dragStart.y() + delta.y());
        });
        refreshGeometryEditors();
    });
    // Ending the merge here gives the next drag or nudge of the same object its own undo step.
    connect(m_surface, &BandDesignSurface::dragFinished, this, [this] { m_lastKey.clear(); });
    connect(m_surface, &BandDesignSurface::nudged, this, [this](int dx, int dy) { nudgeSelected(dx, dy); });

    // Right: the property table.
    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(6, 6, 6, 0);
    m_propsTitle = new QLabel(right);
    m_propsTitle->setObjectName(QStringLiteral("lblProperties"));
    QFont bold = m_propsTitle->font();
    bold.setBold(true);
    m_propsTitle->setFont(bold);
    rightLayout->addWidget(m_propsTitle);
    m_props = new QTableWidget(0, 2, right);
    m_props->setObjectName(QStringLiteral("tblProperties"));
    m_props->horizontalHeader()->hide();
    m_props->verticalHeader()->hide();
    m_props->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_props->horizontalHeader()->setStretchLastSection(true);
    m_props->setColumnWidth(0, 118);
    m_props->setSelectionMode(QAbstractItemView::NoSelection);
    m_props->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_props->setFocusPolicy(Qt::NoFocus);
    m_props->setAlternatingRowColors(true);
    m_props->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_props->verticalHeader()->setDefaultSectionSize(28);
    rightLayout->addWidget(m_props, 1);
    m_error = new QLabel(right);
    m_error->setObjectName(QStringLiteral("lblError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("QLabel { color: #B00020; padding: 4px 2px; }"));
    m_error->setMinimumHeight(40);
    m_error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rightLayout->addWidget(m_error);

    split->addWidget(m_tabs);
    split->addWidget(m_scroll);
    split->addWidget(right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    // Initial widths of tree, sketch and properties; only the sketch pane takes extra width when
    // the dialog grows.
    split->setSizes({230, 700, 330});
    root->addWidget(split, 1);

    auto* buttons = new QDialogButtonBox(this);
    auto* close = buttons->addButton(QStringLiteral("&Kapat"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("btnClose"));
    // Close goes through done(), so unsaved changes are asked about first.
    connect(close, &QPushButton::clicked, this, [this] { done(mrOk); });
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 8, 8, 0);
    bottom->addWidget(buttons);
    root->addLayout(bottom);
    // Del deletes from the tree and the sketch only: in an editor it edits.
    m_actDelete->setShortcut(QKeySequence::Delete);
    m_actDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut scoped to widgets only fires when the action is added to them. m_actDelete
    // already exists because buildToolBar ran at the top of buildUi.
    m_tree->addAction(m_actDelete);
    m_surface->addAction(m_actDelete);
    noAutoDefault(this);
}

QToolBar* BandReportDesigner::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDesigner"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Builds a tool bar action that calls a member function of this dialog inside RunGuarded, like
    // the other command handlers here, with an optional shortcut.
    auto action = [&](const char* name, const QString& text, auto slot, const QKeySequence& key = {}) {
        auto* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, slot] { RunGuarded([&] { (this->*slot)(); }); });
        return a;
    };
    action("actNew", QStringLiteral("Yeni"), &BandReportDesigner::newReport);
    action("actOpen", QStringLiteral("Aç…"), &BandReportDesigner::openFile, QKeySequence::Open);
    action("actSave", QStringLiteral("Kaydet"), &BandReportDesigner::save, QKeySequence::Save);
    action("actSaveAs", QStringLiteral("Farklı kaydet…"), &BandReportDesigner::saveAs);
    bar->addSeparator();
    m_actUndo = action("actUndo", QStringLiteral("Geri al"), &BandReportDesigner::undo, QKeySequence::Undo);
    bar->addSeparator();
    action("actAddPage", QStringLiteral("+ Sayfa"), &BandReportDesigner::addPage);

    // Each band type has a menu entry labelled with its caption and type name. The action itself
    // has no handler, so InstantPopup makes a click on the button open the menu.
    m_actBand = new QAction(QStringLiteral("+ Bant"), this);
    m_actBand->setObjectName(QStringLiteral("actAddBand"));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuBands"));
    for (BandType t : kBandTypes) {
        auto* a = menu->addAction(QStringLiteral("%1 (%2)").arg(bandCaption(t), ReportBand::typeName(t)));
        a->setObjectName(QStringLiteral("actBand_%1").arg(ReportBand::typeName(t)));
        connect(a, &QAction::triggered, this, [this, t] { RunGuarded([&] { addBand(t); }); });
    }
    m_actBand->setMenu(menu);
    bar->addAction(m_actBand);
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(m_actBand)))
        b->setPopupMode(QToolButton::InstantPopup);

    m_actMemo = action("actAddMemo", QStringLiteral("+ Metin"), &BandReportDesigner::addMemo);
    m_actPicture = action("actAddPicture", QStringLiteral("+ Resim"), &BandReportDesigner::addPicture);
    m_actLine = action("actAddLine", QStringLiteral("+ Çizgi"), &BandReportDesigner::addLine);
    bar->addSeparator();
    m_actDelete = action("actDelete", QStringLiteral("Sil"), &BandReportDesigner::deleteSelected);
    // Up and Down are connected by hand because their member function takes an argument.
    m_actUp = bar->addAction(QStringLiteral("▲ Yukarı"));
    m_actUp->setObjectName(QStringLiteral("actMoveUp"));
    connect(m_actUp, &QAction::triggered, this, [this] { RunGuarded([&] { moveSelected(-1); }); });
    m_actDown = bar->addAction(QStringLiteral("▼ Aşağı"));
    m_actDown->setObjectName(QStringLiteral("actMoveDown"));
    connect(m_actDown, &QAction::triggered, this, [this] { RunGuarded([&] { moveSelected(1); }); });
    bar->addSeparator();
    action("actPreview", QStringLiteral("Önizleme"), &BandReportDesigner::preview, QKeySequence(Qt::Key_F9));
    return bar;
}

// ---------------------------------------------------------------- public API

void BandReportDesigner::setReport(BandReport* report) {
    // A non-null report is borrowed and the owned one released; null makes a fresh owned empty
    // report. Undo history, merge key, modified flag and selection are reset because they describe
    // the previous report.
    if (report) {
        m_report = report;
        m_own.reset();
    } else {
        m_own = std::make_unique<BandReport>();
        m_report = m_own.get();
    }
    m_surface->setReport(m_report);
    m_undo.clear();
    m_lastKey.clear();
    m_modified = false;
    m_sel = {};
    rebuildAll();
}

bool BandReportDesigner::loadFile(const QString& path) {
    try {
        // The file is read into a separate object and only then assigned into *m_report. A failed
        // load leaves the current design as it was, and a borrowed report is changed in place.
        std::unique_ptr<BandReport> loaded = BandReportFile::load(path);
        *m_report = *loaded;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
    m_fileName = path;
    m_undo.clear();
    m_lastKey.clear();
    m_modified = false;
    m_sel = {};
    rebuildAll();
    return true;
}

void BandReportDesigner::setFileName(const QString& path) {
    m_fileName = path;
    updateTitle();
}

void BandReportDesigner::setSlotFields(const QString& slot, const QStringList& fields) {
    // Unknown slots are ignored. Fields are stored under the lower-cased slot name, so slot names
    // match in any case, and an empty list removes the slot's entry.
    if (BandReport::dataSlotIndex(slot) < 0) return;
    if (fields.isEmpty())
        m_slotFields.remove(slot.toLower());
    else
        m_slotFields.insert(slot.toLower(), fields);
    rebuildFields();
}

void BandReportDesigner::setData(const QString& slot, BandReportData* data) {
    const int s = BandReport::dataSlotIndex(slot);
    // Stored by slot index; preview hands each one to the engine under the slot's canonical name.
    if (s >= 0) m_data[s] = data;
}

QString BandReportDesigner::errorText() const {
    return m_error->text();
}

void BandReportDesigner::select(const BandDesignPath& path) {
    // Works on a copy, so the caller's path is never altered.
    BandDesignPath p = path;
    // Clamp to what exists, so a stale path selects its nearest parent.
    ReportPage* page = m_report->page(p.page);
    // Example: path {3, 0, 0} on a two-page report becomes {0, -1, -1}; with no pages it becomes
    // the empty path.
    if (!page) {
        p = m_report->pages().empty() ? BandDesignPath{} : BandDesignPath{0, -1, -1};
        page = m_report->page(p.page);
    }
    // A band or object index out of range drops the path to its page or band.
    if (page && (p.band < 0 || p.band >= int(page->bands().size()))) p.band = p.object = -1;
    if (p.band >= 0 && (p.object < 0 || p.object >= int(page->bands()[p.band]->objects().size())))
        p.object = -1;
    // Reselecting the same path keeps m_lastKey, so edits that continue on it still merge.
    const bool same = p == m_sel;
    m_sel = p;
    if (!same) m_lastKey.clear();
    // With no page selected (page -1), the sketch shows page 0.
    if (m_surface->page() != qMax(0, p.page)) {
        m_surface->setPage(qMax(0, p.page));
        fitSketch();
    }
    m_surface->setSelection(p);
    // The tree is synced with its signals blocked, so its currentItemChanged handler does not call
    // select again. It is also synced when the tree has no current item, as after rebuildTree.
    if (!same || m_tree->currentItem() == nullptr) {
        const QSignalBlocker block(m_tree);
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            QTreeWidgetItem* item = *it;
            if (item->data(0, Qt::UserRole).toInt() == p.page &&
                item->data(0, Qt::UserRole + 1).toInt() == p.band &&
                item->data(0, Qt::UserRole + 2).toInt() == p.object) {
                m_tree->setCurrentItem(item);
                m_tree->scrollToItem(item);
                break;
            }
        }
    }
    if (p.object >= 0) {
        const QRectF r = m_surface->objectArea(p.band, p.object);
        const QPointF c = r.center() * m_surface->zoom(); // the sketch may be drawn smaller
        // objectArea returns an empty rectangle for indices out of range, and then no scrolling
        // happens.
        if (!r.isNull()) m_scroll->ensureVisible(int(c.x()), int(c.y()), 60, 60);
    } else if (p.band >= 0) {
        const QRectF r = m_surface->bandArea(p.band);
        const QPointF c = r.topLeft() * m_surface->zoom();
        if (!r.isNull()) m_scroll->ensureVisible(int(c.x()), int(c.y()), 20, 40);
    }
    rebuildProperties();
    updateActions();
}

// ---------------------------------------------------------------- file commands

bool BandReportDesigner::askSaveChanges() {
    // Returns true when closing or replacing may go on: nothing modified, the user answers No, or
    // Yes followed by a successful save. Cancel, or a failed save, returns false.
    if (!m_modified) return true;
    const int answer =
        Ui().messageBox(QStringLiteral("Rapor dizaynı değiştirildi. Değişiklikler kaydedilsin mi?"), kCaption,
                        MsgIcon::Question, mbYesNoCancel);
    if (answer == mrYes) return save();
    return answer == mrNo;
}

void BandReportDesigner::newReport() {
    if (!askSaveChanges()) return;
    // Clearing goes through change so it can be undone, yet the fresh report then counts as
    // unmodified.
    change({}, [&] {
        m_report->clear();
        m_report->addPage(QStringLiteral("Page1"));
    });
    m_fileName.clear();
    m_modified = false;
    afterStructureChange({0, -1, -1});
}

bool BandReportDesigner::openFile() {
    if (!askSaveChanges()) return false;
    // Starts in the last open folder, else in the last save folder.
    const QString path = Ui().openFileName(QStringLiteral("Rapor dizaynı aç"),
                                           m_openFolder.isEmpty() ? m_saveFolder : m_openFolder,
                                           QStringLiteral("Rapor dizaynı (*.fr3 *.FR3);;Tüm dosyalar (*)"));
    if (path.isEmpty()) return false;
    return loadFile(path);
}

bool BandReportDesigner::writeTo(const QString& path) {
    try {
        // m_modified is cleared only after a successful write. A failure is handled here and
        // reported as false.
        BandReportFile::save(*m_report, path);
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
    m_modified = false;
    updateTitle();
    return true;
}

bool BandReportDesigner::save() {
    // With no file name yet, Save behaves as Save As.
    if (m_fileName.isEmpty()) return saveAs();
    return writeTo(m_fileName);
}

bool BandReportDesigner::saveAs() {
    QString folder = m_saveFolder;
    // With no save folder set, the current file's folder is used.
    if (folder.isEmpty() && !m_fileName.isEmpty()) folder = QFileInfo(m_fileName).absolutePath();
    const QString path = Ui().saveFileName(QStringLiteral("Rapor dizaynını kaydet"), folder,
                                           QStringLiteral("Rapor dizaynı (*.fr3 *.FR3);;Tüm dosyalar (*)"),
                                           QStringLiteral("FR3"));
    if (path.isEmpty()) return false;
    if (!writeTo(path)) return false;
    m_fileName = path;
    updateTitle();
    return true;
}

void BandReportDesigner::preview() {
    // The engine works on the current design, with the data registered per slot. A failed prepare
    // is thrown as EUserError to the guarded caller. Row faults are only reported, and the preview
    // still opens.
    BandReportEngine engine(*m_report);
    for (int i = 0; i < int(m_data.size()); ++i)
        engine.setData(BandReport::dataSlots()[i], m_data[i]);
    PreparedReport prepared;
    if (!engine.prepare(prepared)) throw EUserError(engine.errorString());
    if (!engine.rowFaultString().isEmpty())
        ShowInfo(TranslatedText(Translate(QStringLiteral("Bazı satırların değerleri hesaplanamadı:")) +
                                u'\n' + engine.rowFaultString()));
    const QString title = m_fileName.isEmpty()
                              ? QStringLiteral("Önizleme")
                              : QStringLiteral("Önizleme - %1").arg(QFileInfo(m_fileName).fileName());
    BandReportPainter::showPreview(prepared, this, title);
}

void BandReportDesigner::done(int result) {
    bool close = false;
    // Errors, for example from a save, are handled inside RunGuarded and leave close false, so the
    // dialog stays open.
    RunGuarded([&] { close = askSaveChanges(); });
    if (close) QDialog::done(result);
}

void BandReportDesigner::reject() {
    // Routed through done, so every rejection, such as Escape, also asks to save.
    done(mrCancel);
}

// ---------------------------------------------------------------- undo

void BandReportDesigner::change(const QString& key, const std::function<void()>& f) {
    // The key is prefixed with the selected path, and an empty key always takes a new snapshot.
    // Example: two nudges on object {0, 1, 2} both give "0/1/2/nudge", so the second skips the
    // snapshot and one undo reverts both.
    const QString fullKey = key.isEmpty() ? QString() : pathKey() + u'/' + key;
    if (fullKey.isEmpty() || fullKey != m_lastKey) {
        // The snapshot is taken before f runs, so undo returns to the state before this edit.
        m_undo.push_back(std::make_unique<UndoStep>(UndoStep{*m_report, m_sel}));
        // On the 101st snapshot the oldest is erased.
        if (int(m_undo.size()) > MaxUndoSteps) m_undo.erase(m_undo.begin());
    }
    m_lastKey = fullKey;
    f();
    m_modified = true;
    m_surface->designChanged();
    // The edit may change the page's width, so the zoom is recomputed.
    fitSketch();
    updateTitle();
    updateActions();
}

bool BandReportDesigner::undo() {
    // Returns false with nothing to undo. The restored report still counts as modified, even when
    // it equals the saved file.
    if (m_undo.empty()) return false;
    std::unique_ptr<UndoStep> step = std::move(m_undo.back());
    m_undo.pop_back();
    *m_report = step->report;
    m_lastKey.clear();
    m_modified = true;
    // Emptying m_sel lets select see the restored selection as new. Field lists are not part of
    // snapshots, so they are left as they are.
    m_sel = {};
    setError({});
    rebuildTree();
    rebuildVariables();
    m_surface->designChanged();
    select(step->selection);
    updateTitle();
    return true;
}

QString BandReportDesigner::pathKey() const {
    // Example: band 2 of page 0 gives "0/2/-1".
    return QStringLiteral("%1/%2/%3").arg(m_sel.page).arg(m_sel.band).arg(m_sel.object);
}

// ---------------------------------------------------------------- selection helpers

ReportPage* BandReportDesigner::selPage() const {
    return m_report->page(m_sel.page);
}

ReportBand* BandReportDesigner::selBand() const {
    ReportPage* p = selPage();
    // Bounds-checked, so a stale index yields null rather than a dangling pointer.
    if (!p || m_sel.band < 0 || m_sel.band >= int(p->bands().size())) return nullptr;
    return p->bands()[m_sel.band].get();
}

ReportObject* BandReportDesigner::selObject() const {
    ReportBand* b = selBand();
    if (!b || m_sel.object < 0 || m_sel.object >= int(b->objects().size())) return nullptr;
    return b->objects()[m_sel.object].get();
}

int BandReportDesigner::currentPageIndex() const {
    return m_sel.page;
}

bool BandReportDesigner::nameTaken(const QString& name) const {
    // Pages, bands and objects share one namespace: a name used by any of them counts as taken.
    return m_report->findPage(name) || m_report->findBand(name) || m_report->findObject(name);
}

QString BandReportDesigner::checkName(const QString& name) const {
    // Returns an error message, or an empty string when the name may be used.
    if (name.trimmed().isEmpty()) return QStringLiteral("Ad boş olamaz");
    if (name != name.trimmed()) return QStringLiteral("Ad boşlukla başlayıp bitemez");
    // The item being renamed may keep its own name (in another case, too).
    const void* self = selObject() ? static_cast<const void*>(selObject())
                       : selBand() ? static_cast<const void*>(selBand())
                                   : static_cast<const void*>(selPage());
    const void* found = m_report->findObject(name) ? static_cast<const void*>(m_report->findObject(name))
                        : m_report->findBand(name) ? static_cast<const void*>(m_report->findBand(name))
                                                   : static_cast<const void*>(m_report->findPage(name));
    if (found && found != self) return QStringLiteral("Bu ad zaten kullanılıyor: %1").arg(name);
    return {};
}

QString BandReportDesigner::uniqueObjectName(const QString& base) const {
    // Counts from 1: base "Memo" yields Memo1, Memo2 and so on, up to the first name not taken.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!nameTaken(name)) return name;
    }
}

QString BandReportDesigner::uniqueBandName(BandType type) const {
    return uniqueObjectName(ReportBand::typeName(type));
}

QString BandReportDesigner::uniquePageName() const {
    return uniqueObjectName(QStringLiteral("Page"));
}

// ---------------------------------------------------------------- structure commands

void BandReportDesigner::afterStructureChange(const BandDesignPath& path) {
    // A structural change ends any edit merging, and the tree is rebuilt before select so select
    // can find the new item.
    m_lastKey.clear();
    rebuildTree();
    m_surface->designChanged();
    m_sel = {-2, -2, -2}; // force a full refresh
    select(path);
}

void BandReportDesigner::addPage() {
    const QString name = uniquePageName();
    change({}, [&] { m_report->addPage(name); });
    // The page added last is the last page, and it is selected.
    afterStructureChange({int(m_report->pages().size()) - 1, -1, -1});
}

void BandReportDesigner::addBand(BandType type) {
    // With no page selected, a page is added if there is none, otherwise the first page is taken.
    if (!selPage()) {
        if (m_report->pages().empty()) {
            addPage();
        } else {
            m_sel = {0, -1, -1};
        }
    }
    ReportPage* page = selPage();
    if (!page) return;
    // Example: with band 1 of four selected, the new band goes in at 2; with only the page
    // selected, it goes in at 4, the end.
    const int at = m_sel.band >= 0 ? m_sel.band + 1 : int(page->bands().size());
    const QString name = uniqueBandName(type);
    // A report title starts 40 units high; every other band starts at 20.
    const qreal height = type == BandType::ReportTitle ? 40 : 20;
    change({}, [&] {
        auto band = std::make_unique<ReportBand>(type, name, height);
        // Data bands start reading from a preset slot.
        if (type == BandType::MasterData) band->dataSlot = QStringLiteral("frDB");
        if (type == BandType::DetailData) band->dataSlot = QStringLiteral("frDB2");
        page->insertBand(at, std::move(band));
    });
    afterStructureChange({m_sel.page, at, -1});
}

void BandReportDesigner::addObject(std::unique_ptr<ReportObject> object) {
    ReportBand* band = selBand();
    ReportPage* page = selPage();
    // An object needs a selected band; without one the user is told, and nothing changes.
    if (!band || !page) {
        Ui().messageBox(QStringLiteral("Önce nesnenin ekleneceği bandı seçiniz."), kCaption,
                        MsgIcon::Information, mbOK);
        return;
    }
    // Right of the object added last, on its row; once the page width is reached, or that
    // place is taken, a new row under all the band holds, the band growing to take it.
    constexpr qreal gap = 4, rowGap = 2;
    // The height is cut to the band's height, but to no less than 1.
    object->height = qMin(object->height, qMax<qreal>(1, band->height));
    // The first object goes at left 0, keeping the top its creator set.
    QRectF place(0, object->top, object->width, object->height);
    const auto& held = band->objects();
    if (!held.empty()) {
        const ReportObject& last = *held.back();
        // Example: the last object at left 10 and width 100 puts the new one at left 114, on the
        // same top.
        place.moveTo(last.left + last.width + gap, last.top);
        auto taken = [&](const QRectF& r) {
            for (const auto& o : held)
                if (QRectF(o->left, o->top, qMax<qreal>(o->width, 1), qMax<qreal>(o->height, 1))
                        .intersects(r))
                    return true;
            return false;
        };
        if (place.right() > page->contentWidth() || taken(place)) {
            // Example: objects ending at 18 and at 20 put the new row at top 22.
            qreal bottom = 0;
            for (const auto& o : held)
                bottom = qMax(bottom, o->top + o->height);
            place.moveTo(0, bottom + rowGap);
        }
    }
    object->left = place.left();
    object->top = place.top();
    // The band grows to fit the new object and never shrinks here.
    const qreal height = qMax(band->height, place.bottom());
    // add() puts the object at the end, and that index is selected afterwards.
    const int index = int(band->objects().size());
    change({}, [&] {
        band->height = height;
        band->add(std::move(object));
    });
    afterStructureChange({m_sel.page, m_sel.band, index});
}

void BandReportDesigner::addMemo() {
    auto memo = std::make_unique<ReportMemo>(uniqueObjectName(QStringLiteral("Memo")));
    memo->setRect(QRectF(0, 0, 100, 18));
    // A new memo shows its own name until its text is edited.
    memo->text = memo->name;
    addObject(std::move(memo));
}

void BandReportDesigner::addPicture() {
    auto picture = std::make_unique<ReportPicture>(uniqueObjectName(QStringLiteral("Picture")));
    picture->setRect(QRectF(0, 0, 64, 48));
    addObject(std::move(picture));
}

void BandReportDesigner::addLine() {
    auto line = std::make_unique<ReportLine>(uniqueObjectName(QStringLiteral("Line")));
    const ReportPage* page = selPage();
    // The line spans the page's content width at top 1, with height 0. 718 only applies with no
    // page, and then addObject refuses for lack of a band.
    line->setRect(QRectF(0, 1, page ? page->contentWidth() : 718, 0));
    addObject(std::move(line));
}

void BandReportDesigner::addFieldMemo(const QString& slot, const QString& field) {
    const int s = BandReport::dataSlotIndex(slot);
    if (s < 0 || field.isEmpty()) return;
    // The canonical slot spelling is used in the text, whatever case the caller passed.
    const QString slotName = BandReport::dataSlots()[s];
    // With no band selected, the first data band of the current page reading this slot is chosen.
    // If there is none, addObject asks the user to select a band. With an object selected, the
    // selection moves up to its band.
    if (!selBand()) {
        // The current page's first data band reading that slot.
        const ReportPage* page = m_report->page(qMax(0, m_sel.page));
        for (int b = 0; page && b < int(page->bands().size()); ++b) {
            const ReportBand* band = page->bands()[b].get();
            if (band->isDataBand() && band->dataSlot.compare(slotName, Qt::CaseInsensitive) == 0) {
                m_sel = {qMax(0, m_sel.page), b, -1};
                break;
            }
        }
    } else if (m_sel.object >= 0) {
        m_sel.object = -1;
    }
    auto memo = std::make_unique<ReportMemo>(uniqueObjectName(QStringLiteral("Memo")));
    memo->setRect(QRectF(0, 1, 100, 16));
    // The memo's text is [<slot>."<field>"], with the field name in quotes.
    memo->text = QStringLiteral("[%1.\"%2\"]").arg(slotName, field);
    addObject(std::move(memo));
}

void BandReportDesigner::deleteSelected() {
    // After a removal the item at the same index is selected, or the new last one. Example:
    // deleting object 3 of 4 selects 2; deleting the only object leaves -1, and select falls back
    // to the band.
    BandDesignPath next = m_sel;
    switch (m_sel.kind()) {
    case BandDesignPath::Kind::None:
        return;
    case BandDesignPath::Kind::Object: {
        ReportBand* band = selBand();
        const ReportObject* o = selObject();
        // The pointers are taken before change so the lambda removes exactly the selected item.
        change({}, [&] { band->removeObject(o); });
        next.object = qMin(m_sel.object, int(band->objects().size()) - 1);
        break;
    }
    case BandDesignPath::Kind::Band: {
        ReportPage* page = selPage();
        const ReportBand* b = selBand();
        change({}, [&] { page->removeBand(b); });
        next.band = qMin(m_sel.band, int(page->bands().size()) - 1);
        break;
    }
    case BandDesignPath::Kind::Page: {
        const ReportPage* p = selPage();
        change({}, [&] { m_report->removePage(p); });
        next.page = qMin(m_sel.page, int(m_report->pages().size()) - 1);
        break;
    }
    }
    afterStructureChange(next);
}

// Moves the selected item by delta within its list; a move past either end does nothing.
// updateActions also disables Up and Down at the ends.
void BandReportDesigner::moveSelected(int delta) {
    BandDesignPath next = m_sel;
    switch (m_sel.kind()) {
    case BandDesignPath::Kind::None:
        return;
    case BandDesignPath::Kind::Object: {
        ReportBand* band = selBand();
        const int to = m_sel.object + delta;
        if (to < 0 || to >= int(band->objects().size())) return;
        change({}, [&] { band->moveObject(m_sel.object, to); });
        next.object = to;
        break;
    }
    case BandDesignPath::Kind::Band: {
        ReportPage* page = selPage();
        const int to = m_sel.band + delta;
        if (to < 0 || to >= int(page->bands().size())) return;
        change({}, [&] { page->moveBand(m_sel.band, to); });
        next.band = to;
        break;
    }
    case BandDesignPath::Kind::Page: {
        const int to = m_sel.page + delta;
        if (to < 0 || to >= int(m_report->pages().size())) return;
        change({}, [&] { m_report->movePage(m_sel.page, to); });
        next.page = to;
        break;
    }
    }
    afterStructureChange(next);
}

void BandReportDesigner::nudgeSelected(qreal dx, qreal dy) {
    ReportObject* o = selObject();
    if (!o) return;
    // The "nudge" key merges a run of arrow presses on one object into one undo step; a new press
    // or selection starts a fresh one.
    change(QStringLiteral("nudge"), [&] {
        o->left = qMax<qreal>(0, o->left + dx);
        o->top = qMax<qreal>(0, o->top + dy);
    });
    refreshGeometryEditors();
}

// ---------------------------------------------------------------- views

void BandReportDesigner::rebuildAll() {
    // Full refresh after a new report: structure, variables, field lists, sketch and zoom.
    rebuildTree();
    rebuildVariables();
    rebuildFields();
    m_surface->designChanged();
    fitSketch();
    // The old selection is kept but m_sel is forced to differ, so select clamps it to the new
    // report and re-syncs everything.
    const BandDesignPath keep = m_sel;
    m_sel = {-2, -2, -2};
    select(keep);
    updateTitle();
}

static QString objectLabel(const ReportObject* o) {
    // Memo text has its whitespace collapsed; beyond 32 characters it is cut to 31 plus an
    // ellipsis. An empty text shows the name alone.
    switch (o->kind()) {
    case ReportObject::Kind::Memo: {
        QString text = static_cast<const ReportMemo*>(o)->text.simplified();
        if (text.size() > 32) text = text.left(31) + QStringLiteral("…");
        return text.isEmpty() ? o->name : QStringLiteral("%1: %2").arg(o->name, text);
    }
    case ReportObject::Kind::Picture:
        return QStringLiteral("%1 (resim)").arg(o->name);
    case ReportObject::Kind::Line:
        return QStringLiteral("%1 (çizgi)").arg(o->name);
    }
    return o->name;
}

static QString pageLabel(const ReportPage* p) {
    // Example: an A4 portrait page named Page1 reads "Page1 (A4, dikey)"; an unmatched size reads
    // as Özel.
    const int i = paperIndex(p->paperMm);
    const QString paper =
        i < int(std::size(kPapers)) ? QString::fromLatin1(kPapers[i].name) : QStringLiteral("Özel");
    return QStringLiteral("%1 (%2, %3)")
        .arg(p->name, paper,
             p->orientation == QPageLayout::Landscape ? QStringLiteral("yatay") : QStringLiteral("dikey"));
}

static QString bandLabel(const ReportBand* b) {
    return QStringLiteral("%1  ·  %2").arg(b->name, bandCaption(b->type));
}

void BandReportDesigner::rebuildTree() {
    // Blocking signals keeps clearing and refilling from calling select; the caller selects
    // afterwards.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    auto tag = [](QTreeWidgetItem* item, int p, int b, int o) {
        item->setData(0, Qt::UserRole, p);
        item->setData(0, Qt::UserRole + 1, b);
        item->setData(0, Qt::UserRole + 2, o);
    };
    for (int p = 0; p < int(m_report->pages().size()); ++p) {
        const ReportPage* page = m_report->pages()[p].get();
        auto* pi = new QTreeWidgetItem(m_tree, {pageLabel(page)});
        tag(pi, p, -1, -1);
        QFont f = pi->font(0);
        f.setBold(true);
        pi->setFont(0, f);
        for (int b = 0; b < int(page->bands().size()); ++b) {
            const ReportBand* band = page->bands()[b].get();
            auto* bi = new QTreeWidgetItem(pi, {bandLabel(band)});
            tag(bi, p, b, -1);
            for (int o = 0; o < int(band->objects().size()); ++o) {
                auto* oi = new QTreeWidgetItem(bi, {objectLabel(band->objects()[o].get())});
                tag(oi, p, b, o);
            }
        }
    }
    m_tree->expandAll();
}

void BandReportDesigner::updateTreeLabel() {
    // Only the current item's text changes, on the assumption that it matches m_sel.
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item) return;
    if (const ReportObject* o = selObject())
        item->setText(0, objectLabel(o));
    else if (const ReportBand* b = selBand())
        item->setText(0, bandLabel(b));
    else if (const ReportPage* p = selPage())
        item->setText(0, pageLabel(p));
}

void BandReportDesigner::rebuildVariables() {
    // m_building stays true while the rows are filled, so the itemChanged handler ignores them; it
    // is restored when the function returns.
    const QScopedValueRollback<bool> building(m_building, true);
    m_vars->setRowCount(0);
    for (const auto& [name, value] : m_report->variables()) {
        const int row = m_vars->rowCount();
        m_vars->insertRow(row);
        m_vars->setItem(row, 0, new QTableWidgetItem(name));
        m_vars->setItem(row, 1, new QTableWidgetItem(value));
    }
}

void BandReportDesigner::rebuildFields() {
    // Slots are listed in dataSlots order and looked up by lower-cased name. With no fields at
    // all, a single placeholder row that cannot be selected is shown.
    m_fields->clear();
    for (const QString& slot : BandReport::dataSlots()) {
        const QStringList fields = m_slotFields.value(slot.toLower());
        if (fields.isEmpty()) continue;
        auto* si = new QTreeWidgetItem(m_fields, {slot});
        QFont f = si->font(0);
        f.setBold(true);
        si->setFont(0, f);
        for (const QString& field : fields) {
            auto* fi = new QTreeWidgetItem(si, {field});
            fi->setData(0, Qt::UserRole, slot);
            fi->setToolTip(0, QStringLiteral("[%1.\"%2\"] (çift tık: seçili banda ekle)").arg(slot, field));
        }
    }
    if (m_fields->topLevelItemCount() == 0) {
        auto* none = new QTreeWidgetItem(m_fields, {QStringLiteral("(alan listesi verilmedi)")});
        none->setFlags(Qt::NoItemFlags);
    }
    m_fields->expandAll();
}

void BandReportDesigner::updateActions() {
    // Adding objects needs a band, either selected directly or as the parent of the selected
    // object.
    const auto kind = m_sel.kind();
    m_actUndo->setEnabled(canUndo());
    m_actDelete->setEnabled(kind != BandDesignPath::Kind::None);
    const bool inBand = kind == BandDesignPath::Kind::Band || kind == BandDesignPath::Kind::Object;
    m_actMemo->setEnabled(inBand);
    m_actPicture->setEnabled(inBand);
    m_actLine->setEnabled(inBand);
    // index and count describe the selected item's place among its siblings.
    int index = -1, count = 0;
    if (kind == BandDesignPath::Kind::Object) {
        index = m_sel.object;
        count = int(selBand()->objects().size());
    } else if (kind == BandDesignPath::Kind::Band) {
        index = m_sel.band;
        count = int(selPage()->bands().size());
    } else if (kind == BandDesignPath::Kind::Page) {
        index = m_sel.page;
        count = int(m_report->pages().size());
    }
    // Example: object 2 of 3 enables Up and disables Down.
    m_actUp->setEnabled(index > 0);
    m_actDown->setEnabled(index >= 0 && index < count - 1);
}

void BandReportDesigner::updateTitle() {
    // Example: "Rapor Tasarımı - report.fr3 *" while modified; "Yeni rapor" stands in when there
    // is no file name.
    const QString file =
        m_fileName.isEmpty() ? QStringLiteral("Yeni rapor") : QFileInfo(m_fileName).fileName();
    setWindowTitle(
        QStringLiteral("%1 - %2%3").arg(kCaption, file, m_modified ? QStringLiteral(" *") : QString()));
}

// An empty error clears both the label and the editor's tint.
void BandReportDesigner::setError(const QString& error, QWidget* editor) {
    m_error->setText(error);
    if (editor) editor->setStyleSheet(error.isEmpty() ? QString() : QStringLiteral("background: #FDECEC;"));
}
