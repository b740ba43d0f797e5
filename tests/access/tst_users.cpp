// The user, group and per-form rights editors on a database made from the template.
#include "AccessFixture.h"

#include "AppFolders.h"
#include "Errors.h"
#include "FormOpeners.h"
#include "SqlText.h"
#include "StdGridView.h"
#include "TDBEdit.h"
#include "TDDSet.h"
#include "TFSifreD.h"
#include "TFSifreGir.h"
#include "TFUser.h"
#include "TFUserGrup.h"
#include "TFYetkiT.h"
#include "TFYetkiTDev.h"
#include "TField.h"
#include "UserPasswords.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace accesstest;

namespace {

// The refusal the user editor and the rights editors give below level five, compared verbatim with
// the recorded errors.
const QString kRefused = QStringLiteral("Yetki Seviyeniz 4 ten büyük olmalıdır");

// Writes Users.Cfg in the fixture's home, one module caption per line with CRLF endings and a
// closing CRLF; Truncate drops any earlier content. A failed open returns from this helper only.
void writeUsersCfg(const AccessFixture& f, const QStringList& lines) {
    QFile out(f.home.path() + "/Users.Cfg");
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write((lines.join("\r\n") + "\r\n").toUtf8());
}

// The rights of a USERD row as "LISTE,EKLE,...": 1 granted, 0 refused, - NULL.
QString rightsOf(const AccessFixture& f, const QString& code, const QString& form) {
    // Each right is queried on its own; for example a row holding only LISTE=1 gives
    // "1,-,-,-,-,-,-,-,-". Any non-zero value counts as 1.
    QStringList out;
    for (const char* c : {"LISTE", "EKLE", "YENILE", "SIL", "SEC", "COGALT", "YAZDIR", "DETAY", "RAPOR"}) {
        const QVariant v = f.value(QStringLiteral("SELECT %1 FROM USERD WHERE KODU='%2' AND FORM='%3'")
                                       .arg(QLatin1String(c), code, form));
        out << (v.isNull() ? QStringLiteral("-") : QString::number(v.toInt() != 0));
    }
    return out.join(u',');
}

// where is spliced into the query as raw SQL, exactly as given.
int count(const AccessFixture& f, const QString& where) {
    return f.value("SELECT COUNT(*) FROM USERD WHERE " + where).toInt();
}

// Opens the group form on one group (mode 1) and runs body while it shows.
void onGroup(AccessFixture& f, const QString& code, const std::function<void(TFUserGrup*)>& body) {
    // The administrator level lets the group form open; the handler runs body and returns
    // mrCancel, and ran shows the handler was called before OpenFormByClassName returned.
    UserLevel = kAdminUserLevel;
    bool ran = false;
    f.ui.handlers["FUserGrup"] = [&](TFormML* form) {
        body(static_cast<TFUserGrup*>(form));
        ran = true;
        return int(mrCancel);
    };
    OpenFormByClassName("TFUserGrup", 1, "KODU=" + QuoteSql(code), true);
    QVERIFY(ran);
}

} // namespace

class tst_users : public QObject {
    Q_OBJECT
private slots:
    void allModulesTwiceAddNothingMore();
    void allModulesByGroupLevel_data();
    void allModulesByGroupLevel();
    void allModulesWithoutUsersCfg();
    void groupsAddedForTurkishCaption_data();
    void groupsAddedForTurkishCaption();
    void deletedRowsTakeTheirRights_data();
    void deletedRowsTakeTheirRights();
    void failedDeleteKeepsTheRights();
    void userFormNeedsLevelFive();
    void passwordBoxStoresTypedText();
    void passwordTypedWhileBrowsed_data();
    void passwordTypedWhileBrowsed();
    void passwordChangeRefusesGroupRows();
    void rightsActionOpensTheFormsRights();
    void groupNameBesideTheGroup_data();
    void groupNameBesideTheGroup();
    void groupButtonChoosesOrShowsTheGroup();
    void administratorIsKept_data();
    void administratorIsKept();
    void renamedCodeTakesItsRights_data();
    void renamedCodeTakesItsRights();
};

