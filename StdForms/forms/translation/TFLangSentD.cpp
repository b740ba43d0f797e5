/*
 * Shows and fills the language translations list. tDBG holds the LANGSENTD rows, with lookup
 * columns from LANGSENT and from the English rows. The menu actions collect translatable texts of
 * a form or data module: for each named child they find or add a LANGSENT source row, then add a
 * LANGSENTD row for the current LanguageCode. That row gets a translation reused from another row
 * or asked of WebTranslate. The clone action is rebound to copy one row's translation to every
 * caption row with the same source text, and a check box stores whether the web service is on.
 */
#include "TFLangSentD.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FsdmGlobals.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "StatusText.h"
#include "StdGridColumn.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "TranslatableComponent.h"
#include "Translate.h"
#include "TranslateForm.h"
#include "TranslationRows.h"
#include "TurkishText.h"
#include "WebTranslator.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTabWidget>
#include <QToolBar>

#include <memory>

// Set from outside; when it is not null, DataModuleTercumeEtClick collects it after FSDM.
QObject* TFLangSentD::ProgramDataModule = nullptr;

namespace {

TMorvaneDB* setupDb() {
    // Throws instead of returning null, so every caller uses the result directly.
    if (!FSDM || !FSDM->DBSetup) throw EUserError(QStringLiteral("Setup database is not defined."));
    return FSDM->DBSetup;
}

// Used below so that a NULL TRANSLATION or CTYPE compares like '' or 0.
QString isNull(TMorvaneDB* db, const QString& expr, const QString& alt) {
    return DialectFor(*db).isNull(expr, alt);
}

void requireLanguage() {
    // An empty code and TR, in any case, both stop collection with EUserError.
    if (LanguageCode.isEmpty() || AsciiUpper(LanguageCode) == QLatin1String("TR"))
        throw EUserError(QStringLiteral("Lütfen Önce Bir Dil Seçiniz."));
}

// Components that can be shown or hidden, as those with a published Visible.
bool hasVisible(QObject* c) {
    // Any other class counts when its meta-object declares a Visible property.
    return c->isWidgetType() || qobject_cast<QAction*>(c) || qobject_cast<TField*>(c) ||
           qobject_cast<QButtonGroup*>(c) || c->metaObject()->indexOfProperty("Visible") >= 0;
}

// List controls whose items are collected as an item list (a page control's pages are
// components of their own, so it is none).
bool isListControl(QObject* c) {
    return HasItemList(c) && !qobject_cast<QTabWidget*>(c);
}

QString cut(const QString& s, int size) {
    return TranslationRows::Cut(s, size);
}

// The translation of a text that some row of this language already has, for caption rows
// (itemList false) or item-list rows; empty when none has.
QString sharedTranslation(TMorvaneDB* db, const QString& text, bool itemList) {
    // A NULL CTYPE counts as 0, a caption row; itemList selects rows with any nonzero CTYPE.
    const QString ctype = isNull(db, QStringLiteral("D.CTYPE"), QStringLiteral("0"));
    const DbResult r =
        db->Query("SELECT D.TRANSLATION FROM LANGSENTD D INNER JOIN LANGSENT S ON S.LANGSENTID=D.LANGSENTID"
                  " WHERE D.LANGCODE=? AND S.LANGSENT=? AND " +
                      ctype + (itemList ? "<>0" : "=0") + " AND " +
                      isNull(db, QStringLiteral("D.TRANSLATION"), "''") + "<>''",
                  {LanguageCode, cut(text, 255)});
    return r.rowCount() > 0 ? r.value(0, 0).toString() : QString();
}

// An existing translation of the text, else the web translation; failures leave it empty, so
// that a later run asks again.
QString translationFor(TMorvaneDB* db, const QString& text, bool itemList) {
    QString t = sharedTranslation(db, text, itemList);
    // An empty text is never sent to the web and gives an empty translation.
    if (t.isEmpty() && !text.isEmpty()) {
        try {
            t = WebTranslate(text, LanguageCode);
        } catch (const std::exception& e) {
            StatusText(ExceptionMessage(e));
            // The error only goes to the status line, so one failed text does not stop the whole
            // collection.
            t.clear();
        }
    }
    // Cut to 500, the size of the TRANSLATION field defined in buildComponents.
    return cut(t, 500);
}

// The picture of the web translation service beside its check box.
QPixmap servicePicture() {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 90, 200), 1.5));
    p.setBrush(QColor(225, 238, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
    p.drawEllipse(QRectF(6, 1.5, 8, 17));
    p.drawLine(QPointF(1.5, 10), QPointF(18.5, 10));
    return pm;
}

} // namespace

