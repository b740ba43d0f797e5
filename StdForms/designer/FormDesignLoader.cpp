#include "FormDesignLoader.h"

#include "ControlProperties.h"
#include "DesignClassRegistry.h"
#include "Errors.h"
#include "FormDesignRow.h"
#include "LabelCaptions.h"
#include "ScriptEventBroker.h"
#include "SqlDialect.h"
#include "TADODataSet.h"
#include "TDataSource.h"
#include "TMDesigner.h"
#include "TMScripter.h"
#include "TMorvaneDB.h"
#include "TMorvaneDesigner.h"
#include "TcxDBComboBox.h"
#include "TcxDBLookupComboBox.h"
#include "TcxDataBinding.h"
#include "TcxEditProperties.h"
#include "Translate.h"
#include "TranslateForm.h"
#include "UiServices.h"

#include <QHash>
#include <QQueue>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QWidget>

#include <algorithm>

namespace {

// Every component of the form breadth first, as they are found by name; what the designer
// owns is its own. The visitor returns true to stop.
template <class Visit> void walkComponents(QWidget* form, Visit visit) {
    QQueue<QObject*> queue;
    for (QObject* c : form->children())
        queue.enqueue(c);
    while (!queue.isEmpty()) {
        QObject* o = queue.dequeue();
        if (qobject_cast<TMorvaneDesigner*>(o)) continue;
        if (visit(o)) return;
        for (QObject* c : o->children())
            queue.enqueue(c);
    }
}

} // namespace

class FormDesignLoader::NameIndex {
public:
    explicit NameIndex(QWidget* form) {
        walkComponents(form, [this](QObject* o) {
            add(o);
            return false;
        });
    }
    // The first found of a name wins, as with the walk.
    void add(QObject* o) {
        if (o->objectName().isEmpty()) return;
        const QString key = o->objectName().toCaseFolded();
        if (!m_byName.contains(key)) m_byName.insert(key, o);
    }
    QObject* find(const QString& name) const { return m_byName.value(name.toCaseFolded()); }

private:
    QHash<QString, QObject*> m_byName;
};

FormDesignLoader::FormDesignLoader(QWidget* form, TMorvaneDesigner* designer)
    : m_form(form), m_designer(designer) {}

QObject* FormDesignLoader::FindComponent(QWidget* form, const QString& name) {
    if (!form || name.isEmpty()) return nullptr;
    QObject* found = nullptr;
    walkComponents(form, [&](QObject* o) {
        if (o->objectName().compare(name, Qt::CaseInsensitive) != 0) return false;
        found = o;
        return true;
    });
    return found;
}

QObject* FormDesignLoader::find(const QString& name) const {
    if (!m_index || name.isEmpty()) return FindComponent(m_form, name);
    return m_index->find(name);
}

void FormDesignLoader::LoadDesign(TMorvaneDB* connection) {
    if (!connection) {
        Ui().showMessage(QStringLiteral("Connection not defined."));
        return;
    }
    const DbResult result = connection->Query("SELECT * FROM FORMDETAY WHERE FORMDETAY.FORMADI = " +
                                              QuoteSql(m_form->objectName()));
    QList<FormDesignRow> rows;
    for (qsizetype r = 0; r < result.rowCount(); ++r)
        rows << FormDesignRow::FromResult(result, r);
    applyRows(rows);
    applyLabelCaptions(connection);
    loadScript(connection, m_designer ? m_designer->Scripter() : nullptr);
    reportFailures();
}

void FormDesignLoader::applyLabelCaptions(TMorvaneDB* connection) {
    // A caption given with the caption editor (FORMLAR.ETIKETLER) wins over a design row's:
    // the design save keeps such an entry up to date, so the two never disagree on purpose.
    const DbResult row =
        connection->Query("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI=" + QuoteSql(m_form->objectName()));
    if (row.rowCount() == 0) return;
    for (const auto& [name, caption] : ParseLabelEntries(row.value(0, 0).toString()))
        if (QObject* o = FindComponent(m_form, name)) SetComponentCaption(o, caption);
}

void FormDesignLoader::ApplyRows(const QList<FormDesignRow>& rows) {
    applyRows(rows);
    reportFailures();
}

void FormDesignLoader::LoadScript(TMorvaneDB* connection, TMScripter* scripter) {
    loadScript(connection, scripter);
    reportFailures();
}