void tst_users::allModulesTwiceAddNothingMore() {
    AccessFixture f;
    // Trace: three modules each give a form row and a "Menu" row, six in all; Rehber's form row is
    // there already and its menu row is not added, so GENEL ends with 1 + 2 + 2 = 5 rows, and the
    // second click in the same opening must add none.
    writeUsersCfg(f, {"Kullanıcı Tanımları", "Rehber", "Döviz Kurları"});
    // The form row of Rehber is there already and its menu row is not: neither is added.
    f.exec("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('GENEL','Rehber',1),"
           "('MUTFAK','Kullanıcı Tanımları',1)");
    onGroup(f, "GENEL", [&](TFUserGrup* g) {
        g->BtnTumModuller->click();
        g->BtnTumModuller->click();
    });
    QCOMPARE(f.ui.errors(), QStringList());
    QCOMPARE(count(f, "KODU='GENEL'"), 5);
    QCOMPARE(count(f, "KODU='GENEL' AND FORM='Rehber'"), 1);
    QCOMPARE(count(f, "KODU='GENEL' AND FORM='Rehber Menu'"), 0);
    for (const char* form : {"Kullanıcı Tanımları", "Döviz Kurları"}) {
        QCOMPARE(count(f, QStringLiteral("KODU='GENEL' AND FORM='%1'").arg(QString::fromUtf8(form))), 1);
        QCOMPARE(count(f, QStringLiteral("KODU='GENEL' AND FORM='%1 Menu'").arg(QString::fromUtf8(form))), 1);
    }
    // Another group's rows are no concern of this one's.
    QCOMPARE(count(f, "KODU='MUTFAK'"), 1);
    // Once more in a later opening: still nothing new.
    onGroup(f, "GENEL", [](TFUserGrup* g) { g->BtnTumModuller->click(); });
    QCOMPARE(count(f, "KODU='GENEL'"), 5);
}

void tst_users::allModulesByGroupLevel_data() {
    // byLevel is the value given to the rights option; form and menu are the expected rights of
    // Rehber's two rows, in rightsOf's order.
    QTest::addColumn<QString>("byLevel");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("menu");
    QTest::newRow("by level") << "1"
                              << "1,1,0,0,1,1,1,1,1"
                              << "1,1,1,1,1,1,1,1,1";
    QTest::newRow("left refused") << "0"
                                  << "0,0,0,0,0,0,0,0,0"
                                  << "1,1,1,1,1,1,1,1,1";
}

void tst_users::allModulesByGroupLevel() {
    QFETCH(QString, byLevel);
    QFETCH(QString, form);
    QFETCH(QString, menu);
    AccessFixture f;
    // The Yetkilendirme option is set to byLevel before the button runs.
    f.setConfig("Yetkilendirme", "Hakların Sil haric hepsi TRUE gelsin", byLevel);
    writeUsersCfg(f, {"Rehber"});
    onGroup(f, "MUTFAK", [](TFUserGrup* g) { g->BtnTumModuller->click(); }); // level 2
    // With "1" the form row is expected to refuse YENILE and SIL for MUTFAK and grant the rest,
    // with "0" to refuse all nine; the menu row is granted all nine either way.
    QCOMPARE(rightsOf(f, "MUTFAK", "Rehber"), form);
    QCOMPARE(rightsOf(f, "MUTFAK", "Rehber Menu"), menu);
}

void tst_users::allModulesWithoutUsersCfg() {
    AccessFixture f;
    // No Users.Cfg was written: one error about the missing file, and USERD stays empty, which
    // also shows the template holds no USERD rows.
    onGroup(f, "GENEL", [](TFUserGrup* g) { g->BtnTumModuller->click(); });
    QCOMPARE(f.ui.errors().size(), 1);
    QVERIFY2(f.ui.errors().first().startsWith("Modül Tanımlama Dosyası Users.Cfg Bulunamıyor"),
             qPrintable(f.ui.errors().first()));
    QCOMPARE(count(f, "1=1"), 0);
}

void tst_users::groupsAddedForTurkishCaption_data() {
    QTest::addColumn<QString>("className");
    QTest::newRow("list form") << "TFYetkiTDev";
    QTest::newRow("record form") << "TFYetkiT";
}

