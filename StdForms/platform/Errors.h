#pragma once
#include <QString>

#include <exception>
#include <functional>
#include <string>

// An error meant for the user: the application shows its message and goes on.
class EUserError : public std::exception {
public:
    explicit EUserError(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// The silent exception: unwinds the current action without a message.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();

// Raised when the program must end (for instance the database choice was cancelled); main()
// catches it and returns the code.
class EProgramExit : public std::exception {
public:
    explicit EProgramExit(int code = 0) : m_code(code) {}
    int code() const { return m_code; }
    const char* what() const noexcept override { return "Program exit"; }

private:
    int m_code;
};

// The message of any exception, for display or logging.
QString ExceptionMessage(const std::exception& e);

// The one boundary: shows an EUserError (or any other exception's message) through the user
// interface services and swallows EAbort. EProgramExit is passed on.
void HandleException(std::exception_ptr e);

// Runs f, routing anything it throws to HandleException. Every slot and event handler of the
// system runs its body through this, so no exception crosses the event loop.
void RunGuarded(const std::function<void()>& f);
