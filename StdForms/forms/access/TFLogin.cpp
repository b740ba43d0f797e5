/*
 * A login dialog that checks a user code and password against the USER table on the main FSDM
 * connection. FormShow upgrades the USER table while a config flag says it has not been done,
 * clears the previous session, and fills the language list from the setup database on SQL Server
 * only. BtnOkClick seeds an empty USER table, checks the code and password, and gathers every
 * value that can fail into locals. Only after that does it set the session language, report
 * folders, user, rights code, level, audit user and branch context. FormClose stores the success
 * flag, which Run reads to end the program when the log-in did not succeed.
 */
#include "TFLogin.h"

#include "AppFolders.h"
#include "ColumnAdding.h"
#include "DatabaseCreation.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "ProgramDate.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "StatusText.h"
#include "TApplication.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TFSifreD.h"
#include "Translate.h"
#include "TranslateForm.h"
#include "UiServices.h"
#include "UpperCaseEdit.h"
#include "UserPasswords.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

// The main connection; FSDM must already exist.
TMorvaneDB& db() {
    return *FSDM->DB;
}

// An empty code and "TURKISH" or "TR" (any case) mean Turkish.
QString normalLanguage(const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty() || c.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) == 0 ||
        c.compare(QLatin1String("TR"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("tr");
    return c;
}

} // namespace

TFLogin::TFLogin(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FLogin"));
}

void TFLogin::buildComponents() {
    setWindowTitle(QStringLiteral("Login"));
    // No system menu or border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const bool tr = IsTurkishSystem();

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto label = [&](const char* name, const QString& text, int row) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, 0);
        return l;
    };
    LKodu = label("LKodu", tr ? QStringLiteral("Kodu") : QStringLiteral("Code"), 0);
    LSifre = label("LSifre", tr ? QStringLiteral("Şifre") : QStringLiteral("Password"), 1);
    LLang = label("LLang", tr ? QStringLiteral("Dil") : QStringLiteral("Language"), 2);

    EUserKodu = new QLineEdit(this);
    EUserKodu->setObjectName(QStringLiteral("EUserKodu"));
    EUserKodu->setMaxLength(UserPasswords::kMaxLength);
    MakeUpperCaseEdit(EUserKodu);
    ESifre = new QLineEdit(this);
    ESifre->setObjectName(QStringLiteral("ESifre"));
    ESifre->setEchoMode(QLineEdit::Password);
    ESifre->setMaxLength(UserPasswords::kMaxLength);
    MakeUpperCaseEdit(ESifre);
    DBLLang = new QComboBox(this);
    DBLLang->setObjectName(QStringLiteral("DBLLang"));
    grid->addWidget(EUserKodu, 0, 1);
    grid->addWidget(ESifre, 1, 1);
    grid->addWidget(DBLLang, 2, 1);
    layout->addLayout(grid);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtnOk = new QPushButton(tr ? QStringLiteral("&Tamam") : QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // The buttons take no focus, so the focus stays in a field. BtnOkClick relies on this to move
    // from the code field to the password field first.
    BtnOk->setDefault(true);
    BtnOk->setFocusPolicy(Qt::NoFocus);
    BtnCancel = new QPushButton(tr ? QStringLiteral("&Vazgeç") : QStringLiteral("&Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    BtnCancel->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(BtnOk);
    bar->addWidget(BtnCancel);
    layout->addLayout(bar);

    // Installed for the whole application; eventFilter acts only on this dialog and its children.
    qApp->installEventFilter(this); // the key preview that drops keys without text
    connect(BtnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnOkClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnCancelClick(); }); });
    connect(EUserKodu, &QLineEdit::editingFinished, this,
            [this] { RunGuarded([this] { EUserKoduExit(); }); });
    connect(DBLLang, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { DBLLangChange(); }); });
}

void TFLogin::FormShow() {
    TFormML::FormShow();
    // Runs while the flag is still "0". UpgradeUserTable sets it to "1" only when the columns are
    // confirmed to exist.
    if (ReadConfig(QStringLiteral("Guncelleme"), QStringLiteral("User Tablosu 4Guncellendi"),
                   QStringLiteral("0")) == QLatin1String("0"))
        UpgradeUserTable();
    // Kept so the code field can be prefilled before the session values are cleared.
    const QString previous = FSDM->UserCode;
    ShowLoginStatus();
    if (!previous.isEmpty()) EUserKodu->setText(previous);
    TrackAccess(QStringLiteral("P"));
    EUserKodu->setFocus();
    ESifre->clear();
    // The session is emptied before any log-in, so a cancelled or refused attempt leaves no user
    // behind.
    UserLevel = 0;
    FSDM->UserCode.clear();
    FSDM->RightsCode.clear();
    FSDM->UserFullName.clear();
    FSDM->UserPassword.clear();
    db().eUserCode.clear();
    m_success = false;
    m_mustChange = false;
    LoadLanguages();
}