void tst_users::groupsAddedForTurkishCaption() {
    QFETCH(QString, className);
    AccessFixture f;
    // The caption's rows differ in spelling: GENEL's in capitals, ON's with undotted i's, while
    // KAT holds only a Rehber row.
    f.exec("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES ('ON','Ön Büro',4,1),('KAT','Kat',3,1);"
           "INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('GENEL','KULLANICI TANIMLARI',0),"
           "('ON','Kullanici Tanimlari',0),('KAT','Rehber',1)");
    const QString caption = QStringLiteral("Kullanıcı Tanımları");
    // RightsFormCaption is the caption the rights forms work on; the filter given below selects
    // its form row and its Menu row.
    RightsFormCaption = caption;
    UserLevel = kAdminUserLevel;
    int rowsShown = -1;
    // Handler keys drop the class name's leading T; the list form adds groups through its menu
    // action, the record form through its button, and the row count is taken after that.
    f.ui.handlers[className.mid(1)] = [&](TFormML* form) {
        if (auto* dev = qobject_cast<TFYetkiTDev*>(form))
            dev->GruplariEkle1->trigger();
        else
            static_cast<TFYetkiT*>(form)->BtnGruplariEkle->click();
        rowsShown = static_cast<StdDataForm*>(form)->tDBG->RecordCount();
        return int(mrCancel);
    };
    OpenFormByClassName(className, 0,
                        "(FORM=" + QuoteSql(caption) + " OR FORM=" + QuoteSql(caption + " Menu") + ")", true);
    QCOMPARE(f.ui.errors(), QStringList());
    // The confirmation question is the only info, and no error is recorded.
    QCOMPARE(f.ui.infos, QStringList({"Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?"}));
    // The groups whose row differs in case or in unfolded letters keep theirs alone.
    QCOMPARE(count(f, "KODU='GENEL'"), 1);
    QCOMPARE(count(f, "KODU='ON'"), 1);
    // MUTFAK and KAT gain a row for the caption with all nine rights granted.
    QCOMPARE(rightsOf(f, "MUTFAK", caption), QString("1,1,1,1,1,1,1,1,1"));
    QCOMPARE(rightsOf(f, "KAT", caption), QString("1,1,1,1,1,1,1,1,1"));
    // Users are left for their own command.
    QCOMPARE(count(f, "KODU IN ('ALI','AYSE','CAN')"), 0);
    // The list read again shows the rows of this caption as the server's Turkish collation reads
    // it: GENEL's "KULLANICI TANIMLARI" is the caption in capitals, ON's dotted i's are not.
    QCOMPARE(rowsShown, 3);
}

void tst_users::deletedRowsTakeTheirRights_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("code");
    QTest::newRow("user") << "TFUser"
                          << "ALI";
    QTest::newRow("group") << "TFUserGrup"
                           << "MUTFAK";
}

void tst_users::deletedRowsTakeTheirRights() {
    QFETCH(QString, className);
    QFETCH(QString, code);
    AccessFixture f;
    UserLevel = 7;
    // Four rights rows: two of code, one each for GENEL and AYSE.
    f.exec(
        QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('%1','Rehber',1),('%1','Rehber Menu',1),"
                       "('GENEL','Rehber',1),('AYSE','Rehber',1)")
            .arg(code));
    f.ui.handlers[className.mid(1)] = [&](TFormML* form) {
        auto* list = static_cast<TFStdDev*>(form);
        // The inner lambda takes QVERIFY's return, so a failed Locate is reported without leaving
        // the handler early.
        [&] { QVERIFY(list->tDBG->Locate("KODU", code)); }();
        // With the grid selection cleared the current row is the one deleted, which the
        // confirmation's count of one expects.
        list->DBG->clearSelection();
        RunGuarded([list] { list->ASilExecute(); });
        return int(mrCancel);
    };
    OpenFormByClassName(className, 0, QString(), true);
    // The confirmation question is the only message recorded.
    QCOMPARE(f.ui.errors(),
             QStringList({QStringLiteral("1 Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")}));
    QCOMPARE(f.value("SELECT COUNT(*) FROM [USER] WHERE KODU='" + code + "'").toInt(), 0);
    QCOMPARE(count(f, "KODU='" + code + "'"), 0);
    // Trace: of the four rights rows the two of code go and GENEL's and AYSE's stay, so two
    // remain.
    QCOMPARE(count(f, "1=1"), 2);
}

void tst_users::failedDeleteKeepsTheRights() {
    AccessFixture f;
    UserLevel = 7;
    // The trigger aborts every delete of ALI's USER row, so the delete fails after its
    // confirmation.
    f.exec("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('ALI','Rehber',1);"
           "CREATE TRIGGER keepAli BEFORE DELETE ON [USER] WHEN OLD.KODU='ALI' "
           "BEGIN SELECT RAISE(ABORT,'kept'); END");
    f.ui.handlers["FUser"] = [&](TFormML* form) {
        auto* list = static_cast<TFUser*>(form);
        [&] { QVERIFY(list->tDBG->Locate("KODU", "ALI")); }();
        list->DBG->clearSelection();
        RunGuarded([list] { list->ASilExecute(); });
        return int(mrCancel);
    };
    OpenFormByClassName("TFUser", 0, QString(), true);
    QCOMPARE(f.ui.errors().size(), 2); // the question, then the refusal
    QCOMPARE(f.value("SELECT COUNT(*) FROM [USER] WHERE KODU='ALI'").toInt(), 1);
    QCOMPARE(count(f, "KODU='ALI'"), 1);
    // Beside both rows kept, the failed delete must leave no transaction open.
    QVERIFY(!f.fsdm->DB->InTransaction());
}

