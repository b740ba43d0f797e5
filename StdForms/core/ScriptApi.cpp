/*
 * Registers with a PascalScripter what scripts can reach: the main form and FSDM as named objects,
 * dataset, connection and field classes, and the routines FCSR, RaporHazirla, FRYazdir, Confirm
 * and an empty inherited. Each bound method casts the call's self to the native type and forwards
 * to it. FCSR reads the form's class from FORMLAR through FSDM's shared query, then opens that
 * class or the generic list form. The report routines go through the runner installed with
 * SetScriptReportRunner and raise while none is installed.
 */
#include "ScriptApi.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "FormRegistry.h"
#include "PascalScripter.h"
#include "ScriptError.h"
#include "ScriptReportRunner.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "Translate.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// A call on a nil or wrongly typed object raises a script EAccessViolation, so every bound lambda
// can use the returned pointer directly.
template <class T> T* selfAs(const ScriptCall& c) {
    T* t = qobject_cast<T*>(c.self);
    if (!t)
        throw ScriptRuntimeError(QStringLiteral("Object reference is nil"),
                                 QStringLiteral("EAccessViolation"));
    return t;
}

// Only a top-level widget whose object name is FMain counts; without one, no FMain object is
// registered for scripts.
QWidget* findMainForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FMain")) return w;
    return nullptr;
}

// The report routines fail inside the script until the reports library has registered.
ScriptReportRunner& reportRunner(const QString& routine, const QString& report) {
    ScriptReportRunner* r = CurrentScriptReportRunner();
    if (!r)
        throw ScriptRuntimeError(Translate(QStringLiteral("%1: '%2' raporu çalıştırılamadı, raporlar bu "
                                                          "programda henüz yok"))
                                     .arg(routine, report));
    return *r;
}

void registerDataSet(PascalScripter& s) {
    ScriptClass& ds = s.defineClass(QStringLiteral("TDataSet"), {}, &TDataSet::staticMetaObject);
    // The field comes back as a script object, so a script can read and set Value on it through
    // the TField class registered below.
    ds.addMethod(QStringLiteral("FieldByName"), 1, 1, [](ScriptCall& c) {
        return ScriptValue::object(selfAs<TDataSet>(c)->FieldByName(c.arg(0).toString()));
    });
    ds.addMethod(QStringLiteral("Open"), 0, 0, [](ScriptCall& c) {
        selfAs<TDataSet>(c)->Open();
        return ScriptValue();
    });
    ds.addMethod(QStringLiteral("Close"), 0, 0, [](ScriptCall& c) {
        selfAs<TDataSet>(c)->Close();
        return ScriptValue();
    });
    ds.addMethod(QStringLiteral("First"), 0, 0, [](ScriptCall& c) {
        selfAs<TDataSet>(c)->First();
        return ScriptValue();
    });
    ds.addMethod(QStringLiteral("Next"), 0, 0, [](ScriptCall& c) {
        selfAs<TDataSet>(c)->Next();
        return ScriptValue();
    });
    // Writing a field needs the record in edit.
    ds.addMethod(QStringLiteral("Edit"), 0, 0, [](ScriptCall& c) {
        selfAs<TDataSet>(c)->Edit();
        return ScriptValue();
    });
    ds.addMethod(QStringLiteral("Post"), 0, 0, [](ScriptCall& c) {
        selfAs<TDataSet>(c)->Post();
        return ScriptValue();
    });
    ds.addMethod(QStringLiteral("Cancel"), 0, 0, [](ScriptCall& c) {
        selfAs<TDataSet>(c)->Cancel();
        return ScriptValue();
    });
    // Eof and RecordCount get no setter, so scripts can only read them.
    ds.addProperty(QStringLiteral("Eof"),
                   [](ScriptCall& c) { return ScriptValue(selfAs<TDataSet>(c)->Eof()); });
    ds.addProperty(QStringLiteral("RecordCount"),
                   [](ScriptCall& c) { return ScriptValue(selfAs<TDataSet>(c)->RecordCount()); });
    // TDDSet defines no members of its own and takes every TDataSet method and property through
    // its parent.
    s.defineClass(QStringLiteral("TDDSet"), QStringLiteral("TDataSet"), &TDDSet::staticMetaObject);
}

} // namespace

