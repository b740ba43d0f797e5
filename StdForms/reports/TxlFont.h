#pragma once
#include "ExcelExportTypes.h"

#include <QObject>
#include <QString>

// A font of the export component: name, size, colour and style as any font has, plus how the
// cells it is given align, wrap and turn their text.
class TxlFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(int Size READ Size WRITE setSize)
    Q_PROPERTY(int Height READ Height WRITE setHeight)
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(bool Bold MEMBER Bold)
    Q_PROPERTY(bool Italic MEMBER Italic)
    Q_PROPERTY(bool Underline MEMBER Underline)
    Q_PROPERTY(bool StrikeOut MEMBER StrikeOut)
    Q_PROPERTY(scExcelExport::THAlignment Alignment MEMBER Alignment)
    Q_PROPERTY(bool WrapText MEMBER WrapText)
    Q_PROPERTY(int Orientation MEMBER Orientation)
public:
    explicit TxlFont(QObject* parent = nullptr);

    QString Name = QStringLiteral("MS Sans Serif");
    scExcelExport::TColor Color = scExcelExport::clWindowText;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    scExcelExport::THAlignment Alignment = scExcelExport::haGeneral;
    bool WrapText = false;
    int Orientation = 0; // degrees

    // Points.
    int Size() const { return m_size; }
    void setSize(int points) { m_size = points; }
    // Pixels at 96 dots per inch, negative for the character height as form files store it;
    // the size follows, rounded as the platform rounds (halves away from zero).
    int Height() const;
    void setHeight(int pixels);

    void Assign(const TxlFont& other);

private:
    int m_size = 8;
};
