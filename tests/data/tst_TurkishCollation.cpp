// The file database's text order against the grid's own comparer: a sort on the server gives
// the rows in the order the grid would put them in, letter by letter of the Turkish alphabet.
#include "SqlDialect.h"
#include "SqliteTurkishCollation.h"
#include "TMorvaneDB.h"
#include "TurkishText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QStringList kNames = {
    "Zeki",  "Şahin",  "sahin", "Sahin",    "İsmail",  "ismail", "Ismail", "ılgaz",  "Ilgaz", "Çelik",
    "Cem",   "cem",    "Ülkü",  "Uğur",     "Ugur",    "Öz",     "Oz",     "oz",     "Ğ",     "Gül",
    "Ali",   "ali",    "ALİ",   "Ali Veli", "Alis",    "",       "10",     "9",      "-",     "Émile",
    "Emine", "éclair", "ÇAĞLA", "çağla",    "Dilek",   "Ş",      "ş",      "I",      "ı",     "i",
    "İ",     "Ab",     "AB",    "ab",       "a\u0301", "Ö",      "x",      "Xavier", "Wendy", "Quentin"};

QString key(const QString& s) {
    return TurkishSortKey(s);
}

int sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

class tst_TurkishCollation : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TMorvaneDB> m_db;

private slots:
    void initTestCase() {
        const QString path = m_dir.path() + "/sira.db";
        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly)); // an empty file is an empty database
        empty.close();
        m_db = std::make_unique<TMorvaneDB>();
        m_db->setConnectionString("Provider=SQLite;Data Source=" + path);
        m_db->Execute("CREATE TABLE KISI (ID INTEGER PRIMARY KEY, ADI NVARCHAR(50))");
        for (const QString& n : kNames)
            m_db->Execute("INSERT INTO KISI (ADI) VALUES (?)", {n});
    }

    // ORDER BY through the dialect: the keys of the rows come out in the grid's order, both
    // ways, through the collation and by the key, and the letters the code order puts after Z
    // stand in their places.
    void orderByIsTheGridsOrder_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("everyRow");
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("descending");
        QTest::newRow("ascending, limited") << "ADI" << false << "COLLATE" << false;
        QTest::newRow("descending, limited") << "ADI DESC" << false << "COLLATE" << true;
        QTest::newRow("ascending, every row") << "ADI" << true << "TURKISH_KEY" << false;
        QTest::newRow("descending, every row") << "ADI DESC" << true << "TURKISH_KEY" << true;
        QTest::newRow("by column number") << "1" << true << "COLLATE" << false;
    }
    void orderByIsTheGridsOrder() {
        QFETCH(QString, order);
        QFETCH(bool, everyRow);
        QFETCH(QString, term);
        QFETCH(bool, descending);
        const QString sorted = OrderByList(
            order, SqliteDialect(), [](const QString&) { return DbFieldType::WideString; }, everyRow);
        QVERIFY2(sorted.contains(term), qPrintable(sorted));
        const DbResult r = m_db->Query("SELECT ADI FROM KISI ORDER BY " + sorted);
        QStringList got, keys;
        for (qsizetype i = 0; i < r.rowCount(); ++i) {
            got << r.value(i, 0).toString();
            keys << key(got.last());
        }
        QStringList want = keys;
        std::sort(want.begin(), want.end());
        if (descending) std::reverse(want.begin(), want.end());
        QCOMPARE(keys, want);
        if (descending) std::reverse(got.begin(), got.end());
        auto before = [&](const char* a, const char* b) {
            QVERIFY2(
                got.indexOf(QString::fromUtf8(a)) < got.indexOf(QString::fromUtf8(b)),
                qPrintable(QString::fromUtf8(a) + " before " + QString::fromUtf8(b) + ": " + got.join(',')));
        };
        before("Cem", "Çelik");
        before("Çelik", "Dilek");
        before("Gül", "Ğ");
        before("Ilgaz", "İsmail");
        before("ılgaz", "ismail");
        before("Oz", "Öz");
        before("Sahin", "Şahin");
        before("Şahin", "Zeki");
        before("Ugur", "Uğur");
        before("Uğur", "Ülkü");
        before("Ülkü", "Wendy");
        before("", "-");
        before("9", "Ali");
    }

    // Values that are not text keep SQLite's order under the key: numbers by value before
    // the texts, NULL first.
    void numbersKeepTheirOrder() {
        m_db->Execute("CREATE TABLE KARISIK (ID INTEGER PRIMARY KEY, V)");
        m_db->Execute("INSERT INTO KARISIK (V) VALUES (10),(9),('Şahin'),(NULL),(100),(2.5),('Ali')");
        const DbResult r = m_db->Query(
            "SELECT V FROM KARISIK ORDER BY " +
            OrderByList(
                "V", SqliteDialect(), [](const QString&) { return DbFieldType::WideString; }, true));
        QStringList got;
        for (qsizetype i = 0; i < r.rowCount(); ++i)
            got << (r.value(i, 0).isNull() ? QStringLiteral("NULL") : r.value(i, 0).toString());
        QCOMPARE(got.join(u','), QStringLiteral("NULL,2.5,9,10,100,Ali,Şahin"));
    }

    // The comparison SQLite calls and the bytes of the key function's texts agree with comparing
    // the keys, for every pair: ASCII runs, one text the start of another, letters past ASCII
    // early and late, NUL inside, bytes that are not UTF-8.
    void compareAgreesWithTheKeys() {
        QList<QByteArray> texts;
        for (const QString& n : kNames)
            texts << n.toUtf8();
        for (const QString& n :
             {QStringLiteral("Ab\u0000c"), QStringLiteral("Ab"), QStringLiteral("Abç"), QStringLiteral("AbÇ"),
              QStringLiteral("Abc"), QStringLiteral("ab\u0000"), QStringLiteral("\U0001F600"),
              QStringLiteral("\uFFFD"), QStringLiteral("\uE000")})
            texts << n.toUtf8();
        texts << QByteArray("Ab\xC3") << QByteArray("Ab\xFF\xFE") << QByteArray("\xED\xA0\x80");
        for (const QByteArray& a : texts)
            for (const QByteArray& b : texts) {
                const int want = sign(key(QString::fromUtf8(a)).compare(key(QString::fromUtf8(b))));
                const int got =
                    CompareTurkishUtf8(a.constData(), int(a.size()), b.constData(), int(b.size()));
                const std::string ka = TurkishKeyUtf8(a.constData(), int(a.size())),
                                  kb = TurkishKeyUtf8(b.constData(), int(b.size()));
                const int bytes = sign(ka.compare(kb));
                QVERIFY(QByteArrayView(ka.data(), qsizetype(ka.size())).isValidUtf8());
                QVERIFY2(got == want && bytes == want,
                         qPrintable(QString("%1 vs %2: %3, key texts %4, keys say %5")
                                        .arg(QString::fromUtf8(a), QString::fromUtf8(b))
                                        .arg(got)
                                        .arg(bytes)
                                        .arg(want)));
            }
    }
};

QTEST_GUILESS_MAIN(tst_TurkishCollation)
#include "tst_TurkishCollation.moc"
