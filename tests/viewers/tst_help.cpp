// The help window on a program folder of its own: the manual text and the user's notes of a
// form read from Help/, written back as they were read, the questions on closing, Esc, a
// folder that cannot be written, and names that must stay inside Help/.
#include "HelpFixture.h"

#include "FormHelp.h"
#include "QtUiServices.h"
#include "TFHelp.h"
#include "TFSifreD.h"
#include "Win1254.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace viewerstest;

class TestHelp : public QObject {
    Q_OBJECT
    std::unique_ptr<HelpFixture> fx;

    // The help window of a form, shown as the help buttons show it.
    TFHelp* open(const QString& formName) {
        QWidget form;
        form.setObjectName(formName);
        ShowFormHelp(&form);
        auto* help = qobject_cast<TFHelp*>(FindOpenForm(QStringLiteral("FHelp")));
        if (help && !QTest::qWaitForWindowExposed(help)) qWarning("help not exposed");
        return help;
    }
    static void typeNotes(TFHelp* help, const QString& text) {
        help->PageControl1->setCurrentWidget(help->TSNotes);
        help->KullaniciText->setFocus();
        help->KullaniciText->moveCursor(QTextCursor::End);
        // Typed as the keyboard would; letters QTest cannot type go in as an edit of the user.
        for (QChar c : text)
            if (c.unicode() < 0x80)
                QTest::keyClick(help->KullaniciText, c.toLatin1());
            else
                help->KullaniciText->insertPlainText(QString(c));
    }
    bool exists(const QString& relative) const { return QFile::exists(fx->home.path() + u'/' + relative); }

private slots:
    void init() { fx = std::make_unique<HelpFixture>(); }
    void cleanup() { fx.reset(); }

    void noFilesTwoEmptyPagesThenAnEmptyNotesFile() {
        TFHelp* help = open(QStringLiteral("FRes"));
        QVERIFY(help);
        QCOMPARE(help->LDosya->text(), QString("FRes"));
        QCOMPARE(help->PageControl1->currentWidget(), help->TSManual);
        QVERIFY(help->HelpText->toPlainText().isEmpty());
        QVERIFY(help->HelpText->isReadOnly());
        QVERIFY(help->KullaniciText->toPlainText().isEmpty());
        QVERIFY(!exists("Help/FResEk"));
        QTest::mouseClick(help->BtnClose, Qt::LeftButton);
        QVERIFY(!help->isVisible());
        QVERIFY(fx->ui.infos.isEmpty()); // nothing typed, nothing asked
        QVERIFY(exists("Help/FResEk"));
        QCOMPARE(fx->bytes("Help/FResEk"), QByteArray());
        QVERIFY(!exists("Help/FRes")); // the manual text is written by "Kaydet" only
    }

    void decliningKeepsTheWindowAndWritesNothing() {
        TFHelp* help = open(QStringLiteral("FRes"));
        typeNotes(help, QStringLiteral("Fiyatlar"));
        QTest::keyClick(help->KullaniciText, Qt::Key_Return);
        typeNotes(help, QStringLiteral("Şubat"));
        fx->ui.confirms = {mrNo};
        QTest::mouseClick(help->BtnClose, Qt::LeftButton);
        QCOMPARE(
            fx->ui.infos,
            QStringList{"Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?"});
        QVERIFY(help->isVisible());
        QVERIFY(!exists("Help/FResEk"));
        QCOMPARE(help->KullaniciText->toPlainText(), QString("Fiyatlar\nŞubat"));
        // Yes writes them with CR LF; a file read as nothing else is UTF-8.
        fx->ui.confirms = {mrOk};
        QTest::mouseClick(help->BtnClose, Qt::LeftButton);
        QVERIFY(!help->isVisible());
        QCOMPARE(fx->bytes("Help/FResEk"), QString("Fiyatlar\r\nŞubat").toUtf8());
        // Shown again, the notes come back from the file, unchanged.
        help = open(QStringLiteral("FRes"));
        QCOMPARE(help->KullaniciText->toPlainText(), QString("Fiyatlar\nŞubat"));
        QVERIFY(!help->KullaniciText->document()->isModified());
    }

    void escClosesWithoutWritingOrAsking() {
        TFHelp* help = open(QStringLiteral("FRes"));
        typeNotes(help, QStringLiteral("yarım not"));
        QTest::keyClick(help->KullaniciText, Qt::Key_Escape);
        QVERIFY(!help->isVisible());
        QVERIFY(fx->ui.infos.isEmpty());
        QVERIFY(!exists("Help/FResEk"));
    }