void TFLogin::UpgradeUserTable() {
    // Errors only reach the status line; the log-in goes on.
    auto addColumn = [](const QString& column, const QString& type) {
        try {
            AddColumnIfMissing(db(), QStringLiteral("USER"), column, type);
        } catch (const std::exception& e) {
            StatusText(ExceptionMessage(e));
        }
    };
    if (IsSqlServer) {
        addColumn(QStringLiteral("USERID"), QStringLiteral("int NOT NULL IDENTITY (1, 1)"));
        addColumn(QStringLiteral("QOR"), QStringLiteral("tinyint"));
    } else {
        // The file database's USER has USERID from its template; older files lack QOR.
        addColumn(QStringLiteral("QOR"), QStringLiteral("SMALLINT"));
    }
    bool declaredColumns = true;
    try {
        AddMissingColumns(*FSDM->tUser);
        FSDM->tUser->Close();
    } catch (const std::exception& e) {
        declaredColumns = false;
        StatusText(ExceptionMessage(e));
    }
    // Fills NULLs with 1 in these four columns, on every upgrade attempt, through the quiet
    // execution.
    for (const char* column : {"QOR", "VIRARI", "PERSONEL", "MUHASEBE"})
        ExecOrOpenSqlQuiet(
            QStringLiteral("UPDATE [USER] SET %1=1 WHERE %1 IS NULL").arg(QLatin1String(column)));
    // Done only when the columns are there: a step that failed is tried again at the next
    // log-in, as the schema upgrades do.
    bool there = false;
    try {
        there = declaredColumns && ColumnExists(db(), QStringLiteral("USER"), QStringLiteral("QOR")) &&
                (!IsSqlServer || ColumnExists(db(), QStringLiteral("USER"), QStringLiteral("USERID")));
    } catch (const std::exception& e) {
        StatusText(ExceptionMessage(e));
    }
    if (there)
        WriteConfig(QStringLiteral("Guncelleme"), QStringLiteral("User Tablosu 4Guncellendi"),
                    QStringLiteral("1"));
}

void TFLogin::LoadLanguages() {
    if (!IsSqlServer) {
        // The file database has no setup database to list languages from.
        LLang->hide();
        DBLLang->hide();
        return;
    }
    // Each item shows the language name and carries the trimmed code as item data. The index is
    // left at -1 so that nothing is chosen until the user or EUserKoduExit picks a language, and
    // the blocker keeps DBLLangChange from running during the fill.
    auto fill = [this] {
        DbResult r =
            FSDM->DBSetup->Query(QStringLiteral("SELECT LANGCODE, LANGNAME FROM LANGCODE ORDER BY LANGNAME"));
        const QSignalBlocker block(DBLLang);
        DBLLang->clear();
        for (qsizetype i = 0; i < r.rowCount(); ++i)
            DBLLang->addItem(r.value(i, 1).toString(), r.value(i, 0).toString().trimmed());
        DBLLang->setCurrentIndex(-1);
    };
    try {
        fill();
    } catch (const std::exception&) {
        // A failing list is retried once after EnsureSetupDatabase; a second failure only reaches
        // the status line.
        try {
            EnsureSetupDatabase();
            fill();
        } catch (const std::exception& e) {
            StatusText(ExceptionMessage(e));
        }
    }
}

void TFLogin::EUserKoduExit() {
    if (DBLLang->isHidden() || EUserKodu->text().isEmpty()) return;
    DbResult r = db().Query(QStringLiteral("SELECT DIL FROM [USER] WHERE KODU=?"), {EUserKodu->text()});
    if (r.rowCount() == 0) return;
    // The lookup ignores case. A language that is not found gives -1, which clears the selection
    // and runs DBLLangChange with empty data, so the language becomes "tr".
    const int i = DBLLang->findData(r.value(0, 0).toString().trimmed(), Qt::UserRole, Qt::MatchFixedString);
    DBLLang->setCurrentIndex(i);
}

