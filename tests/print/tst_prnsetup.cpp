// The output settings dialog: what it shows of this computer's "Printer" settings and the
// output kind, what Kaydet writes and what it leaves, the settings cache, the viewer that
// opened it following the new settings, and its font buttons.
#include "PrintFixture.h"
#include "Screenshots.h"

#include "ReportsLibrary.h"

#include "DbParameters.h"
#include "FormOpeners.h"
#include "FsdmGlobals.h"
#include "TFCikti.h"
#include "TFPrnSetup.h"
#include "TPanel.h"
#include "TextReportOutputs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Straight from the table, past the settings cache; "<none>" when there is no row.
QString stored(const PrintFixture& f, const QString& key) {
    // Reads the row of the section named after this computer plus "-Printer", the section the
    // dialog writes to, so a test sees what Kaydet stored rather than what a cached read would
    // return.
    const QVariant v = testsupport::SqliteValue(
        f.file, QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='%1-Printer' AND KEYNAME='%2'")
                    .arg(ComputerName(), key));
    return v.isNull() ? QStringLiteral("<none>") : v.toString();
}

// Collects the entries in their order, so a whole combo list can be compared in one QCOMPARE.
QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

QString checkedItem(const TFPrnSetup* form) {
    QAbstractButton* b = form->RGItems->checkedButton();
    return b ? b->text() : QStringLiteral("<none>");
}

// The user's turn in the dialog: change what edit does, then press the button.
ScriptedUiServices::ModalHandler inDialog(std::function<void(TFPrnSetup*)> edit, const QString& button,
                                          QStringList* shown = nullptr) {
    // The lambda captures edit, button and the shown pointer by value and runs later, when the
    // dialog goes modal; the list shown points to must outlive that moment.
    return [=](QDialog* d) {
        auto* form = qobject_cast<TFPrnSetup*>(d);
        // Any other modal dialog is answered with a cancel and left untouched.
        if (!form) return int(mrCancel);
        // Recorded before edit runs, so this is the kind the dialog loaded, not the one the test
        // picks.
        if (shown) *shown << checkedItem(form);
        if (edit) edit(form);
        // The button is found by object name, so only names of existing buttons ("BtnPost",
        // "BtnVazgec") may be passed.
        form->findChild<QPushButton*>(button)->click();
        // Hands the result the click set back to ShowFormModal, which returns it to the test.
        return form->ModalResult();
    };
}

// The order matters: index i matches the values lists below and the widgets WinSatS, WinFontSize,
// WinFontName, EkranFontName, EkranFontSize, DosSatS, DosKoyu and DosDar, in that order.
const char* const kKeys[] = {"Windows Çıktısında Satır Sayısı", "Windows Çıktısındaki Font Büyüklüğü",
                             "Windows Çıktısındaki Font Adı",   "Ekran Çıktı Font Adı",
                             "Ekran Çıktı Font Büyüklüğü",      "DOS Çıktı Satır Sayısı",
                             "DOS Çıktı Koyu Yazı Komutu",      "DOS Çıktı Dar Yazı Modu"};

// Rights are not what these tests are about: the user may open every dialog.
struct Fixture : PrintFixture {
    // Set in the constructor, before any dialog is built or opened.
    Fixture() { RightsActive = false; }
};

// Registers the reports library for one test; the destructor sets every output kind, 0 to
// KindCount - 1, back to nullptr so the next test starts with none registered.
struct Library {
    Library() { RegisterReportsLibrary(); }
    ~Library() {
        for (int k = 0; k < TextReportOutputs::KindCount; ++k)
            TextReportOutputs::Register(TextReportOutputs::Kind(k), nullptr);
    }
};

} // namespace

