#pragma once
#include "IniFile.h"

#include <QString>
#include <QStringList>

// The layout file of a standard record form: Tnm/<first 8 characters of the form's name>.Tnm
// under the program folder (of its caption for the generic form "FGeneric"). Reads write a
// missing key's default back, as the profile routines of the platform do; columns are
// stored as "title,width".
class TnmLayout {
public:
    // The file's base name (without folder and extension) for a form.
    static QString baseName(const QString& formName, const QString& caption);
    // The full path; the folder Tnm is made when missing.
    static QString pathFor(const QString& formName, const QString& caption);

    explicit TnmLayout(const QString& path);
    const QString& path() const { return m_ini.path(); }
    bool exists() const { return m_ini.exists(); }
    IniFile& ini() { return m_ini; }

    // The stored value; a missing (or empty) key gets the default written back.
    QString read(const QString& section, const QString& key, const QString& def);
    // The stored value without writing anything.
    QString value(const QString& section, const QString& key, const QString& def = QString()) const;
    QStringList keys(const QString& section) const { return m_ini.keys(section); }
    // Writes at once; false when the file could not be written.
    bool write(const QString& section, const QString& key, const QString& value);
    void eraseSection(const QString& section);
    bool save() { return m_ini.save(); }

    struct Column {
        QString title;
        int width = 30;
    };
    // "title,width": split at the first ","; a width that is no number is 30; without a ","
    // the title is empty and the whole value is the width. An empty value reads as "Alan".
    static Column parseColumn(const QString& value);
    static QString columnValue(const QString& title, int width);

private:
    IniFile m_ini;
};
