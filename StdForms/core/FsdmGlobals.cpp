/*
 * Defines the framework's global settings, which other code reads and changes directly, and their
 * start values. ResetGlobals assigns every start value. It also calls ForgetDemoDatabaseAttempt,
 * so the demo-database state is reset along with the globals. A static object in this file runs
 * ResetGlobals during static initialization.
 */
#include "FsdmGlobals.h"

#include "DbParameters.h"
#include "SqlDialect.h"

int ModuleCode;
QString ProgName, ModuleSection, TemplateDatabase, VersionText;
bool IsSqlServer;
QString DbServer, DbLogin, DbPassword, DbName, FixedConnectionString;
QString SelectedDatabase;
bool ProgramDateTableOn;
QString SqlInstanceName;
QString DemoDatabaseName;
QString RprFolderName, Fr3FolderName, FrfFolderName;
int UserLevel;
QString LanguageCode;
bool ForeignLanguage;
QString BranchId, BranchCode, UserBranches, BranchFilter;
QString UserFolder;
int OutputType;
QString ReportMenuFile;
QString HostName;
QString MainCurrency;
QString ReportTitle1, ReportTitle2, ReportTitle, ReportConditions;
QString DosTitleLine, DosRuleLine;
QString ReportFilterText;
QString TextReportSavePath;
bool TextReportSaveOn;
bool SqlActionLog;
bool ShowReportSqlWithFilters;
QString CustomNoRightsMessage;
bool RightsActive;
bool ProgramHasLogin;
bool ConfigCacheOn;
QString StdRecordCount;
bool CollectFormNames;
bool TrialBalanceByDifference;
bool ScreenOutputReadOnly;
bool MdiTabs;
bool LongSqlLog;
int LongSqlLimit;
QString SelectedKey, GenericFormName, RightsFormCaption;
QString Fr3PrinterName;
int ActiveFirmId, ActivePeriodMonth, ActivePeriodYear;

namespace {
// Defined after every global, so within this file they are all constructed before ResetGlobals
// assigns them.
struct InitGlobals {
    InitGlobals() { ResetGlobals(); }
} g_init;
} // namespace

void ResetGlobals() {
    ModuleCode = 1;
    ProgName = QStringLiteral("HOTEL");
    ModuleSection = QStringLiteral("Hotel");
    TemplateDatabase = QStringLiteral("RawHotel.MDB");
    VersionText.clear();
    IsSqlServer = false;
    DbServer.clear();
    DbLogin.clear();
    DbPassword.clear();
    DbName.clear();
    FixedConnectionString.clear();
    SelectedDatabase.clear();
    ProgramDateTableOn = false;
    SqlInstanceName.clear(); // set at start-up, after the first resolution
    DemoDatabaseName.clear();
    ForgetDemoDatabaseAttempt();
    RprFolderName = QStringLiteral("RPR");
    Fr3FolderName = QStringLiteral("FR3");
    FrfFolderName = QStringLiteral("FRF");
    UserLevel = 0;
    LanguageCode = QStringLiteral("tr");
    ForeignLanguage = false;
    BranchId.clear();
    BranchCode.clear();
    UserBranches.clear();
    BranchFilter.clear();
    UserFolder.clear();
    OutputType = 0;
    ReportMenuFile.clear();
    HostName.clear();
    MainCurrency.clear();
    ReportTitle1.clear();
    ReportTitle2.clear();
    ReportTitle.clear();
    ReportConditions.clear();
    DosTitleLine.clear();
    DosRuleLine.clear();
    ReportFilterText.clear();
    TextReportSavePath.clear();
    TextReportSaveOn = false;
    SqlActionLog = false;
    ShowReportSqlWithFilters = false;
    CustomNoRightsMessage.clear();
    // Rights checks are on from the start, so every opener consults the current rights code unless
    // start-up clears this.
    RightsActive = true;
    ProgramHasLogin = false;
    ConfigCacheOn = true;
    StdRecordCount = QStringLiteral("1000");
    CollectFormNames = false;
    TrialBalanceByDifference = false;
    ScreenOutputReadOnly = false;
    // Off by default: OpenForm runs non-modal calls as tabs only once this is set.
    MdiTabs = false;
    LongSqlLog = false;
    LongSqlLimit = 3;
    SelectedKey.clear();
    GenericFormName.clear();
    RightsFormCaption.clear();
    Fr3PrinterName.clear();
    ActiveFirmId = ActivePeriodMonth = ActivePeriodYear = 0;
}

// Reads IsSqlServer at each call, so changing it switches the dialect for every later caller.
const SqlDialect& Dialect() {
    return DialectFor(IsSqlServer);
}
