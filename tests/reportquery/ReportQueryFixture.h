#pragma once
// A program folder with a database made from the template file (three reservations with
// arrival dates), the shared data module on it, the reports library registered, a clock
// fixed at 14.05.2009, and a scripted user that keeps the texts of the message form and
// hands every other dialog to onForm.
#include "AppHome.h"
#include "Clock.h"
#include "ReportsLibrary.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TDDSet.h"
#include "TFConfirmMsgForm.h"
#include "TFFilitre.h"
#include "TFSDM.h"
#include "TField.h"
#include "TextReportOutputs.h"
#include "TextReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace reportquerytest {

using testsupport::TemplateDatabase;

class RecordingUi : public ScriptedUiServices {
public:
    QStringList infos;
    QList<bool> yesNo;                   // answers to the confirmations, in order; Yes when none left
    std::function<int(QDialog*)> onForm; // forms other than the message form
    QStringList forms;                   // object names of those forms
    int runModal(QDialog* dialog) override {
        if (auto* msg = qobject_cast<TFConfirmMsgForm*>(dialog)) {
            infos << msg->MessageText;
            const bool question = !msg->btnNo->isHidden();
            if (question && !yesNo.isEmpty()) return yesNo.takeFirst() ? mrOk : mrCancel;
            return mrOk;
        }
        forms << dialog->objectName();
        if (onForm) {
            dialog->show();
            const int r = onForm(dialog);
            dialog->hide();
            return r;
        }
        return ScriptedUiServices::runModal(dialog);
    }
};

struct ReportQueryFixture {
    QTemporaryDir home;
    QString db;
    RecordingUi ui;
    FixedClock clock{QDateTime(QDate(2009, 5, 14), QTime(10, 0))};
    std::unique_ptr<TFSDM> fsdm;

    ReportQueryFixture() {
        ResetGlobals();
        DestroyConfigCache();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        SetAppClock(&clock);
        testsupport::CopyTemplateDatabase(home.path(), &db);
        QDir(home.path()).mkpath(QStringLiteral("RPR"));
        exec(QString::fromUtf8("DELETE FROM RES;"
                               "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI) VALUES (5001,'101','Ali "
                               "Veli','R',1,'2009-05-12');"
                               "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI) VALUES "
                               "(5002,'102','O''Brien','I',2,'2009-05-13');"
                               "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI) VALUES (5003,'103','Can "
                               "Demir','R',3,'2009-05-14');"));
        SetUi(&ui);
        fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + db);
        RegisterReportsLibrary();
        // Report files stay as the tests wrote them: no refresh from the update server.
        WriteConfig(QStringLiteral("ftp"), QStringLiteral("Raporlari Otomatik ftp sitesinden guncelle"),
                    QStringLiteral("0"));
        UserFolder = home.path() + QStringLiteral("/USER/");
        QDir().mkpath(UserFolder);
    }
    ~ReportQueryFixture() {
        for (int k = 0; k < TextReportOutputs::KindCount; ++k)
            TextReportOutputs::Register(TextReportOutputs::Kind(k), nullptr);
        fsdm.reset();
        DestroyConfigCache();
        SetUi(nullptr);
        SetAppClock(nullptr);
        ResetGlobals();
    }
    bool ok() const { return QFile::exists(db) && fsdm && fsdm->DB; }
    void exec(const QString& sql) const { testsupport::ExecSqlite(db, sql); }
    QVariant value(const QString& sql) const { return testsupport::SqliteValue(db, sql); }
    QString path(const QString& relative) const { return home.path() + u'/' + relative; }
    bool writeReport(const QString& name, const QStringList& lines) const {
        return TextReportTemplate::WriteLines(path("RPR/" + name), lines);
    }
    QStringList readLines(const QString& relative) const {
        return TextReportTemplate::ReadLines(path(relative));
    }
    // A dialog loaded on a report, not shown.
    std::unique_ptr<TFFilitre> dialog(const QString& name) const {
        auto form = std::make_unique<TFFilitre>();
        form->create();
        form->setReportName(name);
        form->ParseRprFile();
        return form;
    }
    // The first column of every row the SQL gives on the module's connection; a failing SQL
    // gives its error message.
    QStringList column(const QString& sql) const {
        TDDSet ds;
        ds.setConnection(fsdm->DB);
        ds.ParamCheck = false;
        ds.setCommandText(sql);
        QStringList out;
        try {
            ds.Open();
            for (ds.First(); !ds.Eof(); ds.Next())
                out << ds.Fields(0)->AsString();
        } catch (const std::exception& e) {
            out = QStringList{QStringLiteral("error: ") + QString::fromUtf8(e.what())};
        }
        return out;
    }
};

// Runs f and returns the message of the EUserError it raised; empty when none.
inline QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EUserError& e) {
        return e.message();
    }
    return {};
}

} // namespace reportquerytest