    void filesWrittenBackAsRead_data() {
        QTest::addColumn<QByteArray>("manual");
        QTest::addColumn<QByteArray>("notes");
        QTest::addColumn<QString>("shownNotes");
        QTest::newRow("windows-1254") << Win1254::encode(QStringLiteral("Giriş\r\nÇıkış\r\n"))
                                      << Win1254::encode(QStringLiteral("Ödeme ğüşı İ\r\nson\r\n"))
                                      << QStringLiteral("Ödeme ğüşı İ\nson\n");
        QTest::newRow("utf-8") << QString("Giriş\r\n").toUtf8() << QString("Ödeme\r\nson").toUtf8()
                               << QStringLiteral("Ödeme\nson");
        QTest::newRow("utf-8 with its mark")
            << QByteArray("\xEF\xBB\xBFManual\r\n")
            << QByteArray("\xEF\xBB\xBF") + QString("Not ğ\r\n").toUtf8() << QStringLiteral("Not ğ\n");
    }
    void filesWrittenBackAsRead() {
        QFETCH(QByteArray, manual);
        QFETCH(QByteArray, notes);
        QFETCH(QString, shownNotes);
        fx->writeBytes("Help/FRes", manual);
        fx->writeBytes("Help/FResEk", notes);
        TFHelp* help = open(QStringLiteral("FRes"));
        QCOMPARE(help->KullaniciText->toPlainText(), shownNotes);
        fx->ui.confirms = {mrOk};
        help->Kaydet1->trigger(); // "Kaydet": both texts
        QCOMPARE(fx->ui.infos, QStringList{"Değişiklikler Kaydedilecektir; Emin misiniz ?"});
        QCOMPARE(fx->bytes("Help/FRes"), manual);
        QCOMPARE(fx->bytes("Help/FResEk"), notes);
        QVERIFY(help->isVisible());
    }

    void editedWindows1254NotesStayWindows1254() {
        fx->writeBytes("Help/FResEk", Win1254::encode(QStringLiteral("Şu\r\n")));
        TFHelp* help = open(QStringLiteral("FRes"));
        typeNotes(help, QStringLiteral("ğİ"));
        fx->ui.confirms = {mrOk};
        QTest::mouseClick(help->BtnClose, Qt::LeftButton);
        QCOMPARE(fx->bytes("Help/FResEk"), Win1254::encode(QStringLiteral("Şu\r\nğİ")));
    }

