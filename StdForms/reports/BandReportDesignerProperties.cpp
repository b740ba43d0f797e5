// The band-report designer's property pages: one editor row per property of the page, band
// or object selected, each change going through the undo step of its key.
#include "BandReportDesigner.h"

#include "BandDesignCheck.h"
#include "BandDesignerTables.h"
#include "BandMemoTextEdit.h"
#include "BandReport.h"
#include "Errors.h"
#include "ReportColor.h"
#include "ReportLine.h"
#include "ReportMemo.h"
#include "ReportPicture.h"
#include "UiServices.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTableWidget>

using namespace banddesigner;

namespace {

// A caption for the colour lists and the colour value that is stored when the user picks that
// caption.
struct NamedColour {
    const char* name;
    quint32 bgr;
};
// The preset colours that every colour row lists, in this order, after the optional "Yok" entry. A
// stored value that matches none of them gets an extra entry, captioned by colourText.
constexpr NamedColour kColours[] = {
    {"Siyah", 0x000000},    {"Beyaz", 0xFFFFFF},    {"Bordo", 0x000080},   {"Yeşil", 0x008000},
    {"Zeytin", 0x008080},   {"Lacivert", 0x800000}, {"Mor", 0x800080},     {"Deniz mavisi", 0x808000},
    {"Gri", 0x808080},      {"Gümüş", 0xC0C0C0},    {"Kırmızı", 0x0000FF}, {"Açık yeşil", 0x00FF00},
    {"Sarı", 0x00FFFF},     {"Mavi", 0xFF0000},     {"Pembe", 0xFF00FF},   {"Camgöbeği", 0xFFFF00},
    {"Açık gri", 0xF0F0F0},
};

// Draws a 14×14 icon with a grey outline. If ReportColor::toQColor gives a valid colour, the
// square is filled with it. Otherwise the square is white and crossed by a red diagonal stroke.
QIcon swatch(quint32 bgr) {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x80, 0x80, 0x80));
    const QColor c = ReportColor::toQColor(bgr);
    if (c.isValid()) {
        p.setBrush(c);
        // With a one-pixel pen, a 13×13 rectangle covers pixels 0 to 13 including its outline, so
        // it exactly fills the 14-pixel map.
        p.drawRect(0, 0, 13, 13);
    } else {
        p.setBrush(Qt::white);
        p.drawRect(0, 0, 13, 13);
        p.setPen(QColor(0xC0, 0x30, 0x30));
        p.drawLine(1, 12, 12, 1);
    }
    return QIcon(pm);
}

// Caption for a colour that is not a preset: '$' followed by eight zero-padded hex digits in upper
// case. For example, 0x1A2B3C gives "$001A2B3C".
QString colourText(quint32 bgr) {
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Rebuilds the tree first. Then m_sel is set to a path no item has, so the select call starts from
// a path different from keep, even when keep equals the current selection.
void BandReportDesigner::schedulePropertyRebuild() {
    // Safe inside an editor's own signal: the table deletes its cell widgets later.
    rebuildTree();
    const BandDesignPath keep = m_sel;
    m_sel = {-2, -2, -2};
    select(keep);
}

// Finds an editor by the object name "prop_" + key, which each row builder sets. It checks the
// column-1 cell widget itself and then that widget's children. That is how a side checkbox inside
// the frame row is found: key "frameTop" finds "prop_frameTop". The first match in row order is
// returned.
QWidget* BandReportDesigner::propertyEditor(const QString& key) const {
    // Through the table's rows: editors of rows removed are deleted only later.
    const QString name = QStringLiteral("prop_") + key;
    for (int row = 0; row < m_props->rowCount(); ++row) {
        QWidget* w = m_props->cellWidget(row, 1);
        if (!w) continue;
        if (w->objectName() == name) return w;
        if (auto* child = w->findChild<QWidget*>(name)) return child;
    }
    return nullptr;
}

// The caption in column 0 of that row. It is empty when the row has no item, for example a row
// past the end.
QString BandReportDesigner::propertyLabel(int row) const {
    const QTableWidgetItem* item = m_props->item(row, 0);
    return item ? item->text() : QString();
}

// Copies the selected object's left, top, width and height into their spin boxes with signals
// blocked. The shown values then follow the object without valueChanged recording an undo step.
// Nothing happens when no object is selected, and a missing box is skipped.
void BandReportDesigner::refreshGeometryEditors() {
    const ReportObject* o = selObject();
    if (!o) return;
    const std::pair<const char*, qreal> values[] = {
        {"prop_left", o->left}, {"prop_top", o->top}, {"prop_width", o->width}, {"prop_height", o->height}};
    for (const auto& [name, value] : values)
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(propertyEditor(QString::fromLatin1(name).mid(5)))) {
            const QSignalBlocker block(spin);
            spin->setValue(value);
        }
}

