#pragma once
#include "ReportColor.h"
#include "ReportDisplayFormat.h"
#include "ReportObject.h"

#include <QFont>

// The lines drawn around an object.
struct ReportFrame {
    enum Line { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
    int lines = 0;
    qreal width = 1;
    quint32 color = ReportColor::Black;
    bool operator==(const ReportFrame& o) const {
        return lines == o.lines && width == o.width && color == o.color;
    }
};

// Colours that replace the memo's own while the condition holds for the row.
struct ReportHighlight {
    QString condition; // an expression; empty for none
    quint32 fontColor = ReportColor::None;
    quint32 fillColor = ReportColor::None;
    bool operator==(const ReportHighlight& o) const {
        return condition == o.condition && fontColor == o.fontColor && fillColor == o.fillColor;
    }
};

// A text box. Its text mixes plain text with expressions in square brackets
// ("Sayfa [Page#] / [TotalPages#]"); the values an expression yields are shown as they are.
class ReportMemo : public ReportObject {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };

    explicit ReportMemo(QString objectName = {});
    Kind kind() const override { return Kind::Memo; }
    std::unique_ptr<ReportObject> clone() const override;

    QString text;
    // False: square brackets are plain text (a title taken from elsewhere).
    bool allowExpressions = true;
    QFont font;
    quint32 fontColor = ReportColor::Black;
    quint32 fillColor = ReportColor::None;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    ReportFrame frame;
    ReportDisplayFormat displayFormat;
    // A numeric zero shows as nothing.
    bool hideZeros = false;
    ReportHighlight highlight;
};
