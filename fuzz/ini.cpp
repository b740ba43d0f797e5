// The INI reader the settings, layouts and logs use: a file of any bytes read as the program
// reads it, every section and key looked up, one value changed and the file written and read
// back.
#include "FuzzSupport.h"
#include "IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path =
        fuzzsupport::WriteScratchFile(QStringLiteral("Fuzz.ini"), fuzzsupport::Bytes(data, size));
    IniFile ini(path);
    QString first;
    for (const QString& section : ini.sections()) {
        if (first.isEmpty()) first = section;
        for (const QString& key : ini.keys(section))
            (void)ini.value(section, key);
    }
    ini.setValue(first, QStringLiteral("Yeni Anahtar"), QString::fromUtf8("değer\r\nikinci satır"));
    ini.removeSection(QStringLiteral("Genel"));
    if (ini.save()) ini.reload();
    (void)ini.sections();
    return 0;
}
