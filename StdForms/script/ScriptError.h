#pragma once
#include "Errors.h"

#include <QString>

#include <exception>
#include <string>

// A compile or run-time error of a script as the host sees it: the text reads
// "Error at line %d: %s" so that every caller shows the same thing. Derives from EUserError so
// the application's one exception boundary shows it like any other user error.
class EScriptError : public EUserError {
public:
    enum Kind { Compile, Runtime };
    EScriptError(Kind kind, int line, int column, const QString& text, const QString& className = {});

    Kind kind() const { return m_kind; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    // The message without the line prefix.
    const QString& text() const { return m_text; }
    // The script exception class for run-time errors ("Exception", "EConvertError", ...).
    const QString& className() const { return m_className; }

private:
    Kind m_kind;
    int m_line;
    int m_column;
    QString m_text;
    QString m_className;
};

// Raised by the engine and by host routines into a running script; the script can catch it
// with try/except (on E: <className> do). Any other std::exception from host code is caught as
// class "Exception" with its message.
class ScriptRuntimeError : public std::exception {
public:
    explicit ScriptRuntimeError(QString message, QString className = QStringLiteral("Exception"))
        : m_message(std::move(message)), m_className(std::move(className)), m_utf8(m_message.toStdString()) {}
    const QString& message() const { return m_message; }
    const QString& className() const { return m_className; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    QString m_className;
    std::string m_utf8;
};
