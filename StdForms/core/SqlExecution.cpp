#include "SqlExecution.h"

#include "ActionLog.h"
#include "AppHome.h"
#include "Errors.h"
#include "Settings.h"
#include "SqlText.h"
#include "TFSDM.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QCoreApplication>
#include <QFile>

bool IsSqlQuery(const QString& sql) {
    qsizetype at = sql.indexOf(QLatin1String("SELECT"));
    return at >= 0 && at <= 2;
}

int SqlTimeoutSetting() {
    QString text =
        ReadConfig(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"), QStringLiteral("300"));
    bool ok = false;
    int seconds = text.trimmed().toInt(&ok);
    if (!ok) throw EUserError(QStringLiteral("'%1' geçerli bir tamsayı değil").arg(text));
    return seconds;
}

void AppendSqlActionLog(const QString& sql) {
    if (!SqlActionLog) return;
    QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    QString user = FSDM ? FSDM->UserCode : QString();
    AppendActionLog("SQL" + Workstation().dateText(CurrentProgramDate()),
                    " Program : " + program + " Kullanıcı : " + user + " \"" + sql + " \"");
}

void RunSqlScript(const QString& fileName, TMorvaneDB* connection, bool showErrors) {
    TMorvaneDB* db = connection ? connection : (FSDM ? FSDM->DB : nullptr);
    QFile f(ResolvePath(fileName));
    if (!f.open(QIODevice::ReadOnly)) throw EUserError(QStringLiteral("Dosya açılamadı: %1").arg(fileName));
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QStringList batch;
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("GO"))) {
            batch << line;
            continue;
        }
        try {
            if (!db) throw EUserError(QStringLiteral("Bağlantı yok."));
            db->Execute(batch.join(u'\n'));
        } catch (const std::exception& e) {
            if (showErrors) Ui().showMessage(ExceptionMessage(e));
        }
        batch.clear();
    }
}