    void makeWritableAndSaveTheManual() {
        TFHelp* help = open(QStringLiteral("FRes"));
        QTest::keyClicks(help->HelpText, QStringLiteral("x"));
        QVERIFY(help->HelpText->toPlainText().isEmpty()); // read-only
        help->YazilabilirYap1->trigger();
        QVERIFY(!help->HelpText->isReadOnly());
        help->HelpText->setFocus();
        QTest::keyClicks(help->HelpText, QStringLiteral("Kullan"));
        help->HelpText->insertPlainText(QStringLiteral("ım"));
        fx->ui.confirms = {mrNo};
        QTest::keySequence(help, QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(fx->ui.infos.size(), 1);
        QVERIFY(!exists("Help/FRes"));
        fx->ui.confirms = {mrOk};
        QTest::keySequence(help, QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(fx->bytes("Help/FRes"), QString("Kullanım").toUtf8());
    }

    // A Help that cannot be written: a file stands where the folder would be, which no user,
    // not even root, can write under.
    void writeErrorIsShownAndTheNotesStay() {
        fx->writeBytes("Help", "not a folder");
        TFHelp* help = open(QStringLiteral("FRes"));
        typeNotes(help, QStringLiteral("önemli not"));
        fx->ui.confirms = {mrOk};
        QTest::mouseClick(help->BtnClose, Qt::LeftButton);
        QVERIFY(help->isVisible());
        QCOMPARE(help->KullaniciText->toPlainText(), QString("önemli not"));
        QVERIFY(help->KullaniciText->document()->isModified());
        const QStringList boxes = fx->boxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith("Dosya yazılamadı : "), qPrintable(boxes.first()));
        QVERIFY(boxes.first().contains("FResEk"));
        // "Kaydet" says so too, and keeps the notes.
        fx->ui.confirms = {mrOk};
        help->Kaydet1->trigger();
        QCOMPARE(fx->boxes().size(), 3); // the manual text and the notes
        QCOMPARE(help->KullaniciText->toPlainText(), QString("önemli not"));
        // Untyped notes that cannot be written are said, and lose nothing by closing.
        help->KullaniciText->clear();
        help->KullaniciText->document()->setModified(false);
        QTest::mouseClick(help->BtnClose, Qt::LeftButton);
        QCOMPARE(fx->boxes().size(), 4);
        QVERIFY(!help->isVisible());
    }

    void aFormNameIsOnePlainFileName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notesFile"); // under Help/
        QTest::newRow("plain") << "FRes"
                               << "FResEk";
        QTest::newRow("up and out") << "../../Outside"
                                    << ".._.._OutsideEk";
        QTest::newRow("backslashes") << "..\\x\\y"
                                     << ".._x_yEk";
        QTest::newRow("absolute") << "/tmp/x"
                                  << "_tmp_xEk";
    }
    void aFormNameIsOnePlainFileName() {
        QFETCH(QString, name);
        QFETCH(QString, notesFile);
        TFHelp* help = open(name);
        typeNotes(help, QStringLiteral("n"));
        fx->ui.confirms = {mrOk};
        QTest::mouseClick(help->BtnClose, Qt::LeftButton);
        QVERIFY(!help->isVisible());
        QCOMPARE(fx->bytes("Help/" + notesFile), QByteArray("n"));
        // Nothing else came into being anywhere in the program folder.
        QStringList files;
        for (QDirIterator it(fx->home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            if (const QString f = QDir(fx->home.path()).relativeFilePath(it.next()); !f.startsWith("DB/"))
                files << f;
        QCOMPARE(files, QStringList{"Help/" + notesFile});
    }

    void aNameThatIsNoFileNameWritesNothing() {
        TFHelp* help = open(QStringLiteral(".."));
        typeNotes(help, QStringLiteral("n"));
        fx->ui.confirms = {mrOk};
        QTest::mouseClick(help->BtnClose, Qt::LeftButton);
        QVERIFY(help->isVisible());
        QCOMPARE(fx->boxes().size(), 1);
        QVERIFY(!exists("Help/..Ek") && !exists("Ek"));
    }

    void oneHelpWindowFollowsTheForms() {
        fx->writeBytes("Help/FRes", "rezervasyon");
        fx->writeBytes("Help/FKasa", "kasa");
        TFHelp* help = open(QStringLiteral("FRes"));
        QCOMPARE(help->HelpText->toPlainText(), QString("rezervasyon"));
        QCOMPARE(open(QStringLiteral("FKasa")), help);
        QCOMPARE(help->LDosya->text(), QString("FKasa"));
        QCOMPARE(help->HelpText->toPlainText(), QString("kasa"));
        // Notes typed for one form are not dropped for another's help.
        typeNotes(help, QStringLiteral("kasa notu"));
        QCOMPARE(open(QStringLiteral("FRes")), help);
        QCOMPARE(help->LDosya->text(), QString("FKasa"));
        QCOMPARE(help->KullaniciText->toPlainText(), QString("kasa notu"));
        fx->ui.confirms = {mrOk};
        QTest::mouseClick(help->BtnClose, Qt::LeftButton);
        QCOMPARE(fx->bytes("Help/FKasaEk"), QByteArray("kasa notu"));
        QVERIFY(!exists("Help/FResEk"));
    }

    // Help asked for in a modal dialog (the password change) stands in front of it and takes
    // clicks at once, whether it was closed or already open beside the forms with notes typed;
    // its Close closes it, the dialog goes on, and later help beside a plain form blocks none.
    void helpFromAModalDialogIsUsable_data() {
        QTest::addColumn<bool>("openBefore");
        QTest::newRow("help closed") << false;
        QTest::newRow("help open beside the forms") << true;
    }
    void helpFromAModalDialogIsUsable() {
        QFETCH(bool, openBefore);
        fx->writeBytes("Help/FSifreD", "şifre değiştirme");
        if (openBefore) typeNotes(open(QStringLiteral("FRes")), QStringLiteral("not"));
        QtUiServices real;
        SetUi(&real);
        auto restore = qScopeGuard([this] { SetUi(&fx->ui); });
        TFSifreD change;
        change.create();
        bool helpClosed = false;
        QString shownText;
        QTimer::singleShot(0, [&] {
            // Whatever fails here, the dialog ends and the test goes on.
            auto end = qScopeGuard([&] { change.setModalResult(mrCancel); });
            QVERIFY(QApplication::activeModalWidget() == &change);
            QTest::mouseClick(change.SBHelp, Qt::LeftButton);
            auto* help = qobject_cast<TFHelp*>(FindOpenForm(QStringLiteral("FHelp")));
            QVERIFY(help && QTest::qWaitForWindowExposed(help));
            QCOMPARE(QApplication::activeModalWidget(), help);
            shownText = help->HelpText->toPlainText() + u'|' + help->KullaniciText->toPlainText();
            // A click as the window system brings it, which a blocked window never gets.
            if (openBefore)
                QTimer::singleShot(0, [] {
                    if (auto* ask = qobject_cast<TFConfirmMsgForm*>(QApplication::activeModalWidget()))
                        ask->btnYes->click();
                });
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                              help->BtnClose->mapTo(help, help->BtnClose->rect().center()));
            QTRY_VERIFY(!help->isVisible());
            helpClosed = true;
            QTest::mouseClick(change.windowHandle(), Qt::LeftButton, {},
                              change.BtnVazgec->mapTo(&change, change.BtnVazgec->rect().center()));
        });
        QCOMPARE(change.ShowModal(), int(mrCancel));
        QVERIFY(helpClosed);
        // Notes typed for another form stay that form's and are written on Close.
        QCOMPARE(shownText, openBefore ? QString("|not") : QString("şifre değiştirme|"));
        if (openBefore) QCOMPARE(fx->bytes("Help/FResEk"), QByteArray("not"));
        TFHelp* help = open(QStringLiteral("FRes"));
        QCOMPARE(help->windowModality(), Qt::NonModal);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void theRecordFormsHelpButtonShowsIt() {
        auto form = std::make_unique<TFStdAdo>();
        form->setObjectName(QStringLiteral("FKart"));
        form->create();
        form->SBHelpClick();
        auto* help = qobject_cast<TFHelp*>(FindOpenForm(QStringLiteral("FHelp")));
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->LDosya->text(), QString("FKart"));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
