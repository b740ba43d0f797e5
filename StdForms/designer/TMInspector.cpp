/*
 * Builds and drives the inspector grid. Rebuild empties m_rows, fills them from the instance
 * (property rows or event rows, by mode), then puts one value editor per row in column 1. An edit
 * goes from an editor through ApplyValue and SetValue to OnSetValue, then storeValue (bind an
 * event, rename, or write the row), after which refreshValues shows the values again and OnUpdate
 * runs. m_generation stamps each build so an editor of an earlier build writes nothing. m_applying
 * and m_updateCount defer a rebuild asked for mid-edit or inside a Begin/EndUpdate bracket, and
 * m_rebuildPending records it.
 */
#include "TMInspector.h"

#include "ControlProperties.h"
#include "Errors.h"
#include "FormDesignLoader.h"
#include "InspectorComboBox.h"
#include "PublishedEvents.h"
#include "ScriptEventBroker.h"
#include "SqlDialect.h"
#include "TFToolForm.h"
#include "TMDesigner.h"
#include "TMScripter.h"
#include "Translate.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Qt's own classes publish what a designer of this system never sets (palette, geometry,
// style sheets); only the properties of the framework's classes are listed.
bool isQtClass(const QMetaObject* mo) {
    // True for a class name made of 'Q' and then a capital: "QWidget" and "QFrame" match, while a
    // name like "TMPanel" does not.
    const char* n = mo->className();
    return n[0] == 'Q' && n[1] >= 'A' && n[1] <= 'Z';
}

} // namespace

// Two columns, name and value, with fixed 22-pixel rows. The grid itself selects and edits
// nothing: values are edited only in the cell widgets makeEditor puts in column 1.
TMInspector::TMInspector(QWidget* parent) : QWidget(parent), m_grid(new QTableWidget(this)) {
    setObjectName(QStringLiteral("MInspector"));
    m_grid->setObjectName(QStringLiteral("grdProperties"));
    m_grid->setColumnCount(2);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 130);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

TMInspector::~TMInspector() = default;

void TMInspector::SetInstance(QObject* instance) {
    // Text typed for the old instance goes to the old instance before m_instance changes.
    CommitPendingEdit();
    if (m_instance) {
        // Drops the old instance's destroyed hookup; otherwise its later deletion would clear and
        // rebuild the new instance's rows.
        disconnect(m_instance, &QObject::destroyed, this, nullptr);
        m_instance->removeEventFilter(this);
    }
    m_instance = instance;
    if (instance) instance->installEventFilter(this);
    // A deleted control leaves no rows behind that would write to it.
    // (A widget tells before its QPointers clear.)
    if (instance)
        connect(instance, &QObject::destroyed, this, [this] {
            // With m_instance null the rebuild leaves an empty grid (or is deferred while an edit
            // or bracket is open).
            m_instance = nullptr;
            Rebuild();
        });
    Rebuild();
}

void TMInspector::SetMode(int mode) {
    CommitPendingEdit();
    // Any value other than imEvents shows properties, so SetMode(5) is the same as
    // SetMode(imProperties).
    m_mode = mode == imEvents ? imEvents : imProperties;
    Rebuild();
}

void TMInspector::BeginUpdate() {
    ++m_updateCount;
}

void TMInspector::EndUpdate() {
    // An EndUpdate without a BeginUpdate does nothing; only the outermost end rebuilds, and only
    // if something asked for a rebuild in between.
    if (m_updateCount > 0 && --m_updateCount == 0 && m_rebuildPending) Rebuild();
}

QWidget* TMInspector::DesignedForm() const {
    // The designer's form comes first, then the root's window, then the instance's own window; a
    // non-widget instance with neither gives nullptr.
    if (m_designer && m_designer->Form()) return m_designer->Form();
    if (m_root) return m_root->window();
    if (m_instance && m_instance->isWidgetType()) return static_cast<QWidget*>(m_instance.data())->window();
    return nullptr;
}

InspectorRow* TMInspector::Rows(int index) {
    return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
}

