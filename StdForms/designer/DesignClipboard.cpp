#include "DesignClipboard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include <cmath>
#include <limits>

const QString DesignClipboard::MimeType = QStringLiteral("application/x-ostrel-formdetay-rows");

namespace {
QByteArray g_lastEncoded;
// Beside the rows of a cut: a first line "cut", then the cut controls' binding lines.
const QString CutType = QStringLiteral("application/x-ostrel-formdetay-cut");

// A JSON number as the row holds it: an integer where it is a whole number an int holds, a
// double where it has a fraction. Beyond an int it is no value of any column (and would not
// convert safely later): the column is left out, as if the row did not set it.
bool rowNumber(double d, QVariant* out) {
    if (!std::isfinite(d) || d < double(std::numeric_limits<int>::min()) ||
        d > double(std::numeric_limits<int>::max()))
        return false;
    if (d == std::trunc(d))
        *out = int(d);
    else
        *out = d;
    return true;
}
} // namespace

QMimeData* DesignClipboard::Encode(const QList<FormDesignRow>& rows) {
    QJsonArray array;
    for (const FormDesignRow& row : rows) {
        QJsonObject o;
        for (auto it = row.values.constBegin(); it != row.values.constEnd(); ++it)
            o.insert(it.key(), QJsonValue::fromVariant(it.value()));
        array.append(o);
    }
    auto* data = new QMimeData;
    g_lastEncoded = QJsonDocument(array).toJson(QJsonDocument::Compact);
    data->setData(MimeType, g_lastEncoded);
    return data;
}

QMimeData* DesignClipboard::EncodeCut(const QList<FormDesignRow>& rows, const QStringList& bindings) {
    QMimeData* data = Encode(rows);
    // A first line of its own, so a cut without bindings is told from no cut.
    data->setData(CutType, (QStringLiteral("cut\n") + bindings.join(QLatin1Char('\n'))).toUtf8());
    return data;
}

bool DesignClipboard::IsCut(const QMimeData* data) {
    return IsOwn(data) && data->data(CutType).startsWith("cut\n");
}

QStringList DesignClipboard::CutBindings(const QMimeData* data) {
    if (!IsCut(data)) return {};
    QStringList lines = QString::fromUtf8(data->data(CutType)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeFirst();
    return lines;
}

bool DesignClipboard::IsOwn(const QMimeData* data) {
    return data && data->hasFormat(MimeType) && !g_lastEncoded.isEmpty() &&
           data->data(MimeType) == g_lastEncoded;
}

QList<FormDesignRow> DesignClipboard::Decode(const QMimeData* data) {
    QList<FormDesignRow> rows;
    if (!data || !data->hasFormat(MimeType)) return rows;
    const QJsonDocument doc = QJsonDocument::fromJson(data->data(MimeType));
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        FormDesignRow row;
        for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
            QVariant value = it.value().toVariant();
            // JSON numbers come back as doubles; the row's integers stay integers.
            if (it.value().isDouble() && !rowNumber(it.value().toDouble(), &value)) continue;
            row.values.insert(it.key().toUpper(), value);
        }
        if (!row.text(QStringLiteral("OBJEADI")).isEmpty() &&
            !row.text(QStringLiteral("CLASSNAME")).isEmpty())
            rows << row;
    }
    return rows;
}
