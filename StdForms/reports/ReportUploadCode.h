#pragma once
#include <QString>

// The access code that guards uploading report files to the update server: CONFIG "ftp
// params"/"Report Upload Code", set for the installation. Empty (the default) refuses every
// upload. An administrator may type the code in plain; the first matching answer replaces it
// by its argon2id hash, so the code is never kept readable after first use.
class ReportUploadCode {
public:
    enum class Check { NotSet, Wrong, Granted };

    // Compares answer with the stored code in constant time.
    static Check check(const QString& answer);
    // Asks for the code (an input box captioned "Zelto") and checks it. Without a code set,
    // says that uploads are off. A wrong or cancelled answer does nothing, without a message.
    static bool ask();

    static QString section();
    static QString key();
    static bool isHash(const QString& stored);
};
