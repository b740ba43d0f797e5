/*
 * Sets up each test with a private copy of the template SQLite database in a temporary directory
 * and points the shared data module, UI services, clock and settings cache at it. ViewerUi plays
 * the user: it records every message text in infos, answers password prompts from the passwords
 * queue while counting them, and passes other modal dialogs to onForm. ViewerFixture must exist
 * before any form is made, and it tears down in a fixed order: remaining forms go first, then the
 * data module, then the clock, cache, UI hook and globals. make() builds and shows a form with an
 * optional filter, and exec, value and setting read or write the database copy directly.
 */
#pragma once
// The settings list and the audit log on a copy of the template database: the shared data
// module on it, the forms library registered, a fixed clock and a scripted user whose
// messages are kept and whose password entries come from a queue.
#include "AppHome.h"
#include "Clock.h"
#include "FormsLibrary.h"
#include "FsdmGlobals.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TDDSet.h"
#include "TFConfirmMsgForm.h"
#include "TFSDM.h"
#include "TFSifreGir.h"
#include "TMorvaneDB.h"
#include "TopLevelWidgets.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace viewerstest {

// Messages are kept; a password prompt takes the next typed entry (refused when none is left);
// other modal forms go to onForm.
class ViewerUi : public ScriptedUiServices {
public:
    QStringList infos;
    QStringList passwords;
    int prompts = 0;
    std::function<int(QDialog*)> onForm;
    // Each branch checks a different dialog type. A confirm form is never shown: its text is
    // recorded and the dialog is answered mrOk at once.
    int runModal(QDialog* dialog) override {
        if (auto* msg = qobject_cast<TFConfirmMsgForm*>(dialog)) {
            infos << msg->MessageText;
            return mrOk;
        }
        // The dialog is shown so the key and mouse clicks reach its widgets. prompts counts every
        // prompt, whether it is answered or refused. An empty queue presses Escape, so the prompt
        // is refused. Otherwise the next entry is typed into ESifre and BtnPost is clicked. The
        // dialog's own result is returned, so the form sees exactly what the dialog decided.
        if (auto* entry = qobject_cast<TFSifreGir*>(dialog)) {
            ++prompts;
            dialog->show();
            if (passwords.isEmpty()) {
                QTest::keyClick(entry->ESifre, Qt::Key_Escape);
            } else {
                entry->ESifre->setText(passwords.takeFirst());
                QTest::mouseClick(entry->BtnPost, Qt::LeftButton);
            }
            const int r = dialog->result();
            dialog->hide();
            return r;
        }
        // Dialogs of any other type are shown while onForm drives them. Without onForm they fall
        // back to the base class behaviour.
        if (onForm) {
            dialog->show();
            const int r = onForm(dialog);
            dialog->hide();
            return r;
        }
        return ScriptedUiServices::runModal(dialog);
    }
    // The text is recorded first and then passed to the base class, so tests can look for it in
    // infos whatever the base class does with it.
    int messageBox(const QString& text, const QString& caption, MsgIcon icon, unsigned buttons) override {
        infos << text;
        return ScriptedUiServices::messageBox(text, caption, icon, buttons);
    }
    void showMessage(const QString& text) override {
        infos << text;
        ScriptedUiServices::showMessage(text);
    }
};

struct ViewerFixture {
    QTemporaryDir home;
    QString db;
    ViewerUi ui;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(14, 24, 0))};
    std::unique_ptr<TFSDM> fsdm;

    ViewerFixture() {
        // Globals and the config cache are cleared before anything else, so no state from a
        // previous test reaches this one.
        ResetGlobals();
        DestroyConfigCache();
        Workstation() = WorkstationFormat();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        // qFatal stops the whole run, because without the database copy none of the tests can run.
        if (!testsupport::CopyTemplateDatabase(home.path(), &db)) qFatal("no template database");
        SetUi(&ui);
        SetAppClock(&clock);
        RightsActive = false;
        IsSqlServer = false;
        ProgName = QStringLiteral("HOTEL");
        fsdm = std::make_unique<TFSDM>();
        // The connect hook is cleared, and the data module is pointed only at this test's copy of
        // the database.
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + db);
        RegisterFormsLibrary();
        // The system password "gizli" is written here, before a test's init reads MAX(CONFIGID).
        // That puts this row below the test's CONFIGID window.
        setting(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QStringLiteral("gizli"));
    }
    ~ViewerFixture() {
        // Open forms are deleted while fsdm still exists, so no form outlives the data module it
        // uses.
        testsupport::DeleteTopLevelWidgets([](QWidget* w) { return qobject_cast<TFormML*>(w); });
        fsdm.reset();
        SetAppClock(nullptr);
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }

    bool exec(const QString& sql) const { return testsupport::ExecSqlite(db, sql); }
    QVariant value(const QString& sql) const { return testsupport::SqliteValue(db, sql); }
    // Deletes any row with the same HOTEL section and key and then inserts a new one, so each pair
    // has at most one row afterwards.
    void setting(const QString& section, const QString& key, const QString& v) const {
        exec(QStringLiteral("DELETE FROM CONFIG WHERE PROGNAME='HOTEL' AND SECTIONSTR='%1' AND KEYNAME='%2';"
                            "INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                            "VALUES ('HOTEL','%1','%2','%3')")
                 .arg(section, key, v));
    }

    // A form as the openers make it, shown on the screen.
    template <class T> std::unique_ptr<T> make(const QString& filter = QString()) {
        // create() runs before the filter is set, and the filter is set before show(). The list
        // therefore opens with the filter already in place. A form that is never exposed only logs
        // a warning and does not fail the test.
        auto f = std::make_unique<T>();
        f->create();
        if (!filter.isEmpty()) f->tDBG->eFilter = filter;
        f->show();
        if (!QTest::qWaitForWindowExposed(f.get())) qWarning("form not exposed");
        return f;
    }
};

} // namespace viewerstest