int TMInspector::IndexOfPath(const QString& fullPath) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].FullPath().compare(fullPath, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

InspectorRow* TMInspector::RowByPath(const QString& fullPath) {
    return Rows(IndexOfPath(fullPath));
}

QString TMInspector::RowText(int index) const {
    if (index < 0 || index >= m_rows.size()) return {};
    const InspectorRow& row = m_rows[index];
    if (row.kind() == InspectorRow::Event)
        return m_scripter ? m_scripter->EventBroker().RoutineOf(row.Target(), row.FullPath()) : QString();
    return row.ValueText();
}

TMInspector::ButtonType TMInspector::GetButtonType(int index) const {
    if (index < 0 || index >= m_rows.size()) return btNone;
    const InspectorRow& row = m_rows[index];
    ButtonType type = btNone;
    switch (row.kind()) {
    case InspectorRow::Bool:
    case InspectorRow::Enum:
    case InspectorRow::Component:
    case InspectorRow::Event:
        type = btDropDown;
        break;
    default:
        break;
    }
    // A read-only row never gets a button, whatever its kind, and OnGetButtonType is not asked
    // about it.
    if (row.ReadOnly()) return btNone;
    if (OnGetButtonType) OnGetButtonType(index, type);
    return type;
}

QStringList TMInspector::ValuesList(int index) const {
    if (index < 0 || index >= m_rows.size()) return {};
    const InspectorRow& row = m_rows[index];
    QStringList list = row.Choices();
    if (row.kind() == InspectorRow::Event && m_scripter) {
        // An empty entry takes the binding away.
        list << QString();
        for (const ScriptRoutineInfo& r : m_scripter->routines())
            if (!r.isFunction) list << r.name;
    }
    if (OnGetValuesList) OnGetValuesList(index, list);
    return list;
}

void TMInspector::SetValue(int index, QString text) {
    // Stale indexes, read-only rows and a cleared instance are ignored silently.
    if (!m_instance || index < 0 || index >= m_rows.size() || m_rows[index].ReadOnly()) return;
    {
        // Whatever the edit does, the rows are shown again afterwards, built anew when the
        // instance or the mode changed meanwhile.
        auto show = qScopeGuard([this] {
            // Runs even when OnSetValue or storeValue throws, so a refused edit shows the
            // control's real value again.
            if (m_rebuildPending && m_updateCount == 0)
                Rebuild();
            else
                refreshValues();
        });
        // Declared after the guard, so it is undone first: when the guard runs, m_applying is back
        // to its earlier value and a pending Rebuild can go ahead.
        const QScopedValueRollback<bool> applying(m_applying, true);
        // The handler gets the text by reference and may rewrite it before the row stores it.
        if (OnSetValue) OnSetValue(index, text);
        storeValue(index, text);
    }
    // Reached only when nothing threw, after the values are shown again.
    if (OnUpdate) OnUpdate(index);
}

bool TMInspector::ApplyValue(int index, const QString& text) {
    if (m_applying) return false; // a dialog of the first edit took the editor's focus
    bool ok = false;
    // ok stays false when SetValue throws out of the lambda.
    RunGuarded([&] {
        SetValue(index, text);
        ok = true;
    });
    return ok;
}

void TMInspector::storeValue(int index, const QString& text) {
    InspectorRow& row = m_rows[index];
    if (row.kind() == InspectorRow::Event) {
        bindEvent(row.FullPath(), text.trimmed());
        return;
    }
    // Only the instance's own top-level Name renames; a sub-object's "DataBinding.Name" path never
    // equals "Name".
    if (row.FullPath().compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 &&
        row.Target() == m_instance) {
        rename(text.trimmed());
        return;
    }
    row.SetValueText(text, DesignedForm());
    // Tells the tool window which control changed, so that control is saved.
    if (auto* tool = TFToolForm::Current(); tool && m_instance && m_instance->isWidgetType())
        tool->AddChangedControl(static_cast<QWidget*>(m_instance.data()));
}

void TMInspector::rename(const QString& name) {
    QObject* control = m_instance;
    const QString old = control->objectName();
    // An unchanged name returns before the checks, so committing a declared component's own name
    // does not raise.
    if (name == old) return;
    // The form's code uses its own components by name: renaming one would break it.
    if (TMDesigner::IsDeclared(control))
        throw EUserError(Translate(QStringLiteral("%1 formun kendi bileşenidir, adı değiştirilemez. "
                                                  "Görünmemesi için Visible özelliğini False yapın."))
                             .arg(old));
    if (!IsSafeIdentifier(name))
        throw EUserError(Translate(QStringLiteral("'%1' geçerli bir bileşen adı değil")).arg(name));
    if (QWidget* form = DesignedForm()) {
        QObject* other = FormDesignLoader::FindComponent(form, name);
        // Refused when another component already has the name, or the form itself does (compared
        // case-insensitively); finding the control itself is fine.
        if ((other && other != control) || form->objectName().compare(name, Qt::CaseInsensitive) == 0)
            throw EUserError(Translate(QStringLiteral("%1 adında bir bileşen zaten var")).arg(name));
    }
    // The tool window gets the old name after the rename.
    control->setObjectName(name);
    if (auto* tool = TFToolForm::Current(); tool && control->isWidgetType())
        tool->ControlRenamed(static_cast<QWidget*>(control), old);
}

void TMInspector::bindEvent(const QString& event, const QString& routine) {
    if (!m_scripter || !m_instance) return;
    ScriptEventBroker& broker = m_scripter->EventBroker();
    // An empty routine, the blank entry of the drop-down list, removes the binding.
    if (routine.isEmpty()) {
        broker.Unbind(m_instance, event);
    } else {
        if (!IsSafeIdentifier(routine))
            throw EUserError(Translate(QStringLiteral("'%1' geçerli bir yordam adı değil")).arg(routine));
        // The memo is the script being written: the binding resolves against what it holds now.
        if (m_editor) m_scripter->setSource(m_editor->toPlainText());
        // Compiles the memo's text; when the routine is missing it is declared in the source, the
        // memo gets the new source, and the script is compiled again before binding.
        m_scripter->compile();
        if (!m_scripter->hasRoutine(routine)) {
            m_scripter->declareProcedure(routine);
            if (m_editor) m_editor->setPlainText(m_scripter->source());
            m_scripter->compile();
        }
        broker.Bind(m_instance, event, routine);
    }
    // Runs for an unbinding too, with an empty routine name.
    if (auto* tool = TFToolForm::Current()) tool->EventBound(routine);
}

QWidget* TMInspector::ValueEditor(int index) const {
    // Bounded by the grid's row count, which Rebuild keeps equal to m_rows.
    return index >= 0 && index < m_grid->rowCount() ? m_grid->cellWidget(index, 1) : nullptr;
}

void TMInspector::Rebuild() {
    // Inside a bracket or while an edit is being applied, only a note is taken; EndUpdate or
    // SetValue's guard builds later.
    if (m_updateCount > 0 || m_applying) {
        m_rebuildPending = true;
        return;
    }
    CommitPendingEdit();
    m_rebuildPending = false;
    // Editors of the previous build keep their captured generation and stop writing from here on.
    ++m_generation;
    m_rows.clear();
    if (m_instance) {
        if (m_mode == imEvents)
            buildEventRows();
        else
            buildPropertyRows();
    }
    m_grid->clearContents();
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const InspectorRow& row = m_rows[i];
        // Indents by nesting depth: "DataBinding.DataField" has one dot, so three spaces.
        const int depth = int(row.FullPath().count(QLatin1Char('.')));
        auto* item = new QTableWidgetItem(QString(depth * 3, QLatin1Char(' ')) + row.Name());
        if (row.kind() == InspectorRow::Group) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        m_grid->setItem(i, 0, item);
        makeEditor(i);
    }
}

