/*
 * Edits a form's menu as a tree, and keeps it in step with the form's TDMENU rows. EditFormMenu
 * sets the target and calls LoadMenu, which opens the rows filtered by the form's name and walks
 * the menu bar or tool bar actions into nodes. The pop-up commands change the tree and DeletedIds.
 * When the dialog is closed with result 1, FormClose checks lengths and asks for confirmation, and
 * storeChanges deletes the removed rows and saves every node in one transaction. A node with an
 * empty component name counts as a user node: only user nodes can be renamed, deleted or given a
 * script. The MENUID column holds the row id or the Tag of the menu item.
 */
#include "TFMenuDesigner.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FormDesignerLink.h"
#include "SqlDialect.h"
#include "TDDSet.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "Translate.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The tree moves dragged nodes itself, but never onto the form's own items (MENUID "0").
class MenuTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // In place only the caption is renamed, whichever column has the focus: the component name
    // and MENUID are the design's own, the script goes through its editor and its checks.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        // Redirecting to the caption sibling makes F2 or a double-click on any column open the
        // caption editor. Whether it actually opens still depends on ItemIsEditable, which addNode
        // sets only on nodes without a component name.
        if (index.isValid() && index.column() != TFMenuDesigner::ColCaption)
            return QTreeWidget::edit(index.siblingAtColumn(TFMenuDesigner::ColCaption), trigger, event);
        return QTreeWidget::edit(index, trigger, event);
    }
    // Only a node whose MENUID text is exactly "0" is refused. A new node's empty MENUID and any
    // positive stored id pass this check.
    bool overFormItem(const QPoint& pos) const {
        const QTreeWidgetItem* target = itemAt(pos);
        return target && target->text(TFMenuDesigner::ColMenuId) == QLatin1String("0");
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        QTreeWidget::dragMoveEvent(e);
        // The base handles the move first so it can place its drop indicator; the ignore
        // afterwards then refuses the position over a form item.
        if (overFormItem(e->position().toPoint())) e->ignore();
    }
    void dropEvent(QDropEvent* e) override {
        // Checked again before the base moves anything, so a drop onto such a node leaves the tree
        // unchanged.
        if (overFormItem(e->position().toPoint())) {
            e->ignore();
            return;
        }
        QTreeWidget::dropEvent(e);
    }
};

// The action's own name, otherwise the name of its sub-menu. An empty result is what later marks
// the node as a user node in isUserNode.
QString componentName(const QAction* a) {
    if (!a->objectName().isEmpty()) return a->objectName();
    if (const QMenu* m = a->menu()) return m->objectName();
    return {};
}

// Pre-order walk over the branch. Empty or non-numeric ids (new nodes) and ids of 0 or less are
// skipped. For example, a node "5" with children "" and "7" gives [5, 7].
void collectIds(const QTreeWidgetItem* node, QList<int>& out) {
    bool ok = false;
    const int id = node->text(TFMenuDesigner::ColMenuId).toInt(&ok);
    if (ok && id > 0) out << id;
    for (int i = 0; i < node->childCount(); ++i)
        collectIds(node->child(i), out);
}

// Pre-order, each parent before its children. storeChanges relies on getting the same order twice
// to pair each node with its saved MENUID text.
void allNodes(QTreeWidgetItem* node, QList<QTreeWidgetItem*>& out) {
    out << node;
    for (int i = 0; i < node->childCount(); ++i)
        allNodes(node->child(i), out);
}

} // namespace

TFMenuDesigner::TFMenuDesigner(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FMenuDesigner"));
    setWindowTitle(QStringLiteral("Menü Tasarım"));
    resize(620, 440);
}

TFMenuDesigner::~TFMenuDesigner() = default;

// With no menu given, the form is searched for a child named "StdMenu" first, then for one named
// "MM". With a null form the menu stays null, and LoadMenu shows an empty tree.
void TFMenuDesigner::setTarget(QWidget* form, QObject* menu) {
    m_form = form;
    if (!menu && form) {
        menu = form->findChild<QObject*>(QStringLiteral("StdMenu"));
        if (!menu) menu = form->findChild<QObject*>(QStringLiteral("MM"));
    }
    m_menu = menu;
}

