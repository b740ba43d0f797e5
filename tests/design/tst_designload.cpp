// Loading a stored design onto a RES list form as it is created: controls made, bound, moved
// and placed from FORMDETAY, the rows that fail told without stopping the rest.
#include "ControlProperties.h"
#include "DesignFixture.h"
#include "FormDesignLoader.h"
#include "FormDesignRow.h"
#include "TADODataSet.h"
#include "TPanel.h"
#include "TSpeedButton.h"
#include "TcxDBComboBox.h"
#include "TcxDBLookupComboBox.h"
#include "TcxDBSpinEdit.h"
#include "TcxDBTextEdit.h"
#include "TcxDataBinding.h"
#include "TcxEditProperties.h"
#include "TcxLabel.h"

using namespace designtest;

namespace {

// One table-driven load case: the name becomes the data row's tag, rows adds FORMDETAY rows to the
// fixture before the form exists, and check inspects the finished form, with the fixture passed in
// so a case can read the messages shown.
struct LoadCase {
    const char* name;
    std::function<void(DesignFixture&)> rows;
    std::function<void(DesignFixture&, TFRes*)> check;
};

// Looks a component up by name through the loader and casts it to T, so the result is null both
// when no such name exists and when it names a widget of another class; the declared-component
// case depends on that.
template <class T = QWidget> T* comp(QWidget* form, const char* name) {
    return qobject_cast<T*>(FormDesignLoader::FindComponent(form, QLatin1String(name)));
}

// Built once on first call and returned by reference, so loadDesign_data and loadDesign see the
// same order and the index stored in each data row picks out the same case.
const QVector<LoadCase>& loadCases() {
    static const QVector<LoadCase> cases{
        {"created, bound and laid out",
         [](DesignFixture& fx) {
             // Arguments after the parent follow FORMDETAY's UST, SOL, YUKSEKLIK, GENISLIK,
             // GORUNUR, SIRALAMA columns, so top 40, left 120, height 21 and width 200 give
             // QRect(120, 40, 200, 21) below; extra values are SQL literals, hence the inner
             // quotes.
             fx.row("edAdi", "TcxDBTextEdit", "Panel3", 40, 120, 21, 200, true, 0,
                    {{"TABLOADI", "'dsDBG'"}, {"ALANADI", "'MADI1'"}});
         },
         [](DesignFixture&, TFRes* f) {
             auto* ed = comp<TcxDBTextEdit>(f, "edAdi");
             QVERIFY(ed);
             // PARENT Panel3 resolves to the form's own Panel3, not to a new panel.
             QCOMPARE(ed->parentWidget(), f->Panel3.data());
             QCOMPARE(ed->geometry(), QRect(120, 40, 200, 21));
             QVERIFY(!ed->isHidden());
             QCOMPARE(ed->DataBinding()->DataField(), QStringLiteral("MADI1"));
             // TABLOADI names the data source the edit is bound to, and ALANADI its field.
             QCOMPARE(ed->DataBinding()->DataSource(), f->dsDBG);
         }},
        {"hidden control",
         [](DesignFixture& fx) {
             // GORUNUR false leaves the label hidden while CAPTION still sets its text.
             fx.row("lblGizli", "TcxLabel", "Panel3", 5, 5, 17, 60, false, 0, {{"CAPTION", "'Gizli'"}});
         },
         [](DesignFixture&, TFRes* f) {
             auto* l = comp<TcxLabel>(f, "lblGizli");
             QVERIFY(l);
             QVERIFY(l->isHidden());
             QCOMPARE(l->text(), QStringLiteral("Gizli"));
         }},
        {"declared component moved, binding kept",
         [](DesignFixture& fx) {
             // The form already holds btnTest as a QPushButton; this row names another class, and
             // the check shows the existing button is moved and sized rather than replaced.
             fx.row("btnTest", "TcxDBTextEdit", "Panel3", 70, 90, 30, 111, true, 0,
                    {{"TABLOADI", "'dsDBG'"}, {"ALANADI", "'MADI1'"}});
         },
         [](DesignFixture&, TFRes* f) {
             auto* b = comp<QPushButton>(f, "btnTest");
             QVERIFY(b);
             QCOMPARE(b->geometry(), QRect(90, 70, 111, 30));
             // The cast to TcxDBTextEdit fails, which proves no second control of the row's class
             // was made under the same name.
             QVERIFY(!comp<TcxDBTextEdit>(f, "btnTest"));
         }},
        {"parent made by a later row",
         [](DesignFixture& fx) {
             // The parent's row comes after the child's, yet the child still ends up inside
             // pnlYeni.
             fx.row("edIc", "TcxDBTextEdit", "pnlYeni", 3, 4, 21, 50);
             fx.row("pnlYeni", "TPanel", "Panel3", 100, 10, 80, 300);
         },
         [](DesignFixture&, TFRes* f) {
             QCOMPARE(comp(f, "edIc")->parentWidget(), comp(f, "pnlYeni"));
             QCOMPARE(comp(f, "pnlYeni")->parentWidget(), f->Panel3.data());
         }},
        {"parent not windowed or missing: the form",
         [](DesignFixture& fx) {
             // A TSpeedButton is not windowed, so edA, which names it as parent, falls back to the
             // form, as does edB, whose parent YokBoyle names nothing.
             fx.row("sbHizli", "TSpeedButton", "Panel3", 1, 1, 22, 22);
             fx.row("edA", "TcxDBTextEdit", "sbHizli", 1, 1, 21, 40);
             fx.row("edB", "TcxDBTextEdit", "YokBoyle", 1, 1, 21, 40);
         },
         [](DesignFixture&, TFRes* f) {
             QCOMPARE(comp(f, "edA")->parentWidget(), static_cast<QWidget*>(f));
             QCOMPARE(comp(f, "edB")->parentWidget(), static_cast<QWidget*>(f));
             QCOMPARE(comp(f, "sbHizli")->parentWidget(), f->Panel3.data());
         }},
        {"parent cycle: the form",
         [](DesignFixture& fx) {
             fx.row("pnlA", "TPanel", "pnlB", 0, 0, 50, 50);
             fx.row("pnlB", "TPanel", "pnlA", 0, 0, 40, 40);
             // A row naming itself as parent is treated like a cycle and placed on the form.
             fx.row("pnlC", "TPanel", "pnlC", 0, 0, 40, 40);
         },
         [](DesignFixture&, TFRes* f) {
             // The first row goes into pnlB; pnlB naming pnlA, now its child, stays on the form.
             QCOMPARE(comp(f, "pnlA")->parentWidget(), comp(f, "pnlB"));
             QCOMPARE(comp(f, "pnlB")->parentWidget(), static_cast<QWidget*>(f));
             QCOMPARE(comp(f, "pnlC")->parentWidget(), static_cast<QWidget*>(f));
         }},
        {"unknown class told, the rest loads",
         [](DesignFixture& fx) {
             // The unknown class makes no control; the message must name the class, and the next
             // row must still load.
             fx.row("xBilinmez", "TcxDBGizemli", "Panel3", 0, 0, 10, 10);
             fx.row("edSonra", "TcxDBTextEdit", "Panel3", 0, 0, 21, 40);
         },
         [](DesignFixture& fx, TFRes* f) {
             QVERIFY(!comp(f, "xBilinmez"));
             QVERIFY(comp(f, "edSonra"));
             QVERIFY2(fx.shownMessages().join('|').contains(QLatin1String("TcxDBGizemli")),
                      qPrintable(fx.shownMessages().join('|')));
         }},
        {"failing row told, the rest loads",
         [](DesignFixture& fx) {
             // The lookup's list query reads a table that does not exist; the failure is shown
             // with the table's name, compared without case, and loading goes on.
             fx.row("lkBozuk", "TcxDBLookupComboBox", "Panel3", 0, 0, 21, 100, true, 0,
                    {{"LTABLOSQL", "'SELECT * FROM YOKTABLO'"}});
             fx.row("edSonra", "TcxDBTextEdit", "Panel3", 0, 0, 21, 40);
         },
         [](DesignFixture& fx, TFRes* f) {
             QVERIFY(comp(f, "edSonra"));
             QVERIFY2(fx.shownMessages().join('|').contains(QLatin1String("YOKTABLO"), Qt::CaseInsensitive),
                      qPrintable(fx.shownMessages().join('|')));
         }},
        {"lookup with a query gets its own list",
         [](DesignFixture& fx) {
             // A lookup with LTABLOSQL gets a data source and dataset of its own, named
             // DataSource1 and ADODataSet1 by the same first-free numbering tested in
             // makeUniqueName; RES holds three rows in this fixture.
             fx.row("lkOda", "TcxDBLookupComboBox", "Panel3", 0, 0, 21, 100, true, 0,
                    {{"LVERIKAYNAGI", "'dsYok'"},
                     {"LTABLOSQL", "'SELECT KNO, MADI1 FROM RES'"},
                     {"LLISTEALANI", "'MADI1'"},
                     {"LKEYALANI", "'KNO'"}});
             // No LTABLOSQL here, so no list source is made and the check at 347 shows the
             // LLISTEALANI value is not applied either.
             fx.row("lkBos", "TcxDBLookupComboBox", "Panel3", 0, 0, 21, 100, true, 0,
                    {{"LLISTEALANI", "'MADI1'"}, {"LKEYALANI", "'KNO'"}});
         },
         [](DesignFixture&, TFRes* f) {
             auto* lk = comp<TcxDBLookupComboBox>(f, "lkOda");
             TDataSource* list = lk->Properties()->ListSource();
             QVERIFY(list);
             QCOMPARE(list->objectName(), QStringLiteral("DataSource1"));
             QCOMPARE(list->DataSet()->objectName(), QStringLiteral("ADODataSet1"));
             QCOMPARE(list->DataSet()->RecordCount(), 3);
             QCOMPARE(lk->Properties()->KeyFieldNames(), QStringLiteral("KNO"));
             auto* bos = comp<TcxDBLookupComboBox>(f, "lkBos");
             QVERIFY(!bos->Properties()->ListSource());
             QVERIFY(bos->Properties()->ListFieldNames().isEmpty());
         }},
        // Sizes from another program's clipboard or a damaged table, painted as they came, took
        // gigabytes.
        {"sizes held to what the designer offers",
         [](DesignFixture& fx) {
             // A height of 2147483647 is held to MaxControlSize; at 354 a negative height becomes
             // 0 and a width of 100000 is held to MaxControlSize, so the sizes come out as (120,
             // Max) and (Max, 0).
             fx.row("cbUzun", "TcxDBComboBox", "Panel3", 0, 0, 2147483647, 120);
             fx.row("edDar", "TcxDBTextEdit", "Panel3", 30, 0, -21, 100000);
         },
         [](DesignFixture&, TFRes* f) {
             QCOMPARE(comp(f, "cbUzun")->size(), QSize(120, FormDesignLoader::MaxControlSize));
             QCOMPARE(comp(f, "edDar")->size(), QSize(FormDesignLoader::MaxControlSize, 0));
             // Grabbing the whole form must still give an image once the sizes are held.
             QVERIFY(!f->grab().isNull());
         }},
        // The rows' order is not ours to choose: each control still ends in the parent its row
        // names, shown or hidden as its row says.
        {"nested rows, children first",
         [](DesignFixture& fx) {
             // Children come before their parents here; only pnlUc's row is hidden, so the checks
             // expect pnlUc hidden and both pnlIki and lblIc not hidden, since isHidden reports
             // each widget's own flag.
             fx.row("pnlUc", "TPanel", "pnlIki", 2, 2, 20, 20, false);
             fx.row("pnlIki", "TPanel", "pnlBir", 2, 2, 40, 40);
             fx.row("lblIc", "TcxLabel", "pnlUc", 1, 1, 10, 10);
             fx.row("pnlBir", "TPanel", "Panel3", 10, 10, 80, 80);
         },
         [](DesignFixture&, TFRes* f) {
             QCOMPARE(comp(f, "pnlBir")->parentWidget(), f->Panel3.data());
             QCOMPARE(comp(f, "pnlIki")->parentWidget(), comp(f, "pnlBir"));
             QCOMPARE(comp(f, "pnlUc")->parentWidget(), comp(f, "pnlIki"));
             QCOMPARE(comp(f, "lblIc")->parentWidget(), comp(f, "pnlUc"));
             QVERIFY(!comp(f, "pnlIki")->isHidden());
             QVERIFY(comp(f, "pnlUc")->isHidden());
             QVERIFY(!comp(f, "lblIc")->isHidden());
             // The row's geometry must survive the later move into pnlIki.
             QCOMPARE(comp(f, "pnlUc")->geometry(), QRect(2, 2, 20, 20));
         }},
        // Rows that would put panels inside each other in a ring: the first stays inside the
        // second, which goes on the form; neither leaves it.
        {"panels inside each other",
         [](DesignFixture& fx) {
             // Same ring as the parent-cycle case, with the extra check that the first panel stays
             // shown.
             fx.row("pnlA", "TPanel", "pnlB", 2, 2, 20, 20);
             fx.row("pnlB", "TPanel", "pnlA", 4, 4, 40, 40);
         },
         [](DesignFixture&, TFRes* f) {
             QCOMPARE(comp(f, "pnlA")->parentWidget(), comp(f, "pnlB"));
             QCOMPARE(comp(f, "pnlB")->parentWidget(), static_cast<QWidget*>(f));
             QVERIFY(!comp(f, "pnlA")->isHidden());
         }},
        {"choice list, spin edit and tab orders",
         [](DesignFixture& fx) {
             fx.row("cbDurum", "TcxDBComboBox", "Panel3", 0, 0, 21, 80, true, 2,
                    {{"SECIMLISTESI", "'R' || char(13) || char(10) || 'G' || char(13) || char(10)"}});
             fx.row("seGun", "TcxDBSpinEdit", "Panel3", 0, 0, 21, 80, true, 0);
             // SIRALAMA 2 gives tab order 1 at 403, and -1 here is read back as -1.
             fx.row("sbIkon", "TSpeedButton", "Panel3", 0, 0, 22, 22, true, -1);
         },
         [](DesignFixture&, TFRes* f) {
             auto* cb = comp<TcxDBComboBox>(f, "cbDurum");
             QCOMPARE(cb->Properties()->Items(), (QStringList{"R", "G"}));
             // SIRALAMA counts places from 1.
             QCOMPARE(ControlProperties::TabOrder(cb), 1);
             QVERIFY(comp<TcxDBSpinEdit>(f, "seGun"));
             QCOMPARE(ControlProperties::TabOrder(comp(f, "sbIkon")), -1);
         }},
    };
    return cases;
}

} // namespace