TFLangSentD::TFLangSentD(QWidget* parent) : TFStdDev(parent) {
    setObjectName(QStringLiteral("FLangSentD"));
    setWindowTitle(QStringLiteral("Language Translations"));
    resize(1000, 600);
}

void TFLangSentD::buildComponents() {
    TFStdDev::buildComponents();
    // db may be null here; the data sets are then left without a connection.
    TMorvaneDB* db = FSDM ? FSDM->DBSetup : nullptr;

    tLangSent = new TDDSet(this);
    tLangSent->setObjectName(QStringLiteral("tLangSent"));
    tLangSent->eTableName = QStringLiteral("LANGSENT");
    tLangEng = new TDDSet(this);
    tLangEng->setObjectName(QStringLiteral("tLangEng"));
    tLangEng->eTableName = QStringLiteral("LANGSENTD");
    // tLangEng holds only English rows and supplies the ENTRANSLATION lookup.
    tLangEng->eFilter = QStringLiteral("LANGCODE='EN'");
    tLangEng->eColumns = QStringLiteral("LANGSENTID,TRANSLATION");
    tDBG->eTableName = QStringLiteral("LANGSENTD");
    tDBG->eOrder = QStringLiteral("LANGSENTDID");
    for (TDDSet* ds : {tLangSent, tLangEng, tDBG})
        if (db) ds->setConnection(db);

    struct Def {
        const char* name;
        DbFieldType type;
        int size;
        const char* label;
        const char* lookupFrom; // "S" LANGSENT, "E" the EN translations, null: a column
        const char* result;
    };
    const Def defs[] = {
        {"LANGSENTDID", DbFieldType::AutoInc, 0, "LANGSENTDID", nullptr, nullptr},
        {"LANGSENTID", DbFieldType::Integer, 0, "LANGSENTID", nullptr, nullptr},
        {"FORMNAME", DbFieldType::WideString, 50, "Form Name", "S", "FORMNAME"},
        {"COMPNAME", DbFieldType::WideString, 50, "Comp Name", "S", "COMPNAME"},
        {"CAPTION", DbFieldType::WideString, 100, "Caption", "S", "LANGSENT"},
        {"LANGCODE", DbFieldType::WideString, 3, "Language", nullptr, nullptr},
        {"TRANSLATION", DbFieldType::WideString, 500, "Translation", nullptr, nullptr},
        {"CTYPE", DbFieldType::Integer, 0, "Capt/Items(0/1)", nullptr, nullptr},
        {"ENTRANSLATION", DbFieldType::WideString, 500, "English Translation", "E", "TRANSLATION"},
    };
    for (const Def& d : defs) {
        TField* f =
            CreatePersistentField(tDBG, d.type, QLatin1String(d.name), d.size, QString::fromUtf8(d.label));
        // A lookup joins on LANGSENTID: tDBG's LANGSENTID finds the row in tLangSent or tLangEng
        // and shows its result column, so CAPTION shows LANGSENT.LANGSENT.
        if (d.lookupFrom) {
            f->FieldKind = fkLookup;
            f->KeyFields = QStringLiteral("LANGSENTID");
            f->LookupDataSet = *d.lookupFrom == 'S' ? tLangSent : tLangEng;
            f->LookupKeyFields = QStringLiteral("LANGSENTID");
            f->LookupResultField = QLatin1String(d.result);
        }
        // LANGCODE and the row key cannot be edited in the grid. LANGSENTID is hidden but stays
        // editable.
        if (f->FieldName == QLatin1String("LANGCODE") || f->FieldName == QLatin1String("LANGSENTDID"))
            f->ReadOnly = true;
        if (f->FieldName == QLatin1String("LANGSENTDID") || f->FieldName == QLatin1String("LANGSENTID"))
            f->Visible = false;
        f->setDataSet(tDBG);
    }

    mnuTercume = new QMenu(QStringLiteral("Tercüme"), this);
    mnuTercume->setObjectName(QStringLiteral("mnuTercume"));
    Tercumeet1 = mnuTercume->addAction(QStringLiteral("Tercüme et"));
    Tercumeet1->setObjectName(QStringLiteral("Tercumeet1"));
    DataModuleTercumeEt1 = mnuTercume->addAction(QStringLiteral("Data Module Tercüme Et"));
    DataModuleTercumeEt1->setObjectName(QStringLiteral("DataModuleTercumeEt1"));
    StdMenu->addMenu(mnuTercume);
    connect(Tercumeet1, &QAction::triggered, this, [this] { RunGuarded([this] { TercumeEtClick(); }); });
    connect(DataModuleTercumeEt1, &QAction::triggered, this,
            [this] { RunGuarded([this] { DataModuleTercumeEtClick(); }); });

    // The clone button applies a translation on all forms instead.
    if (QAction* clone = action(QStringLiteral("ACogalt"))) {
        clone->setText(QStringLiteral("&Tüm Formlarda Çevir"));
        // Removes every handler of the clone action that has this form as receiver, so the
        // inherited clone no longer runs.
        disconnect(clone, &QAction::triggered, this, nullptr);
        connect(clone, &QAction::triggered, this,
                [this] { RunGuarded([this] { TumFormlardaCevirExecute(); }); });
    }

    cbGoogle = new QCheckBox(QStringLiteral("Google Translation Aktif"), BMBarCaption);
    cbGoogle->setObjectName(QStringLiteral("cbGoogle"));
    imgGoogle = new QLabel(BMBarCaption);
    imgGoogle->setObjectName(QStringLiteral("imgGoogle"));
    imgGoogle->setPixmap(servicePicture());
    imgGoogle->setCursor(Qt::PointingHandCursor);
    // With the filter, a click on the picture acts as a click on the check box.
    imgGoogle->installEventFilter(this);
    BMBarCaption->addWidget(imgGoogle);
    BMBarCaption->addWidget(cbGoogle);
    connect(cbGoogle, &QCheckBox::clicked, this, [this] { RunGuarded([this] { cbGoogleClick(); }); });
}

