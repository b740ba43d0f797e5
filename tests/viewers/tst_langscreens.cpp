// The translation list of a form being translated into German, and the web translation dialog
// after a translation, saved as pictures in <build>/screenshots.
// scripts/screenshot-translation runs this on a real X server.
#include "Screenshots.h"
#include "tst_langfixture.h"

#include "TDDSet.h"
#include "TFLangSentD.h"
#include "TField.h"

#include <QLineEdit>

using namespace langtest;

class TestLangScreens : public QObject {
    Q_OBJECT
    QString dir;

    // Writes into dir, so it depends on initTestCase having run first.
    void save(QWidget* w, const char* name) { testsupport::SaveScreenshot(w, dir, name); }

private slots:
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void translationList() {
        LangFixture fx;
        // The fixture sets LanguageCode to EN. Switching to "de" here makes German the language
        // being translated into, which matches the LANGCODE 'de' rows inserted below.
        LanguageCode = QStringLiteral("de");
        // Each row holds the form name, the component name, the source text and the German
        // translation. The fourth row has no German text yet, so the list shows one untranslated
        // line.
        const char* rows[][4] = {{"FRES", "FRes", "Rezervasyonlar", "Reservierungen"},
                                 {"FRES", "Label1", "Misafir Adı", "Gastname"},
                                 {"FRES", "Label2", "Giriş Tarihi", "Anreisedatum"},
                                 {"FRES", "Label3", "Çıkış Tarihi", ""},
                                 {"FRES", "cbDurum", "Rezerve,Giriş Yapmış", "Reserviert,Eingecheckt"}};
        const char* english[] = {"Reservations", "Guest Name", "Check-in Date", "Check-out Date",
                                 "Reserved,Checked in"};
        for (int i = 0; i < 5; ++i) {
            const int id = i + 1;
            // Only the fifth row, the cbDurum list whose texts are comma-separated items, is
            // stored with CTYPE 1; the others get 0.
            const int ctype = i == 4 ? 1 : 0;
            // For each i this writes one LANGSENT row with id i+1 and two LANGSENTD rows that
            // share it, one German and one English. For example, i=0 gives
            // (1,'FRES','FRes','Rezervasyonlar'), plus ('de','Reservierungen',0) and
            // ('EN','Reservations',0).
            fx.setupExec(QStringLiteral("INSERT INTO LANGSENT VALUES (%1,'%2','%3','%4');"
                                        "INSERT INTO LANGSENTD (LANGSENTID,LANGCODE,TRANSLATION,CTYPE)"
                                        " VALUES (%1,'de','%5',%6),(%1,'EN','%7',%6);")
                             .arg(id)
                             .arg(QLatin1String(rows[i][0]), QLatin1String(rows[i][1]),
                                  QString::fromUtf8(rows[i][2]), QString::fromUtf8(rows[i][3]))
                             .arg(ctype)
                             .arg(QLatin1String(english[i])));
        }
        auto list = std::make_unique<TFLangSentD>();
        list->create();
        // The grid is limited to the German rows. ENTRANSLATION, compared below, is expected to
        // carry the English text for the same LANGSENTID.
        list->tDBG->eFilter = QStringLiteral("LANGCODE='de'");
        list->resize(1000, 420);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        // The first row is id 1, whose English text is "Reservations".
        list->tDBG->First();
        QCOMPARE(list->tDBG->FieldByName(QStringLiteral("ENTRANSLATION"))->AsString(),
                 QStringLiteral("Reservations"));
        save(list.get(), "translation-list.png");
    }

    void webTranslationDialog() {
        LangFixture fx;
        fx.web.setDefaultReply({200, ServiceReply("Guest Name")});
        QCOMPARE(WebTranslate(QStringLiteral("Misafir Adı"), QStringLiteral("EN")),
                 QStringLiteral("Guest Name"));
        QVERIFY(FCevir && FCevir->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(FCevir.data()));
        save(FCevir.data(), "translation-dialog.png");
        // A service that does not answer: the dialog says so.
        fx.web.setDefaultReply({503, "busy"});
        FCevir->edtFrom->setText(QStringLiteral("Çıkış Tarihi"));
        FCevir->btncevirClick();
        save(FCevir.data(), "translation-dialog-failed.png");
    }
};

QTEST_MAIN(TestLangScreens)
#include "tst_langscreens.moc"
