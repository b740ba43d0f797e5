/*
 * Keeps one output callback per Kind in a table created on first use. Register replaces a slot,
 * and an empty function clears it. Run calls the slot or, when the slot is empty, only shows a
 * message naming the kind.
 */
#include "TextReportOutputs.h"

#include "Dialogs.h"
#include "Translate.h"

#include <array>

namespace {
std::array<TextReportOutputs::Output, TextReportOutputs::KindCount>& outputs() {
    static std::array<TextReportOutputs::Output, TextReportOutputs::KindCount> table;
    return table;
}
} // namespace

void TextReportOutputs::Register(Kind kind, Output output) {
    outputs()[kind] = std::move(output);
}

bool TextReportOutputs::IsRegistered(Kind kind) {
    return bool(outputs()[kind]);
}

QString TextReportOutputs::Name(Kind kind) {
    switch (kind) {
    case FastReportPreview:
        return QStringLiteral("Ekran II (Fast Report)");
    case Excel:
        return QStringLiteral("Excel");
    case DosPrinter:
        return QStringLiteral("Dos Yazıcı");
    case ListFastReport:
        return QStringLiteral("Fast Report 3");
    case PrinterSettings:
        return QStringLiteral("Çıktı Ayarları (TFPrnSetup)");
    case KindCount:
        break;
    }
    // KindCount and any value outside the enum give an empty name.
    return QString();
}

void TextReportOutputs::Run(Kind kind, TextReportRun& run) {
    const Output& out = outputs()[kind];
    if (!out) {
        ShowInfo(TranslatedText(Translate(QStringLiteral("Bu çıktı türü kullanılamıyor: ")) + Name(kind)));
        return;
    }
    out(run);
}
