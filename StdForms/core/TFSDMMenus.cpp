// The shared data module's user menus: TDMENU rows merged into a form's menu bar, and the
// commands they run.
#include "Errors.h"
#include "MenuBarRights.h"
#include "PascalScripter.h"
#include "ScriptApi.h"
#include "ScriptRunWatch.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TurkishText.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <memory>

namespace {

// Designed items carry a name; on a sub-menu it is the menu's.
QString componentName(const QAction* a) {
    if (!a->objectName().isEmpty()) return a->objectName();
    if (const QMenu* m = a->menu()) return m->objectName();
    return {};
}

bool isUserItem(const QAction* a) {
    return componentName(a).isEmpty() && a->property("Tag").toInt() > 0;
}

// Children before their parents, so freeing in order never touches a freed item.
void collectUserItems(const QWidget* w, QList<QAction*>& out) {
    for (QAction* a : w->actions()) {
        if (QMenu* m = a->menu(); m && m != w) collectUserItems(m, out);
        if (isUserItem(a)) out << a;
    }
}

void freeItem(QAction* a) {
    QMenu* m = a->menu();
    if (m && m->menuAction() == a)
        delete m;
    else
        delete a;
}

// The menu's own caption search: accelerator marks removed, letter case ignored.
QString captionKey(QString text) {
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return TurkishUpper(text);
}

QAction* findByCaption(const QWidget* parent, const QString& caption) {
    const QString key = captionKey(caption);
    for (QAction* a : parent->actions())
        if (!a->isSeparator() && captionKey(a->text()) == key) return a;
    return nullptr;
}

using DataSetPtr = std::unique_ptr<TDDSet>;

// The rows of one statement as a dataset of its own; null when there is none (or it failed,
// which OpenNewDataSet has reported).
DataSetPtr openRows(const QString& sql) {
    TDDSet* ds = nullptr;
    const bool rows = OpenNewDataSet(ds, sql);
    DataSetPtr owned(ds);
    return rows ? std::move(owned) : nullptr;
}

// A row as the menu needs it.
struct MenuRow {
    int id = 0;
    QString caption;
};

} // namespace

void TFSDM::BuildUserMenus(QWidget* form) {
    if (!form) return;
    QMenuBar* bar = form->findChild<QMenuBar*>(QStringLiteral("StdMenu"));
    if (!bar) bar = form->findChild<QMenuBar*>(QStringLiteral("MM"));
    if (!bar) return;
    const QString formName = form->objectName();
    const SqlDialect& d = DialectFor(*DB);
    DataSetPtr top =
        openRows(QStringLiteral("SELECT *,   (select ") + d.top(QStringLiteral("1")) +
                 QStringLiteral("sm.ustmenu from tdmenu sm where sm.ustmenu= TDMENU.MENUID") +
                 d.limit(QStringLiteral("1")) +
                 QStringLiteral(") AS  HASSUBITEM   FROM TDMENU    WHERE (USTMENU=0 OR USTMENU IS "
                                "NULL) AND  FORMADI=") +
                 QuoteSql(formName));
    if (!top) return;

    QList<MenuRow> topRows;
    bool anySub = false;
    for (top->First(); !top->Eof(); top->Next()) {
        topRows << MenuRow{top->FieldByName(QStringLiteral("MENUID"))->AsInteger(),
                           top->FieldByName(QStringLiteral("CAPTION"))->AsString()};
        anySub = anySub || !top->FieldByName(QStringLiteral("HASSUBITEM"))->IsNull();
    }
    // Every sub row of the form in one statement, grouped by parent in the server's order: a
    // sub row belongs under the item whose MENUID its USTMENU names, of the same form only.
    QHash<int, QList<MenuRow>> subRows;
    if (anySub)
        if (DataSetPtr subs =
                openRows(QStringLiteral("SELECT MENUID, CAPTION, USTMENU FROM TDMENU WHERE USTMENU<>0 "
                                        "AND  FORMADI=") +
                         QuoteSql(formName)))
            for (subs->First(); !subs->Eof(); subs->Next())
                subRows[subs->FieldByName(QStringLiteral("USTMENU"))->AsInteger()]
                    << MenuRow{subs->FieldByName(QStringLiteral("MENUID"))->AsInteger(),
                               subs->FieldByName(QStringLiteral("CAPTION"))->AsString()};

    QList<QAction*> old;
    collectUserItems(bar, old);
    for (QAction* a : old)
        freeItem(a);

    // Places one row under parent (matching an item of the same caption, else a new one),
    // then its sub rows under it.
    std::function<void(QWidget*, const MenuRow&)> place;
    place = [&](QWidget* parent, const MenuRow& row) {
        const QList<MenuRow> children = subRows.value(row.id);
        QAction* item = findByCaption(parent, row.caption);
        if (!item) {
            if (!children.isEmpty()) {
                auto* menu = new QMenu(row.caption, parent);
                item = menu->menuAction();
            } else {
                item = new QAction(row.caption, parent);
            }
            parent->addAction(item);
        }
        item->setText(row.caption);
        item->setProperty("Tag", row.id);
        // A matched built-in item gives up its own click for the row's.
        QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
        QObject::connect(item, &QAction::triggered, this,
                         [this, item] { RunGuarded([this, item] { MenuItemClick(item); }); });
        if (children.isEmpty()) return;
        QMenu* menu = item->menu();
        if (!menu) {
            menu = new QMenu(row.caption, parent);
            item->setMenu(menu);
        }
        for (const MenuRow& child : children)
            place(menu, child);
    };
    for (const MenuRow& row : std::as_const(topRows))
        place(bar, row);
    // The new items follow the rights the form gave the bar, whether they came before or after.
    ApplyMenuBarRights(bar);
}

void TFSDM::MenuItemClick(QObject* sender) {
    if (!sender) return;
    // A greyed item, or one in a greyed menu, runs nothing, however it was reached.
    if (const auto* item = qobject_cast<const QAction*>(sender); item && !MenuItemRunnable(item)) return;
    ExecOrOpenSql(QStringLiteral("SELECT KOMUT FROM TDMENU WHERE MENUID = ") +
                  QString::number(sender->property("Tag").toInt()));
    if (!q->Active() || q->IsEmpty() || q->FieldCount() == 0) return;
    const QString text = q->Fields(0)->AsString();
    if (!text.trimmed().isEmpty()) RunMenuScript(text);
}

void TFSDM::RunMenuScript(const QString& text) {
    // A scripter of its own for every command: nothing one command leaves behind reaches the
    // next, and nothing stays once the command is done.
    PascalScripter scripter;
    RegisterScriptApi(scripter);
    scripter.setSource(text);
    ScriptRunWatch::Run(scripter, [&scripter] { scripter.execute(); });
}
