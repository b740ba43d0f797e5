/*
 * Shows the audit view LOGLISTESI as a standard list form, newest row first. Every field and bound
 * control is read-only, and FormShow also takes away add, delete and clone. The record page holds
 * read-only edits, previous and next buttons that trigger the form's AOnceki and ASonraki actions,
 * and a memo with the ICERIK1 listing. Both actions read the current row through currentText. One
 * sends a logged SQL statement to the report designer. The other inserts a deleted record back
 * into its table from ICERIK1.
 */
#include "TFLog.h"

#include "DeletedRecordRestore.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FixedPitchFont.h"
#include "FsdmGlobals.h"
#include "ReportServices.h"
#include "RuntimeServices.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "StdGridView.h"
#include "TDBEdit.h"
#include "TDBMemo.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFSDM.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "Translate.h"
#include "WorkstationFormat.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// One log column: the field name, its type, its size (non-zero only for strings), its caption, and
// whether the list shows it.
struct Column {
    const char* name;
    DbFieldType type;
    int size;
    const char* label;
    bool visible;
};
// The fields are created in this order. LOGID and ICERIK1 are hidden in the list; ICERIK1 is shown
// in the record page's memo instead.
const Column kColumns[] = {
    {"LOGID", DbFieldType::AutoInc, 0, "Log No", false},
    {"TARIH", DbFieldType::DateTime, 0, "Tarih", true},
    {"SAAT", DbFieldType::String, 11, "Saat", true},
    {"KULLANICI", DbFieldType::String, 15, "Kullanıcı", true},
    {"ISLEM", DbFieldType::String, 25, "İşlem", true},
    {"TABLOADI", DbFieldType::String, 15, "Table", true},
    {"ICERIK1", DbFieldType::Memo, 0, "İçerik", false},
    {"KAYITNO", DbFieldType::String, 25, "Kayıt No", true},
    {"DEGISIKLIK", DbFieldType::String, 100, "Değişiklik", true},
};

} // namespace

TFLog::TFLog(QWidget* parent) : TFStdDev(parent) {
    setObjectName(QStringLiteral("FLog"));
    setWindowTitle(QStringLiteral("Log Listesi"));
}

void TFLog::buildComponents() {
    // The base runs first because it creates tDBG, dsDBG, Panel3 and StdMenu, which everything
    // below uses.
    TFStdDev::buildComponents();
    tDBG->eTableName = QStringLiteral("LOGLISTESI");
    tDBG->eOrder = QStringLiteral("TARIH DESC,SAAT DESC");
    // A view of the audit rows: nothing here writes to it.
    tDBG->eAllowedUpdateKinds = {};
    addFields();
    buildRecordPage();
    mnuSQLRaporTasarimaGonder = new QAction(QStringLiteral("SQL Rapor Tasarıma Gönder"), StdMenu);
    mnuSQLRaporTasarimaGonder->setObjectName(QStringLiteral("mnuSQLRaporTasarimaGonder"));
    connect(mnuSQLRaporTasarimaGonder, &QAction::triggered, this,
            [this] { RunGuarded([this] { mnuSQLRaporTasarimaGonderClick(); }); });
    StdMenu->addAction(mnuSQLRaporTasarimaGonder);
}

void TFLog::addFields() {
    for (const Column& c : kColumns) {
        // Every field is read-only, whether or not the list shows it.
        TField* f =
            CreatePersistentField(tDBG, c.type, QLatin1String(c.name), c.size, QString::fromUtf8(c.label));
        f->Visible = c.visible;
        f->ReadOnly = true;
        f->setDataSet(tDBG);
    }
}

void TFLog::buildRecordPage() {
    auto* panel = new QWidget(Panel3);
    panel->setObjectName(QStringLiteral("PLog"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 8, 8, 8);
    int row = 0;
    // Adds a label and a read-only bound edit on the next grid row. The shared row counter puts
    // each call below the previous one, and the buddy lets the label's mnemonic focus the edit.
    auto edit = [&](const char* field, const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), panel);
        l->setObjectName(QStringLiteral("L") + QLatin1String(field));
        auto* e = new TDBEdit(panel);
        e->setObjectName(QStringLiteral("DBE") + QLatin1String(field));
        e->setDataSource(dsDBG);
        e->setDataField(QLatin1String(field));
        e->setReadOnly(true);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        ++row;
    };
    edit("TARIH", "Tarih");
    edit("SAAT", "Saat");
    edit("TABLOADI", "Dosya");
    edit("KULLANICI", "Kullanıcı");
    edit("DEGISIKLIK", "Değişiklik");

    auto* buttons = new QHBoxLayout;
    btnGeriAl = new QPushButton(QStringLiteral("Silinen Kayıdı Geri Al"), panel);
    btnGeriAl->setObjectName(QStringLiteral("btnGeriAl"));
    btnGeriAl->setAutoDefault(false);
    buttons->addWidget(btnGeriAl);
    buttons->addStretch(1);
    DBNavigator1 = new QWidget(panel);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    // Each arrow button borrows its action's text as tooltip and triggers that action, so it moves
    // through the rows the same way the form's own commands do.
    auto navButton = [&](const char* name, const char* actionName, Qt::ArrowType arrow) {
        auto* b = new QToolButton(DBNavigator1);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(arrow);
        QAction* a = action(QLatin1String(actionName));
        b->setToolTip(a->text());
        connect(b, &QToolButton::clicked, a, &QAction::trigger);
        nav->addWidget(b);
        return b;
    };
    btnOnceki = navButton("btnOnceki", "AOnceki", Qt::LeftArrow);
    btnSonraki = navButton("btnSonraki", "ASonraki", Qt::RightArrow);
    buttons->addWidget(DBNavigator1);
    grid->addLayout(buttons, row++, 0, 1, 2);

    DBMICERIK1 = new TDBMemo(panel);
    DBMICERIK1->setObjectName(QStringLiteral("DBMICERIK1"));
    DBMICERIK1->setDataSource(dsDBG);
    DBMICERIK1->setDataField(QStringLiteral("ICERIK1"));
    DBMICERIK1->setReadOnly(true);
    // The listing lines up its names and values only in a fixed-pitch font.
    DBMICERIK1->setFont(FixedPitchFont(QStringLiteral("Courier New")));
    // No wrapping and a permanent scroll bar keep long listing lines whole and aligned.
    DBMICERIK1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMICERIK1->setLineWrapMode(QPlainTextEdit::NoWrap);
    DBMICERIK1->setMinimumHeight(240);
    grid->addWidget(DBMICERIK1, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // row - 1 is the memo's row, so the memo takes any extra height.
    grid->setRowStretch(row - 1, 1);

    // Goes above what the base already put in Panel3.
    if (auto* box = qobject_cast<QVBoxLayout*>(Panel3->layout())) box->insertWidget(0, panel, 1);
    connect(btnGeriAl, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnGeriAlClick(); }); });
}

