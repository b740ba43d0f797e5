#pragma once
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

// Translates the form's caption, its components' captions and item lists into LanguageCode
// from the setup database (rows of the form's upper-cased name; a TFStdDev also gets the
// shared "FSTDDEV" rows). The language argument is not used: LanguageCode decides.
void TranslateForm(QWidget* form, const QString& languageCode = QString());
// The form's font, and that of its widgets, becomes fontName.
void SetFormFont(QWidget* form, const QString& fontName);
// Opens the translation list of the form (modal), then translates the form again.
void ShowFormTranslations(QWidget* form);
// The form last handed to ShowFormTranslations (the translation list reads it).
QWidget* FormBeingTranslated();
// The font read for the language "ka" (empty until read).
QString KaFontName();

// The name under which a form's rows are stored: upper case, the FVIRARI family folded onto
// "FVIRARIR" ("FVIRARI3" only with withVirari3).
QString TranslationFormName(const QString& formName, bool withVirari3);

// The component of that name owned by the form (without regard to case), or nullptr.
QObject* FindOwnedComponent(QWidget* form, const QString& name);
// The Caption of a component as the forms know it: a label's or button's text, a group's
// title, an action's or menu's text, a field's display label, a window's title, or a "Caption"
// property. Empty for components without one.
QString ComponentCaption(QObject* component);
// Sets it; false when the component has no caption.
bool SetComponentCaption(QObject* component, const QString& caption);
// True when the component has a caption that SetComponentCaption sets (it may be empty).
bool HasComponentCaption(QObject* component);
// True for the components whose items an item list fills (combo boxes, tab bars and tab
// widgets, radio groups, TranslatableComponent with items).
bool HasItemList(QObject* component);
// The captions of those items, in item order.
QStringList ItemTexts(QObject* component);
// Items joined with "," as a delimited text: an item holding a blank, a comma or a double
// quote is enclosed in double quotes, its own quotes doubled.
QString ItemListText(const QStringList& items);
// The items of an item list as ItemListText writes it (or a translator types it): split at
// the commas outside double quotes, each quoted item unquoted, its doubled quotes single.
QStringList ItemListItems(const QString& list);
// Puts the items of an item list (ItemListItems) onto the component's existing items; items
// beyond them are dropped. False when the component has no items to receive them.
bool DistributeItemList(QObject* component, const QString& list);
