#pragma once
#include "DbTypes.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>

class TDataSet;

enum TFieldKind { fkData, fkCalculated, fkLookup };

// One column of a dataset. A field holds no value of its own: it reads and writes the
// current record of its dataset, so scrolling never touches the field objects. Text forms
// follow the workstation format (decimal ',', dd.MM.yyyy).
class TField : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName MEMBER FieldName)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE setDisplayLabel)
    Q_PROPERTY(QString DisplayFormat MEMBER DisplayFormat)
    Q_PROPERTY(QString EditFormat MEMBER EditFormat)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE setDisplayWidth)
    Q_PROPERTY(int Size MEMBER Size)
    Q_PROPERTY(bool Required MEMBER Required)
    Q_PROPERTY(bool ReadOnly MEMBER ReadOnly)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(int FieldKind READ fieldKindInt WRITE setFieldKindInt)
    Q_PROPERTY(int Index READ Index)
    Q_PROPERTY(QString KeyFields MEMBER KeyFields)
    Q_PROPERTY(QString LookupKeyFields MEMBER LookupKeyFields)
    Q_PROPERTY(QString LookupResultField MEMBER LookupResultField)
    Q_PROPERTY(QVariant Value READ Value WRITE setValue)
    Q_PROPERTY(QString Text READ Text WRITE setText)
public:
    explicit TField(DbFieldType type, QObject* owner = nullptr);
    ~TField() override;

    QString FieldName;
    QString DisplayFormat; // Delphi FormatFloat / FormatDateTime pattern
    QString EditFormat;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    TFieldKind FieldKind = fkData;
    // Lookup fields: KeyFields of this dataset matched against LookupKeyFields of
    // LookupDataSet; the value is LookupResultField of the match.
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;
    QPointer<TDataSet> LookupDataSet;
    // Fired after a new value was stored.
    std::function<void(TField*)> OnChange;
    // Replaces the display text when set.
    std::function<void(TField*, QString& text, bool displayText)> OnGetText;

    DbFieldType DataType() const { return m_type; }
    TDataSet* DataSet() const { return m_dataSet; }
    // Attaches the field to a dataset (persistent fields, before the dataset opens).
    void setDataSet(TDataSet* ds);
    int Index() const;
    bool Calculated() const { return FieldKind == fkCalculated; }
    bool Lookup() const { return FieldKind == fkLookup; }
    bool IsBlob() const;
    bool IsNumeric() const;
    // The platform's dataset names its fields by class; so do the field lists.
    QString ClassName() const { return QString::fromLatin1(metaObject()->className()); }

    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? FieldName : m_displayLabel; }
    void setDisplayLabel(const QString& s) { m_displayLabel = s; }
    int DisplayWidth() const;
    void setDisplayWidth(int w) { m_displayWidth = w; }

    // The value of the current record (the edit buffer while editing).
    QVariant Value() const;
    void setValue(const QVariant& v);
    // The value as it was read from the database, and as it is now.
    QVariant OldValue() const;
    QVariant NewValue() const { return Value(); }
    bool IsNull() const { return Value().isNull(); }
    void Clear() { setValue(QVariant()); }

    QString AsString() const { return valueText(Value(), false); }
    qint32 AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    double AsCurrency() const { return AsFloat(); }
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QVariant AsVariant() const { return Value(); }
    void setAsString(const QString& s);
    void setAsInteger(qint32 v) { setValue(QVariant(qlonglong(v))); }
    void setAsLargeInt(qint64 v) { setValue(QVariant(qlonglong(v))); }
    void setAsFloat(double v) { setValue(QVariant(v)); }
    void setAsBoolean(bool v) { setValue(QVariant(v)); }
    void setAsDateTime(const QDateTime& v) { setValue(QVariant(v)); }

    // The edit text and the display text (DisplayFormat applied).
    QString Text() const { return textFor(Value(), false); }
    void setText(const QString& s) { setAsString(s); }
    QString DisplayText() const { return textFor(Value(), true); }

    // Text of any value of this field's kind (grids show rows other than the current one).
    QString textFor(const QVariant& v, bool display) const;
    // The value's plain text (AsString).
    virtual QString valueText(const QVariant& v, bool display) const;
    // Text to a value of this field's kind; raises EUserError on text that is no value.
    virtual QVariant parseText(const QString& s) const;
    // A value stored into the field is converted to the field's kind first.
    virtual QVariant coerce(const QVariant& v) const;

private:
    friend class TDataSet;
    void m_attach(TDataSet* ds) { m_dataSet = ds; }
    void m_dataSetGone() { m_dataSet = nullptr; }
    // Position of the value inside the dataset's record (set by the dataset when it opens).
    int m_slot = -1;
    int fieldKindInt() const { return int(FieldKind); }
    void setFieldKindInt(int k) { FieldKind = TFieldKind(k); }
    DbFieldType m_type;
    TDataSet* m_dataSet = nullptr;
    QString m_displayLabel;
    int m_displayWidth = -1;
};