void TFLogin::DBLLangChange() {
    // For example, the data "EN" gives LanguageCode "EN" and ForeignLanguage true, while empty
    // data gives "tr" and false.
    LanguageCode = normalLanguage(DBLLang->currentData().toString());
    ForeignLanguage = LanguageCode != QLatin1String("tr");
}

// Seeds a group row GENEL (YGRUBU=1) and the user S in group GENEL (YGRUBU=0). The log-in query
// admits only rows whose YGRUBU is NULL or 0, so S can log in and gets GENEL as its rights code.
bool TFLogin::SeedFirstUser() {
    // Only a count that was read and is 0 seeds: a failing query must not add a supervisor
    // to a table that has users.
    qint64 count = -1;
    try {
        count = db().Query(QStringLiteral("SELECT COUNT(*) FROM [USER]")).value(0, 0).toLongLong();
    } catch (const std::exception& e) {
        StatusText(ExceptionMessage(e));
        return false;
    }
    if (count != 0) return false;
    const QString lang = IsTurkishSystem() ? QStringLiteral("TR") : QStringLiteral("EN");
    db().Execute(
        QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU,SUBEID,VIRARI,STOK,SANTRAL,POS,MUHASEBE,"
                       "QOR,PERSONEL,RAPORLAR,SATINALMA,PLOVER,VELBRIX)"
                       " VALUES ('GENEL','GENEL',7,1,1,1,1,1,1,1,1,1,1,1,1,1)"));
    db().Execute(
        QStringLiteral("INSERT INTO [USER] (KODU,ADI,DIL,GRUBU,YETKISI,SUBEID,VIRARI,QOR,PERSONEL,YGRUBU)"
                       " VALUES ('S','Supervisor',?,'GENEL',7,1,1,1,1,0)"),
        {lang});
    ShowInfo(IsTurkishSystem() ? QStringLiteral("İlk Kullanıcı Kodu S Olarak Eklenmiştir !")
                               : QStringLiteral("As the first User Code \"S\" Added!"));
    LanguageCode = lang;
    return true;
}

