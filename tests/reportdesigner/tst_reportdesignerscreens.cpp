// The text-report designer as its user sees it: the design page after a run and a generated
// layout, the query builder page with two joined tables, and the field chooser; saved as
// pictures in <build>/screenshots. scripts/screenshot-reportdesigner runs this on a real X
// server.
#include "DesignerFixture.h"
#include "QueryBuilder.h"
#include "Screenshots.h"
#include "StdGridView.h"
#include "TFAlanSec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace designertest;

class tst_ReportDesignerScreens : public QObject {
    Q_OBJECT
    QString dir;

    void save(QWidget* w, const char* name) { testsupport::SaveScreenshot(w, dir, name); }

private slots:
    void initTestCase() { dir = testsupport::ScreenshotFolder(); }

    void designPage() {
        DesignerFixture fx;
        auto f = DesignerFixture::designer();
        f->resize(1200, 760);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->TableCBDropDown();
        f->tableCB->setCurrentText("RES");
        f->MM->setPlainText("SELECT KNO, ODANO, MADI1, DURUM FROM RES ORDER BY KNO");
        f->N2RaporuYkle1Click();
        f->TasarmHazrla1Click();
        save(f, "reportdesigner-design.png");
        f->close();
        dispose(f);
    }

    void builderPage() {
        DesignerFixture fx;
        auto f = DesignerFixture::designer();
        f->resize(1200, 760);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->PC->setCurrentIndex(1);
        QueryBuilder* qb = f->QB;
        qb->addTable("RES");
        qb->addTable("KINDS");
        qb->addJoin("T1", "ODA", "T2", "ID", true);
        qb->addColumn("T1", "KNO");
        const int name = qb->addColumn("T1", "MADI1");
        qb->gColumns->item(name, QueryBuilder::ccAlias)->setText("Misafir");
        const int state = qb->addColumn("T1", "DURUM");
        qb->gColumns->item(state, QueryBuilder::ccCriteria)->setText("R");
        qb->gColumns->item(state, QueryBuilder::ccVisible)->setCheckState(Qt::Unchecked);
        qb->addColumn("T2", "ADI");
        qb->gTables->setCurrentCell(0, 0);
        f->Button1Click();
        save(f, "reportdesigner-builder.png");
        f->close();
        dispose(f);
    }

    void fieldChooser() {
        DesignerFixture fx;
        auto f = DesignerFixture::designer();
        f->tableCB->setCurrentText("RES");
        fx.ui.onForm = [&](QDialog* d) {
            auto* chooser = qobject_cast<TFAlanSec*>(d);
            if (!chooser) return 2;
            chooser->resize(560, 380);
            for (const char* field : {"KNO", "MADI1"})
                chooser->SrcList->findItems(QLatin1String(field), Qt::MatchExactly)
                    .first()
                    ->setSelected(true);
            chooser->IncludeBtn->click();
            chooser->cbSiralama->setCurrentText("KNO");
            [&] { QVERIFY(QTest::qWaitForWindowExposed(chooser)); }();
            save(chooser, "reportdesigner-fieldchooser.png");
            return 2;
        };
        f->BtnAlanSecClick();
        QVERIFY(QFile::exists(dir + "/reportdesigner-fieldchooser.png"));
        dispose(f);
    }
};

QTEST_MAIN(tst_ReportDesignerScreens)
#include "tst_reportdesignerscreens.moc"
