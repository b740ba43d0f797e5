/*
 * Edits the USER rows that are not groups, one user at a time on a record page of data-aware edits
 * and lookup combos. The group, language, default branch and depot names come from four lookup
 * lists: tGrup holds the group rows of the same table, tDepo holds depots refiltered by the user's
 * branch codes, tDil is read from the setup database, and the branches are the module's tSube. The
 * password box is bound to no field. BeforePost writes its text through UserPasswords, and it
 * empties when the record moves or the set leaves edit or insert. Its read-only state follows
 * passwordMayChange, checked again on each state change and before each input event. The group and
 * branch buttons open a group form or a branch picker and write the choice back onto the record.
 */
#include "TFUser.h"

#include "Errors.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "ProgramDate.h"
#include "RuntimeServices.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "TDBEdit.h"
#include "TDBLookupComboBox.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFSDM.h"
#include "TField.h"
#include "Translate.h"
#include "UiServices.h"
#include "UpperCaseEdit.h"
#include "UserPasswords.h"
#include "UserRightsEditing.h"
#include "UserRowRules.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFUser::TFUser(QWidget* parent) : TFStdDev(parent) {
    setObjectName(QStringLiteral("FUser"));
    setWindowTitle(QStringLiteral("Kullanıcı Tanımları"));
    resize(900, 600);
}

void TFUser::FormCreate() {
    // The hash column, when the table has one, travels with the record the password is set
    // on. Added before any opener opens the list.
    if (FSDM) {
        // EnsureHashColumn runs before HasHashColumn is asked, so in hashed mode the hidden field
        // is added even to a table that lacked the column.
        if (UserPasswords::HashedMode(*FSDM->DB)) UserPasswords::EnsureHashColumn(*FSDM->DB);
        if (UserPasswords::HasHashColumn(*FSDM->DB))
            AddEditorField(tDBG, QStringLiteral("SIFREHASH"), DbFieldType::String, 128)->Visible = false;
    }
    TFStdDev::FormCreate();
    // Open before any opener opens the list, so that its first records show their names.
    openLookups();
}

void TFUser::buildComponents() {
    TFStdDev::buildComponents();
    tDBG->eTableName = QStringLiteral("USER");
    // A NULL YGRUBU counts as a user. tGrup's YGRUBU<>0 is not true for NULL in SQL, so such rows
    // appear in one list only.
    tDBG->eFilter = QStringLiteral("(YGRUBU IS NULL OR YGRUBU=0)");
    tDBG->eOrder = QStringLiteral("KODU");
    tGrup = new TDDSet(this);
    tGrup->setObjectName(QStringLiteral("tGrup"));
    tGrup->eTableName = QStringLiteral("USER");
    tGrup->eFilter = QStringLiteral("YGRUBU<>0");
    tGrup->eOrder = QStringLiteral("KODU");
    tDepo = new TDDSet(this);
    tDepo->setObjectName(QStringLiteral("tDepo"));
    tDepo->eTableName = QStringLiteral("DEPO");
    tDepo->eOrder = QStringLiteral("DEPOADI");
    dsDepo = new TDataSource(this);
    dsDepo->setDataSet(tDepo);
    tDil = new TDDSet(this);
    tDil->setObjectName(QStringLiteral("tDil"));
    tDil->setCommandText(QStringLiteral("SELECT LANGCODE, LANGNAME FROM LANGCODE ORDER BY LANGNAME"));
    tDil->eNotClrCT = true;
    if (FSDM) tDil->setConnection(FSDM->DBSetup);
    dsDil = new TDataSource(this);
    dsDil->setDataSet(tDil);
    dsSube = new TDataSource(this);
    if (FSDM) dsSube->setDataSet(FSDM->tSube);
    addFields();
    buildRecordPage();
    // The typed password goes with the record; the box empties whenever another record shows.
    tDBG->BeforePost = [this](TDataSet* ds) {
        // The typed password is set first, so UserRowBeforePost runs on a record that already
        // carries it.
        storeTypedPassword();
        UserRowBeforePost(*ds);
    };
    // Before a user row is deleted, DeleteUserRights runs on it.
    tDBG->BeforeDelete = [](TDataSet* ds) { DeleteUserRights(*ds); };
    connect(tDBG, &TDataSet::RecordMoved, ESifre, &QLineEdit::clear);
    // As a data-aware box: typing starts the edit, and where none may start the box takes
    // nothing, so that nothing typed is dropped by a save that has no edit to post.
    ESifre->installEventFilter(this);
    connect(ESifre, &QLineEdit::textEdited, this, [this] { RunGuarded([this] { SifreEdited(); }); });
    connect(dsDBG, &TDataSource::StateChange, this, [this] {
        const TDataSetState s = dsDBG->State();
        // A post or a cancel empties the box, so a typed password from a cancelled edit never
        // reaches a later post.
        if (s != dsEdit && s != dsInsert) ESifre->clear();
        updatePasswordReadOnly();
    });
    connect(tDBG, &TDataSet::DataChange, this, [this](TField* f) {
        // A null field is treated as a change to every field, as when another record is shown, so
        // both the group name and the depot list follow.
        if (!f || f->FieldName == QLatin1String("GRUBU")) showGroupName();
        // As the branch box's change: a new value or another record shown.
        if (!f || f->FieldName == QLatin1String("SKODU")) RunGuarded([this] { SubelerChange(); });
    });
}

