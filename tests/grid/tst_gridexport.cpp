// Exports of the grid (text, XML, HTML, spreadsheet) and its printout: content, groups
// expanded, failures that name the file, pagination and a PDF.
#include "GridExport.h"
#include "GridFixture.h"
#include "GridPrintLink.h"
#include "GridPrintPreview.h"
#include "XlsxReadBack.h"

#include <QLabel>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing export fails the comparison
// that follows instead of stopping the test.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One member of a zip file (an .xlsx is one).
QByteArray zipMember(const QString& path, const char* member) {
    // Reads the file as a zip with libarchive and walks its entries in order until one's path
    // equals member exactly. That entry is read in 8192-byte chunks. An unopenable file or a
    // missing member gives an empty array.
    QByteArray out;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 10240) == ARCHIVE_OK) {
        archive_entry* e = nullptr;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            // The match is byte-exact and case-sensitive, so "xl/worksheets/sheet1.xml" must be
            // spelled as stored in the archive.
            if (qstrcmp(archive_entry_pathname(e), member) != 0) continue;
            char buf[8192];
            la_ssize_t n;
            while ((n = archive_read_data(a, buf, sizeof buf)) > 0)
                out.append(buf, n);
            // Stops at the first entry with that name; any later duplicate is never read.
            break;
        }
    }
    // Reached on every path, including a failed open, so the reader is freed once whatever
    // happened.
    archive_read_free(a);
    return out;
}

} // namespace

// Each test slot runs against a fresh GridFixture built in init and destroyed in cleanup. out is
// the export path without an extension, and it contains a space; each test appends the extension
// of the format it writes.
class TestGridExport : public QObject {
    Q_OBJECT
    std::unique_ptr<GridFixture> fx;
    QString out;