void tst_users::userFormNeedsLevelFive() {
    AccessFixture f;
    UserLevel = 4;
    QPointer<QWidget> form;
    // At level 4 both openers, ShowFormModal and OpenForm, must throw EUserError with kRefused,
    // leave the QPointer null and leave no FUser open.
    for (int opener = 0; opener < 2; ++opener) {
        bool raised = false;
        try {
            if (opener == 0)
                ShowFormModal(FindFormClass("TFUser"), form, 0);
            else
                OpenForm(FindFormClass("TFUser"), form, 0, QString(), true);
        } catch (const EUserError& e) {
            raised = true;
            QCOMPARE(e.message(), kRefused);
        }
        QVERIFY2(raised, opener == 0 ? "ShowFormModal" : "OpenForm");
        QVERIFY(!form);
        QVERIFY(!FindOpenForm("FUser"));
    }
    // The rights editors are the administrator's too; at level 5 the record form's rights
    // editor opens the user list with OpenForm.
    RightsFormCaption = "Rehber";
    f.ui.handlers["FYetkiT"] = [](TFormML* form) {
        static_cast<TFYetkiT*>(form)->KullaniciTanimlariFormu1->trigger();
        return int(mrCancel);
    };
    // At level 4 the FYetkiT opening is itself refused: one kRefused error, and neither form is
    // shown.
    RunGuarded([] { OpenFormByClassName("TFYetkiT", 0, QString(), true); });
    QCOMPARE(f.ui.errors(), QStringList({kRefused}));
    QVERIFY(!f.ui.shownForms.contains("FYetkiT"));
    QVERIFY(!f.ui.shownForms.contains("FUser"));
    UserLevel = 5;
    OpenFormByClassName("TFYetkiT", 0, QString(), true);
    QVERIFY(f.ui.shownForms.contains("FUser"));
}

// Types a long password into ESifre and saves, checks what the box shows and what is stored, then
// saves again with nothing typed.
void tst_users::passwordBoxStoresTypedText() {
    AccessFixture f;
    UserLevel = 5;
    QString shownAtStart = "?", typed;
    f.ui.handlers["FUser"] = [&](TFormML* form) {
        auto* u = static_cast<TFUser*>(form);
        shownAtStart = u->ESifre->text();
        u->ESifre->setFocus();
        typeText(u->ESifre, QStringLiteral("gizli şifre ile uzun bir giriş"));
        typed = u->ESifre->text();
        u->AKaydetExecute();
        return int(mrOk);
    };
    OpenFormByClassName("TFUser", 1, "KODU='ALI'", true);
    QCOMPARE(f.ui.errors(), QStringList());
    // The box starts empty: no stored password is shown.
    QCOMPARE(shownAtStart, QString());
    // Upper-cased by the Turkish rules and cut at 15, as the log-in takes it.
    const QString expected = QStringLiteral("GİZLİ ŞİFRE İLE");
    // "gizli şifre ile" is 15 characters (5 + 1 + 5 + 1 + 3), so the cut at 15 keeps the first
    // three words, upper-cased to GİZLİ ŞİFRE İLE.
    QCOMPARE(typed, expected); // the box shows what the log-in will take
    UserPasswords::Stored stored = UserPasswords::Read(*f.fsdm->DB, "ALI", true);
    // The hash is in argon2id's string form; it must verify against the upper-cased text, and
    // Matches must accept the lower-case text as typed.
    QVERIFY(stored.hash.startsWith("$argon2id$"));
    QVERIFY(UserPasswords::VerifyHash(stored.hash, expected));
    QVERIFY(UserPasswords::Matches(stored, "gizli şifre ile"));
    // The upper-cased password must appear in no file the fixture checks.
    QVERIFY(!f.anyFileContains(expected.toUtf8()));

    // Nothing typed: the stored password stays as it was.
    f.ui.handlers["FUser"] = [&](TFormML* form) {
        auto* u = static_cast<TFUser*>(form);
        u->tDBG->FieldByName("ADI")->setAsString("Ali Veli Bey");
        u->AKaydetExecute();
        return int(mrOk);
    };
    OpenFormByClassName("TFUser", 1, "KODU='ALI'", true);
    QCOMPARE(f.scalar("SELECT ADI FROM [USER] WHERE KODU='ALI'"), QString("Ali Veli Bey"));
    // Only ADI changed: the hash equals the one the first save stored.
    QCOMPARE(UserPasswords::Read(*f.fsdm->DB, "ALI", true).hash, stored.hash);
}

void tst_users::passwordTypedWhileBrowsed_data() {
    QTest::addColumn<QString>("way");
    // way is a comma-separated list of steps: "row" turns to the record page, any other step is an
    // action name triggered in order.
    QTest::addColumn<bool>("stored"); // false: the box takes nothing until an edit is started
    QTest::newRow("the list's current row") << "row" << false;
    QTest::newRow("Gör") << "AGor" << false;
    QTest::newRow("Gör, then Yenile") << "AGor,AYenile" << true;
    // Browsed with automatic editing on: typing starts the edit.
    QTest::newRow("Gör, then Otomatik Edit") << "AGor,AOtoEdit" << true;
}

