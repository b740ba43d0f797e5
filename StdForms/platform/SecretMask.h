#pragma once
#include <QString>

// The one rule for values that hold a secret, judged by where the value came from: the
// settings list's cells and the audit rows ask it alike, so a value masked in one is never
// shown in the other.
class SecretMask {
public:
    // What an audit row holds for a masked value (rows written before carry it too).
    static QString LoggedText() { return QStringLiteral("***"); }

    // Whether a setting holds a secret: the per-operation passwords of "Sistem" (not its
    // switches and plain settings), "Lisans Anahtari", and keys naming a password.
    static bool IsSecretSetting(const QString& section, const QString& key);
    // The user table's password columns: never written to a log at all, masked or not.
    static bool IsPasswordColumn(const QString& column);
    // The text with the value of every Password= and Pwd= (a connection string's, wherever
    // it stands in the text) replaced by LoggedText.
    static QString MaskConnectionPasswords(const QString& text);
    // Whether a text read back from a log lacks a secret the log left out: it is LoggedText,
    // or a password in it is. Such a text is never restored.
    static bool HoldsMaskedValue(const QString& text);
};
