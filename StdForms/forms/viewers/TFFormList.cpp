/*
 * Edits the FORMLAR form definitions in a list and on a record page. The record page has edits,
 * check boxes, memo pages for scripts and designs, and a detail-table page. A second dataset,
 * tFormDetay, reads FORMDETAY for the current definition through dsDBG. It is opened in the RDBD
 * grid only when the strip below the record page is clicked. Fields that run or bind code are
 * read-only until the system password is given through BtnKodKilidi. applyScriptLock sets fields,
 * memos, locked edits, the detail dataset and RDBD's rights from one flag. It runs again whenever
 * RDBD is bound to the detail.
 */
#include "TFFormList.h"

#include "Errors.h"
#include "FsdmGlobals.h"
#include "ListFilterSql.h"
#include "RuntimeServices.h"
#include "SqlExecution.h"
#include "StdGridView.h"
#include "TDBCheckBox.h"
#include "TDBEdit.h"
#include "TDBMemo.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TField.h"
#include "Translate.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// FORMLAR as the form list edits it: name, kind, size and label.
// LGIRIS, DGIRIS and ETIKETPASIF are 0/1 flags kept as numbers.
struct Column {
    const char* name;
    DbFieldType type;
    int size;
    // The label is UTF-8 text, used both for the field's display name and for the record page's
    // label.
    const char* label;
};
// Size 0 is used for integer and memo columns. editIn then sets no maximum length for them.
const Column kColumns[] = {
    {"FORMADI", DbFieldType::String, 50, "Formun Adı"},
    {"CAPTION", DbFieldType::String, 50, "Formun Başlığı"},
    {"WSTATE", DbFieldType::Integer, 0, "Büyüklüğü (1:Normal/2:Max)"},
    {"MAXKAYIT", DbFieldType::Integer, 0, "Max Kayıt Sayısı"},
    {"LBASLIK", DbFieldType::String, 50, "Liste Başlığı"},
    {"KBASLIK", DbFieldType::String, 50, "Kayıt Başlığı"},
    {"DBASLIK", DbFieldType::String, 50, "Detay Başlığı"},
    {"LGIRIS", DbFieldType::Integer, 0, "Listeden Giriş"},
    {"DGIRIS", DbFieldType::Integer, 0, "Detaydan Giriş"},
    {"TARIHALANI", DbFieldType::String, 15, "Açılıştaki Tarih Alanı"},
    {"TABALAN", DbFieldType::String, 15, "Grup Alanı"},
    {"TABGENISLIK", DbFieldType::Integer, 0, "Grup Genişliği"},
    {"TABSQL", DbFieldType::String, 250, "Grup SQL"},
    {"TABS", DbFieldType::String, 150, "Gruplar"},
    {"ETABLENAME", DbFieldType::String, 50, "Table Adı"},
    {"ECOLUMNS", DbFieldType::String, 100, "Alanları"},
    {"EORDER", DbFieldType::String, 15, "Sıralaması"},
    {"ZORUNLUALAN", DbFieldType::String, 100, "Zorunlu Alanlar"},
    {"ETIKETLER", DbFieldType::String, 250, "ETIKETLER"},
    {"RDBDDIZAYN", DbFieldType::Memo, 0, "RDBDDIZAYN"},
    {"DBDDIZAYN", DbFieldType::Memo, 0, "DBDDIZAYN"},
    {"WIDTH", DbFieldType::Integer, 0, "WIDTH"},
    {"HEIGHT", DbFieldType::Integer, 0, "HEIGHT"},
    {"ETIKETPASIF", DbFieldType::Integer, 0, "Etiket Pasif"},
    {"EFILTER", DbFieldType::String, 150, "EFILTER"},
    {"FSCRIPT", DbFieldType::Memo, 0, "Kodlar"},
    {"SCRIPTEVENTS", DbFieldType::Memo, 0, "Metodlar"},
    {"CLASSNAME", DbFieldType::String, 50, "CLASSNAME"},
    {"TASARIMAKTIF", DbFieldType::Integer, 0, "Tasarım Aktif"},
    {"DETAYTABLO", DbFieldType::String, 30, "DETAYTABLO"},
    {"DETAYKEY", DbFieldType::String, 30, "DETAYKEY"},
    {"MASTERKEY", DbFieldType::String, 30, "MASTERKEY"},
    {"KAYITAKTIF", DbFieldType::Integer, 0, "Kayıt Sayfası Aktif"},
};

// This is a linear search returning nullptr for an unknown name. editIn uses the result without
// checking, so each field it is given must be listed here.
const Column* columnNamed(const char* name) {
    for (const Column& c : kColumns)
        if (qstrcmp(c.name, name) == 0) return &c;
    return nullptr;
}

