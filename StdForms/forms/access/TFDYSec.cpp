/*
 * Lets the user choose the database the program runs on: a .mdb file from the DB folder under the
 * application home, or a database listed from an SQL Server through the dialog's own TMorvaneDB
 * connection, where a new one can also be created. A choice is first opened on a short-lived probe
 * connection and confirmed by the user. In ResolutionOnly mode it is then only written to the
 * database ini and resolved again. Otherwise the main FSDM connection is opened on it first, with
 * the previous globals restored if that fails, and only then is it written. Afterwards rights are
 * marked active, and in a program with a login the current user is confirmed again on the new
 * database or sent to the login dialog.
 */
#include "TFDYSec.h"

#include "AppHome.h"
#include "ConnectionString.h"
#include "DatabaseCreation.h"
#include "DbParameters.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "QtUiServices.h"
#include "RuntimeServices.h"
#include "SecretMask.h"
#include "Settings.h"
#include "StatusText.h"
#include "TFLogin.h"
#include "TFSDM.h"
#include "TMorvaneDB.h"
#include "Translate.h"
#include "UiServices.h"
#include "UserPasswords.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The ini section holding the server name, database name, login name and password; FormShow reads
// it, and writeChoice, writePassword and BtnCreateClick write it.
const QString kParams = QStringLiteral("SQL Server Params");

QString dbFolder() {
    // The DB folder whatever the case of its name.
    QDir home(AppHome::dir());
    for (const QString& d : home.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (d.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0) return home.filePath(d);
    // When no such folder exists, the path is still returned, so refreshFiles lists nothing and
    // tryChoice builds a path under a folder that is not there.
    return home.filePath(QStringLiteral("DB"));
}

} // namespace

// Only names the object: every widget pointer stays null until buildComponents runs.
TFDYSec::TFDYSec(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FDYSec"));
}

TFDYSec::~TFDYSec() = default;

