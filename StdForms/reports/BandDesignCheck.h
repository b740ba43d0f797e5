#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

class BandReport;
class ReportBand;
class ReportPage;

// Checks the expressions of a design as the engine will compile them, without any data: fields
// against the field lists the designer was given (a slot without a list takes any field), the
// report's variables, and the bands aggregates name. Nothing is evaluated.
class BandDesignCheck {
public:
    // slotFields: field names per slot, keyed by the slot's name in lower case; may be null.
    BandDesignCheck(const BandReport& report, const ReportPage* page, const ReportBand* band,
                    const QHash<QString, QStringList>* slotFields);

    // Empty when the expression compiles, else the compiler's message.
    QString checkExpression(const QString& text) const;
    // A memo's text: plain text with expressions in square brackets.
    QString checkMemoText(const QString& text) const;

private:
    const BandReport& m_report;
    const ReportPage* m_page;
    const ReportBand* m_band;
    const QHash<QString, QStringList>* m_slotFields;
};