    // The folio with three columns showing, one text holding markup.
    void showThree() {
        // Visibility is set for every column by field name, so all others, including TARIH, ODENDI
        // and MISAFIR, start hidden; tests that need them turn them on again.
        for (StdGridColumn* c : fx->grid->columns())
            c->setVisible(QStringList{"FOLYOID", "ACIKLAMA", "TUTAR"}.contains(c->FieldName()));
    }
    QStringList leftovers() const {
        // Hidden entries are listed too, so a temporary or partial file left beside an export
        // makes the tests' exact comparisons fail. The database is removed, so only what the
        // exports wrote remains.
        QStringList names = QDir(fx->dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll("HOTEL.MDB");
        return names;
    }

private slots:
    // Row 6's text gets tags, an ampersand and double quotes before the folio is opened, so the
    // grid loads the changed value and every format's escaping can be checked against it.
    void init() {
        fx = std::make_unique<GridFixture>();
        testsupport::ExecSqlite(fx->dir.path() + "/HOTEL.MDB",
                                "UPDATE FOLYO SET ACIKLAMA='<b>Bar & \"Kafe\"</b>' WHERE FOLYOID=6");
        fx->openFolio(QSize(900, 360));
        showThree();
        out = fx->dir.path() + "/Folyo Listesi";
    }
    void cleanup() { fx.reset(); }

    // Each column is padded to its widest text, caption included, with no separator, and lines end
    // in CRLF. For example, ACIKLAMA is 19 wide, the length of the markup text, and TUTAR is 8,
    // the length of "1.250,10". Numbers are right-aligned and texts left-aligned. The plain text
    // carries the markup unescaped.
    void textIsFixedWidthWithoutSeparators() {
        // MISAFIR is already hidden, so removing it must leave the output at the three shown
        // columns.
        fx->grid->removeColumn(fx->grid->columnByFieldName("MISAFIR"));
        GridExport::exportText(fx->grid.get(), out + ".txt");
        const QString text = QString::fromUtf8(readFile(out + ".txt"));
        QCOMPARE(text, QString("FOLYOIDACIKLAMA           TUTAR   \r\n"
                               "      1Oda                1.250,10\r\n"
                               "      2Bar                    0,10\r\n"
                               "      3Oda                1.250,10\r\n"
                               "      4Minibar                0,20\r\n"
                               "      5Oda                  980,00\r\n"
                               "      6<b>Bar & \"Kafe\"</b>   45,35\r\n"));
        QVERIFY(leftovers() == QStringList{"Folyo Listesi.txt"});
    }

    void groupsExpandedAndFilteredRows() {
        fx->grid->setGroupByBoxVisible(true);
        fx->grid->setFooterVisible(true);
        fx->grid->setSummary(fx->grid->columnByFieldName("TUTAR"), GridSummaryKind::Sum);
        fx->grid->groupByColumn(fx->grid->columnByFieldName("ACIKLAMA"));
        GridFilterCriterion c;
        c.FieldName = "FOLYOID";
        c.Operator = GridFilterOperator::NotEqual;
        c.Value = 6;
        GridFilterList f;
        f.add(c);
        fx->grid->setFilter(f);
        // A group collapsed in the view is still exported whole.
        QCOMPARE(fx->topGroup(2).data().toString(), QString("ACIKLAMA : Oda (3)"));
        fx->grid->setGroupExpanded(fx->topGroup(2), false);
        // With Oda collapsed, the view holds the three group rows plus only the single rows of Bar
        // and Minibar.
        QCOMPARE(fx->grid->proxy()->rowCount(), 3 + 2); // three group rows, the rows of two
        GridExport::exportText(fx->grid.get(), out + ".txt");
        // The grouped column is left out of the columns, and group captions are written unpadded.
        // Row 6 is filtered out, so the footer sums the five remaining rows: 1.250,10 + 1.250,10 +
        // 980,00 + 0,10 + 0,20 = 3.480,50. The FOLYOID cell of the footer line is seven spaces.
        QCOMPARE(QString::fromUtf8(readFile(out + ".txt")), QString("FOLYOIDTUTAR   \r\n"
                                                                    "ACIKLAMA : Bar (1)\r\n"
                                                                    "      2    0,10\r\n"
                                                                    "ACIKLAMA : Minibar (1)\r\n"
                                                                    "      4    0,20\r\n"
                                                                    "ACIKLAMA : Oda (3)\r\n"
                                                                    "      11.250,10\r\n"
                                                                    "      31.250,10\r\n"
                                                                    "      5  980,00\r\n"
                                                                    "       3.480,50\r\n"));
    }

    void xmlCarriesTheCellTexts() {
        GridExport::exportXml(fx->grid.get(), out + ".xml");
        QXmlStreamReader x(readFile(out + ".xml"));
        QStringList columns, row6;
        int rows = 0;
        QString field;
        // Rows are counted by their start elements. row6 collects Cell texts only while the sixth
        // Row is the latest one opened. readElementText decodes entities, so the markup must come
        // back exactly as stored.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"Column")
                columns << x.attributes().value("caption").toString();
            if (x.isStartElement() && x.name() == u"Row") ++rows;
            if (x.isStartElement() && x.name() == u"Cell" && rows == 6) row6 << x.readElementText();
        }
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        QCOMPARE(columns, (QStringList{"FOLYOID", "ACIKLAMA", "TUTAR"}));
        QCOMPARE(rows, 6);
        QCOMPARE(row6, (QStringList{"6", "<b>Bar & \"Kafe\"</b>", "45,35"}));
    }

    void htmlIsEscaped() {
        // The title is passed with angle brackets so that its escaping is checked as well as the
        // cells'.
        GridExport::exportHtml(fx->grid.get(), out + ".html", "Folyo <Listesi>");
        const QString html = QString::fromUtf8(readFile(out + ".html"));
        QVERIFY(html.contains("<title>Folyo &lt;Listesi&gt;</title>"));
        QVERIFY(html.contains("<th>FOLYOID</th><th>ACIKLAMA</th><th>TUTAR</th>"));
        // Numeric cells carry class "n". The ampersand, quotes and angle brackets of the markup
        // text must all be entity-escaped.
        QVERIFY(
            html.contains("<tr><td class=\"n\">6</td><td>&lt;b&gt;Bar &amp; &quot;Kafe&quot;&lt;/b&gt;</td>"
                          "<td class=\"n\">45,35</td></tr>"));
        QVERIFY(!html.contains("<b>Bar"));
        // Seven rows: the header plus the six data rows.
        QCOMPARE(html.count("<tr>"), 7);
    }

