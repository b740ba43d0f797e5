#pragma once
#include "TFormML.h"

#include <QList>
#include <QPointer>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDDSet;

// "Menü Tasarım": a form's menu as a tree whose user items (TDMENU rows) are added, renamed,
// moved, deleted and given scripts, and stored back when the dialog closes with "Tamam".
// Columns: caption, component name, MENUID (or the item's Tag), script. A node with an empty
// MENUID is new; the form's own items carry their component name and cannot be edited.
class TFMenuDesigner : public TFormML {
    Q_OBJECT
public:
    enum Column { ColCaption = 0, ColName = 1, ColMenuId = 2, ColScript = 3 };
    // CAPTION and KOMUT hold this many characters.
    static constexpr int kMaxText = 200;

    explicit TFMenuDesigner(QWidget* parent = nullptr);
    ~TFMenuDesigner() override;

    // The form whose menu is edited and the menu (a menu bar, or a tool bar or an object
    // holding tool bars); null takes the form's StdMenu, else MM.
    void setTarget(QWidget* form, QObject* menu = nullptr);
    // Reads the form's TDMENU rows and fills the tree from the menu.
    void LoadMenu();
    void LoadMenuItem(QAction* item, QTreeWidgetItem* parent);
    void LoadBarItem(QAction* item, QTreeWidgetItem* parent);

    // The pop-up menu's commands on the focused node.
    QTreeWidgetItem* AddNewItem();
    QTreeWidgetItem* AddNewSubItem();
    void DeleteFocused();
    void EditScriptOfFocused();
    void UpdateCommands();

    QTreeWidget* TV = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction *mnuYeniMenu = nullptr, *mnuYeniAltMenu = nullptr, *mnuSil = nullptr, *mnuKaynakKodu = nullptr;
    QPushButton *btnTamam = nullptr, *btnIptal = nullptr;
    // MENUIDs of the removed nodes, deleted when the changes are stored.
    QList<int> DeletedIds;

protected:
    void buildComponents() override;
    // The close query: stores the changes after the questions when closed with "Tamam".
    void FormClose() override;
    void done(int r) override;

private:
    bool isUserNode(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& caption, const QString& name,
                             const QString& menuId, int index = -1);
    QString scriptOf(int menuId) const;
    // The first node whose caption or script is too long for its column; null when none.
    const QTreeWidgetItem* overlongNode(QString& what) const;
    void storeChanges();
    void SaveNode(QTreeWidgetItem* node, QTreeWidgetItem* parent);

    QPointer<QWidget> m_form;
    QPointer<QObject> m_menu;
    TDDSet* m_rows = nullptr;
    int m_closeResult = 0;
};

// Shows the menu designer for the form and menu modally and frees it; true when it was closed
// with "Tamam".
bool EditFormMenu(QWidget* form, QObject* menu = nullptr);
