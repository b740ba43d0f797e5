// The designer's field list on a RES list form: its groups and items, the search, drops that
// make bound editors (with captions, or a class chosen in the Ctrl dialog), the design-mode
// test, and the Root handlers it takes over while open and gives back on close.
#include "FieldListFixture.h"

#include "FormDesignLoader.h"
#include "TFFieldProperty.h"
#include "TPanel.h"
#include "TcxDBSpinEdit.h"
#include "TcxDataBinding.h"
#include "TcxLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace fieldlisttest;

// A data source of a class of its own: the field list leaves it out.
class TDerivedSource : public TDataSource {
    Q_OBJECT
public:
    using TDataSource::TDataSource;
};

namespace {
// Reads the widget's "DataBinding" property as a QObject and casts it to TcxDataBinding, so the
// result is null when the property holds no object or an object of another class.
TcxDataBinding* bindingOf(QWidget* w) {
    return qobject_cast<TcxDataBinding*>(w->property("DataBinding").value<QObject*>());
}
// Collects the column-0 texts of the direct children in tree order, so any comparison against it
// also checks the order of the items.
QStringList captions(const QTreeWidgetItem* parent) {
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out << parent->child(i)->text(0);
    return out;
}
} // namespace

// Each slot builds its own FieldListFixture, so no form, designer or field list is shared between
// slots. Each slot with a matching _data slot runs once per row, with the row's values fetched by
// QFETCH.
class TestFieldList : public QObject {
    Q_OBJECT
private slots:
    // The fixture callback adds three data sources beside the form's own: one of the derived
    // class, one with no data set, and one whose data set has no fields. Only the last must appear
    // as a group, with no items under it.
    void groupsAreTheFormsDataSourcesWithADataSet() {
        FieldListFixture fx([](TFRes* f) {
            auto* derived = new TDerivedSource(f);
            derived->setObjectName("dsDerived");
            derived->setDataSet(f->tDBG);
            auto* none = new TDataSource(f);
            none->setObjectName("dsNone");
            auto* empty = new TDataSource(f);
            empty->setObjectName("dsEmpty");
            empty->setDataSet(new TADODataSet(f));
        });
        // openList hands back the window. The checks pin its Turkish title and checkbox caption,
        // that it stays on top, that it is the one Current() reports, that its parent is the tool
        // window, and that it is bound to the fixture's form.
        TFFieldList* list = fx.openList();
        QCOMPARE(list->windowTitle(), QString("Alan Listesi"));
        QCOMPARE(list->chkBaslik->text(), QString("Başlıkları Oluştur"));
        QVERIFY(list->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(TFFieldList::Current(), list);
        QCOMPARE(list->parent(), fx.tool.get());
        QCOMPARE(list->DesignedForm(), fx.form.get());

        QStringList groups;
        for (int g = 0; g < list->NBar->topLevelItemCount(); ++g)
            groups << list->NBar->topLevelItem(g)->text(0);
        // dsDBD has no data set until a detail table is bound.
        QCOMPARE(groups, QStringList({"dsDBG", "dsKisi", "dsEmpty"}));
        // Guards the next comparison: with an empty tDBG, both sides would be empty lists and the
        // check would prove nothing.
        QVERIFY(fx.form->tDBG->FieldCount() > 0);
        QCOMPARE(captions(fx.group("dsDBG")), fx.form->tDBG->FieldNames());
        QCOMPARE(captions(fx.group("dsKisi")),
                 QStringList({"ADI", "SOYADI", "ADIM", "TEL", "DOGUMTARIHI", "ÜLKE"}));
        QCOMPARE(fx.group("dsEmpty")->childCount(), 0);

        // Shown again after a close: filled anew, not twice.
        list->close();
        // Showing the window again refills the tree. Three groups and six dsKisi items, the same
        // counts as before the close, show that the old items were cleared first rather than added
        // to.
        list->show();
        QCOMPARE(list->NBar->topLevelItemCount(), 3);
        QCOMPARE(fx.group("dsKisi")->childCount(), 6);
    }

    // Matching is case-insensitive and Turkish-aware: "adi", "ADI" and "ADİ" (capital dotted İ)
    // all give the same four names, and "ülke" finds "ÜLKE". The expected order follows the
    // groups: dsDBG's item before dsKisi's.
    void searchShowsTheItemsContainingTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        // RES's MADI1 first: dsDBG comes before dsKisi.
        const QStringList adi{"MADI1", "ADI", "SOYADI", "ADIM"};
        QTest::newRow("lower case") << "adi" << adi;
        QTest::newRow("upper case") << "ADI" << adi;
        QTest::newRow("Turkish capital İ") << "ADİ" << adi;
        QTest::newRow("Turkish letter in the name") << "ülke" << QStringList{"ÜLKE"};
        QTest::newRow("no match") << "xyz" << QStringList{};
    }
    // visible() walks every group and collects the captions of the children that are not hidden,
    // in tree order. Before typing, it must equal every field of tDBG plus dsKisi's six.
    void searchShowsTheItemsContainingTheText() {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        FieldListFixture fx;
        TFFieldList* list = fx.openList();
        auto visible = [&] {
            QStringList out;
            for (int g = 0; g < list->NBar->topLevelItemCount(); ++g)
                for (int i = 0; i < list->NBar->topLevelItem(g)->childCount(); ++i)
                    if (!list->NBar->topLevelItem(g)->child(i)->isHidden())
                        out << list->NBar->topLevelItem(g)->child(i)->text(0);
            return out;
        };
        const QStringList all = visible();
        QCOMPARE(all.size(), fx.form->tDBG->FieldCount() + 6);
        // Typed key by key; keyClicks takes Latin-1 only.
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, list->txtSearch, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(visible(), shown);
        // Clearing the search must unhide every item again, in the same order as before typing.
        list->txtSearch->clear();
        QCOMPARE(visible(), all);
    }