void FormDesignLoader::reportFailures() {
    if (m_failures.isEmpty()) return;
    // Damaged rows come by the thousand: one box, never one per row.
    constexpr int shown = 10;
    QString text = Translate(QStringLiteral("%1 formunun tasarımında %2 kayıt yüklenemedi ve atlandı:"))
                       .arg(m_form->objectName())
                       .arg(m_failures.size());
    for (int i = 0; i < m_failures.size() && i < shown; ++i)
        text += QLatin1Char('\n') + m_failures[i];
    if (m_failures.size() > shown)
        text += QLatin1Char('\n') +
                Translate(QStringLiteral("... ve %1 tane daha.")).arg(m_failures.size() - shown);
    m_failures.clear();
    HandleException(std::make_exception_ptr(EUserError(text)));
}

void FormDesignLoader::applyRows(const QList<FormDesignRow>& rows) {
    NameIndex index(m_form);
    m_index = &index;
    const auto done = qScopeGuard([this] { m_index = nullptr; });
    // Only rows that were made or found go on to the parent and tab-order passes.
    QList<FormDesignRow> applied;
    for (const FormDesignRow& row : rows) {
        try {
            createDesignedComponent(row);
            applied << row;
        } catch (const std::exception& e) {
            // A row that cannot be made or bound is told (once, with the others at the end)
            // and the others still come.
            m_failures << ExceptionMessage(e);
        }
    }
    // Parents after every creation, so a row may name a parent a later row makes.
    applyParents(applied);
    // Tab orders once every control sits in its parent: an order counts among siblings, and
    // the lowest place goes first so each one set leaves those before it where they are.
    QList<QPair<int, QWidget*>> places;
    for (const FormDesignRow& row : std::as_const(applied)) {
        auto* w = qobject_cast<QWidget*>(find(row.text(QStringLiteral("OBJEADI"))));
        const int place = FormDesignRow::TabPlace(row);
        if (w && place >= 0 && DesignClassRegistry::instance().isWindowed(w)) places << qMakePair(place, w);
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [place, w] : std::as_const(places))
        ControlProperties::SetTabOrder(w, place);
}

QObject* FormDesignLoader::createDesignedComponent(const FormDesignRow& row) {
    const QString name = row.text(QStringLiteral("OBJEADI"));
    QObject* component = find(name);
    // Rows the save never writes (the form, its design root, a composite's own parts), as a
    // hand-edited table may hold them, are refused by the save's own rule.
    const auto* existing = qobject_cast<QWidget*>(component);
    if (!FormDesignRow::StorableName(name, m_form) ||
        (existing && !FormDesignRow::Storable(existing, m_form)) ||
        (existing && m_designer && existing == m_designer->Root()))
        throw EUserError(Translate(QStringLiteral("%1: bu bileşenin tasarımı saklanamaz")).arg(name));
    if (!component) {
        const QString cls = row.text(QStringLiteral("CLASSNAME"));
        const DesignClassRegistry::ControlClass* c = DesignClassRegistry::instance().findControl(cls);
        if (!c) {
            // Every class a design can hold is registered at start-up: a name that is none
            // is a damaged row, told rather than dropped without a word.
            throw EUserError(QStringLiteral("%1: %2 sınıfı tanımlı değil").arg(name, cls));
        }
        QWidget* w = c->create(m_form);
        w->setObjectName(name);
        // Made from a row, not declared by the form: the designer may delete and rename it.
        TMDesigner::MarkDesigned(w);
        if (m_index) m_index->add(w);
        component = w;
        applyDataBinding(w, row);
    }
    if (auto* w = qobject_cast<QWidget*>(component)) applyLayout(w, row);
    return component;
}

