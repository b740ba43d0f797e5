/*
 * Converts between a designed control and a row of upper-case column names mapped to values.
 * FromControl reads a control into a row, and ApplyTo puts a row's geometry, caption and bindings
 * back on an existing control. FromResult builds a row from a query result, and WriteTo copies it
 * into a dataset's matching fields. A key is present only when it applies or is not null, so the
 * has() checks in ApplyTo leave the control's own settings where the row says nothing.
 * StorableName and Storable decide which controls get rows at all, and TooLongColumn checks text
 * lengths against column widths.
 */
#include "FormDesignRow.h"

#include "ControlProperties.h"
#include "DbTypes.h"
#include "FormDesignLoader.h"
#include "TDataSet.h"
#include "TDataSource.h"
#include "TcxDBComboBox.h"
#include "TcxDBLookupComboBox.h"
#include "TcxDataBinding.h"
#include "TcxEditProperties.h"

#include <QLabel>
#include <QWidget>

namespace {
// The most derived class's meta-object name, so a subclass is stored under its own class name.
QString className(const QObject* o) {
    return QString::fromLatin1(o->metaObject()->className());
}
} // namespace

// Only properties declared to the meta-object count; dynamic properties are not found. A null
// object gives false.
bool FormDesignRow::HasPublishedProperty(const QObject* object, const char* name) {
    return object && object->metaObject()->indexOfProperty(name) >= 0;
}

// Also refused: an empty name, the name Panel3 in any case, and the form's own name in any case.
// With a null form, the last check is skipped.
bool FormDesignRow::StorableName(const QString& name, const QWidget* form) {
    // The parts Qt makes inside a composite control (a spin edit's line edit) are named qt_...:
    // they come with their control and are no designed controls of their own.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
           name.compare(QLatin1String("Panel3"), Qt::CaseInsensitive) != 0 &&
           (!form || name.compare(form->objectName(), Qt::CaseInsensitive) != 0);
}

bool FormDesignRow::Storable(const QWidget* control, const QWidget* form) {
    // A control with no parent widget, or the form itself, is never storable.
    return control && control != form && control->parentWidget() && StorableName(control->objectName(), form);
}

bool FormDesignRow::HasOwnCaption(const QObject* control) {
    // A data-aware label shows its field's value: that text is no caption of its own.
    if (qobject_cast<const QLabel*>(control) && HasPublishedProperty(control, "DataBinding")) return false;
    return ControlProperties::Has(control, QStringLiteral("Caption"));
}

// Binding keys appear only when the control has a binding. The field type, size and label appear
// only when the binding resolves a field.
FormDesignRow FormDesignRow::FromControl(const QWidget* control, const QString& formName) {
    FormDesignRow row;
    auto& v = row.values;
    v.insert(QStringLiteral("CLASSNAME"), className(control));
    v.insert(QStringLiteral("PARENT"),
             control->parentWidget() ? control->parentWidget()->objectName() : QString());
    if (HasPublishedProperty(control, "DataBinding")) {
        if (auto* binding =
                qobject_cast<TcxDataBinding*>(control->property("DataBinding").value<QObject*>())) {
            v.insert(QStringLiteral("ALANADI"), binding->DataField());
            if (TDataSource* source = binding->DataSource()) {
                v.insert(QStringLiteral("TABLOADI"), source->objectName());
                if (TField* f = binding->Field()) {
                    v.insert(QStringLiteral("ALANTIPI"), f->ClassName());
                    v.insert(QStringLiteral("ALANUZUNLUK"), f->Size);
                    v.insert(QStringLiteral("ALANETIKETI"), f->DisplayLabel());
                }
            }
        }
    }
    if (auto* combo = qobject_cast<const TcxDBComboBox*>(control)) {
        // Stored texts end their lines with CR LF.
        QString items;
        for (const QString& item : combo->Properties()->Items())
            items += item + QStringLiteral("\r\n");
        v.insert(QStringLiteral("SECIMLISTESI"), items);
    }
    if (auto* lookup = qobject_cast<const TcxDBLookupComboBox*>(control)) {
        TcxEditProperties* p = lookup->Properties();
        v.insert(QStringLiteral("LLISTEALANI"), p->ListFieldNames());
        v.insert(QStringLiteral("LKEYALANI"), p->KeyFieldNames());
        if (TDataSource* list = p->ListSource()) {
            v.insert(QStringLiteral("LVERIKAYNAGI"), list->objectName());
            if (TDataSet* ds = list->DataSet()) v.insert(QStringLiteral("LTABLOSQL"), ds->CommandText());
        }
    }
    v.insert(QStringLiteral("UST"), control->y());
    v.insert(QStringLiteral("SOL"), control->x());
    v.insert(QStringLiteral("YUKSEKLIK"), control->height());
    v.insert(QStringLiteral("GENISLIK"), control->width());
    // isHidden, not isVisible: a control that is not hidden itself counts as shown even under a
    // hidden parent.
    v.insert(QStringLiteral("GORUNUR"), !control->isHidden());
    v.insert(QStringLiteral("SIRALAMA"), StoredTabPlace(ControlProperties::TabOrder(control)));
    v.insert(QStringLiteral("FORMADI"), formName);
    v.insert(QStringLiteral("OBJEADI"), control->objectName());
    if (HasOwnCaption(control))
        v.insert(QStringLiteral("CAPTION"), ControlProperties::Get(control, QStringLiteral("Caption")));
    return row;
}