// The field classes, named as the platform names them. They differ only in how values are
// kept and shown.
class TStringField : public TField {
    Q_OBJECT
public:
    explicit TStringField(QObject* owner = nullptr, DbFieldType t = DbFieldType::String) : TField(t, owner) {}
};
class TWideStringField : public TStringField {
    Q_OBJECT
public:
    explicit TWideStringField(QObject* owner = nullptr) : TStringField(owner, DbFieldType::WideString) {}
};
class TNumericField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    QString valueText(const QVariant& v, bool display) const override;
    QVariant parseText(const QString& s) const override;
    QVariant coerce(const QVariant& v) const override;
};
class TIntegerField : public TNumericField {
    Q_OBJECT
public:
    explicit TIntegerField(QObject* owner = nullptr, DbFieldType t = DbFieldType::Integer)
        : TNumericField(t, owner) {}
};
class TSmallintField : public TIntegerField {
    Q_OBJECT
public:
    explicit TSmallintField(QObject* owner = nullptr) : TIntegerField(owner, DbFieldType::Smallint) {}
};
class TWordField : public TIntegerField {
    Q_OBJECT
public:
    explicit TWordField(QObject* owner = nullptr) : TIntegerField(owner, DbFieldType::Word) {}
};
class TAutoIncField : public TIntegerField {
    Q_OBJECT
public:
    explicit TAutoIncField(QObject* owner = nullptr) : TIntegerField(owner, DbFieldType::AutoInc) {}
};
class TLargeintField : public TNumericField {
    Q_OBJECT
public:
    explicit TLargeintField(QObject* owner = nullptr) : TNumericField(DbFieldType::Largeint, owner) {}
};
class TFloatField : public TNumericField {
    Q_OBJECT
public:
    explicit TFloatField(QObject* owner = nullptr, DbFieldType t = DbFieldType::Float)
        : TNumericField(t, owner) {}
};
class TCurrencyField : public TFloatField {
    Q_OBJECT
public:
    explicit TCurrencyField(QObject* owner = nullptr) : TFloatField(owner, DbFieldType::Currency) {}
};
class TBCDField : public TNumericField {
    Q_OBJECT
public:
    explicit TBCDField(QObject* owner = nullptr) : TNumericField(DbFieldType::BCD, owner) {}
};
class TBooleanField : public TField {
    Q_OBJECT
public:
    explicit TBooleanField(QObject* owner = nullptr) : TField(DbFieldType::Boolean, owner) {}
    QString valueText(const QVariant& v, bool display) const override;
    QVariant parseText(const QString& s) const override;
    QVariant coerce(const QVariant& v) const override;
};
class TDateTimeField : public TField {
    Q_OBJECT
public:
    explicit TDateTimeField(QObject* owner = nullptr, DbFieldType t = DbFieldType::DateTime)
        : TField(t, owner) {}
    QString valueText(const QVariant& v, bool display) const override;
    QVariant parseText(const QString& s) const override;
    QVariant coerce(const QVariant& v) const override;
};
class TDateField : public TDateTimeField {
    Q_OBJECT
public:
    explicit TDateField(QObject* owner = nullptr) : TDateTimeField(owner, DbFieldType::Date) {}
};
class TTimeField : public TDateTimeField {
    Q_OBJECT
public:
    explicit TTimeField(QObject* owner = nullptr) : TDateTimeField(owner, DbFieldType::Time) {}
};
class TBlobField : public TField {
    Q_OBJECT
public:
    explicit TBlobField(QObject* owner = nullptr, DbFieldType t = DbFieldType::Blob) : TField(t, owner) {}
    QString valueText(const QVariant& v, bool display) const override;
    QVariant coerce(const QVariant& v) const override;
};
class TMemoField : public TBlobField {
    Q_OBJECT
public:
    explicit TMemoField(QObject* owner = nullptr) : TBlobField(owner, DbFieldType::Memo) {}
    QString valueText(const QVariant& v, bool display) const override;
    QVariant coerce(const QVariant& v) const override;
};
class TGraphicField : public TBlobField {
    Q_OBJECT
public:
    explicit TGraphicField(QObject* owner = nullptr) : TBlobField(owner, DbFieldType::Graphic) {}
};

// A field object of the class that suits the kind.
TField* CreateField(DbFieldType type, QObject* owner = nullptr);
// A persistent field of ds, owned by it: the class that suits the kind, FieldName name,
// ds's component name + name as its own, Size and DisplayLabel (empty: the field name).
// Not attached yet, so the caller sets what else it needs before setDataSet(ds).
TField* CreatePersistentField(TDataSet* ds, DbFieldType type, const QString& name, int size = 0,
                              const QString& label = QString());
// Delphi's FormatFloat for the patterns the forms use ("#,##0.00", "0.###", "0%").
QString FormatFloatText(const QString& pattern, double value);
