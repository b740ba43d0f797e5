#pragma once
#include "TMorvaneDB.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TDataSource;
class TDDSet;

// Global values of the framework: the module-level variables of the shared data module.
// Start values are the ones the program sees before start-up changes them.
extern int ModuleCode;
extern QString ProgName;
extern QString ModuleSection;
extern QString TemplateDatabase;
extern QString VersionText;
extern bool IsSqlServer;
extern QString DbServer, DbLogin, DbPassword, DbName, FixedConnectionString;
extern QString SelectedDatabase;
extern bool ProgramDateTableOn;
extern QString SqlInstanceName;
extern QString DemoDatabaseName;
extern QString RprFolderName, Fr3FolderName, FrfFolderName;
extern int UserLevel;
extern QString LanguageCode;
extern bool ForeignLanguage;
extern QString BranchId, BranchCode, UserBranches, BranchFilter;
extern QString UserFolder;
extern int OutputType;
extern QString ReportMenuFile;
extern QString HostName;
extern QString MainCurrency;
extern QString ReportTitle1, ReportTitle2, ReportTitle, ReportConditions;
extern QString DosTitleLine, DosRuleLine;
extern QString ReportFilterText;
extern QString TextReportSavePath;
extern bool TextReportSaveOn;
extern bool SqlActionLog;
extern bool ShowReportSqlWithFilters;
extern QString CustomNoRightsMessage;
extern bool RightsActive;
extern bool ConfigCacheOn;
extern QString StdRecordCount;
extern bool CollectFormNames;
extern bool TrialBalanceByDifference;
extern bool ScreenOutputReadOnly;
extern bool MdiTabs;
extern bool LongSqlLog;
extern int LongSqlLimit;
extern QString SelectedKey, GenericFormName, RightsFormCaption;
extern QString Fr3PrinterName;

// Puts every global back to its start value (tests, and a second start in one process).
void ResetGlobals();

// The shared data module: one instance for the life of the program, reached as FSDM.
class TFSDM : public QObject {
    Q_OBJECT
public:
    explicit TFSDM(QObject* parent = nullptr);
    ~TFSDM() override;

    // Connections.
    TMorvaneDB* DB;
    TMorvaneDB* DBSetup;
    TMorvaneDB* DBEnt;
    TMorvaneDB* DBExcel;

    // Scratch datasets of the SQL routines; q, q2, q3, qRapor and qRapor2 start bound to DB.
    TDDSet *q, *qL, *q2, *q3, *qRapor, *qRapor2, *qRaporTarih;

    // Table components on DB, their handlers bound at creation. tDovizD holds the rates of
    // tDoviz's current currency (through dsDoviz, by KODU).
    TDDSet *tUser, *tUserD, *tLog, *tDoviz, *tDovizD, *tKurGir, *tMesaj;
    TDataSource* dsDoviz;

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