void TFUser::addFields() {
    AddEditorField(tDBG, QStringLiteral("KODU"), DbFieldType::String, 15, QStringLiteral("Kodu"));
    AddEditorField(tDBG, QStringLiteral("ADI"), DbFieldType::String, 30, QStringLiteral("Adı"));
    AddEditorField(tDBG, QStringLiteral("GOREVI"), DbFieldType::String, 15, QStringLiteral("Görevi"));
    AddEditorField(tDBG, QStringLiteral("DEPT"), DbFieldType::String, 15, QStringLiteral("Departman"));
    // Kept out of the list: the stored password or its sentinel is nobody's to read.
    AddEditorField(tDBG, QStringLiteral("SIFRESI"), DbFieldType::String, 15, QStringLiteral("Şifresi"))
        ->Visible = false;
    AddEditorField(tDBG, QStringLiteral("YETKISI"), DbFieldType::Smallint, 0, QStringLiteral("Yetkisi"));
    AddEditorField(tDBG, QStringLiteral("DIL"), DbFieldType::String, 15, QStringLiteral("Dil"));
    AddEditorField(tDBG, QStringLiteral("GRUBU"), DbFieldType::String, 15, QStringLiteral("Grubu"));
    AddEditorField(tDBG, QStringLiteral("YGRUBU"), DbFieldType::Boolean, 0, QStringLiteral("YetkiGrubudur"))
        ->Visible = false;
    AddEditorField(tDBG, QStringLiteral("SKODU"), DbFieldType::String, 50, QStringLiteral("Şubeler"));
    AddEditorField(tDBG, QStringLiteral("SUBEID"), DbFieldType::Integer, 0, QStringLiteral("SubeID"));
    AddEditorField(tDBG, QStringLiteral("DEPOID"), DbFieldType::Integer)->Visible = false;
    // Each lookup field takes the record's key field, finds the matching key in its list and shows
    // the result field. For example, a GRUBU equal to a group's KODU shows that group's ADI.
    TField* group = AddEditorLookupField(tDBG, QStringLiteral("GRUPADI"), 30, QStringLiteral("Grup Adı"));
    group->KeyFields = QStringLiteral("GRUBU");
    group->LookupDataSet = tGrup;
    group->LookupKeyFields = QStringLiteral("KODU");
    group->LookupResultField = QStringLiteral("ADI");
    TField* branch = AddEditorLookupField(tDBG, QStringLiteral("SUBEKODU"), 10, QStringLiteral("Şube"));
    branch->KeyFields = QStringLiteral("SUBEID");
    // Without FSDM the branch lookup has no list, so SUBEKODU stays empty.
    branch->LookupDataSet = FSDM ? FSDM->tSube : nullptr;
    branch->LookupKeyFields = QStringLiteral("SUBEID");
    branch->LookupResultField = QStringLiteral("SUBEKODU");
    TField* depot = AddEditorLookupField(tDBG, QStringLiteral("DEPOADI"), 50, QStringLiteral("Depo"));
    depot->KeyFields = QStringLiteral("DEPOID");
    depot->LookupDataSet = tDepo;
    depot->LookupKeyFields = QStringLiteral("DEPOID");
    depot->LookupResultField = QStringLiteral("DEPOADI");
}

