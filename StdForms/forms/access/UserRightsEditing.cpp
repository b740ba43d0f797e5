/*
 * Helpers shared by the user, group and rights editors. AddEditorField and AddEditorLookupField
 * create and attach persistent fields; AddRightsFields and SetUpRightsList use them to build a
 * USERD rights list with a GRUPADI lookup into a separate USER name dataset. RightsColumns fixes
 * the nine rights in one order that the labels here and the level array in the group editor index
 * by position. SetAllRights edits the current row, and AddMissingRightsRows inserts, in one SQL
 * statement, a fully granted row for each group or user that lacks one for a form.
 */
#include "UserRightsEditing.h"

#include "Dialogs.h"
#include "Errors.h"
#include "SqlDialect.h"
#include "TDDSet.h"
#include "TDataSet.h"
#include "TFSDM.h"
#include "TField.h"
#include "Translate.h"
#include "TurkishText.h"

#include <QSet>

TField* AddEditorField(TDataSet* ds, const QString& name, DbFieldType type, int size, const QString& label) {
    TField* f = CreatePersistentField(ds, type, name, size, label);
    f->setDataSet(ds);
    return f;
}

TField* AddEditorLookupField(TDataSet* ds, const QString& name, int size, const QString& label) {
    TField* f = CreatePersistentField(ds, DbFieldType::String, name, size, label);
    f->FieldKind = fkLookup;
    f->setDataSet(ds);
    return f;
}

// A function-local static, built once on first use; its order is the index order for labels and
// for the level-based rights.
const QStringList& RightsColumns() {
    static const QStringList columns = {
        QStringLiteral("LISTE"),  QStringLiteral("EKLE"),  QStringLiteral("YENILE"),
        QStringLiteral("SIL"),    QStringLiteral("SEC"),   QStringLiteral("COGALT"),
        QStringLiteral("YAZDIR"), QStringLiteral("DETAY"), QStringLiteral("RAPOR")};
    return columns;
}

TDDSet* SetUpRightsList(TDDSet* list, QObject* owner) {
    list->eTableName = QStringLiteral("USERD");
    list->eOrder = QStringLiteral("KODU");
    auto* names = new TDDSet(owner);
    names->setObjectName(QStringLiteral("tKullanici"));
    // The lookup reads every USER row, groups and users alike, so GRUPADI shows a name for both
    // kinds of code.
    names->setCommandText(QStringLiteral("SELECT KODU, ADI FROM [USER]"));
    names->eNotClrCT = true;
    AddRightsFields(list, QStringLiteral("Grup Kodu"));
    TField* name = AddEditorLookupField(list, QStringLiteral("GRUPADI"), 30, QStringLiteral("Grup Adı"));
    name->KeyFields = QStringLiteral("KODU");
    name->LookupDataSet = names;
    name->LookupKeyFields = QStringLiteral("KODU");
    name->LookupResultField = QStringLiteral("ADI");
    return names;
}

void AddRightsFields(TDataSet* ds, const QString& codeLabel) {
    AddEditorField(ds, QStringLiteral("USERDID"), DbFieldType::Integer)->Visible = false;
    AddEditorField(ds, QStringLiteral("USERID"), DbFieldType::Integer)->Visible = false;
    AddEditorField(ds, QStringLiteral("FGRUBU"), DbFieldType::String, 15)->Visible = false;
    AddEditorField(ds, QStringLiteral("KODU"), DbFieldType::String, 15, codeLabel);
    AddEditorField(ds, QStringLiteral("FORM"), DbFieldType::String, 50, QStringLiteral("Form Adı"));
    // Paired by position with RightsColumns, so the ninth, RAPOR, takes the label "Listele".
    const char* const labels[] = {"Liste",  "Ekle",   "Yenile", "Sil",    "Seç",
                                  "Çoğalt", "Yazdır", "Detay",  "Listele"};
    for (int i = 0; i < RightsColumns().size(); ++i)
        AddEditorField(ds, RightsColumns().at(i), DbFieldType::Boolean, 0, QString::fromUtf8(labels[i]));
}

void SetAllRights(TDataSet& ds, bool granted, const QString& emptyMessage) {
    if (!ds.Active() || ds.IsEmpty()) throw EUserError(Translate(emptyMessage));
    // Edit is called only from browse, so a row already being edited or inserted keeps that state
    // and simply gets the new values.
    if (ds.State() == dsBrowse) ds.Edit();
    for (const QString& c : RightsColumns())
        ds.FieldByName(c)->setValue(granted);
    ds.Post();
    // Moves to the next row after posting, so repeated calls work down the list.
    ds.Next();
}

qint64 AddMissingRightsRows(const QString& caption, bool groups) {
    TMorvaneDB& db = *FSDM->DB;
    // The codes that have the form's row already, found as the rights lookup finds a row:
    // SQLite's UPPER knows no Turkish letters, so the comparison is made here.
    const QString wanted = FoldedUpper(caption);
    QSet<QString> have;
    const DbResult rows = db.Query(QStringLiteral("SELECT KODU,FORM FROM USERD"));
    for (qsizetype i = 0; i < rows.rowCount(); ++i)
        if (FoldedUpper(rows.value(i, 1).toString()) == wanted) have.insert(rows.value(i, 0).toString());
    QVariantList params{caption};
    // With two codes already present and groups true, this builds "INSERT INTO USERD
    // (KODU,FORM,LISTE,...,RAPOR) SELECT KODU,?,1,...,1 FROM [USER] WHERE YGRUBU<>0 AND KODU IS
    // NOT NULL AND KODU NOT IN (?,?)", with nine 1s; caption is bound first because its ? comes
    // first.
    QString sql = QStringLiteral("INSERT INTO USERD (KODU,FORM,") + RightsColumns().join(u',') +
                  QStringLiteral(") SELECT KODU,?") +
                  QString(QStringLiteral(",1")).repeated(RightsColumns().size()) +
                  QStringLiteral(" FROM [USER] WHERE ") +
                  (groups ? QStringLiteral("YGRUBU<>0") : QStringLiteral("(YGRUBU IS NULL OR YGRUBU=0)")) +
                  QStringLiteral(" AND KODU IS NOT NULL");
    // The NOT IN clause is added only when codes were found, since an empty IN list is not valid
    // SQL.
    if (!have.isEmpty()) {
        QStringList marks;
        for (const QString& code : std::as_const(have)) {
            marks << QStringLiteral("?");
            params << code;
        }
        sql += QStringLiteral(" AND KODU NOT IN (") + marks.join(u',') + u')';
    }
    return db.Execute(sql, params);
}

bool AskAndAddMissingRightsRows(const QString& caption, bool groups) {
    if (!ConfirmYesNo(groups ? QStringLiteral("Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?")
                             : QStringLiteral("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?")))
        return false;
    // The count of added rows is dropped; true only means the user agreed.
    AddMissingRightsRows(caption, groups);
    return true;
}