// ---------------------------------------------------------------- property rows

void BandReportDesigner::addRow(const QString& label, QWidget* editor) {
    // Appends a row at the end of the table. Column 0 gets a label item that is enabled only, so
    // it cannot be selected or edited. Column 1 gets the editor as its cell widget.
    const int row = m_props->rowCount();
    m_props->insertRow(row);
    auto* item = new QTableWidgetItem(label);
    item->setFlags(Qt::ItemIsEnabled);
    m_props->setItem(row, 0, item);
    // Inside a QDialog, push buttons are auto-default, so a focused row button could be clicked by
    // Enter. Turning autoDefault off prevents that.
    if (auto* b = qobject_cast<QPushButton*>(editor)) b->setAutoDefault(false);
    m_props->setCellWidget(row, 1, editor);
}

void BandReportDesigner::textRow(const QString& label, const QString& key, const QString& value,
                                 const std::function<QString(const QString&)>& check,
                                 const std::function<void(const QString&)>& set, bool multiLine) {
    // Checked as it is typed, taken when the user is done with it: a half-typed expression
    // that happens to compile is never stored, and a faulty one leaves the stored value.
    QWidget* editor = nullptr;
    // text reads and show writes the editor's text for either editor kind, so the handlers below
    // work the same for both.
    std::function<QString()> text;
    std::function<void(const QString&)> show;
    if (multiLine) {
        auto* edit = new BandMemoTextEdit(value);
        edit->setFrameShape(QFrame::NoFrame);
        text = [edit] { return edit->toPlainText(); };
        show = [edit](const QString& t) { edit->setPlainText(t); };
        editor = edit;
    } else {
        auto* edit = new QLineEdit(value);
        edit->setFrame(false);
        text = [edit] { return edit->text(); };
        show = [edit](const QString& t) { edit->setText(t); };
        editor = edit;
    }
    editor->setObjectName(QStringLiteral("prop_") + key);
    // The last value taken. It is shared by the copies of the finished handler: an unchanged
    // finish is skipped by comparing against it, and a refused value is restored from it.
    auto stored = std::make_shared<QString>(value);
    // Runs on every keystroke. It only shows the check's fault against the editor, or clears it;
    // nothing is stored.
    auto typed = [this, editor, check, text] {
        // m_building is true while rebuildProperties fills the table, so signals fired while
        // editors are being set up are not taken as user edits.
        if (m_building) return;
        RunGuarded([&] { setError(check ? check(text()) : QString(), editor); });
    };
    // Runs when editing ends. Text equal to the stored value does nothing. A faulty value puts the
    // stored text back and shows the fault. A good value becomes the stored value, is applied
    // through change under the key, and updates the tree label.
    auto finished = [this, editor, key, check, set, text, show, stored] {
        if (m_building) return;
        RunGuarded([&] {
            const QString value = text();
            if (value == *stored) return;
            const QString error = check ? check(value) : QString();
            if (!error.isEmpty()) {
                const QSignalBlocker block(editor);
                show(*stored);
                setError(error + QStringLiteral(" (önceki değer korundu)"));
                // The editor again shows the stored, accepted text, so its style sheet is cleared.
                editor->setStyleSheet(QString());
                return;
            }
            setError({}, editor);
            *stored = value;
            // Applying set inside change records the undo step. Values of this key taken one after
            // another merge into one step.
            change(key, [&] { set(value); });
            updateTreeLabel();
        });
    };
    // A QLineEdit emits editingFinished on Return or when it loses focus. The memo editor has its
    // own editingFinished signal.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        connect(edit, &QLineEdit::textChanged, this, typed);
        connect(edit, &QLineEdit::editingFinished, this, finished);
    } else {
        // The cast holds because the multiLine branch is the only place a non-QLineEdit editor is
        // created, and it creates a BandMemoTextEdit.
        auto* memo = static_cast<BandMemoTextEdit*>(editor);
        connect(memo, &QPlainTextEdit::textChanged, this, typed);
        connect(memo, &BandMemoTextEdit::editingFinished, this, finished);
    }
    addRow(label, editor);
    // Multi-line rows are made 64 pixels high so several lines of memo text are visible.
    if (multiLine) m_props->setRowHeight(m_props->rowCount() - 1, 64);
}

