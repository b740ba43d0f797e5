/*
 * Shows the CONFIG table as an editable list whose secret values stay hidden until the system
 * password is given. Three parts work together on the mask, and all of them ask rowMasked. The
 * model's CellMasked callback covers every value the model hands out. The delegate draws stars and
 * opens secret cells empty. The record filter leaves secret rows out while a filter on the values
 * is active. Grouping on VALUESTR is undone while the values are masked. Showing the secrets is
 * one-way for the life of the form. The config cache is cleared when the form closes.
 */
#include "TFConfig.h"

#include "ConfigValueDelegate.h"
#include "DataSetModel.h"
#include "Dialogs.h"
#include "RuntimeServices.h"
#include "SecretMask.h"
#include "Settings.h"
#include "SqlText.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TField.h"
#include "Translate.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QSizePolicy>
#include <QToolBar>

namespace {

// A size of 0 marks the identity column, which addFields creates as AutoInc. Every other column is
// a string of that size.
struct Column {
    const char* name;
    const char* label;
    int size;
    bool visible;
};
// Only the section, key and value columns are visible in the list.
const Column kColumns[] = {
    {"CONFIGID", "Config ID", 0, false}, {"PROGNAME", "Program Adı", 50, false},
    {"SECTIONSTR", "Bölüm", 200, true},  {"KEYNAME", "Parametre Adı", 200, true},
    {"VALUESTR", "Değeri", 200, true},
};

} // namespace

TFConfig::TFConfig(QWidget* parent) : TFStdDev(parent) {
    setObjectName(QStringLiteral("FConfig"));
    setWindowTitle(QStringLiteral("Konfigürasyon Tablosu"));
}

bool TFConfig::rowMasked(int row) const {
    // Nothing is masked once the secrets are shown, when there is no grid or model, or when the
    // row is negative.
    if (m_secretsShown || !DBG || !DBG->dataSetModel() || row < 0) return false;
    TDataSet* list = listData();
    TField* section = list ? list->FindField(QStringLiteral("SECTIONSTR")) : nullptr;
    TField* key = list ? list->FindField(QStringLiteral("KEYNAME")) : nullptr;
    if (!section || !key) return false;
    DataSetModel* model = DBG->dataSetModel();
    // First the names as they stand in the edit buffer are checked, so a row renamed to a secret
    // name is masked at once.
    if (SecretMask::IsSecretSetting(model->valueAt(row, section).toString(),
                                    model->valueAt(row, key).toString()))
        return true;
    // A row renamed in the edit buffer keeps the mask its stored name gave it until it is posted.
    const int stored = model->dataSetRow(row);
    return stored >= 0 && SecretMask::IsSecretSetting(list->oldValueAt(stored, section).toString(),
                                                      list->oldValueAt(stored, key).toString());
}

