#pragma once
#include <QObject>
#include <QString>

// The object a script sees as E in `on E: Exception do`; its script class (Exception,
// EConvertError, ...) travels in the value's box.
class ScriptExceptionObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Message READ message WRITE setMessage)
public:
    explicit ScriptExceptionObject(QString message) : m_message(std::move(message)) {}
    QString message() const { return m_message; }
    void setMessage(const QString& m) { m_message = m; }

private:
    QString m_message;
};
