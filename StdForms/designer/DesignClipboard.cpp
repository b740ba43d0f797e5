#include "DesignClipboard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

const QString DesignClipboard::MimeType = QStringLiteral("application/x-ostrel-formdetay-rows");

namespace {
QByteArray g_lastEncoded;
}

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
            if (it.value().isDouble() && value.toDouble() == double(qint64(value.toDouble())))
                value = int(value.toDouble());
            row.values.insert(it.key().toUpper(), value);
        }
        if (!row.text(QStringLiteral("OBJEADI")).isEmpty() &&
            !row.text(QStringLiteral("CLASSNAME")).isEmpty())
            rows << row;
    }
    return rows;
}
