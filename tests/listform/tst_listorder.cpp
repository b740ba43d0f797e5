// The order of the list form's rows on the SQLite file: a title click sorts on the server in
// the Turkish alphabet, as the grid itself would, also under the row limit; the sort marks
// show the order the rows have, never one a looked-up column cannot give.
#include "ListFormFixture.h"

#include "GridHeaderView.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TField.h"
#include "TurkishText.h"

#include <QDateEdit>
#include <QHeaderView>

#include <algorithm>

using namespace listformtest;

namespace {

// The texts of a column as the grid shows them, top to bottom.
QStringList shown(StdGridView* grid, const QString& fieldName) {
    const int section = grid->columnByFieldName(fieldName)->section();
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, section).data().toString();
    return out;
}

// A column's title as it shows on the screen.
QImage titleImage(StdGridView* grid, const QString& fieldName) {
    QHeaderView* h = grid->header();
    const int section = grid->columnByFieldName(fieldName)->section();
    return h->viewport()
        ->grab(QRect(h->sectionViewportPosition(section), 0, h->sectionSize(section), h->height()))
        .toImage();
}

} // namespace

class tst_ListOrder : public QObject {
    Q_OBJECT
private slots:
    // 1,200 guests, a row limit of 1,000: a click on the name's title brings the first 1,000
    // in the alphabet, Ç after C, İ after I, Ş after S, Ü after U, in the grid's own order;
    // without a limit, all of them in that order (the file database then sorts by the key).
    void titleClickSortsInTheTurkishAlphabet_data() {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("term");
        QTest::newRow("ascending") << 1 << "1000"
                                   << "[MADI1] COLLATE TURKISH";
        QTest::newRow("descending") << 2 << "1000"
                                    << "[MADI1] COLLATE TURKISH DESC";
        QTest::newRow("ascending, every row") << 1 << "NULL"
                                              << "TURKISH_KEY([MADI1])";
        QTest::newRow("descending, every row") << 2 << "NULL"
                                               << "TURKISH_KEY([MADI1]) DESC";
    }
    void titleClickSortsInTheTurkishAlphabet() {
        QFETCH(int, clicks);
        QFETCH(QString, limit);
        QFETCH(QString, term);
        const int listed = limit == QLatin1String("NULL") ? 1200 : limit.toInt();
        ListFormFixture fx;
        const QStringList first = {"Ayşe",  "Bora",  "Can",   "Çağla",  "Deniz", "Emre",  "Fikret", "Gül",
                                   "Hakan", "ırmak", "Irmak", "İsmail", "ismet", "Jale",  "Kemal",  "Leyla",
                                   "Mert",  "Nur",   "Oya",   "Öykü",   "Pelin", "Rıza",  "Selin",  "şahin",
                                   "Şahin", "Tuna",  "Umut",  "Ümit",   "Veli",  "Yasin", "Zeki"};
        QStringList names;
        QString rows;
        for (int i = 0; i < 1200; ++i) {
            names << first[i % first.size()] + QStringLiteral(" %1").arg(i, 4, 10, QChar(u'0'));
            rows += QStringLiteral("%1(%2,'%3','R')").arg(i ? "," : "").arg(10000 + i).arg(names.last());
        }
        fx.exec("DELETE FROM RES; INSERT INTO RES (KNO,MADI1,DURUM) VALUES " + rows);
        fx.exec("INSERT INTO FORMLAR (FORMADI,WSTATE,MAXKAYIT,TARIHALANI) VALUES ('FRes',1," + limit +
                ",'')");
        auto f = fx.make([](TFRes* r) { r->PStdT->setWindowTitle(QString()); });
        QCOMPARE(f->tDBG->RecordCount(), listed);
        for (int i = 0; i < clicks; ++i)
            ClickColumnTitle(f->DBG, "MADI1");
        QTRY_VERIFY2(f->tDBG->CommandText().contains("ORDER BY " + term), qPrintable(f->tDBG->CommandText()));
        QStringList want = names;
        std::sort(want.begin(), want.end(),
                  [](const QString& a, const QString& b) { return TurkishSortKey(a) < TurkishSortKey(b); });
        if (clicks == 2) std::reverse(want.begin(), want.end());
        want = want.mid(0, listed);
        QTRY_COMPARE(shown(f->DBG, "MADI1"), want);
        for (const char* letter : {"Ş", "İ", clicks == 2 ? "Ü" : "Ç"})
            QVERIFY2(std::any_of(want.begin(), want.end(),
                                 [&](const QString& n) { return n.startsWith(QString::fromUtf8(letter)); }),
                     letter);
    }

    // Only a data field sorts the server's rows: a click on a looked-up column's title changes
    // neither the order nor the marks, which stay where the rows' order is.
    void marksFollowTheListOrder() {
        ListFormFixture fx;
        fx.exec(QStringLiteral("CREATE TABLE DURUMLAR (KOD NVARCHAR(5), AD NVARCHAR(30));"
                               "INSERT INTO DURUMLAR VALUES ('R','Rezervasyon'),('G','Giriş');"));
        TDDSet states;
        states.setConnection(fx.fsdm->DB);
        states.eTableName = QStringLiteral("DURUMLAR");
        states.Open();
        auto f = fx.make([&](TFRes* r) {
            r->PStdT->setWindowTitle(QString());
            r->SDTP1->setProperty("Tag", 0);
            AddStateNameFields(r->tDBG, &states);
        });
        const QImage plain = titleImage(f->DBG, "DURUMADI");
        const QStringList before = shown(f->DBG, "KNO");
        QCOMPARE(SortMarks(f->DBG), QStringList());
        ClickColumnTitle(f->DBG, "DURUMADI");
        QCOMPARE(f->tDBG->eOrder, QStringLiteral("KNO"));
        QCOMPARE(shown(f->DBG, "KNO"), before);
        QCOMPARE(SortMarks(f->DBG), QStringList());
        QCOMPARE(titleImage(f->DBG, "DURUMADI"), plain);

        ClickColumnTitle(f->DBG, "MADI1");
        ClickColumnTitle(f->DBG, "MADI1");
        QCOMPARE(f->tDBG->eOrder, QStringLiteral("MADI1 DESC"));
        QCOMPARE(shown(f->DBG, "MADI1"), (QStringList{"Can Demir", "Ayşe Kaya", "Ali Veli"}));
        QCOMPARE(SortMarks(f->DBG), QStringList{"MADI1 DESC"});
        ClickColumnTitle(f->DBG, "DURUMADI");
        QCOMPARE(f->tDBG->eOrder, QStringLiteral("MADI1 DESC"));
        QCOMPARE(SortMarks(f->DBG), QStringList{"MADI1 DESC"});
        QCOMPARE(titleImage(f->DBG, "DURUMADI"), plain);
    }
};

QTEST_MAIN(tst_ListOrder)
#include "tst_listorder.moc"
