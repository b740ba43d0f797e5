// The list form's output as a clerk sees it: the tools menu with the exports and the report
// designer open over the reservations, and the list report in the text viewer, saved as
// pictures in <build>/screenshots. scripts/screenshot-listoutput runs this on a real X server.
#include "ListOutputFixture.h"
#include "Screenshots.h"

#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TFCikti.h"
#include "TFLCTuru.h"

#include <QMenu>
#include <QPainter>
#include <QToolButton>

using namespace listoutputtest;

class tst_ListOutputScreens : public QObject {
    Q_OBJECT
    QString dir;

    static QImage shot(QWidget* w) {
        QTest::qWait(200);
        return w->grab().toImage();
    }

private slots:
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void toolsMenuAndListReport() {
        OutputFixture fx;
        fx.exec("INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI) VALUES"
                " (5004,'104','Deniz Ak','R',104,'2024-05-12'), (5005,'201','Ece Tan','G',201,'2024-05-14');"
                "INSERT INTO FORMLAR (FORMADI,WSTATE,WIDTH,HEIGHT,LBASLIK,MAXKAYIT) VALUES"
                " ('FRes',1,1000,560,'Rezervasyonlar',100);");
        auto f = std::make_unique<TFRes>();
        f->onBuild = [](TFRes* r) {
            r->tDBG->eColumns = QStringLiteral("KNO, ODANO, MADI1, DURUM, CITARIHI");
            r->PStdT->setWindowTitle(QString());
        };
        f->create();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        const std::pair<const char*, const char*> labels[] = {{"KNO", "Rez. No"},
                                                              {"ODANO", "Oda"},
                                                              {"MADI1", "Misafir"},
                                                              {"DURUM", "Durum"},
                                                              {"CITARIHI", "Giriş"}};
        for (const auto& [field, caption] : labels)
            if (StdGridColumn* col = f->DBG->columnByFieldName(QLatin1String(field)))
                col->setCaption(QString::fromUtf8(caption));

        // The tools menu under its button, drawn over the form.
        auto* button = f->findChild<QToolButton*>("BBTools");
        QVERIFY(button);
        f->mnuSTools->popup(button->mapToGlobal(QPoint(0, button->height())));
        QTRY_VERIFY(f->mnuSTools->isVisible());
        QImage form = shot(f.get());
        const QImage menu = f->mnuSTools->grab().toImage();
        {
            QPainter p(&form);
            p.drawImage(f->mapFromGlobal(f->mnuSTools->pos()), menu);
        }
        f->mnuSTools->hide();
        QVERIFY(form.save(dir + "/listoutput-menu.png"));

        // The list report on screen: kind "Ekran I", then the viewer.
        bool viewed = false;
        fx.ui.onForm = [&](QDialog* d) -> int {
            if (auto* chooser = qobject_cast<TFLCTuru*>(d)) {
                chooser->setItemIndex(0);
                chooser->RaporlaClick();
                return chooser->ModalResult();
            }
            if (qobject_cast<TFCikti*>(d)) {
                d->resize(1000, 560);
                viewed = shot(d).save(dir + "/listoutput-report.png");
            }
            return int(mrCancel);
        };
        fx.ui.answer(mrYes);
        RunGuarded([&] { f->ReportClick(); });
        QVERIFY2(viewed, qPrintable(fx.shown().join(" | ")));
    }
};

QTEST_MAIN(tst_ListOutputScreens)
#include "tst_listoutputscreens.moc"
