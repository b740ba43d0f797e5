#pragma once
#include "FsdmGlobals.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TMorvaneDB.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The shared data module: one instance for the life of the program, reached as FSDM.
class TFSDM : public QObject {
    Q_OBJECT
public:
    explicit TFSDM(QObject* parent = nullptr);
    ~TFSDM() override;

    // The components below are the module's children, reached by forms through these members
    // and by scripts by name; guarded, so that one freed by mistake reads as null, never as
    // freed memory.

    // Connections.
    QPointer<TMorvaneDB> DB;
    QPointer<TMorvaneDB> DBSetup;
    QPointer<TMorvaneDB> DBEnt;
    QPointer<TMorvaneDB> DBExcel;

    // Scratch datasets of the SQL routines; q, q2, q3, qRapor and qRapor2 start bound to DB.
    QPointer<TDDSet> q, qL, q2, q3, qRapor, qRapor2, qRaporTarih;
    // The source of q: the master of the reports' detail queries.
    QPointer<TDataSource> dsq;
    // Sources of the report query dialog's grid (over q) and of the query chart.
    QPointer<TDataSource> dsFSDMq, dsGrafik;

    // Table components on DB, their handlers bound at creation. tDovizD holds the rates of
    // tDoviz's current currency (through dsDoviz, by KODU).
    QPointer<TDDSet> tUser, tUserD, tLog, tDoviz, tDovizD, tKurGir, tMesaj;
    QPointer<TDataSource> dsDoviz;
    // The branch table (SUBELER); opened at start-up with module code 1024 only.
    QPointer<TDDSet> tSube;

    // Fields of the module.
    QString UserCode;
    QString RightsCode;
    QString UserFullName;
    QString UserPassword;

    // Handlers bound to the connections.
    void DBBeforeConnect(TMorvaneDB& connection);
    void DBWillExecute(TMorvaneDB& connection, const QString& sql);
    void DBExecuteComplete(TMorvaneDB& connection, const QString& sql, qint64 rows,
                           const EDatabaseError* error);
    void DBSetupBeforeConnect(TMorvaneDB& connection);
    void DBEntBeforeConnect(TMorvaneDB& connection);
    void DBEntWillExecute(TMorvaneDB& connection, const QString& sql);
    void DBEntAfterConnect(TMorvaneDB& connection);
    void DataModuleDestroy();
    // The creation handler: the start-up sequence (TFSDMStartup.cpp).
    void DataModuleCreate();

    // User menus from TDMENU and their commands (TFSDMMenus.cpp). BuildUserMenus merges the
    // form's rows into its menu bar (StdMenu, else MM; none: nothing); every item it makes or
    // matches runs MenuItemClick, which runs the row's KOMUT through RunMenuScript. Each run
    // gets a scripter of its own with the script interface, freed when the run ends.
    void BuildUserMenus(QWidget* form);
    void MenuItemClick(QObject* sender);
    void RunMenuScript(const QString& text);

    // Slow-statement state.
    QString LastSqlText;
    QDateTime LastSqlStart;
};

// "dd.mm.yyyy" with any separators at positions 3 and 6; raises EUserError on a bad date.
QDate ParseDdMmYyyy(const QString& text);

// The module; nullptr before it is created and after it is destroyed.
extern TFSDM* FSDM;

// The application's main form (for the statement echo and forms that look for it).
QWidget* MainForm();
void SetMainForm(QWidget* form);
