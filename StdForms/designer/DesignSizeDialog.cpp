/*
 * Builds two matching groups, width and height, each with four radio buttons and a spin box, reads
 * the checked button as a Choice by its index, and applies both choices to a list of controls. The
 * choices only mean something after buildComponents has run: before that, every button pointer is
 * null, both choices read NoChange, and the spin values fall back to 0.
 */
#include "DesignSizeDialog.h"

#include "DesignDialogButtons.h"
#include "FormDesignLoader.h"
#include "Translate.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

DesignSizeDialog::DesignSizeDialog(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FDesignSize"));
}

void DesignSizeDialog::buildComponents() {
    setWindowTitle(Translate(QStringLiteral("Size")));
    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    box->addLayout(row);
    // Fills one group. A button's index is its Choice value, so the texts must keep the enum's
    // order: NoChange, Smallest, Largest, Value.
    auto group = [&](const QString& title, QRadioButton** buttons, QSpinBox*& spin, const char* prefix) {
        auto* g = new QGroupBox(title, this);
        auto* lay = new QGridLayout(g);
        const QString texts[4] = {Translate(QStringLiteral("No change")),
                                  Translate(QStringLiteral("Shrink to smallest")),
                                  Translate(QStringLiteral("Grow to largest")), title + QLatin1Char(':')};
        for (int i = 0; i < 4; ++i) {
            buttons[i] = new QRadioButton(texts[i], g);
            // The names come out as rbWidth0 to rbWidth3 and rbHeight0 to rbHeight3.
            buttons[i]->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i));
            lay->addWidget(buttons[i], i, 0);
        }
        buttons[0]->setChecked(true);
        spin = new QSpinBox(g);
        // mid(2) drops the "rb" of the prefix, so rbWidth gives seWidth and rbHeight gives
        // seHeight.
        spin->setObjectName(QStringLiteral("se%1").arg(QLatin1String(prefix).mid(2)));
        spin->setRange(1, FormDesignLoader::MaxControlSize);
        spin->setValue(100);
        lay->addWidget(spin, 3, 1);
        row->addWidget(g);
    };
    group(Translate(QStringLiteral("Width")), rbWidth, seWidth, "rbWidth");
    group(Translate(QStringLiteral("Height")), rbHeight, seHeight, "rbHeight");
    AddOkCancelButtons(this, box);
}

namespace {
// The index of the first checked button; with none checked, or none built yet, the choice is
// NoChange.
DesignSizeDialog::Choice choiceOf(QRadioButton* const* buttons) {
    for (int i = 0; i < 4; ++i)
        if (buttons[i] && buttons[i]->isChecked()) return DesignSizeDialog::Choice(i);
    return DesignSizeDialog::NoChange;
}
} // namespace

DesignSizeDialog::Choice DesignSizeDialog::WidthChoice() const {
    return choiceOf(rbWidth);
}
DesignSizeDialog::Choice DesignSizeDialog::HeightChoice() const {
    return choiceOf(rbHeight);
}

QList<QWidget*> DesignSizeDialog::Apply(const QList<QWidget*>& controls) const {
    QList<QWidget*> changed;
    if (controls.isEmpty()) return changed;
    // Gives the one size every control gets, or -1 to keep each control's own. For example, widths
    // 40, 75 and 60 give 40 for Smallest and 75 for Largest.
    auto target = [&](Choice c, auto get, int value) {
        int smallest = get(controls.first()), largest = smallest;
        for (QWidget* w : controls) {
            smallest = std::min(smallest, get(w));
            largest = std::max(largest, get(w));
        }
        switch (c) {
        case Smallest:
            return smallest;
        case Largest:
            return largest;
        case Value:
            return value;
        default:
            return -1;
        }
    };
    const int w = target(
        WidthChoice(), [](QWidget* c) { return c->width(); }, seWidth ? seWidth->value() : 0);
    const int h = target(
        HeightChoice(), [](QWidget* c) { return c->height(); }, seHeight ? seHeight->value() : 0);
    for (QWidget* c : controls) {
        // A -1 keeps that side, so a height-only choice leaves each width as it is.
        const QSize to(w < 0 ? c->width() : w, h < 0 ? c->height() : h);
        // Only controls that really changed size are returned.
        if (to == c->size()) continue;
        c->resize(to);
        changed << c;
    }
    return changed;
}
