/*
 * Shows the manual and the user notes of one form as two text pages and writes them back to files.
 * ShowHelp puts the form name on LDosya and brings the window to the front. A non-spontaneous
 * show, or ShowHelp itself when the window is already open, runs FormShow. FormShow works out both
 * paths from LDosya, keeps them in m_manualPath and m_notesPath, and loads the pages. Later saves
 * go only to those kept paths. Kaydet writes both files after a confirmation, Close writes only
 * the notes, and Esc writes nothing.
 */
#include "TFHelp.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormHelp.h"
#include "ListFormOutput.h"
#include "Translate.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

// Lays out the name label, the two tabbed pages, one popup menu shared by both editors, and the
// Close button.
TFHelp::TFHelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FHelp"));
    setWindowTitle(QStringLiteral("Help"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(640, 480);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    LDosya = new QLabel(this);
    LDosya->setObjectName(QStringLiteral("LDosya"));
    box->addWidget(LDosya);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    box->addWidget(PageControl1, 1);
    // Builds one tab page holding a single plain-text editor and hands the editor back through the
    // reference. A custom context-menu policy lets PopupMenu1 replace the editor's default menu.
    auto page = [this](const char* name, const QString& caption, QPlainTextEdit*& edit,
                       const char* editName) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        edit = new QPlainTextEdit(p);
        edit->setObjectName(QLatin1String(editName));
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        l->addWidget(edit);
        PageControl1->addTab(p, caption);
        return p;
    };
    TSManual = page("TSManual", QStringLiteral("Manual"), HelpText, "HelpText");
    TSNotes = page("TSNotes", QStringLiteral("User Notes"), KullaniciText, "KullaniciText");

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Kaydet1 = PopupMenu1->addAction(QStringLiteral("Kaydet"));
    Kaydet1->setObjectName(QStringLiteral("Kaydet1"));
    Kaydet1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Kaydet1->setShortcutContext(Qt::WindowShortcut);
    addAction(Kaydet1); // the shortcut works without the menu open
    YazilabilirYap1 = PopupMenu1->addAction(QStringLiteral("Yazılabilir Yap"));
    YazilabilirYap1->setObjectName(QStringLiteral("YazilabilirYap1"));
    // Both editors open the same menu, so Kaydet writes both files whichever page was
    // right-clicked.
    for (QPlainTextEdit* edit : {HelpText, KullaniciText})
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, edit](const QPoint& at) { PopupMenu1->popup(edit->mapToGlobal(at)); });
    connect(Kaydet1, &QAction::triggered, this, [this] { RunGuarded([this] { Kaydet1Click(); }); });
    connect(YazilabilirYap1, &QAction::triggered, this, [this] { YazilabilirYap1Click(); });

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    BtnClose = new QPushButton(QStringLiteral("&Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    // Keeps the button from becoming the dialog's default on focus, so Enter does not close the
    // window.
    BtnClose->setAutoDefault(false);
    bar->addWidget(BtnClose);
    box->addLayout(bar);
    connect(BtnClose, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnCloseClick(); }); });
}

// With a name that FileNameComponent empties, the path is empty too. FormShow then leaves the
// manual page blank and writeOne refuses to save.
QString TFHelp::ManualPath() const {
    const QString name = ListFormOutput::FileNameComponent(LDosya->text());
    return name.isEmpty() ? QString() : AppFolder(QStringLiteral("Help")) + name;
}

// The notes file is the manual path with "Ek" added, for example .../Help/FStok gives
// .../Help/FStokEk. Both paths are therefore empty together.
QString TFHelp::NotesPath() const {
    const QString manual = ManualPath();
    return manual.isEmpty() ? QString() : manual + QStringLiteral("Ek");
}

void TFHelp::ShowHelp(const QString& formName) {
    // Notes typed but not yet written in the open window keep the old name and pages, so the new
    // form's files cannot load over them.
    const bool pendingNotes = isVisible() && KullaniciText->document()->isModified();
    if (!pendingNotes) {
        LDosya->setText(formName);
        // An already visible window gets no new show event that would reload it, so the load is
        // called here.
        if (isVisible()) FormShow();
    }
    // Shown again for a change of modality, the pages stay as they are.
    QScopedValueRollback<bool> keep(m_keepPages, isVisible());
    ShowInFront(this);
}

void TFHelp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous shows, such as the window system restoring it, leave the pages and any edits in
    // them alone.
    if (!e->spontaneous() && !m_keepPages) FormShow();
}

void TFHelp::FormShow() {
    m_manualPath = ManualPath();
    m_notesPath = NotesPath();
    // A file that cannot be read leaves its page empty.
    auto read = [](TextFile& file, const QString& path) {
        if (path.isEmpty() || !file.load(ResolvePath(path))) file = TextFile();
        return file.text();
    };
    HelpText->setPlainText(read(m_manual, m_manualPath));
    // The manual goes back to read-only on every load, even after Yazılabilir Yap was used.
    HelpText->setReadOnly(true);
    KullaniciText->setPlainText(read(m_notes, m_notesPath));
    // Marks the loaded notes as unchanged; ShowHelp and BtnCloseClick treat only later typing as
    // pending.
    KullaniciText->document()->setModified(false);
    PageControl1->setCurrentIndex(0);
}

void TFHelp::YazilabilirYap1Click() {
    HelpText->setReadOnly(false);
}

bool TFHelp::writeOne(TextFile& file, const QString& path, const QString& text) {
    if (path.isEmpty()) {
        ShowError(TranslatedText(Translate(QStringLiteral("Yardım dosyasının adı geçerli değil : ")) +
                                 LDosya->text()));
        return false;
    }
    if (file.save(ResolvePath(path), text)) return true;
    ShowError(
        TranslatedText(Translate(QStringLiteral("Dosya yazılamadı : ")) + path + "\r" + file.errorString()));
    return false;
}

// When withManual is false the manual counts as written without being touched. The notes are
// always written, and their modified flag is cleared only on success, so failed notes still count
// as pending.
bool TFHelp::writeFiles(bool withManual) {
    const bool manual = !withManual || writeOne(m_manual, m_manualPath, HelpText->toPlainText());
    const bool notes = writeOne(m_notes, m_notesPath, KullaniciText->toPlainText());
    if (notes) KullaniciText->document()->setModified(false);
    return manual && notes;
}

void TFHelp::Kaydet1Click() {
    if (!ConfirmYesNo(QStringLiteral("Değişiklikler Kaydedilecektir; Emin misiniz ?"))) return;
    // Writes even unchanged pages. The result is not needed because writeOne has already shown any
    // failure.
    writeFiles(true);
}

void TFHelp::BtnCloseClick() {
    // Read before writeFiles, which clears the flag on a successful write.
    const bool changed = KullaniciText->document()->isModified();
    if (changed && !ConfirmYesNo(QStringLiteral(
                       "Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?")))
        return;
    // Notes that could not be written keep the window open, so they are not lost; with
    // nothing typed there is nothing to keep.
    if (!writeFiles(false) && changed) return;
    hide();
}

void TFHelp::reject() {
    // Esc (and the window's own close): nothing is written.
    hide();
}