void TFLog::FormShow() {
    TFStdDev::FormShow();
    // After the base's FormShow, add, delete and clone are switched off both as rights and as
    // actions.
    GrantedRights[RightAdd] = GrantedRights[RightDelete] = GrantedRights[RightClone] = false;
    for (const char* name : {"AEkle", "ASil", "ACogalt"})
        if (QAction* a = action(QLatin1String(name))) a->setEnabled(false);
    DBG->setEditing(false);
    DBG->setInserting(false);
    DBG->setDeleting(false);
    dsDBG->AutoEdit = false;
    updateActions();
}

// Gives an empty string when there is no list, it is closed or empty, or the field is missing. The
// SQL and SIL checks then simply find no match.
QString TFLog::currentText(const char* field) const {
    TDataSet* list = listData();
    TField* f = list && list->Active() && !list->IsEmpty() ? list->FindField(QLatin1String(field)) : nullptr;
    return f ? f->AsString() : QString();
}

void TFLog::mnuSQLRaporTasarimaGonderClick() {
    // Rows whose operation is not SQL are ignored without a message.
    if (currentText("ISLEM").trimmed() != QLatin1String("SQL")) return;
    ReportServices* reports = CurrentReportServices();
    if (!reports || !reports->provides(ReportServices::OutputCall::ReportDesigner)) {
        ShowInfo(QStringLiteral("Rapor tasarımı bu programda henüz yok."));
        return;
    }
    // The password is asked only once a designer is known to exist.
    if (!PasswordCheck(QStringLiteral("Rapor Tasarıma Giriş Şifresi"))) return;
    // Double quotes in the logged statement are turned into single quotes before it goes to the
    // designer.
    reports->designTextReport(currentText("ICERIK1").replace(u'"', u'\''));
}

void TFLog::btnGeriAlClick() {
    TDataSet* list = listData();
    if (!list || !list->Active() || list->IsEmpty()) return;
    if (currentText("ISLEM").trimmed() != QLatin1String("SIL"))
        throw EUserError(Translate(QStringLiteral("Sadece Silinen LOG kayıtları için kullanılabilir.")));
    // The restore writes into any table, past that table's own rights.
    if (!SystemPasswordCheck()) return;
    TMorvaneDB* db = FSDM ? FSDM->DB : nullptr;
    if (!db) return;
    const QString table = currentText("TABLOADI").trimmed();
    // The table name is checked before it is placed inside the bracketed query text below.
    if (!DeletedRecordRestore::TableExists(*db, table))
        throw EUserError(Translate(QStringLiteral("Tablo bulunamadı : ")) + table);
    const SqlDialect& dialect = DialectFor(*db);
    TDDSet* fields = nullptr;
    // TOP 0 or LIMIT 0, whichever the dialect emits, returns no rows but opens the table's fields.
    // Those fields are passed to Build together with the ICERIK1 listing.
    OpenNewDataSet(fields,
                   QStringLiteral("SELECT ") + dialect.top(QStringLiteral("0")) + QStringLiteral("* FROM [") +
                       table + u']' + dialect.limit(QStringLiteral("0")),
                   db);
    // Frees the opened dataset on every return and on every exception below.
    std::unique_ptr<TDDSet> owned(fields);
    if (!fields || !fields->Active()) return;
    const DeletedRecordRestore::Statement insert =
        DeletedRecordRestore::Build(table, currentText("ICERIK1"), *fields, Workstation());
    // A failed insert is reported as information with its reason instead of being thrown on.
    try {
        db->Execute(insert.sql, insert.values);
    } catch (const std::exception& e) {
        ShowInfo(
            TranslatedText(Translate(QStringLiteral("Silinen kayıt tabloya tekrar eklenemedi. Nedeni : ")) +
                           ExceptionMessage(e)));
        return;
    }
    ShowInfo(QStringLiteral("Silinen kayıt tabloya tekrar eklendi."));
}