    void spreadsheetCellsAreTyped() {
        // The two columns shown here become D and E, after FOLYOID, ACIKLAMA and TUTAR.
        fx->grid->columnByFieldName("TARIH")->setVisible(true);
        fx->grid->columnByFieldName("ODENDI")->setVisible(true);
        GridExport::exportXlsx(fx->grid.get(), out + ".xlsx", "Folyo");
        const QString sheet = QString::fromUtf8(zipMember(out + ".xlsx", "xl/worksheets/sheet1.xml"));
        QVERIFY2(!sheet.isEmpty(), "no sheet in the file");
        // Numbers are numbers, dates are serial days, flags are Booleans, texts are texts.
        QVERIFY(sheet.contains(QRegularExpression("<c r=\"A2\"[^>]*><v>1</v></c>")));
        QVERIFY(sheet.contains(QRegularExpression("<c r=\"C2\"[^>]*><v>1250.1</v></c>")));
        QVERIFY(sheet.contains(QRegularExpression("<c r=\"D2\"[^>]*><v>45413</v></c>"))); // 01.05.2024
        QVERIFY(sheet.contains(QRegularExpression("<c r=\"E2\"[^>]*t=\"b\"[^>]*><v>1</v></c>")));
        // Row 7 is data row 6, because row 1 holds the captions. The quotes may be written escaped
        // or literal; the angle brackets and ampersand must be escaped.
        QVERIFY(sheet.contains(
            QRegularExpression("<c r=\"B7\"[^>]*t=\"inlineStr\"[^>]*><is><t>&lt;b&gt;Bar &amp; "
                               "(&quot;|\")Kafe(&quot;|\")&lt;/b&gt;</t></is></c>")));
        QVERIFY(
            sheet.contains(QRegularExpression("<c r=\"A1\"[^>]*t=\"inlineStr\"[^>]*><is><t>FOLYOID</t>")));
        // The sheet name given to exportXlsx is written into the workbook part.
        QVERIFY(zipMember(out + ".xlsx", "xl/workbook.xml").contains("name=\"Folyo\""));
        QCOMPARE(leftovers(), QStringList{"Folyo Listesi.xlsx"});
    }

    // Group captions, footer sums and the formats of money and date-time columns, as a
    // spreadsheet reader sees them.
    void spreadsheetOfGroupsAndFooters() {
        fx->grid->columnByFieldName("TARIH")->setVisible(true);
        fx->grid->setGroupByBoxVisible(true);
        fx->grid->setFooterVisible(true);
        fx->grid->setSummary(fx->grid->columnByFieldName("TUTAR"), GridSummaryKind::Sum);
        fx->grid->groupByColumn(fx->grid->columnByFieldName("ACIKLAMA"));
        // The sheet name contains a colon. The read-back at the next check expects it replaced by
        // an underscore, with the non-ASCII letter kept.
        GridExport::exportXlsx(fx->grid.get(), out + ".xlsx", "Folyo: Mayıs");
        const XlsxReadBack book = XlsxReadBack::read(out + ".xlsx");
        QVERIFY(book.ok());
        QCOMPARE(book.sheet().value("name").toString(), QString::fromUtf8("Folyo_ Mayıs"));
        QCOMPARE(book.value("A1").toString(), QString("FOLYOID"));
        QVERIFY(book.font("A1").value("bold").toBool());
        // The markup text (6), Bar (2), Minibar (4), Oda (1, 3, 5), then the footer.
        const QStringList groups{"A2", "A4", "A6", "A8"};
        QCOMPARE(book.value("A4").toString(), QString("ACIKLAMA : Bar (1)"));
        QCOMPARE(book.value("A8").toString(), QString("ACIKLAMA : Oda (3)"));
        for (const QString& g : groups) {
            QVERIFY2(book.font(g).value("bold").toBool(), qPrintable(g));
            QCOMPARE(book.fill(g), QString("EEEEEE"));
            // The caption occupies column A only; the cell to its right stays empty.
            QVERIFY(book.blank("B" + g.mid(1)));
        }
        QCOMPARE(book.value("A3").toDouble(), 6.0);
        QCOMPARE(book.value("B3").toDouble(), 45.35);
        QCOMPARE(book.cell("B3").value("fmt").toString(), QString("#,##0.00"));
        QCOMPARE(book.value("C3").toString(), QString("2024-05-02T00:00:00"));
        QCOMPARE(book.cell("C3").value("fmt").toString(), QString("dd.mm.yyyy hh:mm:ss"));
        QCOMPARE(book.value("A11").toDouble(), 5.0);
        // The footer sums all six rows: 3480.50 + 45.35 = 3525.85. Comparing the value times 100,
        // rounded, avoids an exact floating-point comparison.
        QCOMPARE(std::round(book.value("B12").toDouble() * 100), 352585.0);
        QCOMPARE(book.cell("B12").value("fmt").toString(), QString("#,##0.00"));
        QVERIFY(!book.font("B12").value("italic").toBool());
        QVERIFY(book.blank("A12"));
        // The footer's empty first cell is italic, while the sum beside it is not.
        QVERIFY(book.font("A12").value("italic").toBool());
        // Nothing is written below the footer row.
        QVERIFY(book.blank("A13"));
        const double tutarWidth = fx->grid->columnByFieldName("TUTAR")->Width() / 7.0;
        // The expected column width is the grid width divided by 7, at least 6, rounded to one
        // decimal. A width of 100 gives 14.2857…, shown as 14.3; anything under 42 gives 6.
        QCOMPARE(book.shownWidth("B"), std::round(std::max(6.0, tutarWidth) * 10) / 10);
    }

