#pragma once
// A program folder with a database made from the template file, the shared data module on it,
// the forms library registered and a scripted user: the framework's message form answered from
// a queue, every other modal form handed to the test's handler for that form's class.
#include "AppHome.h"
#include "Clock.h"
#include "FormsLibrary.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TFConfirmMsgForm.h"
#include "TFSDM.h"
#include "TFormML.h"
#include "TypeText.h"
#include "WorkstationFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace accesstest {

using testsupport::typeText;

using testsupport::TemplateDatabase;

class AccessUi : public ScriptedUiServices {
public:
    QStringList infos;      // texts of the message form
    QList<int> confirms;    // its answers; OK (Yes) when none is left
    QStringList shownForms; // objectNames of the other modal forms, in order
    // By the form's objectName ("FLogin"); no handler: the form is cancelled.
    QHash<QString, std::function<int(TFormML*)>> handlers;
    std::function<int()> onChooseDatabase;

    int runModal(QDialog* dialog) override {
        if (auto* msg = qobject_cast<TFConfirmMsgForm*>(dialog)) {
            infos << msg->MessageText;
            return confirms.isEmpty() ? mrOk : confirms.takeFirst();
        }
        shownForms << dialog->objectName();
        auto* form = qobject_cast<TFormML*>(dialog);
        auto h = handlers.value(dialog->objectName());
        if (!form || !h) return mrCancel;
        QPointer<TFormML> guard(form);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog)) qWarning("form not exposed");
        const int r = h(form);
        if (!guard) return r;
        dialog->hide();
        return form->ModalResult() ? form->ModalResult() : r;
    }
    int chooseDatabase() override {
        ScriptedUiServices::chooseDatabase();
        return onChooseDatabase ? onChooseDatabase() : mrCancel;
    }
    // Error boxes and plain messages.
    QStringList errors() const {
        QStringList out;
        for (const auto& c : calls())
            if (c.kind == QLatin1String("messageBox") || c.kind == QLatin1String("showMessage"))
                out << c.text;
        return out;
    }
};

struct AccessFixture {
    QTemporaryDir home;
    QString db;
    AccessUi ui;
    std::unique_ptr<TFSDM> fsdm;
    QStringList statements; // every statement the main connection ran

    // odbc: the main connection goes through the SQLite ODBC driver.
    explicit AccessFixture(bool odbc = false) {
        ResetGlobals();
        DestroyConfigCache();
        Workstation() = WorkstationFormat();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        if (!testsupport::CopyTemplateDatabase(home.path(), &db)) qFatal("no template database");
        exec("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES ('GENEL','Genel "
             "Grup',7,1),('MUTFAK','Mutfak',2,1);"
             "INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI,GRUBU,DIL,YGRUBU) VALUES"
             " ('ALI','Ali Veli','KUŞ',3,NULL,'TR',0),"
             " ('AYSE','Ayşe Kaya','GÜL',1,'GENEL','EN',NULL),"
             " ('CAN','Can Demir','294',5,'MUTFAK','TURKISH',0)");
        SetUi(&ui);
        IsSqlServer = false;
        RightsActive = false;
        LanguageCode = QStringLiteral("tr");
        fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString(odbc ? QStringLiteral("Provider=MSDASQL;Driver=SQLite3;Database=") + db
                                           : QStringLiteral("Provider=SQLite;Data Source=") + db);
        auto will = fsdm->DB->WillExecute;
        fsdm->DB->WillExecute = [this, will](TMorvaneDB& c, const QString& sql) {
            statements << sql;
            if (will) will(c, sql);
        };
        RegisterFormsLibrary();
    }
    ~AccessFixture() {
        // Forms own top-level widgets of their own (menus): each is looked at only while alive.
        QList<QPointer<QWidget>> left;
        for (QWidget* w : QApplication::topLevelWidgets())
            left << w;
        for (const QPointer<QWidget>& w : left)
            if (w && qobject_cast<TFormML*>(w.data()) && !qobject_cast<TFConfirmMsgForm*>(w.data()))
                delete w.data();
        fsdm.reset();
        TMorvaneDB::SetBackendFactory(nullptr);
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }

    void exec(const QString& sql) const { QVERIFY2(testsupport::ExecSqlite(db, sql), qPrintable(sql)); }
    QString scalar(const QString& sql) const { return testsupport::SqliteValue(db, sql).toString(); }
    QVariant value(const QString& sql) const { return testsupport::SqliteValue(db, sql); }
    void setConfig(const QString& section, const QString& key, const QString& value) {
        WriteConfig(section, key, value);
    }
    // Every file under the program folder holding text (the database, logs, settings).
    bool anyFileContains(const QByteArray& needle) const {
        QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle)) return true;
        }
        return false;
    }
};

} // namespace accesstest
