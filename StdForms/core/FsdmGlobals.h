#pragma once
#include <QString>

class SqlDialect;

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
// Set by the entry of a program that logs its users in; the database choice then confirms the
// user in the new database. False in this program, which has no log-in.
extern bool ProgramHasLogin;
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
// The personnel module's (ModuleCode 128) active firm and period; 0 in this program.
extern int ActiveFirmId, ActivePeriodMonth, ActivePeriodYear;

// Puts every global back to its start value (tests, and a second start in one process).
void ResetGlobals();

// The dialect of the current database: follows IsSqlServer. Code that holds a connection
// asks DialectFor(connection) instead.
const SqlDialect& Dialect();
