#pragma once
// A program folder with a database made from the template file and a small sales table, the
// shared data module on it, the reports library registered and a scripted user: the
// framework's message form answered from a queue, the chart form handed to the test.
#include "AppHome.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "ReportsLibrary.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFConfirmMsgForm.h"
#include "TFGrafik.h"
#include "TFSDM.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace charttest {

class ChartUi : public ScriptedUiServices {
public:
    QStringList infos;   // texts of the message form
    QList<int> confirms; // its answers; OK (Yes) when none is left
    std::function<void(TFGrafik*)> onChart;

    int runModal(QDialog* dialog) override {
        if (auto* msg = qobject_cast<TFConfirmMsgForm*>(dialog)) {
            infos << msg->MessageText;
            return confirms.isEmpty() ? mrOk : confirms.takeFirst();
        }
        auto* chart = qobject_cast<TFGrafik*>(dialog);
        if (!chart || !onChart) return ScriptedUiServices::runModal(dialog);
        QPointer<TFGrafik> guard(chart);
        chart->show();
        if (!QTest::qWaitForWindowExposed(chart)) qWarning("chart not exposed");
        onChart(chart);
        if (guard) chart->hide();
        return mrCancel;
    }
};

struct ChartFixture {
    // Sales by date: four rows, two on one day, given out of date order.
    static constexpr const char* kSales =
        "CREATE TABLE SATIS (SATISID INTEGER PRIMARY KEY, TARIH DATETIME, GUN DATE, SEHIR NVARCHAR(30),"
        " TUTAR FLOAT, ADET INTEGER, NOTLAR NVARCHAR(50));"
        "INSERT INTO SATIS VALUES"
        " (1, '2024-03-05 10:00:00', '2024-03-05', 'İzmir', 120.5, 3, 'a'),"
        " (2, '2024-01-15 09:30:00', '2024-01-15', 'Bursa', 80, 1, 'b'),"
        " (3, '2024-02-20 12:00:00', '2024-02-20', 'İzmir', 40, 2, 'c'),"
        " (4, '2024-01-15 18:00:00', '2024-01-15', 'Ankara', 60, 5, 'd');";

    QTemporaryDir home;
    QString db;
    ChartUi ui;
    std::unique_ptr<TFSDM> fsdm;
    QStringList statements; // every statement the main connection ran

    ChartFixture() {
        ResetGlobals();
        DestroyConfigCache();
        Workstation() = WorkstationFormat();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        if (!testsupport::CopyTemplateDatabase(home.path(), &db)) qFatal("no template database");
        if (!testsupport::ExecSqlite(db, QString::fromUtf8(kSales))) qFatal("no sales table");
        SetUi(&ui);
        IsSqlServer = false;
        RightsActive = false;
        LanguageCode = QStringLiteral("tr");
        fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + db);
        auto will = fsdm->DB->WillExecute;
        fsdm->DB->WillExecute = [this, will](TMorvaneDB& c, const QString& sql) {
            statements << sql;
            if (will) will(c, sql);
        };
        RegisterReportsLibrary();
    }
    ~ChartFixture() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormML*>(w) && !qobject_cast<TFConfirmMsgForm*>(w)) delete w;
        fsdm.reset();
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }

    // As the report query dialog does for its chart output: the report's SQL opened on q,
    // the chart's source pointed at q, the chart form opened by its class name on page 0.
    void openChart(const QString& sql, std::function<void(TFGrafik*)> test) {
        fsdm->q->Close();
        fsdm->q->setCommandText(sql);
        fsdm->q->Open();
        fsdm->dsGrafik->setDataSet(fsdm->q);
        bool ran = false;
        ui.onChart = [&](TFGrafik* form) {
            ran = true;
            test(form);
        };
        QPointer<QWidget> form;
        ShowFormModal(FindFormClass(QStringLiteral("TFGrafik")), form, 0);
        ui.onChart = nullptr;
        QVERIFY2(ran, "the chart form did not open");
    }
    QStringList statementsWith(const QString& part) const {
        QStringList out;
        for (const QString& s : statements)
            if (s.contains(part, Qt::CaseInsensitive)) out << s;
        return out;
    }
};

inline QStringList comboItems(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace charttest
