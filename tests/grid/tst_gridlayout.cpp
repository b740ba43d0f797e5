// Layouts in an INI file: a round trip, a file of an older installation, a file that cannot
// be read, and a stored column whose field the dataset lacks.
#include "GridFixture.h"
#include "IniFile.h"

#include <QHeaderView>

class TestGridLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<GridFixture> fx;
    // Path of the layout file under the fixture's folder; init creates its Tnm folder first,
    // because QFile cannot create missing folders when write opens the file.
    QString file;

    // Returns the file's non-empty CRLF-separated lines, or an empty list when the file cannot be
    // opened, so that a comparison fails instead of crashing.
    QStringList fileLines() const {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QStringList columnNames() const {
        QStringList out;
        for (StdGridColumn* c : fx->grid->columns())
            out << c->FieldName();
        return out;
    }
    // Replaces the whole file with the given bytes; Truncate drops any longer content that a
    // previous write in the same test left behind.
    void write(const QByteArray& text) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private slots:
    void init() {
        fx = std::make_unique<GridFixture>();
        fx->openFolio(QSize(900, 360));
        file = fx->dir.path() + "/Tnm/FFolyo2.tnm";
        QDir().mkpath(fx->dir.path() + "/Tnm");
    }
    void cleanup() { fx.reset(); }

    void roundTrip() {
        // A section for another view is written first, so the test can show that saving DBG keeps
        // that section intact.
        write("[RDBD]\r\nFormatVersion=1\r\nColumn1=KNO,50,1,0,-1,-1,0\r\n");
        StdGridView* g = fx->grid.get();
        // Every column gets width 100 first, so each saved entry has a known width and only TUTAR
        // differs (140).
        for (StdGridColumn* col : g->columns())
            col->setWidth(100);
        g->setBands({"Folyo", "Tutar"});
        g->moveColumn(g->columnByFieldName("TUTAR"), 0);
        g->columnByFieldName("TUTAR")->setWidth(140);
        g->columnByFieldName("TUTAR")->setBand(1);
        g->columnByFieldName("NOTLAR")->setVisible(false);
        g->removeColumn(g->columnByFieldName("MISAFIR"));
        g->setSortOrder(g->columnByFieldName("TARIH"), GridSortOrder::Descending);
        g->setSortOrder(g->columnByFieldName("ADET"), GridSortOrder::Ascending);
        g->setGroupByBoxVisible(true);
        g->groupByColumn(g->columnByFieldName("ACIKLAMA"));
        // Neither of these is part of a layout.
        g->setSummary(g->columnByFieldName("TUTAR"), GridSummaryKind::Sum);
        GridFilterCriterion c;
        c.FieldName = "KNO";
        c.Value = 1;
        GridFilterList f;
        f.add(c);
        g->setFilter(f);
        {
            IniFile ini(file);
            QVERIFY(g->saveLayout(ini));
        }
        // The saved entries can be checked against the calls above. TUTAR's width 140 is the
        // second field and its band 1 is the last field. NOTLAR's hidden state is the third field,
        // 0. The fourth field is 1 for ADET (ascending) and 2 for TARIH (descending). ACIKLAMA,
        // grouped, is 1 with 0 in both following fields. MISAFIR was removed, so there are eight
        // entries for nine fields.
        QCOMPARE(fileLines(), (QStringList{"[RDBD]", "FormatVersion=1", "Column1=KNO,50,1,0,-1,-1,0", "[DBG]",
                                           "FormatVersion=1", "Column1=TUTAR,140,1,0,-1,-1,1",
                                           "Column2=FOLYOID,100,1,0,-1,-1,0", "Column3=KNO,100,1,0,-1,-1,0",
                                           "Column4=ACIKLAMA,100,1,1,0,0,0", "Column5=ADET,100,1,1,2,-1,0",
                                           "Column6=TARIH,100,1,2,1,-1,0", "Column7=ODENDI,100,1,0,-1,-1,0",
                                           "Column8=NOTLAR,100,0,0,-1,-1,0"}));

        // A new view on the same dataset takes the stored layout.
        fx->grid = std::make_unique<StdGridView>();
        g = fx->grid.get();
        g->setObjectName("DBG");
        g->setDataSource(fx->src.get());
        g->resize(900, 360);
        g->show();
        // Attaching the data source alone builds nine columns, one per dataset field, MISAFIR
        // included.
        QCOMPARE(g->columnCount(), 9);
        // Made again for the open dataset: one column per field, none twice.
        g->createDefaultColumns();
        QCOMPARE(g->columnCount(), 9);
        IniFile ini(file);
        // Restoring keeps only the eight listed columns, so MISAFIR, absent from the file, is
        // removed again.
        QVERIFY(g->restoreLayout(ini));
        QCOMPARE(columnNames(),
                 (QStringList{"TUTAR", "FOLYOID", "KNO", "ACIKLAMA", "ADET", "TARIH", "ODENDI", "NOTLAR"}));
        QCOMPARE(g->columnByFieldName("TUTAR")->Width(), 140);
        QCOMPARE(g->header()->sectionSize(g->columnByFieldName("TUTAR")->section()), 140);
        QCOMPARE(g->header()->visualIndex(g->columnByFieldName("TUTAR")->section()), 0);
        QCOMPARE(g->columnByFieldName("TUTAR")->Band(), 1);
        QVERIFY(!g->columnByFieldName("NOTLAR")->Visible());
        QVERIFY(g->header()->isSectionHidden(g->columnByFieldName("NOTLAR")->section()));
        QCOMPARE(g->groupedColumns(), QList<StdGridColumn*>{g->columnByFieldName("ACIKLAMA")});
        // The grouped column heads the sort list, ahead of TARIH and ADET, in the order of the
        // stored sort indices 0, 1, 2.
        QCOMPARE(g->sortedColumns(),
                 (QList<StdGridColumn*>{g->columnByFieldName("ACIKLAMA"), g->columnByFieldName("TARIH"),
                                        g->columnByFieldName("ADET")}));
        QCOMPARE(g->columnByFieldName("TARIH")->SortOrder(), GridSortOrder::Descending);
        // The filter and summary set before saving come back empty, confirming neither is stored.
        QVERIFY(g->filter().isEmpty());
        QCOMPARE(g->columnByFieldName("TUTAR")->Summary, GridSummaryKind::None);
        QCOMPARE(g->proxy()->rowCount(), 3 + 6); // three group rows over the six rows
        // The other view's section is still there.
        QCOMPARE(ini.value("RDBD", "Column1"), QString("KNO,50,1,0,-1,-1,0"));
    }

    void fileOfAnOlderInstallationIsNoLayout_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no version, storage of its own")
            << QByteArray("[DBG]\r\nVersion=2\r\nColumnCount=2\r\n[DBG: Columns0]\r\nFieldName=KNO\r\n");
        QTest::newRow("no version, entries like ours")
            << QByteArray("[DBG]\r\nColumn1=KNO,80,1,0,-1,-1,0\r\n");
        QTest::newRow("other version")
            << QByteArray("[DBG]\r\nFormatVersion=2\r\nColumn1=KNO,80,1,0,-1,-1,0\r\n");
        QTest::newRow("broken entry")
            << QByteArray("[DBG]\r\nFormatVersion=1\r\nColumn1=KNO,wide,1,0,-1,-1,0\r\n");
        // The length 13 is given explicitly because the literal contains NUL bytes; without it
        // QByteArray would stop at the first NUL and the row would be just another empty file.
        QTest::newRow("bytes") << QByteArray("\x00\x01\x02[DBG\xff\xfe\r\n=\x03", 13);
        QTest::newRow("empty") << QByteArray();
    }
    void fileOfAnOlderInstallationIsNoLayout() {
        QFETCH(QByteArray, content);
        write(content);
        const QStringList before = columnNames();
        // The width is changed after the names are taken, so a failed restore must leave both the
        // order and this unsaved width untouched.
        fx->grid->columnByFieldName("TUTAR")->setWidth(77);
        IniFile ini(file);
        QVERIFY(!fx->grid->restoreLayout(ini));
        QCOMPARE(columnNames(), before);
        QCOMPARE(fx->grid->columnByFieldName("TUTAR")->Width(), 77);
        QCOMPARE(fx->grid->visibleColumns().size(), 9);
    }

    void fileThatCannotBeReadIsNoLayout() {
        // A folder where the file should be.
        QVERIFY(QDir().mkpath(file));
        IniFile ini(file);
        QVERIFY(!fx->grid->restoreLayout(ini));
        QCOMPARE(fx->grid->columnCount(), 9);
    }

    void storedColumnOfAMissingFieldIsNotMade() {
        const QByteArray stored = "[DBG]\r\nFormatVersion=1\r\nColumn1=ESKIALAN,80,1,1,0,-1,0\r\n"
                                  "Column2=ACIKLAMA,150,1,0,-1,-1,0\r\nColumn3=TUTAR,90,1,0,-1,-1,0\r\n";
        write(stored);
        IniFile ini(file);
        // Restoring still succeeds although one entry names a field that the dataset lacks.
        QVERIFY(fx->grid->restoreLayout(ini));
        // Listed columns are made, the rest removed; the one without a field is not made.
        QCOMPARE(columnNames(), (QStringList{"ACIKLAMA", "TUTAR"}));
        // ESKIALAN's entry carried the only sort (fourth field 1, index 0); because that column is
        // not made, no sort remains.
        QVERIFY(fx->grid->sortedColumns().isEmpty());
        QCOMPARE(fx->grid->columnByFieldName("ACIKLAMA")->Width(), 150);
        // With no grouping restored, the proxy holds just the six data rows.
        QCOMPARE(fx->grid->proxy()->rowCount(), 6);
        // The file is as it was, and storing again keeps the entry for when the field returns.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), stored);
        QVERIFY(fx->grid->saveLayout(ini));
        // Saving writes ESKIALAN's entry after the two columns that exist, now as Column3, instead
        // of dropping it.
        QCOMPARE(ini.value("DBG", "Column3"), QString("ESKIALAN,80,1,1,0,-1,0"));
    }
};

QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
