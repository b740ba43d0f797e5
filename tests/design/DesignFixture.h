#pragma once
// The list-form fixture with the designer registered, and stored designs written straight
// into the template database's FORMDETAY and FORMLAR.
#include "DesignerLibrary.h"
#include "DesignerLink.h"
#include "FormDesignerLink.h"
#include "ListFormFixture.h"
#include "PublishedEvents.h"
#include "TMScripter.h"
#include "TMorvaneDesigner.h"

#include <QLabel>
#include <QPushButton>

namespace designtest {

struct DesignFixture : listformtest::ListFormFixture {
    DesignFixture() {
        RegisterDesignerLibrary();
        exec(QStringLiteral("DELETE FROM FORMDETAY; DELETE FROM FORMLAR;"));
    }
    ~DesignFixture() { SetFormDesignerLink(nullptr); }

    // A FORMDETAY row of FRes; extra holds further columns as SQL literals.
    void row(const QString& object, const QString& cls, const QString& parent, int top, int left, int height,
             int width, bool visible = true, int order = 0, const QMap<QString, QString>& extra = {}) {
        static int id = 1000;
        QString cols = QStringLiteral(
            "FORMDETAYID,FORMADI,OBJEADI,CLASSNAME,PARENT,UST,SOL,YUKSEKLIK,GENISLIK,GORUNUR,SIRALAMA");
        QString vals = QStringLiteral("%1,'FRes','%2','%3','%4',%5,%6,%7,%8,%9,%10")
                           .arg(++id)
                           .arg(object, cls, parent)
                           .arg(top)
                           .arg(left)
                           .arg(height)
                           .arg(width)
                           .arg(visible ? 1 : 0)
                           .arg(order);
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) {
            cols += QLatin1Char(',') + it.key();
            vals += QLatin1Char(',') + it.value();
        }
        exec(QStringLiteral("INSERT INTO FORMDETAY (%1) VALUES (%2)").arg(cols, vals));
    }
    // The FORMLAR row of FRes with a script and binding lines (CR LF between lines).
    void script(const QString& source, const QStringList& events = {}) {
        exec(QStringLiteral("DELETE FROM FORMLAR WHERE FORMADI='FRes'"));
        exec(QStringLiteral(
                 "INSERT INTO FORMLAR (FORMADI,TASARIMAKTIF,KAYITSAYFASIAKTIF,FSCRIPT,SCRIPTEVENTS) VALUES "
                 "('FRes',1,1,%1,%2)")
                 .arg(sqlText(source), sqlText(events.join(QStringLiteral("\r\n")))));
    }
    static QString sqlText(const QString& s) {
        return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }

    // A RES list form with a button whose own handler writes "O" into a label.
    std::unique_ptr<TFRes> makeWithButton() { return make(addButton); }
    static void addButton(TFRes* f) {
        auto* btn = new QPushButton(QStringLiteral("Test"), f->Panel3);
        btn->setObjectName(QStringLiteral("btnTest"));
        auto* log = new QLabel(f->Panel3);
        log->setObjectName(QStringLiteral("lblLog"));
        PublishedEvents::SetEventHandler(btn, QStringLiteral("OnClick"),
                                         [log](QObject*) { log->setText(log->text() + QLatin1Char('O')); });
    }

    QStringList shownMessages() const {
        QStringList all = ui.infos;
        for (const auto& c : ui.calls())
            if (c.kind == QLatin1String("messageBox") || c.kind == QLatin1String("showMessage"))
                all << c.text;
        return all;
    }
};

inline TMorvaneDesigner* designerOf(QWidget* form) {
    return DesignerLink::DesignerOf(form);
}

} // namespace designtest
