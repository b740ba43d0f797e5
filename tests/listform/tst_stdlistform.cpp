// The standard list form on the reservations of a database file made from the template:
// creation with its FORMLAR row, showing, the list query with its filters, layouts, the
// counter and closing.
#include "ListFormFixture.h"
#include "TypedSqlPayloads.h"

#include "AppFolders.h"
#include "DataModuleStyles.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "FsdmGlobals.h"
#include "GridFilterBuilder.h"
#include "GridFilterList.h"
#include "GridFilterRow.h"
#include "SqlDialect.h"
#include "StdGridView.h"
#include "TDataSource.h"
#include "TFSDM.h"
#include "TField.h"
#include "TypeText.h"
#include "Watchdog.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

using namespace listformtest;

namespace {

// One LIKE criterion on one field; gridFilterToTheServer shows the value Ay reaching the server as
// LIKE 'Ay%'.
GridFilterList textFilter(const char* field, const QString& value) {
    GridFilterList l;
    GridFilterCriterion c;
    c.FieldName = QLatin1String(field);
    c.Operator = GridFilterOperator::Like;
    c.Value = value;
    l.add(c);
    return l;
}

// Reads the field of every row from First to Eof as text, then returns to the bookmark taken on
// entry, so the caller's current record survives the walk. An empty dataset gives an empty list.
QStringList columnValues(TDataSet* ds, const char* field) {
    QStringList out;
    const TBookmark keep = ds->GetBookmark();
    for (ds->First(); !ds->Eof(); ds->Next())
        out << ds->FieldByName(QLatin1String(field))->AsString();
    ds->GotoBookmark(keep);
    return out;
}

} // namespace

