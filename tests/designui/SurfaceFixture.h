#pragma once
// A RES list form in design mode: a stored design (a panel holding an edit, a label) over
// the form's own button and label, the designer's windows open, and mouse and key events sent
// to the design overlay as the user would make them.
#include "DesignFixture.h"
#include "FormDesignLoader.h"
#include "TFToolForm.h"
#include "TMDesigner.h"
#include "TPaletteButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

namespace surfacetest {

struct SurfaceFixture : designtest::DesignFixture {
    std::unique_ptr<TFRes> form;

    SurfaceFixture() {
        script(QString()); // a FORMLAR row: scripts and window states are saved too
        row("pnlBox", "TPanel", "Panel3", 16, 16, 120, 200);
        row("edInner", "TcxDBTextEdit", "pnlBox", 8, 8, 21, 90, true, 0,
            {{"TABLOADI", "'dsDBG'"}, {"ALANADI", "'MADI1'"}});
        row("lblA", "TcxLabel", "Panel3", 16, 240, 17, 90, true, 0, {{"CAPTION", "'Etiket'"}});
    }
    ~SurfaceFixture() {
        close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The form with its stored design, on its record page, in design mode.
    TFRes* open(bool design = true) {
        form = makeWithButton();
        form->resize(760, 520);
        form->findChild<QPushButton*>("btnTest")->setGeometry(300, 160, 80, 25);
        form->findChild<QLabel*>("lblLog")->setGeometry(300, 200, 80, 17);
        form->RecordShow();
        QCoreApplication::processEvents();
        if (design) designtest::designerOf(form.get())->StartDesign(true);
        return form.get();
    }
    // Closes the form (and its design windows) and opens it again from what was saved.
    TFRes* reopen(bool design = false) {
        close();
        return open(design);
    }
    void close() {
        if (form) {
            // Work a test leaves unsaved is dropped, as "Hayır" drops it.
            if (TFToolForm* t = tool(); t && t->HasUnsavedChanges()) ui.answer(mrNo);
            if (TMorvaneDesigner* d = designtest::designerOf(form.get())) d->CloseToolForm();
            form.reset();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TMorvaneDesigner* component() const { return designtest::designerOf(form.get()); }
    TMDesigner* fd() const { return component()->FormDesigner(); }
    TFToolForm* tool() const { return TFToolForm::Current(); }
    QWidget* overlay() const { return fd()->Overlay(); }
    template <class W = QWidget> W* find(const QString& name) const {
        return qobject_cast<W*>(FormDesignLoader::FindComponent(form.get(), name));
    }
    // A control's rectangle in form (and overlay) coordinates.
    QRect onForm(const QWidget* w) const {
        return QRect(w->parentWidget()->mapTo(form.get(), w->pos()), w->size());
    }
    QPoint centre(const QString& name) const { return onForm(find(name)).center(); }
    QPoint inPanel3(int x, int y) const { return form->Panel3->mapTo(form.get(), QPoint(x, y)); }

    void mouse(QEvent::Type type, const QPoint& p, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(p), QPointF(overlay()->mapToGlobal(p)),
                      type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseMove ? Qt::MouseButtons(button) : held, mods);
        QApplication::sendEvent(overlay(), &e);
    }
    void click(const QPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, mods);
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, mods);
    }
    // Press, a few moves on the way, release.
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
        for (int i = 1; i <= 4; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton, mods);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, mods);
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(overlay(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QApplication::sendEvent(overlay(), &release);
    }
    // The palette button of a class ("" for the first page's arrow).
    TPaletteButton* palette(const QString& cls) const {
        for (TPaletteButton* b : tool()->findChildren<TPaletteButton*>())
            if (b->ComponentClass == cls) return b;
        return nullptr;
    }
    void press(QAbstractButton* b) const { QTest::mouseClick(b, Qt::LeftButton); }

    QStringList names(const QList<QWidget*>& ws) const {
        QStringList out;
        for (QWidget* w : ws)
            out << w->objectName();
        return out;
    }
    // A stored row's columns, "" when there is no row.
    QString
    stored(const QString& object,
           const QString& columns = "PARENT||','||UST||','||SOL||','||YUKSEKLIK||','||GENISLIK") const {
        return scalar(QStringLiteral("SELECT %1 FROM FORMDETAY WHERE FORMADI='FRes' AND OBJEADI='%2'")
                          .arg(columns, object));
    }
    int rowCount() const { return value("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='FRes'").toInt(); }
    QString layout(const QString& name) const {
        QWidget* w = find(name);
        if (!w) return QStringLiteral("(none)");
        return QStringLiteral("%1,%2,%3,%4,%5")
            .arg(w->parentWidget()->objectName())
            .arg(w->y())
            .arg(w->x())
            .arg(w->height())
            .arg(w->width());
    }
};

} // namespace surfacetest