void TFDYSec::buildComponents() {
    setWindowTitle(QStringLiteral("Database Operations"));
    // Picks Turkish or English captions once for the whole build; the messages in the handlers
    // check the system language again on their own.
    const bool tr = IsTurkishSystem();
    auto* layout = new QVBoxLayout(this);

    auto* typeRow = new QHBoxLayout;
    LType =
        new QLabel(tr ? QStringLiteral("Veritabanı Türünü Seçiniz") : QStringLiteral("Database Type"), this);
    LType->setObjectName(QStringLiteral("LType"));
    CBType = new QComboBox(this);
    CBType->setObjectName(QStringLiteral("CBType"));
    CBType->addItems(
        {QStringLiteral("Access (Microsoft Jet Database)"), QStringLiteral("Microsoft SQL Server")});
    typeRow->addWidget(LType);
    typeRow->addWidget(CBType, 1);
    layout->addLayout(typeRow);

    // Tab 0 is the file list and tab 1 the server page, in the same order as CBType's items.
    // CBTypeChange and FormShow copy the combo index straight to the tab index, so the two orders
    // must stay aligned.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->tabBar()->hide(); // the type chooses the page
    FileListBox1 = new QListWidget;
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    PageControl1->addTab(FileListBox1, QStringLiteral("Access"));

    auto* sqlPage = new QWidget;
    sqlPage->setObjectName(QStringLiteral("TSSql"));
    auto* sqlLayout = new QVBoxLayout(sqlPage);
    auto* form = new QFormLayout;
    // Makes a named line edit on the server page, passes its caption label back through the
    // reference and adds both as one form row. Returning the edit lets each field and its label be
    // assigned in a single call.
    auto edit = [&](const char* name, QLabel*& label, const QString& caption) {
        auto* e = new QLineEdit(sqlPage);
        e->setObjectName(QString::fromLatin1(name));
        label = new QLabel(caption, sqlPage);
        form->addRow(label, e);
        return e;
    };
    EServer = edit("EServer", LServer,
                   tr ? QStringLiteral("SQL Server Adı") : QStringLiteral("SQL Server Name / IP"));
    EUser = edit("EUser", LUser, tr ? QStringLiteral("SQL Kullanıcı Adı") : QStringLiteral("SQL User Name"));
    EPassword = edit("EPassword", LPassword,
                     tr ? QStringLiteral("SQL Kullanıcı Şifresi") : QStringLiteral("SQL User Password"));
    EPassword->setEchoMode(QLineEdit::Password);
    sqlLayout->addLayout(form);
    BtnShowDBs = new QPushButton(tr ? QStringLiteral("Göster") : QStringLiteral("Show &DBs "), sqlPage);
    BtnShowDBs->setObjectName(QStringLiteral("BtnShowDBs"));
    // None of the buttons is auto-default, so Enter in a field does not press one of them. Enter
    // in EServer is connected to the listing instead.
    BtnShowDBs->setAutoDefault(false);
    sqlLayout->addWidget(BtnShowDBs);
    DBGrid1 = new QListWidget(sqlPage);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    sqlLayout->addWidget(DBGrid1, 1);
    GBCreate = new QGroupBox(
        tr ? QStringLiteral("Yeni bir veritabanı yarat") : QStringLiteral("Create A New Database"), sqlPage);
    GBCreate->setObjectName(QStringLiteral("GBCreate"));
    auto* createRow = new QHBoxLayout(GBCreate);
    LNewDb = new QLabel(tr ? QStringLiteral("Adı") : QStringLiteral("Name"), GBCreate);
    ENewDb = new QLineEdit(GBCreate);
    ENewDb->setObjectName(QStringLiteral("ENewDb"));
    BtnCreate = new QPushButton(QStringLiteral("Create"), GBCreate);
    BtnCreate->setObjectName(QStringLiteral("BtnCreate"));
    BtnCreate->setAutoDefault(false);
    ProgressBar1 = new QProgressBar(GBCreate);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Two steps: 1 once the ini entries are written in BtnCreateClick, and the maximum once
    // CreateSqlDatabase succeeds.
    ProgressBar1->setRange(0, 2);
    ProgressBar1->setValue(0);
    createRow->addWidget(LNewDb);
    createRow->addWidget(ENewDb, 1);
    createRow->addWidget(BtnCreate);
    createRow->addWidget(ProgressBar1);
    sqlLayout->addWidget(GBCreate);
    PageControl1->addTab(sqlPage, QStringLiteral("SQL Server"));
    layout->addWidget(PageControl1, 1);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtnSelect = new QPushButton(tr ? QStringLiteral("&Seç") : QStringLiteral("&Select"), this);
    BtnSelect->setObjectName(QStringLiteral("BtnSelect"));
    BtnSelect->setAutoDefault(false);
    BtnCancel = new QPushButton(tr ? QStringLiteral("&Vazgeç") : QStringLiteral("&Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    bar->addWidget(BtnSelect);
    bar->addWidget(BtnCancel);
    layout->addLayout(bar);
    resize(520, 460);

    // Owned by the dialog through its parent. tryChoice copies ConnectionTimeout from it onto its
    // probe, so both connections wait the same.
    ADOConnection1 = new TMorvaneDB(this, QStringLiteral("ADOConnection1"));
    ADOConnection1->ConnectionTimeout = 50;
    ADOConnection1->CommandTimeout = 100;

    // Every handler except Cancel runs inside RunGuarded, which is what receives the EUserError
    // exceptions the handlers throw.
    connect(CBType, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { CBTypeChange(); }); });
    connect(BtnShowDBs, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnShowDBsClick(); }); });
    connect(EServer, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { BtnShowDBsClick(); }); });
    connect(BtnSelect, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnSelectClick(); }); });
    connect(BtnCreate, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnCreateClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TFDYSec::FormShow() {
    TFormML::FormShow();
    refreshFiles();
    EServer->setText(DbServer);
    EUser->setText(DbLogin);
    EPassword->setText(DbPassword);
    bool isNumber = false;
    // A value of "0" chooses the file page and any other number chooses the server page. For
    // example, "1" and "2" both give index 1, and "abc" fails toInt and also falls back to 1.
    int type = ReadDbIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"))
                   .toInt(&isNumber);
    if (!isNumber) type = 1;
    {
        // Blocks currentIndexChanged so that setting the saved type does not also run
        // CBTypeChange; the page is set by hand on the next line.
        const QSignalBlocker block(CBType);
        CBType->setCurrentIndex(type == 0 ? 0 : 1);
    }
    PageControl1->setCurrentIndex(CBType->currentIndex());
    // Listing is tried only when both fields are filled, because listDatabases throws EUserError
    // for an empty server or user, which would escape from FormShow.
    if (CBType->currentIndex() == 1 && !EServer->text().isEmpty() && !EUser->text().isEmpty()) {
        if (listDatabases()) {
            // Preselects the database named in the ini, with "SERVER" as the default.
            // MatchFixedString compares the whole text without regard to case.
            const QString current =
                ReadDbIni(kParams, QStringLiteral("Database Name"), QStringLiteral("SERVER"));
            const auto found = DBGrid1->findItems(current, Qt::MatchFixedString);
            if (!found.isEmpty()) DBGrid1->setCurrentItem(found.first());
        }
    }
    if (EServer->text().isEmpty()) EServer->setFocus();
}

void TFDYSec::refreshFiles() {
    FileListBox1->clear();
    // *.mdb whatever the case of the extension.
    QDir dir(dbFolder());
    // Sorted by name, ignoring case. Only the extension is tested, so "Sirket.MDB" is listed but
    // "a.mdb.bak" is not.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)) FileListBox1->addItem(name);
}

// Re-reads the folder on every switch, so files added while the dialog is open appear.
void TFDYSec::CBTypeChange() {
    PageControl1->setCurrentIndex(CBType->currentIndex());
    refreshFiles();
}

namespace {

// The provider's own words of why, with only a password inside them masked.
QString refusalText(const std::exception& e) {
    // Masks passwords in the message, since the provider's error text can repeat the connection
    // string.
    return SecretMask::MaskConnectionPasswords(ExceptionMessage(e));
}

} // namespace

// Items are appended in a fixed order. The Password item is present only when a password is given,
// and Persist Security Info follows it: an empty password gives no Password item and "False", a
// non-empty one gives both the item and "True".
QString TFDYSec::ServerConnectionString(const QString& server, const QString& user, const QString& password,
                                        const QString& database) {
    // Values holding ; { } = are braced by the join, so a typed value cannot add attributes.
    ConnItems items{{QStringLiteral("Provider"), QStringLiteral("SQLOLEDB")},
                    {QStringLiteral("User ID"), user}};
    if (!password.isEmpty()) items.append({QStringLiteral("Password"), password});
    items.append({QStringLiteral("Persist Security Info"),
                  password.isEmpty() ? QStringLiteral("False") : QStringLiteral("True")});
    items.append({QStringLiteral("Initial Catalog"), database});
    items.append({QStringLiteral("Data Source"), server});
    items.append({QStringLiteral("Driver"), SqlServerOdbcDriver()});
    return JoinConnectionString(items);
}

// Missing input is reported by throwing, while an unreachable server returns false after its
// message has been shown. BtnCreateClick relies on that difference to stop without a second
// message.
bool TFDYSec::listDatabases() {
    const bool tr = IsTurkishSystem();
    if (EServer->text().isEmpty()) {
        EServer->setFocus();
        throw EUserError(Translate(tr ? QStringLiteral("Lütfen SQL Server Adını veya IP Adresini Giriniz")
                                      : QStringLiteral("Please Enter Server Name or IP Address")));
    }
    if (EUser->text().isEmpty()) {
        EUser->setFocus();
        throw EUserError(
            Translate(tr ? QStringLiteral("Lütfen SQL Server Kullanıcı Kodunu ve Şifresini Giriniz.")
                         : QStringLiteral("Please Enter SQL User Name and Password")));
    }
    // The list and its loaded flag are cleared before connecting, so a failed listing leaves
    // BtnSelectClick refusing any server choice.
    DBGrid1->clear();
    m_listLoaded = false;
    ADOConnection1->Close();
    ADOConnection1->setConnectionString(
        ServerConnectionString(EServer->text(), EUser->text(), EPassword->text(), QStringLiteral("master")));
    try {
        // Runs against master, with the system databases excluded and at most 1000 names returned.
        DbResult r =
            ADOConnection1->Query(QStringLiteral("SELECT TOP 1000 name FROM sysdatabases WHERE name NOT IN "
                                                 "('MASTER','MODEL','MSDB','TEMPDB','PUBS','TEMPDB')"));
        for (qsizetype i = 0; i < r.rowCount(); ++i)
            DBGrid1->addItem(r.value(i, 0).toString());
        ADOConnection1->Close(); // not kept open
    } catch (const std::exception& e) {
        // Closed in the failure path as well, so the next listing starts on a closed connection
        // with a fresh string.
        ADOConnection1->Close();
        Ui().showMessage(refusalText(e));
        return false;
    }
    m_listLoaded = true;
    DBGrid1->setFocus();
    return true;
}

void TFDYSec::BtnShowDBsClick() {
    // The result is ignored here; a failure has already shown its message.
    listDatabases();
}

// The probe is a stack connection without a parent and is destroyed on return. The choice is
// accepted only if the CONFIG table can be counted on it, so a database without that table is
// refused.
void TFDYSec::tryChoice(bool sqlServer, const QString& chosen) {
    // A choice that cannot be opened is refused before Database.ini names it, so that it cannot
    // fail every later start.
    TMorvaneDB probe(nullptr, QStringLiteral("ADOConnection1"));
    probe.ConnectionTimeout = ADOConnection1->ConnectionTimeout;
    if (sqlServer) {
        probe.setConnectionString(
            ServerConnectionString(EServer->text(), EUser->text(), EPassword->text(), chosen));
    } else {
        const QString path = QDir(dbFolder()).filePath(chosen);
        probe.setConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ConnBrace(path) +
                                  ";Persist Security Info=False");
    }
    // An empty file opens as an empty database, whose missing table would be the only word.
    if (!sqlServer && QFileInfo(QDir(dbFolder()).filePath(chosen)).size() == 0)
        throw EUserError(Translate(QStringLiteral("Seçilen Veritabanı Açılamadı : ")) + chosen + u'\n' +
                         Translate(QStringLiteral("Dosya boş: bir veri tabanı değil.")));
    // Any failure becomes an EUserError naming the choice, followed by the provider's masked text.
    try {
        probe.Query(QStringLiteral("SELECT COUNT(*) FROM CONFIG"));
    } catch (const std::exception& e) {
        throw EUserError(Translate(QStringLiteral("Seçilen Veritabanı Açılamadı : ")) + chosen + u'\n' +
                         refusalText(e));
    }
}

