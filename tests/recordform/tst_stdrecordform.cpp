// The standard record form on the reservations of a database made from the template: the
// layout file, the list through its filter edits, record actions, keys, rights, printing and
// the layout tools, driven through the real widgets.
#include "RecordFormFixture.h"

#include "AppFolders.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "GridFilterRow.h"
#include "IniFile.h"
#include "ReportServices.h"
#include "ReportsLibrary.h"
#include "StatusText.h"
#include "StdGridColumn.h"
#include "TFKolonD.h"
#include "TFSDM.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "TypedSqlPayloads.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace recordformtest;

namespace {

// Collects the KNO of every row as text, in the dataset's order. The current record is kept
// through a bookmark, so a test can call it between steps without moving the row the form and its
// grids stand on. A closed or empty dataset gives an empty list, so a list that never opened
// compares equal to QStringList{}.
QStringList knos(TDataSet* ds) {
    QStringList out;
    // Returns before taking a bookmark or calling First, so a dataset that never opened is left
    // exactly as it was.
    if (!ds->Active() || ds->IsEmpty()) return out;
    // The walk below ends past the last row. Going back to this bookmark restores the record that
    // was current, which later checks such as the quick-find KNO comparison read.
    const TBookmark keep = ds->GetBookmark();
    for (ds->First(); !ds->Eof(); ds->Next())
        out << ds->FieldByName(QStringLiteral("KNO"))->AsString();
    ds->GotoBookmark(keep);
    return out;
}

// Types as the clerk does, Turkish letters too: into whatever has the focus, so the first key
// opens a grid cell's editor and the rest go to it.
void typeKeys(const QString& text) {
    // Each character is sent to the widget that has the focus at that moment, not to one fixed
    // widget. The first key may open a grid cell's editor, and that editor then takes the focus
    // for the rest. ASCII goes through keyClicks, which maps it to a real key. Other characters,
    // such as ş or İ, have no key code, so they are sent as Key_unknown carrying the character as
    // event text, which line edits and cell editors insert as typed.
    for (const QChar c : text)
        if (c.unicode() < 128)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
}

// The files the forms open for editing, as the desktop would be asked to open them.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    // File paths in the order the desktop was asked to open them, so a test can compare the whole
    // list against the one file it expects.
    QStringList paths;
    // Registering a handler for the "file" scheme makes QDesktopServices::openUrl call take()
    // instead of starting an application. A form's "open for editing" becomes a recorded path.
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "take"); }
    // Unregistering on destruction gives later tests the platform's normal file handling back.
    // Declare the object before the form, so it outlives every call the form makes.
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
public slots:
    // Stores the local path, not the URL, so expectations can be built from TsrFolder() plus a
    // file name.
    void take(const QUrl& url) { paths << url.toLocalFile(); }
};

// A column's title as it shows on the screen.
QImage titleImage(StdGridView* grid, const QString& fieldName) {
    // The grab is taken from the header's viewport in viewport coordinates.
    // sectionViewportPosition accounts for horizontal scrolling, so the crop covers the visible
    // title even when the grid is scrolled.
    QHeaderView* h = grid->header();
    // Asks the grid for the column bound to the field and uses its section. Tests pass only fields
    // that the layout puts in the grid, because a null column here would be dereferenced.
    const int section = grid->columnByFieldName(fieldName)->section();
    return h->viewport()
        ->grab(QRect(h->sectionViewportPosition(section), 0, h->sectionSize(section), h->height()))
        .toImage();
}

// Some pixel of the image is within a few shades of the colour.
bool shows(const QImage& image, const QColor& colour) {
    // Scans every pixel and stops at the first near match. The result says only that the colour
    // appears somewhere, not how much of it.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // Nearness is the sum of the absolute red, green and blue differences, under 60. For
            // example, a white title pixel softened by anti-aliasing to (230, 240, 250) is 25+15+5
            // = 45 from white and counts. Pure yellow (255,255,0) against maroon (128,0,0) is
            // 127+255+0 = 382 and does not.
            if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                    std::abs(p.blue() - colour.blue()) <
                60)
                return true;
        }
    // Reached only when no pixel was close enough. The colour checks use this to assert that a
    // colour is absent, such as no yellow text on a plain title.
    return false;
}

// Writes a layout file as UTF-8 bytes, creating its folder first. The fixture's layout path may
// point into a folder that does not exist yet in a fresh home.
void writeLayout(const QString& path, const QString& text) {
    // mkpath succeeds when the folder already exists, so writing the same layout twice in one test
    // is fine.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The QFile closes and flushes when it goes out of scope at the end of the helper. The file is
    // complete before the caller builds a form that reads it.
    f.write(text.toUtf8());
}

// The base layout shared by most tests: five list columns, each written as field=title,width, with
// CRLF line endings. Tests append further sections to it. A line appended directly after it with
// no section header, as in the ODA case, joins the [Alanlar] columns.
const char* kLayout = "[Alanlar]\r\nKNO=No,60\r\nODANO=Oda,60\r\nMADI1=Adı,150\r\nDURUM=Durum,50\r\n"
                      "CITARIHI=Giriş,90\r\n";

// What the forms asked of the reports library.
class RecordingReports : public ReportServices {
public:
    // Every call the form makes is appended as one tagged string, so a test can compare the exact
    // sequence and count of report requests with a single QCOMPARE.
    QStringList calls;
    // The key that chooseFormTemplate reports as picked. Empty means the clerk cancelled the
    // choice.
    QString chosenKey;
    bool runTextReport(const QString& name, TDataSet* header, TDataSet* detail, const QString&) override {
        // Records name, header dataset name and detail dataset name. A null dataset is written as
        // "-". For example, the record print with tDBG as header and tDetail as detail records
        // "text:FResAdo.Rpf:tDBG:tDetail".
        calls << "text:" + name + ":" + (header ? header->objectName() : "-") + ":" +
                     (detail ? detail->objectName() : "-");
        return true;
    }
    bool createListTemplate(const QList<ListTemplateColumn>&, const QString& name, const QString&,
                            bool rules) override {
        // The rules flag is written as ":record" or ":list", so a test can tell which kind of
        // template the form asked for.
        calls << "template:" + name + (rules ? ":record" : ":list");
        return true;
    }
    // Always answers OK to the output-kind question and records nothing, so the call sequence
    // holds only the requests that carry data.
    int chooseOutputKind() override { return mrOk; }
    bool printFr3Report(const QString& name, const QList<TDataSet*>& sets, bool direct) override {
        // Records how many datasets were handed over and adds ":direct" only when printing goes
        // straight to the printer. The record prints in recordReportChoice pass six datasets.
        calls << "fr3:" + name + ":" + QString::number(sets.size()) + (direct ? ":direct" : "");
        return true;
    }
    void excelExportWithTitle(TDataSet* dataSet, const QString& title) override {
        // The export title is recorded verbatim, so a test can compare it with the caption the
        // form shows.
        calls << "excel:" + dataSet->objectName() + ":" + title;
    }
    bool chooseFormTemplate(const QStringList& keys, const QString&, QString& chosen) override {
        // The offered keys are recorded in the order the form passes them. For two [Raporlar]
        // entries this gives "choose:Kart,Fatura".
        calls << "choose:" + keys.join(u',');
        chosen = chosenKey;
        // An empty chosenKey both leaves the out value empty and reports a cancel. The form should
        // then print nothing more.
        return !chosenKey.isEmpty();
    }
    // Records the SQL handed to the designer, which reportDesignerGetsTheListSql compares with the
    // list's own command text.
    void designTextReport(const QString& sql) override { calls << "design:" + sql; }
};

// Installs the recording library for its own lifetime. The recorder is a member, so the global
// pointer set here never refers to a destroyed object once the guard has reset it.
struct ReportsGuard {
    RecordingReports reports;
    ReportsGuard() { SetReportServices(&reports); }
    // Resetting to null on scope exit means a later test that installs nothing does not see calls
    // recorded for this one.
    ~ReportsGuard() { SetReportServices(nullptr); }
};

} // namespace

// Each slot builds its own RecordFormFixture. As the checks below rely on, the fixture provides
// reservations 5001, 5002 and 5003 (names such as Ali Veli, Ayşe Kaya and Can Demir), two guest
// rows for 5001, and a check-in of today for 5002.
class tst_StdRecordForm : public QObject {
    Q_OBJECT
private slots:
    // With no layout file the first form writes one, lists its columns and builds no filter edits.
    // The second form reads the file back and builds one edit over each listed column.
    void firstShowWritesColumnsSecondBuildsFilterEdits() {
        RecordFormFixture fx;
        auto first = fx.make();
        IniFile file(fx.layoutPath());
        QVERIFY(file.exists());
        // Besides the create handler's two settings, only the columns and required fields.
        QStringList sections = file.sections();
        // Sorted only so that the failure message lists the sections in a fixed order. The checks
        // themselves do not depend on order.
        sections.sort();
        QVERIFY2(sections.contains("Alanlar"), qPrintable(sections.join(',')));
        // Each section present must be one of these four. Anything else written at the first show
        // fails with the section's name as the message.
        for (const QString& s : sections)
            QVERIFY2(QStringList({"Alanlar", "Zorunlu Alanlar", "Gorunum", "Max"}).contains(s),
                     qPrintable(s));
        // The key field leads the written column list.
        QCOMPARE(file.keys("Alanlar").first(), QStringLiteral("KNO"));
        // No filter edit exists on the first form even though its columns are already known.
        QVERIFY(first->PFilter->findChildren<QLineEdit*>().isEmpty());
        QVERIFY(first->tDBG->Active());
        // Destroying the first form before building the second makes the second read the file that
        // the first one wrote.
        first.reset();

        auto second = fx.make();
        // One edit per column listed in [Alanlar], so adding a column to the layout adds exactly
        // one edit.
        QCOMPARE(second->PFilter->findChildren<QLineEdit*>().size(), file.keys("Alanlar").size());
        QLineEdit* kno = second->filterEdit(QStringLiteral("KNO"));
        QVERIFY(kno && kno->isEnabled());
        // The title section appears only after the second show. The first show was limited to the
        // four sections checked above.
        QVERIFY(IniFile(fx.layoutPath()).containsSection(QStringLiteral("Başlık")));
        // Each edit stands over its column and follows it when the column is widened.
        StdGridColumn* col = second->DBG->columnByFieldName(QStringLiteral("ODANO"));
        QLineEdit* odano = second->filterEdit(QStringLiteral("ODANO"));
        // An edit is one pixel wider than its header section. QTRY waits because the edit's
        // geometry follows the header through queued layout events rather than at once.
        QTRY_COMPARE(odano->width(), second->DBG->header()->sectionSize(col->section()) + 1);
        second->DBG->header()->resizeSection(col->section(), 140);
        // After the section is widened to 140 the edit follows to 140 + 1 = 141.
        QTRY_COMPARE(odano->width(), 141);
        // Typing in it and Enter filters the list.
        odano->setFocus();
        QTest::keyClicks(odano, QStringLiteral("102"));
        // Return in a filter edit re-reads the list. Typing alone does not, as
        // descendantsGridFilterRequeriesTheList shows.
        QTest::keyClick(odano, Qt::Key_Return);
        QCOMPARE(knos(second->tDBG), QStringList{"5002"});
        // The counter reads "Toplam : N Kayıt" whenever the list holds no more rows than the
        // record limit.
        QCOMPARE(second->LCount->text(), QStringLiteral("Toplam : 1 Kayıt"));
    }

