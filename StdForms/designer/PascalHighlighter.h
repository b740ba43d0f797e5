#pragma once
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours Pascal script: keywords, strings, numbers and the three comment forms. A line that
// ends inside a { } or (* *) comment passes that on as its block state, so the next line
// starts inside the comment.
class PascalHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Block states: where a line ends.
    enum State { Code = -1, InBraceComment = 1, InParenComment = 2 };

    explicit PascalHighlighter(QTextDocument* document);

    const QTextCharFormat& keywordFormat() const { return m_keyword; }
    const QTextCharFormat& commentFormat() const { return m_comment; }
    const QTextCharFormat& stringFormat() const { return m_string; }
    const QTextCharFormat& numberFormat() const { return m_number; }

    static bool isKeyword(QStringView word);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat m_keyword, m_comment, m_string, m_number;
};