    void failureNamesTheFileAndLeavesTheOldOne() {
        // A caption with a folder separator makes a name in a folder that is not there.
        const QString bad = fx->dir.path() + "/Folyo/Listesi.xml";
        // The same path is tried in all four formats, and each must throw EUserError whose message
        // contains the path with native separators.
        for (auto format : {GridExport::Text, GridExport::Xml, GridExport::Html, GridExport::Xlsx}) {
            try {
                GridExport::exportTo(fx->grid.get(), bad, format);
                QFAIL("no error");
            } catch (const EUserError& e) {
                QVERIFY2(e.message().contains(QDir::toNativeSeparators(bad)), qPrintable(e.message()));
            }
        }
        // A folder in the way of the file: the export fails and what was there stays.
        QVERIFY(QDir().mkpath(out + ".html"));
        QVERIFY_THROWS_EXCEPTION(EUserError, GridExport::exportHtml(fx->grid.get(), out + ".html"));
        QVERIFY(QFileInfo(out + ".html").isDir());
        // exportXlsx is given the .html path too, so it fails on the directory rather than on its
        // extension.
        QVERIFY_THROWS_EXCEPTION(EUserError, GridExport::exportXlsx(fx->grid.get(), out + ".html"));
        QVERIFY(QFileInfo(out + ".html").isDir());
        // entryList lists files only, so the directory does not count; the two failed exports must
        // leave no file behind.
        QCOMPARE(leftovers(), QStringList());
    }

    void printPaginatesAndWritesAPdf() {
        // 206 rows: several pages.
        QString sql = "INSERT INTO FOLYO (FOLYOID, KNO, ACIKLAMA, TUTAR, ADET) VALUES ";
        // Adds rows 7 to 206 with TUTAR equal to i × 1.5. Every tuple but the last ends in a
        // comma, and the last ends in a semicolon.
        for (int i = 7; i <= 206; ++i)
            sql += QString("(%1, 1, 'Satır %1', %2, 1)%3").arg(i).arg(i * 1.5).arg(i < 206 ? "," : ";");
        testsupport::ExecSqlite(fx->path, sql);
        // The grid's data set is reread so that it holds all 206 records.
        fx->ds->Requery();
        QCOMPARE(fx->grid->proxy()->recordCount(), 206);
        GridPrintLink link;
        link.setComponent(fx->grid.get());
        link.ReportTitle = "Folyo Listesi";
        link.PageHeaderText = "Ostrel";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Each page gives the index of its first line and the number of lines it holds.
        const QList<GridPrintLink::Page> pages = link.paginate(&printer);
        QVERIFY(pages.size() >= 3);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
        // QMarginsF runs left, top, right, bottom, so this expects 12.7 mm left, 6 mm top, 6 mm
        // right and 12.7 mm bottom.
        QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(12.7, 6.0, 6.0, 12.7));
        // Every line once, in order; the title takes room on the first page only.
        int next = 0;
        // Each page must start where the previous one ended, so no line is lost or repeated.
        for (const auto& p : pages) {
            QCOMPARE(p.first, next);
            next += p.count;
        }
        QCOMPARE(next, 206);
        QVERIFY(pages[0].count < pages[1].count);
        // The first and last pages are excluded: the first is shorter because of the title, and
        // the last may be partial.
        for (int i = 1; i + 1 < pages.size(); ++i)
            QCOMPARE(pages[i].count, pages[1].count);
        // Fewer margins, more lines per page.
        link.MarginTop = link.MarginBottom = 1000;
        QVERIFY(link.paginate(&printer)[1].count > pages[1].count);
        // Restores the top and bottom values that correspond to the 6.0 mm and 12.7 mm margins
        // checked above, so the PDF is laid out as paginated.
        link.MarginTop = 6000;
        link.MarginBottom = 12700;