void TFMenuDesigner::buildComponents() {
    auto* box = new QVBoxLayout(this);
    TV = new MenuTree(this);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setColumnCount(4);
    TV->setHeaderLabels({QStringLiteral("Menü"), QStringLiteral("Bileşen"), QStringLiteral("MENUID"),
                         QStringLiteral("Komut")});
    TV->header()->setSectionResizeMode(QHeaderView::Interactive);
    TV->setColumnWidth(ColCaption, 220);
    // F2 renames the focused node's caption; which nodes may be renamed their flags say.
    TV->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Drags move items only inside the tree; MenuTree refuses any drop onto a form item.
    TV->setDragDropMode(QAbstractItemView::InternalMove);
    TV->setDefaultDropAction(Qt::MoveAction);
    TV->setContextMenuPolicy(Qt::CustomContextMenu);
    box->addWidget(TV, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Builds a pop-up action whose handler, a member function, runs inside RunGuarded, the same
    // way the two add commands are wired below.
    auto command = [this](const char* name, const QString& caption, void (TFMenuDesigner::*run)()) {
        QAction* a = PopupMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, run] { RunGuarded([this, run] { (this->*run)(); }); });
        return a;
    };
    mnuYeniMenu = PopupMenu->addAction(QStringLiteral("Yeni Menü Ekle"));
    mnuYeniMenu->setObjectName(QStringLiteral("mnuYeniMenu"));
    connect(mnuYeniMenu, &QAction::triggered, this, [this] { RunGuarded([this] { AddNewItem(); }); });
    mnuYeniAltMenu = PopupMenu->addAction(QStringLiteral("Yeni Alt Menü Ekle"));
    mnuYeniAltMenu->setObjectName(QStringLiteral("mnuYeniAltMenu"));
    connect(mnuYeniAltMenu, &QAction::triggered, this, [this] { RunGuarded([this] { AddNewSubItem(); }); });
    mnuSil = command("mnuSil", QStringLiteral("Sil"), &TFMenuDesigner::DeleteFocused);
    mnuKaynakKodu = command("mnuKaynakKodu", QStringLiteral("Kaynak Kodunu Oluştur/Göster"),
                            &TFMenuDesigner::EditScriptOfFocused);
    // The enabled states are refreshed before the menu opens, and again whenever the focused node
    // changes.
    connect(PopupMenu, &QMenu::aboutToShow, this, &TFMenuDesigner::UpdateCommands);
    connect(TV, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        UpdateCommands();
        PopupMenu->popup(TV->viewport()->mapToGlobal(pos));
    });
    connect(TV, &QTreeWidget::currentItemChanged, this, &TFMenuDesigner::UpdateCommands);
    // In-place editing of the caption, for user items only.
    connect(TV, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (isUserNode(item)) TV->editItem(item, ColCaption);
    });
    // Adding the same actions to the tree ties them to the tree widget as well as to the pop-up
    // menu.
    TV->addActions({mnuYeniMenu, mnuYeniAltMenu, mnuSil, mnuKaynakKodu});

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnTamam = new QPushButton(QStringLiteral("Tamam"), this);
    btnTamam->setObjectName(QStringLiteral("btnTamam"));
    btnIptal = new QPushButton(QStringLiteral("İptal"), this);
    btnIptal->setObjectName(QStringLiteral("btnIptal"));
    // With autoDefault off, neither button becomes the default, so pressing Enter to finish a
    // caption edit does not press one of them.
    btnTamam->setAutoDefault(false);
    btnIptal->setAutoDefault(false);
    buttons->addWidget(btnTamam);
    buttons->addWidget(btnIptal);
    box->addLayout(buttons);
    // Result 1 is the only one FormClose stores on, and the only one EditFormMenu reports as true.
    // Result 2 closes without storing.
    connect(btnTamam, &QPushButton::clicked, this, [this] { setModalResult(1); });
    connect(btnIptal, &QPushButton::clicked, this, [this] { setModalResult(2); });
    UpdateCommands();
}

