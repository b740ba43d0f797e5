#include "FormDesignStore.h"

#include "DesignClassRegistry.h"
#include "Errors.h"
#include "FormDesignRow.h"
#include "ScriptEventBroker.h"
#include "SqlDialect.h"
#include "TDDSet.h"
#include "TMScripter.h"
#include "TMorvaneDB.h"
#include "Translate.h"

#include <QWidget>

bool FormDesignStore::skipped(const QWidget* control) const {
    return !control || control->objectName().isEmpty() || control == m_form ||
           control->objectName() == QLatin1String("Panel3") || !control->parentWidget();
}

void FormDesignStore::collect(QWidget* control, QList<QWidget*>& out) const {
    if (skipped(control) || out.contains(control)) return;
    out << control;
    if (!DesignClassRegistry::instance().isWindowed(control)) return;
    for (QObject* c : control->children())
        if (c->isWidgetType() && !static_cast<QWidget*>(c)->isWindow())
            collect(static_cast<QWidget*>(c), out);
}

void FormDesignStore::SaveControlRows(const QList<QWidget*>& controls) {
    QList<QWidget*> all;
    for (QWidget* c : controls)
        collect(c, all);
    if (all.isEmpty()) return;
    const QString formName = m_form->objectName();

    TDDSet rows;
    rows.setConnection(m_connection);
    rows.eNotSetNumFZero = true; // columns the designer does not set stay NULL
    rows.setCommandText("SELECT * FROM FORMDETAY WHERE FORMDETAY.FORMADI = " + QuoteSql(formName));
    rows.Open();

    // Everything is checked before anything is written: the server would refuse a long text
    // only when its row is posted, after the rows before it.
    QList<FormDesignRow> designed;
    for (QWidget* c : all) {
        FormDesignRow row = FormDesignRow::FromControl(c, formName);
        if (const QString column = row.TooLongColumn(&rows); !column.isEmpty())
            throw EUserError(
                Translate(QStringLiteral("Tasarım kaydedilemedi: %1 kontrolünün %2 değeri sütuna sığmıyor."))
                    .arg(c->objectName(), column));
        designed << row;
    }

    const bool own = !m_connection->InTransaction();
    if (own) m_connection->BeginTrans(true);
    try {
        for (const FormDesignRow& row : designed) {
            if (rows.Locate(QStringLiteral("OBJEADI"), row.value(QStringLiteral("OBJEADI")),
                            loCaseInsensitive))
                rows.Edit();
            else
                rows.Append();
            row.WriteTo(&rows);
            rows.Post();
        }
        if (own) m_connection->CommitTrans();
    } catch (...) {
        if (own) m_connection->RollbackTrans();
        throw;
    }
}

void FormDesignStore::DeleteRemovedObjects(const QStringList& names) {
    if (names.isEmpty()) return;
    QStringList quoted;
    for (const QString& n : names)
        quoted << QuoteSql(n);
    m_connection->Execute("DELETE FROM FORMDETAY WHERE FORMADI=" + QuoteSql(m_form->objectName()) +
                          " AND OBJEADI IN (" + quoted.join(QLatin1Char(',')) + ") ");
}

void FormDesignStore::SaveScript(const QString& script, TMScripter* scripter) {
    const QString form = QuoteSql(m_form->objectName());
    m_connection->Execute("UPDATE FORMLAR SET FSCRIPT=" + QuoteSql(script) + " WHERE FORMADI=" + form);
    m_connection->Execute("UPDATE FORMLAR SET SCRIPTEVENTS=" + QuoteSql(ScriptEventsText(scripter)) +
                          " WHERE FORMADI=" + form);
}

void FormDesignStore::SaveWindowState() {
    const QString form = QuoteSql(m_form->objectName());
    if (m_form->isMaximized())
        m_connection->Execute("UPDATE FORMLAR SET WSTATE=2 WHERE FORMADI=" + form);
    else
        m_connection->Execute("UPDATE FORMLAR SET WSTATE=1,WIDTH=0" + QString::number(m_form->width()) +
                              ",HEIGHT=0" + QString::number(m_form->height()) + " WHERE FORMADI=" + form);
}

QString FormDesignStore::ScriptEventsText(TMScripter* scripter) {
    QString text;
    if (!scripter) return text;
    for (const ScriptEventBroker::Binding& b : scripter->EventBroker().Bindings())
        text += (b.component ? b.component->objectName() : b.componentName) + QLatin1Char(',') + b.event +
                QLatin1Char(',') + b.routine + QStringLiteral("\r\n");
    return text;
}