void FCSR(const QString& formName, int mode) {
    // Without the data module nothing opens and nothing is raised.
    if (!FSDM) return;
    const SqlDialect& d = DialectFor(*FSDM->DB);
    // A null CLASSNAME falls back to 'T' joined to FORMADI, so a form CARI with no class gives
    // TCARI; the dialect builds the null test and the join for the connected database.
    ExecOrOpenSql(
        QStringLiteral("SELECT ") +
        d.isNull(QStringLiteral("CLASSNAME"), d.concat({QStringLiteral("'T'"), QStringLiteral("FORMADI")})) +
        QStringLiteral("  FROM FORMLAR WHERE FORMADI = ") + QuoteSql(formName));
    TDDSet* q = FSDM->q;
    // The answer is read from FSDM's shared query, and it counts only when that query is open, has
    // a row and has a column.
    const bool found = q->Active() && !q->IsEmpty() && q->FieldCount() > 0;
    const QString className = found ? q->Fields(0)->AsString().trimmed() : QString();
    // TFStdDev, in any letter case, and a missing row both fall through to the generic list form.
    if (found && className.compare(QLatin1String("TFStdDev"), Qt::CaseInsensitive) != 0) {
        const TFormClass formClass = FindFormClass(className);
        if (formClass.isNull())
            throw EUserError(Translate(QStringLiteral("Form sınıfı bu programda yok: ")) + className);
        QPointer<QWidget> form;
        OpenForm(formClass, form, mode, QString(), true);
        return;
    }
    OpenFormByName(formName, mode, true);
}

void RegisterScriptApi(PascalScripter& s) {
    if (QWidget* main = findMainForm()) s.addObject(QStringLiteral("FMain"), main, QStringLiteral("TFMain"));
    if (FSDM) s.addObject(QStringLiteral("FSDM"), FSDM, QStringLiteral("TFSDM"));
    registerDataSet(s);

    // The connection shows scripts what a command needs and nothing else: its connection
    // string carries the database password and must not be read or repointed from a script.
    ScriptClass& db = s.defineClass(QStringLiteral("TMorvaneDB"), {}, &TMorvaneDB::staticMetaObject);
    db.setSealed(true);
    db.addMethod(QStringLiteral("Execute"), 1, 1, [](ScriptCall& c) {
        selfAs<TMorvaneDB>(c)->Execute(c.arg(0).toString());
        return ScriptValue();
    });
    // Connected has only a getter, so a script cannot open or close the connection through it.
    db.addProperty(QStringLiteral("Connected"),
                   [](ScriptCall& c) { return ScriptValue(selfAs<TMorvaneDB>(c)->Connected()); });

    // Takes no arguments and does nothing, so event handlers that call inherited run without
    // error.
    s.addProcedure(QStringLiteral("inherited"), 0, 0, [](ScriptCall&) { return ScriptValue(); });

    ScriptClass& field = s.defineClass(QStringLiteral("TField"), {}, &TField::staticMetaObject);
    field.addProperty(
        QStringLiteral("Value"),
        [](ScriptCall& c) { return ScriptValue::fromVariant(selfAs<TField>(c)->Value()); },
        [](ScriptCall& c) {
            // The setter hands the script's first argument to setValue as a QVariant.
            selfAs<TField>(c)->setValue(c.arg(0).toVariant());
            return ScriptValue();
        });

    s.addProcedure(QStringLiteral("FCSR"), 2, 2, [](ScriptCall& c) {
        FCSR(c.arg(0).toString(), int(c.arg(1).toInt()));
        return ScriptValue();
    });
    s.addProcedure(QStringLiteral("RaporHazirla"), 1, 1, [](ScriptCall& c) {
        const QString name = c.arg(0).toString();
        // Always asks for version 1.0 of the report.
        reportRunner(QStringLiteral("RaporHazirla"), name).RunRprReport(name, QStringLiteral("1.0"));
        return ScriptValue();
    });
    s.addProcedure(QStringLiteral("FRYazdir"), 2, 2, [](ScriptCall& c) {
        const QString name = c.arg(0).toString();
        ScriptReportRunner& runner = reportRunner(QStringLiteral("FRYazdir"), name);
        // A second argument that is not a TDataSet reaches the runner as nullptr through
        // qobject_cast.
        runner.RunFr3Report(name, qobject_cast<TDataSet*>(c.arg(1).toObject()));
        return ScriptValue();
    });
    // Confirm is defined as a function, unlike the procedures above, and returns ConfirmYesNo's
    // answer as a boolean.
    s.addFunction(QStringLiteral("Confirm"), 1, 1,
                  [](ScriptCall& c) { return ScriptValue(ConfirmYesNo(c.arg(0).toString())); });
}
