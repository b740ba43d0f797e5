#pragma once
#include "TFLangSentD.h"

class QTableView;

// The translation list for a language with a font of its own ("ka"): a second, plain grid
// DBGEng on the same rows keeps the source texts readable in the standard font.
class TFLangSentD2 : public TFLangSentD {
    Q_OBJECT
public:
    explicit TFLangSentD2(QWidget* parent = nullptr);

    QTableView* DBGEng = nullptr;

protected:
    void buildComponents() override;
    void FormShow() override;
};