void TMInspector::buildPropertyRows() {
    // The Delphi control properties come first so that, in addPublished, a published property of
    // the same name is not listed twice.
    for (const QString& name : ControlProperties::Names())
        if (ControlProperties::Has(m_instance, name) && !InspectorRow::IsHiddenName(name))
            m_rows << InspectorRow::Control(m_instance, name);
    addPublished(m_instance, QString());
    // Sorting by full path puts a heading such as "DataBinding" just before its
    // "DataBinding.DataField" rows; the stable sort keeps equal paths in insertion order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const InspectorRow& a, const InspectorRow& b) {
        return a.FullPath().compare(b.FullPath(), Qt::CaseInsensitive) < 0;
    });
}

void TMInspector::addPublished(QObject* target, const QString& prefix) {
    // Paths are uppercased for a case-insensitive check; the walk goes from derived to base, so a
    // derived class's property hides a base one of the same name.
    QStringList seen;
    for (const InspectorRow& r : std::as_const(m_rows))
        seen << r.FullPath().toUpper();
    // Stops at the first Qt class in the chain, so only the framework's own properties are listed.
    for (const QMetaObject* mo = target->metaObject(); mo && !isQtClass(mo); mo = mo->superClass()) {
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            const QString path = prefix + QString::fromLatin1(p.name());
            if (!p.isReadable() || InspectorRow::IsHiddenName(path) || seen.contains(path.toUpper()))
                continue;
            seen << path.toUpper();
            // A constant object property is a part of the control (DataBinding, Properties);
            // a writable one names another component (DataSource).
            if (p.metaType().id() == QMetaType::QObjectStar && p.isConstant()) {
                QObject* sub = p.read(target).value<QObject*>();
                // Only one level of sub-objects: an object property inside a sub-object, or a null
                // one, gives no rows.
                if (!sub || !prefix.isEmpty()) continue;
                m_rows << InspectorRow::Heading(sub, path);
                addPublished(sub, path + QLatin1Char('.'));
                continue;
            }
            m_rows << InspectorRow::Published(target, p, prefix);
        }
    }
}

