#pragma once
#include "SmsRecipients.h"
#include "TFStdDev.h"

class QAction;
class QMenu;
class QPushButton;
class TDBComboBox;

// The phone book: REHBER as a standard list form, one person on the record page. From here
// the user prints labels and envelopes of the listed people, writes them an e-mail or an SMS,
// and copies the suite's account cards (CARI) into the book.
class TFRehber : public TFStdDev, public SmsRecipients {
    Q_OBJECT
public:
    explicit TFRehber(QWidget* parent = nullptr);

    // The menu "&1 Adres Yazdır" and its three prints.
    QMenu* mnuAdresYazdir = nullptr;
    QAction* EtiketBas1 = nullptr;
    QAction* KucukZarfBas1 = nullptr;
    QAction* BuyukZarfBas1 = nullptr;
    // F2, F3 (not in module 1) and F4.
    QAction* F2SMSGonder1 = nullptr;
    QAction* F3CariKartlariEkle1 = nullptr;
    QAction* F4EMailAt1 = nullptr;
    // The record page: the group and sex lists come from OPT/TelGrup.txt and OPT/Cins.txt;
    // BtnGrup edits the group list.
    TDBComboBox* DBCGRUBU = nullptr;
    TDBComboBox* DBCCINSIYETI = nullptr;
    TDBComboBox* DBCYAZISMA = nullptr;
    QPushButton* BtnGrup = nullptr;

    // The choices a missing list file is written with.
    static QStringList DefaultGroups();
    static QStringList DefaultSexes();
    // The one-character code CINSIYETI stores for a word of the sex list, and the word shown
    // for a stored code.
    static QString SexCode(const QString& text);
    static QString SexWord(const QString& code);

    void EtiketBasClick();
    void KucukZarfBasClick();
    void BuyukZarfBasClick();
    void F2SMSGonderClick();
    void F3CariKartlariEkleClick();
    void F4EMailAtClick();
    void BtnGrupClick();

    // SmsRecipients: the list's selected rows in grid order.
    int selectedRowCount() const override;
    QString focusSelectedRow(int i) override;

protected:
    void buildComponents() override;
    void FormShow() override;

private:
    void addFields();
    void buildRecordPage();
    void createMenu();
    // Prints the band report on the list after the question; nothing without a yes.
    void printAddresses(const QString& question, const QString& reportName);
    // Makes the i-th selected row the list's current record without touching the selection.
    bool focusSelected(int i);
};