bool TFDYSec::writePassword() {
    // Returns false, without changing permissions, when the ini entry cannot be written.
    if (!WriteDbIni(kParams, QStringLiteral("Numeric Pswd Encrypted"), EPassword->text())) return false;
    // The file holds the server password as the resolution reads it: only its owner reads it.
    QFile::setPermissions(AppPath(DbIniName() + QStringLiteral(".ini")),
                          QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// The steps run in order: validate, open the choice on the probe, ask for confirmation, then
// either write only (ResolutionOnly) or open the main connection and then write.
void TFDYSec::BtnSelectClick() {
    const bool sqlServer = CBType->currentIndex() == 1;
    QString chosen;
    if (sqlServer) {
        if (EServer->text().isEmpty())
            throw EUserError(Translate(QStringLiteral("Önce Server Adını Yazınız")));
        if (EUser->text().isEmpty()) throw EUserError(Translate(QStringLiteral("Önce User Adını Yazınız")));
        if (!m_listLoaded || !DBGrid1->currentItem())
            throw EUserError(Translate(QStringLiteral("Önce Databaseleri Seçiniz")));
        chosen = DBGrid1->currentItem()->text();
        // Listed names are checked as well, since the chosen name goes into the connection string
        // and the ini.
        if (!IsValidDatabaseName(chosen))
            throw EUserError(Translate(QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır")) + " : " +
                             chosen);
    } else {
        if (!FileListBox1->currentItem())
            throw EUserError(Translate(QStringLiteral("Önce Databaseleri Seçiniz")));
        chosen = FileListBox1->currentItem()->text();
    }
    tryChoice(sqlServer, chosen);
    if (!ConfirmYesNo(TranslatedText(
            Translate(QStringLiteral("Açılıştaki Varsayılan Olarak Seçilen Şirket : ")) + chosen + u'\n' +
            Translate(QStringLiteral("Tüm Kullanıcılar Sisteme Tekrar Girdiğinde Bu Şirkette Çalışacaklar ! "
                                     "Emin misiniz ?")))))
        return;
    // A file choice is stored relative to the application home, for example "Firma.mdb" becomes
    // "DB\Firma.mdb". openMainOn and writeChoice set the current directory to the home, so this
    // path resolves there.
    const QString database = sqlServer ? chosen : QStringLiteral("DB\\") + chosen;
    if (ResolutionOnly) {
        // The connection being opened opens on the entries itself, once they are written.
        writeChoice(sqlServer, database);
        ClearConfigCache();
        ResolveDbParameters();
        done(mrOk);
        return;
    }
    // If opening fails, this throws and nothing below runs, so the ini still names the previous
    // database.
    openMainOn(sqlServer, database);
    // Only a choice the main connection opened on is named for the next start.
    writeChoice(sqlServer, database);
    ClearConfigCache();
    RightsActive = true;
    ShowLoginStatus();
    // Closing frees the dialog: it is out of sight while the user is confirmed, and ends last.
    hide();
    if (ProgramHasLogin) confirmUser();
    done(mrOk);
}

// Copies the globals before changing them, so that all of them can be put back if Open fails.
void TFDYSec::openMainOn(bool sqlServer, const QString& database) {
    // The main connection on exactly what the trial used: the typed server, login and password.
    TMorvaneDB& db = *FSDM->DB;
    const bool wasSqlServer = IsSqlServer;
    const QString server = DbServer, login = DbLogin, password = DbPassword, name = DbName,
                  selected = SelectedDatabase;
    db.Close();
    IsSqlServer = sqlServer;
    if (sqlServer) {
        DbServer = EServer->text();
        DbLogin = EUser->text();
        DbPassword = EPassword->text();
    } else {
        // The file path "DB\..." is relative, so the current directory must be the application
        // home before the connection string is built.
        QDir::setCurrent(AppHome::dir());
    }
    DbName = database;
    SelectedDatabase.clear();
    BuildConnectionString(db, database);
    try {
        // Database.ini still names the old choice: the resolution must not replace this one.
        const QScopedValueRollback<std::function<void(TMorvaneDB&)>> direct(db.BeforeConnect, nullptr);
        db.Open();
    } catch (const std::exception& e) {
        // The old parameters stay; the connection reopens on them at its next use.
        db.Close();
        db.setConnectionString(QString());
        IsSqlServer = wasSqlServer;
        DbServer = server;
        DbLogin = login;
        DbPassword = password;
        DbName = name;
        SelectedDatabase = selected;
        throw EUserError(Translate(QStringLiteral("Seçilen Veritabanı Açılamadı : ")) + database + u'\n' +
                         refusalText(e));
    }
}

// IsSqlServer is set and SelectedDatabase is cleared even when a write later fails. The && chain
// stops at the first entry that cannot be written.
bool TFDYSec::writeChoice(bool sqlServer, const QString& database) {
    IsSqlServer = sqlServer;
    SelectedDatabase.clear();
    if (!WriteDbIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                    sqlServer ? QStringLiteral("1") : QStringLiteral("0")))
        return false;
    if (sqlServer)
        // The login the trial and the main connection used, or the next start logs in as another.
        return WriteDbIni(kParams, QStringLiteral("Server Name"), EServer->text()) &&
               WriteDbIni(kParams, QStringLiteral("Database Name"), database) &&
               WriteDbIni(kParams, QStringLiteral("Login Name"), EUser->text()) && writePassword();
    QDir::setCurrent(AppHome::dir());
    // For a file database, the relative path is stored under the module's own section instead of
    // kParams.
    return WriteDbIni(ModuleSection, QStringLiteral("Veri Tabanı Dosyası"), database);
}

void TFDYSec::BtnCreateClick() {
    // Relists first, so that the duplicate check below runs against the server's current names; an
    // unreachable server ends here.
    if (!listDatabases()) return;
    const QString name = ENewDb->text().trimmed();
    if (name.isEmpty()) {
        ENewDb->setFocus();
        throw EUserError(QStringLiteral("Please Enter New Database Name"));
    }
    // The duplicate check ignores case, so "Sirket" is refused when "SIRKET" is listed.
    if (!DBGrid1->findItems(name, Qt::MatchFixedString).isEmpty() || !IsValidDatabaseName(name)) {
        ENewDb->clear();
        ENewDb->setFocus();
        throw EUserError(QStringLiteral("Please Enter A Different Database Name"));
    }
    // The main connection is closed before the ini entries change, except in ResolutionOnly mode,
    // where the connection being opened does not use it yet.
    if (!ResolutionOnly && FSDM) FSDM->DB->Close();
    if (!WriteDbIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1")) ||
        !WriteDbIni(kParams, QStringLiteral("Server Name"), EServer->text()) || !writePassword() ||
        !WriteDbIni(kParams, QStringLiteral("Login Name"), EUser->text()))
        return;
    IsSqlServer = true;
    SelectedDatabase.clear();
    ClearConfigCache();
    // What the resolution reads from the entries just written; resolving before the database
    // exists would send it looking for a demonstration database.
    DbServer = EServer->text();
    DbLogin = EUser->text();
    DbPassword = EPassword->text();
    // The first step is reached. If CreateSqlDatabase fails on the next line, the bar stays there
    // and nothing is resolved.
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    if (!CreateSqlDatabase(name)) return;
    ProgressBar1->setValue(ProgressBar1->maximum());
    reopenAndConfirm(true);
}

// Clears the config cache and resolves the parameters from the entries just written, then opens
// the main connection on them. EnsureSetupDatabase runs only for a database created here.
void TFDYSec::reopenAndConfirm(bool created) {
    ClearConfigCache();
    ResolveDbParameters();
    if (ResolutionOnly) {
        // The connection being opened opens on the new parameters itself.
        done(mrOk);
        return;
    }
    FSDM->DB->Open();
    if (created) EnsureSetupDatabase();
    RightsActive = true;
    ShowLoginStatus();
    // Closing frees the dialog: it is out of sight while the user is confirmed, and ends last.
    hide();
    if (ProgramHasLogin) confirmUser();
    done(mrOk);
}

// FSDM->UserPassword holds the verifier that TFLogin stored at log-in. With an empty user code,
// the default Stored is compared against it, and no row is read.
void TFDYSec::confirmUser() {
    TMorvaneDB& db = *FSDM->DB;
    // The new database's values are read first and set together: a read that fails leaves
    // no half-confirmed session on the new database, and the user logs in instead.
    QString rightsCode, fullName;
    int level = 0;
    bool confirmed = false;
    try {
        UserPasswords::Stored stored;
        if (!FSDM->UserCode.isEmpty()) stored = UserPasswords::Read(db, FSDM->UserCode, false);
        if (UserPasswords::VerifierMatches(stored, FSDM->UserPassword)) {
            DbResult row =
                db.Query(QStringLiteral("SELECT GRUBU,ADI FROM [USER] WHERE KODU=?"), {FSDM->UserCode});
            const QString group = row.value(0, 0).toString().trimmed();
            // As at log-in, an empty group makes the user's own code the rights code.
            rightsCode = group.isEmpty() ? FSDM->UserCode : group;
            fullName = row.value(0, 1).toString();
            // The level is the rights code's, as at log-in.
            DbResult r = db.Query(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU=?"), {rightsCode});
            // A rights code without a row gives level 0.
            level = r.rowCount() ? r.value(0, 0).toInt() : 0;
            confirmed = true;
        }
    } catch (const std::exception& e) {
        StatusText(ExceptionMessage(e));
    }
    if (!confirmed) {
        // Run throws EProgramExit unless the new log-in succeeds.
        TFLogin::Run();
        return;
    }
    FSDM->RightsCode = rightsCode;
    FSDM->UserFullName = fullName;
    UserLevel = level;
}

void TFDYSec::RegisterAsDatabaseChooser() {
    // The form is created with ResolutionOnly set and freed after ShowModal returns. Any result
    // other than mrOk is reported as mrCancel.
    SetDatabaseChooser([] {
        auto* form = new TFDYSec;
        form->ResolutionOnly = true;
        form->create();
        const int r = form->ShowModal();
        FreeForm(form);
        return r == mrOk ? mrOk : mrCancel;
    });
}