// A null node is never a user node, so commands on an empty focus do nothing.
bool TFMenuDesigner::isUserNode(const QTreeWidgetItem* node) const {
    return node && node->text(ColName).isEmpty();
}

// An index outside 0..childCount appends the node. For example, index 5 with 3 children becomes 3,
// and -1 also appends. A node gets ItemIsEditable only when its name is empty.
QTreeWidgetItem* TFMenuDesigner::addNode(QTreeWidgetItem* parent, const QString& caption, const QString& name,
                                         const QString& menuId, int index) {
    auto* node = new QTreeWidgetItem;
    node->setText(ColCaption, caption);
    node->setText(ColName, name);
    node->setText(ColMenuId, menuId);
    Qt::ItemFlags flags =
        Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (name.isEmpty()) flags |= Qt::ItemIsEditable;
    node->setFlags(flags);
    if (parent) {
        if (index < 0 || index > parent->childCount()) index = parent->childCount();
        parent->insertChild(index, node);
    } else {
        if (index < 0 || index > TV->topLevelItemCount()) index = TV->topLevelItemCount();
        TV->insertTopLevelItem(index, node);
    }
    return node;
}

QString TFMenuDesigner::scriptOf(int menuId) const {
    // MENUID 0, a missing dataset or a closed dataset all give an empty script.
    if (menuId == 0 || !m_rows || !m_rows->Active()) return {};
    // Locate moves the dataset's current record to the row with that MENUID, and KOMUT is then
    // read from that row.
    if (!m_rows->Locate(QStringLiteral("MENUID"), QVariant(menuId))) return {};
    return m_rows->FieldByName(QStringLiteral("KOMUT"))->AsString();
}

// Each call starts over: the tree, the pending deletions and the dataset are all replaced, so
// edits that were not saved are lost.
void TFMenuDesigner::LoadMenu() {
    create();
    TV->clear();
    DeletedIds.clear();
    delete m_rows;
    m_rows = new TDDSet(this);
    m_rows->setObjectName(QStringLiteral("tMenu"));
    m_rows->eTableName = QStringLiteral("TDMENU");
    // Only this form's rows are read; the form's name is quoted through QuoteSql. A null form
    // gives a filter on the quoted empty string.
    m_rows->eFilter = QStringLiteral("FORMADI = ") + QuoteSql(m_form ? m_form->objectName() : QString());
    m_rows->eOrder = QStringLiteral("FORMADI");
    m_rows->Open();
    // For a menu bar, the visible top-level actions are loaded; separators are skipped.
    if (auto* bar = qobject_cast<QMenuBar*>(m_menu.data())) {
        for (QAction* a : bar->actions())
            if (a->isVisible() && !a->isSeparator()) LoadMenuItem(a, nullptr);
    } else if (m_menu) {
        // A bar manager: the items of its first bar.
        auto* toolBar = qobject_cast<QToolBar*>(m_menu.data());
        // For a bar manager, either the object itself is a tool bar, or its first QToolBar
        // descendant that findChild returns is used.
        if (!toolBar) toolBar = m_menu->findChild<QToolBar*>();
        if (toolBar)
            for (QAction* a : toolBar->actions())
                if (a->isVisible() && !a->isSeparator()) LoadBarItem(a, nullptr);
    }
    TV->expandAll();
    UpdateCommands();
}

// A named form item is shown only when it has sub-items, so it can hold user items; a named leaf
// is skipped. An unnamed item is always shown. The Tag property gives the MENUID, and a missing
// Tag reads as 0. For example, a named item with two sub-actions becomes a non-editable parent
// node.
void TFMenuDesigner::LoadMenuItem(QAction* item, QTreeWidgetItem* parent) {
    const QString name = componentName(item);
    QMenu* sub = item->menu();
    const bool hasSubItems = sub && !sub->actions().isEmpty();
    if (!name.isEmpty() && !hasSubItems) return;
    const int tag = item->property("Tag").toInt();
    QTreeWidgetItem* node = addNode(parent, item->text(), name, QString::number(tag));
    // A script is looked up only for a nonzero Tag.
    if (tag != 0) node->setText(ColScript, scriptOf(tag));
    if (hasSubItems)
        for (QAction* a : sub->actions())
            if (!a->isSeparator()) LoadMenuItem(a, node);
}