class tst_StdListForm : public QObject {
    Q_OBJECT
private slots:
    // Opens the form the way the program does, by class name. The onForm hook sees every dialog
    // and answers mrCancel, so the checks run while the form is up and the form then closes.
    void openedByOpenFormOnReservations() {
        ListFormFixture fx;
        RegisterFormClass<TFRes>();
        bool seen = false;
        fx.ui.onForm = [&](QDialog* d) {
            auto* f = qobject_cast<TFRes*>(d);
            // Any other dialog is dismissed without counting as seen.
            if (!f) return int(mrCancel);
            seen = true;
            // The checks sit in their own lambda because a failing QCOMPARE returns from the
            // function it is in, while this hook must still return an int.
            [&] {
                QCOMPARE(f->OpenPage, 0);
                QVERIFY(f->tDBG->Active());
                // The date bar starts on today (the program clock): today's arrivals.
                QCOMPARE(columnValues(f->tDBG, "KNO"), (QStringList{"5002"}));
                QCOMPARE(f->mnuRecInfo->text(), QStringLiteral("1 / 1"));
                QCOMPARE(f->mnuFormCaption->text(), QStringLiteral("Rezervasyonlar"));
                QVERIFY(f->PC->tabBar()->isHidden());
                QVERIFY(f->DateBarOn);
                QCOMPARE(f->DateField, QStringLiteral("CITARIHI"));
                QVERIFY(!f->PStdT->isHidden());
                QCOMPARE(f->ReportFolder, RprTsrFolder() + "FRes/");
            }();
            return int(mrCancel);
        };
        QPointer<QWidget> form;
        OpenFormByClassName(QStringLiteral("TFRes"), 0, QString(), true);
        // On failure the message lists every text and info the form put up, which tells why it
        // never appeared.
        QVERIFY2(seen, qPrintable(fx.ui.texts().join(" | ") + fx.ui.infos.join(" | ")));
        // Unregistered so that later slots in this process find no TFRes class.
        UnregisterFormClass(QStringLiteral("TFRes"));
        // The date bar's caption named a field: it became the row's date field.
        QCOMPARE(fx.scalar("SELECT TARIHALANI FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("CITARIHI"));
    }

    // Looks components up by object name: the first list on a fresh, unshown form, the actions on
    // a shown one.
    void componentsByName() {
        ListFormFixture fx;
        auto f = fx.make();
        const char* names[] = {"PC",
                               "TSG",
                               "TSR",
                               "TSD",
                               "cxStdGrid",
                               "DBG",
                               "L1",
                               "TabG",
                               "Panel1",
                               "GBAlt",
                               "LCount",
                               "ZELTOLOGO",
                               "Panel3",
                               "cxStdRGrid",
                               "RDBD",
                               "cxStdRL",
                               "PAltToplam",
                               "Panel5",
                               "Panel7",
                               "cxStdDGrid",
                               "DBD",
                               "cxGDL",
                               "SBar",
                               "StdMenu",
                               "dsDBG",
                               "tDBG",
                               "TDBD",
                               "dsDBD",
                               "StdActList",
                               "BM",
                               "BMBarCaption",
                               "BMBarSmlStd",
                               "BMBarDBNav",
                               "PStdT",
                               "SDTP1",
                               "SDTP2",
                               "mnuSTools",
                               "mnuFormCaption",
                               "mnuRecInfo",
                               "BESubeler",
                               "dsStdPageStp",
                               "dxStdPrinter",
                               "dxStdCPLink1",
                               "dxStdPrintStyleMgr",
                               "cxGridPMenu",
                               "cxGPM",
                               "cxGPopM",
                               "DBGPop",
                               "DBDPop",
                               "StdImgList",
                               "cxStyleRepository1",
                               "cxStyle1",
                               "ZeltoDesigner",
                               "BBGruplama",
                               "BBAltBilgi",
                               "BBGrupAltBilgi",
                               "BBGFilitre",
                               "btnKaydetYeni",
                               "btnFormKapat",
                               "mnuListeyiClipboardYapistir",
                               "mnuShowSQL"};
        // The pages are looked for before the show prunes them: a fresh form.
        auto fresh = fx.make({}, false);
        for (const char* n : names)
            QVERIFY2(fresh->findChild<QObject*>(QLatin1String(n)), n);
        const char* actions[] = {"AFilitre",
                                 "AFormTasKaydet",
                                 "AKolonTasSifirla",
                                 "AOtoKolonGenis",
                                 "AEkranaSig",
                                 "ATumunuSec",
                                 "ATumBirak",
                                 "ACopyClip",
                                 "AGruplama",
                                 "AAltBilgi",
                                 "AGrupAltBilgi",
                                 "AGFilitre",
                                 "btnFormBoyutlariniKaydet",
                                 "AEkle",
                                 "AYenile",
                                 "ASil",
                                 "ASec",
                                 "ACogalt",
                                 "AKaydet",
                                 "AIlkKayit",
                                 "AOnceki",
                                 "ASonraki",
                                 "ASonKayit",
                                 "AGor",
                                 "ADetay",
                                 "Kapat",
                                 "ADgeri",
                                 "AOtoEdit",
                                 "AZorunlu",
                                 "ADYenile",
                                 "ADYazdir",
                                 "ADexcel",
                                 "ARecSatirSil",
                                 "AYazdir",
                                 "AListele",
                                 "ARaporlama",
                                 "ATextGonder",
                                 "AXMLGonder",
                                 "AExceleGonder",
                                 "AHTMLGonder",
                                 "AElExcel",
                                 "AKayitGecmisi",
                                 "AKayitGecmisi2",
                                 "AShowSQL",
                                 "AYetkiler",
                                 "AYetkiler2",
                                 "AFormDizayn",
                                 "AFormSil",
                                 "AFormTasAc",
                                 "AMenuTasarim",
                                 "ADilTablo",
                                 "AEnglish",
                                 "ATurkish",
                                 "AGerman",
                                 "ARussian"};
        // Each action must both exist and be a child of StdActList; one parented elsewhere fails
        // with its name.
        for (const char* n : actions) {
            QAction* a = f->action(QLatin1String(n));
            QVERIFY2(a && a->parent() == f->StdActList, n);
        }
        // Ctrl+A selects all rows and Ctrl+Alt+L opens the translation list; tst_listshortcuts
        // relies on Ctrl+A staying the editor's inside a text box.
        QCOMPARE(f->action("ATumunuSec")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        QCOMPARE(f->action("ADilTablo")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));
        QCOMPARE(f->LCount->toolTip(), QStringLiteral("Tüm Kayitlar Için % Yazip Filitreleyiniz..."));
        QCOMPARE(f->BMBarCaption->windowTitle(), QStringLiteral("Form Baslik"));
        QCOMPARE(f->BMBarDBNav->windowTitle(), QStringLiteral("Gezgin"));
        // The grid works in server mode: filters and sorts go into the query, as the slots below
        // check through eFilterUser and eOrder.
        QVERIFY(f->DBG->ServerMode());
        QVERIFY(f->DBG->MultiSelect());
        QVERIFY(f->DBG->FilterRowVisible());
        // On the fresh form AutoEdit is off; prunePages shows it switched on once a shown form has
        // no record page.
        QVERIFY(!fresh->dsDBG->AutoEdit);
    }

    // The rows give the expected WSTATE and MAXKAYIT: WSTATE 2 for a maximized form, and a record
    // count that is not a number falls back to 1000.
    void formlarRowMadeOnce_data() {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QString>("recordCount");
        QTest::addColumn<QString>("wstate");
        QTest::addColumn<QString>("maxkayit");
        QTest::newRow("normal") << false << "1000"
                                << "1"
                                << "1000";
        QTest::newRow("maximized, own record count") << true << "250"
                                                     << "2"
                                                     << "250";
        QTest::newRow("a record count that is no number") << false << "5) ; DROP TABLE RES --"
                                                          << "1"
                                                          << "1000";
    }
    void formlarRowMadeOnce() {
        QFETCH(bool, maximized);
        QFETCH(QString, recordCount);
        QFETCH(QString, wstate);
        QFETCH(QString, maxkayit);
        ListFormFixture fx;
        // StdRecordCount is a global that the form writes into MAXKAYIT when it makes the row.
        StdRecordCount = recordCount;
        // Seventy characters, longer than the fifty that the caption columns take.
        const QString longCaption = QString(70, u'R');
        // Two forms in a row: the first makes the FORMLAR row, and the second must find it and
        // insert nothing.
        for (int round = 0; round < 2; ++round) {
            auto f = fx.make(
                [&](TFRes* r) {
                    r->setWindowTitle(longCaption);
                    if (maximized) r->setWindowState(Qt::WindowMaximized);
                },
                false);
        }
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FRes'"), QStringLiteral("1"));
        int inserts = 0;
        // Exactly one INSERT INTO FORMLAR among the recorded statements proves that the second
        // round only read the row.
        for (const QString& s : std::as_const(fx.statements))
            if (s.startsWith(QLatin1String("INSERT INTO FORMLAR"))) ++inserts;
        QCOMPARE(inserts, 1);
        QCOMPARE(fx.scalar("SELECT WSTATE FROM FORMLAR WHERE FORMADI='FRes'"), wstate);
        QCOMPARE(fx.scalar("SELECT MAXKAYIT FROM FORMLAR WHERE FORMADI='FRes'"), maxkayit);
        QCOMPARE(fx.scalar("SELECT ETABLENAME FROM FORMLAR WHERE FORMADI='FRes'"), QStringLiteral("RES"));
        QCOMPARE(fx.scalar("SELECT EORDER FROM FORMLAR WHERE FORMADI='FRes'"), QStringLiteral("KNO"));
        // Texts cut to their columns: the caption fits its fifty characters.
        QCOMPARE(fx.scalar("SELECT CAPTION FROM FORMLAR WHERE FORMADI='FRes'"), longCaption.left(50));
        QCOMPARE(fx.scalar("SELECT LBASLIK FROM FORMLAR WHERE FORMADI='FRes'"), longCaption.left(50));
        QCOMPARE(fx.scalar("SELECT TASARIMAKTIF FROM FORMLAR WHERE FORMADI='FRes'"), QStringLiteral("1"));
        // The full INSERT text is compared on the non-maximized rows only. It shows the default
        // 900 by 600 size, CITARIHI as the date field, and the cut caption in each of the four
        // title columns.
        if (!maximized) {
            // Lambda called at once: it yields the first recorded INSERT INTO FORMLAR.
            const QString insert = [&] {
                for (const QString& s : std::as_const(fx.statements))
                    if (s.startsWith(QLatin1String("INSERT INTO FORMLAR"))) return s;
                return QString();
            }();
            QCOMPARE(
                insert,
                "INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF,CAPTION, WSTATE, MAXKAYIT, LBASLIK, KBASLIK, "
                "DBASLIK, LGIRIS, DGIRIS, ETABLENAME, EFILTER, ECOLUMNS, EORDER,WIDTH,HEIGHT,TARIHALANI "
                ")VALUES "
                "('FRes',1,'" +
                    longCaption.left(50) + "',1," + maxkayit + ",'" + longCaption.left(50) + "','" +
                    longCaption.left(50) + "','" + longCaption.left(50) +
                    "',0,0,'RES','','','KNO',900,600,'CITARIHI')");
        }
    }

    // A stored WIDTH and HEIGHT above 100 size the form; at 100 or less the form keeps its own 900
    // by 600.
    void windowSizeFromTheRow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("size");
        QTest::newRow("stored size") << 700 << 450 << QSize(700, 450);
        QTest::newRow("100 or less keeps the form's") << 100 << 90 << QSize(900, 600);
    }
    void windowSizeFromTheRow() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, size);
        ListFormFixture fx;
        fx.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,WSTATE,WIDTH,HEIGHT) VALUES ('FRes',1,%1,%2)")
                    .arg(width)
                    .arg(height));
        auto f = fx.make({}, false);
        QCOMPARE(f->size(), size);
    }

    // The first form brings FORMLAR up to date, recording each ALTER, and writes 1 to Formlar
    // Tablosu Yenilendi under Guncelleme. The second form reads that flag and alters nothing.
    void upgradeOfFormlarOnce() {
        ListFormFixture fx;
        // An EFILTER holding quotes, written doubled in SQL, must come through the column change
        // as DURUM='R'.
        fx.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,EFILTER) VALUES ('FEski','DURUM=''R''')"));
        { auto f = fx.make({}, false); }
        QCOMPARE(ReadConfig("Guncelleme", "Formlar Tablosu Yenilendi", "0"), QStringLiteral("1"));
        QVERIFY(fx.statements.contains(
            QStringLiteral("ALTER TABLE FORMLAR ALTER COLUMN EFILTER nvarchar(150) NULL")));
        QVERIFY(fx.statements.contains(QStringLiteral("ALTER TABLE FORMLAR ADD SCRIPTEVENTS [ntext] NULL ")));
        QCOMPARE(fx.scalar("SELECT EFILTER FROM FORMLAR WHERE FORMADI='FEski'"), QStringLiteral("DURUM='R'"));
        fx.statements.clear();
        { auto f = fx.make({}, false); }
        for (const QString& s : std::as_const(fx.statements))
            QVERIFY2(!s.startsWith(QLatin1String("ALTER TABLE FORMLAR")), qPrintable(s));
    }

    // A form opened by a FORMLAR name that has no class of its own becomes a TFStdDev, fed by the
    // row's table, order and caption.
    void bareFormByName() {
        ListFormFixture fx;
        fx.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,LBASLIK,ETABLENAME,EORDER,WSTATE) "
                               "VALUES ('FRESLISTE','Tüm Rezervasyonlar','RES','KNO DESC',1)"));
        OpenFormByName(QStringLiteral("FRESLISTE"), 0, false);
        auto* f = qobject_cast<TFStdDev*>(FindOpenForm(QStringLiteral("FRESLISTE")));
        QVERIFY(f);
        QVERIFY(f->tDBG->Active());
        // EORDER KNO DESC lists the three reservations from 5003 down.
        QCOMPARE(columnValues(f->tDBG, "KNO"), (QStringList{"5003", "5002", "5001"}));
        // No designed columns: one per field of the table.
        QCOMPARE(f->DBG->columnCount(), f->tDBG->FieldCount());
        QCOMPARE(f->mnuFormCaption->text(), QStringLiteral("Tüm Rezervasyonlar"));
        // The generic name was taken before the row was read: no row for FStdDev.
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FStdDev'"), QStringLiteral("0"));
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM FORMLAR"), QStringLiteral("1"));
        delete f;
    }

    // Expected pages for each FORMLAR setup: the list page always; the record page when
    // KAYITSAYFASIAKTIF is 1 or Panel3 holds a designed control; the detail page when DETAYTABLO
    // and its keys are set.
    void prunePages_data() {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("recordControl");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("nothing designed") << ""
                                          << "" << false << QStringList{"TSG"};
        QTest::newRow("record page on") << ",KAYITSAYFASIAKTIF"
                                        << ",1" << false << QStringList{"TSG", "TSR"};
        QTest::newRow("designed record control") << ""
                                                 << "" << true << QStringList{"TSG", "TSR"};
        QTest::newRow("detail table, no record page: detail is page 1")
            << ",DETAYTABLO,DETAYKEY,MASTERKEY"
            << ",'REZKISI','KNO','KNO'" << false << QStringList{"TSG", "TSD"};
    }
    void prunePages() {
        QFETCH(QString, columns);
        QFETCH(QString, values);
        QFETCH(bool, recordControl);
        QFETCH(QStringList, pages);
        ListFormFixture fx;
        // columns and values each start with a comma, so an empty pair leaves just FORMADI and
        // WSTATE.
        fx.exec("INSERT INTO FORMLAR (FORMADI,WSTATE" + columns + ") VALUES ('FRes',1" + values + ")");
        auto f = fx.make([&](TFRes* r) {
            // A bare QLineEdit in Panel3 is enough to count as a designed record control.
            if (recordControl) new QLineEdit(r->Panel3);
        });
        QStringList shown;
        for (int i = 0; i < f->PC->count(); ++i)
            shown << f->PC->widget(i)->objectName();
        QCOMPARE(shown, pages);
        // The page pointers read null once their page is pruned, so TSR's truth must match the
        // expected list.
        QCOMPARE(bool(f->TSR), pages.contains("TSR"));
        // TSD's index must equal its place in the expected list: 1 when no record page comes
        // before it.
        if (f->TSD) QCOMPARE(f->pageIndex(f->TSD), int(pages.indexOf("TSD")));
        // Without a record page the list grid edits as the rights allow.
        if (!f->TSR) {
            QVERIFY(f->DBG->Editing());
            QVERIFY(f->DBG->Inserting());
            QVERIFY(f->dsDBG->AutoEdit);
        }
    }

    // DETAYTABLO REZKISI, with DETAYKEY and MASTERKEY both KNO, wires TDBD to the list's source
    // with the filter KNO=:KNO. The list's current row is 5001, whose guests are rows 1 and 3.
    void detailWiredByFormlar() {
        ListFormFixture fx;
        fx.exec(QStringLiteral(
            "INSERT INTO REZKISI (REZKISIID,KNO,SIRA,MADI) VALUES (1,5001,1,'Ali'),(2,5002,1,'Ayşe'),"
            "(3,5001,2,'Veli');"
            "INSERT INTO FORMLAR (FORMADI,WSTATE,DETAYTABLO,DETAYKEY,MASTERKEY,DBASLIK) "
            "VALUES ('FRes',1,'REZKISI','KNO','KNO','Kişiler :MADI1 odası :ODANO')"));
        auto f = fx.make([](TFRes* r) { r->SDTP1->setProperty("Tag", 0); });
        QVERIFY(f->TDBD->DataSource() == f->dsDBG);
        QCOMPARE(f->TDBD->eFilter, QStringLiteral("KNO=:KNO"));
        QVERIFY(f->DBD->DataSource() == f->dsDBD);
        f->TDBD->Open();
        QCOMPARE(columnValues(f->TDBD, "MADI"), (QStringList{"Ali", "Veli"}));
        // DBASLIK's placeholders take their values from the list's current reservation: :MADI1
        // becomes the stored name and :ODANO the room, 101.
        QCOMPARE(f->CaptionWithFields(), QStringLiteral("Kişiler Ali Veli odası 101"));
    }

    // A placeholder is a colon and a field name. An unknown name is dropped, and in the second row
    // so is the dot after it. Values are put in once and never scanned again, so a value holding
    // :MADI1 or a colon stays as written.
    void captionWithFieldsOnePass_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("field and rest") << "Oda :ODANO kişileri"
                                        << "x"
                                        << "Oda 101 kişileri";
        QTest::newRow("no such field vanishes") << "Oda :YOKALAN."
                                                << "x"
                                                << "Oda ";
        QTest::newRow("value holding its own placeholder") << "Misafir :MADI1"
                                                           << ":MADI1 :MADI1"
                                                           << "Misafir :MADI1 :MADI1";
        QTest::newRow("value holding a colon") << ":MADI1 / :ODANO"
                                               << "A:ODANO"
                                               << "A:ODANO / 101";
    }
    void captionWithFieldsOnePass() {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QFETCH(QString, expanded);
        ListFormFixture fx;
        // QuoteSql quotes the row's name, whose colons and spaces go into reservation 5001, the
        // current record once the form opens.
        fx.exec("UPDATE RES SET MADI1=" + QuoteSql(name) + " WHERE KNO=5001");
        auto f = fx.make([](TFRes* r) { r->SDTP1->setProperty("Tag", 0); });
        f->DetailCaption = caption;
        // A value that holds a placeholder must not be expanded again (and again).
        testsupport::Watchdog watchdog("CaptionWithFields", std::chrono::seconds(20));
        QCOMPARE(f->CaptionWithFields(), expanded);
    }

    // ETIKETLER holds semicolon-separated name=text pairs. lcount reaches LCount whatever its
    // case, and only the first = splits, so ZELTOLOGO gets a=b. An unknown name, an empty part and
    // a part with no = are passed over.
    void etiketler() {
        ListFormFixture fx;
        fx.exec(QString::fromUtf8("INSERT INTO FORMLAR (FORMADI,WSTATE,ETIKETLER) VALUES "
                                  "('FRes',1,'lcount=Sayaç;Yok=Hiç;ZELTOLOGO=a=b;;bozuk;')"));
        auto f = fx.make({}, false);
        QCOMPARE(f->LCount->text(), QStringLiteral("Sayaç"));
        QCOMPARE(f->ZELTOLOGO->text(), QStringLiteral("a=b"));
    }

    // ZORUNLUALAN names fields by whole name: KARTID and ADI become required, while ID inside
    // KARTID and ADI inside SOYADI do not, and the unknown YOK is ignored.
    void requiredWholeNames() {
        ListFormFixture fx;
        fx.exec(QStringLiteral(
            "CREATE TABLE KART (ID INTEGER PRIMARY KEY, KARTID INTEGER, ADI NVARCHAR(20), "
            "SOYADI NVARCHAR(20));"
            "INSERT INTO FORMLAR (FORMADI,WSTATE,ZORUNLUALAN) VALUES ('FRes',1,'KARTID,ADI,YOK,')"));
        auto f = fx.make(
            [](TFRes* r) {
                // The callback points tDBG at KART and reopens it; eOrder is cleared because KART
                // has no KNO to order by.
                r->tDBG->eTableName = QStringLiteral("KART");
                r->tDBG->eOrder.clear();
                r->tDBG->Open();
            },
            false);
        QVERIFY(f->tDBG->FieldByName("KARTID")->Required);
        QVERIFY(f->tDBG->FieldByName("ADI")->Required);
        QVERIFY(!f->tDBG->FieldByName("ID")->Required);
        QVERIFY(!f->tDBG->FieldByName("SOYADI")->Required);
    }

    // MAXKAYIT becomes the query's top. A grid filter lifts it, and a value that is not a number
    // gives 1000, which leaves all three rows.
    void rowLimit_data() {
        QTest::addColumn<QString>("maxkayit");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("top");
        QTest::addColumn<int>("rows");
        QTest::newRow("limit") << "2" << false << "2" << 2;
        QTest::newRow("a filter lifts it") << "2" << true << "" << 3;
        QTest::newRow("no number") << "2 OR 1=1" << false << "1000" << 3;
    }
    void rowLimit() {
        QFETCH(QString, maxkayit);
        QFETCH(bool, filtered);
        QFETCH(QString, top);
        QFETCH(int, rows);
        ListFormFixture fx;
        // Only the numeric limit is stored, NULL otherwise; the bad text reaches the form through
        // MaxRecords below. An empty TARIHALANI keeps the date bar from adding a condition, which
        // would lift the limit on its own.
        fx.exec("INSERT INTO FORMLAR (FORMADI,WSTATE,MAXKAYIT,TARIHALANI) VALUES ('FRes',1," +
                (maxkayit == "2" ? maxkayit : QStringLiteral("NULL")) + ",'')");
        auto f = fx.make([](TFRes* r) { r->PStdT->setWindowTitle(QString()); }, false);
        f->MaxRecords = maxkayit;
        // Set directly, in the leading-space form that the grid filter produces.
        if (filtered) f->GridFilterSql = QStringLiteral(" (KNO > '0')");
        // The show opens the list after MaxRecords and the filter are in place.
        f->show();
        QCOMPARE(f->tDBG->eTop, top);
        QCOMPARE(f->tDBG->RecordCount(), rows);
    }

    // The Tag on SDTP1 picks the range around the program's day: tag 1 gives that day on both
    // ends, 2 its month, 3 its year, and any other tag leaves both empty. A form named FKasa
    // always starts on that day.
    void dateDefaults_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");
        QTest::newRow("tag 1: today") << "FRes" << 1 << QDate(2024, 5, 15) << QDate(2024, 5, 15);
        QTest::newRow("tag 2: month") << "FRes" << 2 << QDate(2024, 5, 1) << QDate(2024, 5, 31);
        QTest::newRow("tag 3: year") << "FRes" << 3 << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        QTest::newRow("other tag: empty") << "FRes" << 0 << QDate() << QDate();
        QTest::newRow("FKASA: today whatever the tag")
            << "FKasa" << 3 << QDate(2024, 5, 15) << QDate(2024, 5, 15);
    }
    void dateDefaults() {
        QFETCH(QString, name);
        QFETCH(int, tag);
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        ListFormFixture fx;
        auto f = fx.make(
            [&](TFRes* r) {
                r->setObjectName(name);
                r->SDTP1->setProperty("Tag", tag);
            },
            false);
        // firstDate and secondDate read the two boxes; an empty box reads as an invalid QDate.
        QCOMPARE(f->firstDate(), first);
        QCOMPARE(f->secondDate(), second);
    }

    void dateBarFilters() {
        ListFormFixture fx;
        // Tag 2 sets the month range, and the show turns it into DateFilterSql.
        auto f = fx.make([](TFRes* r) { r->SDTP1->setProperty("Tag", 2); });
        // May: two of the three reservations; the date condition lifts the row limit.
        QCOMPARE(f->DateFilterSql, QStringLiteral("([CITARIHI] BETWEEN '2024-05-01' AND '2024-05-31')"));
        QCOMPARE(columnValues(f->tDBG, "KNO"), (QStringList{"5001", "5002"}));
        QCOMPARE(f->tDBG->eTop, QString());
        // A first date after the second moves the second; neither refreshes the list.
        f->SDTP1->setDate(QDate(2024, 6, 1));
        QCOMPARE(f->secondDate(), QDate(2024, 6, 1));
        QCOMPARE(f->tDBG->RecordCount(), 2);
        // Only once AFilitre runs does the list use the new range, which holds only 5003.
        f->SDTP2->setDate(QDate(2024, 6, 30));
        f->action("AFilitre")->trigger();
        QCOMPARE(columnValues(f->tDBG, "KNO"), (QStringList{"5003"}));
        // An emptied date keeps the last condition in force.
        f->SDTP1->setDate(TFStdDev::emptyDate());
        f->action("AFilitre")->trigger();
        QCOMPARE(columnValues(f->tDBG, "KNO"), (QStringList{"5003"}));
    }

    // The clerk empties a date of the bar from the keyboard: select all, then Del or Backspace.
    void dateBarEmptiedFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("second");
        QTest::newRow("first, Del") << int(Qt::Key_Delete) << false;
        QTest::newRow("first, Backspace") << int(Qt::Key_Backspace) << false;
        QTest::newRow("second, Del") << int(Qt::Key_Delete) << true;
    }
    // An emptied box holds TFStdDev::emptyDate, and firstDate or secondDate turn that into an
    // invalid QDate.
    void dateBarEmptiedFromTheKeyboard() {
        QFETCH(int, key);
        QFETCH(bool, second);
        ListFormFixture fx;
        auto f = fx.make([](TFRes* r) { r->SDTP1->setProperty("Tag", 1); });
        // Activated so that the key clicks reach the focused box.
        f->activateWindow();
        QDateEdit* edit = second ? f->SDTP2 : f->SDTP1;
        QCOMPARE(edit->date(), QDate(2024, 5, 15));
        edit->setFocus();
        // Ctrl+A selects the whole text, so the next key empties the box.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key(key));
        QCOMPARE(edit->date(), TFStdDev::emptyDate());
        // Leaving the box keeps it empty.
        f->DBG->setFocus();
        QCOMPARE(edit->date(), TFStdDev::emptyDate());
        QCOMPARE(edit->text().trimmed(), QString());
        QCOMPARE(second ? f->secondDate() : f->firstDate(), QDate());
        // A date typed again after emptying is taken.
        edit->setFocus();
        // Eight digits in day, month, year order are read as a date once focus leaves the box.
        QTest::keyClicks(edit, "01052024");
        f->DBG->setFocus();
        QCOMPARE(edit->date(), QDate(2024, 5, 1));
    }

    // Published for descendants: marks every row of the list.
    void hepsiniSecSelectsEveryRow() {
        ListFormFixture fx;
        auto f = fx.make([](TFRes* r) { r->SDTP1->setProperty("Tag", 0); });
        f->DBG->clearSelection();
        QCOMPARE(f->DBG->selectedRowCount(), 0);
        f->HepsiniSe1Click();
        QCOMPARE(f->DBG->selectedRowCount(), 3);
        f->DBGTitleClick(f->DBG->columnByFieldName(QStringLiteral("KNO"))); // empty here
        QCOMPARE(f->DBG->selectedRowCount(), 3);
    }

    void gridFilterToTheServer() {
        ListFormFixture fx;
        auto f = fx.make();
        f->DBG->setFilter(textFilter("MADI1", QStringLiteral("Ay")));
        // The value Ay becomes a prefix pattern, with the field bracketed and a leading space.
        QCOMPARE(f->GridFilterSql, QStringLiteral(" ([MADI1] LIKE 'Ay%')"));
        // eFilterUser puts the grid filter first and the date bar's condition after it, joined by
        // AND; only 5002 passes both.
        QCOMPARE(f->tDBG->eFilterUser,
                 QStringLiteral(" ([MADI1] LIKE 'Ay%') AND ([CITARIHI] BETWEEN '2024-05-15' "
                                "AND '2024-05-15')"));
        QCOMPARE(columnValues(f->tDBG, "KNO"), (QStringList{"5002"}));
        f->DBG->clearFilter();
        QCOMPARE(f->GridFilterSql, QString());
        // A Boolean-looking text stays text: no rewriting of True into -1.
        fx.exec(QStringLiteral("UPDATE RES SET MADI1='Trueman', CITARIHI='2024-05-15' WHERE KNO=5003"));
        // With 5003 moved to the program's day and renamed, the text True must match it as text.
        f->DBG->setFilter(textFilter("MADI1", QStringLiteral("True")));
        QCOMPARE(columnValues(f->tDBG, "KNO"), (QStringList{"5003"}));
    }

    // The filter builder's operators on a text column: = and LIKE search by prefix, <> and
    // NOT LIKE exclude that prefix, the ordering operators compare the text as typed.
    void textOperatorsInTheBuilder_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("=") << "="
                           << "A" << QStringList{"5001", "5002"};
        QTest::newRow("LIKE") << "LIKE"
                              << "C" << QStringList{"5003"};
        QTest::newRow("<>") << "<>"
                            << "Ali" << QStringList{"5002", "5003"};
        QTest::newRow("NOT LIKE") << "NOT LIKE"
                                  << "A" << QStringList{"5003"};
        QTest::newRow("<") << "<"
                           << "B" << QStringList{"5001", "5002"};
        QTest::newRow(">") << ">"
                           << "Ali Veli" << QStringList{"5002", "5003"};
        QTest::newRow(">=") << ">="
                            << "Ayse" << QStringList{"5002", "5003"};
        QTest::newRow("<=") << "<="
                            << "Ali Veli" << QStringList{"5001"};
    }
    // The onModal hook drives the builder: one condition under the root, the field chosen by its
    // data, the operator by its text, the value typed, then OK. Returning the dialog's result lets
    // showFilterBuilder report that it was accepted.
    void textOperatorsInTheBuilder() {
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QStringList, rows);
        ListFormFixture fx;
        auto f = fx.make([](TFRes* r) { r->SDTP1->setProperty("Tag", 0); });
        // Tag 0 drops the date condition, so all three reservations start in the list.
        QCOMPARE(columnValues(f->tDBG, "KNO").size(), 3);
        bool shown = false;
        fx.ui.onModal([&](QDialog* d) {
            auto* b = qobject_cast<GridFilterBuilder*>(d);
            if (!b) return int(mrCancel);
            shown = true;
            QTreeWidgetItem* item = b->addCondition(b->rootItem());
            auto* field = qobject_cast<QComboBox*>(b->rowEditor(item, "field"));
            field->setCurrentIndex(field->findData("MADI1"));
            auto* ops = qobject_cast<QComboBox*>(b->rowEditor(item, "operator"));
            ops->setCurrentIndex(ops->findText(op));
            QTest::keyClicks(b->rowEditor(item, "value"), value);
            b->okButton()->click();
            return b->result();
        });
        QVERIFY(f->DBG->showFilterBuilder());
        QVERIFY(shown);
        QCOMPARE(columnValues(f->tDBG, "KNO"), rows);
    }

    // LIKE reads a text: the builder offers it on a text column only, so a money or date column
    // never gets a condition the server drops or empties; a field changed to another kind
    // leaves LIKE for "=", and back on a text column LIKE is there again.
    void builderOffersLikeOnTextOnly_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("like");
        QTest::newRow("text") << "MADI1" << true;
        QTest::newRow("money") << "TUTAR" << false;
        QTest::newRow("date") << "CITARIHI" << false;
        QTest::newRow("whole number") << "KNO" << false;
    }
    // Picks LIKE on MADI1, moves to the row's field and records what is offered and chosen there,
    // then moves back. If LIKE is missing on the way back, after is marked, so the final compare
    // fails.
    void builderOffersLikeOnTextOnly() {
        QFETCH(QString, field);
        QFETCH(bool, like);
        ListFormFixture fx;
        // TUTAR is KNO minus 4990: 11, 12 and 13.
        fx.exec(QStringLiteral("ALTER TABLE RES ADD TUTAR MONEY; UPDATE RES SET TUTAR = KNO - 4990;"));
        auto f = fx.make([](TFRes* r) { r->SDTP1->setProperty("Tag", 0); });
        QVERIFY(f->DBG->columnByFieldName(field));
        QStringList offered;
        QString after;
        fx.ui.onModal([&](QDialog* d) {
            auto* b = qobject_cast<GridFilterBuilder*>(d);
            if (!b) return int(mrCancel);
            QTreeWidgetItem* item = b->addCondition(b->rootItem());
            auto* fields = qobject_cast<QComboBox*>(b->rowEditor(item, "field"));
            auto* ops = qobject_cast<QComboBox*>(b->rowEditor(item, "operator"));
            fields->setCurrentIndex(fields->findData("MADI1"));
            ops->setCurrentIndex(ops->findText("LIKE"));
            fields->setCurrentIndex(fields->findData(field));
            for (int i = 0; i < ops->count(); ++i)
                offered << ops->itemText(i);
            after = ops->currentText();
            fields->setCurrentIndex(fields->findData("MADI1"));
            if (ops->findText("LIKE") < 0) after += " / no LIKE back on text";
            return int(mrCancel);
        });
        f->DBG->showFilterBuilder();
        QCOMPARE(offered.contains("LIKE"), like);
        QCOMPARE(offered.contains("NOT LIKE"), like);
        QVERIFY(offered.contains("BETWEEN") && offered.contains("IS NULL"));
        QCOMPARE(after, like ? QString("LIKE") : QString("="));
    }

    // A single click at x 20 on the filter row must open the editor and focus it; either focus
    // check is enough.
    void filterRowOpensItsEditorAtOnce() {
        ListFormFixture fx;
        auto f = fx.make();
        GridFilterRow* row = f->DBG->filterRow();
        QVERIFY(row && row->isVisible());
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        QVERIFY(row->editor());
        QVERIFY(row->editor()->hasFocus() || QApplication::focusWidget() == row->editor());
    }

    // What a clerk types in the filter row finds its rows in either case, by the Turkish pairs.
    void filterRowReadsGroupedNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // 1.000 reads the dot as grouping and finds 1000; 1.000,5 reads the comma as a decimal
        // point and finds 1000.5; 999,5 alone finds 999.5.
        QTest::newRow("a grouped thousand") << "1.000" << QStringList{"5002"};
        QTest::newRow("grouped with decimals") << "1.000,5" << QStringList{"5003"};
        QTest::newRow("decimals alone") << "999,5" << QStringList{"5001"};
    }
    // A number typed into the filter row reads as the workstation writes it.
    void filterRowReadsGroupedNumbers() {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        ListFormFixture fx;
        // TUTAR gets 999.5, 1000 and 1000.5, and every CITARIHI moves to the date bar's starting
        // day so that all three stay listed.
        fx.exec(QStringLiteral("ALTER TABLE RES ADD TUTAR FLOAT;"
                               "UPDATE RES SET CITARIHI='2024-05-15', TUTAR=CASE KNO WHEN 5001 THEN 999.5"
                               " WHEN 5002 THEN 1000 ELSE 1000.5 END;"));
        auto f = fx.make();
        QVERIFY(f->DBG->columnByFieldName("TUTAR"));
        GridFilterRow* row = f->DBG->filterRow();
        row->enter(f->DBG->columnByFieldName("TUTAR"));
        QVERIFY(row->editor());
        testsupport::typeText(row->editor(), typed);
        QTest::keyClick(row->editor(), Qt::Key_Return);
        QCOMPARE(f->tDBG->RecordCount(), found.size());
        QCOMPARE(columnValues(f->tDBG, "KNO"), found);
    }

    void filterRowRunsNoSecondStatement_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found"); // checked when not empty
        for (const auto& [name, text] : testsupport::TypedSqlPayloads())
            QTest::addRow("%s", qPrintable(name)) << text << QStringList{};
        // A semicolon inside a value is searched for as text, and the list finds 5009.
        QTest::newRow("';' in the name") << "a;b" << QStringList{"5009"};
    }
    // Whatever is typed into the grid's filter row, the list only reads.
    void filterRowRunsNoSecondStatement() {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        ListFormFixture fx;
        fx.exec(testsupport::TypedSqlTargetSql());
        auto f = fx.make();
        GridFilterRow* row = f->DBG->filterRow();
        row->enter(f->DBG->columnByFieldName("MADI1"));
        QVERIFY(row->editor());
        testsupport::typeText(row->editor(), typed);
        QTest::keyClick(row->editor(), Qt::Key_Return);
        // The target state read back must still equal kTypedSqlTargetIntact, and RES must still
        // hold four rows, so the typed text only narrowed a read.
        QCOMPARE(fx.value(testsupport::TypedSqlTargetState()).toString(),
                 QString(testsupport::kTypedSqlTargetIntact));
        QCOMPARE(fx.value(QStringLiteral("SELECT COUNT(*) FROM RES")).toInt(), 4);
        if (!found.isEmpty()) QCOMPARE(columnValues(f->tDBG, "KNO"), found);
    }

    void filterRowFindsTurkishCapitals_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // Case folds by the Turkish pairs, dotted i with İ and dotless ı with I, so ismail finds
        // only İSMAİL and ısmaıl only ISMAIL. A typed underscore acts as a one-character wildcard
        // and finds both.
        QTest::newRow("ğüşıöç") << "misafir ğüşıöç" << QStringList{"5004"};
        QTest::newRow("dotted i") << "ismail" << QStringList{"5005"};
        QTest::newRow("dotless ı") << "ısmaıl" << QStringList{"5006"};
        QTest::newRow("capitals typed") << "MİSAFİR" << QStringList{"5004"};
        QTest::newRow("a wildcard typed") << "_SMA" << QStringList{"5005", "5006"};
    }
    void filterRowFindsTurkishCapitals() {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        ListFormFixture fx;
        // All three are on the date bar's starting day, so no date condition hides them.
        fx.exec(QStringLiteral("INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI) VALUES"
                               " (5004,'104','Misafir Ğüşıöç','R',104,'2024-05-15'),"
                               " (5005,'105','İSMAİL','R',105,'2024-05-15'),"
                               " (5006,'106','ISMAIL','R',106,'2024-05-15');"));
        auto f = fx.make();
        GridFilterRow* row = f->DBG->filterRow();
        row->enter(f->DBG->columnByFieldName("MADI1"));
        QVERIFY(row->editor());
        testsupport::typeText(row->editor(), typed);
        QTest::keyClick(row->editor(), Qt::Key_Return);
        // The condition must reach the server query through eFilterUser.
        QVERIFY(f->tDBG->eFilterUser.contains(QLatin1String("MADI1")));
        QCOMPARE(f->tDBG->RecordCount(), found.size());
        QCOMPARE(columnValues(f->tDBG, "KNO"), found);
    }

    // A filter the database refuses (a pasted value longer than SQLite takes as a pattern) is
    // told once; the form goes back to the filter that worked, the list is open with it, and
    // Filitrele and a close and show again keep it.
    void refusedFilterKeepsTheLastThatWorked() {
        ListFormFixture fx;
        auto f = fx.make();
        // Collects every message the form showed, info lines and message boxes alike, so one count
        // covers them all.
        auto shown = [&fx] {
            QStringList all = fx.ui.infos;
            for (const auto& c : fx.ui.calls())
                if (c.kind == QLatin1String("messageBox") || c.kind == QLatin1String("showMessage"))
                    all << c.text;
            return all;
        };
        GridFilterRow* row = f->DBG->filterRow();
        row->enter(f->DBG->columnByFieldName("MADI1"));
        QTest::keyClicks(row->editor(), "Ay");
        QTest::keyClick(row->editor(), Qt::Key_Return);
        QCOMPARE(columnValues(f->tDBG, "KNO"), (QStringList{"5002"}));
        // Kept to show that the form falls back to exactly this filter.
        const QString working = f->GridFilterSql;
        QVERIFY(working.contains(QLatin1String("'Ay%'")));

        auto* line = qobject_cast<QLineEdit*>(row->editor());
        QVERIFY(line);
        // QLineEdit caps text at 32767 characters by default; the cap is raised so the whole
        // 100000-character paste goes in.
        line->setMaxLength(200000);
        QApplication::clipboard()->setText(QString(100000, u'x'));
        line->selectAll();
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line->text().size(), 100000);
        QTest::keyClick(line, Qt::Key_Return);
        // One message, naming the pattern too complex; the previous filter is restored and the
        // list stays open on 5002.
        QCOMPARE(shown().size(), 1);
        QVERIFY2(shown().first().contains(QLatin1String("too complex")), qPrintable(shown().first()));
        QCOMPARE(f->GridFilterSql, working);
        QVERIFY(f->tDBG->Active());
        QCOMPARE(columnValues(f->tDBG, "KNO"), (QStringList{"5002"}));

        // Refreshing, and closing and showing again, must rerun the working filter without a
        // second message.
        f->action("AFilitre")->trigger();
        QCOMPARE(shown().size(), 1);
        QVERIFY(f->tDBG->Active());
        f->close();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        f->action("AFilitre")->trigger();
        QCOMPARE(shown().size(), 1);
        QCOMPARE(f->GridFilterSql, working);
        QCOMPARE(columnValues(f->tDBG, "KNO"), (QStringList{"5002"}));
    }

    void filterRowOfATimeOfDayColumnTakesATime() {
        ListFormFixture fx;
        // 5001 and 5003 share the 14:30 time on different days; 5002 is at 09:15.
        fx.exec(QStringLiteral("UPDATE RES SET CISAATI = CASE KNO WHEN 5001 THEN '2024-05-01 14:30:00'"
                               " WHEN 5002 THEN '2024-05-15 09:15:00' ELSE '2024-06-02 14:30:00' END"));
        auto f = fx.make([](TFRes* r) {
            r->PStdT->setWindowTitle(QString());
            // The fields are declared here, so CISAATI is a DateTime shown with the HH:MM format
            // and its cells show only the time.
            const std::pair<const char*, DbFieldType> fields[] = {{"KNO", DbFieldType::Integer},
                                                                  {"MADI1", DbFieldType::WideString},
                                                                  {"CISAATI", DbFieldType::DateTime}};
            for (const auto& [name, type] : fields) {
                TField* fl = CreateField(type, r->tDBG);
                fl->FieldName = QLatin1String(name);
                if (type == DbFieldType::DateTime) fl->DisplayFormat = QStringLiteral("HH:MM");
                r->tDBG->AddField(fl);
            }
        });
        QCOMPARE(columnValues(f->tDBG, "KNO").size(), 3);
        StdGridColumn* time = f->DBG->columnByFieldName("CISAATI");
        QVERIFY(time);
        const QModelIndex first = f->DBG->proxy()->index(0, time->section());
        QCOMPARE(first.data().toString(), QStringLiteral("14:30"));
        // The clerk types the time the cells show into the filter row.
        GridFilterRow* row = f->DBG->filterRow();
        row->enter(time);
        auto* line = qobject_cast<QLineEdit*>(row->editor());
        QVERIFY(line);
        QTest::keyClicks(line, QStringLiteral("14:30"));
        QTest::keyClick(line, Qt::Key_Return);
        // No message may appear, which shows the typed time was taken as valid input.
        QVERIFY2(fx.ui.calls().isEmpty(), qPrintable(fx.ui.calls().value(0).text));
        QVERIFY2(fx.ui.infos.isEmpty(), qPrintable(fx.ui.infos.join(" | ")));
        // The condition compares the hour and minute text from strftime, so 5001 and 5003 match
        // whatever their day.
        QCOMPARE(f->GridFilterSql, QStringLiteral(" (strftime('%H:%M',[CISAATI]) = '14:30')"));
        QCOMPARE(columnValues(f->tDBG, "KNO"), (QStringList{"5001", "5003"}));
    }

    void branchBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("userBranches");
        QTest::addColumn<QString>("filter");
        // Expected eFilterSube per case: branch box text gives the SUBEKODU sub-select alone. User
        // branches add the KSKODU test, which also lets rows with no KSKODU through; both parts
        // are bracketed and joined by AND.
        QTest::newRow("box: the SUBEKODU rule alone")
            << ",A,"
            << ""
            << "( (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A') )) )";
        QTest::newRow("user branches: both rules, each bracketed")
            << ""
            << "B"
            << "((INSTR(KSKODU,',B,')>0) OR  IFNULL(KSKODU,'')='') AND ( (SUBEID IN (SELECT SUBEID FROM "
               "SUBELER "
               "WHERE SUBEKODU IN ('B') )) )";
        QTest::newRow("none") << ""
                              << ""
                              << "";
    }
    void branchBox() {
        QFETCH(QString, box);
        QFETCH(QString, userBranches);
        QFETCH(QString, filter);
        // Run once with each value of the global flag. Both runs must give the IFNULL text, since
        // the list's own connection decides.
        branchFilterFor(box, userBranches, filter, false);
        // The list's own connection chooses the NULL test, not the global database flag.
        branchFilterFor(box, userBranches, filter, true);
    }
    // Builds a list over SUBELI with the given box text and user branches, refreshes it, then
    // compares eFilterSube and the rows shown.
    void branchFilterFor(const QString& box, const QString& userBranches, const QString& filter,
                         bool globalFlagSaysServer) {
        ListFormFixture fx;
        // Row 1 belongs to branch A; rows 2 and 3 to branch B, row 3 without KSKODU. User B sees
        // rows 2 and 3, and the box A sees row 1.
        fx.exec(QStringLiteral(
            "CREATE TABLE SUBELI (ID INTEGER PRIMARY KEY, KSKODU NVARCHAR(20), SUBEKODU NVARCHAR(10),"
            " SUBEID INTEGER);"
            "INSERT INTO SUBELER (SUBEID,SUBEKODU) VALUES (1,'A'),(2,'B');"
            "INSERT INTO SUBELI VALUES (1,',A,',NULL,1),(2,',B,',NULL,2),(3,NULL,NULL,2);"));
        UserBranches = userBranches;
        auto f = fx.make(
            [&](TFRes* r) {
                r->tDBG->eTableName = QStringLiteral("SUBELI");
                r->tDBG->eOrder = QStringLiteral("ID");
                r->PStdT->setWindowTitle(QString());
                if (!box.isEmpty()) r->BESubeler->show();
            },
            false);
        f->show();
        const bool server = IsSqlServer;
        // Puts the flag back even when a check returns early.
        auto restore = qScopeGuard([server] { IsSqlServer = server; });
        IsSqlServer = globalFlagSaysServer;
        // The box text is set after the show and takes effect at RefreshList.
        if (!box.isEmpty()) f->BESubeler->setText(box);
        f->RefreshList();
        QCOMPARE(f->tDBG->eFilterSube, filter);
        QVERIFY(f->tDBG->Active());
        const QStringList ids = columnValues(f->tDBG, "ID");
        if (!userBranches.isEmpty()) QCOMPARE(ids, (QStringList{"2", "3"}));
        if (!box.isEmpty()) QCOMPARE(ids, (QStringList{"1"}));
    }

    // A branch code is a code: a user limited to IST_1 (or to a code with % in it) sees that
    // branch's rows, never those of a branch the letters would match as a pattern.
    void branchCodesMatchWhole_data() {
        QTest::addColumn<QString>("userBranches");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("ids");
        // IST_1 finds row 1 and the NULL row 5, but not IST21, which the underscore would match as
        // a pattern. IS% finds only row 3. IST_1 with A adds row 4 through its A, and the box
        // gives the same rows as the user list.
        QTest::newRow("user IST_1") << ",IST_1,"
                                    << "" << QStringList{"1", "5"};
        QTest::newRow("user IS%") << ",IS%,"
                                  << "" << QStringList{"3", "5"};
        QTest::newRow("user IST_1 and A") << ",IST_1,A,"
                                          << "" << QStringList{"1", "4", "5"};
        QTest::newRow("box IST_1") << ""
                                   << ",IST_1," << QStringList{"1", "5"};
    }
    void branchCodesMatchWhole() {
        QFETCH(QString, userBranches);
        QFETCH(QString, box);
        QFETCH(QStringList, ids);
        ListFormFixture fx;
        fx.exec(QStringLiteral("CREATE TABLE SUBELI (ID INTEGER PRIMARY KEY, SKODU NVARCHAR(50));"
                               "INSERT INTO SUBELI VALUES (1,',IST_1,'),(2,',IST21,'),(3,',IS%,'),"
                               "(4,',ISTX1,A,'),(5,NULL),(6,',ISTANBUL,');"));
        UserBranches = userBranches;
        auto f = fx.make(
            [&](TFRes* r) {
                r->tDBG->eTableName = QStringLiteral("SUBELI");
                r->tDBG->eOrder = QStringLiteral("ID");
                r->PStdT->setWindowTitle(QString());
                if (!box.isEmpty()) r->BESubeler->show();
            },
            false);
        f->show();
        if (!box.isEmpty()) f->BESubeler->setText(box);
        f->RefreshList();
        QVERIFY(f->tDBG->Active());
        QCOMPARE(columnValues(f->tDBG, "ID"), ids);
    }

    void tabs_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<QString>("tabSql");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QStringList>("kno");
        // Captions always start with &0 HEPSI. TABSQL gives the distinct values sorted, so &2 is R
        // and finds 5001 and 5003. The ODA tab's 103 becomes the condition and finds 5003. A tab
        // whose text is no number sets no condition and the user is told once. Without TABALAN no
        // tab bar shows.
        QTest::newRow("from TABS") << "DURUM"
                                   << "&1 R\r\n&2 G"
                                   << "" << QStringList{"&0 HEPSI", "&1 R", "&2 G"} << 2
                                   << QStringList{"5002"};
        QTest::newRow("from TABSQL") << "DURUM"
                                     << ""
                                     << "SELECT DISTINCT DURUM FROM RES ORDER BY DURUM"
                                     << QStringList{"&0 HEPSI", "&1 G", "&2 R"} << 2
                                     << QStringList{"5001", "5003"};
        QTest::newRow("number tab") << "ODA"
                                    << "&1 103:: Oda"
                                    << "" << QStringList{"&0 HEPSI", "&1 103:: Oda"} << 1
                                    << QStringList{"5003"};
        QTest::newRow("number tab with text: no condition")
            << "ODA"
            << "&1 1 OR 1=1::"
            << "" << QStringList{"&0 HEPSI", "&1 1 OR 1=1::"} << 1 << QStringList{"5001", "5002", "5003"};
        QTest::newRow("no tab field") << ""
                                      << "&1 R"
                                      << "" << QStringList{} << -1 << QStringList{};
    }
    void tabs() {
        QFETCH(QString, field);
        QFETCH(QString, tabs);
        QFETCH(QString, tabSql);
        QFETCH(QStringList, captions);
        QFETCH(int, pick);
        QFETCH(QStringList, kno);
        ListFormFixture fx;
        // An empty TARIHALANI means no date condition; QuoteSql quotes each value.
        fx.exec("INSERT INTO FORMLAR (FORMADI,WSTATE,TABALAN,TABS,TABSQL,TARIHALANI) VALUES ('FRes',1," +
                QuoteSql(field) + "," + QuoteSql(tabs) + "," + QuoteSql(tabSql) + ",'')");
        auto f = fx.make([](TFRes* r) { r->PStdT->setWindowTitle(QString()); });
        QStringList shown;
        for (int i = 0; i < f->TabG->count(); ++i)
            shown << f->TabG->tabText(i);
        QCOMPARE(shown, captions);
        QCOMPARE(f->TabG->isVisible(), !captions.isEmpty());
        if (pick < 0) return;
        // Cleared so the message count below covers only the tab change.
        fx.ui.clear();
        f->TabG->setCurrentIndex(pick);
        QCOMPARE(columnValues(f->tDBG, "KNO"), kno);
        if (tabs.contains("OR")) {
            QCOMPARE(f->TabFilterSql, QString());
            QCOMPARE(fx.ui.calls().size(), 1); // the user is told
        }
        // Back on HEPSI the tab condition is gone and all three rows return.
        f->TabG->setCurrentIndex(0);
        QCOMPARE(f->TabFilterSql, QString());
        QCOMPARE(f->tDBG->RecordCount(), 3);
    }

    // A tab on a date field turns its dotted day.month.year text into an ISO date condition. The
    // second tab's text is no date, so the first tab's condition stays.
    void dateTabThatIsNoDateKeepsTheFilter() {
        ListFormFixture fx;
        fx.exec(QString::fromUtf8("INSERT INTO FORMLAR (FORMADI,WSTATE,TABALAN,TABS,TARIHALANI) VALUES "
                                  "('FRes',1,'TARIH','&1 01.05.2024\r\n&2 dün','')"));
        auto f = fx.make([](TFRes* r) { r->PStdT->setWindowTitle(QString()); });
        f->TabG->setCurrentIndex(1);
        QCOMPARE(f->TabFilterSql, QStringLiteral("[TARIH]='2024-05-01'"));
        f->TabG->setCurrentIndex(2);
        QCOMPARE(f->TabFilterSql, QStringLiteral("[TARIH]='2024-05-01'"));
    }

    // Header sorting rewrites the query's eOrder: descending adds DESC, and a plain click on
    // another title replaces the order with that field alone.
    void headerSortToEOrder() {
        ListFormFixture fx;
        auto f = fx.make([](TFRes* r) {
            r->PStdT->setWindowTitle(QString());
            r->SDTP1->setProperty("Tag", 0);
        });
        StdGridColumn* name = f->DBG->columnByFieldName("MADI1");
        QVERIFY(name);
        f->DBG->setSortOrder(name, GridSortOrder::Descending);
        QCOMPARE(f->tDBG->eOrder, QStringLiteral("MADI1 DESC"));
        QCOMPARE(columnValues(f->tDBG, "MADI1"), (QStringList{"Can Demir", "Ayşe Kaya", "Ali Veli"}));
        f->DBG->sortByColumn(f->DBG->columnByFieldName("DURUM"), Qt::NoModifier);
        QCOMPARE(f->tDBG->eOrder, QStringLiteral("DURUM"));
        // Clearing the sort leaves the order as it was.
        f->DBG->clearSorting();
        QCOMPARE(f->tDBG->eOrder, QStringLiteral("DURUM"));
    }

    void lostConnectionReconnectsOnce_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("asked");
        // The first open fails: the reconnect opens the list, and no repair is offered.
        QTest::newRow("reconnect opens it") << 1 << false;
        // The reopened connection fails as well: one reconnect only, then the repair question.
        QTest::newRow("one reconnect only") << 2 << true;
    }
    void lostConnectionReconnectsOnce() {
        QFETCH(int, failures);
        QFETCH(bool, asked);
        ListFormFixture fx(true);
        // FlakyBackend fails the next opens with a connection error, as many times as failures
        // says.
        FlakyBackend::kind = DbErrorKind::Connection;
        auto f = fx.make({}, false);
        FlakyBackend::failures = failures;
        // Any question gets the answer No, so a repair question leaves the list closed.
        fx.ui.answer(mrNo);
        f->show();
        // failures at 0 shows that every planned failure was met, so the form did open again after
        // the first one.
        QCOMPARE(FlakyBackend::failures, 0);
        QVERIFY2(f->tDBG->Active() == !asked,
                 qPrintable(fx.ui.texts().join(" | ") + " || " + fx.ui.infos.join(" | ")));
        int questions = 0;
        for (const auto& c : fx.ui.calls())
            if (c.text.contains(QStringLiteral("Table Açılamadı"))) ++questions;
        QCOMPARE(questions, asked ? 1 : 0);
    }

    void otherFailureOffersRepair_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::newRow("yes repairs") << int(mrYes) << true;
        QTest::newRow("no leaves it closed") << int(mrNo) << false;
    }
    // A syntax error is not met with a reconnect: the form asks once, quoting the server's text.
    // Yes reopens the list, and No leaves it closed.
    void otherFailureOffersRepair() {
        QFETCH(int, answer);
        QFETCH(bool, open);
        ListFormFixture fx(true);
        FlakyBackend::kind = DbErrorKind::Syntax;
        auto f = fx.make({}, false);
        FlakyBackend::failures = 2;
        fx.ui.answer(answer);
        f->show();
        bool asked = false;
        for (const auto& c : fx.ui.calls())
            if (c.kind == QLatin1String("messageBox") && c.text.contains(QStringLiteral("Table Açılamadı")) &&
                c.text.contains(QStringLiteral("Invalid column name")))
                asked = true;
        QVERIFY(asked);
        QCOMPARE(f->tDBG->Active(), open);
    }

    // Layouts are kept per user as Tnm/<user>/FRes2.tnm. Saving writes that file and AlanlariOku
    // reads width 333 back; another user has no file, and AKolonTasSifirla deletes it.
    void layoutsPerUser() {
        ListFormFixture fx;
        fx.fsdm->UserCode = QStringLiteral("ali");
        auto f = fx.make();
        QCOMPARE(f->TnmFile, AppFolder("Tnm") + "ali/FRes2.tnm");
        StdGridColumn* c = f->DBG->columnByFieldName("MADI1");
        // Auto width is off, or the set width would not hold.
        f->DBG->setColumnAutoWidth(false);
        c->setWidth(333);
        f->action("AFormTasKaydet")->trigger();
        QVERIFY(QFile::exists(f->TnmFile));
        c->setWidth(80);
        f->AlanlariOku();
        QCOMPARE(f->DBG->columnByFieldName("MADI1")->Width(), 333);
        // Another user's form keeps the shipped layout.
        f.reset();
        fx.fsdm->UserCode = QStringLiteral("veli");
        auto g = fx.make();
        QCOMPARE(g->TnmFile, AppFolder("Tnm") + "veli/FRes2.tnm");
        QVERIFY(!QFile::exists(g->TnmFile));
        g.reset();
        fx.fsdm->UserCode = QStringLiteral("ali");
        auto h = fx.make();
        h->action("AKolonTasSifirla")->trigger();
        QVERIFY(!QFile::exists(h->TnmFile));
    }

    void layoutFileNameTakesTheUserCodeSafely_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("file");
        // The user code becomes one folder name: slashes, backslashes and a leading dot turn into
        // underscores. So ../../etc gives _._.._etc, and the path stays inside Tnm.
        QTest::newRow("no user: the Tnm folder itself") << ""
                                                        << "Tnm/FRes2.tnm";
        QTest::newRow("way up") << "../../etc"
                                << "Tnm/_._.._etc/FRes2.tnm";
        QTest::newRow("separators") << "a/b\\c"
                                    << "Tnm/a_b_c/FRes2.tnm";
    }
    void layoutFileNameTakesTheUserCodeSafely() {
        QFETCH(QString, user);
        QFETCH(QString, file);
        ListFormFixture fx;
        fx.fsdm->UserCode = user;
        auto f = fx.make({}, false);
        QCOMPARE(f->TnmFile, AppFolder(QString()) + file);
        QVERIFY(QFileInfo(f->TnmFile)
                    .absoluteFilePath()
                    .startsWith(QDir(fx.home.path()).absolutePath() + "/Tnm/"));
    }

    void sharedLayoutWhenNotPerUser() {
        ListFormFixture fx;
        // With this setting at 0, every user shares one file directly in Tnm.
        WriteConfig("Formlar", "Kolon Dizaynlari Kullaniciya Gore Degissin", "0");
        fx.fsdm->UserCode = QStringLiteral("ali");
        auto f = fx.make({}, false);
        QCOMPARE(f->TnmFile, AppFolder("Tnm") + "FRes2.tnm");
    }

    // Guests of the reservations with the guest's reservation name looked up and a calculated
    // text: columns styled by kind, a plain filter editor for the lookup, and the switches.
    void lookupAndCalculatedColumns() {
        ListFormFixture fx;
        fx.exec(QString::fromUtf8("INSERT INTO REZKISI (REZKISIID,KNO,SIRA,MADI) VALUES (1,5001,1,'Ali'),"
                                  "(2,5002,1,'Ayşe'),(3,5001,2,'Veli');"));
        // RES is opened apart from the form and given to AddGuestFields as the lookup source.
        TDDSet res;
        res.eTableName = QStringLiteral("RES");
        res.Open();
        auto f = fx.make([&](TFRes* r) {
            r->PStdT->setWindowTitle(QString());
            r->tDBG->eTableName = QStringLiteral("REZKISI");
            r->tDBG->eOrder = QStringLiteral("REZKISIID");
            AddGuestFields(r->tDBG, &res,
                           {{"REZKISIID", DbFieldType::Integer},
                            {"KNO", DbFieldType::Integer},
                            {"SIRA", DbFieldType::Smallint},
                            {"MADI", DbFieldType::WideString}});
        });
        QVERIFY(f->tDBG->Active());
        StdGridColumn* lookup = f->DBG->columnByFieldName("RESADI");
        StdGridColumn* calc = f->DBG->columnByFieldName("ETIKET");
        StdGridColumn* plain = f->DBG->columnByFieldName("MADI");
        QVERIFY(lookup && calc && plain);
        // Lookup and calculated columns take the colours of two module styles, and a plain column
        // has none.
        QCOMPARE(lookup->Color, cxStyleFilter.Color);
        QCOMPARE(calc->Color, cxSCalculated.Color);
        QVERIFY(!plain->Color.isValid());
        // The module's styles set no font (theirs was made before the application): the
        // columns keep the grid's, so their cells do not draw in a font of no size.
        QVERIFY(!lookup->HasFont && !calc->HasFont);
        // The lookup's filter-row cell is plain text; its cells elsewhere keep their editor.
        QCOMPARE(f->DBG->editorKind(lookup, true), GridEditorKind::MaskedText);
        QVERIFY(f->DBG->editorKind(lookup, false) != GridEditorKind::MaskedText);
        QVERIFY(f->DBG->editorKind(plain, true) != GridEditorKind::MaskedText);
        // A lookup criterion goes to the server as a sub-select on the lookup table.
        GridFilterList byGuest;
        GridFilterCriterion c;
        c.FieldName = QStringLiteral("RESADI");
        c.Value = QStringLiteral("Ali");
        byGuest.add(c);
        f->DBG->setFilter(byGuest);
        // The criterion keeps the guests of the reservation it matches: rows 1 and 3, both with
        // KNO 5001.
        QCOMPARE(columnValues(f->tDBG, "MADI"), (QStringList{"Ali", "Veli"}));
        f->DBG->clearFilter();
        // Sorting by a lookup or calculated column changes nothing on the server.
        f->DBG->setSortOrder(lookup, GridSortOrder::Ascending);
        QCOMPARE(f->tDBG->eOrder, QStringLiteral("REZKISIID"));
        f->DBG->setSortOrder(plain, GridSortOrder::Descending);
        QCOMPARE(f->tDBG->eOrder, QStringLiteral("MADI DESC"));

        // The switches of the navigation bar.
        f->action("AGruplama")->trigger();
        QVERIFY(f->DBG->GroupByBoxVisible());
        f->DBG->groupByColumn(f->DBG->columnByFieldName("KNO"));
        QCOMPARE(f->DBG->groupedColumns().size(), 1);
        // Switching grouping off also ungroups, and leaves KNO visible.
        f->action("AGruplama")->trigger();
        QVERIFY(!f->DBG->GroupByBoxVisible());
        QVERIFY(f->DBG->groupedColumns().isEmpty());
        QVERIFY(f->DBG->columnByFieldName("KNO")->Visible());
        f->action("AAltBilgi")->trigger();
        QVERIFY(f->DBG->FooterVisible());
        // AGFilitre toggles the filter box between Always and WhenSet.
        f->action("AGFilitre")->trigger();
        QCOMPARE(f->DBG->filterBoxMode(), StdGridView::FilterBoxMode::Always);
        f->action("AGFilitre")->trigger();
        QCOMPARE(f->DBG->filterBoxMode(), StdGridView::FilterBoxMode::WhenSet);
        const bool autoWidth = f->DBG->ColumnAutoWidth();
        f->action("AEkranaSig")->trigger();
        QCOMPARE(f->DBG->ColumnAutoWidth(), !autoWidth);
        f->action("ATumunuSec")->trigger();
        QCOMPARE(f->DBG->selectedRowCount(), 3);
        f->action("ATumBirak")->trigger();
        QCOMPARE(f->DBG->selectedRowCount(), 0);
    }

    // Ctrl+Alt+Y must do nothing here, neither a message nor a dialog; Ctrl+Alt+L fires ADilTablo
    // once.
    void ownKeys() {
        ListFormFixture fx;
        auto f = fx.make();
        f->activateWindow();
        QSignalSpy translations(f->action("ADilTablo"), &QAction::triggered);
        fx.ui.clear();
        // No rights shortcut on the list form: nothing asks for the system password.
        QTest::keyClick(f->DBG, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY2(fx.ui.calls().isEmpty(), qPrintable(fx.ui.texts().join(" | ")));
        QCOMPARE(translations.size(), 0);
        QTest::keyClick(f->DBG, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(translations.size(), 1);
    }

    // The translation list opens once per request, from the menu and from its key alike.
    void translationListOpensOnce() {
        ListFormFixture fx;
        auto f = fx.make();
        f->activateWindow();
        // The real class is kept and put back by the guard below, so later slots get it again.
        const TFormClass real = FindFormClass(QStringLiteral("TFLangSentD"));
        int made = 0;
        // This factory counts each dialog it makes; WA_DeleteOnClose frees the dialog when it
        // closes.
        RegisterFormClass(TFormClass{QStringLiteral("TFLangSentD"), [&made] {
                                         ++made;
                                         auto* d = new QDialog;
                                         d->setAttribute(Qt::WA_DeleteOnClose);
                                         return d;
                                     }});
        const bool server = IsSqlServer;
        IsSqlServer = true; // the translation list is a server table
        auto restore = qScopeGuard([&] {
            IsSqlServer = server;
            RegisterFormClass(real);
        });
        f->action("ADilTablo")->trigger();
        // One dialog per request: the menu makes one, and the key one more.
        QCOMPARE(made, 1);
        QTest::keyClick(f->DBG, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(made, 2);
    }

    void counter() {
        ListFormFixture fx;
        auto f = fx.make([](TFRes* r) {
            r->PStdT->setWindowTitle(QString());
            r->SDTP1->setProperty("Tag", 0);
        });
        // mnuRecInfo reads current / count: 1 / 3 at open, 3 / 3 on the last row, and 4 / 4 while
        // a new row is inserted. SBarPanel0 names the state and clears on Cancel.
        QCOMPARE(f->mnuRecInfo->text(), QStringLiteral("1 / 3"));
        f->tDBG->Last();
        QCOMPARE(f->mnuRecInfo->text(), QStringLiteral("3 / 3"));
        f->tDBG->Insert();
        QCOMPARE(f->mnuRecInfo->text(), QStringLiteral("4 / 4"));
        QCOMPARE(f->SBarPanel0->text(), QStringLiteral("Yeni Kayıt"));
        f->tDBG->Cancel();
        QCOMPARE(f->SBarPanel0->text(), QString());
        f->tDBG->Edit();
        QCOMPARE(f->SBarPanel0->text(), QStringLiteral("Düzelt"));
        f->tDBG->Cancel();
        f->tDBG->Close();
        QCOMPARE(f->SBarPanel0->text(), QStringLiteral("Aktif Değil"));
    }

    void closeCases() {
        ListFormFixture fx;
        // Unsaved changes of the list are posted at the close.
        auto f = fx.make([](TFRes* r) { r->SDTP1->setProperty("Tag", 0); });
        f->tDBG->Edit();
        f->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Değişti"));
        f->close();
        QVERIFY(!f->isVisible());
        QVERIFY(!f->tDBG->Active());
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Değişti"));

        // A failing post is told, and the form still closes.
        auto g = fx.make([](TFRes* r) { r->SDTP1->setProperty("Tag", 0); });
        // KNO is made required and left empty, so posting the new row fails at the close.
        g->tDBG->FieldByName("KNO")->Required = true;
        g->tDBG->Insert();
        g->tDBG->FieldByName("MADI1")->setAsString(QStringLiteral("Yeni"));
        fx.ui.infos.clear();
        g->close();
        QVERIFY(!g->isVisible());
        QCOMPARE(fx.ui.infos.size(), 1);
        QVERIFY(fx.ui.infos.first().endsWith(QStringLiteral(" : Form Kapanacaktır ! Kayıt Yapılamadı.")));

        // On the record page with an edit pending, No keeps the form open.
        auto h = fx.make([](TFRes* r) { new QLineEdit(r->Panel3); });
        h->tDBG->Edit();
        h->setActivePage(h->pageIndex(h->TSR));
        // The answer No is queued for the question the close asks.
        fx.ui.confirms = {mrNo};
        h->close();
        QVERIFY(h->isVisible());
        QCOMPARE(fx.ui.infos.last(), QStringLiteral("Kaydetmeden kapatıyorsunuz. Emin misiniz?"));
        // With the edit cancelled there is nothing to ask, and the close goes through.
        h->tDBG->Cancel();
        h->close();
        QVERIFY(!h->isVisible());
    }

    // In tab mode each open form gets a tab on the main form's bar. Closing the form removes its
    // tab and deletes the form, which the QPointer turning null shows.
    void tabModeFreesFormAndTab() {
        ListFormFixture fx;
        QWidget main;
        main.setObjectName(QStringLiteral("FMain"));
        // FMain is the main form the bar is made on; it is reset to null at the end.
        SetMainForm(&main);
        MdiTabs = true;
        QTabBar* bar = EnsureFormTabs();
        QVERIFY(bar);
        QPointer<QWidget> form;
        OpenFormByClassName(QStringLiteral("TFStdDev"), 0, QString(), false);
        QPointer<QWidget> open = FindOpenForm(QStringLiteral("FStdDev"));
        QVERIFY(open);
        QCOMPARE(bar->count(), 1);
        open->close();
        QCOMPARE(bar->count(), 0);
        QTRY_VERIFY(!open);
        SetMainForm(nullptr);
    }

    void leavingTheFormLeavesNoTabChosen() {
        ListFormFixture fx;
        TabModeMainWindow main;
        OpenFormByClassName(QStringLiteral("TFStdDev"), 0, QString(), false);
        // TabModeMainWindow checks that the form's tab is chosen only while the form is active.
        main.checkTabChosenOnlyWhileFormActive(FindOpenForm(QStringLiteral("FStdDev")));
    }
};

QTEST_MAIN(tst_StdListForm)
#include "tst_stdlistform.moc"