void tst_users::passwordTypedWhileBrowsed() {
    QFETCH(QString, way);
    QFETCH(bool, stored);
    AccessFixture f;
    UserLevel = 7;
    // The verifier before the run lets the rows that store nothing show it unchanged.
    const QString before = UserPasswords::Read(*f.fsdm->DB, "ALI", true).verifier();
    QString shown = "?";
    bool asNameBox = false;
    f.ui.handlers["FUser"] = [&](TFormML* form) {
        auto* u = static_cast<TFUser*>(form);
        [&] { QVERIFY(u->tDBG->Locate("KODU", "ALI")); }();
        for (const QString& action : way.split(u','))
            if (action == "row")
                u->PC->setCurrentWidget(u->TSR);
            else
                u->action(action)->trigger();
        // The box takes typing exactly where the record's other boxes do.
        u->DBEADI->setFocus();
        u->ESifre->setFocus();
        typeText(u->ESifre, QStringLiteral("yeni"));
        shown = u->ESifre->text();
        // The password box must be read-only exactly when the name box is.
        asNameBox = u->ESifre->isReadOnly() == u->DBEADI->isReadOnly();
        u->action("AKaydet")->trigger();
        return int(mrOk);
    };
    OpenFormByClassName("TFUser", 0, QString(), true);
    QCOMPARE(f.ui.errors(), QStringList());
    QVERIFY(asNameBox);
    const UserPasswords::Stored after = UserPasswords::Read(*f.fsdm->DB, "ALI", true);
    // What the box shows is what Kaydet stores.
    QCOMPARE(shown, stored ? QString("YENİ") : QString());
    QCOMPARE(UserPasswords::Matches(after, "yeni"), stored);
    // When nothing is stored the verifier must be the one read before.
    if (!stored) QCOMPARE(after.verifier(), before);
}

void tst_users::passwordChangeRefusesGroupRows() {
    AccessFixture f;
    // GENEL's SIFRESI is emptied first; the joined password and hash text read now must be the
    // same after the attempt.
    f.exec("UPDATE [USER] SET SIFRESI='' WHERE KODU='GENEL'");
    const QString before = f.scalar("SELECT IFNULL(SIFRESI,'')||'|'||IFNULL(SIFREHASH,'') FROM [USER] "
                                    "WHERE KODU='GENEL'");
    bool stayedOpen = false;
    f.ui.handlers["FSifreD"] = [&](TFormML* form) {
        auto* d = static_cast<TFSifreD*>(form);
        d->EKodu->clear();
        // The group's code is typed in lower case; it is refused even so.
        typeText(d->EKodu, "genel");
        typeText(d->EYeniSifre, "grup");
        typeText(d->EYeniSifreTekrar, "grup");
        d->BtnPost->click();
        // After Post the dialog must still be visible with no modal result; only then is Vazgec
        // clicked so it closes.
        stayedOpen = d->isVisible() && d->ModalResult() == 0;
        if (stayedOpen) d->BtnVazgec->click();
        return d->ModalResult();
    };
    QPointer<TFSifreD> d;
    ShowFormModal(d);
    QVERIFY(stayedOpen);
    QCOMPARE(f.ui.errors(), QStringList{"Kullanıcı Kodu Geçersiz."});
    QCOMPARE(f.scalar("SELECT IFNULL(SIFRESI,'')||'|'||IFNULL(SIFREHASH,'') FROM [USER] WHERE KODU='GENEL'"),
             before);
}

void tst_users::rightsActionOpensTheFormsRights() {
    AccessFixture f;
    f.exec("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('GENEL','Grup Tanımları',1),"
           "('MUTFAK','Grup Tanımları Menu',1),('GENEL','Rehber',1)");
    f.ui.handlers["FSifreGir"] = [](TFormML*) {
        // The password prompt is answered OK with empty text through the globals it reports to.
        PasswordDialogOk = true; // the system password is empty
        PasswordDialogText.clear();
        return int(mrOk);
    };
    QString heading;
    QStringList forms;
    f.ui.handlers["FYetkiTDev"] = [&](TFormML* form) {
        auto* d = static_cast<TFYetkiTDev*>(form);
        heading = d->mnuFormCaption->text();
        // Walks the rights list from its first row, recording code/form/group name for each.
        for (d->tDBG->First(); !d->tDBG->Eof(); d->tDBG->Next())
            forms << d->tDBG->FieldByName("KODU")->AsString() + "/" +
                         d->tDBG->FieldByName("FORM")->AsString() + "/" +
                         d->tDBG->FieldByName("GRUPADI")->AsString();
        return int(mrCancel);
    };
    f.ui.handlers["FUserGrup"] = [](TFormML* form) {
        // The group list's rights action is expected to set RightsFormCaption to its own caption
        // and open the list rights form on it.
        RunGuarded([form] { static_cast<TFUserGrup*>(form)->AYetkilerExecute(); });
        return int(mrCancel);
    };
    UserLevel = kAdminUserLevel;
    OpenFormByClassName("TFUserGrup", 0, QString(), true);
    QCOMPARE(f.ui.errors(), QStringList());
    QCOMPARE(RightsFormCaption, QString("Grup Tanımları"));
    QCOMPARE(heading, QString("Grup Tanımları Yetkileri"));
    // GENEL's Rehber row is left out: only rows of this caption and its Menu row are listed, each
    // with its group's name.
    QCOMPARE(forms, QStringList({"GENEL/Grup Tanımları/Genel Grup", "MUTFAK/Grup Tanımları Menu/Mutfak"}));
}

