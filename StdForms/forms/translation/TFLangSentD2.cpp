/*
 * Adds a second grid, DBGEng, on the same data source dsDBG as the inherited list and puts it on
 * the TSG page. The base form's components are built first, so DBGEng can reuse dsDBG and sit in
 * TSG's layout. When the form is shown, DBGEng is cut down to four columns with LANGCODE first and
 * drawn in Arial.
 */
#include "TFLangSentD2.h"

#include "DataSetModel.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TField.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

TFLangSentD2::TFLangSentD2(QWidget* parent) : TFLangSentD(parent) {
    setObjectName(QStringLiteral("FLangSentD2"));
}

void TFLangSentD2::buildComponents() {
    TFLangSentD::buildComponents();
    DBGEng = new QTableView(TSG);
    DBGEng->setObjectName(QStringLiteral("DBGEng"));
    // The model is parented to the grid, so it is deleted with DBGEng.
    DBGEng->setModel(new DataSetModel(dsDBG, DBGEng));
    DBGEng->verticalHeader()->hide();
    DBGEng->setSelectionBehavior(QAbstractItemView::SelectRows);
    // If TSG's layout is not a QVBoxLayout, the grid stays a child of TSG but is not placed in any
    // layout. Index 1 puts it below the first widget, and stretch 1 lets it share the extra
    // height.
    if (auto* box = qobject_cast<QVBoxLayout*>(TSG->layout())) box->insertWidget(1, DBGEng, 1);
}

void TFLangSentD2::FormShow() {
    TFLangSentD::FormShow();
    // Source texts in a font every script reads; the translations keep the language's font.
    auto* model = static_cast<DataSetModel*>(DBGEng->model());
    static const char* const shown[] = {"LANGCODE", "FORMNAME", "COMPNAME", "CAPTION"};
    // Every column of the model is hidden unless its field is one of the four names. A column with
    // no field is hidden too.
    for (int i = 0; i < model->columnCount(); ++i) {
        const TField* f = model->fieldAt(i);
        bool on = false;
        for (const char* s : shown)
            if (f && f->FieldName == QLatin1String(s)) on = true;
        DBGEng->setColumnHidden(i, !on);
        // LANGCODE is moved by its current visual position, so it becomes the first column
        // wherever it started.
        if (f && f->FieldName == QLatin1String("LANGCODE"))
            DBGEng->horizontalHeader()->moveSection(DBGEng->horizontalHeader()->visualIndex(i), 0);
    }
    QFont f = DBGEng->font();
    f.setFamily(QStringLiteral("Arial"));
    DBGEng->setFont(f);
    // The header is given the same font so that its captions match the cells.
    DBGEng->horizontalHeader()->setFont(f);
}