class TestDesignLoad : public QObject {
    Q_OBJECT
private slots:
    // One data row per load case, tagged with its name and carrying only its index.
    void loadDesign_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < loadCases().size(); ++i)
            QTest::newRow(loadCases()[i].name) << i;
    }
    // Each case gets a new fixture and an empty script; the rows must be written before
    // makeWithButton because the design is loaded while the form is being created.
    void loadDesign() {
        QFETCH(int, index);
        const LoadCase& c = loadCases()[index];
        DesignFixture fx;
        fx.script(QString());
        c.rows(fx);
        auto f = fx.makeWithButton();
        c.check(fx, f.get());
    }

    // Damaged rows by the thousand and a stale binding line: one message when the form opens,
    // the first few named and the rest counted; what is sound still loads and binds.
    void brokenRowsToldOnce() {
        DesignFixture fx;
        // The second binding line names btnYokClick, a routine the script lacks, so it is the
        // stale line among the problems told.
        fx.script("procedure btnTestClick; begin lblLog.Caption := 'S'; end;",
                  {"btnTest,OnClick,btnTestClick", "btnTest,OnEnter,btnYokClick"});
        // The recursive CTE yields i from 1 to 2000, giving rows 5001 to 7000 named xBozuk1 to
        // xBozuk2000, all of an unknown class.
        fx.exec(
            "INSERT INTO FORMDETAY (FORMDETAYID,FORMADI,OBJEADI,CLASSNAME,PARENT,UST,SOL,YUKSEKLIK,GENISLIK,"
            "GORUNUR,SIRALAMA) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
            "SELECT 5000+i,'FRes','xBozuk'||i,'TcxDBGizemli','Panel3',0,0,10,10,1,0 FROM n");
        fx.row("edSonra", "TcxDBTextEdit", "Panel3", 0, 0, 21, 40);
        auto f = fx.makeWithButton();
        const QStringList shown = fx.shownMessages();
        QCOMPARE(shown.size(), 1);
        const QString text = shown.first();
        // 2001 problems are counted; with xBozuk1 named, xBozuk11 not and 1991 in the text, the
        // checks fit the first ten being named and 1991 being counted.
        QVERIFY2(text.contains("FRes") && text.contains("2001") && text.contains("xBozuk1:") &&
                     text.contains("1991") && !text.contains("xBozuk11:"),
                 qPrintable(text.left(2000)));
        QVERIFY(comp(f.get(), "edSonra"));
        // The sound OnClick binding still works after all the broken rows.
        f->findChild<QPushButton*>("btnTest")->click();
        QCOMPARE(f->findChild<QLabel*>("lblLog")->text(), QStringLiteral("S"));
    }

    // A missing field is added to the data source's dataset when the row's class is known
    // and the dataset has fields of its own; an open dataset refuses the row, which is told.
    void missingFieldAdded() {
        DesignFixture fx;
        fx.script(QString());
        // The dataset is given a KNO field before the loader runs, so it has fields of its own and
        // the loader must add MADI1 itself rather than rely on default fields.
        auto f = fx.make([](TFRes* form) {
            auto* ds = new TADODataSet(form);
            ds->setObjectName("tEk");
            auto* kno = new TIntegerField(ds);
            kno->FieldName = "KNO";
            ds->AddField(kno);
            ds->setCommandText("SELECT KNO, MADI1 FROM RES");
            auto* src = new TDataSource(form);
            src->setObjectName("dsEk");
            src->setDataSet(ds);
        });
        auto* ds = comp<TADODataSet>(f.get(), "tEk");
        FormDesignRow row;
        // Unlike fixture rows, these values are plain, not SQL literals, since ApplyRows takes the
        // rows directly.
        row.values = {{"OBJEADI", "edEk"},  {"CLASSNAME", "TcxDBTextEdit"}, {"PARENT", "Panel3"},
                      {"TABLOADI", "dsEk"}, {"ALANADI", "MADI1"},           {"ALANTIPI", "TStringField"},
                      {"ALANUZUNLUK", 30},  {"ALANETIKETI", "Adı"},         {"GORUNUR", true}};
        FormDesignRow unknownClass = row;
        unknownClass.values["OBJEADI"] = "edEk2";
        unknownClass.values["ALANADI"] = "EKALAN2";
        // TGizemField is unknown, so EKALAN2 is not added, yet at 487 the control edEk2 is still
        // made and bound to dsEk.
        unknownClass.values["ALANTIPI"] = "TGizemField";
        FormDesignLoader(f.get(), designerOf(f.get())).ApplyRows({row, unknownClass});
        TField* added = ds->FindField("MADI1");
        QVERIFY(added);
        QCOMPARE(added->ClassName(), QStringLiteral("TStringField"));
        // The added field's name is the dataset name followed by the field name: tEk plus MADI1.
        QCOMPARE(added->objectName(), QStringLiteral("tEkMADI1"));
        QCOMPARE(added->Size, 30);
        QCOMPARE(added->DisplayLabel(), QStringLiteral("Adı"));
        QVERIFY(!ds->FindField("EKALAN2"));
        QCOMPARE(comp<TcxDBTextEdit>(f.get(), "edEk2")->DataBinding()->DataSource(),
                 comp<TDataSource>(f.get(), "dsEk"));
        try {
            // Opening must succeed with both the declared KNO and the added MADI1 fields; any
            // exception fails the test with its message.
            ds->Open();
        } catch (const std::exception& e) {
            QFAIL(qPrintable(ExceptionMessage(e)));
        }
        QCOMPARE(ds->RecordCount(), 3);
        // The bound edit shows MADI1 from the dataset's current record once it is open.
        QCOMPARE(comp<TcxDBTextEdit>(f.get(), "edEk")->text(), QStringLiteral("Ali Veli"));

        // Open now: adding a field is refused, told, and the next row still comes.
        FormDesignRow late = row;
        late.values["OBJEADI"] = "edGec";
        late.values["ALANADI"] = "ODANO";
        FormDesignRow next = row;
        next.values["OBJEADI"] = "edSonra";
        // Clearing the messages first leaves only those from the second ApplyRows to check.
        fx.ui.clear();
        FormDesignLoader(f.get(), designerOf(f.get())).ApplyRows({late, next});
        // ODANO cannot be added to an open dataset; the refusal is shown and the following row
        // still loads.
        QVERIFY(fx.shownMessages().join('|').contains(QLatin1String("open dataset")));
        QVERIFY(comp(f.get(), "edSonra"));
    }

    // With design off the form shows nothing designed and runs no routine.
    void designSwitchedOff() {
        DesignFixture fx;
        fx.script("procedure onFormAfterShow; begin lblLog.Caption := 'S'; end;");
        fx.row("edAdi", "TcxDBTextEdit", "Panel3", 40, 120, 21, 200);
        // Turning the design setting off before the form is made means neither the rows nor
        // onFormAfterShow take effect, so lblLog stays empty.
        WriteConfig("Tasarim", "Form Tasarimi Aktif", "0");
        auto f = fx.makeWithButton();
        QVERIFY(!comp(f.get(), "edAdi"));
        QCOMPARE(comp<QLabel>(f.get(), "lblLog")->text(), QString());
    }

    // No FORMDETAY rows: the script and its hooks still come.
    void scriptWithoutRows() {
        DesignFixture fx;
        fx.script("procedure onFormAfterShow; begin lblLog.Caption := 'S'; end;");
        // With no rows, onFormAfterShow still runs and sets lblLog.
        auto f = fx.makeWithButton();
        QCOMPARE(comp<QLabel>(f.get(), "lblLog")->text(), QStringLiteral("S"));
    }

    // Columns are the names already among the owner's children, the dataset's own starting name,
    // the expected return value, and the name expected afterwards.
    void makeUniqueName_data() {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("name");
        QTest::newRow("first free") << QStringList{"ADODataSet1", "ADODataSet3"} << QString() << true
                                    << "ADODataSet2";
        QTest::newRow("none taken") << QStringList{} << QString() << true << "ADODataSet1";
        // The dataset's own name ADODataSet1 is already held by a child of the owner, namely the
        // dataset itself, so it is still renamed to the next free number.
        QTest::newRow("own known name renamed") << QStringList{} << "ADODataSet1" << true << "ADODataSet2";
        QTest::newRow("name the owner lacks") << QStringList{} << "Baska" << false << "Baska";
    }
    void makeUniqueName() {
        QFETCH(QStringList, taken);
        QFETCH(QString, own);
        QFETCH(bool, result);
        QFETCH(QString, name);
        QObject owner;
        for (const QString& t : taken)
            (new QObject(&owner))->setObjectName(t);
        // Made after the taken names, as another child of the same owner.
        auto* ds = new TADODataSet(&owner);
        if (own == QLatin1String("Baska")) {
            // A name its owner does not find: made outside the owner, then moved in.
            QObject elsewhere;
            ds->setParent(&elsewhere);
            ds->setObjectName(own);
            // Removing the parent leaves the dataset with no owner, so MakeUniqueName returns
            // false and keeps the name, and the explicit delete at 556 is then needed.
            ds->setParent(nullptr);
            QCOMPARE(TMorvaneDesigner::MakeUniqueName(ds), result);
            QCOMPARE(ds->objectName(), name);
            delete ds;
            return;
        }
        ds->setObjectName(own);
        QCOMPARE(TMorvaneDesigner::MakeUniqueName(ds), result);
        QCOMPARE(ds->objectName(), name);
        // A null component returns false.
        QVERIFY(!TMorvaneDesigner::MakeUniqueName(nullptr));
    }
};

QTEST_MAIN(TestDesignLoad)
#include "tst_designload.moc"
