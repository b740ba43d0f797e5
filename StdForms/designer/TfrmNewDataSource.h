#pragma once
#include "TFormML.h"

class QPlainTextEdit;
class QPushButton;
class StdGridView;
class TDataSource;

// "<Yeni Veri Kaynağı>": the query of a new data source, with a preview of its rows.
class TfrmNewDataSource : public TFormML {
    Q_OBJECT
public:
    explicit TfrmNewDataSource(QWidget* parent = nullptr);
    ~TfrmNewDataSource() override;

    QPlainTextEdit* cxMemo1;
    StdGridView* Grid;
    TDataSource* DataSource1;
    QPushButton* btnRun;
    QPushButton* btnCancel;
    QPushButton* btnOk;

    // "Çalıştır": the query on the main connection in a data set of its own, shown in the grid.
    // Every press makes another; they go with the dialog. A failing query raises its error.
    void Preview();

protected:
    void FormClose() override;
};