void TMInspector::buildEventRows() {
    QStringList names = PublishedEvents::EventNames(m_instance);
    // Event rows appear in case-insensitive name order.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& n : names)
        m_rows << InspectorRow::EventRow(m_instance, n);
}

void TMInspector::makeEditor(int index) {
    const InspectorRow& row = m_rows[index];
    // Headings have no value editor.
    if (row.kind() == InspectorRow::Group) return;
    if (row.ReadOnly()) {
        // A read-only row shows its text as a plain item, which refreshValues updates.
        m_grid->setItem(index, 1, new QTableWidgetItem(RowText(index)));
        return;
    }
    if (GetButtonType(index) == btDropDown) {
        auto* box = new InspectorComboBox;
        box->setObjectName(row.FullPath());
        // Bool and Enum rows pick from a fixed list; the others are editable, with their list
        // fetched through ValuesList each time it is asked for.
        const bool fixed = row.kind() == InspectorRow::Bool || row.kind() == InspectorRow::Enum;
        box->setEditable(!fixed);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->ValuesList = [this, index] { return ValuesList(index); };
        if (fixed) box->addItems(row.Choices());
        box->setCurrentText(RowText(index));
        connect(box, &QComboBox::activated, this, [this, index, box, gen = m_generation](int at) {
            if (gen == m_generation) ApplyValue(index, box->itemText(at));
        });
        if (QLineEdit* edit = box->lineEdit())
            connect(edit, &QLineEdit::editingFinished, this, [this, index, edit, gen = m_generation] {
                // Leaving the editor without a change writes nothing.
                if (gen == m_generation && edit->text() != RowText(index)) ApplyValue(index, edit->text());
            });
        m_grid->setCellWidget(index, 1, box);
        return;
    }
    auto* edit = new QLineEdit;
    edit->setObjectName(row.FullPath());
    edit->setFrame(false);
    edit->setText(RowText(index));
    // An editor of an earlier build loses its focus while the rows are rebuilt: its text
    // went to its own row before, or is dropped.
    connect(edit, &QLineEdit::editingFinished, this, [this, index, edit, gen = m_generation] {
        if (gen == m_generation && edit->text() != RowText(index)) ApplyValue(index, edit->text());
    });
    m_grid->setCellWidget(index, 1, edit);
}

QLineEdit* TMInspector::lineEditor(int index) const {
    QWidget* w = ValueEditor(index);
    if (auto* box = qobject_cast<QComboBox*>(w)) return box->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

void TMInspector::CommitPendingEdit() {
    if (m_applying || !m_instance) return;
    for (int i = 0; i < m_rows.size(); ++i) {
        QLineEdit* edit = lineEditor(i);
        // Only what the user typed: a row whose control changed under it is no edit.
        if (!edit || !edit->isModified()) continue;
        edit->setModified(false); // once: a refused value is not tried again on the next build
        if (edit->text() != RowText(i)) ApplyValue(i, edit->text());
        // Commits only the first modified row found.
        return;
    }
}

bool TMInspector::eventFilter(QObject* watched, QEvent* event) {
    // Only moves and resizes of the instance itself refresh the values; a row the user is typing
    // in is kept.
    if (watched == m_instance && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        refreshValues(true);
    return QWidget::eventFilter(watched, event);
}

void TMInspector::refreshValues(bool keepPending) {
    for (int i = 0; i < m_rows.size(); ++i) {
        // With keepPending, a row with unsaved typing keeps its text.
        if (QLineEdit* line = lineEditor(i); keepPending && line && line->isModified()) continue;
        QWidget* w = ValueEditor(i);
        const QString text = RowText(i);
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            const QSignalBlocker block(box);
            if (box->isEditable()) {
                box->setEditText(text);
            } else {
                // A text not in the list gives index -1, which leaves the box showing nothing.
                box->setCurrentIndex(box->findText(text));
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            const QSignalBlocker block(edit);
            edit->setText(text);
        } else if (QTableWidgetItem* item = m_grid->item(i, 1)) {
            item->setText(text);
        }
    }
}
