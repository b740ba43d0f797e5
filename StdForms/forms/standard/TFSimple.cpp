/*
 * Builds the framework's base dialog as three stacked panels and wires its button clicks through
 * RunGuarded to virtual handlers. It also handles the dialog's show, key and close steps. At show
 * it loads the run-time design, runs the "onFormBeforeShow" script, copies the window title into
 * the title panel, applies the add right when configured and registers the caption.
 * m_designerSetUp is the shared state: it is set only when a designer link took the form, and it
 * gates both the script calls and the designer release in the destructor, so SetupDesigner must
 * run before any script event. Enter moves the focus and Esc presses the cancel button.
 */
#include "TFSimple.h"

#include "AppFolders.h"
#include "DataAwareControl.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormDesignerLink.h"
#include "FormHelp.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "Rights.h"
#include "Settings.h"
#include "StatusText.h"
#include "TFSDM.h"
#include "TPanel.h"
#include "Translate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A step of the show that must not stop the ones after it (the rights above all): its
// failure is shown and the show goes on.
void showAndGoOn(const std::function<void()>& step) {
    // EAbort ends the step silently and EProgramExit is passed on, so an exit still leaves the
    // show. Any other std::exception is shown with ShowInfo; exceptions not derived from
    // std::exception are not caught here.
    try {
        step();
    } catch (const EAbort&) {
    } catch (const EProgramExit&) {
        throw;
    } catch (const std::exception& e) {
        ShowInfo(ExceptionMessage(e));
    }
}

// The size is set in pixels, not points, so the text height matches the pixel sizes of the fixed
// layout below.
QFont arial(int pixels, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

TFSimple::TFSimple(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FSimple"));
}

TFSimple::~TFSimple() {
    // Only a form that SetupDesigner handed to the designer is released, and only while a link is
    // still returned.
    if (m_designerSetUp)
        if (FormDesignerLink* link = CurrentFormDesignerLink()) link->releaseForm(this);
}

void TFSimple::buildComponents() {
    setWindowTitle(QStringLiteral("Dialog"));
    // A dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(arial(12));
    // With no margins or spacing, the 41-pixel title and button bars leave the content panel 384 −
    // 41 − 41 = 302 pixels of height.
    setFixedSize(484, 384);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2 = new TPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(41);
    Panel2->setFont(arial(17, true));
    // A placeholder: FormShow replaces it with the window title.
    Panel2->setCaption(QStringLiteral("Adı"));
    auto* title = new QHBoxLayout(Panel2);
    title->setContentsMargins(4, 4, 6, 4);
    // The stretch pushes the help button to the right end of the title.
    title->addStretch();
    SBHelp = new QToolButton(Panel2);
    SBHelp->setObjectName(QStringLiteral("SBHelp"));
    SBHelp->setText(QStringLiteral("&Yardım"));
    SBHelp->setAutoRaise(true); // flat
    SBHelp->setFont(arial(12));
    // Without focus, the help button never takes the focus away from an editor when clicked.
    SBHelp->setFocusPolicy(Qt::NoFocus);
    title->addWidget(SBHelp);
    layout->addWidget(Panel2);

    Panel3 = new TPanel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // Stretch factor 1: only the content panel grows, and the two bars keep their fixed heights.
    layout->addWidget(Panel3, 1);

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 0, 4, 0);
    btnStartDesign = new QToolButton(Panel1);
    btnStartDesign->setObjectName(QStringLiteral("btnStartDesign"));
    btnStartDesign->setAutoRaise(true);
    btnStartDesign->setFocusPolicy(Qt::NoFocus);
    // Hidden here; nothing in this class shows it again.
    btnStartDesign->hide();
    bar->addWidget(btnStartDesign);
    bar->addStretch();
    Panel44 = new TPanel(Panel1);
    Panel44->setObjectName(QStringLiteral("Panel44"));
    Panel44->setFrameStyle(QFrame::NoFrame);
    auto* buttons = new QHBoxLayout(Panel44);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Makes one bar button with a standard icon, a 90×27 minimum size and the Enter and tab
    // behaviour below, and appends it to Panel44's row.
    auto button = [&](const char* name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(caption, Panel44);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setMinimumSize(90, 27);
        b->setAutoDefault(false);          // Enter moves the focus instead of pressing a button
        b->setFocusPolicy(Qt::ClickFocus); // no tab stop
        buttons->addWidget(b);
        return b;
    };
    BtnPost = button("BtnPost", QStringLiteral("&Kaydet"), QStyle::SP_DialogOkButton);
    BtnVazgec = button("BtnVazgec", QStringLiteral("&Vazgeç"), QStyle::SP_DialogCancelButton);
    bar->addWidget(Panel44);
    layout->addWidget(Panel1);

    // Clicks call the virtual handlers through RunGuarded, so a descendant's override is what
    // runs.
    connect(BtnPost, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnPostClick(); }); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnVazgecClick(); }); });
    connect(SBHelp, &QToolButton::clicked, this, [this] { RunGuarded([this] { SBHelpClick(); }); });
    connect(btnStartDesign, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { btnStartDesignClick(); }); });
}

