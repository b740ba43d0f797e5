// The shared data module's creation handler: brings the framework into its working state.
#include "AppFolders.h"
#include "AppHome.h"
#include "Counters.h"
#include "DataModuleStyles.h"
#include "DatabaseCreation.h"
#include "DbParameters.h"
#include "ErrorHandling.h"
#include "ProgramDate.h"
#include "RuntimeServices.h"
#include "SchemaUpgrade.h"
#include "Settings.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "UiServices.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

TcxStyle cxStyleEven, cxStyleOdd, cxStyleCOntent;
// These two styles carry background colours; ResetDataModuleStyles must give them the same values
// again.
TcxStyle cxStyleFilter{QFont(), QColor(0xFF, 0xFF, 0xE1)};
TcxStyle cxSCalculated{QFont(), QColor(0xE6, 0xF0, 0xFA)};
TExcelColours ExcelRprColours;
TcxLocalizer cxLocalizer1;
QString WindowsUserName;

// Returns every style and setting global to its starting value, matching the initialisers above.
void ResetDataModuleStyles() {
    cxStyleEven = cxStyleOdd = cxStyleCOntent = TcxStyle();
    cxStyleFilter = TcxStyle{QFont(), QColor(0xFF, 0xFF, 0xE1)};
    cxSCalculated = TcxStyle{QFont(), QColor(0xE6, 0xF0, 0xFA)};
    ExcelRprColours = TExcelColours();
    cxLocalizer1 = TcxLocalizer();
    WindowsUserName.clear();
}

