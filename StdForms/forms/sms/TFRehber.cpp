/*
 * The phone book form over REHBER. It declares REHBER's fields from kColumns, lays out a record
 * page of data-aware editors on them, and adds menu actions for labels and envelopes, SMS, copying
 * account cards and e-mail. CINSIYETI is stored as a one-character code and shown as a word, with
 * SexCode and SexWord converting between the two. The SMS and e-mail commands walk the grid's
 * selected rows by moving the dataset's current record.
 */
#include "TFRehber.h"

#include "AppFolders.h"
#include "Dialogs.h"
#include "ExternalPrograms.h"
#include "FsdmGlobals.h"
#include "RehberActions.h"
#include "ReportServices.h"
#include "SqlExecution.h"
#include "StdGridView.h"
#include "TDBComboBox.h"
#include "TDBEdit.h"
#include "TDBMemo.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TFSendSMS.h"
#include "TField.h"
#include "Translate.h"
#include "TurkishText.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace {

// REHBER as the phone book declares it: name, kind, size and label.
struct Column {
    const char* name;
    DbFieldType type;
    int size;
    const char* label;
};
// The order here is the order in which the fields are created. A size of 0 marks a non-string
// column, and any other size becomes the editors' length limit.
const Column kColumns[] = {
    {"COUNTER", DbFieldType::AutoInc, 0, "Counter"},
    {"ADISOYADI", DbFieldType::String, 50, "Adı Soyadı"},
    {"DYERI", DbFieldType::String, 15, "D.Yeri"},
    {"BABAADI", DbFieldType::String, 15, "Baba Adı"},
    {"DTARIHI", DbFieldType::DateTime, 0, "D. Tarihi"},
    {"CINSIYETI", DbFieldType::String, 1, "Cins."},
    {"YAZISMA", DbFieldType::String, 2, "Yazış Adr."},
    {"NOT", DbFieldType::String, 1500, "Notlar"},
    {"FIRMA", DbFieldType::String, 100, "Firma"},
    {"ISADRES", DbFieldType::String, 55, "İş Adresi"},
    {"ISADRES2", DbFieldType::String, 40, "İş Adresi"},
    {"ISADRES3", DbFieldType::String, 20, "İş Adresi 2"},
    {"ISPKODU", DbFieldType::String, 7, "İş PKodu"},
    {"VD", DbFieldType::String, 25, "Vergi D"},
    {"VDNO", DbFieldType::String, 15, "VD No"},
    {"EMAIL", DbFieldType::String, 50, "E Mail"},
    {"ISTEL", DbFieldType::String, 20, "İş Tel"},
    {"ISTEL2", DbFieldType::String, 14, "İş Tel 2"},
    {"ISTEL3", DbFieldType::String, 14, "İş Tel 3"},
    {"ISFAXNO", DbFieldType::String, 14, "İş Fax No"},
    {"CEPTEL", DbFieldType::String, 14, "Cep Tel"},
    {"EVADRES", DbFieldType::String, 40, "Ev Adresi"},
    {"EVADRES2", DbFieldType::String, 40, "Ev Adresi 2"},
    {"EVADRES3", DbFieldType::String, 20, "Ev Adresi 3"},
    {"EVPKODU", DbFieldType::String, 7, "Ev P.Kodu"},
    {"EVTEL", DbFieldType::String, 14, "Ev Tel"},
    {"EVFAX", DbFieldType::String, 14, "Ev Fax"},
    {"GRUBU", DbFieldType::String, 10, "Grubu"},
    {"GOREVI", DbFieldType::String, 15, "Görevi"},
    {"ARACTEL", DbFieldType::String, 14, "Araç Tel"},
    {"NOTLAR", DbFieldType::String, 255, "Notlar 2"},
    {"WEB", DbFieldType::String, 100, "Web Adresi"},
    {"OzelKod1", DbFieldType::String, 15, "ÖzelKod1"},
    {"OzelKod2", DbFieldType::String, 15, "Özel Kod2"},
};