void FormDesignLoader::applyDataBinding(QObject* component, const FormDesignRow& row) {
    if (FormDesignRow::HasPublishedProperty(component, "DataBinding")) {
        auto* binding = qobject_cast<TcxDataBinding*>(component->property("DataBinding").value<QObject*>());
        if (binding) {
            const QString field = row.text(QStringLiteral("ALANADI"));
            binding->setDataField(field);
            const QString sourceName = row.text(QStringLiteral("TABLOADI"));
            if (auto* source = qobject_cast<TDataSource*>(find(sourceName));
                source && !sourceName.isEmpty()) {
                TDataSet* ds = source->DataSet();
                const QString fieldClass = row.text(QStringLiteral("ALANTIPI"));
                if (ds && !ds->FindField(field) && DesignClassRegistry::instance().findField(fieldClass))
                    addMissingField(ds, row, fieldClass);
                binding->setDataSource(source);
            }
        }
    }
    if (auto* combo = qobject_cast<TcxDBComboBox*>(component)) {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
        QStringList items = row.text(QStringLiteral("SECIMLISTESI")).split(lineBreak);
        // A list text ends with a line break: no empty item after it.
        if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
        combo->Properties()->setItems(items);
    }
    if (auto* lookup = qobject_cast<TcxDBLookupComboBox*>(component)) {
        TDataSource* list = nullptr;
        const QString listName = row.text(QStringLiteral("LVERIKAYNAGI"));
        if (!listName.isEmpty()) list = qobject_cast<TDataSource*>(find(listName));
        const QString sql = row.text(QStringLiteral("LTABLOSQL"));
        if (!list && !sql.isEmpty() && m_designer) {
            auto* ds = new TADODataSet(m_designer);
            TMDesigner::MarkDesigned(ds);
            TMorvaneDesigner::MakeUniqueName(ds);
            ds->setConnection(m_designer->Connection());
            ds->setCommandText(sql);
            ds->Open();
            list = new TDataSource(m_designer);
            TMDesigner::MarkDesigned(list);
            TMorvaneDesigner::MakeUniqueName(list);
            list->setDataSet(ds);
        }
        lookup->Properties()->setListSource(list);
        if (list && list->DataSet()) {
            lookup->Properties()->setListFieldNames(row.text(QStringLiteral("LLISTEALANI")));
            lookup->Properties()->setKeyFieldNames(row.text(QStringLiteral("LKEYALANI")));
        }
    }
}

void FormDesignLoader::addMissingField(QObject* dataSetObject, const FormDesignRow& row,
                                       const QString& fieldClass) {
    auto* ds = static_cast<TDataSet*>(dataSetObject);
    if (ds->FieldCount() == 0) return;
    TField* f = DesignClassRegistry::instance().findField(fieldClass)->create(ds);
    const QString field = row.text(QStringLiteral("ALANADI"));
    f->setObjectName(ds->objectName() + field);
    f->setDisplayLabel(row.text(QStringLiteral("ALANETIKETI")));
    f->Size = row.integer(QStringLiteral("ALANUZUNLUK"));
    f->FieldName = field;
    ds->AddField(f);
}

void FormDesignLoader::applyLayout(QWidget* control, const FormDesignRow& row) {
    // Through the properties, which hold positions and sizes to what the designer offers: a row
    // from another program's clipboard or a damaged table may hold any number.
    ControlProperties::Set(control, QStringLiteral("Top"), row.integer(QStringLiteral("UST")));
    ControlProperties::Set(control, QStringLiteral("Left"), row.integer(QStringLiteral("SOL")));
    ControlProperties::Set(control, QStringLiteral("Height"), row.integer(QStringLiteral("YUKSEKLIK")));
    ControlProperties::Set(control, QStringLiteral("Width"), row.integer(QStringLiteral("GENISLIK")));
    // Shown or hidden once it sits in its parent.
    m_visible.insert(control, row.value(QStringLiteral("GORUNUR")).toBool());
    if (row.has(QStringLiteral("CAPTION")) && FormDesignRow::HasOwnCaption(control))
        ControlProperties::Set(control, QStringLiteral("Caption"), row.text(QStringLiteral("CAPTION")));
}