// What runs or binds for everyone who opens the form: its script and event bindings, the
// SQL and table its list is read with (group SQL, filter, table, columns) and the class it is
// made as. Locked until the system password is given.
bool isScriptField(const QString& name) {
    // Matching is exact and case-sensitive against these seven names.
    for (const char* locked :
         {"FSCRIPT", "SCRIPTEVENTS", "TABSQL", "EFILTER", "ETABLENAME", "ECOLUMNS", "CLASSNAME"})
        if (name == QLatin1String(locked)) return true;
    return false;
}

} // namespace

TFFormList::TFFormList(QWidget* parent) : TFStdDev(parent) {
    setObjectName(QStringLiteral("FFormList"));
    setWindowTitle(QStringLiteral("Form Listesi"));
}

void TFFormList::buildComponents() {
    TFStdDev::buildComponents();
    tDBG->eTableName = QStringLiteral("FORMLAR");
    tDBG->eOrder = QStringLiteral("FORMADI");
    addFields();
    // New definitions get their defaults from tDBGNewRecord.
    tDBG->OnNewRecord = [this](TDataSet* ds) { tDBGNewRecord(ds); };
    DBG->setColumnAutoWidth(false);

    // The designed controls of the current form, read when the panel below the record page
    // is clicked.
    tFormDetay = new TDDSet(this);
    tFormDetay->setObjectName(QStringLiteral("tFormDetay"));
    tFormDetay->eTableName = QStringLiteral("FORMDETAY");
    tFormDetay->eOrder = QStringLiteral("FORMDETAYID");
    // The :FORMADI parameter, with dsDBG as the source, ties the detail rows to the current
    // FORMLAR row.
    tFormDetay->eFilter = QStringLiteral("FORMADI=:FORMADI");
    tFormDetay->setDataSource(dsDBG);
    // A new detail row takes the current definition's FORMADI, so it belongs to that form.
    tFormDetay->OnNewRecord = [this](TDataSet* ds) {
        if (TField* name = ds->FindField(QStringLiteral("FORMADI")))
            name->setAsString(tDBG->FieldByName(QStringLiteral("FORMADI"))->AsString());
    };
    dsFormDetay = new TDataSource(this);
    dsFormDetay->setObjectName(QStringLiteral("dsFormDetay"));
    dsFormDetay->setDataSet(tFormDetay);
    buildRecordPage();
    // The lock is applied after the record page exists, so the locked edits and memos it sets are
    // already built.
    applyScriptLock();
}

void TFFormList::FormCreate() {
    // Older databases made the column shorter than the group SQL the list keeps; a failure
    // only reaches the status line.
    if (IsSqlServer)
        ExecOrOpenSqlQuiet(QStringLiteral("ALTER TABLE FORMLAR ALTER COLUMN TABSQL NVARCHAR(250)"));
    TFStdDev::FormCreate();
}

void TFFormList::addFields() {
    for (const Column& c : kColumns) {
        TField* f =
            CreatePersistentField(tDBG, c.type, QLatin1String(c.name), c.size, QString::fromUtf8(c.label));
        // Memo fields stay off the list and are edited on the memo pages.
        if (c.type == DbFieldType::Memo) f->Visible = false; // on the record page only
        // Only FORMADI is required.
        f->Required = f->FieldName == QLatin1String("FORMADI");
        f->setDataSet(tDBG);
    }
}