void TFConfig::buildComponents() {
    TFStdDev::buildComponents();
    // The table name is set before addFields creates the persistent fields on tDBG.
    tDBG->eTableName = QStringLiteral("CONFIG");
    addFields();
    // The values are edited in the list; a new FORMLAR row says so.
    DBG->setEditing(true);
    DBG->setInserting(true);

    // The expanding spacer pushes LDataBase to the right end of the navigation bar.
    auto* spacer = new QWidget(BMBarDBNav);
    spacer->setObjectName(QStringLiteral("LDataBaseSpacer"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BMBarDBNav->addWidget(spacer);
    LDataBase = new QLabel(BMBarDBNav);
    LDataBase->setObjectName(QStringLiteral("LDataBase"));
    LDataBase->setContentsMargins(8, 0, 8, 0);
    BMBarDBNav->addWidget(LDataBase);

    mnuSifreleriGoster = new QAction(QStringLiteral("Şifreleri Göster"), StdMenu);
    mnuSifreleriGoster->setObjectName(QStringLiteral("mnuSifreleriGoster"));
    connect(mnuSifreleriGoster, &QAction::triggered, this,
            [this] { RunGuarded([this] { mnuSifreleriGosterClick(); }); });
    StdMenu->addAction(mnuSifreleriGoster);
    // The mask is installed last, after DBG and its model exist with the fields added.
    installMask();
}

TFConfig::~TFConfig() {
    // The grid lives on while the base classes close the window down and may still lay out
    // its cells; the mask asks this part of the form, which is gone by then.
    if (DBG)
        if (DataSetModel* model = DBG->dataSetModel()) model->CellMasked = nullptr;
}

void TFConfig::addFields() {
    for (const Column& c : kColumns) {
        TField* f = CreatePersistentField(tDBG, c.size == 0 ? DbFieldType::AutoInc : DbFieldType::String,
                                          QLatin1String(c.name), c.size, QString::fromUtf8(c.label));
        f->Visible = c.visible;
        f->setDataSet(tDBG);
    }
}

void TFConfig::installMask() {
    if (DataSetModel* model = DBG->dataSetModel())
        model->CellMasked = [this](int row, const TField* f) {
            return f && f->FieldName.compare(QLatin1String("VALUESTR"), Qt::CaseInsensitive) == 0 &&
                   rowMasked(row);
        };
    // Each grouping change is checked, so a group on the values is undone as soon as it is made.
    connect(DBG, &StdGridView::groupingChanged, this,
            [this] { RunGuarded([this] { refuseValueGrouping(); }); });
    m_mask = new ConfigValueDelegate(DBG, this);
    // The delegate is parented to the form, so it is deleted with the form rather than with the
    // grid.
    m_mask->setParent(this);
    // Every section: the value column's place follows the columns the layout shows.
    auto apply = [this] {
        if (!DBG || !DBG->model()) return;
        // The delegate is set on every section because masked() finds the VALUESTR column itself.
        // This is redone on each reset, column insert and layout change, since those can replace
        // or move the sections.
        for (int s = 0; s < DBG->model()->columnCount(); ++s)
            DBG->setItemDelegateForColumn(s, m_mask);
    };
    connect(DBG->proxy(), &QAbstractItemModel::modelReset, this, apply);
    connect(DBG->proxy(), &QAbstractItemModel::columnsInserted, this, apply);
    connect(DBG->proxy(), &QAbstractItemModel::layoutChanged, this, apply);
    apply();
}

void TFConfig::FormCreate() {
    TFStdDev::FormCreate();
    // The callback rejects secret rows. It only takes effect while applySecretRowFilter turns
    // filtering on.
    tDBG->OnFilterRecord = [this](TDataSet* ds, bool& accept) {
        TField* section = ds->FindField(QStringLiteral("SECTIONSTR"));
        TField* key = ds->FindField(QStringLiteral("KEYNAME"));
        // If the section or key field is missing, every row is accepted.
        accept = !section || !key || !SecretMask::IsSecretSetting(section->AsString(), key->AsString());
    };
}

void TFConfig::DBGFilterChanging(const GridFilterList& filter, const QString& text, bool active) {
    // The value filter counts as active only when the grid filter is on, its text is not empty,
    // and it names VALUESTR.
    m_valueFiltered = active && !text.isEmpty() &&
                      filter.fieldNames().contains(QStringLiteral("VALUESTR"), Qt::CaseInsensitive);
    applySecretRowFilter();
    TFStdDev::DBGFilterChanging(filter, text, active);
}

void TFConfig::applySecretRowFilter() {
    // Example: after the secrets are shown, filtering is off even while a value filter is active,
    // so the secret rows are listed again.
    tDBG->setFiltered(m_valueFiltered && !m_secretsShown);
}

void TFConfig::refuseValueGrouping() {
    // Once the secrets are shown, grouping on the values is allowed.
    if (m_secretsShown) return;
    for (StdGridColumn* c : DBG->groupedColumns())
        if (c->FieldName().compare(QLatin1String("VALUESTR"), Qt::CaseInsensitive) == 0) {
            // A group's caption is its value.
            DBG->ungroupColumn(c);
            ShowInfo(QStringLiteral("Şifreler gizliyken değerlere göre gruplanamaz."));
            return;
        }
}

void TFConfig::mnuSifreleriGosterClick() {
    // If the password check fails, the list stays masked. Once passed, the secrets stay shown
    // until the form is closed.
    if (m_secretsShown || !SystemPasswordCheck()) return;
    m_secretsShown = true;
    applySecretRowFilter();
    // The grid is repainted so that the stars give way to the real values.
    if (DBG) DBG->viewport()->update();
}

void TFConfig::FormShow() {
    TFStdDev::FormShow();
    LDataBase->setText(DatabaseNameOf(tDBG->Connection()));
}

void TFConfig::FormClose() {
    TFStdDev::FormClose();
    // Edited values are read from the table again.
    ClearConfigCache();
}
