/*
 * Edits rights groups: the list holds the USER rows marked as groups, and the record page shows
 * the current group's code, name, level and the ten permission flags as check boxes. Below them,
 * tYetki holds the group's USERD rights rows and follows the current list row through dsDBG.
 * buildComponents creates the fields before the page whose editors name them, then hooks the
 * new-row, delete and post events and the three buttons. AddAllModules fills in missing rights
 * rows from Users.Cfg, and the two other buttons set all nine rights of the current rights row.
 */
#include "TFUserGrup.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "Errors.h"
#include "FsdmGlobals.h"
#include "ProgramDate.h"
#include "Settings.h"
#include "StdGridView.h"
#include "TDBCheckBox.h"
#include "TDBComboBox.h"
#include "TDBEdit.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "Translate.h"
#include "UpperCaseEdit.h"
#include "UserRightsEditing.h"
#include "UserRowRules.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QVBoxLayout>

namespace {

// A USER field paired with the caption of its check box; addFields and buildRecordPage both walk
// each table with a fixed count of five, so each table must keep exactly five entries.
struct Flag {
    const char* field;
    const char* caption;
};
// The two boxes of permission flags, as the other programs of the suite read them.
const Flag kLoginFlags[] = {
    {"VIRARI", "OTEL"}, {"VELBRIX", "VELBRIX"}, {"QOR", "QOR"}, {"PERSONEL", "PERSONEL"}, {"POS", "POS"}};
const Flag kQorMenuFlags[] = {{"PLOVER", "Plover"},
                              {"SATINALMA", "Satınalma"},
                              {"STOK", "Stok"},
                              {"RAPORLAR", "Raporlar"},
                              {"MUHASEBE", "Muhasebe"}};

} // namespace

TFUserGrup::TFUserGrup(QWidget* parent) : TFStdDev(parent) {
    setObjectName(QStringLiteral("FUserGrup"));
    setWindowTitle(QStringLiteral("Grup Tanımları"));
    resize(900, 640);
}

void TFUserGrup::buildComponents() {
    TFStdDev::buildComponents();
    // Only rows with YGRUBU set are listed, ordered by code, so plain user rows never appear here.
    tDBG->eTableName = QStringLiteral("USER");
    tDBG->eFilter = QStringLiteral("YGRUBU<>0");
    tDBG->eOrder = QStringLiteral("KODU");
    // tYetki reads USERD through dsDBG, so its KODU=:KODU filter follows the group row that is
    // current in the list.
    tYetki = new TDDSet(this);
    tYetki->setObjectName(QStringLiteral("tYetki"));
    tYetki->eTableName = QStringLiteral("USERD");
    tYetki->eFilter = QStringLiteral("KODU=:KODU");
    tYetki->eOrder = QStringLiteral("FORM");
    tYetki->setDataSource(dsDBG);
    dsYetki = new TDataSource(this);
    dsYetki->setObjectName(QStringLiteral("dsYetki"));
    dsYetki->setDataSet(tYetki);
    // The fields must exist before buildRecordPage binds its editors and check boxes to them by
    // name.
    addFields();
    buildRecordPage();
    // A new group row starts with YGRUBU true, so it passes the list's YGRUBU<>0 filter and stays
    // visible after posting.
    tDBG->OnNewRecord = [](TDataSet* ds) { ds->FieldByName(QStringLiteral("YGRUBU"))->setValue(true); };
    tDBG->BeforeDelete = [](TDataSet* ds) { DeleteUserRights(*ds); };
    tDBG->BeforePost = [](TDataSet* ds) { UserRowBeforePost(*ds); };
    // A new rights row takes the current group's code; groupCode gives an empty string while the
    // list is closed.
    tYetki->OnNewRecord = [this](TDataSet* ds) {
        ds->FieldByName(QStringLiteral("KODU"))->setAsString(groupCode());
    };
    connect(BtnTumModuller, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddAllModules(); }); });
    connect(BtnYetkiKaldir, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnYetkiKaldirClick(); }); });
    connect(BtnYetkiVer, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnYetkiVerClick(); }); });
}

void TFUserGrup::addFields() {
    AddEditorField(tDBG, QStringLiteral("KODU"), DbFieldType::String, 15, QStringLiteral("Grup Kodu"));
    AddEditorField(tDBG, QStringLiteral("ADI"), DbFieldType::String, 30, QStringLiteral("Grup Adı"));
    AddEditorField(tDBG, QStringLiteral("YETKISI"), DbFieldType::Smallint, 0,
                   QStringLiteral("Yetki Seviyesi (1 Liste,2 Ekle,3 Yenile, 4 Sil)"));
    AddEditorField(tDBG, QStringLiteral("YGRUBU"), DbFieldType::Boolean, 0, QStringLiteral("YetkiGrubudur"));
    AddEditorField(tDBG, QStringLiteral("SKODU"), DbFieldType::String, 10, QStringLiteral("Şubeler"))
        ->Visible = false;
    // Ten hidden Smallint fields, one for each flag of the two tables; they appear only as the
    // check boxes in the record page's two boxes.
    for (const Flag* set : {kLoginFlags, kQorMenuFlags})
        for (int i = 0; i < 5; ++i)
            AddEditorField(tDBG, QLatin1String(set[i].field), DbFieldType::Smallint, 0,
                           QString::fromUtf8(set[i].caption))
                ->Visible = false;
    // KODU is hidden in the rights rows because each row carries the current group's code, which
    // OnNewRecord fills in.
    AddRightsFields(tYetki, QStringLiteral("Grup Kodu"));
    tYetki->FieldByName(QStringLiteral("KODU"))->Visible = false;
}

