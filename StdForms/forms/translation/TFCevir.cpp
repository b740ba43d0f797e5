/*
 * Builds the web translation dialog and plugs it into the translation machinery. CevirProvider
 * fills the dialog's language boxes and source field, then runs the same handler as the Translate
 * button. It returns edtTo only when lastRequestTranslated is set. FCevir holds the single dialog:
 * it is made on the first request, and FormClose only hides it. The language lists come from the
 * setup database; they are read again at build time, on show and whenever the window becomes
 * active, and the previously chosen codes are selected again.
 */
#include "TFCevir.h"

#include "Errors.h"
#include "FormHelp.h"
#include "FormRegistry.h"
#include "FsdmGlobals.h"
#include "Settings.h"
#include "StatusText.h"
#include "TFSDM.h"
#include "TMorvaneDB.h"
#include "Translate.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

// QPointer becomes null when the dialog is deleted, so the provider builds a fresh one on its next
// call.
QPointer<TFCevir> FCevir;

namespace {

// The picture of the translation service beside the dialog's title: a small globe.
QPixmap servicePicture() {
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 90, 200), 2));
    p.setBrush(QColor(225, 238, 255));
    p.drawEllipse(QRectF(3, 3, 34, 34));
    p.drawEllipse(QRectF(12, 3, 16, 34));
    p.drawLine(QPointF(3, 20), QPointF(37, 20));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(QColor(200, 40, 40));
    p.drawText(QRectF(0, 22, 40, 16), Qt::AlignCenter, QStringLiteral("Aa"));
    return pm;
}

// WebTranslate's steps through the dialog: the languages and the text go in, the dialog shows
// and asks once (the request blocks until the answer or the time-out, so nothing is polled),
// and edtTo comes back. A request without a translation gives an empty text, so the
// translation tables keep an empty row that a later collecting run retries.
class CevirProvider : public TranslationProvider {
public:
    QString translate(const QString& text, const QString& fromLanguage, const QString& toLanguage) override {
        if (!FCevir) {
            auto* f = new TFCevir;
            f->create();
            FCevir = f;
        }
        TFCevir* f = FCevir;
        // A code that is not listed leaves its box at index -1, and btncevirClick then throws
        // EUserError; nothing here catches it, so it reaches the caller of translate.
        TFCevir::SelectLanguage(f->cbFrom, fromLanguage);
        TFCevir::SelectLanguage(f->cbTo, toLanguage);
        // Cleared before the empty-text return, so an empty request never shows an earlier
        // translation.
        f->edtTo->clear();
        f->edtFrom->setText(text);
        if (text.isEmpty()) return QString();
        f->PB->setValue(0);
        // Over a modal window too it takes clicks at once (its Close above all).
        ShowInFront(f);
        // Called directly, not through RunGuarded as the button is, so its exceptions propagate
        // out of translate.
        f->btncevirClick();
        f->PB->setValue(f->PB->maximum());
        // On a failed request btncevirClick copies the source text into edtTo; this check keeps
        // that copy from being returned, so the caller gets an empty string.
        const QString result = f->lastRequestTranslated() ? f->edtTo->text() : QString();
        // repaint paints at once, so the full progress bar is visible before control goes back to
        // the caller.
        f->repaint();
        return result;
    }
};

} // namespace

TFCevir::TFCevir(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FCevir"));
}

void TFCevir::InstallAsTranslationProvider() {
    // A function-local static, so there is one provider for the process; installing again hands
    // over the same object.
    static CevirProvider provider;
    SetTranslationProvider(&provider);
}

