#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// A plain text file as the program's peers write it: UTF-8 (with or without its byte-order
// mark) when the bytes are valid UTF-8, else Windows-1254. Written back in the encoding it was
// read in, so an untouched file keeps its bytes; a Windows-1254 text holding a character
// outside the code page goes over to UTF-8, which the reader takes as well.
class TextFile {
public:
    enum class Encoding { Utf8, Win1254 };

    // The text of the bytes; line breaks are left as they are.
    static QString decode(QByteArray bytes, Encoding* encoding = nullptr, bool* bom = nullptr);
    // The bytes of the text; encoding becomes UTF-8 when the code page cannot hold the text.
    static QByteArray encode(const QString& text, Encoding& encoding, bool bom);

    // Line breaks as the file has them (CR LF, LF or a lone CR), each read in one pass over the
    // text: the lines, with no empty line for the break after the last one; the text with LF
    // breaks; the text with CR LF breaks.
    static QStringList splitLines(QStringView text);
    static QString withLfBreaks(QStringView text);
    static QString withCrLfBreaks(QStringView text);

    // Reads the file (CR LF and lone CR read as LF); false, and an empty text, when it cannot
    // be read. A missing file reads as empty UTF-8.
    bool load(const QString& path);
    // Writes the text with CR LF line ends at once (temporary file, then rename); false with
    // errorString() when it cannot be written.
    bool save(const QString& path, const QString& text);

    QString text() const { return m_text; }
    Encoding encoding() const { return m_encoding; }
    bool hasBom() const { return m_bom; }
    QString errorString() const { return m_error; }

private:
    QString m_text;
    Encoding m_encoding = Encoding::Utf8;
    bool m_bom = false;
    QString m_error;
};
