/*
 * Serialises a dataset as an XML rowset. An s:Schema block describes each field as an
 * AttributeType with a datatype, and an rs:data block follows with one empty z:row element per
 * record. xmlType chooses a field's declared type and xmlValue the text of each value, both
 * switching on the field's DataType. attributeName gives the same attribute name in the schema and
 * in every row, so the two always agree. Null values are left out of their row.
 */
#include "AdoXmlRowset.h"

#include "FileSave.h"
#include "TDataSet.h"
#include "TField.h"

#include <QXmlStreamWriter>

namespace {

// Declared type of one column: the dt:type name, an optional rs:dbtype, dt:maxLength, rs:precision
// when positive, and rs:fixedlength when fixed is set.
struct XmlType {
    const char* type;
    const char* dbtype = nullptr;
    int maxLength = 0;
    int precision = 0;
    bool fixed = false;
};

XmlType xmlType(const TField* f) {
    switch (f->DataType()) {
    case DbFieldType::Smallint:
        return {"i2", nullptr, 2, 5, true};
    case DbFieldType::Integer:
    case DbFieldType::AutoInc:
        return {"int", nullptr, 4, 10, true};
    case DbFieldType::Word:
        return {"ui2", nullptr, 2, 5, true};
    case DbFieldType::Largeint:
        return {"i8", nullptr, 8, 19, true};
    case DbFieldType::Float:
        return {"float", nullptr, 8, 15, true};
    case DbFieldType::Currency:
        // Currency is declared as a fixed 8-byte integer tagged with dbtype currency, while
        // xmlValue writes its values as doubles.
        return {"i8", "currency", 8, 19, true};
    case DbFieldType::BCD:
        // BCD takes its precision from the field, or 18 when the field gives none.
        return {"number", "numeric", 19, f->Precision > 0 ? f->Precision : 18, true};
    case DbFieldType::Boolean:
        return {"boolean", nullptr, 2, 0, true};
    case DbFieldType::Date:
    case DbFieldType::Time:
    case DbFieldType::DateTime:
        return {"dateTime", "variantdate", 16, 0, true};
    case DbFieldType::Blob:
    case DbFieldType::Graphic:
        // Binary and memo columns declare the largest signed 32-bit length. Other strings declare
        // the field's Size, or 255 when Size is 0 or less.
        return {"bin.hex", nullptr, 2147483647, 0, false};
    case DbFieldType::Memo:
        return {"string", nullptr, 2147483647, 0, false};
    default:
        return {"string", nullptr, f->Size > 0 ? f->Size : 255, 0, false};
    }
}

QString xmlValue(const TField* f, const QVariant& v) {
    switch (f->DataType()) {
    case DbFieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case DbFieldType::Float:
    case DbFieldType::Currency:
    case DbFieldType::BCD:
        // Values are written with 17 significant digits and '.' as the point, independent of the
        // workstation format; 0.1 prints as 0.10000000000000001.
        return QString::number(v.toDouble(), 'g', 17);
    case DbFieldType::Date:
    case DbFieldType::Time:
    case DbFieldType::DateTime: {
        // A time-only value is anchored to 1899-12-30 so that it still reads as a full dateTime.
        if (v.typeId() == QMetaType::QTime)
            return QStringLiteral("1899-12-30T") + v.toTime().toString(QStringLiteral("HH:mm:ss"));
        if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    case DbFieldType::Blob:
    case DbFieldType::Graphic:
        // Binary values become two lower-case hex digits per byte.
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        // All other types use the field's own text from valueText.
        return f->valueText(v, false);
    }
}

// A field name that cannot be an attribute name goes under c<n>, its own name in rs:name.
bool isXmlName(const QString& name) {
    // Names that start with xml, in any letter case, are refused.
    if (name.isEmpty() || name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive)) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // The first character must be a letter or '_'; later characters may also be digits, '-' or
        // '.'. So 2nd fails, and so does any name containing a blank.
        const bool ok = c.isLetter() || c == u'_' || (i > 0 && (c.isDigit() || c == u'-' || c == u'.'));
        if (!ok) return false;
    }
    return true;
}