// Linear search by exact name, returning null for a name not in the table. The editor lambdas use
// the result unchecked, so they must be given names from the table.
const Column* columnNamed(const char* name) {
    for (const Column& c : kColumns)
        if (qstrcmp(c.name, name) == 0) return &c;
    return nullptr;
}

} // namespace

TFRehber::TFRehber(QWidget* parent) : TFStdDev(parent) {
    setObjectName(QStringLiteral("FRehber"));
    setWindowTitle(QStringLiteral("Rehber"));
    resize(1000, 640);
}

QStringList TFRehber::DefaultGroups() {
    return {QStringLiteral("VIP"),        QStringLiteral("TOP VIP"),  QStringLiteral("BASIN"),
            QStringLiteral("PROTOKOL"),   QStringLiteral("YURTDISI"), QStringLiteral("YONETICI"),
            QStringLiteral("BLACK"),      QStringLiteral("SAHIBI"),   QStringLiteral("ÖĞRENCİ"),
            QStringLiteral("ÖĞRETMEN"),   QStringLiteral("İŞADAMI"),  QStringLiteral("MÜHENDİS"),
            QStringLiteral("AKADEMISYEN")};
}

QStringList TFRehber::DefaultSexes() {
    return {QStringLiteral("Bay"), QStringLiteral("Bayan")};
}

// CINSIYETI holds one character: "Bay" and "Bayan" would both be cut to "B", so the words are
// stored as "E" and "K" and shown as words again. Other text keeps its first character as
// before, and an old "B" stays as it is: which word it was is lost.
QString TFRehber::SexCode(const QString& text) {
    // Compared after trimming and TurkishUpper. For example, " bayan" gives "K", "Erkek" gives
    // "E", "xyz" gives "x" with its case kept, and "" gives "".
    const QString t = TurkishUpper(text.trimmed());
    if (t == QLatin1String("E") || t == QLatin1String("BAY") || t == QLatin1String("ERKEK"))
        return QStringLiteral("E");
    if (t == QLatin1String("K") || t == QLatin1String("BAYAN") || t == QStringLiteral("KADIN"))
        return QStringLiteral("K");
    return text.trimmed().left(1);
}

// For example, "e" gives "Bay". Any other value is returned unchanged, untrimmed.
QString TFRehber::SexWord(const QString& code) {
    const QString c = code.trimmed().toUpper();
    if (c == QLatin1String("E")) return QStringLiteral("Bay");
    if (c == QLatin1String("K")) return QStringLiteral("Bayan");
    return code;
}

void TFRehber::buildComponents() {
    // tDBG, DBG, Panel3 and StdMenu, used below, come from the base, so the base's build runs
    // first.
    TFStdDev::buildComponents();
    tDBG->eTableName = QStringLiteral("REHBER");
    tDBG->eOrder = QStringLiteral("ADISOYADI");
    addFields();
    // Thirty-four columns do not fit one screen: they keep their widths and the list scrolls.
    DBG->setColumnAutoWidth(false);
    buildRecordPage();
    createMenu();
}

void TFRehber::addFields() {
    for (const Column& c : kColumns)
        CreatePersistentField(tDBG, c.type, QLatin1String(c.name), c.size, QString::fromUtf8(c.label))
            ->setDataSet(tDBG);
    TField* sex = tDBG->FieldByName(QStringLiteral("CINSIYETI"));
    // The grid and the editors show the word instead of the stored code.
    sex->OnGetText = [](TField*, QString& text, bool) { text = SexWord(text); };
    // A word chosen or typed (in the record page or the list) is stored as its code.
    sex->OnChange = [](TField* f) {
        // Setting the code changes the field again. "Bayan" becomes "K", and if OnChange then runs
        // for "K", SexCode("K") equals "K" and the loop stops.
        const QString stored = f->Value().toString();
        const QString code = SexCode(stored);
        if (code != stored) f->setAsString(code);
    };
}

