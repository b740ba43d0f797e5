#include "FormDesignStore.h"

#include "DesignClassRegistry.h"
#include "Errors.h"
#include "FormDesignLoader.h"
#include "FormDesignRow.h"
#include "LabelCaptions.h"
#include "ScriptApi.h"
#include "ScriptEventBroker.h"
#include "SqlDialect.h"
#include "TDDSet.h"
#include "TMDesigner.h"
#include "TMScripter.h"
#include "TMorvaneDB.h"
#include "TextFile.h"
#include "Translate.h"

#include <QRegularExpression>
#include <QSet>
#include <QWidget>

bool FormDesignStore::skipped(const QWidget* control) const {
    return !FormDesignRow::Storable(control, m_form);
}

void FormDesignStore::collect(QWidget* control, QList<QWidget*>& out) const {
    if (skipped(control) || out.contains(control)) return;
    out << control;
    // Into what holds controls of the design; a composite's children (a grid's view, its
    // filter box) are its own parts, never rows of their own.
    if (!TMDesigner::HoldsControls(control)) return;
    for (QObject* c : control->children())
        if (c->isWidgetType() && !static_cast<QWidget*>(c)->isWindow())
            collect(static_cast<QWidget*>(c), out);
}

QList<FormDesignRow> FormDesignStore::checkedRows(const QList<QWidget*>& controls,
                                                  const TDataSet* table) const {
    QList<QWidget*> all;
    for (QWidget* c : controls)
        collect(c, all);
    const QString formName = m_form->objectName();
    // Everything is checked before anything is written: the server would refuse a long text
    // only when its row is posted, after the rows before it.
    QList<FormDesignRow> designed;
    for (QWidget* c : all) {
        FormDesignRow row = FormDesignRow::FromControl(c, formName);
        if (const QString column = row.TooLongColumn(table); !column.isEmpty())
            throw EUserError(
                Translate(QStringLiteral("Tasarım kaydedilemedi: %1 kontrolünün %2 değeri sütuna sığmıyor."))
                    .arg(c->objectName(), column));
        designed << row;
    }
    return designed;
}

void FormDesignStore::openRows(TDDSet& rows) const {
    rows.setConnection(m_connection);
    rows.eNotSetNumFZero = true; // columns the designer does not set stay NULL
    rows.setCommandText("SELECT * FROM FORMDETAY WHERE FORMDETAY.FORMADI = " +
                        QuoteSql(m_form->objectName()));
    rows.Open();
}

void FormDesignStore::writeRows(TDDSet& rows, const QList<FormDesignRow>& designed) {
    for (const FormDesignRow& row : designed) {
        if (rows.Locate(QStringLiteral("OBJEADI"), row.value(QStringLiteral("OBJEADI")), loCaseInsensitive))
            rows.Edit();
        else
            rows.Append();
        row.WriteTo(&rows);
        rows.Post();
    }
}

void FormDesignStore::inTransaction(const std::function<void()>& work) {
    const bool own = !m_connection->InTransaction();
    if (own) m_connection->BeginTrans(true);
    try {
        work();
        if (own) m_connection->CommitTrans();
    } catch (...) {
        if (own) m_connection->RollbackTrans();
        throw;
    }
}

void FormDesignStore::SaveControlRows(const QList<QWidget*>& controls) {
    TDDSet rows;
    openRows(rows);
    const QList<FormDesignRow> designed = checkedRows(controls, &rows);
    if (designed.isEmpty()) return;
    inTransaction([&] { writeRows(rows, designed); });
}

void FormDesignStore::SaveDesign(const QStringList& deleted, const QList<QWidget*>& changed,
                                 const QString& script, TMScripter* scripter) {
    // All of it or nothing: a refused row must not leave the deletions (or anything) done.
    QList<FormDesignRow> designed;
    {
        TDDSet table;
        openRows(table);
        designed = checkedRows(changed, &table);
    }
    inTransaction([&] {
        DeleteRemovedObjects(deleted);
        // Read after the deletions: a control deleted and placed again under its name gets a
        // new row.
        TDDSet rows;
        openRows(rows);
        writeRows(rows, designed);
        saveLabelCaptions(designed);
        SaveScript(script, scripter);
        SaveWindowState();
    });
}

void FormDesignStore::saveLabelCaptions(const QList<FormDesignRow>& designed) {
    // The loader lets a caption editor's entry win over a row's caption: a caption saved here
    // goes into that entry too, where there is one.
    const QString form = QuoteSql(m_form->objectName());
    const DbResult row = m_connection->Query("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI=" + form);
    if (row.rowCount() == 0) return;
    const QString before = row.value(0, 0).toString();
    QString entries = before;
    for (const FormDesignRow& r : designed) {
        const QString name = r.text(QStringLiteral("OBJEADI"));
        if (!r.has(QStringLiteral("CAPTION")) || FindLabelEntry(entries, name) < 0) continue;
        entries = RemoveLabelEntry(entries, name) + name + QLatin1Char('=') +
                  r.text(QStringLiteral("CAPTION")) + QLatin1Char(';');
    }
    if (entries != before)
        m_connection->Execute("UPDATE FORMLAR SET ETIKETLER=" + QuoteSql(entries) + " WHERE FORMADI=" + form);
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
    // Stored texts end their lines with CR LF; the editor's end with LF.
    const QString stored = TextFile::withCrLfBreaks(script);
    m_connection->Execute("UPDATE FORMLAR SET FSCRIPT=" + QuoteSql(stored) + " WHERE FORMADI=" + form);
    m_connection->Execute("UPDATE FORMLAR SET SCRIPTEVENTS=" + QuoteSql(ScriptEventsText(scripter, script)) +
                          " WHERE FORMADI=" + form);
}

QString FormDesignStore::ScriptEventsText(TMScripter* scripter, const QString& script) {
    // The routines the next load will find: a line naming another one would not load. A
    // script that does not compile loads no binding at all; its lines are kept for the script
    // that will.
    if (!scripter) return {};
    // Compiled as the load compiles it: on the form, with the script interface.
    TMScripter check(scripter->formWidget());
    RegisterScriptApi(check);
    check.setSource(script);
    bool compiles = true;
    try {
        check.compile();
    } catch (const std::exception&) {
        compiles = false;
    }
    QString text;
    QSet<QString> bound; // component and event, upper case
    auto add = [&](const QString& line) {
        const QString key = line.section(QLatin1Char(','), 0, 1).toUpper();
        if (bound.contains(key) || (compiles && !check.hasRoutine(line.section(QLatin1Char(','), 2)))) return;
        bound.insert(key);
        text += line + QStringLiteral("\r\n");
    };
    for (const QString& line : ScriptEventsText(scripter).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        add(line);
    // Lines a failed load never bound go back as they were, for a component still on the form.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString& line : scripter->UnboundEvents.split(lineBreak, Qt::SkipEmptyParts))
        if (FormDesignLoader::FindComponent(scripter->formWidget(), line.section(QLatin1Char(','), 0, 0)))
            add(line);
    return text;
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
    QWidget* form = scripter->formWidget();
    for (const ScriptEventBroker::Binding& b : scripter->EventBroker().Bindings()) {
        // A component freed since it was bound leaves nothing a load could bind.
        if (!b.component) continue;
        if (form && b.component != form &&
            FormDesignLoader::FindComponent(form, b.component->objectName()) != b.component)
            continue;
        text += b.component->objectName() + QLatin1Char(',') + b.event + QLatin1Char(',') + b.routine +
                QStringLiteral("\r\n");
    }
    return text;
}