void TFCevir::buildComponents() {
    setWindowTitle(QStringLiteral("Translate by Google"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* grid = new QGridLayout(this);
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(140);
        return c;
    };
    imgGoogle = new QLabel(this);
    imgGoogle->setObjectName(QStringLiteral("imgGoogle"));
    imgGoogle->setPixmap(servicePicture());
    cbFrom = combo("cbFrom");
    cbTo = combo("cbTo");
    edtFrom = new QLineEdit(this);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo = new QLineEdit(this);
    edtTo->setObjectName(QStringLiteral("edtTo"));
    edtFrom->setMinimumWidth(360);
    btncevir = new QPushButton(QStringLiteral("Translate ->"), this);
    btncevir->setObjectName(QStringLiteral("btncevir"));
    btncevir->setDefault(true);
    btnKapat = new QPushButton(QStringLiteral("Close"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    btnKapat->setAutoDefault(false);
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    // The bar has no intermediate steps: the provider only sets it to 0 before a request and to
    // 1000 after it.
    PB->setRange(0, 1000);
    PB->setValue(0);
    PB->setTextVisible(false);
    lblDurum = new QLabel(this);
    lblDurum->setObjectName(QStringLiteral("lblDurum"));
    lblDurum->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblDurum->setWordWrap(true);

    grid->addWidget(imgGoogle, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(label("Label3", "From"), 0, 1);
    grid->addWidget(cbFrom, 0, 2);
    grid->addWidget(label("Label4", "To"), 0, 3);
    grid->addWidget(cbTo, 0, 4);
    grid->addWidget(label("Label1", "Word or Phrase"), 1, 1);
    grid->addWidget(edtFrom, 1, 2, 1, 3);
    grid->addWidget(label("Label2", "Translation"), 2, 1);
    grid->addWidget(edtTo, 2, 2, 1, 3);
    grid->addWidget(PB, 3, 1, 1, 4);
    grid->addWidget(lblDurum, 4, 1, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btncevir);
    buttons->addWidget(btnKapat);
    grid->addLayout(buttons, 5, 1, 1, 4);

    connect(btncevir, &QPushButton::clicked, this, [this] { RunGuarded([this] { btncevirClick(); }); });
    connect(btnKapat, &QPushButton::clicked, this, [this] { hide(); });
    // Returns without change while FSDM or its setup database is missing; FormShow and activation
    // try again.
    ReopenLanguages();
}

void TFCevir::SelectLanguage(QComboBox* combo, const QString& code) {
    // Starts at -1, so an empty or unknown code clears the selection. The comparison ignores case,
    // so "en" matches a stored "EN".
    int index = -1;
    for (int i = 0; i < combo->count() && !code.isEmpty(); ++i)
        if (combo->itemData(i).toString().compare(code, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    combo->setCurrentIndex(index);
}

void TFCevir::ReopenLanguages() {
    if (!FSDM || !FSDM->DBSetup) return;
    // The codes are saved before clear(), which empties currentData, and are selected again after
    // the refill.
    const QString from = cbFrom->currentData().toString();
    const QString to = cbTo->currentData().toString();
    DbResult r;
    try {
        r = FSDM->DBSetup->Query(QStringLiteral("SELECT LANGCODE, LANGNAME FROM LANGCODE ORDER BY LANGNAME"));
    } catch (const std::exception& e) {
        // Without the list no language can be chosen: the translate button says so.
        StatusText(ExceptionMessage(e));
        return;
    }
    for (QComboBox* c : {cbFrom, cbTo}) {
        // Blocked during clear and refill, so listeners do not see the intermediate empty and
        // first-item selections.
        const QSignalBlocker block(c);
        c->clear();
        for (qsizetype i = 0; i < r.rowCount(); ++i)
            c->addItem(r.value(i, 1).toString(), r.value(i, 0).toString().trimmed());
    }
    SelectLanguage(cbFrom, from);
    SelectLanguage(cbTo, to);
}

void TFCevir::FormShow() {
    TFormML::FormShow();
    // The picture shows only when Sistem/Use Google Translation reads exactly "1"; the check box
    // of the translations list writes that setting.
    imgGoogle->setVisible(ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                                     QStringLiteral("0")) == QLatin1String("1"));
    // Only for the language code "ka" does the translation field take its font family from the
    // Font section, with "AcadNusx" as the default.
    if (LanguageCode == QLatin1String("ka")) {
        QFont f = edtTo->font();
        f.setFamily(ReadConfig(QStringLiteral("Font"), LanguageCode + " language Font Name",
                               QStringLiteral("AcadNusx")));
        edtTo->setFont(f);
    }
    ReopenLanguages();
}

void TFCevir::FormClose() {
    // caHide keeps the widget alive, so FCevir stays valid and the next request reuses the dialog
    // with its chosen languages.
    CloseAction = caHide;
}

void TFCevir::changeEvent(QEvent* e) {
    TFormML::changeEvent(e);
    // Each activation reads the list again, so languages added meanwhile appear; the isCreated
    // check keeps this from running before the widgets exist.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isCreated()) ReopenLanguages();
}

void TFCevir::btncevirClick() {
    const QString text = edtFrom->text();
    // An empty source returns before any check, and m_translated and lblDurum keep their state
    // from the previous request.
    if (text.isEmpty()) return;
    if (cbFrom->currentIndex() < 0) throw EUserError(QStringLiteral("Hangi Dilden Çevirileceğini Seçiniz!"));
    if (cbTo->currentIndex() < 0) throw EUserError(QStringLiteral("Hangi Dile Çevirileceğini Seçiniz!"));
    // Reset before the request, so a failed request leaves it false.
    m_translated = false;
    lblDurum->clear();
    // The text goes as percent-encoded UTF-8 (WebTranslator::RequestUrl): every letter
    // arrives as typed, and "&", "+", "#" and "%" cannot cut or change the query.
    const WebTranslator::Outcome out = Web.request(text, cbFrom->currentData().toString().toLower(),
                                                   cbTo->currentData().toString().toLower());
    if (out.failed()) {
        // Not through Translate: translating the message would ask this dialog again.
        lblDurum->setText(QStringLiteral("Çeviri alınamadı: ") + out.error);
        // edtTo shows the source text but m_translated stays false, so the provider still returns
        // an empty string.
        edtTo->setText(text);
        return;
    }
    m_translated = true;
    edtTo->setText(out.translation);
}