bool TFLangSentD::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgGoogle && event->type() == QEvent::MouseButtonRelease) {
        // click() emits clicked, so the setting is written just as for a direct click; returning
        // true keeps the label from handling the release.
        cbGoogle->click();
        return true;
    }
    return TFStdDev::eventFilter(watched, event);
}

void TFLangSentD::FormShow() {
    // The lookups first, so that the list shows its source texts when it opens.
    try {
        ReopenDataSet(tLangSent);
        ReopenDataSet(tLangEng);
    } catch (const std::exception& e) {
        // A failure here is only reported, so the form still opens.
        StatusText(ExceptionMessage(e));
    }
    // The standard show lays the columns out; the language then picks the source columns.
    TFStdDev::FormShow();
    const QString upper = AsciiUpper(LanguageCode);
    // english is true for every language but EN and TR (in any case): those lists show the English
    // translation as source, while EN and TR lists show form, component and caption.
    const bool english = upper != QLatin1String("EN") && upper != QLatin1String("TR");
    auto show = [this](const char* field, bool on) {
        if (StdGridColumn* c = DBG ? DBG->columnByFieldName(QLatin1String(field)) : nullptr)
            c->setVisible(on);
    };
    show("ENTRANSLATION", english);
    for (const char* f : {"FORMNAME", "COMPNAME", "CAPTION"})
        show(f, !english);
    const QSignalBlocker block(cbGoogle);
    // Any stored value other than "0" checks the box.
    cbGoogle->setChecked(ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                                    QStringLiteral("0")) != QLatin1String("0"));
}