    // Each row pairs a field class with the editor class a plain drop must create. Strings, large
    // integers and BCD fields all fall to TcxDBTextEdit; the integer kinds go to TcxDBSpinEdit,
    // and floats and currency go to TcxDBCurrencyEdit.
    void dropMakesTheEditorOfTheFieldsType_data() {
        QTest::addColumn<QString>("fieldClass");
        QTest::addColumn<QString>("editor");
        const QList<std::pair<const char*, const char*>> table{
            {"TStringField", "TcxDBTextEdit"},    {"TWideStringField", "TcxDBTextEdit"},
            {"TSmallintField", "TcxDBSpinEdit"},  {"TIntegerField", "TcxDBSpinEdit"},
            {"TAutoIncField", "TcxDBSpinEdit"},   {"TBooleanField", "TcxDBCheckBox"},
            {"TFloatField", "TcxDBCurrencyEdit"}, {"TCurrencyField", "TcxDBCurrencyEdit"},
            {"TDateField", "TcxDBDateEdit"},      {"TTimeField", "TcxDBDateEdit"},
            {"TDateTimeField", "TcxDBDateEdit"},  {"TMemoField", "TcxDBMemo"},
            {"TBlobField", "TcxDBMemo"},          {"TLargeintField", "TcxDBTextEdit"},
            {"TBCDField", "TcxDBTextEdit"},
        };
        for (const auto& [field, editor] : table)
            QTest::newRow(field) << field << editor;
    }
    // The form gets one extra source, dsTip, whose data set has a single field ALAN of the row's
    // class. The expected object name is the editor class without its leading letter plus "1", so
    // for example TcxDBMemo gives "cxDBMemo1".
    void dropMakesTheEditorOfTheFieldsType() {
        QFETCH(QString, fieldClass);
        QFETCH(QString, editor);
        FieldListFixture fx([fieldClass](TFRes* f) {
            auto* ds = new TADODataSet(f);
            const QMap<QString, DbFieldType> types{
                {"TStringField", DbFieldType::String},     {"TWideStringField", DbFieldType::WideString},
                {"TSmallintField", DbFieldType::Smallint}, {"TIntegerField", DbFieldType::Integer},
                {"TAutoIncField", DbFieldType::AutoInc},   {"TBooleanField", DbFieldType::Boolean},
                {"TFloatField", DbFieldType::Float},       {"TCurrencyField", DbFieldType::Currency},
                {"TDateField", DbFieldType::Date},         {"TTimeField", DbFieldType::Time},
                {"TDateTimeField", DbFieldType::DateTime}, {"TMemoField", DbFieldType::Memo},
                {"TBlobField", DbFieldType::Blob},         {"TLargeintField", DbFieldType::Largeint},
                {"TBCDField", DbFieldType::BCD},
            };
            TField* field = CreateField(types.value(fieldClass), ds);
            // Checks that CreateField really built the row's class, so a row cannot pass while
            // testing some other field type.
            QCOMPARE(field->ClassName(), fieldClass);
            field->FieldName = "ALAN";
            ds->AddField(field);
            auto* src = new TDataSource(f);
            src->setObjectName("dsTip");
            src->setDataSet(ds);
        });
        fx.openList();
        fx.drop("dsTip", "ALAN", fx.form->Panel3, {40, 30});
        const QList<QWidget*> made = FieldListFixture::madeUnder(fx.form->Panel3);
        QCOMPARE(made.size(), 1);
        QCOMPARE(QString(made[0]->metaObject()->className()), editor);
        QCOMPARE(made[0]->objectName(), editor.mid(1) + "1");
        QCOMPARE(bindingOf(made[0])->DataField(), QString("ALAN"));
    }

