#pragma once
#include <QApplication>
#include <QString>

// The application object: carries the title used by message boxes and is the last boundary
// for exceptions thrown inside event handlers.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own texts (a text field's edit menu, the file dialogs) in the session's language: Qt's
// Turkish for "tr", Qt's translation of another language where it has one, else Qt's English.
void SetQtLanguage(const QString& languageCode);