void TFFormList::buildRecordPage() {
    auto* panel = new QWidget(Panel3);
    panel->setObjectName(QStringLiteral("PFormList"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 8, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    // Each call adds a label in column col and an edit in col+1 of the given layout. It ties the
    // edit to the field, sets the label as its buddy, and limits the length only when the column
    // has a size.
    auto editIn = [this](QWidget* parent, QGridLayout* layout, const char* field, int row, int col) {
        const Column* c = columnNamed(field);
        auto* l = new QLabel(QString::fromUtf8(c->label), parent);
        l->setObjectName(QStringLiteral("L") + QLatin1String(field));
        layout->addWidget(l, row, col);
        auto* e = new TDBEdit(parent);
        e->setObjectName(QStringLiteral("DBE") + QLatin1String(field));
        e->setDataSource(dsDBG);
        e->setDataField(QLatin1String(field));
        if (c->size > 0) e->setMaxLength(c->size);
        layout->addWidget(e, row, col + 1);
        l->setBuddy(e);
        return e;
    };
    auto edit = [&](const char* field, int row, int col) { return editIn(panel, grid, field, row, col); };
    // A check box spans the label and edit columns, since it has no label of its own.
    auto check = [&](const char* field, const char* caption, int row, int col) {
        auto* b = new TDBCheckBox(panel);
        b->setObjectName(QStringLiteral("DBC") + QLatin1String(field));
        b->setText(QString::fromUtf8(caption));
        b->setDataSource(dsDBG);
        b->setDataField(QLatin1String(field));
        grid->addWidget(b, row, col, 1, 2);
        return b;
    };

    edit("FORMADI", 0, 0);
    edit("CAPTION", 1, 0);
    edit("WSTATE", 2, 0);
    edit("MAXKAYIT", 3, 0);
    edit("LBASLIK", 4, 0);
    edit("KBASLIK", 5, 0);
    edit("DBASLIK", 6, 0);
    edit("CLASSNAME", 7, 0);
    edit("WIDTH", 8, 0);
    edit("HEIGHT", 9, 0);
    check("LGIRIS", "Listeden Giriş Yapılamasın", 10, 0);
    check("DGIRIS", "Detay Listeden Giriş Yapılamasın", 11, 0);

    edit("TARIHALANI", 0, 2);
    edit("TABALAN", 1, 2);
    edit("TABGENISLIK", 2, 2);
    edit("TABSQL", 3, 2);
    edit("TABS", 4, 2);
    edit("ETABLENAME", 5, 2);
    edit("ECOLUMNS", 6, 2);
    edit("EORDER", 7, 2);
    edit("ZORUNLUALAN", 8, 2);
    edit("ETIKETLER", 9, 2);
    edit("EFILTER", 10, 2);
    // The edits are found by their "DBE" object names. These five, together with the two script
    // memos, match the names isScriptField locks.
    for (const char* locked : {"TABSQL", "EFILTER", "ETABLENAME", "ECOLUMNS", "CLASSNAME"})
        m_lockedEdits << panel->findChild<TDBEdit*>(QStringLiteral("DBE") + QLatin1String(locked));
    check("ETIKETPASIF", "Etiket Pasif", 11, 2);
    check("TASARIMAKTIF", "Tasarım Aktif", 12, 0);
    check("KAYITAKTIF", "Kayıt Sayfası Aktif", 12, 2);
    // Only the edit columns take the extra width, while the labels keep their size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Script, event bindings, grid designs and the detail table on pages of their own.
    PCKodlar = new QTabWidget(panel);
    PCKodlar->setObjectName(QStringLiteral("PCKodlar"));
    auto memoPage = [&](const char* field, const char* caption) {
        auto* page = new QWidget(PCKodlar);
        page->setObjectName(QStringLiteral("TS") + QLatin1String(field));
        auto* box = new QVBoxLayout(page);
        box->setContentsMargins(0, 0, 0, 0);
        auto* m = new TDBMemo(page);
        m->setObjectName(QStringLiteral("DBM") + QLatin1String(field));
        m->setDataSource(dsDBG);
        m->setDataField(QLatin1String(field));
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->addWidget(m);
        PCKodlar->addTab(page, QString::fromUtf8(caption));
        return m;
    };
    DBMFSCRIPT = memoPage("FSCRIPT", "Kodlar");
    DBMSCRIPTEVENTS = memoPage("SCRIPTEVENTS", "Metodlar");
    DBMRDBDDIZAYN = memoPage("RDBDDIZAYN", "RDBDDIZAYN");
    DBMDBDDIZAYN = memoPage("DBDDIZAYN", "DBDDIZAYN");
    {
        auto* page = new QWidget(PCKodlar);
        page->setObjectName(QStringLiteral("TSDetayTablo"));
        auto* inner = new QGridLayout(page);
        editIn(page, inner, "DETAYTABLO", 0, 0);
        editIn(page, inner, "DETAYKEY", 1, 0);
        editIn(page, inner, "MASTERKEY", 2, 0);
        inner->setRowStretch(3, 1);
        PCKodlar->addTab(page, QStringLiteral("Detay Tablo"));
    }
    BtnKodKilidi = new QPushButton(QStringLiteral("Kodları Düzenle"), PCKodlar);
    BtnKodKilidi->setObjectName(QStringLiteral("BtnKodKilidi"));
    BtnKodKilidi->setAutoDefault(false);
    BtnKodKilidi->setToolTip(QStringLiteral("Kodlar ve Metodlar Sistem Şifresi İle Değiştirilebilir"));
    PCKodlar->setCornerWidget(BtnKodKilidi, Qt::TopRightCorner);
    // The tab widget fills row 13 across all four columns and takes the page's extra height.
    grid->addWidget(PCKodlar, 13, 0, 1, 4);
    grid->setRowStretch(13, 1);

    // The strip is a child of Panel3 rather than of the record panel. It acts as a button through
    // the event filter.
    PFormDetay = new QLabel(QStringLiteral("Tasarlanan Kontroller"), Panel3);
    PFormDetay->setObjectName(QStringLiteral("PFormDetay"));
    PFormDetay->setFixedHeight(14);
    PFormDetay->setAlignment(Qt::AlignCenter);
    PFormDetay->setStyleSheet(QStringLiteral("background: #c0c0c0; font-size: 8pt;"));
    PFormDetay->setCursor(Qt::PointingHandCursor);
    PFormDetay->setToolTip(QStringLiteral("Formda Tasarlanan Kontrolleri Açmak İçin Tıklayınız"));
    PFormDetay->installEventFilter(this);

    // Inside Panel3's vertical layout, the record panel (stretch 3) and the strip go above
    // whatever the layout already holds. If the layout is not vertical, neither is placed.
    if (auto* box = qobject_cast<QVBoxLayout*>(Panel3->layout())) {
        box->insertWidget(0, panel, 3);
        box->insertWidget(1, PFormDetay);
    }
    connect(BtnKodKilidi, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnKodKilidiClick(); }); });
}

