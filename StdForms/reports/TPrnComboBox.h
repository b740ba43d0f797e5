#pragma once
#include <QComboBox>
#include <QString>
#include <QStringList>

// The printer list: the print system's destinations, then the file printers named in the
// per-computer setting "Printer"/"Dosya Yazıcıları" (a ";" list). The default printer is
// selected when it is there, else the first one. The printers are asked of the print system,
// not read from a registry key, so there is no general registry-backed combo box under it.
class TPrnComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TPrnComboBox(QWidget* parent = nullptr);

    // Fills the list again.
    void Reload();

    // The print system's default destination; empty when there is none or it cannot be asked.
    static QString DefaultPrinter();
    // The print system's destinations ("name" or "name/instance").
    static QStringList SystemPrinters();
    // The configured file printers, each as "file:<path>".
    static QStringList FilePrinters();
};