void TFLangSentD::cbGoogleClick() {
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                cbGoogle->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The cached entry is dropped, so later reads of the setting see the new value.
    DropConfigCacheEntry(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"));
}

void TFLangSentD::CollectForm(QWidget* form) {
    requireLanguage();
    if (!form) return;
    const QString name = TranslationFormName(form->objectName(), false);
    StatusText(name + " Cevriliyor...");
    // For a TFStdDev descendant, collect also accepts source rows stored under FSTDDEV.
    collect(form, name, form->inherits("TFStdDev"), Walk::Form);
}

void TFLangSentD::CollectDataModule(QObject* module) {
    requireLanguage();
    if (!module) return;
    const QString name = AsciiUpper(module->objectName());
    StatusText(name + " Cevriliyor...");
    collect(module, name, false, Walk::DataModule);
}

void TFLangSentD::CollectStdForm() {
    requireLanguage();
    TMorvaneDB* db = setupDb();
    const DbResult r = db->Query(QStringLiteral("SELECT COUNT(*) FROM LANGSENT S INNER JOIN LANGSENTD D ON "
                                                "D.LANGSENTID=S.LANGSENTID WHERE S.FORMNAME='FSTDDEV' AND "
                                                "D.LANGCODE=?"),
                                 {LanguageCode});
    // Returns when any FSTDDEV row already has a row for this language, so the standard form is
    // collected once per language.
    if (r.rowCount() > 0 && r.value(0, 0).toLongLong() > 0) return;
    StatusText(QStringLiteral("StdForm Cevriliyor..."));
    // A temporary form, destroyed when the unique_ptr leaves scope. It is renamed FSTDDEV before
    // collection, so its rows are stored under that name.
    auto form = std::make_unique<TFStdDev>();
    form->create();
    form->setObjectName(QStringLiteral("FSTDDEV"));
    CollectForm(form.get());
}

void TFLangSentD::collect(QObject* root, const QString& name, bool stdForm, Walk walk) {
    // A service that failed to answer is not asked again for the rest of this run.
    const WebTranslator::Run webRun;
    TMorvaneDB* db = setupDb();
    QList<QObject*> parts;
    // Only a form's own title is collected; a data module itself gets no row.
    if (walk == Walk::Form) parts << root;
    for (QObject* c : root->findChildren<QObject*>()) {
        const QString n = c->objectName();
        // Unnamed objects and Qt's internal children (qt_ prefix) are skipped, and so are objects
        // whose Tag is 7.
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_"))) continue;
        if (!hasVisible(c) || c->property("Tag").toInt() == 7) continue;
        const bool items = walk == Walk::Form && isListControl(c);
        // On a form, a list control without a caption still counts because of its items. In a data
        // module only objects with a caption are kept.
        if (!HasComponentCaption(c) && !items) continue;
        if (walk == Walk::DataModule && !HasComponentCaption(c)) continue;
        parts << c;
    }
    const QString emptyText = isNull(db, QStringLiteral("TRANSLATION"), "''") + "=''";
    for (QObject* c : parts) {
        const bool isRoot = c == root && walk == Walk::Form;
        const QString comp = c->objectName();
        const QString text = isRoot ? static_cast<QWidget*>(c)->windowTitle() : ComponentCaption(c);
        if (comp.isEmpty() || comp == QLatin1String("mnuRecInfo")) continue;

        // a. The source row, under the form's name (a list form's also under FSTDDEV).
        QString where = "COMPNAME=? AND (FORMNAME=?";
        QVariantList params{comp, name};
        // The ORDER BY puts this form's own row before an FSTDDEV row. Example: a form finding
        // only an FSTDDEV row for btnKapat reuses it while its stored text equals the form's
        // caption.
        if (stdForm && name != QLatin1String("FSTDDEV")) where += QStringLiteral(" OR FORMNAME='FSTDDEV'");
        where += u')';
        DbResult src = db->Query("SELECT LANGSENTID,FORMNAME,LANGSENT FROM LANGSENT WHERE " + where +
                                     " ORDER BY CASE WHEN FORMNAME=? THEN 0 ELSE 1 END",
                                 params + QVariantList{name});
        QVariant id;
        // A shared row serves only while this form keeps its caption; a caption the form
        // changed ("Ç&oğalt" made "&Tüm Formlarda Çevir") gets a row of this form.
        if (src.rowCount() > 0 &&
            (src.value(0, 1).toString() == name || src.value(0, 2).toString() == cut(text, 255))) {
            id = src.value(0, 0);
        } else {
            // The new id takes the place of the shared one for the translation rows below.
            id = TranslationRows::AddSentence(db, name, comp, text);
        }

        // b. The caption translation, unless the language has one for this row.
        const DbResult have =
            db->Query("SELECT COUNT(*) FROM LANGSENTD WHERE LANGSENTID=? AND LANGCODE=? AND " +
                          isNull(db, QStringLiteral("TRANSLATION"), "''") + "<>''",
                      {id, LanguageCode});
        // A filled translation ends this component here, so its item list is not collected again
        // either.
        if (have.rowCount() > 0 && have.value(0, 0).toLongLong() > 0) continue;
        // Empty rows left by an earlier failed request are removed before a new one is added, so
        // retries do not pile up.
        db->Execute("DELETE FROM LANGSENTD WHERE LANGSENTID=? AND LANGCODE=? AND " + emptyText,
                    {id, LanguageCode});
        const QString caption = translationFor(db, text, false);
        // CTYPE 0 marks the caption row and 1 below the item-list row; both share one LANGSENTID.
        TranslationRows::AddTranslation(db, id, LanguageCode, caption, 0);

        // c. The item list of a list control.
        if (walk != Walk::Form || isRoot || !isListControl(c)) continue;
        // All items are joined into one text by ItemListText, translated in one request and stored
        // as one row.
        const QString items = ItemListText(ItemTexts(c));
        const QString list = translationFor(db, items, true);
        TranslationRows::AddTranslation(db, id, LanguageCode, list, 1);
    }
}

void TFLangSentD::reopenLists() {
    if (DBG) DBG->setFocus();
    // The lookup sets reopen before tDBG, in the same order as FormShow.
    ReopenDataSet(tLangSent);
    ReopenDataSet(tLangEng);
    ReopenDataSet(tDBG);
}

void TFLangSentD::TercumeEtClick() {
    if (!ForeignLanguage) throw EUserError(QStringLiteral("Türkçe olduğu için çevrilmez."));
    CollectStdForm();
    // The translations list itself is never collected through this action.
    if (QWidget* form = FormBeingTranslated(); form && form != this) CollectForm(form);
    reopenLists();
}

void TFLangSentD::DataModuleTercumeEtClick() {
    if (!ForeignLanguage) throw EUserError(QStringLiteral("Türkçe olduğu için çevrilmez."));
    CollectDataModule(FSDM);
    if (ProgramDataModule) CollectDataModule(ProgramDataModule);
    reopenLists();
}

void TFLangSentD::TumFormlardaCevirExecute() {
    TDataSet* list = tDBG;
    if (!list || !list->Active() || list->IsEmpty()) return;
    // A pending edit is posted first, so the translation read next is the one just typed.
    if (list->State() == dsEdit || list->State() == dsInsert) list->Post();
    const QString translation = list->FieldByName(QStringLiteral("TRANSLATION"))->AsString();
    if (translation.isEmpty())
        throw EUserError(QStringLiteral("Çevirisi yapılmamış. Önce çevirisini giriniz."));
    TMorvaneDB* db = setupDb();
    const QVariant id = list->FieldByName(QStringLiteral("LANGSENTID"))->Value();
    const QString language = list->FieldByName(QStringLiteral("LANGCODE"))->AsString();
    const DbResult src = db->Query(QStringLiteral("SELECT LANGSENT FROM LANGSENT WHERE LANGSENTID=?"), {id});
    if (src.rowCount() == 0) return;
    const QString text = src.value(0, 0).toString();
    // Nothing changes unless the user confirms.
    if (!ConfirmYesNo("Tüm Formlarda " + text + "  Çevrilecektir. Onaylayınız")) return;
    // Updates only caption rows (CTYPE 0 or NULL) of the row's language whose source text equals
    // this text, across all forms; item-list rows keep their own translations. Example: a
    // translation of "&Close" on one form is set on every caption row with that source.
    db->Execute("UPDATE LANGSENTD SET TRANSLATION=? WHERE LANGCODE=? AND " +
                    isNull(db, QStringLiteral("CTYPE"), QStringLiteral("0")) +
                    "=0 AND LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE LANGSENT=?)",
                {translation, language, text});
    const int recNo = list->RecNo();
    ReopenDataSet(tDBG);
    // The old position is restored by record number, and only when that number still exists after
    // the reopen.
    if (recNo > 0 && recNo <= tDBG->RecordCount()) tDBG->setRecNo(recNo);
}
