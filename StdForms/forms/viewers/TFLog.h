#pragma once
#include "TFStdDev.h"

class QAction;
class QPushButton;
class QToolButton;
class TDBMemo;

// The audit log through the view LOGLISTESI, newest first, read-only. The standard forms open
// it on the history of one record. A deleted record's row can put the record back into its
// table; a logged statement can go to the text-report designer.
class TFLog : public TFStdDev {
    Q_OBJECT
public:
    explicit TFLog(QWidget* parent = nullptr);

    QAction* mnuSQLRaporTasarimaGonder = nullptr;
    QPushButton* btnGeriAl = nullptr;
    TDBMemo* DBMICERIK1 = nullptr;
    // The record page's navigator: the previous and next buttons only.
    QWidget* DBNavigator1 = nullptr;
    QToolButton *btnOnceki = nullptr, *btnSonraki = nullptr;

    // "SQL Rapor Tasarıma Gönder".
    void mnuSQLRaporTasarimaGonderClick();
    // "Silinen Kayıdı Geri Al".
    void btnGeriAlClick();

    // The log takes no new, deleted or cloned rows.
    void AEkleExecute() override {}

protected:
    void buildComponents() override;
    void FormShow() override;

private:
    void addFields();
    void buildRecordPage();
    QString currentText(const char* field) const;
};