void TFUser::buildRecordPage() {
    auto* panel = new QWidget(Panel3);
    panel->setObjectName(QStringLiteral("PUser"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    int row = 0;
    auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, panel);
        l->setBuddy(buddy);
        grid->addWidget(l, row, 0);
        return l;
    };
    // Each edit and its label share the current row. row advances only after the edit is placed.
    auto edit = [&](const char* field, const QString& text, int size) {
        auto* e = new TDBEdit(panel);
        e->setObjectName(QStringLiteral("DBE") + QLatin1String(field));
        e->setDataSource(dsDBG);
        e->setDataField(QLatin1String(field));
        e->setMaxLength(size);
        label(text, e)->setObjectName(QStringLiteral("L") + QLatin1String(field));
        grid->addWidget(e, row++, 1);
        return e;
    };
    auto lookup = [&](const char* field, const QString& text, TDataSource* list, const char* key,
                      const char* shown) {
        auto* c = new TDBLookupComboBox(panel);
        c->setObjectName(QStringLiteral("DBL") + QLatin1String(field));
        c->ListSource = list;
        c->KeyField = QLatin1String(key);
        c->ListField = QLatin1String(shown);
        c->setDataSource(dsDBG);
        c->setDataField(QLatin1String(field));
        label(text, c)->setObjectName(QStringLiteral("L") + QLatin1String(field));
        grid->addWidget(c, row++, 1);
        return c;
    };
    // A button goes at row - 1, next to the edit just added. It takes no focus and is no
    // auto-default, so Tab order and Enter are left to the edits.
    auto smallButton = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, panel);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, row - 1, 2);
        return b;
    };

    DBEKODU = edit("KODU", QStringLiteral("Kodu"), 15);
    MakeUpperCaseEdit(DBEKODU);
    DBEADI = edit("ADI", QStringLiteral("Adı"), 30);
    ESifre = new QLineEdit(panel);
    ESifre->setObjectName(QStringLiteral("ESifre"));
    ESifre->setEchoMode(QLineEdit::Password);
    ESifre->setPlaceholderText(Translate(QStringLiteral("Değiştirmek için yeni şifreyi yazınız")));
    // As the log-in takes it: upper case by the Turkish rules, at most 15.
    MakeUpperCaseEdit(ESifre);
    ESifre->setMaxLength(UserPasswords::kMaxLength);
    label(QStringLiteral("Şifresi"), ESifre)->setObjectName(QStringLiteral("LSIFRESI"));
    grid->addWidget(ESifre, row++, 1);
    DBEGRUBU = edit("GRUBU", QStringLiteral("Yetki Grubu"), 15);
    MakeUpperCaseEdit(DBEGRUBU);
    BtnGrup = smallButton("BtnGrup", QStringLiteral("Grup"), QStringLiteral("Grubu Göster veya Seç"));
    LGrupAdi = new QLabel(panel);
    LGrupAdi->setObjectName(QStringLiteral("LGrupAdi"));
    LGrupAdi->setToolTip(QStringLiteral("Grup Adı"));
    // The group name sits in column 3 of the group row, beside the button.
    grid->addWidget(LGrupAdi, row - 1, 3);
    DBEGOREVI = edit("GOREVI", QStringLiteral("Görevi"), 15);
    DBEDEPT = edit("DEPT", QStringLiteral("Departman"), 15);
    DBLDIL = lookup("DIL", QStringLiteral("Dil"), dsDil, "LANGCODE", "LANGNAME");
    DBLSUBEID = lookup("SUBEID", QStringLiteral("Varsayılan Şube"), dsSube, "SUBEID", "SUBEKODU");
    DBESKODU = edit("SKODU", QStringLiteral("Çalışabildiği Şubeler"), 50);
    BtnSubeler = smallButton("BtnSubeler", QStringLiteral("..."), QStringLiteral("Şubeleri Seç"));
    DBLDEPOID = lookup("DEPOID", QStringLiteral("Depo"), dsDepo, "DEPOID", "DEPOADI");
    // Spare width goes to the edit column and the group-name column. Spare height goes to the
    // empty row below the last one, so the rows stay packed at the top.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);

    // The panel goes at the top of Panel3 only when that layout is a QVBoxLayout.
    if (auto* box = qobject_cast<QVBoxLayout*>(Panel3->layout())) box->insertWidget(0, panel);
    connect(BtnGrup, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnGrupClick(); }); });
    connect(BtnSubeler, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnSubelerClick(); }); });
}

void TFUser::FormShow() {
    TFStdDev::FormShow();
    showGroupName();
}

void TFUser::openLookups() {
    if (!FSDM) return;
    // A failed open of tSube falls back to ReopenDataSet, and an error there is not caught here.
    try {
        if (!FSDM->tSube->Active()) FSDM->tSube->Open();
    } catch (const std::exception&) {
        ReopenDataSet(FSDM->tSube);
    }
    // The other lists only name things: one that cannot be read leaves its names empty.
    for (TDDSet* list : {tGrup, tDepo, tDil}) {
        try {
            if (!list->Active()) list->Open();
        } catch (const std::exception&) {
        }
    }
}

