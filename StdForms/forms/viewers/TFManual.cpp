/*
 * Edits the MANUAL table as a standard record form, listed by KONUNO. The list shows index, title
 * and page number. The record page adds a text tab bound to METIN and a picture tab bound to
 * RESIM. The paste button and the Del key on the picture both first put a browsed record into edit
 * through editBrowsedRecord, then change RESIM.
 */
#include "TFManual.h"

#include "Errors.h"
#include "TDBEdit.h"
#include "TDBImage.h"
#include "TDBMemo.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TField.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFManual::TFManual(QWidget* parent) : TFStdAdo(parent) {
    setObjectName(QStringLiteral("FManual"));
    setWindowTitle(QStringLiteral("Manual"));
}

void TFManual::buildComponents() {
    // The base runs first because it creates tDBG, dsDBG and Panel3.
    TFStdAdo::buildComponents();
    tDBG->eTableName = QStringLiteral("MANUAL");
    tDBG->eOrder = QStringLiteral("KONUNO");
    addFields();
    buildPages();
}

void TFManual::addFields() {
    struct Column {
        const char* name;
        DbFieldType type;
        int size;
        const char* label;
        bool listed;
    };
    // KONUID is the hidden key. SAYFANO is numeric, so it gets no size and no length limit on its
    // edit.
    const Column columns[] = {
        {"KONUID", DbFieldType::AutoInc, 0, "KONUID", false},
        {"KONUNO", DbFieldType::String, 15, "Index", true},
        {"KONU", DbFieldType::String, 255, "Konu", true},
        {"SAYFANO", DbFieldType::BCD, 0, "Sayfa", true},
        {"METIN", DbFieldType::Memo, 0, "Metin", false},
        {"RESIM", DbFieldType::Graphic, 0, "Resim", false},
    };
    for (const Column& c : columns) {
        TField* f =
            CreatePersistentField(tDBG, c.type, QLatin1String(c.name), c.size, QString::fromUtf8(c.label));
        f->Visible = c.listed; // text and picture belong to the record page
        f->setDataSet(tDBG);
    }
}

void TFManual::buildPages() {
    auto* panel = new QWidget(Panel3);
    panel->setObjectName(QStringLiteral("PManual"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 8, 8, 8);
    // A maxLength of 0 leaves the edit unlimited. The limits 15 and 255 passed below match the
    // sizes of KONUNO and KONU.
    auto edit = [&](const char* field, const char* caption, int row, int maxLength) {
        auto* l = new QLabel(QString::fromUtf8(caption), panel);
        l->setObjectName(QStringLiteral("L") + QLatin1String(field));
        grid->addWidget(l, row, 0);
        auto* e = new TDBEdit(panel);
        e->setObjectName(QStringLiteral("DBE") + QLatin1String(field));
        e->setDataSource(dsDBG);
        e->setDataField(QLatin1String(field));
        if (maxLength > 0) e->setMaxLength(maxLength);
        grid->addWidget(e, row, 1);
        l->setBuddy(e);
        return e;
    };
    DBEKONUNO = edit("KONUNO", "Index", 0, 15);
    DBEKONU = edit("KONU", "Konu", 1, 255);
    DBESAYFANO = edit("SAYFANO", "Sayfa", 2, 0);

    PCSayfa = new QTabWidget(panel);
    PCSayfa->setObjectName(QStringLiteral("PCSayfa"));
    TSMetin = new QWidget(PCSayfa);
    TSMetin->setObjectName(QStringLiteral("TSMetin"));
    auto* metinBox = new QVBoxLayout(TSMetin);
    metinBox->setContentsMargins(0, 0, 0, 0);
    DBMMETIN = new TDBMemo(TSMetin);
    DBMMETIN->setObjectName(QStringLiteral("DBMMETIN"));
    DBMMETIN->setDataSource(dsDBG);
    DBMMETIN->setDataField(QStringLiteral("METIN"));
    metinBox->addWidget(DBMMETIN);
    PCSayfa->addTab(TSMetin, QStringLiteral("Metin"));

    TSResim = new QWidget(PCSayfa);
    TSResim->setObjectName(QStringLiteral("TSResim"));
    auto* resimBox = new QVBoxLayout(TSResim);
    resimBox->setContentsMargins(0, 0, 0, 0);
    DBIRESIM = new TDBImage(TSResim);
    DBIRESIM->setObjectName(QStringLiteral("DBIRESIM"));
    DBIRESIM->setDataSource(dsDBG);
    DBIRESIM->setDataField(QStringLiteral("RESIM"));
    DBIRESIM->setToolTip(QStringLiteral("Del : Resmi Sil"));
    // The filter lets this form see Del before the picture control does.
    DBIRESIM->installEventFilter(this);
    resimBox->addWidget(DBIRESIM, 1);
    BtnHafizadanAl = new QPushButton(QStringLiteral("Hafızadan Al"), TSResim);
    BtnHafizadanAl->setObjectName(QStringLiteral("BtnHafizadanAl"));
    BtnHafizadanAl->setAutoDefault(false);
    resimBox->addWidget(BtnHafizadanAl, 0, Qt::AlignLeft);
    PCSayfa->addTab(TSResim, QStringLiteral("Resim"));
    grid->addWidget(PCSayfa, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    // Goes above what the base already put in Panel3, with stretch 3.
    if (auto* box = qobject_cast<QVBoxLayout*>(Panel3->layout())) box->insertWidget(0, panel, 3);
    connect(BtnHafizadanAl, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnHafizadanAlClick(); }); });
}

void TFManual::editBrowsedRecord() {
    // Only a browsed, non-empty, open record is put into edit; a record already in edit or insert
    // stays as it is.
    if (tDBG->Active() && tDBG->State() == dsBrowse && !tDBG->IsEmpty()) tDBG->Edit();
}

void TFManual::BtnHafizadanAlClick() {
    editBrowsedRecord();
    DBIRESIM->PasteFromClipboard();
}

void TFManual::DBIRESIMDelete() {
    editBrowsedRecord();
    DBIRESIM->ClearPicture();
}

bool TFManual::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBIRESIM && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain Del counts; Shift+Del and other combinations pass on. Returning true keeps
        // the picture control from also handling the key.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            RunGuarded([this] { DBIRESIMDelete(); });
            return true;
        }
    }
    return TFStdAdo::eventFilter(watched, event);
}
