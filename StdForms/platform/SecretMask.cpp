#include "SecretMask.h"

#include "TurkishText.h"

#include <QRegularExpression>

namespace {

// The settings of "Sistem" that are switches or plain values, not per-operation passwords.
const char* const kSistemSettings[] = {
    "Use Google Translation",
    "Translation Service Address",
    "Translation Service Timeout",
    "Ekranda Listeler Koyu Formatta Gorunsun",
    "Form Adı Kaydet Modu",
    "Log Tutma Aktif",
    "MDI Sistem Std Olarak Aktif",
    "Ozel Yetkiniz Yok Mesajı",
    "Parametreleri Hafızada Tut",
    "UZUNSQL Log tutma aktif",
    "UZUNSQL logu icin alt limit (3 sn.)",
    "Ana Ekranda Formlar Resim Buyuklugunde",
    "Erisimleri izle",
    "Standart Kur Tipi",
    "Listelerde Std Kayit Sayisi",
};

} // namespace

bool SecretMask::IsSecretSetting(const QString& section, const QString& key) {
    const QString k = key.trimmed();
    // Şifre, ŞİFRE, Sifre: folded to ASCII first, İ would not fold by the case rules.
    const QString folded = FoldTurkish(k);
    for (const char* word : {"Sifre", "Password", "Pswd"})
        if (folded.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
    if (folded.compare(QLatin1String("Lisans Anahtari"), Qt::CaseInsensitive) == 0) return true;
    if (section.trimmed().compare(QLatin1String("Sistem"), Qt::CaseInsensitive) != 0) return false;
    for (const char* plain : kSistemSettings)
        if (k.compare(QString::fromUtf8(plain), Qt::CaseInsensitive) == 0) return false;
    // Any other key of "Sistem" guards an operation: its value is that operation's password.
    return true;
}

bool SecretMask::IsPasswordColumn(const QString& column) {
    return column.compare(QLatin1String("SIFRESI"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("SIFREHASH"), Qt::CaseInsensitive) == 0;
}

namespace {

// The key as the drivers read it (blanks around it and "=" allowed, any case); the value up to
// the next ";", or a quoted or braced value whole, ";" and its doubled closing mark ("", '',
// }}) inside it included.
const QRegularExpression& passwordPattern() {
    static const QRegularExpression kPassword(
        QStringLiteral(
            R"((\b(?:Password|Pwd)\s*=\s*)("(?:[^"]|"")*"?|'(?:[^']|'')*'?|\{(?:[^}]|\}\})*\}?|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    return kPassword;
}

} // namespace

bool SecretMask::HoldsMaskedValue(const QString& text) {
    if (text.trimmed() == LoggedText()) return true;
    for (auto it = passwordPattern().globalMatch(text); it.hasNext();)
        if (it.next().captured(2).trimmed() == LoggedText()) return true;
    return false;
}

QString SecretMask::MaskConnectionPasswords(const QString& text) {
    const QRegularExpression& kPassword = passwordPattern();
    if (!text.contains(QLatin1String("pw"), Qt::CaseInsensitive) &&
        !text.contains(QLatin1String("password"), Qt::CaseInsensitive))
        return text;
    QString out;
    qsizetype from = 0;
    for (auto it = kPassword.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart(2) - from);
        if (m.capturedLength(2) > 0) out += LoggedText();
        from = m.capturedEnd(2);
    }
    out += QStringView(text).mid(from);
    return out;
}
