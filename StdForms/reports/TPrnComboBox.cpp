/*
 * Fills a combo box with printer names: the print system's destinations first, then any configured
 * file printers not already listed, with the print system's default selected. DefaultPrinter and
 * SystemPrinters both build names as "name" or "name/instance", so the default can be found in the
 * list by plain string match.
 */
#include "TPrnComboBox.h"

#include "Settings.h"
#include "TTranPrn.h"

#include <cups/cups.h>

TPrnComboBox::TPrnComboBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("PCB"));
    Reload();
}

QString TPrnComboBox::DefaultPrinter() {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) return {};
    QString name = QString::fromUtf8(dest->name);
    if (dest->instance) name += u'/' + QString::fromUtf8(dest->instance);
    cupsFreeDests(1, dest);
    return name;
}

QStringList TPrnComboBox::SystemPrinters() {
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < n; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        if (dests[i].instance) name += u'/' + QString::fromUtf8(dests[i].instance);
        names << name;
    }
    cupsFreeDests(n, dests);
    return names;
}

QStringList TPrnComboBox::FilePrinters() {
    QStringList out;
    const QString list =
        ReadPCConfig(QStringLiteral("Printer"), QStringLiteral("Dosya Yazıcıları"), QString());
    // Each entry is trimmed and gets the "file:" prefix when it lacks one, and duplicates are
    // dropped. For example, "a.prn; file:a.prn" yields "file:a.prn" once.
    for (QString entry : list.split(u';', Qt::SkipEmptyParts)) {
        entry = entry.trimmed();
        if (entry.isEmpty()) continue;
        if (!TTranPrn::IsFilePrinter(entry)) entry.prepend(TTranPrn::kFilePrefix);
        if (!out.contains(entry)) out << entry;
    }
    return out;
}

void TPrnComboBox::Reload() {
    QStringList items = SystemPrinters();
    for (const QString& f : FilePrinters())
        if (!items.contains(f)) items << f;
    clear();
    addItems(items);
    const int def = items.indexOf(DefaultPrinter());
    // An empty list leaves no selection (-1). A default that is not in the list falls back to the
    // first item.
    setCurrentIndex(items.isEmpty() ? -1 : (def >= 0 ? def : 0));
}
