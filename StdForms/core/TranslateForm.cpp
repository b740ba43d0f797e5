/*
 * Applies the setup database's translations to a live form. TranslateForm reads the
 * LANGSENT/LANGSENTD rows for the form's stored name and LanguageCode. It then sets the window
 * title or each named component's caption, or spreads an item list over the component's existing
 * items. The caption and item helpers map one notion of Caption and of item list onto many widget
 * kinds (labels, buttons, group boxes, actions, menus, tab pages, combo boxes, tab bars, radio
 * groups, TranslatableComponent), tried in a fixed order so the first matching kind wins.
 * ItemListText and ItemListItems write and read the comma-delimited form that item-list rows hold.
 * ShowFormTranslations records the form in shared state for the translation list it opens, then
 * translates the form again if it still exists.
 */
#include "TranslateForm.h"

#include "FormOpeners.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "StatusText.h"
#include "TFSDM.h"
#include "TField.h"
#include "TranslatableComponent.h"
#include "Translate.h"
#include "TurkishText.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {
// Held as a QPointer, so FormBeingTranslated gives null once the form is destroyed instead of a
// dangling pointer.
QPointer<QWidget> g_formBeingTranslated;
// Set only by TranslateForm when LanguageCode is "ka"; stays empty otherwise.
QString g_kaFont;

// An empty string when col is negative or the cell is null, so an absent column and a NULL value
// read the same.
QString cell(const DbResult& r, qsizetype row, int col) {
    return col < 0 || r.value(row, col).isNull() ? QString() : r.value(row, col).toString();
}

// Radio buttons of a radio group, in their order on the form.
QList<QRadioButton*> radioItems(QObject* component) {
    // A QButtonGroup yields only its QRadioButton members, in the group's button order; other
    // button kinds in the group are left out.
    if (auto* g = qobject_cast<QButtonGroup*>(component)) {
        QList<QRadioButton*> out;
        for (QAbstractButton* b : g->buttons())
            if (auto* r = qobject_cast<QRadioButton*>(b)) out << r;
        return out;
    }
    // A QGroupBox counts only radio buttons that are its direct children; radio buttons inside a
    // nested child widget are not found.
    if (auto* box = qobject_cast<QGroupBox*>(component))
        return box->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    // Any other component has no radio items, which makes itemCount 0 and ItemTexts empty.
    return {};
}

// The number of items setItem can write; the kinds are checked in the same order as in setItem and
// ItemTexts, so all three treat a component as the same kind.
int itemCount(QObject* c) {
    if (auto* t = dynamic_cast<TranslatableComponent*>(c)) return t->translatableItemCount();
    if (auto* combo = qobject_cast<QComboBox*>(c)) return combo->count();
    if (auto* bar = qobject_cast<QTabBar*>(c)) return bar->count();
    if (auto* tabs = qobject_cast<QTabWidget*>(c)) return tabs->count();
    return int(radioItems(c).size());
}

// A QButtonGroup counts even when empty, while a QGroupBox counts only with at least one direct
// radio child; a TranslatableComponent counts whatever its item count, unlike HasItemList.
bool hasItems(QObject* c) {
    return dynamic_cast<TranslatableComponent*>(c) || qobject_cast<QComboBox*>(c) ||
           qobject_cast<QTabBar*>(c) || qobject_cast<QTabWidget*>(c) || qobject_cast<QButtonGroup*>(c) ||
           (qobject_cast<QGroupBox*>(c) && !radioItems(c).isEmpty());
}

// Only the radio case checks i against the item count; DistributeItemList keeps i below itemCount
// for the others.
void setItem(QObject* c, int i, const QString& text) {
    if (auto* t = dynamic_cast<TranslatableComponent*>(c))
        t->setTranslatableItem(i, text);
    else if (auto* combo = qobject_cast<QComboBox*>(c))
        combo->setItemText(i, text);
    else if (auto* bar = qobject_cast<QTabBar*>(c))
        bar->setTabText(i, text);
    else if (auto* tabs = qobject_cast<QTabWidget*>(c))
        tabs->setTabText(i, text);
    else if (QList<QRadioButton*> radios = radioItems(c); i < radios.size())
        radios[i]->setText(text);
}

// The page control holding a page, with the page's index.
QTabWidget* pageOwner(QObject* c, int& index) {
    // A tab page's parent is the QTabWidget's internal page stack, so the tab widget is the
    // grandparent; indexOf then confirms that w really is one of its pages.
    auto* w = qobject_cast<QWidget*>(c);
    if (!w || !w->parentWidget()) return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
    index = tabs ? tabs->indexOf(w) : -1;
    // Null, with index -1, when the grandparent is not a tab widget or w is not one of its pages.
    return index >= 0 ? tabs : nullptr;
}

} // namespace

