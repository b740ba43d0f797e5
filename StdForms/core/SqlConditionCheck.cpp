/*
 * Scans the condition once, character by character, tracking whether it is inside a quote and how
 * deep its parentheses are. The first separator, comment opener or early closing parenthesis
 * outside quotes ends the scan with a translated refusal. After the loop, an open quote or an
 * unclosed parenthesis is refused.
 */
#include "SqlConditionCheck.h"

#include "Translate.h"

namespace {

// Stores the translated reason only when the caller asked for it, and always returns false so each
// check can return its result directly.
bool refuse(QString* message, const char* reason) {
    if (message) *message = Translate(QString::fromUtf8(reason));
    return false;
}

} // namespace

bool CheckSqlCondition(const QString& condition, QString* message) {
    QChar quote; // the character that closes the quote being read
    int depth = 0;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar(); // a doubled quote closes and opens again
            continue;
        }
        // Null past the last character, so a trailing '-' or '/' on its own passes.
        const QChar next = i + 1 < condition.size() ? condition[i + 1] : QChar();
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'[') {
            quote = QChar(u']');
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // A parenthesis closed before it was opened would close the caller's.
            if (--depth < 0) return refuse(message, "Koşuldaki parantezler denk değil.");
        } else if (c == u';') {
            return refuse(message, "Koşul ';' ile bitirilip başka bir komut başlatılamaz.");
        } else if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*')) {
            return refuse(message, "Koşulda açıklama (-- veya /*) olamaz.");
        }
    }
    if (!quote.isNull()) return refuse(message, "Koşulda kapanmamış bir tırnak var.");
    if (depth != 0) return refuse(message, "Koşuldaki parantezler denk değil.");
    return true;
}
