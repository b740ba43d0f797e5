#pragma once
#include "TFormML.h"

#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Converts between old lira (TL) and new lira (YTL, 1 YTL = 1,000,000 TL). The amounts live in
// the form only: a scratch row in the shared rate table would be deleted under another
// workstation's conversion. Whole lira are 64-bit, so amounts past 2^31 TL convert.
class TFYTLCevir : public TFormML {
    Q_OBJECT
public:
    explicit TFYTLCevir(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* ETL = nullptr;
    QLineEdit* EYTL = nullptr;
    QToolButton* Btncevir = nullptr;
    QPushButton* BitBtn1 = nullptr;

    // Converts in the direction of the focused edit: from TL when ETL has the focus, else
    // from YTL.
    void BtncevirClick();

    // Whole TL to YTL in hundredths: cut to whole 10,000 TL, the rest rounding half up to the
    // next 0.01 YTL. Exact for every int64. (The other way needs no step: a millionth of a YTL
    // is one TL.)
    static qint64 TlToYtl(qint64 tl);
    // An edit's text in the workstation format as a count of 1/10^decimals units, further
    // digits rounded half away from zero. Nothing when it does not fit in int64, or, with
    // invalid set, when it is not a number. Empty text is 0.
    static std::optional<qint64> ParseAmount(const QString& text, int decimals, bool* invalid = nullptr);
    // units/10^decimals shown as "#,###.##": thousands separated, at most two decimals,
    // trailing zeros dropped, and 0 shown empty.
    static QString FormatAmount(qint64 units, int decimals);

protected:
    void buildComponents() override;
    void FormShow() override;
};

extern QPointer<TFYTLCevir> FYTLCevir;
