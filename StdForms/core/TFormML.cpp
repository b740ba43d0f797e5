#include "TFormML.h"

#include "Counters.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "LabelCaptions.h"
#include "Rights.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "TFSDM.h"
#include "Translate.h"
#include "TranslateForm.h"
#include "TranslationRows.h"
#include "TurkishText.h"
#include "UiServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>

namespace {

bool isHookedLabelClass(QObject* o) {
    // Plain labels and static texts; labels of other kinds keep their own double-click.
    return qstrcmp(o->metaObject()->className(), "QLabel") == 0 || o->inherits("TLabel") ||
           o->inherits("TStaticText");
}

QString cellText(const DbResult& r, const char* column) {
    int c = r.columnIndex(QString::fromLatin1(column));
    return r.rowCount() == 0 || c < 0 || r.value(0, c).isNull() ? QString() : r.value(0, c).toString();
}

bool exactlyCtrlAlt(Qt::KeyboardModifiers shift) {
    return (shift & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::AltModifier) &&
           QGuiApplication::mouseButtons() == Qt::NoButton;
}

// Key preview: an application filter, so the form sees keys before the focused control,
// including the ones item views and line edits would otherwise take as shortcuts.
class KeyPreviewFilter : public QObject {
public:
    KeyPreviewFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> f)
        : QObject(parent), m_f(std::move(f)) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return m_f(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_f;
};

} // namespace

TFormML::TFormML(QWidget* parent) : QDialog(parent) {
    if (qApp) {
        m_keyPreview = new KeyPreviewFilter(this, [this](QObject* w, QEvent* e) { return keyPreview(w, e); });
        qApp->installEventFilter(m_keyPreview);
    }
}

TFormML::~TFormML() {
    // No key may reach the form while its widgets are being torn down.
    delete m_keyPreview;
}

void TFormML::create() {
    if (m_created) return;
    m_created = true;
    buildComponents();
    FormCreate();
}

int TFormML::ShowModal() {
    create();
    m_modalResult = 0;
    ++m_modalDepth;
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } depth{m_modalDepth};
    int r = Ui().runModal(this);
    if (m_modalResult == 0) m_modalResult = r;
    return m_modalResult;
}

void TFormML::setModalResult(int r) {
    done(r);
}

void TFormML::FormCreate() {
    for (QWidget* w : findChildren<QWidget*>())
        if (isHookedLabelClass(w)) w->installEventFilter(this);
}

void TFormML::FormShow() {
    TranslateForm(this, LanguageCode);
}

void TFormML::FormClose() {
    RemoveFormTab(objectName());
    CloseAction = caFree;
}

void TFormML::FormKeyDown(int&, Qt::KeyboardModifiers) {}

bool TFormML::FormPreviewsShortcut(int key, Qt::KeyboardModifiers shift) const {
    if ((key == Qt::Key_L || key == Qt::Key_Y) && exactlyCtrlAlt(shift)) return true;
    const Qt::KeyboardModifiers mods = shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        return mods == Qt::ControlModifier;
    case Qt::Key_Home:
    case Qt::Key_End:
        return mods == Qt::NoModifier;
    default:
        return false;
    }
}

void TFormML::FormKeyUp(int key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_L && exactlyCtrlAlt(shift)) ShowFormTranslations(this);
    if (key == Qt::Key_Y && exactlyCtrlAlt(shift)) {
        if (!SystemPasswordCheck()) return;
        const QString caption = RightsKeyOf(this);
        RightsFormCaption = caption;
        OpenFormByClassName(QStringLiteral("TFYetkiTDev"), 0,
                            "(FORM=" + QuoteSql(caption) + " OR FORM=" + QuoteSql(caption + " Menu") + ")",
                            true);
    }
}

void TFormML::Label20DblClick(QObject* sender) {
    if (auto* w = qobject_cast<QWidget*>(sender)) EditLabelCaption(w);
}

void TFormML::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Restoring a minimised window sends a spontaneous show: not a new showing of the form.
    if (!e->spontaneous()) RunGuarded([this] { FormShow(); });
}

bool TFormML::runClose() {
    CloseAction = caHide;
    m_closing = true;
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{m_closing};
    RunGuarded([this] { FormClose(); });
    return CloseAction != caNone;
}

void TFormML::applyCloseAction() {
    if (CloseAction == caFree)
        deleteLater();
    else if (CloseAction == caMinimize)
        showMinimized();
}

void TFormML::closeEvent(QCloseEvent* e) {
    if (m_closing) {
        QDialog::closeEvent(e);
        return;
    }
    if (!runClose()) {
        e->ignore();
        return;
    }
    m_closing = true;
    QDialog::closeEvent(e); // a modal dialog ends its run here through done()
    m_closing = false;
    if (CloseAction == caMinimize) {
        e->ignore();
        showMinimized();
        return;
    }
    e->accept();
    applyCloseAction();
}

void TFormML::done(int r) {
    if (m_closing) {
        // Already inside the close handlers of this close.
        m_modalResult = r;
        QDialog::done(r);
        return;
    }
    if (!runClose()) return; // the form refuses to close: it keeps running
    m_modalResult = r;
    if (CloseAction == caMinimize) {
        showMinimized();
        return;
    }
    QDialog::done(r);
    applyCloseAction();
}

