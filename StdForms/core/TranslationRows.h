#pragma once
#include <QString>
#include <QVariant>

class TMorvaneDB;

// The one writer of the sentence tables (LANGSENT, LANGSENTD) for every path that stores a
// sentence or a translation: texts are cut to their columns, so SQL Server never refuses a
// long one, and a row another program stored first (the unique keys) is taken, not an error.
namespace TranslationRows {

constexpr int NameSize = 50;         // FORMNAME, COMPNAME
constexpr int SentenceSize = 255;    // LANGSENT
constexpr int TranslationSize = 500; // TRANSLATION

// The text cut to size characters, never inside a surrogate pair.
QString Cut(const QString& text, int size);

// Adds the source row and gives its LANGSENTID; where the same (form, component, sentence) is
// there already, that row's id.
QVariant AddSentence(TMorvaneDB* db, const QString& formName, const QString& compName,
                     const QString& sentence);

// Adds the translation of a sentence (ctype null for a message, 0 for a caption, 1 for an item
// list); false when another program stored that row first, which is then kept.
bool AddTranslation(TMorvaneDB* db, const QVariant& sentenceId, const QString& languageCode,
                    const QString& translation, const QVariant& ctype = QVariant());

// Replaces the text of one translation row.
void SetTranslation(TMorvaneDB* db, const QVariant& translationId, const QString& translation);

} // namespace TranslationRows
