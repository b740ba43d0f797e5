/*
 * Columns of a dataset that own no value: each read and write goes through the dataset's current
 * record. Conversion runs through three virtuals. coerce turns a stored value into the field's
 * kind, parseText turns text into a value, and valueText turns a value into text. textFor adds the
 * OnGetText hook on top of valueText. Subclasses override these per kind, CreateField picks the
 * class for a DbFieldType, and date/time display formats are rewritten from Delphi letters into Qt
 * patterns before formatting.
 */
#include "TField.h"

#include "NumberPattern.h"
#include "TDataSet.h"
#include "WorkstationFormat.h"

#include <QRegularExpression>

#include <cmath>

TField::TField(DbFieldType type, QObject* owner) : QObject(owner), m_type(type) {}

TField::~TField() {
    // A field that is still attached takes itself out of its dataset's list before it goes.
    if (m_dataSet) m_dataSet->RemoveField(this);
}

void TField::setDataSet(TDataSet* ds) {
    if (ds == m_dataSet) return;
    // m_dataSet is not written here. Only m_attach and m_dataSetGone change it, and they are
    // private, reachable from TDataSet as a friend.
    if (m_dataSet) m_dataSet->RemoveField(this);
    if (ds) ds->AddField(this);
}

int TField::Index() const {
    if (!m_dataSet) return -1;
    // This is a linear search by identity, so -1 also results when the dataset does not list this
    // field.
    for (int i = 0; i < m_dataSet->FieldCount(); ++i)
        if (m_dataSet->Fields(i) == this) return i;
    return -1;
}

bool TField::IsBlob() const {
    return m_type == DbFieldType::Memo || m_type == DbFieldType::Blob || m_type == DbFieldType::Graphic;
}

bool TField::IsNumeric() const {
    return IsNumericFieldType(m_type);
}

int TField::DisplayWidth() const {
    // An explicit width (0 or more) wins; the default of -1 falls through to a width chosen by
    // kind. For example, a String with Size 0 gives 20.
    if (m_displayWidth >= 0) return m_displayWidth;
    switch (m_type) {
    case DbFieldType::String:
    case DbFieldType::WideString:
        return Size > 0 ? Size : 20;
    case DbFieldType::Smallint:
    case DbFieldType::Word:
        return 6;
    case DbFieldType::Integer:
    case DbFieldType::AutoInc:
        return 10;
    case DbFieldType::Largeint:
        return 15;
    case DbFieldType::Boolean:
        return 5;
    case DbFieldType::Date:
        return 10;
    case DbFieldType::Time:
        return 8;
    case DbFieldType::DateTime:
        return 18;
    default:
        return 10;
    }
}

QVariant TField::Value() const {
    // A detached field reads as null.
    return m_dataSet ? m_dataSet->fieldValue(this) : QVariant();
}

void TField::setValue(const QVariant& v) {
    // Writing to a detached field raises instead of dropping the value.
    if (!m_dataSet) throw EUserError(QStringLiteral("Field '%1' has no dataset").arg(FieldName));
    m_dataSet->setFieldValue(this, v);
}

QVariant TField::OldValue() const {
    return m_dataSet ? m_dataSet->fieldOldValue(this) : QVariant();
}

qint32 TField::AsInteger() const {
    // This goes through AsLargeInt, so its rounding and its error on bad text apply here too.
    return qint32(AsLargeInt());
}

qint64 TField::AsLargeInt() const {
    QVariant v = Value();
    if (v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
        // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return qint64(std::llround(v.toDouble()));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        // Surrounding blanks are ignored: " 42 " gives 42, while "4.2" fails and raises.
        qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok) throw EUserError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return n;
    }
    default:
        return v.toLongLong();
    }
}

double TField::AsFloat() const {
    QVariant v = Value();
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        QString s = v.toString().trimmed();
        double d = Workstation().parseFloat(s, &ok);
        if (!ok) d = s.toDouble(&ok);
        if (!ok) throw EUserError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return d;
    }
    return v.toDouble();
}

bool TField::AsBoolean() const {
    QVariant v = Value();
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        // True and T (case-blind) and "1" count as true. Any other text, even unknown text, is
        // false and raises nothing.
        return s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1") ||
               s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

QDateTime TField::AsDateTime() const {
    QVariant v = Value();
    // Only date, time and datetime values convert. Strings and nulls give an invalid QDateTime,
    // and a bare time is pinned to the fixed date written below.
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    default:
        break;
    }
    return QDateTime();
}

void TField::setAsString(const QString& s) {
    // Text is turned into a value by the virtual parseText, so empty text stores null and each
    // kind applies its own text rules.
    setValue(parseText(s));
}

