/*
 * Builds the form's grids from a sectioned layout file and writes the file's first version.
 * AlanlariOku is the entry point. When the file has no "Alanlar" keys yet, it records the main
 * list's columns and required fields and stops. Otherwise it reads the date filter, required
 * fields, captions and read-only flags, rebuilds DBG's columns from the file, and loads the two
 * detail grids, first filling an empty detail section from the grid. Every column built passes
 * through SetupColumn, which styles it by its field's type and kind and, for DBG, adds a filter
 * edit.
 */
#include "TFStdAdo.h"

#include "Errors.h"
#include "RecordFormColumns.h"
#include "StatusText.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TField.h"
#include "TnmLayout.h"
#include "Translate.h"
#include "WorkstationFormat.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScopeGuard>

using namespace RecordFormColumns;

namespace {

const QColor kMaroon(0x80, 0, 0);

// Titles of the grids: Arial 9, the list's bold; where Arial is missing the platform
// substitutes a family of its own.
void setTitleFont(StdGridColumn* c, bool bold) {
    QFont f(QStringLiteral("Arial"), 9);
    f.setBold(bold);
    c->HeaderFont = f;
    c->HasHeaderFont = true;
}

// Number types are right-aligned in SetupColumn; other types, Boolean included, keep the column's
// alignment.
bool isNumberColumnKind(const TField* f) {
    switch (f->DataType()) {
    case DbFieldType::Smallint:
    case DbFieldType::Integer:
    case DbFieldType::Float:
    case DbFieldType::Currency:
    case DbFieldType::AutoInc:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// The layout file

void TFStdAdo::fillColumnsFromGrid(TnmLayout& layout, const QString& section, StdGridView* grid) {
    TDataSet* ds = grid->dataSet();
    if (!ds) return;
    // A closed dataset is opened only so default columns can be made from its fields, then closed
    // again. Each column is written under its field name as its caption and width.
    const bool wasOpen = ds->Active();
    if (!wasOpen) ds->Open();
    if (grid->columnCount() == 0) grid->createDefaultColumns();
    for (StdGridColumn* c : grid->columns())
        layout.ini().setValue(section, c->FieldName(), TnmLayout::columnValue(c->Caption(), c->Width()));
    layout.save();
    if (!wasOpen) ds->Close();
}

// Making the first column of an empty grid over an open dataset lets the grid add columns
// for every field first: only the layout's columns stay.
static void keepOnly(StdGridView* grid, const QList<StdGridColumn*>& made) {
    // This iterates over a copy, since removeColumn changes the grid's column list.
    for (StdGridColumn* c : QList<StdGridColumn*>(grid->columns()))
        if (!made.contains(c)) grid->removeColumn(c);
}

void TFStdAdo::loadGridColumns(TnmLayout& layout, const QString& section, StdGridView* grid,
                               const QColor& title) {
    grid->clearColumns();
    QList<StdGridColumn*> made;
    // It makes one column per key, in the section's order. In RDBD the column named by
    // EditButtonColumn gets the ellipsis button, so EditButtonColumn must be read before this is
    // called.
    for (const QString& key : layout.keys(section)) {
        const TnmLayout::Column col = TnmLayout::parseColumn(layout.value(section, key));
        StdGridColumn* c = grid->createColumn(key);
        made << c;
        setTitleFont(c, false);
        c->setCaption(col.title);
        c->setWidth(col.width);
        c->HeaderColor = title;
        c->HeaderTextColor = Qt::white;
        if (grid == RDBD && key.toUpper() == EditButtonColumn) c->EllipsisButton = true;
    }
    keepOnly(grid, made);
    // Setup runs by index after keepOnly, so the indexes match the columns that stayed.
    for (int i = 0; i < grid->columnCount(); ++i)
        SetupColumn(grid, i);
}

void TFStdAdo::AlanlariOku() {
    const QString path = LayoutFile();
    TnmLayout layout(path);
    TDataSet* list = listData();
    auto* dd = qobject_cast<TDDSet*>(list);
    // The create handler has already written its two settings into the file: a first run is
    // one without columns yet.
    if (!layout.exists() || layout.keys(QStringLiteral("Alanlar")).isEmpty()) {
        // First run: the columns and the required fields only; nothing else applies yet.
        if (!list) return;
        // A closed list opens with filter 1=0, so it gives fields and no rows. The scope guard
        // closes it and restores the filter on every way out, including when the save below
        // throws.
        const bool wasOpen = list->Active();
        const QString filter = dd ? dd->eFilter : QString();
        if (!wasOpen) {
            if (dd) {
                dd->eFilter = QStringLiteral("1=0");
                dd->setCommandText(QString());
            }
            list->Open();
        }
        auto restore = qScopeGuard([&] {
            if (!wasOpen) {
                list->Close();
                if (dd) {
                    dd->eFilter = filter;
                    dd->setCommandText(QString());
                }
            }
        });
        if (DBG->columnCount() == 0) DBG->createDefaultColumns();
        // The field's display label is preferred as the title; a column without a field keeps its
        // caption.
        for (StdGridColumn* c : DBG->columns()) {
            TField* f = c->Field();
            layout.ini().setValue(QStringLiteral("Alanlar"), c->FieldName(),
                                  TnmLayout::columnValue(f ? f->DisplayLabel() : c->Caption(), c->Width()));
        }
        // Required fields are written with the column caption, not the display label.
        for (StdGridColumn* c : DBG->columns())
            if (TField* f = c->Field(); f && f->Required)
                layout.ini().setValue(QStringLiteral("Zorunlu Alanlar"), c->FieldName(), c->Caption());
        if (!layout.save()) throw EUserError(Translate(QStringLiteral("Dosya yazılamadı : ")) + path);
        return;
    }

    clearFilterEdits();
    DateFilterOn = false;
    const QString genel = QStringLiteral("Genel");
    // The date settings are read only when the switch is 1. Otherwise DateField and
    // DateFilterWithTime keep whatever they held, and DateFilterOn stays false.
    if (layout.read(genel, QStringLiteral("Tarih Filitresi Aktif"), QStringLiteral("0")) ==
        QLatin1String("1")) {
        DateFilterOn = true;
        DateField =
            layout.read(genel, QStringLiteral("Tablodaki Tarih Alaninin Adi"), QStringLiteral("TARIH"))
                .toUpper();
        DateFilterWithTime =
            layout.read(genel, QStringLiteral("Tablodaki Tarih Filtresi Alanı Saat Bilgisi İçeriyor"),
                        QStringLiteral("0")) == QLatin1String("1");
        cbTarihFiltreVar->setVisible(true);
    }
    RequiredFields = layout.keys(QStringLiteral("Zorunlu Alanlar"));

    // Fields for the columns: a closed list without fields opens empty meanwhile.
    bool opened = false;
    QString filter;
    // The list is opened only when it is closed and has no fields. A failed open goes to the
    // status line and the build goes on, so SetupColumn then reports each column whose field is
    // missing.
    if (list && !list->Active() && list->FieldCount() == 0) {
        filter = dd ? dd->eFilter : QString();
        if (dd) {
            dd->eFilter = QStringLiteral("1=0");
            dd->setCommandText(QString());
        }
        try {
            list->Open();
            opened = true;
        } catch (const std::exception& e) {
            StatusText(ExceptionMessage(e), 0);
        }
    }
    rememberListFields();
    // After the open: a grid without columns of its own makes them for the fields it opens on.
    DBG->clearColumns();
    FilterLeft = 13;
    QList<StdGridColumn*> made;
    for (const QString& key : layout.keys(QStringLiteral("Alanlar"))) {
        const TnmLayout::Column col = TnmLayout::parseColumn(layout.value(QStringLiteral("Alanlar"), key));
        StdGridColumn* c = DBG->createColumn(key);
        setTitleFont(c, true);
        c->setCaption(col.title);
        c->setWidth(col.width);
        c->HeaderColor = kMaroon;
        made << c;
    }
    keepOnly(DBG, made);
    // The white title text is set after SetupColumn, so it replaces the yellow or blue that
    // SetupColumn gives lookup and calculated columns in DBG.
    for (int i = 0; i < DBG->columnCount(); ++i) {
        SetupColumn(DBG, i);
        DBG->column(i)->HeaderTextColor = Qt::white;
    }
    if (opened) {
        list->Close();
        if (dd) {
            dd->eFilter = filter;
            dd->setCommandText(QString());
        }
    }

    const QString title = QStringLiteral("Başlık");
    ListCaption = layout.read(title, QStringLiteral("Liste Başlığı"), windowTitle());
    RecordCaption = layout.read(title, QStringLiteral("Kart Başlığı"), windowTitle());
    DetailCaption = layout.read(title, QStringLiteral("Detay Başlığı"), windowTitle());
    const bool listReadOnly = layout.read(genel, QStringLiteral("Listeden Bilgi Girilemesin"),
                                          QStringLiteral("0")) == QLatin1String("1");
    // The flag is written back, so the key stands in the file with its value even when it was read
    // as the default.
    layout.write(genel, QStringLiteral("Listeden Bilgi Girilemesin"), listReadOnly ? "1" : "0");
    DBG->setEditing(!listReadOnly);

    if (!DBD) BtnDetay->setEnabled(false);
    if (DBD && DBD->DataSource()) {
        const bool ro = layout.read(genel, QStringLiteral("Detay Listeden Bilgi Girilemesin"),
                                    QStringLiteral("0")) == QLatin1String("1");
        layout.write(genel, QStringLiteral("Detay Listeden Bilgi Girilemesin"), ro ? "1" : "0");
        DBD->setEditing(!ro);
        // An empty detail section is filled from the grid's own columns before it is loaded.
        if (layout.keys(QStringLiteral("Detay Alanlar")).isEmpty())
            fillColumnsFromGrid(layout, QStringLiteral("Detay Alanlar"), DBD);
        loadGridColumns(layout, QStringLiteral("Detay Alanlar"), DBD, QColor(0, 0, 0x80));
    }
    if (RDBD && RDBD->DataSource()) {
        const QString section = QStringLiteral("Record Form Detay Alanlar");
        if (layout.keys(section).isEmpty()) fillColumnsFromGrid(layout, section, RDBD);
        const QStringList keys = layout.keys(section);
        const QString params = QStringLiteral("Record Form Detay Parametreleri");
        // The defaults are the section's first key for the edit button column and its second for
        // the auto-open one. With fewer keys, QList::value gives a default-constructed string.
        EditButtonColumn =
            layout.read(params, QStringLiteral("Edit Buton Kolonu"), keys.value(0).toUpper()).toUpper();
        AutoOpenColumn =
            layout.read(params, QStringLiteral("Otomatik Acilacak Kolon"), keys.value(1).toUpper()).toUpper();
        loadGridColumns(layout, section, RDBD, QColor(0, 0, 0xFF));
    }
    LoadTabSettings();
}

void TFStdAdo::SetupColumn(StdGridView* grid, int columnIndex) {
    StdGridColumn* c = grid->column(columnIndex);
    if (!c) return;
    TDataSet* ds = grid->dataSet();
    TField* f = ds ? ds->FindField(c->FieldName()) : nullptr;
    if (!f) {
        // A field the dataset lacks: the message goes to the status panel; the list shows a
        // disabled placeholder in the column's place.
        StatusText(c->FieldName() + " : " + Translate(QStringLiteral("Alan bulunamadı")), 0);
        if (grid == DBG) addFilterEdit(c, true);
        return;
    }
    // Date and time fields get a two-two-four digit mask unless the name contains SAAT or the tag
    // is 9. With the separator ".", the mask becomes 99\.99\.9999;_.
    if (isDateTimeKind(f) && !f->FieldName.toUpper().contains(QLatin1String("SAAT")) &&
        f->property("Tag").toInt() != 9) {
        // The platform's "/" in a mask is the date separator; Qt takes it literally.
        const QString sep = QStringLiteral("\\") + Workstation().dateSeparator;
        c->EditMask = "99" + sep + "99" + sep + "9999;_";
    }
    if (isNumberColumnKind(f)) c->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The Boolean texts are set only while they are empty, so texts given elsewhere stay.
    if (f->DataType() == DbFieldType::Boolean && c->BooleanTexts.isEmpty())
        c->BooleanTexts = QStringLiteral("Evet;Hayır");
    // Looked-up and calculated columns are told by their title's font and their cells' colour.
    if (f->FieldKind != fkData) c->HeaderTextColor = Qt::yellow;
    // A calculated column's title turns blue here, replacing any yellow set above. A column with a
    // colour of its own keeps the title colour the line above gave it.
    if (!c->Color.isValid()) {
        if (f->Lookup()) {
            c->Color = kLookupColour;
            c->HeaderTextColor = Qt::yellow;
        } else if (f->Calculated()) {
            c->Color = kCalcColour;
            c->HeaderTextColor = Qt::blue;
        }
    }
    if (grid == DBG) addFilterEdit(c, false);
}