void TFSimple::FormShow() {
    // The base show runs first, so its work is done before the steps below.
    TFormML::FormShow();
    // Buttons of descendants and designs must not take Enter either.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    // The design is loaded before the script event, because RunScriptEvent does nothing until
    // SetupDesigner sets m_designerSetUp. Each step runs under showAndGoOn, so a failing design or
    // script still lets the rights below be applied.
    showAndGoOn([this] { SetupDesigner(); });
    showAndGoOn([this] { RunScriptEvent(QStringLiteral("onFormBeforeShow")); });
    // Taken after the script ran, so a title set by "onFormBeforeShow" reaches the title panel.
    Panel2->setCaption(windowTitle());
    // The default "0" leaves the rights off; only the exact value "1" turns them on. Without FSDM
    // the rights code passed is empty.
    if (ReadConfig(QStringLiteral("Sipmle Formlar"), QStringLiteral("Yetkilendirme"), QStringLiteral("0")) ==
        QLatin1String("1"))
        ApplyRights(FSDM ? FSDM->RightsCode : QString(), RightsKeyOf(this));
    RegisterFormCaption();
}

void TFSimple::SetupDesigner() {
    // The design is on by default; only the exact value "0" turns it off, and then no scripts run
    // either.
    if (ReadConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1")) ==
        QLatin1String("0"))
        return;
    FormDesignerLink* link = CurrentFormDesignerLink();
    if (!link) return; // no designer in this program: no design, no scripts
    // Set before setupDesigner is called, so if that call throws, the destructor still releases
    // the form.
    m_designerSetUp = true;
    link->setupDesigner(this, Panel3);
}

void TFSimple::RunScriptEvent(const QString& routine) {
    FormDesignerLink* link = CurrentFormDesignerLink();
    if (!link || !m_designerSetUp) return;
    try {
        // A routine the design lacks is skipped, so forms without scripts raise nothing.
        if (link->hasScriptRoutine(this, routine)) link->runScriptRoutine(this, routine);
    } catch (...) {
        // A script error is shown and stops nothing.
        HandleException(std::current_exception());
    }
}

void TFSimple::ApplyRights(const QString& rightsCode, const QString& caption) {
    if (!RightsActive) return;
    StatusText("User : " + rightsCode + "    Form : " + caption + "  ve  " + caption + " Menu ", 0);
    const RightsRow row = FindRightsRow(rightsCode, caption);
    // A rights table that cannot be read grants nothing.
    const bool allowed = row.failed ? false : row.found ? row.EKLE : UserLevel > 0;
    BtnPost->setEnabled(allowed);
    // Every descendant that is a DataAwareControl gets the same flag; an exception from one
    // control is swallowed so the rest are still set.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w == BtnVazgec) continue;
        if (auto* c = dynamic_cast<DataAwareControl*>(w)) {
            try {
                c->setDataChangeAllowed(allowed);
            } catch (...) {
            }
        }
    }
    // Cancel stays usable whatever the rights, so the dialog can be left.
    BtnVazgec->setEnabled(true);
}

void TFSimple::RegisterFormCaption() {
    if (!FSDM) return;
    // Any value other than "0" registers the form's rights key.
    if (ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"), QStringLiteral("0")) !=
        QLatin1String("0"))
        AppendToUsersCfg(RightsKeyOf(this));
}

void TFSimple::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The base handler sees the key first; only Return and Enter are handled here.
    TFormML::FormKeyDown(key, shift);
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    DataAwareControl* c = EnclosingDataAwareControl(QApplication::focusWidget());
    // A grid moves between its cells itself; a memo breaks the line.
    if (c && c->keepsEnter()) return;
    // focusNextChild moves to the next widget in the tab order.
    focusNextChild(); // the key itself goes on to the control
}

void TFSimple::keyPressEvent(QKeyEvent* e) {
    // Only a bare Esc is taken; Esc with a modifier goes to the base handler.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Esc is the cancel button's: pressed only while it can be.
        if (BtnVazgec->isEnabled() && BtnVazgec->isVisible()) BtnVazgec->click();
        // Esc is consumed even when Cancel is disabled or hidden, so it never reaches the base
        // handler.
        return;
    }
    TFormML::keyPressEvent(e);
}

void TFSimple::BtnPostClick() {
    setModalResult(1);
}

void TFSimple::BtnVazgecClick() {
    setModalResult(2);
}

void TFSimple::SBHelpClick() {
    ShowFormHelp(this);
}

void TFSimple::btnStartDesignClick() {
    FormDesignerLink* link = CurrentFormDesignerLink();
    if (!link) {
        // Without a designer link, the button only shows this message.
        ShowInfo(QStringLiteral("Form tasarımı bu programda henüz yok."));
        return;
    }
    link->startDesign(this, 1);
}

void TFSimple::FormClose() {
    // The close script's errors must not stop the close, so anything escaping RunScriptEvent is
    // dropped.
    try {
        RunScriptEvent(QStringLiteral("onFormBeforeClose"));
    } catch (...) {
    }
    // In tab mode the dialog is a tab of the main window: its tab goes and the form with it.
    if (MdiTabs && FormTabs()) {
        RemoveFormTab(objectName());
        // caFree makes the close free the form, since the tab that held it is gone.
        CloseAction = caFree;
    }
}