// Unlike LoadMenuItem, this skips a named item only when it has a sub-menu with no actions. A
// named button without any menu is still shown, as a form node.
void TFMenuDesigner::LoadBarItem(QAction* item, QTreeWidgetItem* parent) {
    const QString name = componentName(item);
    QMenu* sub = item->menu();
    if (!name.isEmpty() && sub && sub->actions().isEmpty()) return;
    const int tag = item->property("Tag").toInt();
    QTreeWidgetItem* node = addNode(parent, item->text(), name, QString::number(tag));
    if (tag != 0) node->setText(ColScript, scriptOf(tag));
    if (sub)
        for (QAction* a : sub->actions())
            if (!a->isSeparator()) LoadBarItem(a, node);
}

QTreeWidgetItem* TFMenuDesigner::AddNewItem() {
    QTreeWidgetItem* focused = TV->currentItem();
    QTreeWidgetItem* parent = focused ? focused->parent() : nullptr;
    int index = -1;
    // The new node goes right after the focused node, at the same level. For example, with focus
    // on child 1 of P, the node is inserted as child 2 of P. With no focus it is appended at the
    // top level.
    if (focused) index = parent ? parent->indexOfChild(focused) + 1 : TV->indexOfTopLevelItem(focused) + 1;
    QTreeWidgetItem* node =
        addNode(parent, Translate(QStringLiteral("Yeni Menü")), QString(), QString(), index);
    TV->setCurrentItem(node);
    return node;
}

// Nothing is added when no node has the focus, and null is returned. Otherwise the node becomes
// the last child of the focused node, which may also be a form item.
QTreeWidgetItem* TFMenuDesigner::AddNewSubItem() {
    QTreeWidgetItem* focused = TV->currentItem();
    if (!focused) return nullptr;
    QTreeWidgetItem* node = addNode(focused, Translate(QStringLiteral("Yeni Menü")), QString(), QString());
    focused->setExpanded(true);
    TV->setCurrentItem(node);
    return node;
}

// Form items and a null focus are ignored.
void TFMenuDesigner::DeleteFocused() {
    QTreeWidgetItem* focused = TV->currentItem();
    if (!isUserNode(focused)) return;
    // The rows of the whole branch go, not only the node's own: rows left behind would come
    // back under whatever item takes their parent's number.
    collectIds(focused, DeletedIds);
    // The ids are collected first, because deleting the item also deletes its children along with
    // their MENUID texts.
    delete focused;
    UpdateCommands();
}

void TFMenuDesigner::EditScriptOfFocused() {
    QTreeWidgetItem* focused = TV->currentItem();
    if (!isUserNode(focused)) return;
    FormDesignerLink* link = CurrentFormDesignerLink();
    if (!link) {
        ShowInfo(QStringLiteral("Betik düzenleyici bu programda henüz yok."));
        return;
    }
    // The script is edited on a copy; the node's text changes only when editScript returns true.
    QString script = focused->text(ColScript);
    if (link->editScript(this, script)) focused->setText(ColScript, script);
}

void TFMenuDesigner::UpdateCommands() {
    // Returns while the tree has not been built yet.
    if (!TV) return;
    QTreeWidgetItem* focused = TV->currentItem();
    mnuYeniAltMenu->setEnabled(focused != nullptr);
    mnuSil->setEnabled(isUserNode(focused));
    mnuKaynakKodu->setEnabled(isUserNode(focused));
}

// Records the result so that FormClose, which runs during the close, can tell which button was
// used.
void TFMenuDesigner::done(int r) {
    m_closeResult = r;
    TFormML::done(r);
}

const QTreeWidgetItem* TFMenuDesigner::overlongNode(QString& what) const {
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < TV->topLevelItemCount(); ++i)
        allNodes(TV->topLevelItem(i), nodes);
    for (const QTreeWidgetItem* n : nodes) {
        // On each node in pre-order, the caption is checked before the script, and the first
        // overlong value wins. With kMaxText 200, a 201-character caption returns that node with
        // what = "CAPTION".
        if (n->text(ColCaption).size() > kMaxText) {
            what = QStringLiteral("CAPTION");
            return n;
        }
        if (n->text(ColScript).size() > kMaxText) {
            what = QStringLiteral("KOMUT");
            return n;
        }
    }
    return nullptr;
}