    // KNO is dropped at (120, 64) on Panel3. The new spin edit must be named cxDBSpinEdit1, sit at
    // exactly that point inside Panel3, be visible and undeclared, be bound to dsDBG/KNO, and be
    // the only entry in the tool's changed controls.
    void anIntegerDropsAsASpinEditAtThePoint() {
        FieldListFixture fx;
        fx.openList();
        fx.drop("dsDBG", "KNO", fx.form->Panel3, {120, 64});
        auto* edit =
            qobject_cast<TcxDBSpinEdit*>(FormDesignLoader::FindComponent(fx.form.get(), "cxDBSpinEdit1"));
        QVERIFY(edit);
        QCOMPARE(edit->parentWidget(), fx.form->Panel3.data());
        QCOMPARE(edit->pos(), QPoint(120, 64));
        QVERIFY(edit->isVisible());
        QVERIFY(!TMDesigner::IsDeclared(edit));
        QCOMPARE(edit->DataBinding()->DataSource(), fx.form->dsDBG);
        QCOMPARE(edit->DataBinding()->DataField(), QString("KNO"));
        QCOMPARE(fx.tool->ChangedControls(), QList<QWidget*>{static_cast<QWidget*>(edit)});
        // It shows the current reservation's number: the binding is live.
        QCOMPARE(edit->DataBinding()->Field(), fx.form->tDBG->FieldByName("KNO"));
        // No label without "Başlıkları Oluştur", and no dialog without Ctrl.
        QCOMPARE(FieldListFixture::madeUnder(fx.form->Panel3).size(), 1);
        // fx.ui records every UI call, and none may be a modal run, since no Ctrl was held at the
        // press.
        for (const auto& c : fx.ui.calls())
            QVERIFY(c.kind != "runModal");
    }