// The range is set before the value, so a stored value outside [min, max] is shown clamped. For
// example, a left of 6000 shows as 5000, while the object keeps 6000 until the box is edited. The
// connection is made after setValue, so the initial value records nothing.
void BandReportDesigner::numberRow(const QString& label, const QString& key, double value, double min,
                                   double max, int decimals, const std::function<void(double)>& set) {
    auto* spin = new QDoubleSpinBox;
    spin->setObjectName(QStringLiteral("prop_") + key);
    spin->setFrame(false);
    spin->setRange(min, max);
    spin->setDecimals(decimals);
    spin->setValue(value);
    // Each valueChanged, including every arrow step, goes through change under the key. A run of
    // steps on one box therefore undoes as one step.
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, key, set](double v) {
        if (m_building) return;
        RunGuarded([&] { change(key, [&] { set(v); }); });
    });
    addRow(label, spin);
}

void BandReportDesigner::boolRow(const QString& label, const QString& key, bool value,
                                 const std::function<void(bool)>& set) {
    auto* box = new QCheckBox;
    box->setObjectName(QStringLiteral("prop_") + key);
    box->setChecked(value);
    // Each toggle records an undo step under the key. Consecutive toggles of the same box merge
    // into one step.
    connect(box, &QCheckBox::toggled, this, [this, key, set](bool on) {
        if (m_building) return;
        RunGuarded([&] { change(key, [&] { set(on); }); });
    });
    addRow(label, box);
}

// When rebuild is true, the property table is rebuilt after the change. It is used where the
// choice alters which rows apply or what they show: paper, orientation, band type, format kind and
// the object's band.
void BandReportDesigner::choiceRow(const QString& label, const QString& key, const QStringList& items,
                                   int current, const std::function<void(int)>& set, bool rebuild) {
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("prop_") + key);
    combo->setFrame(false);
    combo->addItems(items);
    combo->setCurrentIndex(current);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, key, set, rebuild](int index) {
        // An index of -1, which a combo reports when it has no current item, is ignored.
        if (m_building || index < 0) return;
        RunGuarded([&] {
            change(key, [&] { set(index); });
            updateTreeLabel();
            if (rebuild) schedulePropertyRebuild();
        });
    });
    addRow(label, combo);
}

// The items are: an optional "Yok" entry holding ReportColor::None, the presets, an entry for a
// stored value that is not a preset, and last "Diğer…", which has no data. previous holds the
// index of the last real colour chosen.
void BandReportDesigner::colourRow(const QString& label, const QString& key, quint32 value, bool allowNone,
                                   const std::function<void(quint32)>& set) {
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("prop_") + key);
    combo->setFrame(false);
    if (allowNone)
        combo->addItem(swatch(ReportColor::None), QStringLiteral("Yok"),
                       QVariant::fromValue(ReportColor::None));
    for (const NamedColour& c : kColours)
        combo->addItem(swatch(c.bgr), QString::fromUtf8(c.name), QVariant::fromValue(c.bgr));
    int current = combo->findData(QVariant::fromValue(value));
    if (current < 0) {
        combo->addItem(swatch(value), colourText(value), QVariant::fromValue(value));
        current = combo->count() - 1;
    }
    combo->addItem(QStringLiteral("Diğer…"));
    combo->setCurrentIndex(current);
    // Shared with the handler so that picking "Diğer…" can put the combo back on the colour that
    // was shown before.
    auto previous = std::make_shared<int>(current);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, key, set, previous](int index) {
        if (m_building || index < 0) return;
        RunGuarded([&] {
            QVariant data = combo->itemData(index);
            // Every item except "Diğer…" was added with data, so invalid data means the last item
            // was chosen.
            if (!data.isValid()) { // "Diğer…": the colour dialog
                const QSignalBlocker block(combo);
                // Goes back to the previous colour with signals blocked. Cancelling the dialog
                // then leaves both the combo and the design as they were.
                combo->setCurrentIndex(*previous);
                auto* dialog =
                    new QColorDialog(ReportColor::toQColor(combo->itemData(*previous).toUInt()), this);
                const int result = Ui().runModal(dialog);
                const QColor chosen = dialog->currentColor();
                dialog->deleteLater();
                // The dialog was cancelled, or no valid colour was chosen, so no change is
                // recorded.
                if (result != mrOk || !chosen.isValid()) return;
                const quint32 bgr = ReportColor::fromQColor(chosen);
                // A chosen colour not yet listed is inserted just before "Diğer…". For example,
                // with 17 presets at 0–16 and "Diğer…" at 17, the new colour takes index 17 and
                // "Diğer…" moves to 18.
                int at = combo->findData(QVariant::fromValue(bgr));
                if (at < 0) {
                    at = combo->count() - 1;
                    combo->insertItem(at, swatch(bgr), colourText(bgr), QVariant::fromValue(bgr));
                }
                combo->setCurrentIndex(at);
                data = QVariant::fromValue(bgr);
                index = at;
            }
            *previous = index;
            const quint32 bgr = data.toUInt();
            change(key, [&] { set(bgr); });
        });
    });
    addRow(label, combo);
}