QWidget* FormBeingTranslated() {
    return g_formBeingTranslated;
}
QString KaFontName() {
    return g_kaFont;
}

// Folds the FVIRARI family onto one stored name so its forms share one set of rows: "fViraRiX"
// becomes "FVIRARIX" after AsciiUpper, then "FVIRARIR". "FVIRARI3" folds only with withVirari3,
// which TranslateForm passes and ShowFormTranslations does not.
QString TranslationFormName(const QString& formName, bool withVirari3) {
    static const char* const family[] = {"FVIRARIB", "FVIRARIR", "FVIRARII", "FVIRARIO",
                                         "FVIRARIP", "FVIRARIN", "FVIRARIX", "FVIRARI1"};
    const QString name = AsciiUpper(formName);
    for (const char* f : family)
        if (name == QLatin1String(f)) return QStringLiteral("FVIRARIR");
    if (withVirari3 && name == QLatin1String("FVIRARI3")) return QStringLiteral("FVIRARIR");
    return name;
}

// Searches all descendants, not only direct children, and returns the first case-insensitive match
// in findChildren's order, so of two names that differ only in case one is found.
QObject* FindOwnedComponent(QWidget* form, const QString& name) {
    if (!form || name.isEmpty()) return nullptr;
    for (QObject* o : form->findChildren<QObject*>())
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
    return nullptr;
}

// The order matters. A field, label, button, group box, action or menu is checked before the
// generic "Caption" property, and a tab page or top-level window only after it. So a widget with a
// Caption property gives that property instead of its tab text or window title.
QString ComponentCaption(QObject* c) {
    if (!c) return QString();
    if (auto* f = qobject_cast<TField*>(c)) return f->DisplayLabel();
    if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(c)) return g->title();
    if (auto* a = qobject_cast<QAction*>(c)) return a->text();
    if (auto* m = qobject_cast<QMenu*>(c)) return m->title();
    if (c->metaObject()->indexOfProperty("Caption") >= 0) return c->property("Caption").toString();
    int page = -1;
    if (QTabWidget* tabs = pageOwner(c, page)) return tabs->tabText(page);
    if (auto* w = qobject_cast<QWidget*>(c); w && w->isWindow()) return w->windowTitle();
    return QString();
}

// Accepts exactly the kinds that ComponentCaption and SetComponentCaption handle, so true here
// means SetComponentCaption will not return false.
bool HasComponentCaption(QObject* c) {
    if (!c) return false;
    if (qobject_cast<TField*>(c) || qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) ||
        qobject_cast<QGroupBox*>(c) || qobject_cast<QAction*>(c) || qobject_cast<QMenu*>(c) ||
        c->metaObject()->indexOfProperty("Caption") >= 0)
        return true;
    int page = -1;
    if (pageOwner(c, page)) return true;
    auto* w = qobject_cast<QWidget*>(c);
    return w && w->isWindow();
}

// Unlike hasItems, a TranslatableComponent with zero items reports no item list.
bool HasItemList(QObject* c) {
    if (auto* t = dynamic_cast<TranslatableComponent*>(c)) return t->translatableItemCount() > 0;
    return hasItems(c);
}

// Anything that is none of the listed kinds falls through to radio items, so a component without
// items gives an empty list.
QStringList ItemTexts(QObject* c) {
    QStringList out;
    if (auto* t = dynamic_cast<TranslatableComponent*>(c)) {
        for (int i = 0; i < t->translatableItemCount(); ++i)
            out << t->translatableItem(i);
    } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
    } else if (auto* bar = qobject_cast<QTabBar*>(c)) {
        for (int i = 0; i < bar->count(); ++i)
            out << bar->tabText(i);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->tabText(i);
    } else {
        for (QRadioButton* r : radioItems(c))
            out << r->text();
    }
    return out;
}

// Any character at or below a blank (space, tab, newline, other control codes) forces quoting, as
// do a comma and a double quote. Example: the items One, Two Three and a"b give One,"Two
// Three","a""b". A list holding one empty item gives an empty text, which ItemListItems reads back
// as no items.
QString ItemListText(const QStringList& items) {
    QStringList parts;
    for (const QString& item : items) {
        bool quote = item.contains(u',') || item.contains(u'"');
        for (QChar ch : item)
            if (ch.unicode() <= u' ') quote = true;
        if (quote)
            parts << QStringLiteral("\"") +
                         QString(item).replace(QLatin1String("\""), QLatin1String("\"\"")) +
                         QStringLiteral("\"");
        else
            parts << item;
    }
    return parts.join(u',');
}