    void formWithoutRecordEditorsEditsInTheList() {
        RecordFormFixture fx;
        // The hook runs on the new form inside make. Deleting both record editors and unbinding
        // the detail grid leaves the form with nothing to show on its record and detail pages.
        auto f = fx.make([](TFResAdo* r) {
            delete r->eKno;
            delete r->eMadi;
            r->DBD->setDataSource(nullptr);
        });
        // With no record editors the record page, the detail page and both save buttons are gone,
        // not merely hidden.
        QVERIFY(!f->TSR);
        QVERIFY(!f->TSD);
        QVERIFY(!f->BtnKaydet && !f->BitBtn7);
        f->hide();
        // Hiding and showing again must not touch the deleted pages.
        f->show(); // a second show works on the pages that are left
        f->NewRecClick();
        // A new record is started in the list itself, so the current page stays TSG instead of
        // switching to the missing record page.
        QCOMPARE(f->tDBG->State(), dsInsert);
        QCOMPARE(f->PC->currentWidget(), f->TSG.data());
    }

    // Reservation 5004 is added with today's check-in at 14:30. With the time flag "0" the filter
    // compares whole values, so 5004 is left out. With "1" the day is matched whatever the time,
    // so 5004 is found beside 5002.
    void dateFilterAppliesAtFirstShow_data() {
        QTest::addColumn<QString>("withTime");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("a date") << "0" << QStringList{"5002"};
        QTest::newRow("a date with a time of day") << "1" << QStringList{"5002", "5004"};
    }
    void dateFilterAppliesAtFirstShow() {
        QFETCH(QString, withTime);
        QFETCH(QStringList, rows);
        RecordFormFixture fx;
        fx.exec(QStringLiteral("INSERT INTO RES (KNO,ODANO,MADI1,DURUM,CITARIHI) VALUES"
                               " (5004,'104','Deniz Ak','R','2024-05-15 14:30:00')"));
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout) +
                                         "[Genel]\r\nTarih Filitresi Aktif=1\r\nTablodaki Tarih Alaninin Adi="
                                         "CITARIHI\r\nTablodaki Tarih Filtresi Alanı Saat Bilgisi İçeriyor=" +
                                         withTime + "\r\n");
        auto f = fx.make();
        // The date filter edit is filled with today in day.month.year form before the list is
        // read.
        QCOMPARE(f->filterEdit(QStringLiteral("CITARIHI"))->text(), QStringLiteral("15.05.2024"));
        QVERIFY(f->cbTarihFiltreVar->isVisible() && f->cbTarihFiltreVar->isChecked());
        // Today's rows only, from the first statement on.
        QCOMPARE(knos(f->tDBG), rows);
        // The counter text is built from the expected row count, one or two here.
        QCOMPARE(f->LCount->text(), "Toplam : " + QString::number(rows.size()) + " Kayıt");
    }

    void filtersOfAListThatDidNotOpenStillApply() {
        RecordFormFixture fx;
        // 5003 gets a second guest name, "Ece Veli", that appears only in MADI2. The name filter
        // must search that column too.
        fx.exec(QStringLiteral("ALTER TABLE RES ADD MADI2 NVARCHAR(100);"
                               "UPDATE RES SET MADI2='Ece Veli' WHERE KNO=5003;"));
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout));
        // The list's first query at the show fails, and the clerk declines the repair.
        auto failures = std::make_shared<int>(1);
        // The existing hook is kept and called afterwards, so whatever the fixture already does
        // before each statement keeps working.
        const auto will = fx.fsdm->DB->WillExecute;
        fx.fsdm->DB->WillExecute = [failures, will](TMorvaneDB& c, const QString& sql) {
            if (*failures > 0 && sql.contains(QLatin1String("FROM [RES]")) &&
                !sql.contains(QLatin1String("1=0"))) {
                --*failures;
                // The thrown error carries SQL state 42S22 and native code 207 with an
                // invalid-column message, as the database layer would raise it.
                throw EDatabaseError(DbErrorKind::Other, QStringLiteral("42S22"), 207,
                                     QStringLiteral("Invalid column name 'X'"));
            }
            if (will) will(c, sql);
        };
        // The fixture answers No to the question the failed open raises, so the list stays closed.
        fx.ui.answer(mrNo);
        auto f = fx.make();
        QVERIFY(!f->tDBG->Active());
        // A name filter on the closed list: both guests' names are searched.
        QLineEdit* name = f->filterEdit(QStringLiteral("MADI1"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Veli"));
        QTest::keyClick(name, Qt::Key_Return);
        // "Veli" plus Return opens the list with the filter. 5001 matches through MADI1 ("Ali
        // Veli") and 5003 only through MADI2, so both guest-name columns are searched.
        QCOMPARE(knos(f->tDBG), (QStringList{"5001", "5003"}));
    }

    // Four cases: with or without the record editors, and "Listeden Bilgi Girilemesin" 0 or 1. The
    // list grid accepts edits only when that setting is 0, whatever editors exist.
    void listGridEditsUnlessTheLayoutForbids_data() {
        QTest::addColumn<bool>("recordEditors");
        QTest::addColumn<QString>("readOnly"); // "Listeden Bilgi Girilemesin"
        QTest::addColumn<bool>("edits");
        QTest::newRow("without record editors") << false << "0" << true;
        QTest::newRow("without record editors, list read-only") << false << "1" << false;
        QTest::newRow("with record editors") << true << "0" << true;
        QTest::newRow("with record editors, list read-only") << true << "1" << false;
    }
    void listGridEditsUnlessTheLayoutForbids() {
        QFETCH(bool, recordEditors);
        QFETCH(QString, readOnly);
        QFETCH(bool, edits);
        RecordFormFixture fx;
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout) +
                                         "[Genel]\r\nListeden Bilgi Girilemesin=" + readOnly + "\r\n");
        auto f = fx.make([recordEditors](TFResAdo* r) {
            // With record editors the form is left as built. Otherwise both editors are deleted,
            // which makes the list the only place to edit.
            if (recordEditors) return;
            delete r->eKno;
            delete r->eMadi;
        });
        // Checks that the hook really produced the intended shape: the record page exists exactly
        // when editors were kept.
        QCOMPARE(f->TSR.isNull(), !recordEditors);
        // The second row's name and check-in date, typed into the list grid; Up stores them.
        f->DBG->setFocus();
        // Row 1 is reservation 5002, focused on its MADI1 cell so that the first typed key opens
        // that cell's editor.
        f->DBG->focusRecord(1, f->DBG->columnByFieldName(QStringLiteral("MADI1")));
        typeKeys(QStringLiteral("Zeynep"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Two Tabs from MADI1 pass DURUM and reach CITARIHI, following the kLayout column order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The eight digits fill the date editor's day, month and year in order, which is stored as
        // the date the check below expects.
        typeKeys(QStringLiteral("20052024"));
        // Up leaves the row, and leaving the row is what stores the edited values.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5002"),
                 edits ? QStringLiteral("Zeynep") : QStringLiteral("Ayşe Kaya"));
        QCOMPARE(fx.scalar("SELECT date(CITARIHI) FROM RES WHERE KNO=5002"),
                 edits ? QStringLiteral("2024-05-20") : QStringLiteral("2024-05-15"));
        // The "&Ekle" part runs only without record editors, since with them a new record would
        // open on the record page instead.
        if (recordEditors) return;
        // "&Ekle" adds a row the clerk types into; moving to the next row stores it.
        QTest::mouseClick(f->NewRec, Qt::LeftButton);
        QCOMPARE(f->tDBG->State(), dsInsert);
        QVERIFY(f->DBG->hasFocus());
        // The KNO cell of the new row. Clicking it puts the editor on the key field before typing
        // the number.
        const QModelIndex kno = f->DBG->currentIndex().siblingAtColumn(
            f->DBG->columnByFieldName(QStringLiteral("KNO"))->section());
        QTest::mouseClick(f->DBG->viewport(), Qt::LeftButton, {}, f->DBG->visualRect(kno).center());
        typeKeys(QStringLiteral("6001"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Two Tabs from KNO pass ODANO and reach MADI1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeKeys(QStringLiteral("Yeni Misafir"));
        // Down leaves the new row, which stores it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // In the read-only case no row 6001 exists, and scalar gives an empty QString for a query
        // with no row.
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=6001"),
                 edits ? QStringLiteral("Yeni Misafir") : QString());
    }

    // Only a plain number is taken as the limit. "abc" and "5 OR 1=1" both fall back to 1000, so
    // text from the layout never reaches the SQL.
    void maxRecords_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("count");
        QTest::newRow("500") << "500"
                             << "500";
        QTest::newRow("abc") << "abc"
                             << "1000";
        QTest::newRow("1=1; DROP") << "5 OR 1=1"
                                   << "1000";
    }
    void maxRecords() {
        QFETCH(QString, value);
        QFETCH(QString, count);
        RecordFormFixture fx;
        writeLayout(fx.layoutPath(),
                    QString::fromUtf8(kLayout) + "[Max]\r\nAçılırken Max Kayıt=" + value + "\r\n");
        auto f = fx.make();
        // The limit read from "Açılırken Max Kayıt" lands in three places, all checked: the global
        // StdRecordCount, the dataset's eTop, and the LIMIT clause the list's SQL ends with.
        QCOMPARE(StdRecordCount, count);
        QCOMPARE(f->tDBG->eTop, count);
        QVERIFY(f->tDBG->CommandText().endsWith(" LIMIT " + count));
        // All three fixture rows are listed whatever the limit, since each limit here is far above
        // three.
        QCOMPARE(knos(f->tDBG).size(), 3);
    }

    // A layout column that names a field RES does not have must not stop the form. Its filter edit
    // is built but disabled, and the other columns keep working.
    void missingFieldGetsAPlaceholder() {
        RecordFormFixture fx;
        writeLayout(fx.layoutPath(),
                    QString::fromUtf8("[Alanlar]\r\nKNO=No,60\r\nYOKALAN=Yok,80\r\nMADI1=Adı,150\r\n"));
        auto f = fx.make();
        QLineEdit* missing = f->filterEdit(QStringLiteral("YOKALAN"));
        QVERIFY(missing);
        QVERIFY(!missing->isEnabled());
        QVERIFY(LastStatusText(0).contains(QLatin1String("YOKALAN")) ||
                !f->filterEdit(QStringLiteral("MADI1"))->text().isNull());
        // The edit of a real field next to the missing one stays enabled.
        QVERIFY(f->filterEdit(QStringLiteral("MADI1"))->isEnabled());
        // The list still opens with all three rows.
        QCOMPARE(knos(f->tDBG).size(), 3);
    }

    void counterShowsTheExactCount() {
        RecordFormFixture fx;
        QString rows;
        // The table is emptied, then refilled with 123456 rows numbered 1 to 123456 by a recursive
        // CTE, each named 'G' plus its number.
        fx.exec(
            QStringLiteral("DELETE FROM RES; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                           "WHERE i < 123456) INSERT INTO RES (KNO, MADI1) SELECT i, 'G' || i FROM n;"));
        // A limit of 200000 is above the row count, so every row is read and the counter shows the
        // exact total.
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout) + "[Max]\r\nAçılırken Max Kayıt=200000\r\n");
        auto f = fx.make();
        // The total is grouped by thousands with a dot, so 123456 reads "123.456".
        QCOMPARE(f->LCount->text(), QStringLiteral("Toplam : 123.456 Kayıt"));
        // Setting the global directly, then refreshing, shows that each refresh reads the limit
        // again. With 100 below the row count the counter switches to the first-100 message
        // instead of a total.
        StdRecordCount = QStringLiteral("100");
        f->RefreshList();
        QCOMPARE(f->LCount->text(), QStringLiteral("İlk 100 Kayıt ... Hepsi İçin % İle Filitreleyiniz... "));
    }

    // The focused row 0 plus selected rows 1 and 2 make three rows. The confirmation must count
    // all three, and all three fixture rows are deleted.
    void deletesThreeSelectedRows() {
        RecordFormFixture fx;
        auto f = fx.makeLaidOut();
        f->DBG->focusRecord(0);
        f->DBG->selectRow(1);
        f->DBG->selectRow(2);
        f->KayitSil();
        // The question's text is read from the fixture's recorded dialogs, joined into one string
        // so that the failure message shows all of them.
        QVERIFY2(fx.ui.texts().join('|').contains(QStringLiteral("3 Adet Seçili Kayıt Silinecektir")),
                 qPrintable(fx.ui.texts().join('|')));
        QCOMPARE(fx.value("SELECT COUNT(*) FROM RES").toInt(), 0);
        // The counter is refreshed after the delete and shows a total of zero.
        QCOMPARE(f->LCount->text(), QStringLiteral("Toplam : 0 Kayıt"));
    }

    void foreignKeyRefusalNamesTheTable() {
        RecordFormFixture fx;
        // The trigger refuses to delete a reservation that RESNOT refers to, raising only the
        // generic foreign-key text without naming any table.
        fx.exec(QStringLiteral(
            "CREATE TABLE RESNOT (ID INTEGER PRIMARY KEY, KNO INT REFERENCES RES(KNO));"
            "INSERT INTO RESNOT (KNO) VALUES (5001);"
            "CREATE TRIGGER RESFK BEFORE DELETE ON RES WHEN EXISTS (SELECT 1 FROM RESNOT WHERE KNO=OLD.KNO) "
            "BEGIN SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed'); END;"));
        auto f = fx.makeLaidOut();
        f->DBG->focusRecord(0);
        try {
            // KayitSil must throw EUserError rather than delete. Reaching the next line means the
            // row was removed.
            f->KayitSil();
            QFAIL("the delete went through");
        } catch (const EUserError& e) {
            // The message names RESNOT, which the raised error does not contain, so the form finds
            // the referring table itself.
            QCOMPARE(e.message(),
                     QString::fromUtf8("Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! "
                                       "İlişkili tablo: RESNOT"));
        }
        // All three reservations remain after the refused delete.
        QCOMPARE(fx.value("SELECT COUNT(*) FROM RES").toInt(), 3);
    }

    // Each row gives a field name and type, the index passed to CloneCopies, and whether a clone
    // copies it in the list (third argument true) and in the detail (false). For example, ID is
    // copied in the detail but not in the list, and RESID is skipped in the list at index 0 but
    // copied at index 2.
    void cloneRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("listCopies");
        QTest::addColumn<bool>("detailCopies");
        QTest::newRow("plain") << "MADI1" << int(DbFieldType::String) << 1 << true << true;
        QTest::newRow("ID") << "ID" << int(DbFieldType::Integer) << 3 << false << true;
        QTest::newRow("first field with ID") << "RESID" << int(DbFieldType::Integer) << 0 << false << true;
        QTest::newRow("ID later") << "RESID" << int(DbFieldType::Integer) << 2 << true << true;
        QTest::newRow("OTOID") << "XOTOIDX" << int(DbFieldType::Integer) << 4 << false << true;
        QTest::newRow("autoinc") << "SIRA" << int(DbFieldType::AutoInc) << 5 << false << false;
    }
    void cloneRules() {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(int, index);
        QFETCH(bool, listCopies);
        QFETCH(bool, detailCopies);
        RecordFormFixture fx;
        // Table CL has column A plus the field under test, text-typed except in the autoinc case.
        // Only the tested column is selected, so it is always field 0, and its position in a
        // record comes only from the index argument.
        fx.exec("CREATE TABLE CL (A INT, " + name +
                (type == int(DbFieldType::AutoInc) ? " INT" : " NVARCHAR(20)") +
                "); INSERT INTO CL VALUES (1, '7');");
        TDDSet ds;
        ds.setCommandText("SELECT " + name + " FROM CL");
        ds.Open();
        TField* f = ds.Fields(0);
        if (type == int(DbFieldType::AutoInc)) {
            // An autoinc field is built by hand with the same name and handed in directly. It must
            // never be copied.
            TAutoIncField inc;
            inc.FieldName = name;
            QCOMPARE(TFStdAdo::CloneCopies(&inc, index, true), false);
            return;
        }
        QCOMPARE(TFStdAdo::CloneCopies(f, index, true), listCopies);
        QCOMPARE(TFStdAdo::CloneCopies(f, index, false), detailCopies);
        // A null field is never copied, at any index.
        QVERIFY(!TFStdAdo::CloneCopies(nullptr, 0, false));
    }

    // A 300-column record must be cloned field by field, up to the last.
    void cloneCopiesEveryField() {
        RecordFormFixture fx;
        QStringList cols, values;
        // Column Ci holds i+1, so C0 is 1, C1 is 2 and C299 is 300.
        for (int i = 0; i < 300; ++i) {
            cols << QStringLiteral("C%1 INT").arg(i);
            values << QString::number(i + 1);
        }
        fx.exec("CREATE TABLE WIDE (" + cols.join(',') + "); INSERT INTO WIDE VALUES (" + values.join(',') +
                ");");
        // The hook points the list at WIDE, orders it by C0, and binds the two record editors to
        // C0 and C1, so the form opens on WIDE's single row.
        auto f = fx.make([](TFResAdo* r) {
            r->tDBG->eTableName = QStringLiteral("WIDE");
            r->tDBG->eOrder = QStringLiteral("C0");
            r->eKno->setDataField(QStringLiteral("C0"));
            r->eMadi->setDataField(QStringLiteral("C1"));
        });
        f->CloneRecClick();
        QCOMPARE(f->tDBG->State(), dsInsert);
        QCOMPARE(f->tDBG->FieldByName(QStringLiteral("C299"))->AsInteger(), 300);
        // After the clone the new record in insert state carries the copied values: C299 is 300
        // and C1 is 2.
        QCOMPARE(f->tDBG->FieldByName(QStringLiteral("C1"))->AsInteger(), 2);
    }

    // In select mode, choosing the focused row 1 ends the form with mrChosen, puts its KNO 5002 in
    // SelectedKey, marks RecordSelected and leaves select mode.
    void selectModeChoosesWith99() {
        RecordFormFixture fx;
        auto f = fx.makeLaidOut();
        f->SelectMode = true;
        f->DBG->setFocus();
        f->DBG->focusRecord(1);
        f->SelectRecClick();
        QCOMPARE(f->ModalResult(), int(mrChosen));
        QCOMPARE(SelectedKey, QStringLiteral("5002"));
        QVERIFY(f->RecordSelected);
        QVERIFY(!f->SelectMode);
    }

    void recordModeSaveEndsWithOk() {
        RecordFormFixture fx;
        // A first laid-out form is created and destroyed only so that the layout file exists for
        // the form that follows.
        fx.makeLaidOut().reset();
        // Made without showing, so OpenPage can be set before the first show.
        auto f = fx.make({}, false);
        // OpenPage 1 makes the show open on the record page TSR instead of the list.
        f->OpenPage = 1;
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QCOMPARE(f->PC->currentWidget(), f->TSR.data());
        f->tDBG->Edit();
        f->tDBG->FieldByName(QStringLiteral("MADI1"))->setAsString(QStringLiteral("Yeni Ad"));
        // A successful save returns true, ends the form with mrOk and reports the saved record's
        // key, 5001, in SelectedKey. The new name is in the table.
        QVERIFY(f->BtnKaydetClick());
        QCOMPARE(f->ModalResult(), int(mrOk));
        QCOMPARE(SelectedKey, QStringLiteral("5001"));
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Yeni Ad"));
    }

    void reportDesignerGetsTheListSql() {
        RecordFormFixture fx;
        ReportsGuard reports;
        auto f = fx.make();
        // listData must exist before the designer is asked for.
        QVERIFY(f->listData());
        f->RaporTasarm1Click();
        // The designer is called once, with exactly the list's current command text.
        QCOMPARE(reports.reports.calls, QStringList{"design:" + f->listData()->CommandText()});
    }

    void failingSaveStopsPrintAndClose() {
        RecordFormFixture fx;
        ReportsGuard reports;
        fx.makeLaidOut().reset();
        // From here on any UPDATE of RES is aborted by the database with the message 'kilitli'.
        fx.exec(QStringLiteral(
            "CREATE TRIGGER NOUPD BEFORE UPDATE ON RES BEGIN SELECT RAISE(ABORT, 'kilitli'); END;"));
        auto f = fx.make({}, false);
        f->OpenPage = 1;
        f->show();
        f->tDBG->Edit();
        f->tDBG->FieldByName(QStringLiteral("MADI1"))->setAsString(QStringLiteral("Yeni Ad"));
        // Save-then-print: the failed save shows "Kayıt yapılamadı : " and stops there. No modal
        // result is set, no report is requested, and the record stays in edit so nothing typed is
        // lost.
        f->KYazClick();
        QVERIFY2(fx.ui.infos.join('|').contains(QStringLiteral("Kayıt yapılamadı : ")),
                 qPrintable(fx.ui.infos.join('|')));
        QCOMPARE(f->ModalResult(), 0);
        QVERIFY(reports.reports.calls.isEmpty());
        QCOMPARE(f->tDBG->State(), dsEdit);
        // "Kaydet ve Yeni" after a failed save inserts nothing either.
        f->BitBtn10Click();
        QCOMPARE(f->tDBG->State(), dsEdit);
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Ali Veli"));
    }

    void failingMasterBatchLeavesNoDetailRow() {
        RecordFormFixture fx;
        fx.makeLaidOut().reset();
        auto f = fx.make(
            [](TFResAdo* r) {
                // Both the master list and the record page's detail set are switched to
                // batch-optimistic locking, so changes are held until the save applies them.
                r->tDBG->setLockType(ltBatchOptimistic);
                r->tRec->setLockType(ltBatchOptimistic);
            },
            false);
        f->show();
        // The trigger is created after the show, so opening the form reads normally and only the
        // save's UPDATE fails.
        fx.exec(QStringLiteral(
            "CREATE TRIGGER NOUPD BEFORE UPDATE ON RES BEGIN SELECT RAISE(ABORT, 'kilitli'); END;"));
        f->EditRecClick();
        QCOMPARE(f->PC->currentWidget(), f->TSR.data());
        QVERIFY(f->tRec->Active());
        f->tDBG->FieldByName(QStringLiteral("MADI1"))->setAsString(QStringLiteral("Yeni Ad"));
        // A third guest row for 5001 is appended and posted to the batch. It reaches the table
        // only when the save applies it.
        f->tRec->Append();
        f->tRec->FieldByName(QStringLiteral("KNO"))->setAsInteger(5001);
        f->tRec->FieldByName(QStringLiteral("MADI"))->setAsString(QStringLiteral("Üçüncü"));
        f->tRec->Post();
        // The save fails on the master's UPDATE. The detail count stays at the fixture's two rows,
        // so the held guest row was not written without its master.
        QVERIFY(!f->BtnKaydetClick());
        QCOMPARE(fx.value("SELECT COUNT(*) FROM REZKISI WHERE KNO=5001").toInt(), 2);
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001"), QStringLiteral("Ali Veli"));
    }

    void escapeClosesOnlyInBrowseState() {
        RecordFormFixture fx;
        auto f = fx.makeLaidOut();
        // While the list record is in edit, Esc in the quick-find box must not close the form.
        f->tDBG->Edit();
        f->EAra->setFocus();
        QTest::keyClick(f->EAra, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        f->tDBG->Cancel();
        QTest::keyClick(f->EAra, Qt::Key_Escape);
        // After Cancel returns to browse, Esc closes. QTRY allows the close to take effect through
        // the event loop.
        QTRY_VERIFY(!f->isVisible());
    }

    // Esc goes to what the clerk is typing into first, which gives back the text the list was
    // read with; with nothing to give back it closes the form.
    void escapeRevertsAnEditorFirst_data() {
        QTest::addColumn<bool>("filterEdit");
        QTest::newRow("filter edit") << true;
        QTest::newRow("list grid cell") << false;
    }
    void escapeRevertsAnEditorFirst() {
        // The same text is typed either into the MADI1 filter edit or into row 1's MADI1 cell in
        // the list grid.
        QFETCH(bool, filterEdit);
        RecordFormFixture fx;
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout));
        // With both record editors deleted the list grid accepts typing, which the grid case
        // needs.
        auto f = fx.make([](TFResAdo* r) {
            delete r->eKno;
            delete r->eMadi;
        });
        // The form is made the active window so setFocus below can really give widgets the
        // keyboard focus.
        QApplication::setActiveWindow(f.get());
        QLineEdit* edit = f->filterEdit(QStringLiteral("MADI1"));
        QWidget* typed = edit;
        if (filterEdit) {
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
        } else {
            f->DBG->setFocus();
            f->DBG->focusRecord(1, f->DBG->columnByFieldName(QStringLiteral("MADI1")));
        }
        typeKeys(QStringLiteral("Şahin"));
        if (!filterEdit) {
            // In the grid case the keys went to the cell editor that the first key opened, so Esc
            // is sent there.
            typed = f->DBG->cellEditor();
            QVERIFY(typed);
        }
        QTest::keyClick(typed, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        // Esc gave back the empty filter text and closed any cell editor. The list is full and
        // 5002's stored name is unchanged.
        QCOMPARE(edit->text(), QString());
        QTRY_VERIFY(!f->DBG->cellEditor());
        QCOMPARE(knos(f->tDBG), (QStringList{"5001", "5002", "5003"}));
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5002"), QStringLiteral("Ayşe Kaya"));
        // Further Esc presses go to the widget the clerk typed into: the filter edit, or the grid
        // itself once its editor has closed.
        QWidget* target = filterEdit ? static_cast<QWidget*>(edit) : f->DBG.data();
        // At most two presses. The first may only finish reverting, and the loop stops as soon as
        // the form is hidden.
        for (int i = 0; i < 2 && f->isVisible(); ++i) {
            // Esc closes only in browse state, as escapeClosesOnlyInBrowseState shows, so a record
            // the grid left in edit is cancelled first.
            if (!filterEdit && f->tDBG->State() != dsBrowse) f->tDBG->Cancel(); // a record left in edit
            QTest::keyClick(target, Qt::Key_Escape);
        }
        QTRY_VERIFY(!f->isVisible());
        // Closing the form must not have stored the typed name either.
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5002"), QStringLiteral("Ayşe Kaya"));
    }

    // A day chosen in the date filter's calendar, by keys or with the mouse, filters the list as
    // the calendar closes.
    void calendarChoiceAppliesAtOnce_data() {
        QTest::addColumn<bool>("mouse");
        QTest::newRow("keys") << false;
        QTest::newRow("mouse") << true;
    }
    void calendarChoiceAppliesAtOnce() {
        QFETCH(bool, mouse);
        RecordFormFixture fx;
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout) +
                                         "[Genel]\r\nTarih Filitresi Aktif=1\r\nTablodaki Tarih Alaninin Adi="
                                         "CITARIHI\r\n");
        auto f = fx.make();
        // Active window so the picker and the calendar popup receive the key and focus events
        // below.
        QApplication::setActiveWindow(f.get());
        QCOMPARE(knos(f->tDBG), QStringList{"5002"}); // today, the 15th
        QDateEdit* picker = f->datePicker();
        QVERIFY(picker && picker->isVisible());
        picker->setFocus();
        QTRY_VERIFY(picker->hasFocus());
        QCalendarWidget* calendar = picker->calendarWidget();
        // The calendar opens from the picker's arrow.
        QStyleOptionComboBox option;
        option.initFrom(picker);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QRect arrow =
            picker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker);
        QTest::mouseClick(picker, Qt::LeftButton, {}, arrow.center());
        QTRY_VERIFY(calendar->isVisible());
        if (mouse) {
            // The 1st of the month, in the calendar's table of days.
            auto* days = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
            QVERIFY(days);
            QModelIndex first;
            // Cells are searched in row order for the text "1". Days of the previous month shown
            // before it are late-month numbers, so the first "1" found is the current month's
            // first day.
            for (int r = 0; r < days->model()->rowCount() && !first.isValid(); ++r)
                for (int c = 0; c < days->model()->columnCount(); ++c) {
                    const QModelIndex i = days->model()->index(r, c);
                    if (i.data().toString() == QLatin1String("1")) {
                        first = i;
                        break;
                    }
                }
            QVERIFY(first.isValid());
            QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(first).center());
        } else {
            // Fourteen Left presses go back fourteen days, from day 15 (the fixture's today, as
            // the list check above shows) to day 1, and Return chooses it.
            for (int i = 0; i < 14; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // Applied with the choice itself, before the focus could go anywhere.
        QCOMPARE(picker->date(), QDate(2024, 5, 1));
        // Checked right after the choice, before the calendar is seen to close, so the filter edit
        // and the list must already follow the chosen day.
        QCOMPARE(f->filterEdit(QStringLiteral("CITARIHI"))->text(), QStringLiteral("01.05.2024"));
        // The first of the month is 5001's check-in in the fixture, so only 5001 remains.
        QCOMPARE(knos(f->tDBG), QStringList{"5001"});
        QTRY_VERIFY(!calendar->isVisible());
    }

    // "Form Tasarımını Kaydet" on the list page keeps each column's title: the form opened again
    // shows the titles the clerk saw, not the field names.
    void savedListLayoutKeepsTheTitles() {
        RecordFormFixture fx;
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout));
        auto f = fx.make();
        QCOMPARE(f->activePage(), 0);
        // The save is triggered through the action's object name in the popup menu, the same
        // action the clerk picks.
        f->PupM->findChild<QAction*>(QStringLiteral("ListeAlanlarnKaydet1"))->trigger();
        const IniFile saved(fx.layoutPath());
        const std::pair<const char*, const char*> titles[] = {
            {"KNO", "No"}, {"ODANO", "Oda"}, {"MADI1", "Adı"}, {"DURUM", "Durum"}, {"CITARIHI", "Giriş"}};
        for (const auto& [field, title] : titles)
            QCOMPARE(saved.value("Alanlar", field).section(u',', 0, 0), QString::fromUtf8(title));
        f.reset();
        f = fx.make();
        for (const auto& [field, title] : titles)
            QCOMPARE(f->DBG->columnByFieldName(QLatin1String(field))->Caption(), QString::fromUtf8(title));
    }

    // Ctrl+Insert on the record page saves and starts a new record only on FResAdo with the add
    // right. On FSiparis, or without the right, neither the new record nor the save happens.
    void ctrlInsertSavesAndStartsANewRecord_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("addRight");
        QTest::addColumn<bool>("inserts");
        QTest::newRow("FResAdo") << "FResAdo" << true << true;
        QTest::newRow("FSiparis") << "FSiparis" << true << false;
        QTest::newRow("without the add right") << "FResAdo" << false << false;
    }
    void ctrlInsertSavesAndStartsANewRecord() {
        QFETCH(QString, name);
        QFETCH(bool, addRight);
        QFETCH(bool, inserts);
        RecordFormFixture fx;
        auto f = fx.makeLaidOut({}, name);
        // The right is taken from whether NewRec is enabled, so disabling it here stands for a
        // missing add right.
        f->NewRec->setEnabled(addRight);
        f->EditRecClick();
        QCOMPARE(f->PC->currentWidget(), f->TSR.data());
        f->eMadi->setFocus();
        f->tDBG->FieldByName(QStringLiteral("MADI1"))->setAsString(QStringLiteral("Kaydedildi"));
        QTest::keyClick(f->eMadi, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(f->tDBG->State() == dsInsert, inserts);
        // The saved name in the table is checked against the same flag as the insert, so a case
        // that does not insert must not save either.
        QCOMPARE(fx.scalar("SELECT MADI1 FROM RES WHERE KNO=5001") == QLatin1String("Kaydedildi"), inserts);
    }

    void enterInTheLastDetailColumnAppends() {
        RecordFormFixture fx;
        auto f = fx.makeLaidOut();
        // The detail shows the focused reservation 5001 and its two guest rows.
        f->DBG->focusRecord(0);
        f->BtnDetayClick();
        QCOMPARE(f->PC->currentWidget(), f->TSD.data());
        QCOMPARE(f->tDetail->RecordCount(), 2);
        const QList<StdGridColumn*> shown = f->DBD->visibleColumns();
        f->DBD->setFocus();
        // The focus goes to the last row, 1 of 2, in the last visible column, the only place where
        // Return appends.
        f->DBD->focusRecord(1, shown.last());
        QTest::keyClick(f->DBD, Qt::Key_Return);
        QCOMPARE(f->tDetail->State(), dsInsert);
        // After appending, the new row is in insert state with the focus back in the first visible
        // column.
        QCOMPARE(f->DBD->focusedColumn(), shown.first());
    }

    void detailAsksOnlyWhenTheGridIsLeft() {
        RecordFormFixture fx;
        auto f = fx.makeLaidOut();
        f->DBG->focusRecord(0);
        QTest::mouseClick(f->BtnDetay, Qt::LeftButton);
        QCOMPARE(f->PC->currentWidget(), f->TSD.data());
        f->DBD->setFocus();
        // Row 0's MADI cell, so the first typed key opens that cell's editor.
        f->DBD->focusRecord(0, f->DBD->columnByFieldName(QStringLiteral("MADI")));
        // Earlier dialogs are cleared so that the count below covers only what happens in the
        // grid.
        fx.ui.infos.clear();
        // Two cells of the same row: the grid is never left.
        typeKeys(QStringLiteral("Zeynep"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(f->DBD->focusedColumn(), f->DBD->columnByFieldName(QStringLiteral("MKARTNO")));
        typeKeys(QStringLiteral("K1"));
        // Moving between cells of one row asks nothing.
        QVERIFY2(fx.ui.infos.isEmpty(), qPrintable(fx.ui.infos.join('|')));
        // A control outside the grid: the question, once; yes stores the row.
        QTest::mouseClick(f->EAraD, Qt::LeftButton);
        QCOMPARE(fx.ui.infos, QStringList{QStringLiteral(
                                  "Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?")});
        // Both typed cells are stored together for guest SIRA 1 of 5001: "Zeynep/K1".
        QCOMPARE(fx.scalar("SELECT MADI || '/' || MKARTNO FROM REZKISI WHERE KNO=5001 AND SIRA=1"),
                 QStringLiteral("Zeynep/K1"));
    }

    void titlesAndCellsInTheirColours() {
        RecordFormFixture fx;
        // VIP is true only for the guest with SIRA 1, so row 0 shows true and row 1 false.
        fx.exec(QStringLiteral("ALTER TABLE REZKISI ADD VIP BIT; UPDATE REZKISI SET VIP=(SIRA=1);"));
        // res must live as long as the form uses it. It is declared before f, so it is destroyed
        // after the form.
        TDDSet res;
        res.eTableName = QStringLiteral("RES");
        res.Open();
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout) +
                                         "[Detay Alanlar]\r\nMADI=Misafir,120\r\nVIP=Vip,60\r\n"
                                         "RESADI=Rezervasyon,140\r\nETIKET=Etiket,120\r\n");
        // The detail's fields are built by AddGuestFields before the show, with res passed in for
        // the layout's RESADI and ETIKET columns.
        auto f = fx.make([&res](TFResAdo* r) {
            AddGuestFields(r->tDetail, &res,
                           {{"REZKISIID", DbFieldType::Integer},
                            {"KNO", DbFieldType::Integer},
                            {"SIRA", DbFieldType::Smallint},
                            {"MADI", DbFieldType::WideString},
                            {"VIP", DbFieldType::Boolean}});
        });
        // Maroon, navy and blue are compared through shows(), which tolerates anti-aliased edges.
        const QColor maroon(0x80, 0, 0), navy(0, 0, 0x80), blue(0, 0, 0xFF);
        // The list's titles: white on maroon.
        const QImage kno = titleImage(f->DBG, QStringLiteral("KNO"));
        QVERIFY(shows(kno, maroon) && shows(kno, Qt::white));
        // Titles in Arial 9 (the family asked for; the platform may substitute), the list's bold.
        auto titleFont = [](StdGridView* grid, const QString& field) {
            const QFont font =
                grid->header()
                    ->model()
                    ->headerData(grid->columnByFieldName(field)->section(), Qt::Horizontal, Qt::FontRole)
                    .value<QFont>();
            return font.family() + u',' + QString::number(font.pointSize()) + (font.bold() ? " bold" : "");
        };
        QCOMPARE(titleFont(f->DBG, "KNO"), QStringLiteral("Arial,9 bold"));
        f->DBG->focusRecord(0);
        QTest::mouseClick(f->BtnDetay, Qt::LeftButton);
        QCOMPARE(f->tDetail->RecordCount(), 2);
        // The detail's: white on navy; a looked-up field's title yellow, a calculated one's blue.
        QCOMPARE(titleFont(f->DBD, "MADI"), QStringLiteral("Arial,9"));
        const QImage madi = titleImage(f->DBD, QStringLiteral("MADI"));
        QVERIFY(shows(madi, navy) && shows(madi, Qt::white) && !shows(madi, Qt::yellow));
        const QImage lookup = titleImage(f->DBD, QStringLiteral("RESADI"));
        QVERIFY(shows(lookup, navy) && shows(lookup, Qt::yellow));
        const QImage calculated = titleImage(f->DBD, QStringLiteral("ETIKET"));
        QVERIFY(shows(calculated, navy) && shows(calculated, blue) && !shows(calculated, Qt::yellow));
        // The looked-up cell: its own colour, its text not yellow on it.
        StdGridColumn* resadi = f->DBD->columnByFieldName(QStringLiteral("RESADI"));
        const QRect cell = f->DBD->visualRect(f->DBD->currentIndex().siblingAtColumn(resadi->section()));
        const QImage looked = f->DBD->viewport()->grab(cell).toImage();
        // The looked-up cell's background is the pale (FF,FF,80) colour, its text is black, and no
        // pure yellow is drawn in it.
        QVERIFY(shows(looked, QColor(0xFF, 0xFF, 0x80)));
        QVERIFY(!shows(looked, Qt::yellow));
        QVERIFY(shows(looked, Qt::black));
        // A flag reads Evet or Hayır, on the screen and when copied.
        f->DBD->setFocus();
        f->DBD->selectRow(0);
        f->DBD->selectRow(1);
        // Ctrl+C copies the two selected rows as tab-separated fields, one CRLF-ended line per
        // row. Empty pieces are dropped.
        QTest::keyClick(f->DBD, Qt::Key_C, Qt::ControlModifier);
        const QStringList copied =
            QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(copied.size(), 2);
        // Field 1 of each line is VIP: true copies as "Evet" for row 0, false as "Hayır" for row
        // 1.
        QCOMPARE(copied[0].split(u'\t').value(1), QStringLiteral("Evet"));
        QCOMPARE(copied[1].split(u'\t').value(1), QStringLiteral("Hayır"));
        // The record page's detail titles: white on blue.
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(f->EditRec, Qt::LeftButton);
        QCOMPARE(f->PC->currentWidget(), f->TSR.data());
        QCOMPARE(titleFont(f->RDBD, f->RDBD->column(0)->FieldName()), QStringLiteral("Arial,9"));
        const QImage record = titleImage(f->RDBD, f->RDBD->column(0)->FieldName());
        QVERIFY(shows(record, blue) && shows(record, Qt::white));
    }

    void recordTemplateEntryOpensTheFileThePrintReads() {
        RecordFormFixture fx;
        // The fixture accepts password prompts, which opening the print template raises here.
        fx.acceptPasswords();
        ReportsGuard g;
        OpenedFiles opened;
        // The layout is written under the form's own name, with the FRF design switched off, so
        // the record print uses the text template.
        writeLayout(fx.layoutPath(QStringLiteral("FResAdoKart")),
                    QString::fromUtf8(kLayout) + "[Yazdır]\r\nFRF Dizaynı Kullan=0\r\n");
        auto f = fx.make({}, true, QStringLiteral("FResAdoKart"));
        // The template action hands the template's file to the desktop, which OpenedFiles captures
        // instead of opening it.
        f->PupM->findChild<QAction*>(QStringLiteral("YazdrFormat1"))->trigger();
        f->PrintRecClick();
        QCOMPARE(opened.paths, QStringList{TsrFolder() + "FResAdoKart.Rpf"});
        // The print reads the same file the action opened, FResAdoKart.Rpf in TsrFolder, with tDBG
        // as header and tDetail as detail.
        QCOMPARE(g.reports.calls, QStringList{"text:FResAdoKart.Rpf:tDBG:tDetail"});
    }

    void narrowColumnIsDroppedAtSave() {
        RecordFormFixture fx;
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout));
        auto f = fx.make();
        // The clerk drags ODANO's right edge nearly onto its left one.
        QHeaderView* h = f->DBG->header();
        const int section = f->DBG->columnByFieldName(QStringLiteral("ODANO"))->section();
        const int left = h->sectionViewportPosition(section);
        // The last pixel inside the section, where the header offers its resize handle.
        const int right = left + h->sectionSize(section) - 1;
        const int y = h->height() / 2;
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(right, y));
        // The drag moves left in steps of 5 pixels. The header resizes on each move event, so one
        // jump would not follow a clerk's drag.
        for (int x = right - 5; x >= left + 6; x -= 5)
            QTest::mouseMove(h->viewport(), QPoint(x, y));
        QTest::mouseMove(h->viewport(), QPoint(left + 6, y));
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(left + 6, y));
        // The drag ends 6 pixels right of the left edge, leaving a section of at most 10 pixels.
        QVERIFY2(h->sectionSize(section) <= 10, qPrintable(QString::number(h->sectionSize(section))));
        f->PupM->findChild<QAction*>(QStringLiteral("ListeAlanlarnKaydet1"))->trigger();
        // Saving leaves out the nearly closed ODANO and keeps the others in order.
        QCOMPARE(IniFile(fx.layoutPath()).keys("Alanlar"),
                 (QStringList{"KNO", "MADI1", "DURUM", "CITARIHI"}));
        f.reset();
        f = fx.make();
        // The form built from the saved file has neither the column nor its filter edit.
        QVERIFY(!f->DBG->columnByFieldName(QStringLiteral("ODANO")));
        QVERIFY(!f->filterEdit(QStringLiteral("ODANO")));
    }

    void descendantsGridSortOrdersItsDataset() {
        RecordFormFixture fx;
        auto f = fx.makeLaidOut([](TFResAdo* r) {
            // The hook routes the detail grid's sort signal to the form's handler, which sets the
            // detail dataset's order.
            QObject::connect(r->DBD, &StdGridView::sortingChanged, r,
                             [r] { r->GridDataControllerSortingChanged(r->DBD); });
        });
        f->DBG->focusRecord(0);
        QTest::mouseClick(f->BtnDetay, Qt::LeftButton);
        QHeaderView* h = f->DBD->header();
        const int section = f->DBD->columnByFieldName(QStringLiteral("MADI"))->section();
        // The middle of MADI's title, in header-viewport coordinates.
        const QPoint title(h->sectionViewportPosition(section) + h->sectionSize(section) / 2,
                           h->height() / 2);
        auto names = [&] {
            QStringList out;
            for (f->tDetail->First(); !f->tDetail->Eof(); f->tDetail->Next())
                out << f->tDetail->FieldByName(QStringLiteral("MADI"))->AsString();
            return out;
        };
        // The first title click sets the order to "4", ascending: Ali Veli before Ece Veli.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(f->tDetail->eOrder, QStringLiteral("4"));
        QCOMPARE(names(), (QStringList{"Ali Veli", "Ece Veli"}));
        // Waiting longer than the double-click interval keeps the second click from being taken as
        // a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, title);
        // The second click turns the same order to "4 DESC", reversing the names.
        QCOMPARE(f->tDetail->eOrder, QStringLiteral("4 DESC"));
        QCOMPARE(names(), (QStringList{"Ece Veli", "Ali Veli"}));
    }

    void descendantsGridFilterRequeriesTheList() {
        RecordFormFixture fx;
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout));
        auto f = fx.make([](TFResAdo* r) {
            // The hook connects the detail grid's filter signal to the form's handler that reads
            // the list again.
            QObject::connect(r->DBD, &StdGridView::filterChanged, r,
                             [r] { r->GridDataControllerFilterChanged(); });
        });
        QCOMPARE(knos(f->listData()), (QStringList{"5001", "5002", "5003"}));
        // A name typed into the list's filter edit, without Enter, waits.
        QTest::keyClicks(f->filterEdit(QStringLiteral("MADI1")), QStringLiteral("Ay"));
        QCOMPARE(knos(f->listData()), (QStringList{"5001", "5002", "5003"}));
        // A filter set in the descendant's grid reads the list again, with what was typed.
        f->DBG->focusRecord(0);
        QTest::mouseClick(f->BtnDetay, Qt::LeftButton);
        f->DBD->setFilterRowVisible(true);
        f->DBD->setFocus();
        f->DBD->setFocusedColumn(f->DBD->columnByFieldName(QStringLiteral("MADI")));
        // Up from the focused MADI column moves into the visible filter row and opens its editor
        // there.
        QTest::keyClick(f->DBD, Qt::Key_Up);
        auto* cell = qobject_cast<QLineEdit*>(f->DBD->filterRow()->editor());
        QVERIFY(cell);
        QTest::keyClicks(cell, QStringLiteral("Ali"));
        QTest::keyClick(cell, Qt::Key_Return);
        // The detail filter re-reads the list with the text waiting in the MADI1 edit, and "Ay"
        // leaves only 5002.
        QCOMPARE(knos(f->listData()), QStringList{"5002"});
    }

    void leavingTheFormLeavesNoTabChosen() {
        RecordFormFixture fx;
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout));
        TabModeMainWindow main;
        QPointer<QWidget> w;
        // The form is opened through OpenForm under a tab-mode main window. The window checks that
        // its tab is chosen only while the form is active.
        OpenForm(FormClassOf<TFResAdo>(), w, 0, QString(), false);
        QVERIFY(qobject_cast<TFResAdo*>(w.data()));
        main.checkTabChosenOnlyWhileFormActive(w);
    }

    void dateStepping() {
        RecordFormFixture fx;
        auto f = fx.makeLaidOut();
        // The laid-out form is replaced by kLayout before a new form is built, so the date column
        // CITARIHI has its filter edit.
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout));
        f.reset();
        f = fx.make();
        QLineEdit* date = f->filterEdit(QStringLiteral("CITARIHI"));
        QVERIFY(date);
        // The date filter edit carries Tag 99.
        QCOMPARE(date->property("Tag").toInt(), 99);
        date->setFocus();
        // Up on an empty date edit fills in today.
        QTest::keyClick(date, Qt::Key_Up);
        QCOMPARE(date->text(), QStringLiteral("15.05.2024")); // empty: today
        // Each further Up moves one day back and each Down one day forward, so two Downs after one
        // Up stand one day after today.
        QTest::keyClick(date, Qt::Key_Up);
        QCOMPARE(date->text(), QStringLiteral("14.05.2024"));
        QTest::keyClick(date, Qt::Key_Down);
        QTest::keyClick(date, Qt::Key_Down);
        QCOMPARE(date->text(), QStringLiteral("16.05.2024"));
        QTest::keyClick(date, Qt::Key_Return);
        // No reservation checks in on the day after today, so Return gives an empty list.
        QCOMPARE(knos(f->tDBG), QStringList{});
        date->setText(QStringLiteral("15.05.2024"));
        QTest::keyClick(date, Qt::Key_Return);
        // Today's date with Return finds 5002 again.
        QCOMPARE(knos(f->tDBG), QStringList{"5002"});
    }

    // Each flag string lists the nine buttons in the order of the column comment. In the USERD
    // case the row's EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY values (1,0,1,0,0,1,0,1)
    // map to the first eight buttons. SEC also drives the last, giving "101001010". Without a row
    // the user level alone decides.
    void rights_data() {
        QTest::addColumn<bool>("row");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("enabled"); // NewRec EditRec DeleteRec SelectRec CloneRec PrintRec Report
                                              // BtnDetay SelectRecBYKCHE
        QTest::newRow("USERD row") << true << 9 << "101001010";
        QTest::newRow("level 2") << false << 2 << "100111111";
        QTest::newRow("level 4") << false << 4 << "111111111";
        QTest::newRow("level 1") << false << 1 << "000000000";
    }
    void rights() {
        QFETCH(bool, row);
        QFETCH(int, level);
        QFETCH(QString, enabled);
        RecordFormFixture fx;
        // The layout file is created first so the rights form opens already laid out.
        fx.makeLaidOut().reset();
        if (row)
            fx.exec(QString::fromUtf8(
                "INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,RAPOR)"
                " VALUES ('K1','Rezervasyon Kartı',1,1,0,1,0,0,1,1,0)"));
        // Rights checks are switched on globally, with the level and rights code that decide which
        // buttons are enabled.
        RightsActive = true;
        UserLevel = level;
        fx.fsdm->RightsCode = QStringLiteral("K1");
        auto f = fx.make();
        auto states = [&] {
            QString s;
            for (QPushButton* b : {f->NewRec, f->EditRec, f->DeleteRec, f->SelectRec, f->CloneRec,
                                   f->PrintRec, f->Report, f->BtnDetay, f->SelectRecBYKCHE})
                s += b->isEnabled() ? u'1' : u'0';
            return s;
        };
        QCOMPARE(states(), enabled);
        // The foreign-language caption does not change which row applies at the next show.
        ForeignLanguage = true;
        f->hide();
        f->show();
        // The foreign-language caption changes the window title, yet the same USERD row still
        // applies and the buttons are as before.
        QCOMPARE(f->windowTitle(), QStringLiteral("QUENBY"));
        QCOMPARE(states(), enabled);
        // Resets the global so later tests see the normal caption.
        ForeignLanguage = false;
        // The bold choose button chooses only with the right, as " Se&ç" does.
        f->SelectMode = true;
        QTest::mouseClick(f->SelectRecBYKCHE, Qt::LeftButton);
        // The bold choose button chooses the first row, 5001, exactly when SelectRec's right (flag
        // 3) is granted.
        QCOMPARE(f->ModalResult() == int(mrChosen), enabled[3] == u'1');
        QCOMPARE(SelectedKey == QLatin1String("5001"), enabled[3] == u'1');
    }

    // Without [Raporlar] the form prints FResAdo.FR3 with six datasets. With a single key the same
    // default is printed and no chooser appears. Two keys bring up the chooser, and the chosen
    // key's form is printed unless the choice is cancelled. With FRF design off the text template
    // is used.
    void recordReportChoice_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("no keys") << ""
                                 << "" << QStringList{"fr3:FResAdo.FR3:6"};
        QTest::newRow("one key") << "[Raporlar]\r\nKart=KARTFORM\r\n"
                                 << "" << QStringList{"fr3:FResAdo.FR3:6"};
        QTest::newRow("two keys") << "[Raporlar]\r\nKart=KARTFORM\r\nFatura=FATFORM\r\n"
                                  << "Fatura" << QStringList{"choose:Kart,Fatura", "fr3:FATFORM.FR3:6"};
        QTest::newRow("two keys, cancelled") << "[Raporlar]\r\nKart=KARTFORM\r\nFatura=FATFORM\r\n"
                                             << "" << QStringList{"choose:Kart,Fatura"};
        QTest::newRow("text template") << "[Yazdır]\r\nFRF Dizaynı Kullan=0\r\n"
                                       << "" << QStringList{"text:FResAdo.Rpf:tDBG:tDetail"};
    }
    void recordReportChoice() {
        QFETCH(QString, section);
        QFETCH(QString, chosen);
        QFETCH(QStringList, calls);
        RecordFormFixture fx;
        ReportsGuard g;
        // chosenKey is set before the print. An empty value makes the chooser report a cancel.
        g.reports.chosenKey = chosen;
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout) + section);
        auto f = fx.make();
        f->PrintRecClick();
        QCOMPARE(g.reports.calls, calls);
        IniFile file(fx.layoutPath());
        // Only when the layout had no [Raporlar] does the print write a default entry, "FResAdo
        // Formu" = FResAdo.
        if (section.isEmpty()) QCOMPARE(file.value("Raporlar", "FResAdo Formu"), QStringLiteral("FResAdo"));
    }

    void detailTemplatesAreTheFilesTheDetailPrintReads() {
        RecordFormFixture fx;
        fx.acceptPasswords();
        // A field named in Turkish: the default template is in the code page the engine reads.
        fx.exec(QString::fromUtf8("ALTER TABLE REZKISI ADD COLUMN \"ÖDEME\" VARCHAR(10)"));
        ReportsGuard g;
        const QString name = QStringLiteral("FResAdoDetay");
        auto f = fx.makeLaidOut({}, name);
        f->DBG->focusRecord(0);
        f->BtnDetayClick();
        // The detail print uses a text report with tDetail as the header set and no detail set.
        f->BitBtn7Click();
        QCOMPARE(g.reports.calls, QStringList{"text:DFResAdo.Rpf:tDetail:-"});
        // The default is written under the name the print reads.
        QVERIFY(QFile::exists(TsrFolder() + "DFResAdo.Rpf"));
        QFile written(TsrFolder() + "DFResAdo.Rpf");
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The template line is compared as raw bytes, not UTF-8, so the file must be written in
        // the engine's code page for this check to pass.
        QVERIFY(written.readAll().contains("\r\n\xD6"
                                           "DEME                : [\xD6"
                                           "DEME]\r\n"));
        QCOMPARE(f->DetailPrintTemplateName(), QStringLiteral("DFResAdo.Rpf"));
        QCOMPARE(f->DetailListTemplateName(), QStringLiteral("DFResAdo.Lst"));
        // The three template names differ: detail print DFResAdo.Rpf, detail list DFResAdo.Lst,
        // and list FResAdoD.Lst.
        QCOMPARE(f->ListTemplateName(), QStringLiteral("FResAdoD.Lst"));
    }

    void detailExcelGoesToTheTitledExport() {
        RecordFormFixture fx;
        fx.acceptPasswords();
        ReportsGuard g;
        auto f = fx.makeLaidOut({}, QStringLiteral("FResAdoDetay"));
        f->DBG->focusRecord(0);
        f->BtnDetayClick();
        // The detail export goes to the titled Excel export with tDetail and the caption shown in
        // Panel1Caption.
        f->BitBtn8Click();
        QCOMPARE(g.reports.calls, QStringList{"excel:tDetail:" + f->Panel1Caption->text()});
    }

    void defaultListTemplateMatchesTheGoldenFile() {
        RecordFormFixture fx;
        // The real reports library is installed, so the template is really written.
        RegisterReportsLibrary();
        auto f = fx.makeLaidOut();
        // The laid-out layout is replaced by kLayout plus a list title, and the form is built
        // again so the template is made from that file.
        writeLayout(fx.layoutPath(),
                    QString::fromUtf8(kLayout) + "[Başlık]\r\nListe Başlığı=Rezervasyonlar\r\n");
        f.reset();
        f = fx.make();
        QVERIFY(f->WriteDefaultListTemplate());
        QFile made(TsrFolder() + "FResAdo.Lst");
        QVERIFY(made.open(QIODevice::ReadOnly));
        const QByteArray text = made.readAll();
        // The golden file is found under OSTREL_SOURCE_DIR.
        QFile golden(QString::fromLocal8Bit(qgetenv("OSTREL_SOURCE_DIR")) +
                     "/tests/recordform/golden/FResAdo.Lst");
        // With OSTREL_UPDATE_GOLDEN set, the golden file is first overwritten with this output,
        // and the comparison below then matches by construction.
        if (qEnvironmentVariableIsSet("OSTREL_UPDATE_GOLDEN") && golden.open(QIODevice::WriteOnly)) {
            golden.write(text);
            golden.close();
        }
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(golden.fileName()));
        // Compared as text, so a mismatch is shown readably in the failure message.
        QCOMPARE(QString::fromUtf8(text), QString::fromUtf8(golden.readAll()));
        SetReportServices(nullptr);
    }

    void listReportToAFile() {
        RecordFormFixture fx;
        RegisterReportsLibrary();
        // The output-kind chooser is the only form expected here, and it is answered with OK.
        fx.ui.onForm = [](QDialog*) { return int(mrOk); }; // the output-kind chooser
        TextReportSaveOn = true;
        // A relative save path ends up under the fixture's home folder.
        TextReportSavePath = QStringLiteral("Out/liste.txt");
        auto f = fx.makeLaidOut();
        f->ReportClick();
        QStringList lines;
        QFile out(fx.home.path() + "/Out/liste.txt");
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(out.readAll());
        // The file must hold the rows' names, first and last fixture guest.
        QVERIFY2(text.contains(QLatin1String("Ali Veli")) && text.contains(QLatin1String("Can Demir")),
                 qPrintable(text));
        // Every field shows again afterwards.
        for (int i = 0; i < f->tDBG->FieldCount(); ++i)
            QVERIFY(f->tDBG->Fields(i)->Visible);
        // The global save switch is turned off again for later tests.
        TextReportSaveOn = false;
        SetReportServices(nullptr);
    }

    // Expected widths for a grid width and a chosen column count. At 639 one column gets 594, and
    // three split as 200+200+194, the same 594 in all. At 439, 16 and 25 columns get 20 each,
    // which for 25 makes 500, wider than 439.
    void chooserWidths_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("639, 3") << 639 << 3 << QList<int>{200, 200, 194};
        QTest::newRow("none") << 639 << 0 << QList<int>{};
        QTest::newRow("one") << 639 << 1 << QList<int>{594};
        QTest::newRow("16") << 439 << 16 << QList<int>(16, 20);
        QTest::newRow("25") << 439 << 25 << QList<int>(25, 20);
    }
    void chooserWidths() {
        QFETCH(int, width);
        QFETCH(int, chosen);
        QFETCH(QList<int>, widths);
        // ChooserWidths is called statically, with no form.
        QCOMPARE(TFStdAdo::ChooserWidths(width, chosen), widths);
    }

    void columnChooserWritesEveryChosenField() {
        RecordFormFixture fx;
        writeLayout(fx.layoutPath(), QString::fromUtf8("[Alanlar]\r\nKNO=No,60\r\nMADI1=Misafir,150\r\n"));
        auto f = fx.make();
        // The grid is held at 639 pixels so the stored widths are those ChooserWidths gives for
        // 639 and three columns.
        f->DBG->setFixedWidth(639);
        QTRY_COMPARE(f->DBG->width(), 639);
        QStringList moved;
        fx.ui.onForm = [&](QDialog* d) {
            // A password entry dialog, if one appears, is posted so the chooser can follow.
            if (auto* entry = qobject_cast<TFSifreGir*>(d)) {
                entry->BtnPostClick();
                return entry->ModalResult();
            }
            auto* k = qobject_cast<TFKolonD*>(d);
            // Any other dialog is cancelled.
            if (!k) return int(mrCancel);
            // ODANO to the chosen list: KNO, MADI1, ODANO.
            for (int i = 0; i < k->SrcList->count(); ++i)
                k->SrcList->item(i)->setSelected(k->SrcList->item(i)->text() == QLatin1String("ODANO"));
            k->IncludeBtnClick();
            moved = k->chosen();
            return int(mrOk);
        };
        f->AlanlarListedenSe1Click();
        QCOMPARE(moved, (QStringList{"KNO", "MADI1", "ODANO"}));
        IniFile file(fx.layoutPath());
        QCOMPARE(file.keys("Alanlar"), moved);
        QCOMPARE(file.value("Alanlar", "KNO"), QStringLiteral("No,200"));
        QCOMPARE(file.value("Alanlar", "MADI1"), QStringLiteral("Misafir,200"));
        // The existing columns keep their titles with new widths, 200 each. The added ODANO takes
        // its field name as title and the remaining 194.
        QCOMPARE(file.value("Alanlar", "ODANO"), QStringLiteral("ODANO,194"));
        // The grid is rebuilt at once with the three chosen columns.
        QCOMPARE(f->DBG->columnCount(), 3);
    }

    void badInputLosesNothing() {
        RecordFormFixture fx;
        // A garbled layout file: the form opens, its lines stay, the columns are laid out anew.
        writeLayout(fx.layoutPath(), QStringLiteral("\x01\x02 garbage\r\n[Alanlar\r\nKNO\r\n=,=\r\n"));
        // The unreadable layout does not stop the form, which lists all three rows.
        auto f = fx.make();
        QCOMPARE(knos(f->tDBG).size(), 3);
        QFile raw(fx.layoutPath());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The clerk's lines are left in the file, as the raw bytes still contain "garbage".
        QVERIFY(raw.readAll().contains("garbage"));
        f.reset();
        f = fx.make();
        // Letters in a number filter: a message, the other filters still apply.
        f->filterEdit(QStringLiteral("ODA"))->setText(QStringLiteral("abc"));
        f->filterEdit(QStringLiteral("MADI1"))->setText(QStringLiteral("A"));
        fx.ui.clear();
        f->RefreshList();
        QVERIFY2(fx.ui.texts().join('|').contains(QStringLiteral("ODA: abc")),
                 qPrintable(fx.ui.texts().join('|') + f->tDBG->CommandText() +
                            IniFile(fx.layoutPath()).keys("Alanlar").join(',')));
        QCOMPARE(knos(f->tDBG), (QStringList{"5001", "5002"}));
        // A broken extra filter is refused with a message and changes nothing.
        fx.ui.clear();
        // An extra filter holding a second statement is refused with the "tek bir koşul" message.
        // The edit stays empty and no row is deleted.
        fx.ui.answerInput(QStringLiteral("1=1; DELETE FROM RES"));
        f->SBEkFilitreClick();
        QVERIFY(fx.ui.texts().join('|').contains(QStringLiteral("tek bir koşul")));
        QVERIFY(f->EkFilitre->text().isEmpty());
        QCOMPARE(fx.value("SELECT COUNT(*) FROM RES").toInt(), 3);
        // So is one whose ")" would close the parentheses it is put in.
        fx.ui.clear();
        // A ")" that would close the parentheses the filter is put in is refused the same way.
        fx.ui.answerInput(QStringLiteral("KNO=5001) OR (1=1"));
        f->SBEkFilitreClick();
        QVERIFY(fx.ui.texts().join('|').contains(QStringLiteral("tek bir koşul")));
        QVERIFY(f->EkFilitre->text().isEmpty());
        // A tab field that is no field name gives no tabs, with a message.
        IniFile file(fx.layoutPath());
        // A tab field value that is not a plain field name gives no tabs and a "Tab alanı" message
        // at the next show.
        file.writeValue("Ilk Formdaki Tab Ayarlari", "Tab de kullanilacak Alan", "DURUM=DURUM OR 1");
        file.writeValue("Ilk Formdaki Tab Ayarlari", "1", "R");
        f.reset();
        fx.ui.clear();
        f = fx.make();
        QVERIFY(f->TabG->isHidden());
        QVERIFY(fx.ui.texts().join('|').contains(QStringLiteral("Tab alanı")));
    }

    // Each payload from testsupport is typed once into the extra filter and once into the MADI1
    // filter. Two further rows check that a ';' inside a string or a name still finds row 5009.
    void typedFilterRunsNoSecondStatement_data() {
        QTest::addColumn<QString>("box"); // "extra": Ek Filitre; "name": the MADI1 filter edit
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found"); // checked when not empty
        for (const auto& [name, text] : testsupport::TypedSqlPayloads()) {
            QTest::addRow("Ek Filitre: %s", qPrintable(name)) << "extra" << text << QStringList{};
            QTest::addRow("name filter: %s", qPrintable(name)) << "name" << text << QStringList{};
        }
        QTest::newRow("Ek Filitre: ';' inside a string literal") << "extra"
                                                                 << "MADI1='a;b'" << QStringList{"5009"};
        QTest::newRow("name filter: ';' in the name") << "name"
                                                      << "a;b" << QStringList{"5009"};
    }
    // Whatever is typed into the record form's filters, the list only reads.
    void typedFilterRunsNoSecondStatement() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        RecordFormFixture fx;
        // The target SQL adds the table whose state is checked at the end, and one more RES row,
        // making four.
        fx.exec(testsupport::TypedSqlTargetSql());
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout));
        // The name box case uses the laid-out form and the extra filter case the plain form built
        // from kLayout.
        auto f = box == QLatin1String("name") ? fx.makeLaidOut() : fx.make();
        QCOMPARE(knos(f->tDBG).size(), 4);
        if (box == QLatin1String("extra")) {
            fx.ui.answerInput(typed);
            // The extra filter takes its text from the input dialog that clicking SBEkFilitre
            // opens, so the answer is set first.
            QTest::mouseClick(f->SBEkFilitre, Qt::LeftButton);
        } else {
            QLineEdit* name = f->filterEdit(QStringLiteral("MADI1"));
            QVERIFY(name);
            name->setFocus();
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
        }
        // After the typed filter the target table must still be in its starting state and RES must
        // still hold four rows.
        QCOMPARE(fx.value(testsupport::TypedSqlTargetState()).toString(),
                 QString(testsupport::kTypedSqlTargetIntact));
        QCOMPARE(fx.value(QStringLiteral("SELECT COUNT(*) FROM RES")).toInt(), 4);
        // Rows are checked only where a match is expected. For the payloads only the absence of
        // side effects matters.
        if (!found.isEmpty()) QCOMPARE(knos(f->tDBG), found);
    }

    // The tab query of the layout file is one statement that only reads, or it gives no tabs and
    // the warning; T-SQL needs no ';' to start a further statement.
    void layoutTabQueryReadsOnly_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("tabs"); // "&0 HEPSI" included; 0: none
        for (const auto& [name, text] : testsupport::SortStatementPayloads())
            QTest::addRow("no ';': %s", qPrintable(name))
                << "SELECT DISTINCT DURUM FROM RES ORDER BY " + text << 0;
        QTest::newRow("a batch") << "SELECT DISTINCT DURUM FROM RES; DELETE FROM HESAP" << 0;
        QTest::newRow("one SELECT") << "SELECT DISTINCT DURUM FROM RES WHERE DURUM IS NOT NULL ORDER BY DURUM"
                                    << 3;
    }
    void layoutTabQueryReadsOnly() {
        QFETCH(QString, sql);
        QFETCH(int, tabs);
        RecordFormFixture fx;
        fx.exec(testsupport::TypedSqlTargetSql());
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout));
        IniFile file(fx.layoutPath());
        file.writeValue("Ilk Formdaki Tab Ayarlari", "Tab de kullanilacak Alan", "DURUM");
        file.writeValue("Ilk Formdaki Tab Ayarlari", "SQL", sql);
        auto f = fx.make();
        // A hidden tab bar counts as zero tabs.
        QCOMPARE(f->TabG->isHidden() ? 0 : f->TabG->count(), tabs);
        // The warning is shown exactly when no tabs are built.
        QCOMPARE(fx.ui.texts().contains(QString::fromUtf8("Tab SQL i tek bir SELECT olmalıdır : ") + sql),
                 tabs == 0);
        QCOMPARE(fx.value(testsupport::TypedSqlTargetState()).toString(),
                 QString(testsupport::kTypedSqlTargetIntact));
    }

    void numberFilterReadsTheWorkstationFormat_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found"); // empty: the filter is left out, the list as it was
        QTest::newRow("digits") << "5001" << QStringList{"5001"};
        QTest::newRow("a grouped thousand") << "5.001" << QStringList{"5001"};
        QTest::newRow("with an operator") << ">=5.003" << QStringList{"5003"};
        QTest::newRow("a misplaced group") << "50.01" << QStringList{};
        QTest::newRow("a fraction of a whole number field") << "5001,5" << QStringList{};
    }
    // A number typed into a filter edit reads as the workstation writes it.
    void numberFilterReadsTheWorkstationFormat() {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        RecordFormFixture fx;
        // ODA is set to each row's KNO, so the number filter finds 5001 to 5003.
        fx.exec(QStringLiteral("UPDATE RES SET ODA=KNO"));
        // Appended straight after kLayout, the line joins [Alanlar] as a sixth column with its own
        // filter edit.
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout) + "ODA=Oda No,60\r\n");
        auto f = fx.makeLaidOut();
        QLineEdit* oda = f->filterEdit(QStringLiteral("ODA"));
        QVERIFY(oda);
        oda->setFocus();
        QTest::keyClicks(oda, typed);
        QTest::keyClick(oda, Qt::Key_Return);
        // A rejected number leaves the filter out and the list as it was, all three rows.
        QCOMPARE(knos(f->tDBG), found.isEmpty() ? (QStringList{"5001", "5002", "5003"}) : found);
        // The rejection message is "ODA: " followed by the typed text. For example, "50.01" groups
        // digits in the wrong place and "5001,5" has a fraction the whole-number field cannot
        // hold. "5.001" and ">=5.003" are read as 5001 and at least 5003.
        QCOMPARE(fx.ui.texts().join(u'|').contains(QStringLiteral("ODA: ") + typed), found.isEmpty());
    }

    // An extra filter is used only if its parentheses balance outside quotes and it holds no
    // comment. A ')' inside quotes counts as text.
    void extraFilterStaysInsideTheFixedFilter_data() {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("used");
        QTest::newRow("balanced") << "ODA>=101 OR (ODA=103)" << true;
        QTest::newRow("a parenthesis in quotes") << "MADI1 <> ')'" << true;
        QTest::newRow("one closing too many") << "1=1) OR (1=1" << false;
        QTest::newRow("one opening too many") << "(1=1 OR 1=1" << false;
        QTest::newRow("a closing one first") << "1=1) OR (1=1) AND (1=1" << false;
        QTest::newRow("a comment") << "1=1 OR 1=1 --" << false;
    }
    void extraFilterStaysInsideTheFixedFilter() {
        QFETCH(QString, extra);
        QFETCH(bool, used);
        RecordFormFixture fx;
        writeLayout(fx.layoutPath(), QString::fromUtf8(kLayout));
        // The fixed filter KNO=5001 is set on the dataset before the first show.
        auto f = fx.make([](TFResAdo* r) { r->tDBG->eFilter = QStringLiteral("KNO=5001"); });
        QCOMPARE(knos(f->tDBG), QStringList{"5001"});
        fx.ui.clear();
        fx.ui.answerInput(extra);
        QTest::mouseClick(f->SBEkFilitre, Qt::LeftButton);
        // A refused extra filter leaves the edit empty and shows "kullanılmadı".
        QCOMPARE(f->EkFilitre->text(), used ? extra : QString());
        QCOMPARE(fx.ui.texts().join('|').contains(QStringLiteral("kullanılmadı")), !used);
        // Whatever was typed, the list stays inside the fixed filter.
        QCOMPARE(knos(f->tDBG), QStringList{"5001"});
    }

    void tabsFilterTheList() {
        RecordFormFixture fx;
        // The tab field is DURUM, with tabs for R and G.
        writeLayout(fx.layoutPath(),
                    QString::fromUtf8(kLayout) +
                        "[Ilk Formdaki Tab Ayarlari]\r\nTab de kullanilacak Alan=DURUM\r\n1=R\r\n2=G\r\n");
        auto f = fx.make();
        QVERIFY(!f->TabG->isHidden());
        // Three tabs: the all-rows tab first, then one per listed value.
        QCOMPARE(f->TabG->count(), 3);
        // A tab's text is its ampersand-marked number and the value, "&1 R".
        QCOMPARE(f->TabG->tabText(1), QStringLiteral("&1 R"));
        f->TabG->setCurrentIndex(1);
        // The R tab keeps 5001 and 5003. Going back to tab 0 shows all three.
        QCOMPARE(knos(f->tDBG), (QStringList{"5001", "5003"}));
        f->TabG->setCurrentIndex(0);
        QCOMPARE(knos(f->tDBG).size(), 3);
    }

    void titleClickTogglesTheSort() {
        RecordFormFixture fx;
        auto f = fx.makeLaidOut();
        StdGridColumn* madi = f->DBG->columnByFieldName(QStringLiteral("MADI1"));
        // The first title click sorts by MADI1 with Turkish collation. The second click returns to
        // KNO order.
        f->DBGTitleClick(madi);
        QVERIFY(f->tDBG->CommandText().contains(QLatin1String("ORDER BY [MADI1] COLLATE TURKISH ")));
        f->DBGTitleClick(madi);
        QVERIFY(f->tDBG->CommandText().contains(QLatin1String("ORDER BY [KNO] ")));
    }

    void quickFind() {
        RecordFormFixture fx;
        auto f = fx.makeLaidOut();
        f->EAra->setFocus();
        // Typing into EAra moves the list to the matching row without Return.
        QTest::keyClicks(f->EAra, QStringLiteral("5003"));
        QCOMPARE(f->tDBG->FieldByName(QStringLiteral("KNO"))->AsString(), QStringLiteral("5003"));
    }

    // Each case also with the rows far below the painted ones, whose cells are still as read.
    void quickFindFoldsTurkishLetters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::addColumn<int>("rowsBefore");
        const struct {
            const char* name;
            const char* typed;
            const char* found;
        } cases[] = {
            {"ismail finds İSMAİL", "ismail", "5005"},   {"İsm finds İSMAİL", "İsm", "5005"},
            {"IŞIK finds ışık", "IŞIK", "5004"},         {"isik finds ışık", "isik", "5004"},
            {"ayşe finds Ayşe Kaya", "ayşe", "5002"},    {"émi finds Émile", "émi", "5006"},
            {"strasse finds Straße", "strasse", "5007"},
        };
        for (int before : {0, 300})
            for (const auto& c : cases)
                QTest::newRow(
                    qPrintable(QString::fromUtf8(c.name) + (before ? ", below the painted rows" : "")))
                    << QString::fromUtf8(c.typed) << QString::fromLatin1(c.found) << before;
    }
    void quickFindFoldsTurkishLetters() {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QFETCH(int, rowsBefore);
        RecordFormFixture fx;
        fx.exec(
            QString::fromUtf8("INSERT INTO RES (KNO,MADI1) VALUES (5004,'ışık tan'), (5005,'İSMAİL YILMAZ'),"
                              " (5006,'Émile Zola'), (5007,'Straße 1');"));
        // The 300 filler rows get KNO 1 to 300, below the cases' numbers, and fill the list before
        // them.
        if (rowsBefore)
            fx.exec(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                               " INSERT INTO RES (KNO,MADI1) SELECT i, 'Dolgu ' || i FROM n;")
                    .arg(rowsBefore));
        // MADI1 is listed first, and the form searches it: LBul shows MADI1.
        writeLayout(fx.layoutPath(), QString::fromUtf8("[Alanlar]\r\nMADI1=Adı,150\r\nKNO=No,60\r\n"));
        auto f = fx.make();
        QCOMPARE(f->LBul->text(), QStringLiteral("MADI1"));
        f->EAra->setFocus();
        // Typed through typeKeys so that letters such as İ and ş arrive as text.
        typeKeys(typed);
        QCOMPARE(f->EAra->text(), typed);
        if (rowsBefore)
            QTest::keyClick(f->EAra, Qt::Key_Return); // the list is over the find-as-you-type limit
        QCOMPARE(f->tDBG->FieldByName(QStringLiteral("KNO"))->AsString(), found);
        // After the find, the only selected row is the focused one.
        QCOMPARE(f->DBG->selectedRows(), QList<int>{f->DBG->focusedRow()});
    }
};

QTEST_MAIN(tst_StdRecordForm)
#include "tst_stdrecordform.moc"
