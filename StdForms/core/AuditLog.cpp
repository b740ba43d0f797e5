#include "AuditLog.h"

#include "Clock.h"
#include "DbParameters.h"
#include "SqlText.h"
#include "TFSDM.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

QString AuditLogSql(const QString& table, const QString& recordNo, const QString& action,
                    const QString& change, const QDateTime& at) {
    QString text = VisibleNul(change);
    text.remove(u'\'');
    text.remove(u'"');
    text = text.left(100);
    QString userCode = FSDM ? FSDM->UserCode : QString();
    QString user = userCode.left(5) + u'(' + ComputerName().left(8) + u')';
    QStringList values{SqlDate(at.date()),
                       QuoteSql(Workstation().timeText(at.time())),
                       QuoteSql(VisibleNul(table)),
                       QuoteSql(VisibleNul(user)),
                       QuoteSql(VisibleNul(action.left(25))),
                       QuoteSql(VisibleNul(recordNo)),
                       QuoteSql(text)};
    return "INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK) VALUES  (" +
           values.join(u',') + ")";
}

void AuditLog(const QString& table, const QString& recordNo, const QString& action, const QString& change) {
    if (!FSDM) return;
    try {
        FSDM->DB->Execute(AuditLogSql(table, recordNo, action, change, ClockNow()));
    } catch (const std::exception& e) {
        Ui().showMessage(ExceptionMessage(e));
    }
}