bool TFormML::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched->isWidgetType() &&
        isHookedLabelClass(watched) && isAncestorOf(static_cast<QWidget*>(watched))) {
        auto* control = static_cast<QWidget*>(watched);
        RunGuarded([this, control] { EditLabelCaption(control); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFormML::keyPreview(QObject* watched, QEvent* event) {
    // An ignored key travels up to the parents, passing this filter again: one call per key
    // press. A key event may reuse the address of the one before, so the last one is
    // forgotten as soon as another key event starts (its shortcut override or a release).
    static const QEvent* lastEvent = nullptr;
    static QPointer<QWidget> lastReceiver;
    const QEvent::Type t = event->type();
    if (t == QEvent::ShortcutOverride || t == QEvent::KeyRelease) lastEvent = nullptr;
    if ((t != QEvent::KeyPress && t != QEvent::ShortcutOverride) || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w != this && !isAncestorOf(w)) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (EditorOwnsKey(k->key(), k->modifiers())) {
        // The editor's own: no shortcut of the window runs, the form does not preview it.
        if (t == QEvent::ShortcutOverride) k->accept();
        return false;
    }
    if (t == QEvent::ShortcutOverride) {
        // Accepting the override turns the key into a key press (no shortcut runs), which the
        // form sees below before the focused control.
        if (FormPreviewsShortcut(k->key(), k->modifiers())) k->accept();
        return false;
    }
    // (The same widget may get a key twice: a scroll area passes it on to itself.)
    const bool propagated = event == lastEvent && lastReceiver && w->isAncestorOf(lastReceiver);
    lastEvent = event;
    lastReceiver = w;
    if (propagated) return false;
    int key = k->key();
    const Qt::KeyboardModifiers shift = k->modifiers();
    QPointer<TFormML> self(this);
    RunGuarded([this, &key, shift] { FormKeyDown(key, shift); });
    if (key == 0) return true; // consumed: the control never sees it
    if (self && !k->isAutoRepeat()) RunGuarded([this, key, shift] { FormKeyUp(key, shift); });
    return false;
}

void TFormML::EditLabelCaption(QWidget* control) {
    const bool captionMode =
        LanguageCode.compare(QLatin1String("TR"), Qt::CaseInsensitive) == 0 ||
        ReadConfig(QStringLiteral("Language"), QStringLiteral("Etikete DblClick Ile Translation Gir"),
                   QStringLiteral("1")) != QLatin1String("1");
    if (captionMode)
        editCaptionMode(control);
    else
        editTranslationMode(control);
}

void TFormML::editCaptionMode(QWidget* control) {
    const QString caption = ComponentCaption(control);
    QString value;
    if (!Ui().inputQuery(Translate(QStringLiteral("Yeni Etiket")), caption, value, false) || value.isEmpty())
        return;
    SetComponentCaption(control, value);
    if (!FSDM) return;
    DbResult row = FSDM->DB->Query("SELECT * FROM FORMLAR WHERE FORMADI=" + QuoteSql(objectName()));
    if (row.rowCount() == 0) return; // the new caption lasts until the form closes
    const QString entries = RemoveLabelEntry(cellText(row, "ETIKETLER"), control->objectName()) +
                            control->objectName() + "=" + value + ";";
    FSDM->DB->Execute("UPDATE FORMLAR SET ETIKETLER=" + QuoteSql(entries) +
                      " WHERE FORMADI=" + QuoteSql(objectName()));
}

void TFormML::editTranslationMode(QWidget* control) {
    const QString caption = ComponentCaption(control);
    QString suggestion = WebTranslate(caption, LanguageCode);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("FCevir")) top->hide();
    if (suggestion.isEmpty()) suggestion = caption;
    QString value = suggestion;
    if (!Ui().inputQuery(LanguageCode + " Translation", caption, value, false) || value == caption) return;
    if (!FSDM) return;
    TMorvaneDB* db = FSDM->DBSetup;
    const QString formName = AsciiUpper(objectName());
    const QString shared = SharedLabelFormName();
    const QString sentSql = "SELECT * FROM LANGSENT WHERE (FORMNAME=" + QuoteSql(formName) +
                            (shared.isEmpty() ? QString() : " OR  FORMNAME=" + QuoteSql(shared)) +
                            ") AND COMPNAME=" + QuoteSql(control->objectName());
    DbResult sent = db->Query(sentSql);
    if (sent.rowCount() == 0) {
        TranslationRows::AddSentence(db, formName, control->objectName(), caption);
        sent = db->Query(sentSql);
    }
    bool ok = false;
    const qint64 id = cellText(sent, "LANGSENTID").toLongLong(&ok);
    if (!ok) throw EUserError(Translate(QStringLiteral("Cümle numarası alınamadı.")));
    DbResult trans = db->Query("SELECT * FROM LANGSENTD WHERE LANGSENTID=0" + QString::number(id) +
                               " AND LANGCODE=" + QuoteSql(LanguageCode));
    if (trans.rowCount())
        TranslationRows::SetTranslation(db, cellText(trans, "LANGSENTDID").toLongLong(), value);
    else if (!TranslationRows::AddTranslation(db, id, LanguageCode, value))
        // Another workstation stored this label's translation a moment ago: the one typed here
        // replaces it, as it would have a moment later.
        TranslationRows::SetTranslation(
            db,
            cellText(db->Query("SELECT * FROM LANGSENTD WHERE LANGSENTID=0" + QString::number(id) +
                               " AND LANGCODE=" + QuoteSql(LanguageCode)),
                     "LANGSENTDID")
                .toLongLong(),
            value);
    SetComponentCaption(control, value);
}