    // Names are free among all the form's components, not only the drop target's children.
    void namesAreFreeAcrossTheForm_data() {
        // The rows swap which container gets the first drop: pnlAlt (nested in Panel3) or Panel3
        // itself.
        QTest::addColumn<bool>("firstIntoPanel");
        QTest::newRow("first into a panel, then onto Panel3") << true;
        QTest::newRow("first onto Panel3, then into a panel") << false;
    }
    void namesAreFreeAcrossTheForm() {
        QFETCH(bool, firstIntoPanel);
        FieldListFixture fx([](TFRes* f) {
            auto* p = new TPanel(f->Panel3);
            p->setObjectName("pnlAlt");
            p->setGeometry(200, 100, 200, 100);
        });
        fx.openList();
        auto* panel = fx.form->Panel3->findChild<QWidget*>("pnlAlt");
        QVERIFY(panel);
        QWidget* first = firstIntoPanel ? panel : fx.form->Panel3.data();
        QWidget* second = firstIntoPanel ? fx.form->Panel3.data() : panel;
        fx.drop("dsDBG", "KNO", first, {8, 8});
        fx.drop("dsDBG", "ODA", second, {16, 16});
        // Both editors are found from the form down, including the one inside pnlAlt. The names
        // are sorted, so only the set {1, 2} is checked, not which container got which number.
        const QList<QWidget*> made = FieldListFixture::madeUnder(fx.form.get());
        QCOMPARE(made.size(), 2);
        QStringList names{made[0]->objectName(), made[1]->objectName()};
        names.sort();
        QCOMPARE(names, QStringList({"cxDBSpinEdit1", "cxDBSpinEdit2"}));
    }

    // With "Başlıkları Oluştur" checked, a drop makes a label first and then the editor. The
    // label's right edge must fall on the drop's x: a label 38 pixels wide ends up at x = 162 for
    // a drop at 200. It shares the editor's y of 40.
    void captionEndsWhereTheEditorBegins() {
        FieldListFixture fx;
        TFFieldList* list = fx.openList();
        list->chkBaslik->setChecked(true);
        fx.drop("dsKisi", "SOYADI", fx.form->Panel3, {200, 40});
        const QList<QWidget*> made = FieldListFixture::madeUnder(fx.form->Panel3);
        QCOMPARE(made.size(), 2);
        auto* label = qobject_cast<TcxLabel*>(made[0]); // made first
        QVERIFY(label);
        QCOMPARE(label->objectName(), QString("cxLabel1"));
        QCOMPARE(label->text(), QString("Soyadı"));
        // Sized to its caption, so its right edge is where the caption ends.
        QCOMPARE(label->width(), label->sizeHint().width());
        QCOMPARE(label->x() + label->width(), 200);
        QCOMPARE(label->y(), 40);
        QVERIFY(label->isVisible());
        QVERIFY(!TMDesigner::IsDeclared(label));
        QCOMPARE(made[1]->pos(), QPoint(200, 40));
        // Both widgets are reported as changed, the label first, matching the order they were made
        // in.
        QCOMPARE(fx.tool->ChangedControls(), QList<QWidget*>({label, made[1]}));
    }

