#pragma once
// A RES list form on its record page in design mode, the tool window, and a field list open on
// the form, with a data source of people (dsKisi) whose fields are the ones a search looks at.
#include "DesignFixture.h"
#include "FieldListTree.h"
#include "TADODataSet.h"
#include "TDataSource.h"
#include "TFFieldList.h"
#include "TFToolForm.h"
#include "TMDesigner.h"

#include <QMimeData>

namespace fieldlisttest {

struct FieldListFixture : designtest::DesignFixture {
    std::unique_ptr<TFRes> form;
    TMorvaneDesigner* designer = nullptr;
    TMDesigner* formDesigner = nullptr;
    std::unique_ptr<TFToolForm> tool;
    TFFieldList* list = nullptr;
    TDataSource* dsKisi = nullptr;

    // extra runs while the form builds its components, after dsKisi is made.
    explicit FieldListFixture(const std::function<void(TFRes*)>& extra = {}) {
        script(QString()); // the FORMLAR row: design and the record page on
        form = make([this, extra](TFRes* f) {
            auto* ds = new TADODataSet(f);
            ds->setObjectName(QStringLiteral("tKisi"));
            auto field = [ds](TField* fl, const char* name, const QString& label = {}) {
                fl->FieldName = QString::fromUtf8(name);
                if (!label.isEmpty()) fl->setDisplayLabel(label);
                ds->AddField(fl);
            };
            field(new TStringField(ds), "ADI", QStringLiteral("Adı"));
            field(new TStringField(ds), "SOYADI", QStringLiteral("Soyadı"));
            field(new TStringField(ds), "ADIM");
            field(new TStringField(ds), "TEL");
            field(new TDateTimeField(ds), "DOGUMTARIHI", QStringLiteral("Doğum Tarihi"));
            field(new TStringField(ds), "ÜLKE");
            dsKisi = new TDataSource(f);
            dsKisi->setObjectName(QStringLiteral("dsKisi"));
            dsKisi->setDataSet(ds);
            if (extra) extra(f);
        });
        form->RecordShow();
        designer = designtest::designerOf(form.get());
        if (!designer) {
            designer = new TMorvaneDesigner(form.get());
            designer->setObjectName(QStringLiteral("ZeltoDesigner"));
        }
        formDesigner = designer->FormDesigner();
        if (!formDesigner) formDesigner = new TMDesigner(form.get());
        formDesigner->SetRoot(form->Panel3);
        formDesigner->SetActive(true);
        tool = std::make_unique<TFToolForm>(designer);
    }
    ~FieldListFixture() {
        tool.reset();
        form.reset();
    }

    // A new field list of the tool window, shown.
    TFFieldList* openList() {
        list = TFFieldList::Open(tool.get(), designer);
        if (!QTest::qWaitForWindowExposed(list)) qWarning("field list not exposed");
        return list;
    }

    QTreeWidgetItem* group(const QString& name) const {
        for (int g = 0; g < list->NBar->topLevelItemCount(); ++g)
            if (list->NBar->topLevelItem(g)->text(0) == name) return list->NBar->topLevelItem(g);
        return nullptr;
    }
    QTreeWidgetItem* item(const QString& source, const QString& field) const {
        QTreeWidgetItem* g = group(source);
        for (int i = 0; g && i < g->childCount(); ++i)
            if (g->child(i)->text(0) == field) return g->child(i);
        return nullptr;
    }
    // A mouse press on the item, as the user starts a drag, with these modifiers.
    void press(QTreeWidgetItem* it, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        list->NBar->scrollToItem(it);
        const QPoint at = list->NBar->visualItemRect(it).center();
        QTest::mousePress(list->NBar->viewport(), Qt::LeftButton, modifiers, at);
        QTest::mouseRelease(list->NBar->viewport(), Qt::LeftButton, modifiers, at);
    }
    // What the tree drags for the item: the data the overlay hands to the handlers.
    std::unique_ptr<QMimeData> dragOf(const QString& source, const QString& field) const {
        QTreeWidgetItem* it = item(source, field);
        if (!it) return nullptr;
        return std::unique_ptr<QMimeData>(list->NBar->mimeData({it}));
    }
    // Presses the item and drops it at pos on target through the designer's handlers.
    void drop(const QString& source, const QString& field, QWidget* target, QPoint pos,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTreeWidgetItem* it = item(source, field);
        QVERIFY2(it, qPrintable(source + "." + field));
        press(it, modifiers);
        auto data = dragOf(source, field);
        QVERIFY(formDesigner->RootDragOver);
        QVERIFY(formDesigner->RootDragOver(data.get()));
        formDesigner->RootDragDrop(target, pos, data.get());
    }

    // The designed controls under w, in creation order.
    static QList<QWidget*> madeUnder(QWidget* w) {
        QList<QWidget*> out;
        for (QWidget* c : w->findChildren<QWidget*>())
            if (!TMDesigner::IsDeclared(c)) out << c;
        return out;
    }
};

} // namespace fieldlisttest