void TFRehber::buildRecordPage() {
    auto* panel = new QWidget(Panel3);
    panel->setObjectName(QStringLiteral("PRehber"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    // Labels are named "L" plus the field name, and their text comes from kColumns.
    auto label = [&](const char* field, int row, int col) {
        auto* l = new QLabel(QString::fromUtf8(columnNamed(field)->label), panel);
        l->setObjectName(QStringLiteral("L") + QLatin1String(field));
        grid->addWidget(l, row, col);
        return l;
    };
    // The length limit comes from the column size; DTARIHI, with size 0, gets no limit.
    auto edit = [&](const char* field, int row, int col, int span = 1) {
        QLabel* l = label(field, row, col);
        auto* e = new TDBEdit(panel);
        e->setObjectName(QStringLiteral("DBE") + QLatin1String(field));
        e->setDataSource(dsDBG);
        e->setDataField(QLatin1String(field));
        if (const int size = columnNamed(field)->size; size > 0) e->setMaxLength(size);
        grid->addWidget(e, row, col + 1, 1, span);
        l->setBuddy(e);
        return e;
    };
    auto combo = [&](const char* field, int row, int col, const QStringList& items) {
        QLabel* l = label(field, row, col);
        auto* c = new TDBComboBox(panel);
        c->setObjectName(QStringLiteral("DBC") + QLatin1String(field));
        c->addItems(items);
        // A choice longer than the column is cut as the column would cut it.
        c->lineEdit()->setMaxLength(columnNamed(field)->size);
        c->setDataSource(dsDBG);
        c->setDataField(QLatin1String(field));
        grid->addWidget(c, row, col + 1);
        l->setBuddy(c);
        return c;
    };
    auto memo = [&](const char* field, int row, int col, int rows, int span) {
        QLabel* l = label(field, row, col);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* m = new TDBMemo(panel);
        m->setObjectName(QStringLiteral("DBM") + QLatin1String(field));
        m->setDataSource(dsDBG);
        m->setDataField(QLatin1String(field));
        m->setTabChangesFocus(true);
        grid->addWidget(m, row, col + 1, rows, span);
        l->setBuddy(m);
        return m;
    };

    // Left: the person; middle: work; right: home.
    edit("ADISOYADI", 0, 0);
    edit("FIRMA", 1, 0);
    edit("GOREVI", 2, 0);
    edit("DYERI", 3, 0);
    edit("DTARIHI", 4, 0);
    edit("BABAADI", 5, 0);
    DBCCINSIYETI = combo("CINSIYETI", 6, 0, DefaultSexes());
    // The box shows the word; the field keeps its one-character code.
    DBCCINSIYETI->lineEdit()->setMaxLength(20);
    DBCGRUBU = combo("GRUBU", 7, 0, DefaultGroups());
    BtnGrup = new QPushButton(QStringLiteral("..."), panel);
    BtnGrup->setObjectName(QStringLiteral("BtnGrup"));
    BtnGrup->setToolTip(QStringLiteral("Grup Listesini Düzenle"));
    BtnGrup->setAutoDefault(false);
    BtnGrup->setFocusPolicy(Qt::NoFocus);
    BtnGrup->setFixedWidth(28);
    // Column 2 sits between the left block's editor column (1) and the middle block's labels (3).
    grid->addWidget(BtnGrup, 7, 2);
    DBCYAZISMA =
        combo("YAZISMA", 8, 0, {QStringLiteral("EV"), QStringLiteral("IS"), QStringLiteral("EMAIL")});
    edit("OzelKod1", 9, 0);
    edit("OzelKod2", 10, 0);

    edit("ISADRES", 0, 3);
    edit("ISADRES2", 1, 3);
    edit("ISADRES3", 2, 3);
    edit("ISPKODU", 3, 3);
    edit("ISTEL", 4, 3);
    edit("ISTEL2", 5, 3);
    edit("ISTEL3", 6, 3);
    edit("ISFAXNO", 7, 3);
    edit("VD", 8, 3);
    edit("VDNO", 9, 3);
    edit("WEB", 10, 3);

    edit("EVADRES", 0, 5);
    edit("EVADRES2", 1, 5);
    edit("EVADRES3", 2, 5);
    edit("EVPKODU", 3, 5);
    edit("EVTEL", 4, 5);
    edit("EVFAX", 5, 5);
    edit("CEPTEL", 6, 5);
    edit("ARACTEL", 7, 5);
    edit("EMAIL", 8, 5);
    edit("NOTLAR", 9, 5);

    // The memo starts at column 1 and spans 6 columns, so it stretches under all three blocks.
    memo("NOT", 11, 0, 1, 6)->setMinimumHeight(90);
    // Stretch goes to the editor columns 1, 4 and 6, so the labels keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnStretch(6, 1);

    // The page is inserted at the top only when Panel3's layout is a QVBoxLayout.
    if (auto* box = qobject_cast<QVBoxLayout*>(Panel3->layout())) box->insertWidget(0, panel);
    connect(BtnGrup, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnGrupClick(); }); });
}

