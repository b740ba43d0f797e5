// Renaming and translating a RES list form's labels by double-click (and check boxes by a
// press with Shift and Ctrl): captions go to FORMLAR.ETIKETLER, translations to the setup
// database, attached to the shared FSTDDEV row when one exists.
#include "FsdmGlobals.h"
#include "ListFormFixture.h"

#include <QCheckBox>
#include <QLabel>

using namespace listformtest;

namespace {

// Builds a RES list form with one label and one check box over a temporary setup database, then
// edits their captions in place. CaptionFixture creates the SQLite setup file with SAYACLAR,
// LANGSENT and LANGSENTD and points fsdm->DBSetup at it, so translation writes land where the test
// can read them back. With LanguageCode TR, a double-click rewrites the label and the form's
// ETIKETLER text in FORMLAR. A second form built afterwards shows the stored caption. With EN, the
// same double-click writes a LANGSENT/LANGSENTD pair instead, reusing a seeded FSTDDEV row when
// one is present.
struct CaptionFixture : ListFormFixture {
    QString setupDb;
    CaptionFixture() {
        setupDb = home.path() + "/DB/SETUP.DB";
        testsupport::ExecSqlite(
            setupDb, "CREATE TABLE SAYACLAR (TABLENAME CHAR(50) NOT NULL PRIMARY KEY, SIRANO INT);"
                     "CREATE TABLE LANGSENT (LANGSENTID INT NOT NULL PRIMARY KEY, FORMNAME NVARCHAR(50),"
                     " COMPNAME NVARCHAR(50), LANGSENT NVARCHAR(255));"
                     "CREATE TABLE LANGSENTD (LANGSENTDID INTEGER PRIMARY KEY, LANGSENTID INT,"
                     " LANGCODE NVARCHAR(3), TRANSLATION NVARCHAR(500), CTYPE INT);");
        // BeforeConnect is cleared before the connection string is set, and the string names the
        // file created just above.
        fsdm->DBSetup->BeforeConnect = nullptr;
        fsdm->DBSetup->setConnectionString("Provider=SQLite;Data Source=" + setupDb);
    }
    // Returns one scalar from the setup file as text, so counts and ids compare as strings such as
    // "1" or "7".
    QString setupValue(const QString& sql) const { return testsupport::SqliteValue(setupDb, sql).toString(); }
    // Each call builds a new form with the same two children, so a second form reads back whatever
    // the first one stored.
    std::unique_ptr<TFRes> makeWithLabels() {
        return make([](TFRes* f) {
            auto* label = new QLabel(QStringLiteral("Adı"), f);
            label->setObjectName(QStringLiteral("Label20"));
            label->setGeometry(5, 5, 80, 20);
            auto* box = new QCheckBox(QStringLiteral("Aktif"), f);
            box->setObjectName(QStringLiteral("chkAktif"));
            box->setGeometry(5, 30, 80, 20);
        });
    }
};

} // namespace

class TestListCaptions : public QObject {
    Q_OBJECT
private slots:
    // TR is the caption language here: the rename lands in FORMLAR.ETIKETLER as "name=text;"
    // entries.
    void captionMode() {
        CaptionFixture fx;
        LanguageCode = QStringLiteral("TR");
        auto f = fx.makeWithLabels();
        auto* label = f->findChild<QLabel*>("Label20");
        label->raise();
        fx.ui.answerInput("Misafir Adı");
        QTest::mouseDClick(label, Qt::LeftButton);
        QCOMPARE(label->text(), QStringLiteral("Misafir Adı"));
        QCOMPARE(fx.scalar("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral("Label20=Misafir Adı;"));
        // Renamed again: the old entry leaves its ";" behind, which reading skips.
        fx.ui.answerInput("Ad");
        QTest::mouseDClick(label, Qt::LeftButton);
        QCOMPARE(fx.scalar("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FRes'"),
                 QStringLiteral(";Label20=Ad;"));
        // Destroying the first form before building the second shows that the stored ETIKETLER
        // entry, not the live widget, supplies "Ad".
        f.reset();
        auto g = fx.makeWithLabels();
        QCOMPARE(g->findChild<QLabel*>("Label20")->text(), QStringLiteral("Ad"));

        // A check box takes the editor on a press with exactly Shift and Ctrl.
        auto* box = g->findChild<QCheckBox*>("chkAktif");
        box->raise();
        fx.ui.answerInput("Etkin");
        // Shift alone must not open the editor, so the text is still "Aktif" after this press.
        QTest::mousePress(box, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(box->text(), QStringLiteral("Aktif"));
        // The button is released before the next press, so the Shift+Ctrl press below is a fresh
        // one.
        QTest::mouseRelease(box, Qt::LeftButton, Qt::ShiftModifier);
        QTest::mousePress(box, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("Etkin"));
    }

    // One row starts from an empty LANGSENT, and the other seeds the shared FSTDDEV row first.
    void translationMode_data() {
        QTest::addColumn<bool>("sharedRow");
        QTest::newRow("own row made") << false;
        QTest::newRow("FSTDDEV row used") << true;
    }
    void translationMode() {
        QFETCH(bool, sharedRow);
        CaptionFixture fx;
        // Seeds LANGSENT id 7 under FSTDDEV for Label20. The rename must attach its translation to
        // this row.
        if (sharedRow)
            testsupport::ExecSqlite(fx.setupDb, "INSERT INTO LANGSENT VALUES (7,'FSTDDEV','Label20','Adı')");
        LanguageCode = QStringLiteral("EN");
        auto f = fx.makeWithLabels();
        auto* label = f->findChild<QLabel*>("Label20");
        label->raise();
        fx.ui.answerInput("Name");
        QTest::mouseDClick(label, Qt::LeftButton);
        QCOMPARE(label->text(), QStringLiteral("Name"));
        // Exactly one LANGSENT row in both cases: a seeded FSTDDEV row is reused rather than
        // joined by a new FRES row.
        QCOMPARE(fx.setupValue("SELECT COUNT(*) FROM LANGSENT"), QStringLiteral("1"));
        const QString id = fx.setupValue("SELECT LANGSENTID FROM LANGSENT");
        QCOMPARE(fx.setupValue("SELECT FORMNAME FROM LANGSENT"), sharedRow ? "FSTDDEV" : "FRES");
        if (sharedRow) QCOMPARE(id, QStringLiteral("7"));
        // The translation row points at that LANGSENT id and carries the language code, e.g.
        // "7,EN,Name" in the shared case.
        QCOMPARE(fx.setupValue("SELECT LANGSENTID||','||LANGCODE||','||TRANSLATION FROM LANGSENTD"),
                 id + ",EN,Name");
    }
};

QTEST_MAIN(TestListCaptions)
#include "tst_listcaptions.moc"
