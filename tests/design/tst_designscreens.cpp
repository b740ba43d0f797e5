// A reservation's record page with a stored design loaded onto it: labels, data-aware editors,
// a check box and a panel holding the date edits, bound to the list's dataset. Saved as
// <build>/screenshots/design-record.png; scripts/screenshot-design runs it on a real X server.
#include "DesignFixture.h"
#include "Screenshots.h"

#include "FormDesignLoader.h"
#include "TcxDBTextEdit.h"

#include <QDir>

using namespace designtest;

class TestDesignScreens : public QObject {
    Q_OBJECT
private slots:
    void recordPageWithALoadedDesign() {
        DesignFixture fx;
        // The FORMLAR row is inserted directly: window state 1 at 760x420, the list and record
        // captions, and both flag columns set to 1.
        fx.exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,WSTATE,WIDTH,HEIGHT,LBASLIK,KBASLIK,"
                               "TASARIMAKTIF,KAYITSAYFASIAKTIF) VALUES ('FRes',1,760,420,'Rezervasyonlar',"
                               "'Rezervasyon',1,1)"));
        const QMap<QString, QString> none;
        // The override values are SQL literals, hence the inner quotes: bound("KNO") gives
        // TABLOADI 'dsDBG' and ALANADI 'KNO'.
        auto bound = [](const char* field) {
            return QMap<QString, QString>{{"TABLOADI", "'dsDBG'"},
                                          {"ALANADI", QStringLiteral("'%1'").arg(field)}};
        };
        // The text is wrapped in quotes without doubling any quote inside it; none of the captions
        // used here contains one.
        auto caption = [](const QString& text) {
            return QMap<QString, QString>{{"CAPTION", "'" + text + "'"}};
        };
        fx.row("lblKno", "TcxLabel", "Panel3", 16, 16, 17, 90, true, 0, caption("Rez. No"));
        fx.row("edKno", "TcxDBTextEdit", "Panel3", 14, 120, 21, 90, true, 1, bound("KNO"));
        fx.row("lblAdi", "TcxLabel", "Panel3", 46, 16, 17, 90, true, 0, caption("Misafir"));
        fx.row("edAdi", "TcxDBTextEdit", "Panel3", 44, 120, 21, 240, true, 2, bound("MADI1"));
        fx.row("lblOda", "TcxLabel", "Panel3", 76, 16, 17, 90, true, 0, caption("Oda"));
        fx.row("edOda", "TcxDBTextEdit", "Panel3", 74, 120, 21, 70, true, 3, bound("ODANO"));
        // The four rows after this one name pnlTarih as their parent, so their positions are
        // inside the panel.
        fx.row("pnlTarih", "TPanel", "Panel3", 110, 16, 80, 344, true, 4, none);
        fx.row("lblGiris", "TcxLabel", "pnlTarih", 12, 8, 17, 90, true, 0,
               caption(QString::fromUtf8("Giriş")));
        fx.row("edGiris", "TcxDBDateEdit", "pnlTarih", 10, 104, 21, 120, true, 1, bound("CITARIHI"));
        fx.row("lblCikis", "TcxLabel", "pnlTarih", 44, 8, 17, 90, true, 0,
               caption(QString::fromUtf8("Çıkış")));
        fx.row("edCikis", "TcxDBDateEdit", "pnlTarih", 42, 104, 21, 120, true, 2, bound("COUTTARIHI"));
        auto f = fx.make();
        // The editors are checked after the switch to the record page, so that visibility is
        // asserted on the page that is shown.
        f->RecordShow();
        auto* ed = qobject_cast<TcxDBTextEdit*>(FormDesignLoader::FindComponent(f.get(), "edAdi"));
        QVERIFY(ed);
        QVERIFY(ed->isVisible());
        // Non-empty text shows that edAdi is bound to MADI1 of dsDBG and that the data set has a
        // current row.
        QVERIFY(!ed->text().isEmpty());
        const QString dir = testsupport::ScreenshotFolder();
        // The 200 ms wait lets pending events run before the form is grabbed.
        QTest::qWait(200);
        QVERIFY(f->grab().toImage().save(dir + "/design-record.png"));
    }
};

QTEST_MAIN(TestDesignScreens)
#include "tst_designscreens.moc"