void TFRehber::createMenu() {
    // An action that has a key is also added to the form, with WidgetWithChildrenShortcut, so its
    // key works anywhere inside the form. The print actions have no key and can be reached only
    // through the sub-menu.
    auto act = [this](QObject* owner, const char* name, const char* caption, const QKeySequence& key,
                      void (TFRehber::*handler)()) {
        auto* a = new QAction(QString::fromUtf8(caption), owner);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            QWidget::addAction(a);
        }
        connect(a, &QAction::triggered, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
        return a;
    };
    mnuAdresYazdir = new QMenu(QStringLiteral("&1 Adres Yazdır"), this);
    mnuAdresYazdir->setObjectName(QStringLiteral("mnuAdresYazdir"));
    EtiketBas1 = act(mnuAdresYazdir, "EtiketBas1", "Etiket Bas", {}, &TFRehber::EtiketBasClick);
    KucukZarfBas1 = act(mnuAdresYazdir, "KucukZarfBas1", "Küçük Zarf Bas", {}, &TFRehber::KucukZarfBasClick);
    BuyukZarfBas1 = act(mnuAdresYazdir, "BuyukZarfBas1", "Büyük Zarf Bas", {}, &TFRehber::BuyukZarfBasClick);
    mnuAdresYazdir->addActions({EtiketBas1, KucukZarfBas1, BuyukZarfBas1});
    StdMenu->addMenu(mnuAdresYazdir);
    F2SMSGonder1 = act(StdMenu, "F2SMSGonder1", "F2 SMS Gönder", Qt::Key_F2, &TFRehber::F2SMSGonderClick);
    F3CariKartlariEkle1 = act(StdMenu, "F3CariKartlariEkle1", "F3 Cari Kartları Ekle", Qt::Key_F3,
                              &TFRehber::F3CariKartlariEkleClick);
    F4EMailAt1 = act(StdMenu, "F4EMailAt1", "F4 EMail At", Qt::Key_F4, &TFRehber::F4EMailAtClick);
    StdMenu->addActions({F2SMSGonder1, F3CariKartlariEkle1, F4EMailAt1});
}

void TFRehber::FormShow() {
    // Module 1 has no account cards to copy; a hidden action takes no F3 either.
    F3CariKartlariEkle1->setVisible(ModuleCode != 1);
    // The combo lists are loaded from the option files before the base's show runs.
    LoadComboItems(DBCGRUBU, QStringLiteral("TelGrup.txt"));
    LoadComboItems(DBCCINSIYETI, QStringLiteral("Cins.txt"));
    TFStdDev::FormShow();
}

void TFRehber::BtnGrupClick() {
    // The editor runs on its own; the list is read again now and at every show.
    OpenInNotepad(OptFolder() + QStringLiteral("TelGrup.txt"));
    LoadComboItems(DBCGRUBU, QStringLiteral("TelGrup.txt"));
}

// ---------------------------------------------------------------------------------------
// Labels and envelopes