void TFLogin::BtnOkClick() {
    UserLevel = 0;
    const QString code = EUserKodu->text();
    if (code.isEmpty()) {
        EUserKodu->setFocus();
        throw EUserError(Translate(QStringLiteral("Kullanıcı Kodunu Giriniz")));
    }
    // The first Enter or OK in the code field only moves the focus to the password field.
    if (EUserKodu->hasFocus()) {
        ESifre->setFocus();
        return;
    }
    const bool tr = IsTurkishSystem();
    // The result is ignored; a seeded table just makes S findable by the read below.
    SeedFirstUser();

    const UserPasswords::Stored stored = UserPasswords::Read(db(), code, true);
    if (!stored.found) {
        EUserKodu->setFocus();
        throw EUserError(tr ? QStringLiteral("Kullanıcı Kodu Hatalı !")
                            : QStringLiteral("Wrong User Code !"));
    }
    const QString typed = ESifre->text();
    if (!UserPasswords::Matches(stored, typed)) {
        ESifre->setFocus();
        ESifre->selectAll();
        throw EUserError(tr ? QStringLiteral("Kullanıcı Şifresi Hatalı !")
                            : QStringLiteral("Wrong User Password !"));
    }
    // Group rows (YGRUBU other than NULL or 0) are left out of this read.
    DbResult row = db().Query(QStringLiteral("SELECT KODU,ADI,GRUBU,SKODU,SUBEID,DIL FROM [USER] WHERE "
                                             "KODU=? AND (YGRUBU IS NULL OR YGRUBU=0)"),
                              {code});
    const QString kodu = row.value(0, 0).toString();
    const QString adi = row.value(0, 1).toString();
    const QString grubu = row.value(0, 2).toString().trimmed();

    // Every step that can still fail runs first, into locals: the session gets its user,
    // rights code and audit user only once all of them have succeeded, so a refused log-in
    // leaves nobody behind.
    // Without a language list (the file database) the user's own language is taken, as
    // leaving the code field would have chosen it in the list.
    QString language = LanguageCode;
    // The language is taken in this order: the user's DIL when the list is hidden, the selected
    // list item when there is one, and otherwise the current LanguageCode.
    if (DBLLang->isHidden())
        language = row.value(0, 5).toString();
    else if (DBLLang->currentIndex() >= 0)
        language = DBLLang->currentData().toString();
    language = normalLanguage(language);
    const bool foreign = language != QLatin1String("tr");
    const QString suffix = foreign ? u'_' + language.toLower() : QString();
    const QString rightsCode = grubu.isEmpty() ? kodu : grubu;
    // Computed before any session value is set, like the level below, so that a failure here
    // leaves the session empty.
    const QString verifier = UserPasswords::AfterLogin(db(), kodu, typed, stored);
    DbResult level = db().Query(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU=?"), {rightsCode});
    const int userLevel = level.rowCount() ? level.value(0, 0).toInt() : 0;
    const bool audit = ReadConfig(QStringLiteral("Log"), QStringLiteral("Database LogTut Aktif"),
                                  QStringLiteral("1")) == QLatin1String("1");

    LanguageCode = language;
    ForeignLanguage = foreign;
    SetQtLanguage(LanguageCode);
    db().eUserLang = LanguageCode;
    // For example, language "EN" gives "RPR_en", "FR3_en" and "FRF_en", while "tr" leaves the
    // plain names.
    RprFolderName = QStringLiteral("RPR") + suffix;
    Fr3FolderName = QStringLiteral("FR3") + suffix;
    FrfFolderName = QStringLiteral("FRF") + suffix;
    for (const QString& folder : {RprFolderName, Fr3FolderName, FrfFolderName})
        AppFolder(folder);
    FSDM->UserCode = kodu;
    EnsureUserFolder();
    // With auditing on, the audit user is the code followed by the host in brackets, such as "S
    // (PC1)". HostName takes precedence over the machine name when it is set.
    if (audit)
        db().eUserCode = kodu + QStringLiteral(" (") +
                         (HostName.isEmpty() ? QSysInfo::machineHostName() : HostName) + u')';
    else
        db().eUserCode.clear();
    FSDM->RightsCode = rightsCode;
    FSDM->UserPassword = verifier;
    UserLevel = userLevel;

    // The SKODU column limits the branch list in SetBranchContext.
    UserBranches = row.value(0, 3).toString();
    SetBranchContext(row.value(0, 4));

    FSDM->UserFullName = adi;
    m_success = true;
    CheckMessages();
    TrackAccess(QStringLiteral("A"));
    ShowLoginStatus();

    const QString temporary =
        ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Geçici Şifre"), QStringLiteral("294"));
    const QString entry = UserPasswords::Normalize(typed);
    // The temporary password, and an empty one (the seeded supervisor's), must be changed at
    // once, for as long as they are in use: the entry matched, so it is the password.
    m_mustChange =
        (!temporary.isEmpty() && UserPasswords::ConstantTimeEquals(entry, temporary)) || entry.isEmpty();
    // The dialog is out of sight before the change dialog, and ends last: closing frees it.
    hide();
    if (m_mustChange) {
        ShowInfo(QStringLiteral("Geçiçi olarak verilmiş şifreyi değiştirmek zorundasınız."));
        QPointer<TFSifreD> change;
        ShowFormModal(change);
    }
    TranslateForm(MainForm(), LanguageCode);
    done(mrOk);
}

// Resets the branch globals first. For any ModuleCode other than 1024 they stay empty, and
// BranchFilter stays "1=1".
void TFLogin::SetBranchContext(const QVariant& subeId) {
    db().eSUBEID.clear();
    BranchId.clear();
    BranchCode.clear();
    BranchFilter = QStringLiteral("1=1");
    if (ModuleCode != 1024) return;
    try {
        // An empty SUBEID finds the branch 0, as the digit 0 before it did.
        const qint64 id = subeId.toString().trimmed().isEmpty() ? 0 : subeId.toLongLong();
        DbResult r = db().Query(QStringLiteral("SELECT SUBEID,SUBEKODU FROM SUBELER WHERE SUBEID=?"), {id});
        if (r.rowCount()) {
            BranchId = r.value(0, 0).toString();
            db().eSUBEID = BranchId;
            BranchCode = r.value(0, 1).toString();
        } else {
            // A SUBEID that names no branch is cleared on the user's row, so the next log-in
            // starts without it.
            db().Execute(QStringLiteral("UPDATE [USER] SET SUBEID=NULL WHERE KODU=?"), {FSDM->UserCode});
        }
    } catch (const std::exception& e) {
        StatusText(ExceptionMessage(e));
    }
    try {
        ReopenDataSet(FSDM->tSube);
    } catch (const std::exception& e) {
        StatusText(ExceptionMessage(e));
    }
    // For example, BranchId "3" gives " (SUBEID=3 OR SUBEID IS NULL OR SUBEID=0) ", and no branch
    // gives " (1=1) ".
    BranchFilter = BranchId.isEmpty() ? QStringLiteral(" (1=1) ")
                                      : " (SUBEID=" + BranchId + " OR SUBEID IS NULL OR SUBEID=0) ";
    if (!UserBranches.isEmpty()) {
        // The branch table is reopened only if it was open, so the new filter takes effect without
        // opening a closed table.
        const bool wasOpen = FSDM->tSube->Active();
        FSDM->tSube->eFilterSube = BranchFilterSql(UserBranches);
        if (wasOpen) ReopenDataSet(FSDM->tSube);
    }
    try {
        // Clears DBEnt's connection string, so that its next use does not reuse the string from
        // before this log-in.
        FSDM->DBEnt->Close();
        FSDM->DBEnt->setConnectionString(QString());
    } catch (const std::exception& e) {
        StatusText(ExceptionMessage(e));
    }
}

void TFLogin::CheckMessages() {
    // Does nothing unless the config value is exactly "1"; a failing count only reaches the status
    // line.
    if (ReadConfig(QStringLiteral("Mesaj"), QStringLiteral("Login Yaptığında Mesajları Kontrol Et"),
                   QStringLiteral("0")) != QLatin1String("1"))
        return;
    try {
        DbResult r = db().Query(QStringLiteral("SELECT COUNT(*) FROM MESAJ WHERE ALAN=? AND OKUNDU=0"),
                                {FSDM->UserCode});
        ShowBalloonHint(-1, -1, QStringLiteral("Mesaj Sistemi"),
                        r.value(0, 0).toString() + u' ' +
                            Translate(QStringLiteral("Adet Okunmamış Mesajınız Var")),
                        QString(), 10, 200);
    } catch (const std::exception& e) {
        StatusText(ExceptionMessage(e));
    }
}

void TFLogin::BtnCancelClick() {
    UserLevel = 0;
    // For ModuleCode 4 the dialog closes without asking; otherwise a No answer keeps it open.
    if (ModuleCode != 4 && !ConfirmYesNo(QStringLiteral("Program Kapanacaktır ; Emin misiniz ?"))) return;
    done(mrCancel);
}

void TFLogin::reject() {
    // Closing the window and Esc go through the same confirmation as the Cancel button.
    RunGuarded([this] { BtnCancelClick(); });
}

void TFLogin::FormClose() {
    // Must run before Run reads it; m_success is set only at the end of a successful BtnOkClick.
    s_lastSucceeded = m_success;
    FSDM->tUser->Close();
    TFormML::FormClose();
}

bool TFLogin::FormPreviewsShortcut(int, Qt::KeyboardModifiers) const {
    // Every key reaches the preview, ahead of the window's shortcuts.
    return true;
}

void TFLogin::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    TFormML::FormKeyDown(key, shift);
    // Zeroing the key keeps it from reaching the focused widget after it is handled here.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        key = 0;
        BtnOkClick();
        return;
    }
    if (key == Qt::Key_Escape) {
        key = 0;
        BtnCancelClick();
        return;
    }
}

bool TFLogin::eventFilter(QObject* watched, QEvent* event) {
    // Keys that carry no text (arrows, Delete, Home, function keys) have no effect here; typed
    // characters, Backspace, Tab, Esc and Enter go on.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter and Return are let through although they carry no text, so that FormKeyDown can
        // see them.
        if ((w == this || isAncestorOf(w)) && k->text().isEmpty() && k->key() != Qt::Key_Return &&
            k->key() != Qt::Key_Enter)
            return true;
    }
    return TFormML::eventFilter(watched, event);
}

void TFLogin::Run() {
    QPointer<TFLogin> form;
    // Reset first, so that a dialog that never reaches FormClose also counts as a failure.
    s_lastSucceeded = false;
    ShowFormModal(form);
    // Decided by the success flag alone: every other way out ends the program, whatever the
    // session's values hold.
    if (!s_lastSucceeded) throw EProgramExit(0);
}