// The kinds are tried in ComponentCaption's order. It returns false only when none matches, which
// is exactly when HasComponentCaption is false.
bool SetComponentCaption(QObject* c, const QString& caption) {
    if (!c) return false;
    if (auto* f = qobject_cast<TField*>(c))
        f->setDisplayLabel(caption);
    else if (auto* l = qobject_cast<QLabel*>(c))
        l->setText(caption);
    else if (auto* b = qobject_cast<QAbstractButton*>(c))
        b->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(c))
        g->setTitle(caption);
    else if (auto* a = qobject_cast<QAction*>(c))
        a->setText(caption);
    else if (auto* m = qobject_cast<QMenu*>(c))
        m->setTitle(caption);
    else if (c->metaObject()->indexOfProperty("Caption") >= 0)
        c->setProperty("Caption", caption);
    else if (int page = -1; QTabWidget* tabs = pageOwner(c, page))
        tabs->setTabText(page, caption);
    else if (auto* w = qobject_cast<QWidget*>(c); w && w->isWindow())
        w->setWindowTitle(caption);
    else
        return false;
    return true;
}

// A quoted item runs to its closing quote, with a doubled quote read as one, and whatever follows
// it up to the next comma is appended to it. Example: a,"b""c"x,d gives a, then b"cx, then d.
QStringList ItemListItems(const QString& list) {
    QStringList items;
    // An empty text gives no items, not one empty item.
    if (list.isEmpty()) return items;
    const qsizetype n = list.size();
    qsizetype i = 0;
    for (;;) {
        // Blanks before an opening quote belong to the separator ("One, \"Two Three\"").
        qsizetype start = i;
        while (start < n && list.at(start) == u' ')
            ++start;
        QString item;
        if (start < n && list.at(start) == u'"') {
            qsizetype j = start + 1;
            // Without a closing quote the loop stops at n, and the item is everything after the
            // opening quote.
            for (; j < n; ++j) {
                if (list.at(j) != u'"') {
                    item += list.at(j);
                } else if (j + 1 < n && list.at(j + 1) == u'"') {
                    item += u'"';
                    ++j;
                } else {
                    ++j;
                    break;
                }
            }
            // Anything between the closing quote and the next comma is part of the item.
            const qsizetype comma = list.indexOf(u',', j);
            // A comma of -1 means none follows, so mid takes the rest of the text and the loop
            // ends after this item.
            item += list.mid(j, comma < 0 ? -1 : comma - j);
            items << item;
            if (comma < 0) break;
            i = comma + 1;
        } else {
            // Searched from i, not start, so leading blanks stay in an unquoted item: "a, b" gives
            // "a" and " b".
            const qsizetype comma = list.indexOf(u',', i);
            items << list.mid(i, comma < 0 ? -1 : comma - i);
            if (comma < 0) break;
            i = comma + 1;
        }
    }
    return items;
}

// Surplus list items are ignored, and existing items past the list's end keep their text: the list
// "A,B" on three items changes only the first two. A combo box's current index is read first and
// set again afterwards, so the selection stays on the same row.
bool DistributeItemList(QObject* c, const QString& list) {
    if (!hasItems(c)) return false;
    const int count = itemCount(c);
    auto* combo = qobject_cast<QComboBox*>(c);
    const int selected = combo ? combo->currentIndex() : -1;
    const QStringList items = ItemListItems(list);
    for (int i = 0; i < count && i < items.size(); ++i)
        setItem(c, i, items.at(i));
    if (combo) combo->setCurrentIndex(selected);
    return true;
}

void SetFormFont(QWidget* form, const QString& fontName) {
    if (!form) return;
    // Only the FLangSentD2 form spares widgets: its DBGEng widget and every widget whose name
    // starts with cxGridDBBandedColumn.
    const bool langSentD2 = form->objectName() == QLatin1String("FLangSentD2");
    auto skipped = [&](QWidget* w) {
        return langSentD2 && (w->objectName() == QLatin1String("DBGEng") ||
                              w->objectName().startsWith(QLatin1String("cxGridDBBandedColumn")));
    };
    // Skipped widgets keep their font as it is now, not the form's new one.
    QList<QPair<QWidget*, QFont>> kept;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (skipped(w)) kept << qMakePair(w, w->font());
    // The form's own font gets the new family first. Each child then gets its current font with
    // only the family replaced, so sizes and styles stay.
    QFont f = form->font();
    f.setFamily(fontName);
    form->setFont(f);
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (skipped(w)) continue;
        QFont wf = w->font();
        wf.setFamily(fontName);
        w->setFont(wf);
    }
    // Setting the saved fonts explicitly keeps the new family from reaching the spared widgets.
    for (auto& k : kept)
        k.first->setFont(k.second);
}

