#pragma once
// A program folder with a database made from the template file (RES with three rows and a
// table of every field kind the designer marks), the shared data module on it, the reports
// library registered and a user who answers the confirmation form from a queue (yes when the
// queue is empty) and whose other dialogs go to a handler.
#include "AppHome.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "ReportsLibrary.h"
#include "ScriptedUiServices.h"
#include "Settings.h"
#include "SqliteFile.h"
#include "TFConfirmMsgForm.h"
#include "TFRaporTas.h"
#include "TFSDM.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace designertest {

class DesignerUi : public ScriptedUiServices {
public:
    QStringList infos;   // every text of the confirmation form, in order
    QList<bool> answers; // yes / no for the questions to come
    std::function<int(QDialog*)> onForm;
    int runModal(QDialog* dialog) override {
        if (auto* msg = qobject_cast<TFConfirmMsgForm*>(dialog)) {
            infos << msg->MessageText;
            return answers.isEmpty() || answers.takeFirst() ? mrOk : mrNo;
        }
        if (onForm) {
            dialog->show();
            const int r = onForm(dialog);
            dialog->hide();
            return r;
        }
        return ScriptedUiServices::runModal(dialog);
    }
    QStringList errors() const {
        QStringList out;
        for (const Call& c : calls())
            if (c.kind == u"messageBox") out << c.text;
        return out;
    }
};

struct DesignerFixture {
    QTemporaryDir home;
    QString db;
    DesignerUi ui;
    std::unique_ptr<TFSDM> fsdm;

    DesignerFixture() {
        ResetGlobals();
        DestroyConfigCache();
        AppHome::set(home.path());
        AppHome::setProgramArgs({});
        testsupport::CopyTemplateDatabase(home.path(), &db);
        exec(QString::fromUtf8(
            "DELETE FROM RES;"
            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA) VALUES (5001,'101','Ali Veli','R',1);"
            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA) VALUES (5002,'102','Ayşe Kaya','I',2);"
            "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA) VALUES (5003,'103','Can Demir','R',3);"
            "CREATE TABLE KINDS (ID INTEGER PRIMARY KEY AUTOINCREMENT, ADI VARCHAR(30), ADET SMALLINT,"
            " FIYAT FLOAT, TUTAR MONEY, TARIH DATETIME, NOTLAR MEMO, GIZLI VARCHAR(5),"
            " COKUZUNALANADI VARCHAR(5), DAR INTEGER, BUYUK BIGINT, EVET BIT);"
            "INSERT INTO KINDS (ADI,ADET,FIYAT,TUTAR,TARIH,NOTLAR,GIZLI,COKUZUNALANADI,DAR,BUYUK,EVET)"
            " VALUES ('a',1,1.5,2.5,'2009-05-12 00:00:00','n','g','u',1,2,1);"));
        SetUi(&ui);
        fsdm = std::make_unique<TFSDM>();
        fsdm->DB->BeforeConnect = nullptr;
        fsdm->DB->setConnectionString("Provider=SQLite;Data Source=" + db);
        RegisterReportsLibrary();
    }
    ~DesignerFixture() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fsdm.reset();
        DestroyConfigCache();
        SetUi(nullptr);
        ResetGlobals();
    }
    bool ok() const { return QFile::exists(db); }
    void exec(const QString& sql) const { testsupport::ExecSqlite(db, sql); }
    QVariant value(const QString& sql) const { return testsupport::SqliteValue(db, sql); }
    QString path(const QString& relative) const { return home.path() + u'/' + relative; }

    // A created designer (freed by the caller or by its close).
    static QPointer<TFRaporTas> designer() {
        QPointer<TFRaporTas> f = new TFRaporTas();
        f->create();
        return f;
    }
};

// Frees a designer now, whether it was closed or not.
inline void dispose(QPointer<TFRaporTas>& f) {
    if (f) FreeForm(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace designertest