// Each slot builds its own fixture; a dialog opened modally is answered by the handler installed
// with f.ui.onModal before it opens.
class TestPrnSetup : public QObject {
    Q_OBJECT

private slots:
    void components() {
        Fixture f;
        TFPrnSetup form;
        // create() builds the child widgets; the checks below need them to exist.
        form.create();
        QVERIFY(form.inherits("TFSimple"));
        QCOMPARE(form.objectName(), QString("FPrnSetup"));
        QCOMPARE(form.windowTitle(), QString("Ekran ve Yazici Ayarlari"));
        QCOMPARE(form.BtnPost->text(), QString("&Kaydet"));
        QCOMPARE(form.BtnVazgec->text(), QString::fromUtf8("&Vazgeç"));
        QCOMPARE(form.GroupBox1->title(), QString("Ekran Ayarlari"));
        QCOMPARE(form.GroupBox2->title(), QString::fromUtf8("Windows Yazici Çiktisi"));
        QCOMPARE(form.GroupBox3->title(), QString::fromUtf8("Dos Yazici Çiktisi"));
        QCOMPARE(form.RGCikti->title(), QString::fromUtf8("Standart Çikti Türü"));
        QCOMPARE(items(form.EkranFontSize), (QStringList{"7", "8", "9", "10", "11", "12", "14", "16"}));
        QCOMPARE(items(form.WinSatS), (QStringList{"45", "50", "55", "60", "65", "70", "75", "80", "85"}));
        QCOMPARE(items(form.DosSatS), (QStringList{"45", "47", "50", "52", "55", "57", "60"}));
        QStringList kinds;
        // The four kinds are the buttons with ids 0 to 3 in RGItems.
        for (int i = 0; i < 4; ++i)
            kinds << form.RGItems->button(i)->text();
        QCOMPARE(kinds, (QStringList{"Ekran I", "Ekran II", "Excel", "Dosya"}));
        // Other code finds these widgets by object name, so each name must be present.
        for (const char* name : {"EkranFontName", "EkranFontSize", "SpeedButton1", "WinSatS", "WinFontName",
                                 "WinFontSize", "SpeedButton2", "DosSatS", "DosDar", "DosKoyu"})
            QVERIFY2(form.findChild<QWidget*>(name), name);
    }