    // Ctrl held at the press asks for the class; the dialog starts at TcxDBTextEdit with the
    // window's caption choice.
    void ctrlAsksForTheClass_data() {
        QTest::addColumn<bool>("listCaption");
        // An empty value makes the dialog handler press Vazgeç; otherwise it picks that class and
        // sets the caption box to dialogCaption before pressing Tamam.
        QTest::addColumn<QString>("choose"); // empty: Vazgeç
        QTest::addColumn<bool>("dialogCaption");
        QTest::addColumn<QStringList>("made");
        QTest::newRow("OK with another class and a caption")
            << false << "TcxDBMemo" << true << QStringList{"TcxLabel", "TcxDBMemo"};
        QTest::newRow("OK without the caption the window asks for")
            << true << "TcxDBComboBox" << false << QStringList{"TcxDBComboBox"};
        QTest::newRow("Cancel creates nothing") << true << "" << true << QStringList{};
    }
    void ctrlAsksForTheClass() {
        QFETCH(bool, listCaption);
        QFETCH(QString, choose);
        QFETCH(bool, dialogCaption);
        QFETCH(QStringList, made);
        FieldListFixture fx;
        TFFieldList* list = fx.openList();
        list->chkBaslik->setChecked(listCaption);
        QString presetClass;
        // Starts as the opposite of what the test expects, so the check after the drop fails if
        // the dialog is never shown.
        bool presetCaption = !listCaption;
        QStringList offered;
        // fx.ui.onForm answers each modal form. Any dialog other than TFFieldProperty is
        // cancelled.
        fx.ui.onForm = [&](QDialog* d) {
            auto* dlg = qobject_cast<TFFieldProperty*>(d);
            if (!dlg) return int(mrCancel);
            // The QCOMPARE checks sit in a void lambda because QCOMPARE leaves its function with a
            // plain return on failure, which cannot compile in this int-returning handler.
            [&] {
                QCOMPARE(dlg->windowTitle(), QString("Kontrol Özellikleri"));
                QCOMPARE(dlg->btnTamam->text(), QString("Tamam"));
                QCOMPARE(dlg->btnVazgec->text(), QString("Vazgeç"));
                QCOMPARE(dlg->chkBaslik->text(), QString("Başlık Oluştur"));
            }();
            presetClass = dlg->txtTipi->currentText();
            presetCaption = dlg->chkBaslik->isChecked();
            for (int i = 0; i < dlg->txtTipi->count(); ++i)
                offered << dlg->txtTipi->itemText(i);
            if (choose.isEmpty()) {
                QTest::mouseClick(dlg->btnVazgec, Qt::LeftButton);
            } else {
                dlg->txtTipi->setCurrentText(choose);
                dlg->chkBaslik->setChecked(dialogCaption);
                QTest::mouseClick(dlg->btnTamam, Qt::LeftButton);
            }
            // The button click set the dialog's modal result. Handing it back lets the code under
            // test see OK or Cancel as from a real modal run.
            return dlg->ModalResult();
        };
        fx.drop("dsKisi", "ADI", fx.form->Panel3, {150, 20}, Qt::ControlModifier);
        // The dialog opens preset to TcxDBTextEdit with the window's caption choice, whatever the
        // field's type, and it offers exactly these ten classes in this order.
        QCOMPARE(presetClass, QString("TcxDBTextEdit"));
        QCOMPARE(presetCaption, listCaption);
        QCOMPARE(offered, QStringList({"TcxDBLabel", "TcxDBTextEdit", "TcxDBMemo", "TcxDBCheckBox",
                                       "TcxDBRadioGroup", "TcxDBMaskEdit", "TcxDBComboBox",
                                       "TcxDBCurrencyEdit", "TcxDBLookupComboBox", "TcxDBDateEdit"}));
        QStringList classes;
        for (QWidget* w : FieldListFixture::madeUnder(fx.form->Panel3))
            classes << w->metaObject()->className();
        QCOMPARE(classes, made);
        // Every created widget, label included, is reported as changed. On Cancel, none is.
        QCOMPARE(fx.tool->ChangedControls().size(), made.size());
        if (!made.isEmpty()) {
            // The editor is the last widget made, because a caption label, when there is one, is
            // made before it.
            QWidget* editor = FieldListFixture::madeUnder(fx.form->Panel3).last();
            QCOMPARE(bindingOf(editor)->DataSource(), fx.dsKisi);
            QCOMPARE(bindingOf(editor)->DataField(), QString("ADI"));
        }

        // The next press without Ctrl drops without asking.
        fx.ui.onForm = nullptr;
        const int asked = int(fx.ui.calls().size());
        fx.drop("dsKisi", "TEL", fx.form->Panel3, {150, 60});
        QCOMPARE(int(fx.ui.calls().size()), asked);
        QCOMPARE(FieldListFixture::madeUnder(fx.form->Panel3).size(), made.size() + (listCaption ? 2 : 1));
    }

