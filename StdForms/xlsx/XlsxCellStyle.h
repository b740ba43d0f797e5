#pragma once
#include <QString>

#include <optional>

// How a cell looks. A style applied to a range sets only the parts it carries, later ones
// over earlier ones, the way a spreadsheet keeps what a range was given last. Colours are
// 0xRRGGBB.
struct XlsxCellStyle {
    enum class HAlign : quint8 { General, Left, Center, Right };
    // The line kinds a spreadsheet file knows; weight and dash folded together.
    enum class Border : quint8 {
        None,
        Hair,
        Thin,
        Medium,
        Thick,
        Double,
        Dotted,
        Dashed,
        MediumDashed,
        DashDot,
        MediumDashDot,
        DashDotDot,
        MediumDashDotDot,
        SlantDashDot
    };

    std::optional<QString> fontName;
    std::optional<double> fontSize; // points
    std::optional<quint32> fontColor;
    std::optional<bool> bold, italic, underline;
    std::optional<quint32> fill;  // solid background
    std::optional<Border> border; // all four sides of every cell of the range
    std::optional<quint32> borderColor;
    std::optional<int> rotation; // degrees, -90 to 90
    std::optional<bool> wrap;
    std::optional<HAlign> align;
    std::optional<QString> numberFormat;

    // The parts other sets, laid over these.
    void mergeFrom(const XlsxCellStyle& other);
    bool isEmpty() const;
};

// A style with every part decided: what one cell is written with.
struct XlsxResolvedStyle {
    QString fontName;      // empty: the workbook's default font
    double fontSize = 0;   // 0: the default size
    qint64 fontColor = -1; // -1: automatic
    bool bold = false, italic = false, underline = false;
    qint64 fill = -1; // -1: none
    XlsxCellStyle::Border border = XlsxCellStyle::Border::None;
    qint64 borderColor = -1;
    int rotation = 0;
    bool wrap = false;
    XlsxCellStyle::HAlign align = XlsxCellStyle::HAlign::General;
    QString numberFormat; // empty: General

    void apply(const XlsxCellStyle& s);
    bool isDefault() const;
    // Equal styles give equal keys.
    QString key() const;
};