void FormDesignLoader::applyParents(const QList<FormDesignRow>& rows) {
    // Each control's parent as its (last) row names it.
    QHash<QWidget*, QWidget*> target;
    QList<QWidget*> controls;
    for (const FormDesignRow& row : rows) {
        auto* control = qobject_cast<QWidget*>(find(row.text(QStringLiteral("OBJEADI"))));
        if (!control || control == m_form) continue;
        QWidget* parent = m_form;
        if (auto* named = qobject_cast<QWidget*>(find(row.text(QStringLiteral("PARENT"))));
            named && named != control && DesignClassRegistry::instance().isWindowed(named))
            parent = named;
        if (!target.contains(control)) controls << control;
        target.insert(control, parent);
    }
    // Parents before their children, whatever the order of the rows: a control is moved while
    // it carries none of the rows' controls yet, so each move is cheap. The way up from a
    // control follows the new parents, and the present ones where a row names none.
    enum class Seen { OnTheWay, Placed };
    QHash<QWidget*, Seen> seen;
    QList<QWidget*> parentsFirst;
    for (QWidget* start : std::as_const(controls)) {
        for (;;) {
            QList<QWidget*> way;
            QWidget* w = start;
            while (w && w != m_form && !seen.contains(w)) {
                seen.insert(w, Seen::OnTheWay);
                way << w;
                const auto t = target.constFind(w);
                w = t != target.constEnd() ? *t : w->parentWidget();
            }
            if (const auto at = seen.constFind(w); at != seen.constEnd() && *at == Seen::OnTheWay) {
                // Rows that put a control inside itself: the last control on the way that a
                // row moves goes on the form instead, so none leaves it.
                for (qsizetype i = way.size() - 1; i >= 0; --i)
                    if (target.contains(way[i])) {
                        target.insert(way[i], m_form);
                        break;
                    }
                for (QWidget* x : std::as_const(way))
                    seen.remove(x);
                continue;
            }
            for (qsizetype i = way.size() - 1; i >= 0; --i) {
                seen.insert(way[i], Seen::Placed);
                if (target.contains(way[i])) parentsFirst << way[i];
            }
            break;
        }
    }
    // What a row laid out says, else as the control was before it moved.
    QHash<QWidget*, bool> keep;
    for (QWidget* c : std::as_const(parentsFirst))
        if (!m_visible.contains(c)) keep.insert(c, !c->isHidden());
    for (QWidget* c : std::as_const(parentsFirst))
        if (QWidget* parent = target.value(c); c->parentWidget() != parent) c->setParent(parent);
    // Children first: each is only marked, and showing the outermost shows its tree once.
    for (qsizetype i = parentsFirst.size() - 1; i >= 0; --i) {
        QWidget* c = parentsFirst[i];
        if (const auto v = m_visible.constFind(c); v != m_visible.constEnd())
            ControlProperties::SetVisible(c, *v);
        else
            c->setVisible(keep.value(c));
    }
    m_visible.clear();
}

void FormDesignLoader::loadScript(TMorvaneDB* connection, TMScripter* scripter) {
    if (!connection || !scripter) return;
    const DbResult row =
        connection->Query("SELECT * FROM FORMLAR WHERE FORMADI=" + QuoteSql(m_form->objectName()));
    if (row.rowCount() == 0) return;
    const QString script = row.value(0, row.columnIndex(QStringLiteral("FSCRIPT"))).toString();
    const QString events = row.value(0, row.columnIndex(QStringLiteral("SCRIPTEVENTS"))).toString();
    // Held until bound: a script that does not compile leaves them for the design save, which
    // must not lose them.
    scripter->UnboundEvents = events;
    if (!script.isEmpty()) {
        scripter->setSource(script);
        scripter->compile();
    }
    if (!events.isEmpty()) m_failures << BindScriptEvents(m_form, events, scripter);
    scripter->UnboundEvents.clear();
}

QStringList FormDesignLoader::BindScriptEvents(QWidget* form, const QString& text, TMScripter* scripter) {
    QStringList skipped;
    ScriptEventBroker& broker = scripter->EventBroker();
    broker.UnbindAll();
    const NameIndex index(form);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString& line : text.split(lineBreak)) {
        if (line.trimmed().isEmpty()) continue;
        const qsizetype first = line.indexOf(QLatin1Char(','));
        const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(','), first + 1);
        const QString component = line.left(first < 0 ? line.size() : first);
        const QString event =
            first < 0 ? QString() : line.mid(first + 1, second < 0 ? -1 : second - first - 1);
        const QString routine = second < 0 ? QString() : line.mid(second + 1);
        QObject* target = index.find(component);
        if (!target) {
            if (component.compare(form->objectName(), Qt::CaseInsensitive) != 0)
                skipped << line + QStringLiteral(": ") +
                               Translate(QStringLiteral("%1 bileşeni formda yok")).arg(component);
            continue;
        }
        // One stale line (a routine taken out of the script) must not cost the form the others.
        try {
            const ScriptRoutineInfo info = scripter->routineInfo(routine);
            broker.Bind(target, event, info.name, info.inheritedAt());
        } catch (const std::exception& e) {
            skipped << line + QStringLiteral(": ") + ExceptionMessage(e);
        }
    }
    return skipped;
}

void FormDesignLoader::WalkComponents(QWidget* form, const std::function<bool(QObject*)>& visit) {
    if (form) walkComponents(form, visit);
}