void TFUserGrup::buildRecordPage() {
    auto* panel = new QWidget(Panel3);
    panel->setObjectName(QStringLiteral("PGrup"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 12, 12, 6);
    grid->setHorizontalSpacing(6);
    // Puts the label in column 0 and the editor in column 1 of the given row; the editor is named
    // "DBE" plus the field, e.g. "KODU" gives DBEKODU.
    auto edit = [&](const char* field, const QString& text, int row) {
        auto* e = new TDBEdit(panel);
        e->setObjectName(QStringLiteral("DBE") + QLatin1String(field));
        e->setDataSource(dsDBG);
        e->setDataField(QLatin1String(field));
        auto* l = new QLabel(text, panel);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    DBEKODU = edit("KODU", QStringLiteral("Grup Kodu"), 0);
    // 15 matches the size of the KODU field, just as 30 matches ADI below.
    DBEKODU->setMaxLength(15);
    MakeUpperCaseEdit(DBEKODU);
    DBEADI = edit("ADI", QStringLiteral("Grup Adı"), 1);
    DBEADI->setMaxLength(30);
    DBCYETKISI = new TDBComboBox(panel);
    DBCYETKISI->setObjectName(QStringLiteral("DBCYETKISI"));
    // Eight items, 0 to 7, which are the levels the combo offers for YETKISI.
    for (int level = 0; level <= 7; ++level)
        DBCYETKISI->addItem(QString::number(level));
    DBCYETKISI->setDataSource(dsDBG);
    DBCYETKISI->setDataField(QStringLiteral("YETKISI"));
    auto* levelLabel = new QLabel(QStringLiteral("Yetki Seviyesi (1 Liste,2 Ekle,3 Yenile, 4 Sil)"), panel);
    levelLabel->setBuddy(DBCYETKISI);
    grid->addWidget(levelLabel, 2, 0);
    grid->addWidget(DBCYETKISI, 2, 1);
    DBCYGRUBU = new TDBCheckBox(panel);
    DBCYGRUBU->setObjectName(QStringLiteral("DBCYGRUBU"));
    DBCYGRUBU->setText(QStringLiteral("Yetki Grubudur"));
    DBCYGRUBU->setDataSource(dsDBG);
    DBCYGRUBU->setDataField(QStringLiteral("YGRUBU"));
    // Read-only, so a group cannot be turned back into a user here; the flag is set only by
    // OnNewRecord.
    DBCYGRUBU->setReadOnly(true);
    grid->addWidget(DBCYGRUBU, 3, 1);

    // Five check boxes, one for each flag of the table, in a group box spanning grid rows 0 to 3
    // of its column: column 2 for the log-in flags and column 3 for the menu flags.
    auto box = [&](const char* name, const QString& title, const Flag* flags, int column) {
        auto* g = new QGroupBox(title, panel);
        g->setObjectName(QLatin1String(name));
        auto* v = new QVBoxLayout(g);
        for (int i = 0; i < 5; ++i) {
            auto* c = new TDBCheckBox(g);
            c->setObjectName(QStringLiteral("DBC") + QLatin1String(flags[i].field));
            c->setText(QString::fromUtf8(flags[i].caption));
            c->setDataSource(dsDBG);
            c->setDataField(QLatin1String(flags[i].field));
            v->addWidget(c);
        }
        grid->addWidget(g, 0, column, 4, 1);
        return g;
    };
    GBGiris = box("GBGiris", QStringLiteral("Giriş İzinleri"), kLoginFlags, 2);
    GBQorMenu = box("GBQorMenu", QStringLiteral("QOR Menü"), kQorMenuFlags, 3);
    // Only the editor column stretches; the labels and the two boxes keep their natural widths.
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, panel);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BtnTumModuller = button("BtnTumModuller", QStringLiteral("Tüm Modülleri Ekle"));
    BtnYetkiKaldir = button("BtnYetkiKaldir", QStringLiteral("Seçili Satıdaki Tüm Yetkileri Kaldır"));
    BtnYetkiVer = button("BtnYetkiVer", QStringLiteral("Seçili Satıdaki Tüm  Yetkileri Ver"));
    buttons->addStretch(1);
    // The button row sits under everything else, in row 4 across all four columns.
    grid->addLayout(buttons, 4, 0, 1, 4);

    // The panel goes first in Panel3 only when Panel3 has a vertical box layout.
    if (auto* v = qobject_cast<QVBoxLayout*>(Panel3->layout())) v->insertWidget(0, panel);
    // The group's rights rows below, in the record page's grid.
    RDBD->setDataSource(dsYetki);
    // The rights grid both edits and inserts rights rows for the group.
    RDBD->setEditing(true);
    RDBD->setInserting(true);
}

void TFUserGrup::FormShow() {
    // The base runs first, so the list's state is settled before the rights dataset is opened on
    // it.
    TFStdDev::FormShow();
    // The rights rows follow the list from here on.
    if (!tYetki->Active() && tDBG->Active()) tYetki->Open();
}

QString TFUserGrup::groupCode() const {
    // The code of the current group, or an empty string while the list is closed.
    return tDBG->Active() ? tDBG->FieldByName(QStringLiteral("KODU"))->AsString() : QString();
}

void TFUserGrup::AddAllModules() {
    const QString path = AppPath(QStringLiteral("Users.Cfg"));
    // The file is checked before anything else, so a missing Users.Cfg raises even when the list
    // is empty.
    if (!QFile::exists(ResolvePath(path)))
        throw EUserError(Translate(QStringLiteral(
            "Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, Çalışma Parametrelerinden Form Adı Kaydet Modunu "
            "Aktif hale getiriniz.")));
    if (!tDBG->Active() || tDBG->IsEmpty()) return;
    // Pending edits to the group are posted first, so the code and level read below are the saved
    // ones.
    if (tDBG->State() != dsBrowse) tDBG->Post();
    const QString code = groupCode();
    const int level = tDBG->FieldByName(QStringLiteral("YETKISI"))->AsInteger();
    // Level-based rights apply unless the setting has been changed from its default "1"; otherwise
    // the form rows are left with the dataset's new-row values.
    const bool byLevel =
        ReadConfig(QStringLiteral("Yetkilendirme"), QStringLiteral("Hakların Sil haric hepsi TRUE gelsin"),
                   QStringLiteral("1")) == QLatin1String("1");
    if (!tYetki->Active()) tYetki->Open();
    // Exact, case-sensitive: the forms the group has a row for now.
    QSet<QString> have;
    // Collects the FORM of every rights row of this group; a repeated Users.Cfg line or an
    // existing caption is then skipped.
    for (tYetki->First(); !tYetki->Eof(); tYetki->Next())
        if (tYetki->FieldByName(QStringLiteral("KODU"))->AsString() == code)
            have.insert(tYetki->FieldByName(QStringLiteral("FORM"))->AsString());
    // Controls are disabled while rows are appended; the guard re-enables them on every way out,
    // including a thrown exception.
    tYetki->DisableControls();
    auto enable = qScopeGuard([this] { tYetki->EnableControls(); });
    // Appends one row with the group code and form, applies the rights and posts; on failure,
    // Cancel returns the dataset to browse so the next Append can start.
    auto insertRow = [&](const QString& form, const std::function<void()>& rights) {
        try {
            tYetki->Append();
            tYetki->FieldByName(QStringLiteral("KODU"))->setAsString(code);
            tYetki->FieldByName(QStringLiteral("FORM"))->setAsString(form);
            rights();
            tYetki->Post();
        } catch (const std::exception&) {
            // One row that cannot be added leaves the others to come.
            if (tYetki->State() != dsBrowse) tYetki->Cancel();
        }
    };
    for (const QString& line : ReadTextLines(path)) {
        // Empty lines and captions already present are skipped; the insert into have keeps a line
        // repeated in the file from being added twice.
        if (line.isEmpty() || have.contains(line)) continue;
        have.insert(line);
        insertRow(line, [&] {
            if (!byLevel) return;
            // Indexed in RightsColumns order; e.g. level 2 gives LISTE and EKLE true, YENILE and
            // SIL false, and the other five true.
            const bool granted[] = {level > 0, level > 1, level > 2, level > 3, true, true, true, true, true};
            for (int i = 0; i < RightsColumns().size(); ++i)
                tYetki->FieldByName(RightsColumns().at(i))->setValue(granted[i]);
        });
        // The menu row gets all nine rights, whatever the level or setting; the check above looks
        // at the plain caption only, not at the " Menu" one.
        insertRow(line + QStringLiteral(" Menu"), [&] {
            for (const QString& c : RightsColumns())
                tYetki->FieldByName(c)->setValue(true);
        });
    }
}

void TFUserGrup::BtnYetkiKaldirClick() {
    // Returns quietly on an empty list, so the empty message passed to SetAllRights is never
    // reached.
    if (!tYetki->Active() || tYetki->IsEmpty()) return;
    SetAllRights(*tYetki, false, QString());
}

void TFUserGrup::BtnYetkiVerClick() {
    if (!tYetki->Active() || tYetki->IsEmpty()) return;
    SetAllRights(*tYetki, true, QString());
}