    // A drop that cannot be made is told and leaves nothing behind, not even its caption.
    void failedDropMakesNothing_data() {
        // Both rows drop with the caption box on, so the test also proves that no orphaned label
        // stays. The single shown message must name the missing field or class.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("chosenClass"); // with Ctrl; empty for a plain drop
        QTest::addColumn<QString>("message");
        QTest::newRow("field the data set no longer has") << "TEL"
                                                          << ""
                                                          << "TEL";
        QTest::newRow("class not registered") << "ADI"
                                              << "TcxYok"
                                              << "TcxYok";
    }
    void failedDropMakesNothing() {
        QFETCH(QString, field);
        QFETCH(QString, chosenClass);
        QFETCH(QString, message);
        FieldListFixture fx;
        TFFieldList* list = fx.openList();
        list->chkBaslik->setChecked(true);
        // The handler adds the chosen class to the combo box, because a class such as TcxYok is
        // not among the ones offered, then confirms with a caption.
        fx.ui.onForm = [&](QDialog* d) {
            auto* dlg = qobject_cast<TFFieldProperty*>(d);
            dlg->txtTipi->addItem(chosenClass);
            dlg->txtTipi->setCurrentText(chosenClass);
            dlg->chkBaslik->setChecked(true);
            QTest::mouseClick(dlg->btnTamam, Qt::LeftButton);
            return dlg->ModalResult();
        };
        // The drag data is taken before the press, and the press carries Ctrl only when a class is
        // to be chosen. RootDragDrop is then called directly with that data.
        auto data = fx.dragOf("dsKisi", field);
        fx.press(fx.item("dsKisi", field), chosenClass.isEmpty() ? Qt::NoModifier : Qt::ControlModifier);
        if (chosenClass.isEmpty()) {
            TDataSet* ds = fx.dsKisi->DataSet();
            TField* gone = ds->FieldByName(field);
            // The field is taken out of the data set before it is deleted, so the drop looks up a
            // name the data set no longer holds rather than a freed field.
            ds->RemoveField(gone);
            delete gone;
        }
        fx.formDesigner->RootDragDrop(fx.form->Panel3, {100, 100}, data.get());
        QCOMPARE(FieldListFixture::madeUnder(fx.form->Panel3).size(), 0);
        QVERIFY(fx.tool->ChangedControls().isEmpty());
        const QStringList shown = fx.shownMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(message), qPrintable(shown[0]));
    }

    // Only the field list's own drag data is accepted, and only while the designer is active.
    // Plain text with the same field name is refused.
    void dragOverAcceptsOurFieldsInDesignMode_data() {
        QTest::addColumn<bool>("designing");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("design mode, a field") << true << true << true;
        QTest::newRow("design mode off") << false << true << false;
        QTest::newRow("something else dragged") << true << false << false;
    }
    void dragOverAcceptsOurFieldsInDesignMode() {
        QFETCH(bool, designing);
        QFETCH(bool, ours);
        QFETCH(bool, accepted);
        FieldListFixture fx;
        fx.openList();
        fx.formDesigner->SetActive(designing);
        std::unique_ptr<QMimeData> data;
        if (ours) {
            data = fx.dragOf("dsDBG", "KNO");
        } else {
            data = std::make_unique<QMimeData>();
            data->setText("KNO");
        }
        QVERIFY(data);
        QCOMPARE(fx.formDesigner->RootDragOver(data.get()), accepted);
        // A drop the drag-over refused makes nothing either.
        fx.formDesigner->RootDragDrop(fx.form->Panel3, {10, 10}, data.get());
        QCOMPARE(FieldListFixture::madeUnder(fx.form->Panel3).size(), accepted ? 1 : 0);
        QVERIFY(fx.shownMessages().isEmpty());
    }

    // While open the field list's handlers are Root's; closing (or freeing) the window puts
    // back the ones it found, also with a second window opened over the first.
    void handlersGoBackOnClose() {
        // Before any list opens, Root's handlers accept only text and count drops. oursAreIn means
        // field data is accepted and text refused; oldAreIn means the reverse.
        FieldListFixture fx;
        int oldDrops = 0;
        fx.formDesigner->RootDragOver = [](const QMimeData* d) { return d->hasText(); };
        fx.formDesigner->RootDragDrop = [&](QWidget*, const QPoint&, const QMimeData*) { ++oldDrops; };
        QMimeData text;
        text.setText("x");
        // FieldMimeData returns an owned pointer, which each check wraps in a unique_ptr so it is
        // freed after the test call.
        const auto field = [&fx] { return FieldListTree::FieldMimeData("dsDBG", "KNO"); };
        auto oursAreIn = [&] {
            std::unique_ptr<QMimeData> f(field());
            return fx.formDesigner->RootDragOver(f.get()) && !fx.formDesigner->RootDragOver(&text);
        };
        auto oldAreIn = [&] {
            std::unique_ptr<QMimeData> f(field());
            return !fx.formDesigner->RootDragOver(f.get()) && fx.formDesigner->RootDragOver(&text);
        };

        TFFieldList* first = fx.openList();
        QVERIFY(oursAreIn());
        // A second window opened over the first keeps the field list's handlers in place.
        TFFieldList* second = fx.openList();
        QVERIFY(oursAreIn());
        // The first closed while the second is open: drops still go to the field list.
        first->close();
        QVERIFY(first->isHidden());
        QVERIFY(oursAreIn());
        fx.drop("dsDBG", "KNO", fx.form->Panel3, {10, 10});
        QCOMPARE(FieldListFixture::madeUnder(fx.form->Panel3).size(), 1);
        second->close();
        // Only after both windows are closed do the handlers found before the first opened come
        // back. The text drop then reaches the old drop handler once.
        QVERIFY(oldAreIn());
        fx.formDesigner->RootDragDrop(fx.form->Panel3, {}, &text);
        QCOMPARE(oldDrops, 1);

        // The other way round, and freed while open (as with the tool window).
        first->show();
        second->show();
        second->close();
        QVERIFY(oursAreIn());
        delete first;
        QVERIFY(oldAreIn());
        second->show();
        QVERIFY(oursAreIn());
        delete second;
        QVERIFY(oldAreIn());
        // With both windows freed, no field list is current.
        QCOMPARE(TFFieldList::Current(), nullptr);
    }

    // Field lists of two forms; the other form's designer is freed before its field list.
    void aDesignerFreedFirstLeavesTheOthersIntact() {
        // A second form gets its own active designer, and a field list opens on each form through
        // the same tool window.
        FieldListFixture fx;
        auto other = fx.make();
        auto* otherDesigner = new TMDesigner(other.get());
        otherDesigner->SetActive(true);
        TFFieldList* mine = fx.openList();
        TFFieldList* theirs = TFFieldList::Open(fx.tool.get(), designtest::designerOf(other.get()));
        QCOMPARE(theirs->DesignedForm(), other.get());
        // The other form's designer has a drag-over handler while its list is open; that designer
        // is then freed before its own list.
        QVERIFY(otherDesigner->RootDragOver);
        delete otherDesigner;
        delete theirs;
        auto data = fx.dragOf("dsDBG", "KNO");
        // Freeing the other designer and its list leaves this form's handlers working. Closing
        // this list then resets both to empty, as the fixture left them before the open.
        QVERIFY(fx.formDesigner->RootDragOver(data.get()));
        mine->close();
        QVERIFY(!fx.formDesigner->RootDragOver);
        QVERIFY(!fx.formDesigner->RootDragDrop);
    }
};

// QTEST_MAIN supplies main and runs every private slot. The .moc include is needed because two
// Q_OBJECT classes are defined in this .cpp file.
QTEST_MAIN(TestFieldList)
#include "tst_fieldlist.moc"