void BandReportDesigner::geometryRows(ReportObject* o) {
    // The setters look up the selected object each time they run, rather than using o captured at
    // build time, so they always act on the current selection.
    auto obj = [this] { return selObject(); };
    numberRow(QStringLiteral("Sol"), QStringLiteral("left"), o->left, -2000, 5000, 1,
              [obj](double v) { obj()->left = v; });
    numberRow(QStringLiteral("Üst"), QStringLiteral("top"), o->top, -2000, 5000, 1,
              [obj](double v) { obj()->top = v; });
    numberRow(QStringLiteral("Genişlik"), QStringLiteral("width"), o->width, 0, 5000, 1,
              [obj](double v) { obj()->width = v; });
    numberRow(QStringLiteral("Yükseklik"), QStringLiteral("height"), o->height, 0, 5000, 1,
              [obj](double v) { obj()->height = v; });
    boolRow(QStringLiteral("Görünür"), QStringLiteral("visible"), o->visible,
            [obj](bool v) { obj()->visible = v; });
}

// Lists the current page's bands in page order, and the current index is m_sel.band. The setter
// does nothing when the same band is chosen, when the page or band cannot be found, or when the
// index is out of range.
void BandReportDesigner::objectBandRow() {
    // The band the object sits in: choosing another one moves it there, at the same place.
    const ReportPage* page = selPage();
    QStringList names;
    for (const auto& b : page->bands())
        names << b->name;
    choiceRow(
        QStringLiteral("Bant"), QStringLiteral("band"), names, m_sel.band,
        [this](int index) {
            ReportPage* p = selPage();
            ReportBand* from = selBand();
            if (!p || !from || index == m_sel.band || index >= int(p->bands().size())) return;
            ReportBand* to = p->bands()[index].get();
            // The object keeps its left and top. It is appended to the target band, so it becomes
            // that band's last object, and the selection follows it there.
            to->add(from->takeObject(selObject()));
            m_sel = {m_sel.page, index, int(to->objects().size()) - 1};
            m_lastKey.clear();
        },
        true);
}