void TFMenuDesigner::FormClose() {
    CloseAction = caHide; // EditFormMenu frees the dialog
    const int result = m_closeResult;
    m_closeResult = 0;
    // Any result other than 1 closes without asking anything and without storing.
    if (result != 1) return;
    // Answering no closes the dialog and stores nothing, because CloseAction is still caHide.
    if (!ConfirmYesNo(QStringLiteral("Yaptığınız Değişiklikler Kaydedilecek ; Emin misiniz ?"))) return;
    // Checked before anything is stored: a refused item leaves every row as it was.
    QString column;
    // caNone keeps the dialog open so the user can shorten the text; the offending node is
    // focused.
    if (const QTreeWidgetItem* bad = overlongNode(column)) {
        CloseAction = caNone;
        // The node belongs to the tree, which holds it as non-const, so the cast only undoes
        // overlongNode's const return type.
        TV->setCurrentItem(const_cast<QTreeWidgetItem*>(bad));
        ShowWarning(TranslatedText(
            Translate(QStringLiteral("\"%1\" menüsünün %2 bilgisi %3 karakterden uzun olamaz."))
                .arg(bad->text(ColCaption).left(40), column == QLatin1String("KOMUT")
                                                         ? Translate(QStringLiteral("komut"))
                                                         : Translate(QStringLiteral("başlık")))
                .arg(kMaxText)));
        return;
    }
    // The second question is asked only when rows are due to be deleted. Answering no keeps the
    // dialog and the edits.
    if (!DeletedIds.isEmpty() &&
        !ConfirmYesNo(QStringLiteral("Kaldırılan menüler kalıcı olarak silinecektir. Devam edilsin mi ?"))) {
        CloseAction = caNone;
        return;
    }
    // A failure keeps the dialog open with nothing stored.
    CloseAction = caNone;
    // A throw here leaves CloseAction at caNone and passes the exception on; caHide below is
    // reached only after a successful store.
    storeChanges();
    CloseAction = caHide;
}

// Works out which rows are doomed, deletes them, then saves the tree, all inside one transaction.
// On failure it rolls back and restores the MENUID texts that SaveNode has overwritten.
void TFMenuDesigner::storeChanges() {
    if (!m_rows) return;
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < TV->topLevelItemCount(); ++i)
        allNodes(TV->topLevelItem(i), nodes);
    // A snapshot of each node's MENUID text, in allNodes order. SaveNode writes new ids into the
    // nodes, and a rollback has to put the old texts back.
    QList<QString> idsBefore;
    // The ids still present in the tree. A node moved out of a deleted branch appears here, so its
    // row is not deleted.
    QSet<int> kept;
    for (QTreeWidgetItem* n : nodes) {
        idsBefore << n->text(ColMenuId);
        bool ok = false;
        const int id = n->text(ColMenuId).toInt(&ok);
        if (ok && id > 0) kept.insert(id);
    }
    // The removed branches with every row below them, also rows no node showed; a node moved
    // out of a removed branch keeps its row.
    QHash<int, QList<int>> childrenOf;
    // Maps each USTMENU to its child MENUIDs over all of this form's rows, so that rows no node
    // showed are still found under a deleted parent.
    if (!DeletedIds.isEmpty())
        for (m_rows->First(); !m_rows->Eof(); m_rows->Next())
            childrenOf[m_rows->FieldByName(QStringLiteral("USTMENU"))->AsInteger()]
                << m_rows->FieldByName(QStringLiteral("MENUID"))->AsInteger();
    QList<int> doomed;
    QSet<int> seen;
    // Breadth-first walk from the deleted ids. For example: DeletedIds [5], row 7 under 5, row 9
    // under 7, and 7 moved out and still in the tree. The queue visits 5, 7 and 9, and doomed
    // becomes [5, 9].
    QList<int> queue = DeletedIds;
    while (!queue.isEmpty()) {
        const int id = queue.takeFirst();
        // Non-positive ids are skipped. seen also stops a cycle in USTMENU from looping forever.
        if (id <= 0 || seen.contains(id)) continue;
        seen.insert(id);
        if (!kept.contains(id)) doomed << id;
        queue << childrenOf.value(id);
    }

    TMorvaneDB* db = m_rows->Connection();
    db->BeginTrans();
    try {
        // A row that is no longer found is skipped.
        for (int id : std::as_const(doomed))
            if (m_rows->Locate(QStringLiteral("MENUID"), QVariant(id))) m_rows->Delete();
        // Every node is written, including the ones that did not change.
        for (int i = 0; i < TV->topLevelItemCount(); ++i)
            SaveNode(TV->topLevelItem(i), nullptr);
        db->CommitTrans();
    } catch (...) {
        db->RollbackTrans();
        // Appended rows have written their new ids into the nodes, and the rollback undid those
        // rows. Restoring the old texts makes a later attempt append them again instead of looking
        // for rows that do not exist.
        for (int i = 0; i < nodes.size(); ++i)
            nodes[i]->setText(ColMenuId, idsBefore[i]);
        // Reopening drops the dataset's state from the failed attempt. An error while reopening is
        // swallowed so that the first exception is the one rethrown.
        try {
            m_rows->Close();
            m_rows->Open();
        } catch (const std::exception&) {
        }
        throw;
    }
    // Cleared only after a commit, so a failed store keeps the pending deletions.
    DeletedIds.clear();
}