// Does nothing unless ForeignLanguage is set. For LanguageCode "ka", the font is read from the
// "Font" setting (AcadNusx when none is stored) and applied even when the database part below is
// skipped.
void TranslateForm(QWidget* form, const QString&) {
    if (!form || !ForeignLanguage) return;
    if (LanguageCode == QLatin1String("ka")) {
        g_kaFont = ReadConfig(QStringLiteral("Font"), LanguageCode + " language Font Name",
                              QStringLiteral("AcadNusx"));
        SetFormFont(form, g_kaFont);
    }
    // Rows are read only on SQL Server with the setup database reachable; otherwise only the font
    // change above takes effect.
    if (!IsSqlServer || !SetupDbReachable()) return;
    const bool stdDev = form->inherits("TFStdDev");
    const QString name = TranslationFormName(form->objectName(), true);
    // For a form that does not inherit TFStdDev, the shared condition is 1=0, which matches
    // nothing, so only the form's own rows are read.
    const QString first = stdDev ? "FORMNAME=" + QuoteSql(QStringLiteral("FSTDDEV")) : QStringLiteral("1=0");
    TMorvaneDB* db = FSDM->DBSetup;
    const SqlDialect& d = DialectFor(db->IsSqlServerProvider());
    // The shared rows first, so that the form's own rows override them.
    const QString sql =
        "SELECT COMPNAME,LANGSENT AS CAPTION,TRANSLATION," + d.isNull("CTYPE", "0") +
        " AS CTYPE FROM LANGSENTD INNER JOIN LANGSENT ON LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID "
        "WHERE (" +
        first + " or FORMNAME=" + QuoteSql(name) + ") AND LANGCODE=" + QuoteSql(LanguageCode) +
        " ORDER BY CASE WHEN FORMNAME=" + QuoteSql(name) + " THEN 1 ELSE 0 END";
    DbResult r;
    // A query failure is shown in the status text and leaves the form untranslated; it does not
    // propagate.
    try {
        r = db->Query(sql);
    } catch (const EDatabaseError& e) {
        StatusText(e.message(), 0);
        return;
    }
    // The columns are looked up by name; a missing one reads as empty through cell.
    const int cComp = r.columnIndex(QStringLiteral("COMPNAME"));
    const int cTrans = r.columnIndex(QStringLiteral("TRANSLATION"));
    const int cType = r.columnIndex(QStringLiteral("CTYPE"));
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        const QString comp = cell(r, i, cComp);
        const QString translation = cell(r, i, cTrans);
        // The query turns a null CTYPE into 0, so only a nonzero type marks an item list; a value
        // that does not convert to a number also gives 0.
        const bool itemList = cell(r, i, cType).toLongLong() != 0;
        // Compared exactly, unlike FindOwnedComponent. A row for the form's own name sets the
        // window title, and on a TFStdDev the mnuFormCaption caption, whatever its CTYPE; an empty
        // translation changes nothing.
        if (comp == form->objectName()) {
            if (!translation.isEmpty()) {
                form->setWindowTitle(translation);
                if (stdDev)
                    SetComponentCaption(FindOwnedComponent(form, QStringLiteral("mnuFormCaption")),
                                        translation);
            }
            continue;
        }
        // Rows naming a component the form does not have are skipped.
        QObject* c = FindOwnedComponent(form, comp);
        if (!c) continue;
        if (!translation.isEmpty()) {
            if (itemList)
                DistributeItemList(c, translation);
            else
                SetComponentCaption(c, translation);
        } else if (auto* t = dynamic_cast<TranslatableComponent*>(c); t && t->isGridView()) {
            t->setEmptyTexts("<" + Translate(QStringLiteral("Filtrelemek için burayi kullaniniz")) + ">",
                             "<" + Translate(QStringLiteral("Listelenecek Kayıt Yok")) + ">");
        }
    }
}

// Works only on SQL Server. The form is stored for FormBeingTranslated before the list opens. The
// filter selects the LanguageCode rows of LANGSENTD whose sentence belongs to the form's stored
// name, folded without withVirari3, unlike in TranslateForm.
void ShowFormTranslations(QWidget* form) {
    if (!IsSqlServer || !form) return;
    g_formBeingTranslated = form;
    const QString name = TranslationFormName(form->objectName(), false);
    const QString filter =
        "LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE (FORMNAME=" + QuoteSql(name) +
        ")) AND LANGCODE=" + QuoteSql(LanguageCode);
    // The guard turns null if the form is destroyed while the list is open, so TranslateForm is
    // never handed a deleted form.
    QPointer<QWidget> guard = form;
    // For "ka" the list opens as TFLangSentD2, the form whose grid columns SetFormFont spares.
    OpenFormByClassName(LanguageCode == QLatin1String("ka") ? QStringLiteral("TFLangSentD2")
                                                            : QStringLiteral("TFLangSentD"),
                        0, filter, true);
    if (guard) TranslateForm(guard, LanguageCode);
}
