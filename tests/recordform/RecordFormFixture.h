/*
 * TFResAdo overrides buildComponents. It first lets the base form build itself. It then points the
 * main set at RES ordered by KNO and adds two REZKISI sets, each with its own data source, feeding
 * DBD and RDBD. Finally it puts two data-bound edits on Panel3 and calls the test's onBuild hook.
 * RecordFormFixture adds guest rows to the list fixture's database and sets the record count. Its
 * make and makeLaidOut create, show and hand back a form the caller owns.
 */
#pragma once
// The reservations as a standard record form: RES as the list, REZKISI as the detail rows
// and as the record page's detail grid, two record editors on the record page. The program
// folder, database, clock and scripted user are the list form tests' fixture.
#include "ListFormFixture.h"

#include "StdGridView.h"
#include "TDBEdit.h"
#include "TDataSource.h"
#include "TFSifreGir.h"
#include "TFStdAdo.h"
#include "TnmLayout.h"

#include <QLayout>

class TFResAdo : public TFStdAdo {
    Q_OBJECT
public:
    explicit TFResAdo(const QString& name = QStringLiteral("FResAdo")) {
        setObjectName(name);
        setWindowTitle(QStringLiteral("Rezervasyon Kartı"));
    }
    TDDSet *tDetail = nullptr, *tRec = nullptr;
    TDataSource *dsDetail = nullptr, *dsRec = nullptr;
    TDBEdit *eKno = nullptr, *eMadi = nullptr;
    // Called as the last step of buildComponents, so it sees every component made there. make
    // assigns it before calling create().
    std::function<void(TFResAdo*)> onBuild;

protected:
    void buildComponents() override {
        TFStdAdo::buildComponents();
        tDBG->eTableName = QStringLiteral("RES");
        tDBG->eOrder = QStringLiteral("KNO");
        // Builds one REZKISI set whose master is dsDBG with the filter KNO=:KNO, so its rows
        // follow the current RES record. The new data source comes back through the reference and
        // the set is the return value. Called twice so DBD and RDBD each get their own set and
        // cursor.
        auto detail = [this](const char* name, TDataSource*& ds) {
            auto* t = new TDDSet(this);
            t->setObjectName(QLatin1String(name));
            t->eTableName = QStringLiteral("REZKISI");
            t->eOrder = QStringLiteral("SIRA");
            t->setDataSource(dsDBG);
            t->eFilter = QStringLiteral("KNO=:KNO");
            ds = new TDataSource(this);
            ds->setDataSet(t);
            return t;
        };
        tDetail = detail("tDetail", dsDetail);
        tRec = detail("tRec", dsRec);
        DBD->setDataSource(dsDetail);
        RDBD->setDataSource(dsRec);
        eKno = new TDBEdit(Panel3);
        eKno->setObjectName(QStringLiteral("eKno"));
        eKno->setDataSource(dsDBG);
        eKno->setDataField(QStringLiteral("KNO"));
        eKno->setGeometry(120, 10, 200, 22);
        eMadi = new TDBEdit(Panel3);
        eMadi->setObjectName(QStringLiteral("eMadi"));
        eMadi->setDataSource(dsDBG);
        eMadi->setDataField(QStringLiteral("MADI1"));
        eMadi->setGeometry(120, 40, 300, 22);
        // An 80-pixel top margin keeps the layout's own contents below the two edits. Those edits
        // sit at y 10 and y 40 with a height of 22, so they reach down to 62.
        Panel3->layout()->setContentsMargins(0, 80, 0, 0);
        if (onBuild) onBuild(this);
    }
};

namespace recordformtest {

using listformtest::ListFormFixture;

struct RecordFormFixture : ListFormFixture {
    // Two guests for reservation 5001 (SIRA 1 and 2) and one for 5002, so the detail grids show
    // different row counts as the master moves.
    static constexpr const char* kGuests = "INSERT INTO REZKISI (KNO,SIRA,MADI) VALUES (5001,1,'Ali Veli'),"
                                           " (5001,2,'Ece Veli'), (5002,1,'Ayşe Kaya');";
    RecordFormFixture() {
        exec(QString::fromUtf8(kGuests));
        StdRecordCount = QStringLiteral("1000");
    }
    ~RecordFormFixture() {
        // Hides, but does not delete, each top-level TFStdAdo, so no form stays on screen after a
        // test; the unique_ptrs that hold them still own them.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFStdAdo*>(w)) w->hide();
    }
    QString layoutPath(const QString& form = QStringLiteral("FResAdo")) const {
        // Only the first 8 characters of the form name are kept. "FResAdo" (7) gives FResAdo.Tnm,
        // while "FResAdoX2" gives FResAdoX.Tnm.
        return home.path() + "/Tnm/" + form.left(8) + ".Tnm";
    }
    // The system password dialog answered with the (empty) password.
    void acceptPasswords() {
        // A TFSifreGir dialog is posted as it stands and its own modal result is returned; any
        // other dialog is answered with mrCancel.
        ui.onForm = [](QDialog* d) {
            if (auto* entry = qobject_cast<TFSifreGir*>(d)) {
                entry->BtnPostClick();
                return entry->ModalResult();
            }
            return int(mrCancel);
        };
    }
    std::unique_ptr<TFResAdo> make(const std::function<void(TFResAdo*)>& build = {}, bool show = true,
                                   const QString& name = QStringLiteral("FResAdo")) {
        auto f = std::make_unique<TFResAdo>(name);
        f->onBuild = build;
        f->create();
        if (show) {
            f->show();
            // A window that never gets exposed only logs a warning; the form is still returned.
            if (!QTest::qWaitForWindowExposed(f.get())) qWarning("form not exposed");
        }
        return f;
    }
    // Shown twice: the first show writes the layout file, the second builds the filter edits.
    std::unique_ptr<TFResAdo> makeLaidOut(const std::function<void(TFResAdo*)>& build = {},
                                          const QString& name = QStringLiteral("FResAdo")) {
        // The first form is destroyed at once. The second gets the same hook and name, so it reads
        // the layout file from the same layoutPath.
        make(build, true, name).reset();
        return make(build, true, name);
    }
};

} // namespace recordformtest
