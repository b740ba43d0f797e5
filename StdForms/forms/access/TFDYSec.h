#pragma once
#include "TFormML.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TMorvaneDB;

// The database choice: a file database from the program's DB folder, or a database on an SQL
// Server, which can also be created here. Writes Database.ini, reopens the main connection and
// confirms the user in the new database (in a program that logs its users in).
//
// Shown by the parameter resolution (ResolutionOnly), the dialog only writes Database.ini and
// resolves the parameters again: the main connection being opened opens on them itself.
class TFDYSec : public TFormML {
    Q_OBJECT
public:
    explicit TFDYSec(QWidget* parent = nullptr);
    ~TFDYSec() override;

    bool ResolutionOnly = false;

    QLabel* LType = nullptr;
    QComboBox* CBType = nullptr; // 0 file database, 1 SQL Server
    QTabWidget* PageControl1 = nullptr;
    QListWidget* FileListBox1 = nullptr;
    QLabel* LServer = nullptr;
    QLabel* LUser = nullptr;
    QLabel* LPassword = nullptr;
    QLineEdit* EServer = nullptr;
    QLineEdit* EUser = nullptr;
    QLineEdit* EPassword = nullptr;
    QPushButton* BtnShowDBs = nullptr;
    QListWidget* DBGrid1 = nullptr; // the databases, column name
    QGroupBox* GBCreate = nullptr;
    QLabel* LNewDb = nullptr;
    QLineEdit* ENewDb = nullptr;
    QPushButton* BtnCreate = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BtnSelect = nullptr;
    QPushButton* BtnCancel = nullptr;
    // The private connection of the listing (and of trying a choice).
    TMorvaneDB* ADOConnection1 = nullptr;

    Q_INVOKABLE void CBTypeChange();
    Q_INVOKABLE void BtnShowDBsClick();
    Q_INVOKABLE void BtnSelectClick();
    Q_INVOKABLE void BtnCreateClick();

    // The private connection's string for a server, user, password and database.
    static QString ServerConnectionString(const QString& server, const QString& user, const QString& password,
                                          const QString& database);
    // Registers the dialog as the database choice of the parameter resolution.
    static void RegisterAsDatabaseChooser();

protected:
    void buildComponents() override;
    void FormShow() override;

private:
    void refreshFiles();
    // False when the server could not be reached (the message was shown).
    bool listDatabases();
    // The choice opened on the private connection; raises when it cannot be used.
    void tryChoice(bool sqlServer, const QString& chosen);
    bool writePassword();
    // Opens the main connection on the choice without Database.ini; raises, with the old
    // parameters back, when it does not open.
    void openMainOn(bool sqlServer, const QString& database);
    // Stops at the first entry that cannot be written (the user is told once).
    bool writeChoice(bool sqlServer, const QString& database);
    void reopenAndConfirm(bool created);
    void confirmUser();

    bool m_listLoaded = false;
};
