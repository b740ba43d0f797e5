/*
 * Colours Pascal script text line by line: comments, strings, numbers and keywords, each with a
 * format set in the constructor. Brace and paren-star comments can span lines. A line that ends
 * inside one stores InBraceComment or InParenComment as its block state, and the next line begins
 * by searching for that comment's closer. Line comments and strings never carry over.
 */
#include "PascalHighlighter.h"

#include "ScriptLexer.h"

#include <QSet>

namespace {

bool identStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool identPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}
bool isHexDigit(QChar c) {
    return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
}

} // namespace

PascalHighlighter::PascalHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    m_keyword.setForeground(QColor(0x00, 0x00, 0x80));
    m_keyword.setFontWeight(QFont::Bold);
    m_comment.setForeground(QColor(0x00, 0x80, 0x00));
    m_comment.setFontItalic(true);
    m_string.setForeground(QColor(0x80, 0x00, 0x80));
    m_number.setForeground(QColor(0x00, 0x00, 0xFF));
}

bool PascalHighlighter::isKeyword(QStringView word) {
    // The engine's reserved words, and words it reads as names that scripts still see as
    // keywords: True, False and the On of an except block.
    static const QSet<QString> seenAsKeywords = {QStringLiteral("TRUE"), QStringLiteral("FALSE"),
                                                 QStringLiteral("ON")};
    // Words shorter than 2 or longer than 9 characters are never keywords here, whatever
    // IsScriptKeyword says. The extra words compare in upper case, so "true" and "On" match.
    if (word.size() < 2 || word.size() > 9) return false;
    return IsScriptKeyword(word) || seenAsKeywords.contains(word.toString().toUpper());
}

void PascalHighlighter::highlightBlock(const QString& text) {
    const int n = int(text.size());
    int i = 0;
    int state = previousBlockState();
    // Code is the default, and only an unclosed comment overrides it. When a line's state changes,
    // Qt highlights the following line again.
    setCurrentBlockState(Code);
    // A comment carried over from the line before.
    if (state == InBraceComment || state == InParenComment) {
        const int end =
            state == InBraceComment ? int(text.indexOf(u'}')) : int(text.indexOf(QLatin1String("*)")));
        if (end < 0) {
            setFormat(0, n, m_comment);
            setCurrentBlockState(state);
            return;
        }
        // Resumes after the closer, which is one character for '}' and two for '*)'. For example,
        // "x *) y" resumes at index 4.
        i = end + (state == InBraceComment ? 1 : 2);
        setFormat(0, i, m_comment);
    }
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'{') {
            const int end = int(text.indexOf(u'}', i + 1));
            if (end < 0) {
                setFormat(i, n - i, m_comment);
                setCurrentBlockState(InBraceComment);
                return;
            }
            setFormat(i, end + 1 - i, m_comment);
            i = end + 1;
        } else if (c == u'(' && i + 1 < n && text.at(i + 1) == u'*') {
            const int end = int(text.indexOf(QLatin1String("*)"), i + 2));
            if (end < 0) {
                setFormat(i, n - i, m_comment);
                setCurrentBlockState(InParenComment);
                return;
            }
            setFormat(i, end + 2 - i, m_comment);
            i = end + 2;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
            setFormat(i, n - i, m_comment);
            return;
        } else if (c == u'\'') {
            // '' inside a string is a quote; an unclosed string ends with the line.
            int j = i + 1;
            while (j < n) {
                if (text.at(j) == u'\'') {
                    if (j + 1 < n && text.at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            setFormat(i, j - i, m_string);
            i = j;
        } else if (c.isDigit() || (c == u'$' && i + 1 < n && isHexDigit(text.at(i + 1)))) {
            int j = i + 1;
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == u'.'))
                ++j;
            setFormat(i, j - i, m_number);
            i = j;
        } else if (identStart(c)) {
            int j = i + 1;
            while (j < n && identPart(text.at(j)))
                ++j;
            // The whole identifier is tested, so "beginning" stays uncoloured.
            if (isKeyword(QStringView(text).mid(i, j - i))) setFormat(i, j - i, m_keyword);
            i = j;
        } else {
            // Operators, spaces and other characters keep the default format.
            ++i;
        }
    }
}