QString TField::textFor(const QVariant& v, bool display) const {
    QString text = valueText(v, display);
    // The handler may rewrite text in place. const_cast is needed because the handler takes a
    // non-const field.
    if (OnGetText) OnGetText(const_cast<TField*>(this), text, display);
    return text;
}

QString TField::valueText(const QVariant& v, bool) const {
    // The display flag is ignored here, so the display and edit texts match unless a subclass
    // differs.
    if (v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return Workstation().floatText(v.toDouble());
    case QMetaType::QDateTime:
        return Workstation().dateTimeText(v.toDateTime());
    case QMetaType::QDate:
        return Workstation().dateText(v.toDate());
    case QMetaType::QTime:
        return Workstation().timeText(v.toTime());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

QVariant TField::parseText(const QString& s) const {
    // Empty text means null; anything else is stored as the string itself.
    if (s.isEmpty()) return QVariant();
    return QVariant(s);
}

QVariant TField::coerce(const QVariant& v) const {
    if (v.isNull()) return QVariant();
    // String fields store text only. Other types are turned into their valueText, so a double
    // becomes the workstation's float text.
    if (m_type == DbFieldType::String || m_type == DbFieldType::WideString) {
        if (v.typeId() == QMetaType::QString) return v;
        return QVariant(valueText(v, false));
    }
    return v;
}

// ---------------------------------------------------------------------------------------

QString TNumericField::valueText(const QVariant& v, bool display) const {
    if (v.isNull()) return QString();
    // Every kind but Float, Currency and BCD counts as integral.
    bool integral = DataType() != DbFieldType::Float && DataType() != DbFieldType::Currency &&
                    DataType() != DbFieldType::BCD;
    const QString& pattern = display ? DisplayFormat : EditFormat;
    if (!pattern.isEmpty()) return FormatFloatText(pattern, v.toDouble());
    // An integral field that holds a double (say 3.0) skips this line and falls to floatText.
    if (integral && v.typeId() != QMetaType::Double) return QString::number(v.toLongLong());
    // Currency shows two decimals only in display text; its edit text uses the plain float text.
    if (DataType() == DbFieldType::Currency && display) return Workstation().numberText(v.toDouble(), 2);
    return Workstation().floatText(v.toDouble());
}

QVariant TNumericField::parseText(const QString& text) const {
    QString s = text.trimmed();
    if (s.isEmpty()) return QVariant();
    bool ok = false;
    bool integral = DataType() != DbFieldType::Float && DataType() != DbFieldType::Currency &&
                    DataType() != DbFieldType::BCD;
    if (integral) {
        // Integral fields reject fractions, so "12.0" raises.
        qlonglong n = s.toLongLong(&ok);
        if (!ok)
            throw EUserError(
                QStringLiteral("'%1' geçerli bir tamsayı değil (not a valid integer value)").arg(s));
        return QVariant(n);
    }
    // Unlike AsFloat, this has no fallback to C-locale parsing.
    double d = Workstation().parseFloat(s, &ok);
    if (!ok)
        throw EUserError(
            QStringLiteral("'%1' geçerli bir sayı değil (not a valid floating point value)").arg(s));
    return QVariant(d);
}

QVariant TNumericField::coerce(const QVariant& v) const {
    if (v.isNull()) return QVariant();
    // Strings go through parseText, so bad text raises here as well.
    if (v.typeId() == QMetaType::QString) return parseText(v.toString());
    bool integral = DataType() != DbFieldType::Float && DataType() != DbFieldType::Currency &&
                    DataType() != DbFieldType::BCD;
    if (integral) {
        // Doubles are rounded, not truncated: 2.6 becomes 3.
        if (v.typeId() == QMetaType::Double) return QVariant(qlonglong(std::llround(v.toDouble())));
        return QVariant(v.toLongLong());
    }
    return QVariant(v.toDouble());
}

QString TBooleanField::valueText(const QVariant& v, bool) const {
    if (v.isNull()) return QString();
    // String values are parsed strictly through coerce, so text such as "yes" raises here, whereas
    // AsBoolean would return false.
    bool b = v.typeId() == QMetaType::QString ? coerce(v).toBool() : v.toBool();
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QVariant TBooleanField::parseText(const QString& text) const {
    QString s = text.trimmed();
    if (s.isEmpty()) return QVariant();
    // The case-blind words True/T and False/F, and the digits 1 and 0, are accepted; everything
    // else raises.
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1"))
        return QVariant(true);
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
        return QVariant(false);
    throw EUserError(QStringLiteral("'%1' is not a valid boolean value").arg(s));
}

QVariant TBooleanField::coerce(const QVariant& v) const {
    if (v.isNull()) return QVariant();
    if (v.typeId() == QMetaType::QString) return parseText(v.toString());
    // Non-string values use QVariant's own bool conversion.
    return QVariant(v.toBool());
}

namespace {

// A Delphi FormatDateTime pattern as a Qt one. Delphi's letters are case-blind: m is the
// month, or the minutes right after an hour; n is the minutes; h the hour of a 24-hour clock;
// / and : are the workstation's separators; quoted text stays as it is.
QString QtDateTimePattern(const QString& delphi) {
    QString out;
    bool afterHour = false;
    auto literal = [&out](const QString& text) {
        if (text.isEmpty()) return;
        out += u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\'';
    };
    // Example: "dd/mm/yyyy hh:nn" becomes dd, the date separator quoted, MM, the separator again,
    // yyyy, a quoted blank, HH, the time separator quoted, then mm.
    for (qsizetype i = 0; i < delphi.size();) {
        const QChar c = delphi[i].toLower();
        // Text in either quote kind runs to the matching quote; an unclosed quote takes the rest
        // of the pattern.
        if (c == u'"' || c == u'\'') {
            const qsizetype end = delphi.indexOf(delphi[i], i + 1);
            const qsizetype stop = end < 0 ? delphi.size() : end;
            literal(delphi.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        qsizetype n = 1;
        // Repeats are counted case-blind, so "YYyy" is one run of 4.
        while (i + n < delphi.size() && delphi[i + n].toLower() == c)
            ++n;
        switch (c.unicode()) {
        case u'y':
            // A run of 1 or 2 gives the two-digit year; 3 or more gives the four-digit year.
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case u'd':
            // Runs longer than 4 are capped at 4.
            out += QString(std::min<qsizetype>(n, 4), u'd');
            break;
        case u'm':
            // m means minutes (at most 2) after an hour; otherwise it is the month (up to 4 M).
            out += afterHour ? QString(std::min<qsizetype>(n, 2), u'm')
                             : QString(std::min<qsizetype>(n, 4), u'M');
            break;
        case u'n':
            out += QString(std::min<qsizetype>(n, 2), u'm');
            break;
        case u'h':
            out += QString(std::min<qsizetype>(n, 2), u'H');
            break;
        case u's':
            out += QString(std::min<qsizetype>(n, 2), u's');
            break;
        case u'z':
            // A run of 3 or more gives milliseconds with three digits; shorter runs give z.
            out += n >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
            break;
        case u'/':
            literal(QString(n, Workstation().dateSeparator));
            break;
        case u':':
            literal(QString(n, Workstation().timeSeparator));
            break;
        default:
            // Any other character is quoted, so Qt does not read it as a pattern letter.
            literal(delphi.mid(i, n));
        }
        // Separators between an hour and an m keep it the minutes, as in hh:mm.
        if (c == u'h')
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        // The whole run is consumed in one step.
        i += n;
    }
    return out;
}

} // namespace

QString TDateTimeField::valueText(const QVariant& v, bool display) const {
    if (v.isNull()) return QString();
    // coerce runs first, so string values are parsed (and may raise) and the kind lines up with
    // DataType.
    QVariant c = coerce(v);
    // DisplayFormat applies only to display text; edit text always uses the workstation's formats.
    if (display && !DisplayFormat.isEmpty()) {
        const QString qt = QtDateTimePattern(DisplayFormat);
        if (c.typeId() == QMetaType::QTime) return c.toTime().toString(qt);
        if (c.typeId() == QMetaType::QDate) return c.toDate().toString(qt);
        return c.toDateTime().toString(qt);
    }
    switch (c.typeId()) {
    case QMetaType::QDate:
        return Workstation().dateText(c.toDate());
    case QMetaType::QTime:
        return Workstation().timeText(c.toTime());
    case QMetaType::QDateTime:
        if (DataType() == DbFieldType::Date) return Workstation().dateText(c.toDateTime().date());
        if (DataType() == DbFieldType::Time) return Workstation().timeText(c.toDateTime().time());
        return Workstation().dateTimeText(c.toDateTime());
    default:
        return c.toString();
    }
}

QVariant TDateTimeField::parseText(const QString& text) const {
    QString s = text.trimmed();
    if (s.isEmpty()) return QVariant();
    bool ok = false;
    if (DataType() == DbFieldType::Time) {
        // Time fields parse the whole text as a time.
        QTime t = Workstation().parseTime(s, &ok);
        if (ok) return QVariant(t);
    } else {
        // Otherwise the date is the text before the first blank and the time is the text after it;
        // text with no blank is read as a date alone.
        int blank = s.indexOf(u' ');
        QDate d = Workstation().parseDate(blank < 0 ? s : s.left(blank), &ok);
        if (ok) {
            if (DataType() == DbFieldType::Date) return QVariant(d);
            // A missing time part means midnight. A time part that fails to parse clears ok and
            // ends in the throw below.
            QTime t(0, 0);
            if (blank >= 0) t = Workstation().parseTime(s.mid(blank + 1).trimmed(), &ok);
            if (ok) return QVariant(QDateTime(d, t));
        }
    }
    // Every failed parse path reaches this throw.
    throw EUserError(QStringLiteral("'%1' geçerli bir tarih değil (not a valid date)").arg(s));
}

QVariant TDateTimeField::coerce(const QVariant& v) const {
    if (v.isNull()) return QVariant();
    if (v.typeId() == QMetaType::QString) return parseText(v.toString());
    switch (DataType()) {
    case DbFieldType::Date:
        if (v.typeId() == QMetaType::QDateTime) return QVariant(v.toDateTime().date());
        return v;
    case DbFieldType::Time:
        if (v.typeId() == QMetaType::QDateTime) return QVariant(v.toDateTime().time());
        return v;
    default:
        // In a DateTime field a bare date widens to midnight; other values pass unchanged.
        if (v.typeId() == QMetaType::QDate) return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        return v;
    }
}

QString TBlobField::valueText(const QVariant& v, bool display) const {
    if (v.isNull()) return QString();
    // Display text is a placeholder, while the edit text maps each byte to a Latin-1 character.
    if (display) return QStringLiteral("(BLOB)");
    return QString::fromLatin1(v.toByteArray());
}

QVariant TBlobField::coerce(const QVariant& v) const {
    if (v.isNull()) return QVariant();
    if (v.typeId() == QMetaType::QByteArray) return v;
    // Anything that is not already bytes is stored as its string form encoded as UTF-8.
    return QVariant(v.toString().toUtf8());
}

QString TMemoField::valueText(const QVariant& v, bool) const {
    if (v.isNull()) return QString();
    // Memo bytes are decoded as UTF-8, not as Latin-1 like the blob edit text.
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

QVariant TMemoField::coerce(const QVariant& v) const {
    if (v.isNull()) return QVariant();
    if (v.typeId() == QMetaType::QString) return v;
    // A memo stores text: bytes are decoded as UTF-8 through valueText.
    return QVariant(valueText(v, false));
}

TField* CreateField(DbFieldType type, QObject* owner) {
    // Unknown, or any kind without a case, falls through to a plain TField of kind Unknown.
    switch (type) {
    case DbFieldType::String:
        return new TStringField(owner);
    case DbFieldType::WideString:
        return new TWideStringField(owner);
    case DbFieldType::Smallint:
        return new TSmallintField(owner);
    case DbFieldType::Integer:
        return new TIntegerField(owner);
    case DbFieldType::Word:
        return new TWordField(owner);
    case DbFieldType::AutoInc:
        return new TAutoIncField(owner);
    case DbFieldType::Largeint:
        return new TLargeintField(owner);
    case DbFieldType::Float:
        return new TFloatField(owner);
    case DbFieldType::Currency:
        return new TCurrencyField(owner);
    case DbFieldType::BCD:
        return new TBCDField(owner);
    case DbFieldType::Boolean:
        return new TBooleanField(owner);
    case DbFieldType::Date:
        return new TDateField(owner);
    case DbFieldType::Time:
        return new TTimeField(owner);
    case DbFieldType::DateTime:
        return new TDateTimeField(owner);
    case DbFieldType::Memo:
        return new TMemoField(owner);
    case DbFieldType::Blob:
        return new TBlobField(owner);
    case DbFieldType::Graphic:
        return new TGraphicField(owner);
    case DbFieldType::Unknown:
        break;
    }
    return new TField(DbFieldType::Unknown, owner);
}

TField* CreatePersistentField(TDataSet* ds, DbFieldType type, const QString& name, int size,
                              const QString& label) {
    // ds becomes the QObject owner, which is separate from the dataset the field attaches to.
    TField* f = CreateField(type, ds);
    f->FieldName = name;
    // The component name is the dataset's name followed by the field name: a dataset "qry" and a
    // field "ID" give "qryID".
    f->setObjectName(ds->objectName() + name);
    f->Size = size;
    f->setDisplayLabel(label);
    return f;
}

QString FormatFloatText(const QString& pattern, double value) {
    // All pattern handling lives in FormatNumberPattern.
    return FormatNumberPattern(pattern, value);
}