void tst_users::groupNameBesideTheGroup_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // AYSE's group is GENEL; CAN's group is MUTFAK, whose row the test deletes; ALI has no group.
    QTest::newRow("group") << "AYSE"
                           << "Genel Grup";
    QTest::newRow("no group row") << "CAN"
                                  << ""; // MUTFAK's row is gone
    QTest::newRow("no group") << "ALI"
                              << "";
}

void tst_users::groupNameBesideTheGroup() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    AccessFixture f;
    // Deleting MUTFAK's USER row leaves CAN naming a group that has no row.
    f.exec("DELETE FROM [USER] WHERE KODU='MUTFAK'");
    UserLevel = 5;
    QString shown = "?";
    f.ui.handlers["FUser"] = [&](TFormML* form) {
        shown = static_cast<TFUser*>(form)->LGrupAdi->text();
        return int(mrCancel);
    };
    OpenFormByClassName("TFUser", 1, "KODU=" + QuoteSql(code), true);
    QCOMPARE(shown, name);
}

void tst_users::groupButtonChoosesOrShowsTheGroup() {
    AccessFixture f;
    UserLevel = 5;
    QStringList groupForms;
    // ALI has no group: the group list opens to choose one.
    f.ui.handlers["FUserGrup"] = [&](TFormML* form) {
        auto* g = static_cast<TFUserGrup*>(form);
        // Each opening of the group list is recorded as select mode and row count: "1/2" is select
        // mode over two groups, "0/1" one group shown.
        groupForms << QString::number(g->SelectMode) + "/" + QString::number(g->tDBG->RecordCount());
        // In select mode the handler chooses MUTFAK; otherwise it only closes.
        if (g->SelectMode && g->tDBG->Locate("KODU", "MUTFAK")) g->ASecExecute();
        return int(mrCancel);
    };
    QString grubu, name;
    f.ui.handlers["FUser"] = [&](TFormML* form) {
        auto* u = static_cast<TFUser*>(form);
        u->BtnGrup->click();
        grubu = u->tDBG->FieldByName("GRUBU")->AsString();
        name = u->LGrupAdi->text();
        u->AKaydetExecute();
        return int(mrOk);
    };
    OpenFormByClassName("TFUser", 1, "KODU='ALI'", true);
    QCOMPARE(f.ui.errors(), QStringList());
    QCOMPARE(grubu, QString("MUTFAK"));
    QCOMPARE(name, QString("Mutfak"));
    // The chosen group is saved to ALI's row.
    QCOMPARE(f.scalar("SELECT GRUBU FROM [USER] WHERE KODU='ALI'"), QString("MUTFAK"));
    // Now it has one: the button shows that group alone.
    f.ui.handlers["FUser"] = [&](TFormML* form) {
        static_cast<TFUser*>(form)->BtnGrup->click();
        return int(mrCancel);
    };
    OpenFormByClassName("TFUser", 1, "KODU='ALI'", true);
    QCOMPARE(groupForms, QStringList({"1/2", "0/1"}));
}