// frame is called each time a setter runs, so edits reach the frame of whatever is selected then.
// All four side checkboxes sit in one row widget named "prop_frame".
void BandReportDesigner::frameRows(const std::function<ReportFrame*()>& frame) {
    const ReportFrame* f = frame();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("prop_frame"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(2);
    const std::tuple<const char*, const char*, int> sides[] = {{"frameLeft", "Sol", ReportFrame::Left},
                                                               {"frameTop", "Üst", ReportFrame::Top},
                                                               {"frameRight", "Sağ", ReportFrame::Right},
                                                               {"frameBottom", "Alt", ReportFrame::Bottom}};
    for (const auto& [name, text, bit] : sides) {
        auto* c = new QCheckBox(QString::fromUtf8(text), box);
        c->setObjectName(QStringLiteral("prop_") + QString::fromLatin1(name));
        c->setChecked(f->lines & bit);
        const int side = bit;
        connect(c, &QCheckBox::toggled, this, [this, frame, side, key = QString::fromLatin1(name)](bool on) {
            if (m_building) return;
            RunGuarded([&] {
                change(key, [&] {
                    ReportFrame* fr = frame();
                    // Sets or clears only this side's bit. For example, lines holding Left|Top
                    // with Top unchecked keeps only Left.
                    fr->lines = on ? (fr->lines | side) : (fr->lines & ~side);
                });
            });
        });
        layout->addWidget(c);
    }
    layout->addStretch();
    addRow(QStringLiteral("Çerçeve"), box);
    numberRow(QStringLiteral("Çerçeve kalınlığı"), QStringLiteral("frameWidth"), f->width, 0, 20, 1,
              [frame](double v) { frame()->width = v; });
    colourRow(QStringLiteral("Çerçeve rengi"), QStringLiteral("frameColor"), f->color, false,
              [frame](quint32 c) { frame()->color = c; });
}

void BandReportDesigner::pageRows() {
    ReportPage* page = selPage();
    // Each setter looks up the selected page when it runs, not when the row is built.
    auto pg = [this] { return selPage(); };
    textRow(
        QStringLiteral("Ad"), QStringLiteral("name"), page->name,
        [this](const QString& n) { return checkName(n); }, [pg](const QString& n) { pg()->name = n; });
    QStringList papers;
    for (const PaperChoice& p : kPapers)
        papers << QString::fromLatin1(p.name);
    // "Özel" comes after the listed papers. Choosing it changes nothing on the page, but it still
    // records a step and rebuilds the rows.
    papers << QStringLiteral("Özel");
    choiceRow(
        QStringLiteral("Kağıt"), QStringLiteral("paper"), papers, paperIndex(page->paperMm),
        [pg](int i) {
            // Only indexes of kPapers map to a paper id. The index equal to std::size(kPapers) is
            // "Özel".
            if (i < int(std::size(kPapers))) pg()->setPaper(kPapers[i].id);
        },
        true);
    numberRow(QStringLiteral("Kağıt eni (mm)"), QStringLiteral("paperWidth"), page->paperMm.width(), 20, 2000,
              1, [pg](double v) { pg()->paperMm.setWidth(v); });
    numberRow(QStringLiteral("Kağıt boyu (mm)"), QStringLiteral("paperHeight"), page->paperMm.height(), 20,
              5000, 1, [pg](double v) { pg()->paperMm.setHeight(v); });
    // Index 0 stands for portrait and 1 for landscape, both when shown and when set.
    choiceRow(
        QStringLiteral("Yön"), QStringLiteral("orientation"),
        {QStringLiteral("Dikey"), QStringLiteral("Yatay")},
        page->orientation == QPageLayout::Landscape ? 1 : 0,
        [pg](int i) { pg()->orientation = i == 1 ? QPageLayout::Landscape : QPageLayout::Portrait; }, true);
    const std::tuple<const char*, const char*, qreal ReportPage::*> margins[] = {
        {"leftMargin", "Sol boşluk (mm)", &ReportPage::leftMargin},
        {"topMargin", "Üst boşluk (mm)", &ReportPage::topMargin},
        {"rightMargin", "Sağ boşluk (mm)", &ReportPage::rightMargin},
        {"bottomMargin", "Alt boşluk (mm)", &ReportPage::bottomMargin}};
    for (const auto& [key, text, member] : margins) {
        // The member pointer is copied because a C++17 lambda cannot capture a structured binding.
        auto m = member;
        numberRow(QString::fromUtf8(text), QString::fromLatin1(key), page->*member, 0, 200, 1,
                  [pg, m](double v) { pg()->*m = v; });
    }
    boolRow(QStringLiteral("Başlık sayfa başlığından önce"), QStringLiteral("titleBeforeHeader"),
            page->titleBeforeHeader, [pg](bool v) { pg()->titleBeforeHeader = v; });
    // The content size is shown in units of 1/96 inch, rounded, as computed when the table was
    // built.
    auto* info = new QLabel(QStringLiteral("%1 × %2 birim (1/96 inç)")
                                .arg(qRound(page->contentWidth()))
                                .arg(qRound(page->contentHeight())));
    info->setObjectName(QStringLiteral("prop_contentSize"));
    info->setContentsMargins(4, 0, 0, 0);
    addRow(QStringLiteral("Yazı alanı"), info);
}

void BandReportDesigner::bandRows() {
    ReportBand* band = selBand();
    auto bd = [this] { return selBand(); };
    textRow(
        QStringLiteral("Ad"), QStringLiteral("name"), band->name,
        [this](const QString& n) { return checkName(n); },
        [this, bd](const QString& n) {
            // Bands that serve this one follow the new name.
            const QString old = bd()->name;
            // References are matched case-insensitively. For example, renaming "MasterData1" to
            // "Orders" also changes a footer whose dataBand is "masterdata1". An empty old name
            // renames no references.
            for (const auto& b : selPage()->bands())
                if (!old.isEmpty() && b->dataBand.compare(old, Qt::CaseInsensitive) == 0) b->dataBand = n;
            bd()->name = n;
        });
    QStringList types;
    int current = 0;
    for (BandType t : kBandTypes) {
        // The current index is the position of the band's type in kBandTypes. A type not in that
        // list leaves index 0 selected.
        if (t == band->type) current = int(types.size());
        types << QStringLiteral("%1 (%2)").arg(bandCaption(t), ReportBand::typeName(t));
    }
    choiceRow(
        QStringLiteral("Tür"), QStringLiteral("type"), types, current,
        [bd](int i) {
            ReportBand* b = bd();
            b->type = kBandTypes[i];
            // A band turned into a data band with no slot is given "frDB".
            if (b->isDataBand() && b->dataSlot.isEmpty()) b->dataSlot = QStringLiteral("frDB");
        },
        true);
    numberRow(QStringLiteral("Yükseklik"), QStringLiteral("height"), band->height, 0, 5000, 1,
              [bd](double v) { bd()->height = v; });
    boolRow(QStringLiteral("Görünür"), QStringLiteral("visible"), band->visible,
            [bd](bool v) { bd()->visible = v; });
    if (band->isDataBand()) {
        // The first entry is empty and means no slot, so a dataSlotIndex of k shows entry k + 1.
        // Any index below 0 shows the empty entry.
        QStringList slotNames{QString()};
        slotNames << BandReport::dataSlots();
        choiceRow(QStringLiteral("Veri kümesi"), QStringLiteral("dataSlot"), slotNames,
                  qMax(0, BandReport::dataSlotIndex(band->dataSlot) + 1),
                  [bd, slotNames](int i) { bd()->dataSlot = slotNames[i]; });
        boolRow(QStringLiteral("Detay boşsa da yaz"), QStringLiteral("printIfDetailEmpty"),
                band->printIfDetailEmpty, [bd](bool v) { bd()->printIfDetailEmpty = v; });
    }
    // These band types name a data band. Their choices are the page's other data bands, after an
    // empty first entry.
    switch (band->type) {
    case BandType::Header:
    case BandType::Footer:
    case BandType::GroupHeader:
    case BandType::GroupFooter:
    case BandType::DetailData: {
        QStringList targets{QString()};
        int at = 0;
        for (const auto& b : selPage()->bands()) {
            if (!b->isDataBand() || b.get() == band) continue;
            if (b->name.compare(band->dataBand, Qt::CaseInsensitive) == 0) at = int(targets.size());
            targets << b->name;
        }
        // at is still 0 here, so no data band has the stored name. The name is appended and
        // selected so the row can still show and keep it.
        if (!band->dataBand.isEmpty() && at == 0) { // a name no band has: kept, shown as it is
            at = int(targets.size());
            targets << band->dataBand;
        }
        choiceRow(QStringLiteral("Veri bandı"), QStringLiteral("dataBand"), targets, at,
                  [bd, targets](int i) { bd()->dataBand = targets[i]; });
        break;
    }
    default:
        break;
    }
    if (band->type == BandType::GroupHeader) {
        textRow(
            QStringLiteral("Koşul"), QStringLiteral("condition"), band->condition,
            [this](const QString& text) {
                // An empty condition is accepted without checking.
                if (text.trimmed().isEmpty()) return QString();
                // A new BandDesignCheck is made for each check, so it sees the report, page, band
                // and slot fields as they are at that moment.
                return BandDesignCheck(*m_report, selPage(), selBand(), &m_slotFields).checkExpression(text);
            },
            [bd](const QString& text) { bd()->condition = text; });
    }
    if (band->type == BandType::Header || band->type == BandType::GroupHeader)
        boolRow(QStringLiteral("Her sayfada yinele"), QStringLiteral("reprintOnNewPage"),
                band->reprintOnNewPage, [bd](bool v) { bd()->reprintOnNewPage = v; });
}

void BandReportDesigner::memoRows() {
    auto* memo = static_cast<ReportMemo*>(selObject());
    auto mm = [this] { return static_cast<ReportMemo*>(selObject()); };
    // Each call builds a checker for the current report and selection.
    auto check = [this] { return BandDesignCheck(*m_report, selPage(), selBand(), &m_slotFields); };

    textRow(
        QStringLiteral("Metin"), QStringLiteral("text"), memo->text,
        [mm, check](const QString& value) {
            // Memo text is checked only while allowExpressions is on at the moment of checking.
            // Plain text is accepted as it is.
            return mm()->allowExpressions ? check().checkMemoText(value) : QString();
        },
        [mm](const QString& value) { mm()->text = value; }, true);
    // The row already exists, so the tooltip is set on the text editor found by its key.
    if (QWidget* w = propertyEditor(QStringLiteral("text")))
        w->setToolTip(QStringLiteral("Düz metin; köşeli parantez içinde ifadeler: [frDB.\"ALAN\"], [Page#], "
                                     "[SUM(<frDB.\"ALAN\">,MasterData1)]. Ctrl+Enter ile alınır."));
    boolRow(QStringLiteral("İfadeler"), QStringLiteral("allowExpressions"), memo->allowExpressions,
            [mm](bool v) { mm()->allowExpressions = v; });

    auto* font = new QPushButton;
    font->setObjectName(QStringLiteral("prop_font"));
    font->setFlat(true);
    font->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px;"));
    auto fontText = [](const QFont& f) {
        QString t = QStringLiteral("%1, %2").arg(f.family()).arg(f.pointSizeF());
        if (f.bold()) t += QStringLiteral(", kalın");
        if (f.italic()) t += QStringLiteral(", italik");
        if (f.underline()) t += QStringLiteral(", altı çizili");
        return t;
    };
    font->setText(fontText(memo->font));
    connect(font, &QPushButton::clicked, this, [this, font, mm, fontText] {
        RunGuarded([&] {
            const QFont f = mm()->font;
            // The point size is rounded, so a font of 10.5 points is offered to the dialog as 11.
            FontChoice choice{f.family(), qRound(f.pointSizeF()), f.bold(),
                              f.italic(), f.underline(),          f.strikeOut()};
            if (!Ui().chooseFont(choice, false)) return;
            change(QStringLiteral("font"), [&] {
                QFont& nf = mm()->font;
                // An empty family or a size of 0 or less from the dialog keeps the memo's current
                // family or size.
                if (!choice.family.isEmpty()) nf.setFamily(choice.family);
                if (choice.pointSize > 0) nf.setPointSizeF(choice.pointSize);
                nf.setBold(choice.bold);
                nf.setItalic(choice.italic);
                nf.setUnderline(choice.underline);
                nf.setStrikeOut(choice.strikeOut);
            });
            // The button shows the font as it now is. The button is not rebuilt.
            font->setText(fontText(mm()->font));
        });
    });
    addRow(QStringLiteral("Yazı tipi"), font);
    colourRow(QStringLiteral("Yazı rengi"), QStringLiteral("fontColor"), memo->fontColor, false,
              [mm](quint32 c) { mm()->fontColor = c; });
    colourRow(QStringLiteral("Zemin rengi"), QStringLiteral("fillColor"), memo->fillColor, true,
              [mm](quint32 c) { mm()->fillColor = c; });
    // Index i stands for the enum value i in both directions, so the items must stay in enum
    // order.
    choiceRow(QStringLiteral("Yatay hizalama"), QStringLiteral("hAlign"),
              {QStringLiteral("Sola"), QStringLiteral("Ortaya"), QStringLiteral("Sağa")}, int(memo->hAlign),
              [mm](int i) { mm()->hAlign = ReportMemo::HAlign(i); });
    choiceRow(QStringLiteral("Dikey hizalama"), QStringLiteral("vAlign"),
              {QStringLiteral("Üste"), QStringLiteral("Ortaya"), QStringLiteral("Alta")}, int(memo->vAlign),
              [mm](int i) { mm()->vAlign = ReportMemo::VAlign(i); });
    boolRow(QStringLiteral("Satır kaydır"), QStringLiteral("wordWrap"), memo->wordWrap,
            [mm](bool v) { mm()->wordWrap = v; });
    frameRows([mm] { return &mm()->frame; });

    // Rebuilds the rows so the format presets below follow the newly chosen kind.
    choiceRow(
        QStringLiteral("Biçim türü"), QStringLiteral("formatKind"),
        {QStringLiteral("Metin"), QStringLiteral("Sayı"), QStringLiteral("Tarih / saat")},
        int(memo->displayFormat.kind),
        [mm](int i) { mm()->displayFormat.kind = ReportDisplayFormat::Kind(i); }, true);
    auto* format = new QComboBox;
    format->setObjectName(QStringLiteral("prop_format"));
    format->setEditable(true);
    format->setFrame(false);
    // Numeric and date/time kinds get preset formats. The text kind gets none, but the combo is
    // editable, so any format can be typed.
    if (memo->displayFormat.kind == ReportDisplayFormat::Kind::Numeric)
        format->addItems({QStringLiteral("%2.2f"), QStringLiteral("%2.0f"), QStringLiteral("###,###.##"),
                          QStringLiteral("#,##0.00"), QStringLiteral("%g")});
    else if (memo->displayFormat.kind == ReportDisplayFormat::Kind::DateTime)
        format->addItems({QStringLiteral("dd.mm.yyyy"), QStringLiteral("HH:MM"), QStringLiteral("hh:nn:ss"),
                          QStringLiteral("dd.mm.yyyy hh:nn")});
    format->setCurrentText(memo->displayFormat.format);
    // Emitted on every keystroke in the editable combo. Each one records a step under "format",
    // and these merge into one. The text is not checked.
    connect(format, &QComboBox::currentTextChanged, this, [this, mm](const QString& f) {
        if (m_building) return;
        RunGuarded([&] { change(QStringLiteral("format"), [&] { mm()->displayFormat.format = f; }); });
    });
    addRow(QStringLiteral("Biçim"), format);
    boolRow(QStringLiteral("Sıfırları gizle"), QStringLiteral("hideZeros"), memo->hideZeros,
            [mm](bool v) { mm()->hideZeros = v; });
    textRow(
        QStringLiteral("Vurgu koşulu"), QStringLiteral("highlight"), memo->highlight.condition,
        [check](const QString& t) { return t.trimmed().isEmpty() ? QString() : check().checkExpression(t); },
        [mm](const QString& t) { mm()->highlight.condition = t; });
    colourRow(QStringLiteral("Vurgu yazı rengi"), QStringLiteral("highlightFontColor"),
              memo->highlight.fontColor, true, [mm](quint32 c) { mm()->highlight.fontColor = c; });
    colourRow(QStringLiteral("Vurgu zemini"), QStringLiteral("highlightFillColor"), memo->highlight.fillColor,
              true, [mm](quint32 c) { mm()->highlight.fillColor = c; });
}

void BandReportDesigner::pictureRows() {
    auto* picture = static_cast<ReportPicture*>(selObject());
    auto pic = [this] { return static_cast<ReportPicture*>(selObject()); };
    // The button shows the image's size in pixels when one is loaded, and an invitation to load
    // one otherwise.
    auto* load = new QPushButton(
        picture->image.isNull()
            ? QStringLiteral("Dosyadan yükle…")
            : QStringLiteral("%1 × %2 (değiştir…)").arg(picture->image.width()).arg(picture->image.height()));
    load->setObjectName(QStringLiteral("prop_image"));
    load->setFlat(true);
    load->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px;"));
    connect(load, &QPushButton::clicked, this, [this, pic] {
        RunGuarded([&] {
            const QString path =
                Ui().openFileName(QStringLiteral("Resim seç"), m_openFolder,
                                  QStringLiteral("Resimler (*.png *.jpg *.jpeg *.bmp *.gif)"));
            if (path.isEmpty()) return;
            // The file is loaded into a separate picture first, so a file that cannot be read
            // leaves the current image as it is and throws EUserError inside RunGuarded.
            ReportPicture probe;
            if (!probe.loadFile(path)) throw EUserError(QStringLiteral("Resim okunamadı: %1").arg(path));
            // An empty key means this step is never merged with another.
            change({}, [&] { pic()->image = probe.image; });
            // Rebuilds the rows so the button shows the new image's size.
            schedulePropertyRebuild();
        });
    });
    addRow(QStringLiteral("Resim"), load);
    boolRow(QStringLiteral("Oranı koru"), QStringLiteral("keepAspectRatio"), picture->keepAspectRatio,
            [pic](bool v) { pic()->keepAspectRatio = v; });
    boolRow(QStringLiteral("Ortala"), QStringLiteral("center"), picture->center,
            [pic](bool v) { pic()->center = v; });
    frameRows([pic] { return &pic()->frame; });
}

void BandReportDesigner::lineRows() {
    auto* line = static_cast<ReportLine*>(selObject());
    // Each setter looks up the selected line when it runs.
    auto ln = [this] { return static_cast<ReportLine*>(selObject()); };
    colourRow(QStringLiteral("Renk"), QStringLiteral("color"), line->color, false,
              [ln](quint32 c) { ln()->color = c; });
    numberRow(QStringLiteral("Kalınlık"), QStringLiteral("lineWidth"), line->lineWidth, 0, 20, 1,
              [ln](double v) { ln()->lineWidth = v; });
}

void BandReportDesigner::rebuildProperties() {
    // m_building stays true while the rows are built and is restored when the function returns,
    // even if a row builder throws.
    const QScopedValueRollback<bool> building(m_building, true);
    // Drops the previous selection's rows before building those of the current selection.
    m_props->setRowCount(0);
    m_error->clear();
    switch (m_sel.kind()) {
    case BandDesignPath::Kind::None:
        m_propsTitle->setText(QStringLiteral("Sayfa ekleyerek başlayın"));
        break;
    case BandDesignPath::Kind::Page:
        m_propsTitle->setText(QStringLiteral("Sayfa: %1").arg(selPage()->name));
        pageRows();
        break;
    case BandDesignPath::Kind::Band:
        m_propsTitle->setText(QStringLiteral("Bant: %1").arg(selBand()->name));
        bandRows();
        break;
    case BandDesignPath::Kind::Object: {
        ReportObject* o = selObject();
        // Any object kind other than memo or picture is titled as a line.
        const char* what = o->kind() == ReportObject::Kind::Memo      ? "Metin"
                           : o->kind() == ReportObject::Kind::Picture ? "Resim"
                                                                      : "Çizgi";
        m_propsTitle->setText(QStringLiteral("%1: %2").arg(QString::fromUtf8(what), o->name));
        auto obj = [this] { return selObject(); };
        textRow(
            QStringLiteral("Ad"), QStringLiteral("name"), o->name,
            [this](const QString& n) { return checkName(n); }, [obj](const QString& n) { obj()->name = n; });
        // Every object gets its name, band and geometry rows first, then the rows of its own kind.
        objectBandRow();
        geometryRows(o);
        switch (o->kind()) {
        case ReportObject::Kind::Memo:
            memoRows();
            break;
        case ReportObject::Kind::Picture:
            pictureRows();
            break;
        case ReportObject::Kind::Line:
            lineRows();
            break;
        }
        break;
    }
    }
}