// Geometry is set directly here, not through ControlProperties as applyLayout does, so the row's
// numbers are not held to any range.
void FormDesignRow::ApplyTo(QWidget* control, QWidget* form) const {
    if (!control) return;
    control->setGeometry(integer(QStringLiteral("SOL")), integer(QStringLiteral("UST")),
                         integer(QStringLiteral("GENISLIK")), integer(QStringLiteral("YUKSEKLIK")));
    if (has(QStringLiteral("CAPTION")) && HasOwnCaption(control))
        ControlProperties::Set(control, QStringLiteral("Caption"), text(QStringLiteral("CAPTION")));
    // A data source is looked up by name over the whole form. An empty name, or a component that
    // is not a TDataSource, gives nullptr.
    auto source = [form](const QString& name) {
        return name.isEmpty() ? nullptr
                              : qobject_cast<TDataSource*>(FormDesignLoader::FindComponent(form, name));
    };
    if (HasPublishedProperty(control, "DataBinding"))
        if (auto* binding =
                qobject_cast<TcxDataBinding*>(control->property("DataBinding").value<QObject*>())) {
            if (has(QStringLiteral("ALANADI"))) binding->setDataField(text(QStringLiteral("ALANADI")));
            // Unlike ALANADI, this runs whether or not TABLOADI is present, so a row without a
            // source clears the binding's data source.
            binding->setDataSource(source(text(QStringLiteral("TABLOADI"))));
        }
    if (auto* combo = qobject_cast<TcxDBComboBox*>(control); combo && has(QStringLiteral("SECIMLISTESI"))) {
        // Splits on CR LF only, as FromControl writes it. For example, "A\r\nB\r\n" gives A, B and
        // an empty last item, which is dropped.
        QStringList items = text(QStringLiteral("SECIMLISTESI")).split(QStringLiteral("\r\n"));
        if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
        combo->Properties()->setItems(items);
    }
    if (auto* lookup = qobject_cast<TcxDBLookupComboBox*>(control)) {
        TcxEditProperties* p = lookup->Properties();
        if (has(QStringLiteral("LVERIKAYNAGI")))
            p->setListSource(source(text(QStringLiteral("LVERIKAYNAGI"))));
        if (has(QStringLiteral("LLISTEALANI"))) p->setListFieldNames(text(QStringLiteral("LLISTEALANI")));
        if (has(QStringLiteral("LKEYALANI"))) p->setKeyFieldNames(text(QStringLiteral("LKEYALANI")));
    }
}

// Column names are upper-cased. NULL values are left out, so a NULL CAPTION leaves the control's
// caption as it is.
FormDesignRow FormDesignRow::FromResult(const DbResult& rows, qsizetype r) {
    FormDesignRow row;
    for (int c = 0; c < rows.columnCount(); ++c) {
        const QVariant value = rows.value(r, c);
        if (!value.isNull()) row.values.insert(rows.columns[c].name.toUpper(), value);
    }
    return row;
}

void FormDesignRow::WriteTo(TDataSet* dataSet) const {
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (TField* f = dataSet->FindField(it.key())) f->setValue(it.value());
}

// A column that is not listed gives 0, which TooLongColumn treats as no limit; the lookup ignores
// case.
int FormDesignRow::ColumnWidth(const QString& column) {
    static const QHash<QString, int> widths{
        {QStringLiteral("FORMADI"), 50},    {QStringLiteral("SAHIBI"), 50},
        {QStringLiteral("TABLOADI"), 50},   {QStringLiteral("ALANADI"), 50},
        {QStringLiteral("ALANTIPI"), 25},   {QStringLiteral("ALANETIKETI"), 100},
        {QStringLiteral("LTABLOSQL"), 255}, {QStringLiteral("LLISTEALANI"), 50},
        {QStringLiteral("LKEYALANI"), 50},  {QStringLiteral("SECIMLISTESI"), 255},
        {QStringLiteral("OBJEADI"), 100},   {QStringLiteral("CLASSNAME"), 100},
        {QStringLiteral("PARENT"), 100},    {QStringLiteral("LVERIKAYNAGI"), 50},
        {QStringLiteral("CAPTION"), 50}};
    return widths.value(column.toUpper());
}

QString FormDesignRow::TooLongColumn(const TDataSet* dataSet) const {
    // In the table's column order, so the message names the same column every time.
    for (const char* c :
         {"FORMADI", "TABLOADI", "ALANADI", "ALANTIPI", "ALANETIKETI", "LTABLOSQL", "LLISTEALANI",
          "LKEYALANI", "SECIMLISTESI", "OBJEADI", "CLASSNAME", "PARENT", "LVERIKAYNAGI", "CAPTION"}) {
        const QString column = QLatin1String(c);
        // A column that is absent from the row is never too long.
        if (!values.contains(column)) continue;
        int width = ColumnWidth(column);
        // A field's positive Size overrides the fixed width.
        if (const TField* f = dataSet ? dataSet->FindField(column) : nullptr; f && f->Size > 0)
            width = f->Size;
        // Returns the first column that overflows, in the order above. For example, a
        // 120-character OBJEADI with no sized field exceeds 100, so "OBJEADI" is returned. An
        // empty string means every column fits.
        if (width > 0 && values.value(column).toString().size() > width) return column;
    }
    return {};
}