void TFFormList::applyScriptLock() {
    // Each script field's ReadOnly follows the flag, so the list cells are locked as well as the
    // edits.
    for (int i = 0; i < tDBG->FieldCount(); ++i)
        if (TField* f = tDBG->Fields(i); isScriptField(f->FieldName)) f->ReadOnly = !m_scriptsUnlocked;
    // Only the script and event memos are locked, while the two design memos stay editable.
    for (TDBMemo* m : {DBMFSCRIPT, DBMSCRIPTEVENTS})
        if (m) m->setReadOnly(!m_scriptsUnlocked);
    for (TDBEdit* e : std::as_const(m_lockedEdits))
        if (e) e->setReadOnly(!m_scriptsUnlocked);
    // The designed controls carry event bindings and lookup SQL of their own.
    if (tFormDetay) tFormDetay->setReadOnly(!m_scriptsUnlocked);
    // RDBD's rights are set only while it shows the detail, so it is left as it is while it shows
    // other data.
    if (RDBD && RDBD->DataSource() == dsFormDetay) {
        RDBD->setEditing(m_scriptsUnlocked);
        RDBD->setInserting(m_scriptsUnlocked);
        RDBD->setDeleting(m_scriptsUnlocked);
    }
    // The button is disabled once the lock is lifted, because unlocking cannot be undone in this
    // form.
    if (BtnKodKilidi) BtnKodKilidi->setEnabled(!m_scriptsUnlocked);
}

void TFFormList::BtnKodKilidiClick() {
    // Unlocking is one-way. A failed password check leaves everything locked.
    if (m_scriptsUnlocked || !SystemPasswordCheck()) return;
    m_scriptsUnlocked = true;
    applyScriptLock();
}

void TFFormList::tDBGNewRecord(TDataSet* ds) {
    // CLASSNAME is a script field and may be read-only here. The rollback opens it for this one
    // write and restores ReadOnly when the block ends.
    TField* className = ds->FieldByName(QStringLiteral("CLASSNAME"));
    {
        // The default class of a new definition, not a user's change.
        const QScopedValueRollback<bool> open(className->ReadOnly, false);
        className->setAsString(QStringLiteral("TFStdDev"));
    }
    // The list's record count, which is kept as text, goes in as a number.
    ds->FieldByName(QStringLiteral("MAXKAYIT"))
        ->setAsInteger(ListFilterSql::RowLimit(StdRecordCount, false).toInt());
    // New definitions start with the design active.
    ds->FieldByName(QStringLiteral("TASARIMAKTIF"))->setAsInteger(1);
}

void TFFormList::PFormDetayClick() {
    // Nothing happens unless both the detail grid and its container exist.
    if (!RDBD || !cxStdRGrid) return;
    if (RDBD->DataSource() != dsFormDetay) RDBD->setDataSource(dsFormDetay);
    // The detail is opened once and then follows the current FORMLAR row.
    if (!tFormDetay->Active()) tFormDetay->Open();
    if (RDBD->columnCount() == 0) RDBD->createDefaultColumns();
    // The lock is applied again now that RDBD is bound to dsFormDetay, so its rights match the
    // flag.
    applyScriptLock();
    cxStdRGrid->show();
}

bool TFFormList::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the strip opens the detail. It returns true so the base filter
    // does not see the event.
    if (watched == PFormDetay && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        RunGuarded([this] { PFormDetayClick(); });
        return true;
    }
    return TFStdDev::eventFilter(watched, event);
}