    // The output kind picks its item; one beyond the four picks the last.
    void showsTheOutputKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("saved");
        QTest::newRow("0") << 0 << "Ekran I" << 0;
        QTest::newRow("2") << 2 << "Excel" << 2;
        QTest::newRow("3") << 3 << "Dosya" << 3;
        // Kinds 5 and 9 have no button of their own: the last one, Dosya, is shown and Kaydet
        // saves its index, 3.
        QTest::newRow("5 (XML)") << 5 << "Dosya" << 3;
        QTest::newRow("9 (DOS printer) shows Dosya, saves as 3") << 9 << "Dosya" << 3;
        // With no kind checked, Kaydet leaves OutputType at -1.
        QTest::newRow("none") << -1 << "<none>" << -1;
    }
    void showsTheOutputKind() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        QFETCH(int, saved);
        Fixture f;
        // OutputType is global and read by the dialog when it opens.
        OutputType = kind;
        QStringList seen;
        f.ui.onModal(inDialog(nullptr, "BtnPost", &seen));
        QPointer<TFPrnSetup> form;
        // The opener creates the form into the QPointer and runs it modally; the handler above
        // presses Kaydet.
        QCOMPARE(ShowFormModal(form), int(mrOk));
        QCOMPARE(seen, QStringList{shown});
        QCOMPARE(OutputType, saved);
        // The kind is for this run only: nothing stores it.
        QCOMPARE(stored(f, QString::fromUtf8("Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML "
                                             "9:Yazici)")),
                 QString("<none>"));
    }

    // What the dialog shows, from the settings or their defaults.
    void showsTheSettings_data() {
        QTest::addColumn<bool>("given");
        QTest::newRow("defaults") << false;
        QTest::newRow("stored") << true;
    }
    void showsTheSettings() {
        QFETCH(bool, given);
        Fixture f;
        const QStringList values{"60", "11", "Liberation Mono", "DejaVu Sans Mono",
                                 "12", "47", "027071",          "027018"};
        // Only the "stored" row writes the eight keys; the "defaults" row leaves the table empty
        // for them.
        if (given)
            for (int i = 0; i < values.size(); ++i)
                f.setPc(QString::fromUtf8(kKeys[i]), values[i]);
        TFPrnSetup form;
        form.create();
        form.show();
        const QStringList shown{form.WinSatS->currentText(),
                                form.WinFontSize->currentText(),
                                form.WinFontName->text(),
                                form.EkranFontName->text(),
                                form.EkranFontSize->currentText(),
                                form.DosSatS->currentText(),
                                form.DosKoyu->text(),
                                form.DosDar->text()};
        // The same eight in kKeys order, as shown when nothing is stored.
        const QStringList defaults{"75", "8", "Courier New", "Courier New", "9", "55", "027014", "027015"};
        QCOMPARE(shown, given ? values : defaults);
        // The panel caption repeats the window title.
        QCOMPARE(form.Panel2->Caption(), QString("Ekran ve Yazici Ayarlari"));
    }

    // Kaydet writes what is given; an empty field keeps its stored value, except the two DOS
    // commands, which are always written. Vazgeç writes nothing.
    void savesTheKeys_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("changed") << "BtnPost" << false;
        QTest::newRow("emptied") << "BtnPost" << true;
        QTest::newRow("cancelled") << "BtnVazgec" << false;
    }
    void savesTheKeys() {
        QFETCH(QString, button);
        QFETCH(bool, emptied);
        Fixture f;
        const QStringList old{"60", "11", "Liberation Mono", "DejaVu Sans Mono",
                              "12", "47", "027071",          "027018"};
        for (int i = 0; i < old.size(); ++i)
            f.setPc(QString::fromUtf8(kKeys[i]), old[i]);
        const QStringList typed{"80", "10", "Courier 10 Pitch", "Nimbus Mono PS",
                                "14", "60", "027069",           "027015"};
        // Starting from 1 makes both outcomes visible: a cancel keeps 1, Kaydet with Excel checked
        // gives 2.
        OutputType = 1;
        f.ui.onModal(inDialog(
            [&](TFPrnSetup* d) {
                // Eight empty strings, one for each key in kKeys.
                const QStringList v = emptied ? QStringList(8, QString()) : typed;
                d->WinSatS->setCurrentText(v[0]);
                d->WinFontSize->setCurrentText(v[1]);
                d->WinFontName->setText(v[2]);
                d->EkranFontName->setText(v[3]);
                d->EkranFontSize->setCurrentText(v[4]);
                d->DosSatS->setCurrentText(v[5]);
                d->DosKoyu->setText(v[6]);
                d->DosDar->setText(v[7]);
                // Excel is checked in every row, so only the button decides whether OutputType
                // changes.
                d->RGItems->button(2)->setChecked(true);
            },
            button));
        QPointer<TFPrnSetup> form;
        const int result = ShowFormModal(form);
        QStringList now;
        for (const char* k : kKeys)
            now << stored(f, QString::fromUtf8(k));
        if (button == "BtnVazgec") {
            QCOMPARE(result, int(mrCancel));
            QCOMPARE(now, old);
            QCOMPARE(OutputType, 1);
            // Returns early: nothing written and the kind unchanged is all a cancel has to show.
            return;
        }
        QCOMPARE(result, int(mrOk));
        // The first six keep their old values; the two DOS commands are written empty, so "027071"
        // and "027018" become "" and "".
        const QStringList kept = old.mid(0, 6) + QStringList{"", ""};
        QCOMPARE(now, emptied ? kept : typed);
        QCOMPARE(OutputType, 2);
        // The QPointer is null once ShowFormModal returns, so the form no longer exists.
        QVERIFY(!form); // freed by the opener
    }

    // A value read before, then changed in the table by someone else: after Kaydet every
    // reader gets the table's value, not the cached one.
    void savingClearsTheSettingsCache() {
        Fixture f;
        // With the cache on, a value once read is served again without asking the table.
        ConfigCacheOn = true;
        const QString key = QStringLiteral("Sayfa Sonu Komutu Gonder");
        // This read puts "1" in the cache.
        QCOMPARE(ReadPCConfig("Printer", key, "1"), QString("1"));
        // Changes the table behind the cache, for every row with this key name.
        QVERIFY(testsupport::ExecSqlite(
            f.file, QStringLiteral("UPDATE CONFIG SET VALUESTR='0' WHERE KEYNAME='%1'").arg(key)));
        // Still "1": the cache answers, not the table.
        QCOMPARE(ReadPCConfig("Printer", key, "1"), QString("1"));
        f.ui.onModal(inDialog(nullptr, "BtnVazgec"));
        QPointer<TFPrnSetup> form;
        ShowFormModal(form);
        QCOMPARE(ReadPCConfig("Printer", key, "1"), QString("1")); // a cancel clears nothing
        f.ui.onModal(inDialog(nullptr, "BtnPost"));
        ShowFormModal(form);
        // Kaydet emptied the cache, so the table's "0" comes through.
        QCOMPARE(ReadPCConfig("Printer", key, "1"), QString("0"));
    }

    // F8 of the viewer opens the dialog; after Kaydet the viewer takes the screen font (the
    // size only when it is a number) and reads its Windows lines and font size again.
    void viewerFollows_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("winLines");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<QString>("ess");
        QTest::addColumn<QString>("efb");
        // The viewer takes the new font and size, and Windows lines and font size re-read as
        // saved.
        QTest::newRow("saved") << "BtnPost"
                               << "14"
                               << "60"
                               << "Nimbus Mono PS" << 14 << "60"
                               << "11";
        // A size that is not a number leaves the viewer at its previous point size, 9.
        QTest::newRow("size not a number") << "BtnPost"
                                           << "x"
                                           << "60"
                                           << "Nimbus Mono PS" << 9 << "60"
                                           << "11";
        // An emptied lines field keeps the stored 70, which the viewer reads again.
        QTest::newRow("lines emptied: the stored ones") << "BtnPost"
                                                        << "14"
                                                        << ""
                                                        << "Nimbus Mono PS" << 14 << "70"
                                                        << "11";
        // After a cancel the viewer keeps its font, lines and font size as before.
        QTest::newRow("cancelled") << "BtnVazgec"
                                   << "14"
                                   << "60"
                                   << "Courier" << 9 << "70"
                                   << "9";
    }
    void viewerFollows() {
        QFETCH(QString, button);
        QFETCH(QString, size);
        QFETCH(QString, winLines);
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        QFETCH(QString, ess);
        QFETCH(QString, efb);
        Fixture f;
        Library library;
        // Stored before the viewer is built, so it starts showing 70 and the emptied row falls
        // back to it.
        f.setPc(QString::fromUtf8("Windows Çıktısında Satır Sayısı"), "70");
        TFCikti viewer;
        viewer.create();
        viewer.setLines({"a", "b"});
        viewer.show();
        QCOMPARE(viewer.ESS->text(), QString("70"));
        QCOMPARE(viewer.EFB->text(), QString("9"));
        f.ui.onModal(inDialog(
            [&](TFPrnSetup* d) {
                d->EkranFontName->setText("Nimbus Mono PS");
                d->EkranFontSize->setCurrentText(size);
                d->WinSatS->setCurrentText(winLines);
                d->WinFontSize->setCurrentText("11");
            },
            button));
        // F8 is sent to the viewer's M widget; the dialog opens and the handler answers it before
        // keyClick returns.
        QTest::keyClick(viewer.M, Qt::Key_F8);
        QCOMPARE(f.ui.calls().size(), 1);
        // The one recorded call names the dialog's object name.
        QCOMPARE(f.ui.calls().first().text, QString("FPrnSetup"));
        QCOMPARE(viewer.M->font().family(), family);
        QCOMPARE(viewer.M->font().pointSize(), pointSize);
        QCOMPARE(viewer.ESS->text(), ess);
        QCOMPARE(viewer.EFB->text(), efb);
    }

    // The font buttons offer the viewer's font dialog while a viewer is open, and only then.
    void fontButtons() {
        Fixture f;
        TFPrnSetup form;
        form.create();
        form.show();
        // No viewer exists yet, so the click asks nothing and records no call.
        form.SpeedButton1->click();
        QVERIFY(f.ui.calls().isEmpty());

        TFCikti viewer;
        viewer.create();
        // Queues the answer the next font dialog will return.
        f.ui.answerFont(FontChoice{"Nimbus Mono PS", 12});
        form.SpeedButton1->click();
        QCOMPARE(form.EkranFontName->text(), QString("Nimbus Mono PS"));
        QCOMPARE(form.EkranFontSize->currentText(), QString("12"));
        // The screen button fills only the screen fields; the Windows font stays at its default.
        QCOMPARE(form.WinFontName->text(), QString("Courier New"));

        f.ui.answerFont(FontChoice{"Liberation Mono", 10});
        form.SpeedButton2->click();
        QCOMPARE(form.WinFontName->text(), QString("Liberation Mono"));
        QCOMPARE(form.WinFontSize->currentText(), QString("10"));
        QCOMPARE(form.EkranFontName->text(), QString("Nimbus Mono PS"));

        // A cancelled font choice leaves the fields as they were.
        f.ui.answerFontCancel();
        form.SpeedButton2->click();
        QCOMPARE(form.WinFontName->text(), QString("Liberation Mono"));
        // Three font dialogs: the two clicks after the viewer was created and the cancelled one;
        // the first click asked nothing.
        int asked = 0;
        for (const auto& c : f.ui.calls())
            asked += c.kind == "chooseFont";
        QCOMPARE(asked, 3);
        // Choosing writes nothing until Kaydet.
        QCOMPARE(stored(f, QString::fromUtf8("Ekran Çıktı Font Adı")), QString("Courier New"));
    }

    // Offered wherever output settings are: the dialog is registered by its class name.
    void openedByClassName() {
        Fixture f;
        // The library registration is what lets the dialog be opened by its class name.
        Library library;
        OutputType = 9;
        f.ui.onModal(inDialog(nullptr, "BtnPost"));
        OpenFormByClassName("TFPrnSetup", 0, QString(), true);
        // Going from 9 to 3 shows the dialog opened and Kaydet ran.
        QCOMPARE(OutputType, 3);
    }

    // A picture of the dialog (scripts/screenshot runs this in a real X server).
    void screenshot() {
        Fixture f;
        const QString dir = testsupport::ScreenshotFolder();
        // Kind 9 has no button of its own, so Dosya is checked in the picture.
        OutputType = 9;
        TFPrnSetup form;
        form.create();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Gives the window time to paint after it is exposed, before it is grabbed.
        QTest::qWait(100);
        const QImage shot = form.grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(dir + "/print-settings.png"));
        QCOMPARE(checkedItem(&form), QString("Dosya"));
    }
};

int main(int argc, char** argv) {
    // Widgets need a QApplication before any slot builds one; qExec then runs each private slot in
    // turn.
    QApplication app(argc, argv);
    TestPrnSetup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_prnsetup.moc"