void TFUser::showGroupName() {
    // When the set is closed or has no GRUPADI field, the label empties.
    TField* f = tDBG->Active() ? tDBG->FindField(QStringLiteral("GRUPADI")) : nullptr;
    LGrupAdi->setText(f ? f->AsString() : QString());
}

bool TFUser::passwordMayChange() const {
    if (!tDBG->Active()) return false;
    const TDataSetState s = dsDBG->State();
    if (s == dsEdit || s == dsInsert) return true;
    // Browsing allows typing only when AutoEdit is on, the set can be modified and has a record.
    // An empty list keeps the box read-only, since no record could go into edit.
    return s == dsBrowse && dsDBG->AutoEdit && tDBG->CanModify() && !tDBG->IsEmpty();
}

void TFUser::updatePasswordReadOnly() {
    ESifre->setReadOnly(!passwordMayChange());
}

void TFUser::SifreEdited() {
    if (dsDBG->State() == dsEdit || dsDBG->State() == dsInsert) return;
    // When Edit refuses, the typed text is dropped and the box locks again, so nothing waits for a
    // post that cannot come.
    if (!dsDBG->Edit()) {
        ESifre->clear();
        updatePasswordReadOnly();
    }
}

bool TFUser::eventFilter(QObject* watched, QEvent* event) {
    // AutoEdit changes without a signal ("Gör" turns it off): the box asks before every input.
    if (watched == ESifre) switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::MouseButtonPress:
            updatePasswordReadOnly();
            break;
        default:
            break;
        }
    // The base filter still runs for every object and event.
    return TFStdDev::eventFilter(watched, event);
}

void TFUser::storeTypedPassword() {
    const QString typed = ESifre->text();
    // An empty box leaves the stored password as it was, so saving other changes keeps the old
    // password.
    if (typed.isEmpty()) return;
    UserPasswords::SetOnRecord(*tDBG, typed);
    // Cleared once stored, so a second post does not set it again.
    ESifre->clear();
}

void TFUser::BtnGrupClick() {
    const QString group = tDBG->Active() ? tDBG->FieldByName(QStringLiteral("GRUBU"))->AsString() : QString();
    const TFormClass groups = FindFormClass(QStringLiteral("TFUserGrup"));
    QPointer<QWidget> form;
    // With a group set, the groups form opens on that group (KODU quoted). Without one, the form
    // opens for selection, and a chosen key goes into GRUBU after the record is put into edit.
    if (!group.isEmpty()) {
        OpenForm(groups, form, 1, "KODU=" + QuoteSql(group), true);
    } else if (OpenFormForSelect(groups, form) == mrChosen) {
        if (tDBG->State() == dsBrowse) tDBG->Edit();
        tDBG->FieldByName(QStringLiteral("GRUBU"))->setAsString(SelectedKey);
    }
    // Requery makes a group added or renamed in the groups form show in the name label.
    tGrup->Requery();
    showGroupName();
}

void TFUser::BtnSubelerClick() {
    // The record goes into edit first, so the picked codes can be set on it.
    if (tDBG->State() == dsBrowse) tDBG->Edit();
    TField* codes = tDBG->FieldByName(QStringLiteral("SKODU"));
    const SqlDialect& d = Dialect();
    // Each picker row is the branch code, a space and its name, joined by the dialect's concat.
    // The current SKODU is passed in, and the result replaces it.
    const QString sql =
        "SELECT " + d.concat({QStringLiteral("SUBEKODU"), QStringLiteral("' '"), QStringLiteral("SUBEADI")}) +
        " FROM SUBELER ";
    codes->setAsString(PickFromList(sql, codes->AsString()));
}

void TFUser::SubelerChange() {
    if (!tDBG->Active()) return;
    const QString codes = tDBG->FieldByName(QStringLiteral("SKODU"))->AsString();
    // tDepo is closed before its filter changes, so the next open reads with the new branch
    // filter.
    tDepo->Close();
    if (!codes.isEmpty()) tDepo->eFilter = BranchFilterSql(codes);
    // When the depot list cannot be opened, it stays closed and the combo offers nothing.
    try {
        tDepo->Open();
    } catch (const std::exception&) {
    }
    DBLDEPOID->refreshList();
}