namespace {

const QString kOn = QStringLiteral("1");

// A setting counts as on only when ReadConfig returns exactly "1"; any other text reads as off.
bool on(const QString& section, const QString& key, const QString& def) {
    return ReadConfig(section, key, def) == kOn;
}

// Only std::exception is swallowed; any other exception still leaves the step.
template <class F> void ignoringFailures(F&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

// If tSube reopens, nothing else happens. Only after a failure are missing columns added and the
// table reopened; a second failure propagates. Then each row whose SUBEID is 0 gets the next
// SUBELER counter value.
void numberBranches() {
    TDDSet* t = FSDM->tSube;
    try {
        ReopenDataSet(t);
        return;
    } catch (const std::exception&) {
    }
    AddMissingColumns(*t);
    ReopenDataSet(t);
    for (t->First(); !t->Eof(); t->Next()) {
        TField* id = t->FieldByName(QStringLiteral("SUBEID"));
        if (id->AsInteger() != 0) continue;
        t->Edit();
        id->setAsLargeInt(NextCounterQ(QStringLiteral("SUBELER")));
        t->Post();
    }
}

// Runs the start-up steps in order. An exception from any step that is not wrapped ends the
// sequence at that point, with the earlier values kept.
void runSteps(TFSDM& m) {
    // 1-2
    SqlInstanceName = QStringLiteral("VAZIVIRA");
    RprFolderName = QStringLiteral("RPR");
    Fr3FolderName = QStringLiteral("FR3");
    FrfFolderName = QStringLiteral("FRF");
    m.q->eDontExc = true;
    StdRecordCount = QStringLiteral("1000");
    ReportFilterText.clear();
    UserLevel = 0;
    SelectedDatabase.clear();

    // 3
    if (ModuleCode == 1024) numberBranches();

    // 4
    ResolveDbParameters();

    // 5
    CreateViewOnce(
        QStringLiteral("2"), QStringLiteral("LOGLISTESI"),
        QStringLiteral(" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,"
                       "KAYITNO,DEGISIKLIK FROM [LOG] "),
        false, true);

    // 6-7
    ignoringFailures([] {
        // The login name comes from USER, then LOGNAME, then the password entry of the running
        // user id, and is cut to 30 characters.
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
        if (user.isEmpty())
            if (const passwd* pw = getpwuid(getuid())) user = QString::fromLocal8Bit(pw->pw_name);
        WindowsUserName = user.left(30);
    });
    ignoringFailures([] {
        QString host, address, error;
        // HostName changes only when the lookup succeeds; otherwise it keeps its earlier value.
        if (HostNameAndIp(host, address, error)) HostName = host;
    });

    // 8
    if (!on(QStringLiteral("Excel"), QStringLiteral("Excelde Background Renkleri Kullan"), kOn)) {
        // With coloured Excel backgrounds switched off, the data, summary and title colours all
        // become white.
        ExcelRprColours.Data = ExcelRprColours.Summary = ExcelRprColours.Title = QColor(Qt::white);
    }
    {
        bool ok = false;
        OutputType =
            ReadPCConfig(
                QStringLiteral("Printer"),
                QStringLiteral("Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"),
                QStringLiteral("0"))
                .trimmed()
                .toInt(&ok);
        // Text that is not an integer gives output type 0 instead of stopping start-up.
        if (!ok) OutputType = 0;
    }
    bool menuByUser =
        on(QStringLiteral("Menu"), QStringLiteral("Kullanıcı Tanımlı Raporlar Network User Name Gore"),
           QStringLiteral("0"));
    if (on(QStringLiteral("Gorunum"), QStringLiteral("Std Formda Koyu Yazi"), kOn)) {
        cxStyleEven.Font.setBold(true);
        cxStyleOdd.Font.setBold(true);
    }
    if (on(QStringLiteral("Gorunum"), QStringLiteral("Std Formda Yazi Buyuklugu Degissin"), kOn)) {
        QString text = ReadConfig(QStringLiteral("Gorunum"), QStringLiteral("Std Formda Yazi Fontu"),
                                  QStringLiteral("9"));
        bool ok = false;
        int size = text.trimmed().toInt(&ok);
        // Unlike the output type, a bad font size throws. That ends start-up here and leaves every
        // later setting unread.
        if (!ok) throw EUserError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        cxStyleEven.Font.setPointSize(size);
        cxStyleOdd.Font.setPointSize(size);
    }

    // 9
    ignoringFailures([menuByUser] {
        QString folder = AppFolder(QStringLiteral("MNU"));
        // The menu file is named after the login name when the per-user setting is on, and after
        // the computer otherwise, with ".MNU" added.
        ReportMenuFile = folder + (menuByUser ? WindowsUserName : ComputerName()) + QStringLiteral(".MNU");
    });

    // 10
    SetProgramDateSource([] { return ProgramDate(); });
    // The source is installed before the first call.
    ProgramDate();

    // 11
    ignoringFailures([] {
        QString code =
            ReadConfig(QStringLiteral("TL"), QStringLiteral("TL Kodu"), QStringLiteral("TL")).toUpper();
        MainCurrency =
            ReadConfig(QStringLiteral("TL"), QStringLiteral("Ana Para Birimi"), QStringLiteral("TL"));
        // If the main currency code (upper-cased) has no DOVIZ row, one is inserted; any failure
        // in this step is ignored.
        if (!OpenQRaporQuiet("SELECT KODU FROM DOVIZ WHERE KODU=" + QuoteSql(code)))
            ExecOrOpenSqlQuiet("INSERT INTO DOVIZ (KODU,ADI) VALUES (" + QuoteSql(code) + "," +
                               QuoteSql(QStringLiteral("TURK LIRASI")) + ")");
    });

    // 12-14
    if (LanguageCode.isEmpty()) LanguageCode = QStringLiteral("tr");
    // Any language code other than "tr" counts as foreign, and that also turns off the Turkish
    // localizer in step 23.
    ForeignLanguage = LanguageCode != QLatin1String("tr");
    RprFolder();
    TsrFolder();
    EnsureUserFolder();
    TextReportSaveOn = false;
    TextReportSavePath.clear();
    SqlActionLog = false;

    // 15: OTEL may not exist yet on a new server database (it is made at step 19); the
    // failure is recorded and start-up goes on.
    try {
        // The title is read before the tables are created at steps 19 to 21, so on a new database
        // this read can fail.
        ReportTitle1 = HotelCode();
    } catch (const std::exception& e) {
        LogError(ExceptionMessage(e));
    }
    ReportTitle2 =
        ReadDbIni(QStringLiteral("Rapor Tasarim"), QStringLiteral("Raporda Standart Unvan2"), QString());

    // 16-18
    ShowReportSqlWithFilters =
        on(QStringLiteral("Rapor Tasarım"),
           QStringLiteral("Raporlarken SQL i Filitreleri ile Birlikte Göster"), QStringLiteral("0"));
    CustomNoRightsMessage =
        ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Ozel Yetkiniz Yok Mesajı"), QString());
    RightsActive = true;
    ConfigCacheOn = true;
    ConfigCacheOn = on(QStringLiteral("Sistem"), QStringLiteral("Parametreleri Hafızada Tut"), kOn);
    StdRecordCount = ReadConfig(QStringLiteral("DataSet"), QStringLiteral("Listelerde Std Kayit Sayisi"),
                                QStringLiteral("1000"));
    ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Log Tutma Aktif"), kOn);
    CollectFormNames =
        on(QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"), QStringLiteral("0"));
    TrialBalanceByDifference =
        on(QStringLiteral("Genel Tanimlar"), QStringLiteral("Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"),
           QStringLiteral("0"));
    ScreenOutputReadOnly =
        on(QStringLiteral("Rapor Tasarim"), QStringLiteral("Ekran Ciktisina Mudahale Edilemesin"), kOn);
    ReadConfig(QStringLiteral("TL"), QStringLiteral("TL Std Kusurat"), QStringLiteral("2"));
    MdiTabs = on(QStringLiteral("Sistem"), QStringLiteral("MDI Sistem Std Olarak Aktif"), kOn);

    // 19-21
    UpgradeAccessTables();
    // These three calls are not wrapped, so a failure in any of them ends start-up before the
    // slow-statement settings are read.
    EnsureSetupDatabase();
    CreateFrameworkTables();

    // 22
    LongSqlLog = on(QStringLiteral("Sistem"), QStringLiteral("UZUNSQL Log tutma aktif"), QStringLiteral("0"));
    {
        bool ok = false;
        LongSqlLimit = ReadConfig(QStringLiteral("Sistem"),
                                  QStringLiteral("UZUNSQL logu icin alt limit (3 sn.)"), QStringLiteral("3"))
                           .trimmed()
                           .toInt(&ok);
        // This limit, in seconds, is what DBExecuteComplete compares each statement's run time
        // against; text that is not an integer falls back to 3.
        if (!ok) LongSqlLimit = 3;
    }
    cxStyleCOntent.Font.setBold(on(QStringLiteral("Sistem"),
                                   QStringLiteral("Ekranda Listeler Koyu Formatta Gorunsun"),
                                   QStringLiteral("0")));
    ReadConfig(
        QStringLiteral("Virari Indexleri"),
        QStringLiteral("Iliskisel veritabani (Foreign Key) hatalarinin tumunde Duzeltme Ekrani Gelsin"),
        QStringLiteral("0"));

    // 23
    if (!ForeignLanguage && on(QStringLiteral("Genel"), QStringLiteral("Formlarda Turkce Aktif"), kOn)) {
        ignoringFailures([] {
            QString file = AppPath(QStringLiteral("DB/Turkce.ini"));
            // Without the file, the localizer is left untouched.
            if (!QFileInfo(file).isFile()) return;
            cxLocalizer1.Active = false;
            cxLocalizer1.FileName = file;
            cxLocalizer1.Active = true;
            cxLocalizer1.Locale = 1055;
        });
    }
}

} // namespace

void TFSDM::DataModuleCreate() {
    // A failing step ends the sequence there: its message is shown and the program goes on
    // with the values set so far, as the platform does for a module's create handler.
    try {
        runSteps(*this);
    } catch (const EAbort&) {
    } catch (const EProgramExit&) {
        // EProgramExit is passed on, so that a request to end the program is not turned into a
        // message.
        throw;
    } catch (const std::exception& e) {
        Ui().showMessage(ExceptionMessage(e));
    }
}
