/*
 * Maps a form to its layout file and wraps an IniFile for it. baseName picks the caption for the
 * generic form FGeneric and the form name otherwise, and pathFor puts that name under the Tnm
 * program folder. read writes a missing key's default back, while value writes nothing. Columns
 * are kept as text and parsed back with a fallback width.
 */
#include "TnmLayout.h"

#include "AppFolders.h"

QString TnmLayout::baseName(const QString& formName, const QString& caption) {
    const QString source =
        formName.compare(QLatin1String("FGeneric"), Qt::CaseInsensitive) == 0 ? caption : formName;
    // One plain file name: separators and a way up cannot come in through a caption.
    QString out = source.left(8);
    for (QChar& c : out)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32) c = u'_';
    // A leading dot is replaced as well, so a caption of ".." becomes "_." and cannot name a
    // parent folder.
    if (out.startsWith(u'.')) out[0] = u'_';
    return out;
}

QString TnmLayout::pathFor(const QString& formName, const QString& caption) {
    return AppFolder(QStringLiteral("Tnm")) + baseName(formName, caption) + QStringLiteral(".Tnm");
}

TnmLayout::TnmLayout(const QString& path) : m_ini(path) {}

QString TnmLayout::read(const QString& section, const QString& key, const QString& def) {
    const QString v = m_ini.value(section, key);
    if (!v.isEmpty()) return v;
    // The result of writeValue is not checked: the default is returned even when it could not be
    // stored.
    m_ini.writeValue(section, key, def);
    return def;
}

QString TnmLayout::value(const QString& section, const QString& key, const QString& def) const {
    return m_ini.contains(section, key) ? m_ini.value(section, key) : def;
}

bool TnmLayout::write(const QString& section, const QString& key, const QString& value) {
    return m_ini.writeValue(section, key, value);
}

void TnmLayout::eraseSection(const QString& section) {
    m_ini.removeSection(section);
    m_ini.save();
}

TnmLayout::Column TnmLayout::parseColumn(const QString& value) {
    const QString v = value.isEmpty() ? QStringLiteral("Alan") : value;
    Column c;
    const qsizetype comma = v.indexOf(u',');
    QString width;
    if (comma < 0) {
        width = v;
    } else {
        c.title = v.left(comma);
        width = v.mid(comma + 1);
    }
    bool ok = false;
    const int w = width.trimmed().toInt(&ok);
    // Example: "Name, 45" gives title "Name" and width 45 after trimming; "Name,x" keeps the title
    // and falls back to 30.
    c.width = ok ? w : 30;
    return c;
}

QString TnmLayout::columnValue(const QString& title, int width) {
    return title + u',' + QString::number(width);
}