namespace {

// Refusal texts compared verbatim with the recorded errors.
const QString kOwnRow = QStringLiteral("Sisteme Giriş Yapmış Olan Kullanıcı Silinemez.");
const QString kLastAdministrator =
    QStringLiteral("Yetki Seviyesi 5 veya Üzeri Olan Son Kullanıcı veya Grup Bu Seviyenin Altına Düşürülemez "
                   "ve Silinemez; Önce Başka Bir Kullanıcıya Bu Yetkiyi Veriniz.");

// In the editor of className: deletes code's row from the list (change empty), or shows that
// row alone and stores change ("FIELD=value") with the save action. "tUser": the same through
// the shared user dataset, as a script does.
void changeRow(AccessFixture& f, const QString& className, const QString& code, const QString& change) {
    if (className == "tUser") {
        // The shared-dataset path: after the attempt the dataset is cancelled out of any edit it
        // was left in, then closed, so a refused Post does not leave it editing for the next step.
        TDDSet* t = f.fsdm->tUser;
        RunGuarded([&] {
            t->Open();
            if (!t->Locate("KODU", code)) throw EUserError("no row " + code);
            if (change.isEmpty()) {
                t->Delete();
                return;
            }
            t->Edit();
            // section splits at the first '=': "YETKISI=4" gives field YETKISI and value 4, and
            // any later '=' stays in the value.
            t->FieldByName(change.section('=', 0, 0))->setAsString(change.section('=', 1));
            t->Post();
        });
        if (t->Active() && t->State() != dsBrowse) t->Cancel();
        t->Close();
        return;
    }
    f.ui.handlers[className.mid(1)] = [&](TFormML* form) {
        auto* list = static_cast<TFStdDev*>(form);
        [&] { QVERIFY(list->tDBG->Locate("KODU", code)); }();
        if (change.isEmpty()) {
            list->DBG->clearSelection();
            RunGuarded([list] { list->ASilExecute(); });
            return int(mrCancel);
        }
        const QString field = change.section('=', 0, 0), value = change.section('=', 1);
        RunGuarded([&] {
            list->tDBG->Edit();
            list->tDBG->FieldByName(field)->setAsString(value);
            list->AKaydetExecute();
        });
        // A refused save leaves the record in edit; it is cancelled so the form closes without the
        // change.
        if (list->tDBG->State() != dsBrowse) list->tDBG->Cancel();
        return int(mrOk);
    };
    // A delete opens the list in mode 0 on every row; a change opens mode 1 on code's row alone.
    OpenFormByClassName(className, change.isEmpty() ? 0 : 1,
                        change.isEmpty() ? QString() : "KODU=" + QuoteSql(code), true);
}

// One "CODE/GROUP/LEVEL" entry per user, NULLs as empty, joined by spaces; it is the snapshot
// compared before and after each change.
QString userRows(const AccessFixture& f) {
    QStringList out;
    for (const char* code : {"GENEL", "MUTFAK", "ALI", "AYSE", "CAN"})
        out << f.scalar(
            QStringLiteral("SELECT KODU||'/'||IFNULL(GRUBU,'')||'/'||IFNULL(YETKISI,'') FROM [USER] "
                           "WHERE KODU='%1'")
                .arg(QLatin1String(code)));
    return out.join(' ');
}

} // namespace

void tst_users::administratorIsKept_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("loggedIn");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("change"); // empty: delete
    QTest::addColumn<QString>("refusal");
    // AYSE is the only user at level 5 or above, through her group GENEL (7).
    QTest::newRow("own row deleted") << ""
                                     << "ALI"
                                     << "TFUser"
                                     << "ALI"
                                     << "" << kOwnRow;
    QTest::newRow("last administrator deleted") << ""
                                                << "CAN"
                                                << "TFUser"
                                                << "AYSE"
                                                << "" << kLastAdministrator;
    QTest::newRow("last administrators' group deleted") << ""
                                                        << "AYSE"
                                                        << "TFUserGrup"
                                                        << "GENEL"
                                                        << "" << kLastAdministrator;
    QTest::newRow("own group set below 5") << ""
                                           << "AYSE"
                                           << "TFUserGrup"
                                           << "GENEL"
                                           << "YETKISI=4" << kLastAdministrator;
    QTest::newRow("last administrator moved to a lower group") << ""
                                                               << "AYSE"
                                                               << "TFUser"
                                                               << "AYSE"
                                                               << "GRUBU=MUTFAK" << kLastAdministrator;
    QTest::newRow("last administrator's group code changed away") << ""
                                                                  << "AYSE"
                                                                  << "TFUser"
                                                                  << "AYSE"
                                                                  << "GRUBU=YOK" << kLastAdministrator;
    // ALI at level 6 is a second user at level 5 or above, so the rows that use this setup are
    // expected to pass.
    const QString another = "UPDATE [USER] SET YETKISI=6 WHERE KODU='ALI'";
    QTest::newRow("group set below 5, another administrator left") << another << "AYSE"
                                                                   << "TFUserGrup"
                                                                   << "GENEL"
                                                                   << "YETKISI=4"
                                                                   << "";
    QTest::newRow("administrator deleted, another left") << another << "ALI"
                                                         << "TFUser"
                                                         << "AYSE"
                                                         << ""
                                                         << "";
    QTest::newRow("lower user deleted") << ""
                                        << "AYSE"
                                        << "TFUser"
                                        << "CAN"
                                        << ""
                                        << "";
    QTest::newRow("shared dataset: own row deleted") << ""
                                                     << "ALI"
                                                     << "tUser"
                                                     << "ALI"
                                                     << "" << kOwnRow;
    QTest::newRow("shared dataset: group set below 5") << ""
                                                       << "AYSE"
                                                       << "tUser"
                                                       << "GENEL"
                                                       << "YETKISI=2" << kLastAdministrator;
}

