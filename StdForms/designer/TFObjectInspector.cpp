/*
 * Hosts a TMInspector in a two-page tool window, moving it to the current page and switching its
 * mode to that page's index. It answers the inspector's callbacks: data field and key field rows
 * get a drop-down, source rows list the designed form's data sources after a new data source
 * marker, and field rows list the chosen source's fields after a new field marker. Picking a
 * marker runs a dialog that either makes a new ADO data set with its data source, or adds a column
 * with ALTER TABLE and a matching persistent field to the data set. The newest instance is
 * reachable through Current until FormClose clears it.
 */
#include "TFObjectInspector.h"

#include "DesignClassRegistry.h"
#include "Errors.h"
#include "FormDesignLoader.h"
#include "SqlDialect.h"
#include "TADODataSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "TMDesigner.h"
#include "TMInspector.h"
#include "TMorvaneDB.h"
#include "TfrmNewDataSource.h"
#include "TfrmNewField.h"
#include "Translate.h"
#include "UiServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The newest inspector window, set by the constructor and cleared by FormClose.
QPointer<TFObjectInspector> g_inspector;

// Case-insensitive; an empty name list matches nothing.
bool isOneOf(const QString& path, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (path.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The object held by the row at path, when it is a TDataSource; null when there is no such row or
// it holds some other object.
TDataSource* sourceOfRow(TMInspector* inspector, const QString& path) {
    InspectorRow* row = inspector->RowByPath(path);
    return row ? qobject_cast<TDataSource*>(row->Value().value<QObject*>()) : nullptr;
}

// A persistent field replaces a dataset's default ones, and fields are added only while the
// dataset is closed: the default fields become persistent first, so the controls on the other
// columns keep theirs, and the dataset opens again when it was open.
void addFieldToDataSet(TDataSet* ds, TField* field) {
    // The active state and the query are read before anything changes, so the data set can be
    // reopened on the same query at the end.
    const bool wasActive = ds->Active();
    const QString sql = ds->CommandText();
    QList<TField*> kept;
    // Only for a data set on default fields: each becomes a persistent copy with the same type,
    // name, size and precision, its component name made from the data set's name and the field
    // name, e.g. qRes and ADI give qResADI.
    if (ds->DefaultFields())
        for (int i = 0; i < ds->FieldCount(); ++i) {
            const TField* d = ds->Fields(i);
            TField* p = CreateField(d->DataType(), ds);
            p->setObjectName(ds->objectName() + d->FieldName);
            p->FieldName = d->FieldName;
            p->Size = d->Size;
            p->Precision = d->Precision;
            kept << p;
        }
    ds->Close();
    for (TField* p : std::as_const(kept))
        ds->AddField(p);
    ds->AddField(field);
    // The query is put back only when it differs from the one saved before closing.
    if (ds->CommandText() != sql) ds->setCommandText(sql);
    if (wasActive) ds->Open();
}

} // namespace

TFObjectInspector::TFObjectInspector(QWidget* parent) : TFormML(parent), tbc1(new QTabWidget(this)) {
    setObjectName(QStringLiteral("FObjectInspector"));
    setWindowTitle(QStringLiteral("Object Inspector"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    setSizeGripEnabled(true);
    resize(300, 520);
    tbc1->setObjectName(QStringLiteral("tbc1"));
    // Two pages, each with a zero-margin layout that takes the inspector; a page's index is the
    // mode passed to SetMode.
    for (const QString& caption : {QStringLiteral("Propertys"), QStringLiteral("Events")}) {
        auto* page = new QWidget(tbc1);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        tbc1->addTab(page, caption);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(tbc1);
    connect(tbc1, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });
    g_inspector = this;
}

TFObjectInspector::~TFObjectInspector() = default;

TFObjectInspector* TFObjectInspector::Current() {
    return g_inspector;
}

QString TFObjectInspector::NewDataSourceText() {
    return QStringLiteral("<Yeni Veri Kaynağı>");
}
QString TFObjectInspector::NewFieldText() {
    return QStringLiteral("<Yeni Alan>");
}

void TFObjectInspector::FormClose() {
    TFormML::FormClose(); // freed; the designer's QPointer to the inspector clears with it
    g_inspector = nullptr;
}

// The inspector goes onto the current page and its four callbacks are bound to this window; with
// null only the stored pointer is cleared.
void TFObjectInspector::SetInspector(TMInspector* inspector) {
    m_inspector = inspector;
    if (!inspector) return;
    QWidget* page = tbc1->currentWidget();
    inspector->setParent(page);
    page->layout()->addWidget(inspector);
    inspector->show();
    inspector->OnUpdate = [this](int index) { InspectorUpdate(index); };
    inspector->OnGetButtonType = [this](int index, TMInspector::ButtonType& type) {
        // The button type passes through an int because InspectorGetButtonType takes one.
        int t = type;
        InspectorGetButtonType(index, t);
        type = TMInspector::ButtonType(t);
    };
    inspector->OnGetValuesList = [this](int index, QStringList& list) {
        InspectorGetValuesList(index, list);
    };
    inspector->OnSetValue = [this](int index, QString& value) { InspectorSetValue(index, value); };
}

void TFObjectInspector::tabChanged(int index) {
    if (!m_inspector) return;
    // The mode switch and the move to the new page happen between BeginUpdate and EndUpdate.
    m_inspector->BeginUpdate();
    m_inspector->SetMode(index);
    if (QWidget* page = tbc1->widget(index)) {
        m_inspector->setParent(page);
        page->layout()->addWidget(m_inspector);
        m_inspector->show();
    }
    m_inspector->EndUpdate();
}

QWidget* TFObjectInspector::designedForm() const {
    return m_inspector ? m_inspector->DesignedForm() : nullptr;
}

void TFObjectInspector::InspectorUpdate(int) {
    // Each update the inspector reports is passed on to its designer.
    if (m_inspector && m_inspector->Designer()) m_inspector->Designer()->Update();
}

void TFObjectInspector::InspectorGetButtonType(int index, int& type) {
    InspectorRow* row = m_inspector ? m_inspector->Rows(index) : nullptr;
    // Only these four paths get a drop-down; every other row keeps the type the inspector gave it.
    if (row && isOneOf(row->FullPath(), {"DataBinding.DataField", "DataField", "Properties.ListFieldNames",
                                         "Properties.KeyFieldNames"}))
        type = TMInspector::btDropDown;
}

void TFObjectInspector::InspectorGetValuesList(int index, QStringList& list) {
    InspectorRow* row = m_inspector ? m_inspector->Rows(index) : nullptr;
    if (!row) return;
    const QString path = row->FullPath();
    // The marker comes first; a TDataSource child is listed only when looking up its name on the
    // form finds that same object.
    if (isOneOf(path, {"DataBinding.DataSource", "DataSource", "Properties.ListSource"})) {
        list.insert(0, NewDataSourceText());
        if (QWidget* form = designedForm())
            for (TDataSource* s : form->findChildren<TDataSource*>())
                if (FormDesignLoader::FindComponent(form, s->objectName()) == s) list << s->objectName();
    } else if (isOneOf(path, {"DataBinding.DataField", "DataField"})) {
        // Both field paths read the DataBinding.DataSource row; the marker is offered only when
        // that source has a data set.
        TDataSource* s = sourceOfRow(m_inspector, QStringLiteral("DataBinding.DataSource"));
        if (s && s->DataSet()) {
            list << s->DataSet()->FieldNames();
            list.insert(0, NewFieldText());
        }
    } else if (isOneOf(path, {"Properties.ListFieldNames", "Properties.KeyFieldNames"})) {
        // List and key field rows offer no new field marker.
        TDataSource* s = sourceOfRow(m_inspector, QStringLiteral("Properties.ListSource"));
        if (s && s->DataSet()) list << s->DataSet()->FieldNames();
    }
}

void TFObjectInspector::InspectorSetValue(int index, QString& value) {
    InspectorRow* row = m_inspector ? m_inspector->Rows(index) : nullptr;
    if (!row) return;
    // A source row naming an existing component on the form takes that component and ends here;
    // any other value goes on to the marker checks.
    if (isOneOf(row->Name(), {"DataSource", "ListSource"}) && designedForm()) {
        if (QObject* c = FormDesignLoader::FindComponent(designedForm(), value); c && !value.isEmpty()) {
            row->SetComponent(c);
            return;
        }
    }
    // After newDataSource or newField the value holds the new name, an empty string when the
    // dialog was cancelled, or still the marker when nothing could be made.
    if (value == NewDataSourceText())
        newDataSource(value);
    else if (value == NewFieldText())
        newField(index, value);
    // A marker left over made nothing: the row keeps its value.
    if (value == NewDataSourceText() || value == NewFieldText()) throw EAbort();
}

// Cancelling clears the value; otherwise the data set is named, given the connection and the
// dialog's SQL, wrapped in a new data source, and the value becomes that source's name before the
// data set opens.
void TFObjectInspector::newDataSource(QString& value) {
    QWidget* form = designedForm();
    if (!form) return;
    auto dialog = std::make_unique<TfrmNewDataSource>();
    dialog->create();
    if (dialog->ShowModal() != mrOk) {
        value.clear();
        return;
    }
    auto* ds = new TADODataSet(form);
    TMDesigner::MarkDesigned(ds);
    MakeUniqueNameInRoot(ds);
    if (m_connection) ds->setConnection(m_connection);
    ds->setCommandText(dialog->cxMemo1->toPlainText());
    auto* source = new TDataSource(form);
    TMDesigner::MarkDesigned(source);
    MakeUniqueNameInRoot(source);
    source->setDataSet(ds);
    value = source->objectName();
    ds->Open();
}

void TFObjectInspector::newField(int index, QString& value) {
    // The row right after the field row is read as its data source row; without a data set there
    // the value stays the marker and InspectorSetValue aborts.
    InspectorRow* sourceRow = m_inspector->Rows(index + 1);
    auto* source = sourceRow ? qobject_cast<TDataSource*>(sourceRow->Value().value<QObject*>()) : nullptr;
    TDataSet* ds = source ? source->DataSet() : nullptr;
    if (!ds) return;
    auto dialog = std::make_unique<TfrmNewField>();
    dialog->create();
    if (dialog->ShowModal() != mrOk) {
        value.clear();
        return;
    }
    // The dialog's type index picks a registered field class; an unregistered one leaves the
    // marker in place, so the set aborts.
    const int type = dialog->txtFieldType->currentIndex();
    const DesignClassRegistry::FieldClass* cls =
        DesignClassRegistry::instance().findField(TfrmNewField::FieldClassName(type));
    if (!cls) return; // no type chosen: nothing is made
    const QString name = dialog->txtName->text().trimmed();
    // The name goes into the table's DDL and becomes a field and a component name.
    if (!IsSafeIdentifier(name))
        throw EUserError(
            Translate(
                QStringLiteral("'%1' alan adı olamaz: yalnız harf, rakam ve _ kullanın, rakamla başlamayın."))
                .arg(name));
    // A name the data set already has is refused before the table is touched.
    if (ds->FindField(name))
        throw EUserError(
            Translate(QStringLiteral("%1 alanı %2 içinde zaten var")).arg(name, ds->objectName()));
    // The inspector's own connection comes before the data set's.
    TMorvaneDB* db = m_connection ? m_connection.data() : ds->Connection();
    // The standard forms' own queries name their table in brackets ("FROM [RES]").
    const QString table = UnquotedIdentifier(TableNameFromSql(ds), db && DialectFor(*db).isSqlServer());
    if (table.isEmpty())
        throw EUserError(Translate(QStringLiteral("%1 veri kümesinin sorgusunda tablo adı bulunamadı; alan "
                                                  "eklenmedi."))
                             .arg(ds->objectName()));
    if (!db) throw EUserError(Translate(QStringLiteral("Veritabanı bağlantısı yok; alan eklenmedi.")));
    // The column first: the field is added only to a table that has it. A safe name holds no
    // bracket to double.
    const QString column = QLatin1Char('[') + name + QLatin1Char(']');
    // For example, field YAS on table RES runs ALTER TABLE [RES] ADD [YAS] followed by the column
    // type that the type index and the dialect give.
    db->Execute(QStringLiteral("ALTER TABLE [%1] ADD %2 %3")
                    .arg(table, column, TfrmNewField::ColumnType(type, DialectFor(*db).isSqlServer())));
    TField* field = cls->create(ds);
    field->setObjectName(ds->objectName() + name);
    field->setDisplayLabel(name);
    // String and blob fields are made with a size of 100.
    if (qobject_cast<TStringField*>(field) || qobject_cast<TBlobField*>(field)) field->Size = 100;
    field->FieldName = name;
    addFieldToDataSet(ds, field);
    value = name;
}

// The word after the first FROM followed by whitespace, taken from at most 1000 characters up to
// the next whitespace, so SELECT * FROM [RES] WHERE ID=1 gives [RES] and a query ending in the
// table name gives all of it; empty with no data set or no match.
QString TFObjectInspector::TableNameFromSql(const TDataSet* dataSet) {
    if (!dataSet) return {};
    const QString sql = dataSet->CommandText();
    static const QRegularExpression from(QStringLiteral("FROM\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = from.match(sql);
    if (!m.hasMatch()) return {};
    const QString rest = sql.mid(m.capturedEnd(), 1000);
    static const QRegularExpression blank(QStringLiteral("\\s"));
    const int cut = int(rest.indexOf(blank));
    return cut < 0 ? rest : rest.left(cut);
}

// Returns false when the component keeps its name, that is, a non-empty name not used,
// case-insensitively, by the form or any other object under it, and also when no new name can be
// made; true only after a rename to the name UniqueNameIn builds from the class name.
bool TFObjectInspector::MakeUniqueNameInRoot(QObject* component) const {
    if (!component) return false;
    QWidget* form = designedForm();
    auto taken = [form, component](const QString& name) {
        if (!form) return false;
        if (form->objectName().compare(name, Qt::CaseInsensitive) == 0) return true;
        for (QObject* c : form->findChildren<QObject*>())
            if (c != component && c->objectName().compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (!component->objectName().isEmpty() && !taken(component->objectName())) return false;
    const QString name =
        TMDesigner::UniqueNameIn(form, QString::fromLatin1(component->metaObject()->className()));
    if (name.isEmpty()) return false;
    component->setObjectName(name);
    return true;
}
