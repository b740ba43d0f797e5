#pragma once
#include <QObject>

// The program's own data module: no components, no handlers.
class TFDM : public QObject {
    Q_OBJECT
public:
    explicit TFDM(QObject* parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("FDM")); }
};