// The administrator deleting or lowering the rows that let anyone open the user editor.
void tst_users::administratorIsKept() {
    QFETCH(QString, setup);
    QFETCH(QString, loggedIn);
    QFETCH(QString, className);
    QFETCH(QString, code);
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    AccessFixture f;
    if (!setup.isEmpty()) f.exec(setup);
    // loggedIn is the code the own-row rule compares against.
    f.fsdm->UserCode = loggedIn;
    UserLevel = 7;
    const QString before = userRows(f);
    changeRow(f, className, code, change);
    if (refusal.isEmpty()) {
        QVERIFY(userRows(f) != before);
        // A permitted delete records only its confirmation question; a permitted change records
        // nothing.
        QVERIFY2(f.ui.errors().size() == (change.isEmpty() ? 1 : 0), qPrintable(f.ui.errors().join(" | ")));
    } else {
        QVERIFY2(f.ui.errors().contains(refusal), qPrintable(f.ui.errors().join(" | ")));
        QCOMPARE(userRows(f), before);
    }
    // Refused or not, no transaction may be left open.
    QVERIFY(!f.fsdm->DB->InTransaction());
}

void tst_users::renamedCodeTakesItsRights_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("newCode");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("user") << ""
                          << "TFUser"
                          << "ALI"
                          << "VELI" << true;
    QTest::newRow("group, with its members") << ""
                                             << "TFUserGrup"
                                             << "MUTFAK"
                                             << "ASCI" << true;
    QTest::newRow("group through the shared dataset") << ""
                                                      << "tUser"
                                                      << "MUTFAK"
                                                      << "ASCI" << true;
    // VELI already owns a Kasa rights row, and the rename is expected to be refused.
    QTest::newRow("new code has rights rows of its own")
        << "INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('VELI','Kasa',1)"
        << "TFUser"
        << "ALI"
        << "VELI" << false;
    // The trigger aborts the update of MUTFAK to ASCI, so the USER row's own write fails.
    QTest::newRow("the row's own write fails")
        << "CREATE TRIGGER NORENAME BEFORE UPDATE ON [USER] WHEN NEW.KODU='ASCI' "
           "BEGIN SELECT RAISE(ABORT,'kilitli'); END"
        << "TFUserGrup"
        << "MUTFAK"
        << "ASCI" << false;
}

// A changed code keeps its refusals (the phone book stays refused) and leaves none behind
// for a later row with the old code; a group's members follow it.
void tst_users::renamedCodeTakesItsRights() {
    QFETCH(QString, setup);
    QFETCH(QString, className);
    QFETCH(QString, code);
    QFETCH(QString, newCode);
    QFETCH(bool, renamed);
    AccessFixture f;
    f.fsdm->UserCode = "AYSE";
    UserLevel = 7;
    // Both rows of the old code refuse LISTE and leave the other rights NULL, so rightsOf gives
    // "0,-,-,-,-,-,-,-,-".
    f.exec(
        QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('%1','Rehber',0),('%1','Rehber Menu',0)")
            .arg(code));
    if (!setup.isEmpty()) f.exec(setup);
    // Rows of every other code are counted before and must be unchanged after.
    const int othersBefore = count(f, "KODU NOT IN ('" + code + "','" + newCode + "')");
    changeRow(f, className, code, "KODU=" + newCode);
    // now and old swap when the rename is expected to fail: in the VELI row now is ALI and old is
    // VELI, which must have no USER row.
    const QString now = renamed ? newCode : code, old = renamed ? code : newCode;
    QCOMPARE(f.value("SELECT COUNT(*) FROM [USER] WHERE KODU='" + now + "'").toInt(), 1);
    QCOMPARE(f.value("SELECT COUNT(*) FROM [USER] WHERE KODU='" + old + "'").toInt(), 0);
    QCOMPARE(rightsOf(f, now, "Rehber"), QString("0,-,-,-,-,-,-,-,-"));
    QCOMPARE(count(f, "KODU='" + now + "' AND FORM='Rehber Menu'"), 1);
    // On failure the old code keeps both of its rows.
    QCOMPARE(count(f, "KODU='" + code + "'"), renamed ? 0 : 2);
    QCOMPARE(count(f, "KODU NOT IN ('" + code + "','" + newCode + "')"), othersBefore);
    // CAN's group is MUTFAK, so after a group rename its GRUBU must be the new code, and the old
    // one when refused.
    if (className == "TFUserGrup") QCOMPARE(f.scalar("SELECT GRUBU FROM [USER] WHERE KODU='CAN'"), now);
    // Errors are recorded exactly when the rename fails.
    QCOMPARE(f.ui.errors().isEmpty(), renamed);
    QVERIFY(!f.fsdm->DB->InTransaction());
}

QTEST_MAIN(tst_users)
#include "tst_users.moc"
