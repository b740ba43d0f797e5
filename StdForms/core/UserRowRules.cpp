/*
 * Guards changes to USER rows so that at least one administrator is always left. Each check reads
 * every stored row and builds a copy as it will be after the change. It refuses the change with an
 * EUserError when the stored rows had an administrator and the copy has none. CheckUserRowDelete
 * drops the deleted code from the copy. UserRowBeforePost swaps in the edited row or appends the
 * inserted one, and on a code change it also moves the code's USERD rows and its members' GRUBU
 * inside the post's transaction.
 */
#include "UserRowRules.h"

#include "Errors.h"
#include "FormRegistry.h"
#include "TDataSet.h"
#include "TFSDM.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "Translate.h"

#include <QHash>
#include <QList>

namespace {

// The level that lets a user open the user and group editors.

struct UserRow {
    QString code;
    // GRUBU: the code whose row sets this user's level at log-in; empty means the user's own row
    // does.
    QString group;
    // YETKISI; a group row's level is the one its members log in with, as administrators() reads
    // it.
    int level = 0;
    bool isGroup = false;
};

TMorvaneDB& connectionOf(TDataSet& user) {
    // The dataset's own connection is preferred, so rows are read where the post will write them;
    // FSDM's DB is used only when the dataset has none.
    return user.Connection() ? *user.Connection() : *FSDM->DB;
}

QList<UserRow> storedRows(TMorvaneDB& db) {
    QList<UserRow> rows;
    // A nonzero YGRUBU marks a group row; codes and groups are trimmed so they compare with the
    // trimmed field texts.
    const DbResult r = db.Query(QStringLiteral("SELECT KODU,GRUBU,YETKISI,YGRUBU FROM [USER]"));
    for (qsizetype i = 0; i < r.rowCount(); ++i)
        rows.append({r.value(i, 0).toString().trimmed(), r.value(i, 1).toString().trimmed(),
                     r.value(i, 2).toInt(), r.value(i, 3).toInt() != 0});
    return rows;
}

// Users whose level at log-in (their rights code's row) reaches the administrator's.
int administrators(const QList<UserRow>& rows) {
    // When a code appears twice, the first row's level counts.
    QHash<QString, int> levels;
    for (const UserRow& r : rows)
        if (!levels.contains(r.code)) levels.insert(r.code, r.level);
    int n = 0;
    for (const UserRow& r : rows)
        if (!r.isGroup && levels.value(r.group.isEmpty() ? r.code : r.group, 0) >= kAdminUserLevel) ++n;
    return n;
}

void removeCode(QList<UserRow>& rows, const QString& code) {
    // Removes every row with that code, duplicates included.
    rows.removeIf([&](const UserRow& r) { return r.code == code; });
}

QString fieldText(TDataSet& ds, const char* name, bool old) {
    TField* f = ds.FindField(QLatin1String(name));
    // A dataset without the field reads as an empty code.
    if (!f) return QString();
    return (old ? f->OldValue() : f->Value()).toString().trimmed();
}

void refuseWhenNoAdministratorLeft(const QList<UserRow>& before, const QList<UserRow>& after) {
    // Only a change from some administrators to none is refused, so a table that already has none
    // stays editable.
    if (administrators(before) > 0 && administrators(after) == 0)
        throw EUserError(Translate(QStringLiteral(
            "Yetki Seviyesi 5 veya Üzeri Olan Son Kullanıcı veya Grup Bu Seviyenin Altına Düşürülemez "
            "ve Silinemez; Önce Başka Bir Kullanıcıya Bu Yetkiyi Veriniz.")));
}

} // namespace

void CheckUserRowDelete(TDataSet& user) {
    // OldValue is the code as stored, so retyping KODU before the delete cannot slip the logged-in
    // user's row past the check.
    const QString code = fieldText(user, "KODU", true);
    if (FSDM && !FSDM->UserCode.isEmpty() && code == FSDM->UserCode.trimmed())
        throw EUserError(Translate(QStringLiteral("Sisteme Giriş Yapmış Olan Kullanıcı Silinemez.")));
    const QList<UserRow> before = storedRows(connectionOf(user));
    QList<UserRow> after = before;
    removeCode(after, code);
    refuseWhenNoAdministratorLeft(before, after);
}

void UserRowBeforePost(TDataSet& user) {
    const bool editing = user.State() == dsEdit;
    // Only edits and inserts are checked; other states return without reading the table.
    if (!editing && user.State() != dsInsert) return;
    TMorvaneDB& db = connectionOf(user);
    // An insert has no old code, which also keeps it from counting as a rename.
    const QString oldCode = editing ? fieldText(user, "KODU", true) : QString();
    const QString newCode = fieldText(user, "KODU", false);

    const QList<UserRow> before = storedRows(db);
    QList<UserRow> after = before;
    UserRow row;
    // The new row starts from the stored one, so fields the dataset lacks keep their stored
    // values; an insert starts from level 0 and not a group.
    for (const UserRow& r : before)
        if (editing && r.code == oldCode) row = r;
    if (editing) removeCode(after, oldCode);
    row.code = newCode;
    if (user.FindField(QStringLiteral("GRUBU"))) row.group = fieldText(user, "GRUBU", false);
    if (TField* f = user.FindField(QStringLiteral("YETKISI"))) row.level = f->Value().toInt();
    if (TField* f = user.FindField(QStringLiteral("YGRUBU"))) row.isGroup = f->Value().toInt() != 0;
    const bool renamed = editing && !oldCode.isEmpty() && oldCode != newCode;
    if (renamed)
        for (UserRow& r : after)
            if (r.group == oldCode) r.group = newCode;
    // Appended last, so a new code that duplicates an existing one loses to that earlier row in
    // administrators().
    after.append(row);
    refuseWhenNoAdministratorLeft(before, after);
    if (!renamed) return;

    // A later row with the old code must not inherit the rights, nor may the new code take
    // over rows left from another one.
    if (db.Query(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU=?"), {newCode}).value(0, 0).toInt() >
        0)
        throw EUserError(
            Translate(QStringLiteral("%1 Kodunun Yetki Tanımları Zaten Var; Kod Değiştirilemez."))
                .arg(newCode));
    // Begun here, ended by the post: committed with the row, rolled back when either fails.
    if (!db.InTransaction()) db.BeginTrans(true);
    try {
        // Only the USERD rows and members' GRUBU are written here; the USER row's own KODU is
        // written by the post itself.
        db.Execute(QStringLiteral("UPDATE USERD SET KODU=? WHERE KODU=?"), {newCode, oldCode});
        db.Execute(QStringLiteral("UPDATE [USER] SET GRUBU=? WHERE GRUBU=?"), {newCode, oldCode});
    } catch (const std::exception& e) {
        throw EUserError(ExceptionMessage(e));
    }
}