void TFRehber::printAddresses(const QString& question, const QString& reportName) {
    // The whole list dataset is handed to the report as its one data set; nothing is printed when
    // the answer is no or when no report service exists.
    if (!ConfirmYesNo(question)) return;
    ReportServices* reports = CurrentReportServices();
    if (!reports) {
        ShowInfo(QStringLiteral("Band raporları bu programda henüz yok."));
        return;
    }
    reports->printFr3Report(reportName, {listData()}, false);
}

void TFRehber::EtiketBasClick() {
    printAddresses(QStringLiteral("Listedeki Kayıtlara Etiket Basılacaktır ; Onaylar mısınız ?"),
                   QStringLiteral("Etiket.FR3"));
}

void TFRehber::KucukZarfBasClick() {
    printAddresses(QStringLiteral("Listedeki Kayıtlara Küçük Zarf Basılacaktır ; Onaylar mısınız ?"),
                   QStringLiteral("KZarf.FR3"));
}

void TFRehber::BuyukZarfBasClick() {
    printAddresses(QStringLiteral("Listedeki Kayıtlara Büyük Zarf Basılacaktır ; Onaylar mısınız ?"),
                   QStringLiteral("BZarf.FR3"));
}

// ---------------------------------------------------------------------------------------
// SMS, account cards, e-mail

int TFRehber::selectedRowCount() const {
    // Returns 0 before the grid exists.
    return DBG ? DBG->selectedRowCount() : 0;
}

bool TFRehber::focusSelected(int i) {
    TDataSet* list = listData();
    const QList<int> rows = DBG ? DBG->selectedRows() : QList<int>();
    // A closed list, a missing grid, or an index outside the selection gives false, and nothing
    // moves.
    if (!list || !list->Active() || i < 0 || i >= rows.size()) return false;
    // Through the dataset: the grid follows its current record and keeps the selection, where
    // focusing the grid's row would select that row alone.
    list->setRecNo(rows.at(i) + 1);
    return true;
}

QString TFRehber::focusSelectedRow(int i) {
    if (!focusSelected(i)) return QString();
    // A dataset without a CEPTEL field gives an empty number.
    TField* f = listData()->FindField(QStringLiteral("CEPTEL"));
    return f ? f->AsString() : QString();
}

void TFRehber::F2SMSGonderClick() {
    // The count shown in the question is taken before the SMS form opens.
    if (!ConfirmYesNo(TranslatedText(
            QString::number(selectedRowCount()) +
            Translate(QStringLiteral(" Adet Seçili Kayıda SMS Gönderilecektir. Emin misiniz ? ")))))
        return;
    // The form is deleted when this method returns, after ShowModal has finished.
    std::unique_ptr<TFSendSMS> form(new TFSendSMS());
    form->create();
    form->ShowModal();
}

void TFRehber::F3CariKartlariEkleClick() {
    if (!ConfirmYesNo(QStringLiteral("Rehberde Olmayan Cari Kartlar Eklenecektir; Emin misiniz ?"))) return;
    TDataSet* list = listData();
    // The list is closed while the INSERT runs.
    if (list) list->Close();
    // The list comes back whatever the copy did; its failure has been reported.
    auto reopen = qScopeGuard([this] { RefreshList(); });
    // IsSqlServer selects the SUBSTRING or SUBSTR form of the statement.
    ExecOrOpenSql(CariToRehberSql(IsSqlServer));
}

void TFRehber::F4EMailAtClick() {
    TDataSet* list = listData();
    if (!list || !list->Active()) return;
    QStringList addresses;
    // Walks the selection from last to first, so the first selected row is the one left focused;
    // the addresses are collected in that reversed order.
    for (int i = selectedRowCount() - 1; i >= 0; --i) {
        if (!focusSelected(i)) continue;
        TField* f = list->FindField(QStringLiteral("EMAIL"));
        const QString address = f ? f->AsString().trimmed() : QString();
        if (!address.isEmpty()) addresses << address;
    }
    // Called even with no addresses, which opens a bare "mailto:".
    OpenRehberMail(addresses);
}