// Pre-order: a parent is posted, and its id written back to its node, before any child reads that
// id as its USTMENU. For example, a new parent P with a new child C: P is appended and posted and
// gets id 12, then C is saved with USTMENU 12.
void TFMenuDesigner::SaveNode(QTreeWidgetItem* node, QTreeWidgetItem* parent) {
    bool ok = false;
    const int id = node->text(ColMenuId).toInt(&ok);
    // Every node is written, form items included. A node whose MENUID is empty, 0 or not found
    // among the rows gets a new row.
    const bool stored = ok && id > 0 && m_rows->Locate(QStringLiteral("MENUID"), QVariant(id));
    if (stored)
        m_rows->Edit();
    else
        m_rows->Append();
    m_rows->FieldByName(QStringLiteral("FORMADI"))->setValue(m_form ? m_form->objectName() : QString());
    m_rows->FieldByName(QStringLiteral("CAPTION"))->setValue(node->text(ColCaption));
    // Top-level nodes get a null USTMENU.
    TField* parentField = m_rows->FieldByName(QStringLiteral("USTMENU"));
    if (parent)
        parentField->setValue(parent->text(ColMenuId).toInt());
    else
        parentField->setValue(QVariant());
    // Top-level rows are always written as "1". A child keeps the TUR it already has, and only an
    // empty TUR becomes "0".
    TField* kind = m_rows->FieldByName(QStringLiteral("TUR"));
    if (!parent)
        kind->setValue(QStringLiteral("1"));
    else if (kind->AsString().isEmpty())
        kind->setValue(QStringLiteral("0"));
    m_rows->FieldByName(QStringLiteral("KOMUT"))->setValue(node->text(ColScript));
    m_rows->Post();
    // Read back after Post, so an appended node takes the MENUID its row was given, and its
    // children use it.
    node->setText(ColMenuId, m_rows->FieldByName(QStringLiteral("MENUID"))->AsString());
    for (int i = 0; i < node->childCount(); ++i)
        SaveNode(node->child(i), node);
}

bool EditFormMenu(QWidget* form, QObject* menu) {
    auto* designer = new TFMenuDesigner(form);
    // The form is the dialog's parent, so the dialog can also be deleted along with the form. The
    // QPointer turns into null in that case, and the scope guard then deletes nothing.
    QPointer<TFMenuDesigner> guard(designer);
    // Runs on every exit, including an exception thrown from LoadMenu or ShowModal.
    auto cleanup = qScopeGuard([&guard] { delete guard.data(); });
    designer->setTarget(form, menu);
    designer->create();
    designer->LoadMenu();
    return designer->ShowModal() == 1;
}
