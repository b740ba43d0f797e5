/*
 * Builds the yes/no message dialog: a centred, word-wrapped label above Yes and No buttons that
 * end the dialog with modal results 1 and 2. Each showing sets the label from MessageText,
 * translated when a foreign language is on and the caller did not translate it, and grows the
 * height with the text's length. Closing hides the form instead of freeing it. Double-clicking an
 * untranslated label translates it again with the LANG confirmation setting switched on for that
 * one call.
 */
#include "TFConfirmMsgForm.h"

#include "Errors.h"
#include "FsdmGlobals.h"
#include "MessageBoxes.h"
#include "Settings.h"
#include "Translate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shared instance; the QPointer turns null once the form is deleted.
QPointer<TFConfirmMsgForm> FConfirmMsgForm;

TFConfirmMsgForm::TFConfirmMsgForm(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FConfirmMsgForm"));
}

void TFConfirmMsgForm::buildComponents() {
    setWindowTitle(QStringLiteral("Zelto Hotel Management Software"));
    auto* lay = new QVBoxLayout(this);
    LblMsg = new QLabel(this);
    LblMsg->setObjectName(QStringLiteral("LblMsg"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    LblMsg->setFont(f);
    LblMsg->setAlignment(Qt::AlignCenter);
    LblMsg->setWordWrap(true);
    LblMsg->installEventFilter(this);
    lay->addWidget(LblMsg, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnYes = new QPushButton(QStringLiteral("&Evet"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setDefault(true);
    btnNo = new QPushButton(QStringLiteral("&Hayır"), this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    row->addWidget(btnYes);
    row->addWidget(btnNo);
    row->addStretch();
    lay->addLayout(row);
    PrepareMessageBox(this);
    connect(btnYes, &QPushButton::clicked, this, [this] { setModalResult(1); });
    connect(btnNo, &QPushButton::clicked, this, [this] { setModalResult(2); });
    // Starts at the designed 160-pixel height; FormShow grows it.
    resize(420, m_designedHeight);
}

void TFConfirmMsgForm::FormShow() {
    TFormML::FormShow();
    QString text = ForeignLanguage && !MessageTranslated ? Translate(MessageText) : MessageText;
    LblMsg->setText(MessageBoxText(text));
    // 30 pixels more for every full 50 characters.
    int h = m_designedHeight + 30 * int(text.size() / 50);
    setMinimumHeight(h);
    resize(width(), h);
}

void TFConfirmMsgForm::FormClose() {
    TFormML::FormClose();
    // The dialog stays until the next message replaces it.
    CloseAction = caHide;
}

bool TFConfirmMsgForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LblMsg && event->type() == QEvent::MouseButtonDblClick && ForeignLanguage &&
        !MessageTranslated) {
        RunGuarded([this] {
            // Lets the translator confirm or correct the translation of this text.
            WriteConfig(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"),
                        QStringLiteral("1"));
            LblMsg->setText(MessageBoxText(Translate(MessageText)));
            WriteConfig(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"),
                        QStringLiteral("0"));
        });
        // The double-click is consumed, so the label never receives it.
        return true;
    }
    return TFormML::eventFilter(watched, event);
}