        link.exportPdf(out + ".pdf");
        const QByteArray pdf = readFile(out + ".pdf");
        QVERIFY(pdf.startsWith("%PDF"));
        // Counts page objects. Each allowed character after "/Type /Page" excludes "/Type /Pages",
        // so the total must equal the number of pages.
        QCOMPARE(int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ") +
                     pdf.count("/Type /Page/") + pdf.count("/Type /Page>")),
                 int(pages.size()));
        QCOMPARE(GridPrintLink::pageNumberText(2, 5), QString("2 / 5"));
        QCOMPARE(leftovers(), QStringList{"Folyo Listesi.pdf"});
        // A folder that does not exist makes the PDF export throw EUserError.
        QVERIFY_THROWS_EXCEPTION(EUserError, link.exportPdf(fx->dir.path() + "/yok/liste.pdf"));
    }

    void previewPaintsOnlyThePagesShown() {
        QString sql = "INSERT INTO FOLYO (FOLYOID, KNO, ACIKLAMA, TUTAR, ADET) VALUES ";
        for (int i = 7; i <= 206; ++i)
            sql += QString("(%1, 1, 'Satır %1', %2, 1)%3").arg(i).arg(i * 1.5).arg(i < 206 ? "," : ";");
        testsupport::ExecSqlite(fx->path, sql);
        fx->ds->Requery();
        GridPrintLink link;
        link.setComponent(fx->grid.get());
        link.ReportTitle = "Folyo Listesi";
        QPrinter printer(QPrinter::HighResolution);
        // The page count from paginate is the number the preview's page label must show.
        const int pages = int(link.paginate(&printer).size());
        QVERIFY(pages >= 3);
        QStringList seen;
        bool inked = false;
        fx->ui.onModal([&](QDialog* d) {
            auto* preview = qobject_cast<GridPrintPreview*>(d);
            // Any other modal dialog is cancelled. So is the preview if its window never appears,
            // which leaves seen short and fails the final comparison.
            if (!preview) return int(mrCancel);
            preview->show();
            if (!QTest::qWaitForWindowExposed(preview)) return int(mrCancel);
            auto press = [&](const char* action) {
                QAction* a = preview->findChild<QAction*>(action);
                QToolButton* b =
                    qobject_cast<QToolButton*>(preview->findChild<QToolBar*>()->widgetForAction(a));
                QTest::mouseClick(b, Qt::LeftButton);
            };
            // Joins the page spin box's text, the page-count label and the list of pages painted
            // so far, in the order they were painted.
            auto state = [&] {
                QStringList painted;
                for (int p : preview->paintedPages())
                    painted << QString::number(p);
                return preview->findChild<QSpinBox*>("sePage")->text() +
                       preview->findChild<QLabel*>("lPageCount")->text() + "painted " + painted.join(',');
            };
            // The page count is known at once; only the first page is painted.
            seen << state();
            press("aLastPage");
            seen << state();
            // PageUp from the last page goes to page n−1, which is then painted for the first
            // time.
            QTest::keyClick(preview, Qt::Key_PageUp);
            seen << state();
            press("aFirstPage");
            // Page 1 is painted again on return, so the list records each paint and not a set of
            // pages.
            seen << state();
            // The page shows: not a blank sheet.
            const QImage page = preview->pageImage();
            // Samples every second pixel and stops at the first one darker than half lightness.
            for (int y = 0; y < page.height() && !inked; y += 2)
                for (int x = 0; x < page.width() && !inked; x += 2)
                    inked = page.pixelColor(x, y).lightness() < 128;
            return int(mrCancel);
        });
        // Opens the modal preview; the handler registered above runs while it is shown and cancels
        // it.
        link.preview();
        const QString n = QString::number(pages), m = QString::number(pages - 1);
        QCOMPARE(seen, (QStringList{"1 / " + n + " painted 1", n + " / " + n + " painted 1," + n,
                                    m + " / " + n + " painted 1," + n + "," + m,
                                    "1 / " + n + " painted 1," + n + "," + m + ",1"}));
        QVERIFY(inked);
    }
};

// Builds the application and runs each private slot, with init before and cleanup after every
// test.
QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
