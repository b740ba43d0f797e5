#include "TFFieldList.h"

#include "ControlProperties.h"
#include "DesignClassRegistry.h"
#include "Errors.h"
#include "FieldListTree.h"
#include "FormDesignLoader.h"
#include "TDataSource.h"
#include "TFFieldProperty.h"
#include "TFToolForm.h"
#include "TMorvaneDesigner.h"
#include "TcxDataBinding.h"
#include "TcxLabel.h"
#include "Translate.h"
#include "TurkishText.h"
#include "UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>

#include <memory>

namespace {
QPointer<TFFieldList> g_fieldList;
// The open field lists in the order they took over a designer's handlers: each one keeps the
// handlers of the one before it.
QList<TFFieldList*> g_hookOrder;

// The rule of MakeUniqueName, with the designed form as owner: a control dropped into a panel
// is still one of the form's components, and its name must be free among all of them, not
// only among the panel's children.
bool makeUniqueFormName(QWidget* form, QObject* component) {
    const QString name =
        TMDesigner::UniqueNameIn(form, QString::fromLatin1(component->metaObject()->className()));
    if (name.isEmpty()) return false;
    component->setObjectName(name);
    return true;
}
} // namespace

TFFieldList::TFFieldList(QWidget* owner, TMorvaneDesigner* designer) : TFormML(owner), m_designer(designer) {
    setObjectName(QStringLiteral("FFieldList"));
    setWindowTitle(QStringLiteral("Alan Listesi"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    if (designer) m_designedForm = designer->OwnerForm();
    g_fieldList = this;
}

TFFieldList::~TFFieldList() {
    // Freed with the tool window while still open: the designer must not keep our handlers.
    unhookRoot();
}

TFFieldList* TFFieldList::Current() {
    return g_fieldList;
}

TFFieldList* TFFieldList::Open(QWidget* owner, TMorvaneDesigner* designer) {
    auto* list = new TFFieldList(owner, designer);
    list->create();
    list->show();
    return list;
}

void TFFieldList::buildComponents() {
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setClearButtonEnabled(true);
    NBar = new FieldListTree(this);
    NBar->setObjectName(QStringLiteral("NBar"));
    chkBaslik = new QCheckBox(QStringLiteral("Başlıkları Oluştur"), this);
    chkBaslik->setObjectName(QStringLiteral("chkBaslik"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(txtSearch);
    layout->addWidget(NBar, 1);
    layout->addWidget(chkBaslik);
    resize(220, 420);

    connect(txtSearch, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { txtSearchChange(); }); });
    connect(NBar, &FieldListTree::Pressed, this, [this](Qt::KeyboardModifiers m) { m_shiftState = m; });
}

void TFFieldList::FormShow() {
    TFormML::FormShow();
    hookRoot();
    NBar->clear();
    if (m_designedForm) FillFieldList();
}

void TFFieldList::FormClose() {
    unhookRoot();
    // Hidden, not freed: the tool window frees it.
    CloseAction = caHide;
}

TMDesigner* TFFieldList::formDesigner() const {
    if (m_designer && m_designer->FormDesigner()) return m_designer->FormDesigner();
    if (!m_designedForm) return nullptr;
    return m_designedForm->findChild<TMDesigner*>(QString(), Qt::FindDirectChildrenOnly);
}

void TFFieldList::hookRoot() {
    // Shown again while open: what we keep is the handlers before us.
    if (g_hookOrder.contains(this)) return;
    TMDesigner* d = formDesigner();
    if (!d) return;
    m_hooked = d;
    g_hookOrder.append(this);
    m_savedDragOver = d->RootDragOver;
    m_savedDragDrop = d->RootDragDrop;
    // A copy of these handlers may outlive the window: it then refuses instead of reaching a
    // freed one.
    QPointer<TFFieldList> self(this);
    d->RootDragOver = [self](const QMimeData* data) { return self && self->RootDragOver(data); };
    d->RootDragDrop = [self](QWidget* target, const QPoint& pos, const QMimeData* data) {
        if (self) RunGuarded([&] { self->RootDragDrop(target, pos, data); });
    };
}

void TFFieldList::unhookRoot() {
    const qsizetype at = g_hookOrder.indexOf(this);
    if (at < 0) return;
    g_hookOrder.removeAt(at);
    if (!m_hooked) return; // the designer went first
    // A window opened after us on the same designer holds our handlers as its kept ones: it
    // gets ours instead, and its own stay in place while it is open.
    TFFieldList* after = nullptr;
    for (qsizetype i = at; i < g_hookOrder.size() && !after; ++i)
        if (g_hookOrder[i]->m_hooked == m_hooked) after = g_hookOrder[i];
    if (after) {
        after->m_savedDragOver = std::move(m_savedDragOver);
        after->m_savedDragDrop = std::move(m_savedDragDrop);
    } else {
        m_hooked->RootDragOver = std::move(m_savedDragOver);
        m_hooked->RootDragDrop = std::move(m_savedDragDrop);
    }
    m_savedDragOver = nullptr;
    m_savedDragDrop = nullptr;
    m_hooked = nullptr;
}

void TFFieldList::FillFieldList() {
    if (!m_designedForm) return;
    FormDesignLoader::WalkComponents(m_designedForm, [this](QObject* o) {
        // Exactly TDataSource: the derived ones are the forms' own helpers.
        if (qstrcmp(o->metaObject()->className(), "TDataSource") != 0) return false;
        TDataSet* ds = static_cast<TDataSource*>(o)->DataSet();
        if (!ds) return false;
        QTreeWidgetItem* group = NBar->AddGroup(o->objectName());
        for (int i = 0; i < ds->FieldCount(); ++i)
            NBar->AddItem(group, ds->Fields(i)->FieldName);
        return false;
    });
    txtSearchChange();
}

void TFFieldList::txtSearchChange() {
    // Folded as well as upper-cased: field names are ASCII, so "adi" must find ADI, which the
    // Turkish upper case of its i (İ) alone would not.
    const QString wanted = FoldedUpper(txtSearch->text());
    for (int g = 0; g < NBar->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = NBar->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            item->setHidden(!wanted.isEmpty() && !FoldedUpper(item->text(0)).contains(wanted));
        }
    }
}

bool TFFieldList::RootDragOver(const QMimeData* data) const {
    // The form designer in design mode is what IsDesigning reports.
    TMDesigner* d = m_hooked ? m_hooked.data() : formDesigner();
    const bool designing = (m_designer && m_designer->IsDesigning()) || (d && d->Active());
    return designing && data && data->hasFormat(QString::fromLatin1(FieldListTree::MimeType));
}

QString TFFieldList::EditorClassFor(DbFieldType type) {
    switch (type) {
    case DbFieldType::String:
    case DbFieldType::WideString:
        return QStringLiteral("TcxDBTextEdit");
    case DbFieldType::Smallint:
    case DbFieldType::Integer:
    case DbFieldType::AutoInc:
        return QStringLiteral("TcxDBSpinEdit");
    case DbFieldType::Boolean:
        return QStringLiteral("TcxDBCheckBox");
    case DbFieldType::Float:
    case DbFieldType::Currency:
        return QStringLiteral("TcxDBCurrencyEdit");
    case DbFieldType::Date:
    case DbFieldType::Time:
    case DbFieldType::DateTime:
        return QStringLiteral("TcxDBDateEdit");
    case DbFieldType::Memo:
    case DbFieldType::Blob:
        return QStringLiteral("TcxDBMemo");
    default:
        // Large integers, BCD, words, pictures and untyped columns still get an editor that
        // shows their value as text.
        return QStringLiteral("TcxDBTextEdit");
    }
}

void TFFieldList::RootDragDrop(QWidget* target, const QPoint& pos, const QMimeData* data) {
    QString sourceName, fieldName;
    if (!target || !m_designedForm || !RootDragOver(data) ||
        !FieldListTree::ReadFieldMimeData(data, sourceName, fieldName))
        return;
    auto* source = qobject_cast<TDataSource*>(FormDesignLoader::FindComponent(m_designedForm, sourceName));
    if (!source || !source->DataSet())
        throw EUserError(Translate(QStringLiteral("%1 veri kaynağı formda yok.")).arg(sourceName));
    TField* field = source->DataSet()->FieldByName(fieldName);

    QString cls = EditorClassFor(field->DataType());
    bool caption = chkBaslik->isChecked();
    if (m_shiftState & Qt::ControlModifier) {
        auto dialog = std::make_unique<TFFieldProperty>(this);
        dialog->create();
        dialog->txtTipi->setCurrentIndex(1);
        dialog->chkBaslik->setChecked(caption);
        if (dialog->ShowModal() != mrOk) return;
        cls = dialog->txtTipi->currentText();
        caption = dialog->chkBaslik->isChecked();
    }
    // The class is looked up before anything is made: an unknown one makes nothing.
    const DesignClassRegistry::ControlClass* c = DesignClassRegistry::instance().findControl(cls);
    if (!c) throw EUserError(Translate(QStringLiteral("%1 sınıfı tanımlı değil")).arg(cls));

    if (caption) CreateFieldCaption(field, target, pos.x(), pos.y());
    QWidget* editor = c->create(target);
    if (auto* binding = qobject_cast<TcxDataBinding*>(editor->property("DataBinding").value<QObject*>())) {
        binding->setDataSource(source);
        binding->setDataField(field->FieldName);
    }
    adopt(editor);
    editor->move(pos);
    editor->show();
}

QWidget* TFFieldList::CreateFieldCaption(TField* field, QWidget* target, int x, int y) {
    auto* label = new TcxLabel(target);
    adopt(label);
    ControlProperties::Set(label, QStringLiteral("Caption"), field->DisplayLabel());
    // The label sizes to its caption, as an auto-sized label does, before it is put left of x.
    label->adjustSize();
    label->move(x - label->width(), y);
    label->show();
    return label;
}

void TFFieldList::adopt(QWidget* control) {
    TMDesigner::MarkDesigned(control);
    makeUniqueFormName(m_designedForm ? m_designedForm.data() : control->window(), control);
    if (TFToolForm* tool = TFToolForm::Current()) tool->AddChangedControl(control);
}