QString attributeName(const TField* f, int index) {
    // index is zero-based, so an unusable name on the field in position 0 becomes c0, while its
    // rs:number is 1.
    return isXmlName(f->FieldName) ? f->FieldName : QStringLiteral("c%1").arg(index);
}

} // namespace

QByteArray AdoXmlRowset(const TDataSet& ds) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    // A negative indent makes the writer indent with tabs.
    w.setAutoFormattingIndent(-1);
    w.writeStartElement(QStringLiteral("xml"));
    // Declaring the four prefixes on the root lets every later element and attribute written with
    // these namespace strings use s:, dt:, rs: or z: instead of getting a generated prefix.
    w.writeNamespace(QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"), QStringLiteral("s"));
    w.writeNamespace(QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"), QStringLiteral("dt"));
    w.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:rowset"), QStringLiteral("rs"));
    w.writeNamespace(QStringLiteral("#RowsetSchema"), QStringLiteral("z"));
    const QString s = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
    const QString dt = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
    const QString rs = QStringLiteral("urn:schemas-microsoft-com:rowset");
    const QString z = QStringLiteral("#RowsetSchema");

    w.writeStartElement(s, QStringLiteral("Schema"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    w.writeStartElement(s, QStringLiteral("ElementType"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    w.writeAttribute(rs, QStringLiteral("updatable"), QStringLiteral("true"));
    // An inactive dataset yields a schema with no columns and an empty data block.
    const int n = ds.Active() ? ds.FieldCount() : 0;
    for (int i = 0; i < n; ++i) {
        const TField* f = ds.Fields(i);
        const XmlType t = xmlType(f);
        w.writeStartElement(s, QStringLiteral("AttributeType"));
        w.writeAttribute(QStringLiteral("name"), attributeName(f, i));
        // The field's own name is kept in rs:name only when attributeName had to replace it.
        if (!isXmlName(f->FieldName)) w.writeAttribute(rs, QStringLiteral("name"), f->FieldName);
        w.writeAttribute(rs, QStringLiteral("number"), QString::number(i + 1));
        // Columns are marked nullable unless the field is Required.
        if (!f->Required) w.writeAttribute(rs, QStringLiteral("nullable"), QStringLiteral("true"));
        w.writeAttribute(rs, QStringLiteral("write"), QStringLiteral("true"));
        w.writeStartElement(s, QStringLiteral("datatype"));
        w.writeAttribute(dt, QStringLiteral("type"), QString::fromLatin1(t.type));
        if (t.dbtype) w.writeAttribute(rs, QStringLiteral("dbtype"), QString::fromLatin1(t.dbtype));
        w.writeAttribute(dt, QStringLiteral("maxLength"), QString::number(t.maxLength));
        if (t.precision > 0) w.writeAttribute(rs, QStringLiteral("precision"), QString::number(t.precision));
        if (t.fixed) w.writeAttribute(rs, QStringLiteral("fixedlength"), QStringLiteral("true"));
        w.writeEndElement(); // datatype
        w.writeEndElement(); // AttributeType
    }
    // The row type is closed with an empty s:extends of type rs:rowbase after all the columns.
    w.writeEmptyElement(s, QStringLiteral("extends"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    w.writeEndElement(); // ElementType
    w.writeEndElement(); // Schema

    w.writeStartElement(rs, QStringLiteral("data"));
    // No rows are written when there are no columns.
    const int rows = n > 0 ? ds.RecordCount() : 0;
    for (int row = 0; row < rows; ++row) {
        // Attributes written next attach to this empty element, so each record is a single z:row
        // tag.
        w.writeEmptyElement(z, QStringLiteral("row"));
        for (int i = 0; i < n; ++i) {
            const TField* f = ds.Fields(i);
            const QVariant v = ds.valueAt(row, f);
            // A null value is omitted instead of written empty, so a missing attribute is how a
            // row marks a null.
            if (!v.isNull()) w.writeAttribute(attributeName(f, i), xmlValue(f, v));
        }
    }
    w.writeEndElement(); // data
    w.writeEndElement(); // xml
    return out;
}

bool SaveAdoXmlRowset(const TDataSet& dataSet, const QString& path) {
    // Returns whatever FileSave::Write reports.
    return FileSave::Write(path, AdoXmlRowset(dataSet));
}
