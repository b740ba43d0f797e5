/*
 * Inserts rows into LANGSENT and LANGSENTD, cutting each text to its column size first, and turns
 * a unique-key violation into a look-up of the row already stored. AddSentence gives the
 * LANGSENTID that AddTranslation's rows refer to; SetTranslation rewrites one LANGSENTD row by its
 * own id. A database error that is not a unique-key violation, or one for which no clashing row is
 * found, is rethrown to the caller.
 */
#include "TranslationRows.h"

#include "Counters.h"
#include "SqlDialect.h"
#include "TMorvaneDB.h"

namespace TranslationRows {

namespace {

// Either the driver reports a constraint error or the SQLSTATE is of class 23, integrity
// constraint violation.
bool isUniqueKey(const EDatabaseError& e) {
    return e.kind() == DbErrorKind::Constraint || e.sqlState().startsWith(QLatin1String("23"));
}

// SQL Server's unique keys take two nulls for equal: so does the look-up of the row that
// stood in the way.
QString sameValue(const char* column, const QVariant& value, QVariantList& params) {
    const QString name = QLatin1String(column);
    // A null value adds no parameter, so params stays in step with the placeholders.
    if (value.isNull()) return name + QStringLiteral(" IS NULL");
    params << value;
    return name + QStringLiteral("=?");
}

} // namespace

// Example: a 300-character text cut at 255 gives 255 characters, or 254 when character 255 is the
// first half of a surrogate pair; a size of 0 gives an empty text.
QString Cut(const QString& text, int size) {
    if (text.size() <= size) return text;
    int n = size;
    if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

QVariant AddSentence(TMorvaneDB* db, const QString& formName, const QString& compName,
                     const QString& sentence) {
    const QString form = Cut(formName, NameSize), comp = Cut(compName, NameSize);
    const QString text = Cut(sentence, SentenceSize);
    // LANGSENTID has no identity: it comes from the setup database's own counter.
    const QVariant id = qlonglong(NextCounter(QStringLiteral("LANGSENT"), db));
    try {
        db->Execute(
            QStringLiteral("INSERT INTO LANGSENT (LANGSENTID,FORMNAME,COMPNAME,LANGSENT) VALUES (?,?,?,?)"),
            {id, form, comp, text});
        return id;
    } catch (const EDatabaseError& e) {
        if (!isUniqueKey(e)) throw;
        const SqlDialect& d = DialectFor(*db);
        // Looked up with the cut values that were inserted; FORMNAME and COMPNAME go through
        // isNull with '', so a stored null and an empty name match.
        const DbResult other =
            db->Query("SELECT LANGSENTID FROM LANGSENT WHERE " + d.isNull("FORMNAME", "''") + "=? AND " +
                          d.isNull("COMPNAME", "''") + "=? AND LANGSENT=?",
                      {form, comp, text});
        // No such row means the violation had another cause, so the original error is rethrown.
        if (other.rowCount() == 0) throw;
        return other.value(0, 0);
    }
}

bool AddTranslation(TMorvaneDB* db, const QVariant& sentenceId, const QString& languageCode,
                    const QString& translation, const QVariant& ctype) {
    try {
        db->Execute(
            QStringLiteral("INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE) VALUES (?,?,?,?)"),
            {sentenceId, languageCode, Cut(translation, TranslationSize), ctype});
        return true;
    } catch (const EDatabaseError& e) {
        if (!isUniqueKey(e)) throw;
        QVariantList params{sentenceId, languageCode};
        // The clash is found by sentence, language and CTYPE, not by text, so the translation
        // already stored is kept and this one is dropped.
        const DbResult other =
            db->Query("SELECT LANGSENTDID FROM LANGSENTD WHERE LANGSENTID=? AND LANGCODE=? AND " +
                          sameValue("CTYPE", ctype, params),
                      params);
        if (other.rowCount() == 0) throw;
        return false;
    }
}

void SetTranslation(TMorvaneDB* db, const QVariant& translationId, const QString& translation) {
    db->Execute(QStringLiteral("UPDATE LANGSENTD SET TRANSLATION=? WHERE LANGSENTDID=?"),
                {Cut(translation, TranslationSize), translationId});
}

} // namespace TranslationRows
