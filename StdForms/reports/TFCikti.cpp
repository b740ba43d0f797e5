/*
 * Shows rendered report lines in a fixed-pitch editor and acts on them. setLines stores the
 * rendered lines, and Lines hands them back until the user edits the editor. Saving, Windows
 * printing, DOS printing and the line count all take their text from Lines. Toolbar clicks go
 * through RunGuarded, and F1 to F9 in FormKeyUp call the same handlers. Settings are per-PC values
 * in the "Printer" section, read at show and at print time. Two static hooks can replace the
 * printer device and the mail client.
 */
#include "TFCikti.h"

#include "AppFolders.h"
#include "Dialogs.h"
#include "Errors.h"
#include "QPrinterLineDevice.h"
#include "Settings.h"
#include "TFSDM.h"
#include "TextPagePrinter.h"
#include "TextReportOutputs.h"
#include "TextReportTemplate.h"
#include "Translate.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The per-PC config section that all of this form's settings use.
const QString kPrinter = QStringLiteral("Printer");

// Empty until SetDeviceFactory is called. While it is empty, WindowsPrint prints through a
// QPrinterLineDevice.
TFCikti::DeviceFactory& deviceFactory() {
    static TFCikti::DeviceFactory f;
    return f;
}

// Empty until SetUrlOpener is called. While it is empty, mail links open through QDesktopServices.
TFCikti::UrlOpener& urlOpener() {
    static TFCikti::UrlOpener f;
    return f;
}

// The data module's printer set-up keeps its choice for the run of the program.
PrinterChoice& printerChoice() {
    // A function-local static, shared by every TFCikti. WindowsPrint writes it back only when the
    // printer set-up is accepted.
    static PrinterChoice c;
    return c;
}

// Parses the trimmed text as an int and returns fallback for anything else. For example, " 12 "
// gives 12, while "" or "9a" gives fallback.
int intOr(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString textFolder() {
    return AppFolder(QStringLiteral("Text"));
}

} // namespace

TFCikti::TFCikti(QWidget* parent) : TFormML(parent) {
    setObjectName(QStringLiteral("FCikti"));
}

TFCikti::~TFCikti() = default;

void TFCikti::SetDeviceFactory(DeviceFactory factory) {
    deviceFactory() = std::move(factory);
}

void TFCikti::SetUrlOpener(UrlOpener opener) {
    urlOpener() = std::move(opener);
}

// Buttons take no focus, so a click leaves the keyboard with the editor and the F keys keep
// working. Each click runs its handler through RunGuarded.
QToolButton* TFCikti::addButton(const char* name, const QString& caption, const QString& hint,
                                std::function<void()> onClick) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(b);
    connect(b, &QToolButton::clicked, this, [f = std::move(onClick)] { RunGuarded(f); });
    return b;
}

void TFCikti::buildComponents() {
    setWindowTitle(QStringLiteral("Rapor Çiktisi"));
    setWindowState(windowState() | Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // The filter lets a double-click on the toolbar reach ToolBarDblClick; see eventFilter.
    ToolBar1->installEventFilter(this);
    TBKaydet = addButton("TBKaydet", QStringLiteral("F1 : Kaydet"), QStringLiteral("Kaydet"),
                         [this] { SaveClick(); });
    TBBuyut = addButton("TBBuyut", QStringLiteral("F2 : Büyüt"), QStringLiteral("Fontu Büyüt"),
                        [this] { FontClick(); });
    TBAc = addButton("TBAc", QStringLiteral("F3 : Aç"), QStringLiteral("Eski Rapor Aç"),
                     [this] { OpenClick(); });
    TBGrafik = addButton("TBGrafik", QStringLiteral("F4 : Grafik"), QStringLiteral("Windows Çiktisi"),
                         [this] { WindowsPrint(); });
    TBText = addButton("TBText", QStringLiteral("F5 : Text"), QStringLiteral("Dos Çiktisi"),
                       [this] { DosPrint(); });
    // This action mails the text captured in m_mailText as the body. The TBEMail button triggers
    // it, while F7 calls MailClick, which opens a bare mailto: link.
    SendMail1 = new QAction(QStringLiteral("EMail"), this);
    SendMail1->setObjectName(QStringLiteral("SendMail1"));
    connect(SendMail1, &QAction::triggered, this, [this] { RunGuarded([this] { SendMail1Execute(); }); });
    TBEMail = addButton("TBEMail", QStringLiteral("F7 EMail..."), QStringLiteral("EMail"),
                        [this] { SendMail1->trigger(); });
    TBAyarlar =
        addButton("TBAyarlar", QStringLiteral("F8 : Ayarlar"), QString(), [this] { SettingsClick(); });
    TBKapat = addButton("TBKapat", QStringLiteral("F9 : Kapat"), QStringLiteral("Raporu Kapat"),
                        [this] { close(); });

    // This box inside the toolbar holds the Windows-print settings. FormShow fills ESS with the
    // lines per page and EFB with the font size, and WindowsPrint reads both at print time.
    WinCikti = new QGroupBox(QStringLiteral("Windowsta Yazdirirken"), ToolBar1);
    WinCikti->setObjectName(QStringLiteral("WinCikti"));
    auto* box = new QHBoxLayout(WinCikti);
    box->setContentsMargins(4, 0, 4, 0);
    auto* l1 = new QLabel(QStringLiteral("Satir"), WinCikti);
    l1->setObjectName(QStringLiteral("Label1"));
    ESS = new QLineEdit(WinCikti);
    ESS->setObjectName(QStringLiteral("ESS"));
    ESS->setMaximumWidth(40);
    auto* l2 = new QLabel(QStringLiteral("Font"), WinCikti);
    l2->setObjectName(QStringLiteral("Label2"));
    EFB = new QLineEdit(WinCikti);
    EFB->setObjectName(QStringLiteral("EFB"));
    EFB->setMaximumWidth(40);
    box->addWidget(l1);
    box->addWidget(ESS);
    box->addWidget(l2);
    box->addWidget(EFB);
    ToolBar1->addWidget(WinCikti);
    layout->addWidget(ToolBar1);

    M = new QPlainTextEdit(this);
    M->setObjectName(QStringLiteral("M"));
    // With no wrapping, each report line stays on one row and fixed-width columns stay aligned.
    M->setLineWrapMode(QPlainTextEdit::NoWrap);
    M->setToolTip(QStringLiteral("Sag tus menüsü ile fontu degistirebilirsiniz."));
    // The editor's own context menu is replaced by one holding only the font action.
    M->setContextMenuPolicy(Qt::CustomContextMenu);
    FontuDegistir1 = new QAction(QStringLiteral("Fontu Degistir"), this);
    FontuDegistir1->setObjectName(QStringLiteral("FontuDegistir1"));
    connect(FontuDegistir1, &QAction::triggered, this, [this] { RunGuarded([this] { FontClick(); }); });
    connect(M, &QPlainTextEdit::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(FontuDegistir1);
        menu.exec(M->mapToGlobal(at));
    });
    layout->addWidget(M, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);
}

// Fills the page-length and font-size boxes and the screen font from config, with defaults of 75
// lines, 9 points and Courier. The font is forced to fixed pitch. The mail body is taken once
// here, CRLF-joined, so later edits do not reach the mail.
void TFCikti::FormShow() {
    TFormML::FormShow();
    ESS->setText(
        ReadPCConfig(kPrinter, QStringLiteral("Windows Çıktısında Satır Sayısı"), QStringLiteral("75")));
    EFB->setText(
        ReadPCConfig(kPrinter, QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), QStringLiteral("9")));
    QFont f(ReadPCConfig(kPrinter, QStringLiteral("Ekran Çıktı Font Adı"), QStringLiteral("Courier")));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSize(
        intOr(ReadPCConfig(kPrinter, QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("9")), 9));
    M->setFont(f);
    M->setReadOnly(ScreenOutputReadOnly);
    m_mailText = Lines().join(QStringLiteral("\r\n"));
}

void TFCikti::setLines(const QStringList& lines) {
    create();
    m_lines = lines;
    // Clearing the modified flag after filling the editor makes Lines return m_lines again instead
    // of the editor text.
    M->setPlainText(lines.join(u'\n'));
    M->document()->setModified(false);
}

QStringList TFCikti::Lines() const {
    // While unedited, the stored lines are returned exactly as given. After an edit the editor
    // text is split on '\n', so a trailing newline adds an empty last line.
    if (!M->document()->isModified()) return m_lines;
    return M->toPlainText().split(u'\n');
}

void TFCikti::FormKeyUp(int key, Qt::KeyboardModifiers shift) {
    // The base handler runs first. Any key pressed with Alt is then ignored. F6 has no toolbar
    // button and only shows a hint.
    TFormML::FormKeyUp(key, shift);
    if (shift & Qt::AltModifier) return;
    switch (key) {
    case Qt::Key_F1:
        SaveClick();
        break;
    case Qt::Key_F2:
        FontClick();
        break;
    case Qt::Key_F3:
        OpenClick();
        break;
    case Qt::Key_F4:
        WindowsPrint();
        break;
    case Qt::Key_F5:
        DosPrint();
        break;
    case Qt::Key_F6:
        ExcelHint();
        break;
    case Qt::Key_F7:
        MailClick();
        break;
    case Qt::Key_F8:
        SettingsClick();
        break;
    case Qt::Key_F9:
        close();
        break;
    default:
        break;
    }
}

bool TFCikti::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on the toolbar is consumed here. All other events go to the base filter.
    if (watched == ToolBar1 && event->type() == QEvent::MouseButtonDblClick) {
        RunGuarded([this] { ToolBarDblClick(); });
        return true;
    }
    return TFormML::eventFilter(watched, event);
}

void TFCikti::SaveClick() {
    // A cancelled file dialog or a "no" to the confirmation saves nothing. A failed write throws
    // EUserError naming the path.
    const QString path =
        Ui().saveFileName(QString(), textFolder(), QStringLiteral("Text (*.txt)"), QStringLiteral("TXT"));
    if (path.isEmpty()) return;
    if (!AskYesNoCancel(path + " " + Translate(QStringLiteral("Kaydedilsin mi ?")))) return;
    if (!TextReportTemplate::WriteLines(path, Lines()))
        throw EUserError(path + " " + Translate(QStringLiteral("Dosyası yazılamadı")));
}

void TFCikti::FontClick() {
    const QFont current = M->font();
    // Seeds the font dialog with the editor's current font.
    FontChoice font{current.family(), current.pointSize(), current.bold(),
                    current.italic(), current.underline(), current.strikeOut()};
    if (!Ui().chooseFont(font, true)) return;
    // A non-positive point size, which QFont reports for pixel-sized fonts, becomes 9 for the
    // editor. The config still stores the dialog's raw value.
    QFont f(font.family, font.pointSize > 0 ? font.pointSize : 9);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    M->setFont(f);
    WritePCConfig(kPrinter, QStringLiteral("Ekran Çıktı Font Adı"), font.family);
    WritePCConfig(kPrinter, QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QString::number(font.pointSize));
}

void TFCikti::OpenClick() {
    const QString path = Ui().openFileName(QString(), textFolder(), QStringLiteral("Text (*.txt);;* (*)"));
    if (path.isEmpty()) return;
    bool ok = false;
    // A failed read throws EUserError. A successful read replaces the lines through setLines,
    // which also clears the modified flag.
    const QStringList lines = TextReportTemplate::ReadLines(path, &ok);
    if (!ok) throw EUserError(path + " " + Translate(QStringLiteral("Dosyası açılamadı")));
    setLines(lines);
}

void TFCikti::WindowsPrint() {
    // The set-up works on a copy of the stored choice. A cancelled set-up leaves the stored choice
    // unchanged and prints nothing.
    PrinterChoice choice = printerChoice();
    if (!Ui().printerSetup(choice)) return;
    printerChoice() = choice;
    const QStringList lines = Lines();
    const bool fixedPitch = ReadPCConfig(kPrinter, QStringLiteral("Font Genişliğini Sabitle"),
                                         QStringLiteral("1")) == QLatin1String("1");

    // Orientation advice from the widest of the first lines.
    qsizetype width = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(16, lines.size()); ++i)
        width = std::max(width, lines[i].size());
    const int limit =
        intOr(ReadPCConfig(kPrinter, QStringLiteral("Windows Çıktısında Yatay Baskıya Geçiş Sınırı"),
                           QStringLiteral("105")),
              105);
    const int fontSize = intOr(EFB->text(), 9);
    bool landscape = choice.landscape;
    // With the default limit of 105: a 120-wide report on a portrait choice asks to turn to
    // landscape. A 90-wide report on a landscape choice with a font under 10 asks to turn back to
    // portrait. A font of 10 or more keeps landscape without asking.
    if (!landscape && width > limit) {
        if (AskYesNoCancel(QString::number(width) + " : " +
                           Translate(QStringLiteral("Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"))))
            landscape = true;
    } else if (landscape && width < limit && fontSize < 10) {
        if (AskYesNoCancel(QString::number(width) + " : " +
                           Translate(QStringLiteral(
                               "Rapor genişliği dikey baskı için uygun , dikey baskı yapılsın mı ? "))))
            landscape = false;
    }

    // Uses the test factory when one is set, else a real QPrinter device.
    std::unique_ptr<TextLineDevice> device = deviceFactory()
                                                 ? deviceFactory()(choice, landscape)
                                                 : std::make_unique<QPrinterLineDevice>(choice, landscape);
    // Direct rich-edit printing sends the editor's document as it stands, edits included. It skips
    // the line paging and the settings below.
    if (ReadPCConfig(kPrinter, QStringLiteral("Rich Editten Direk Yazdır"), QStringLiteral("0")) ==
        QLatin1String("1")) {
        device->printDocument(M->document(), QStringLiteral("Ekrandan Yazıcıya"));
        device->finish();
        return;
    }
    TextPageSettings s;
    s.pageLength = intOr(ESS->text(), 75);
    // A landscape page holds fewer lines. For example, 75 * 210 / 297 gives 53 in integer
    // division.
    if (landscape) s.pageLength = s.pageLength * 210 / 297;
    s.fontSize = fontSize;
    s.fontName = ReadPCConfig(kPrinter, QStringLiteral("Windows Çıktısındaki Font Adı"),
                              QStringLiteral("Courier New"));
    s.fixedPitch = fixedPitch;
    // Account lines are printed bold only when ModuleCode is 64.
    s.boldAccountLines = ModuleCode == 64;
    PrintTextPages(lines, *device, s);
}

void TFCikti::DosPrint() {
    TextReportRun run;
    // The DOS printer output receives the current lines, with the window title as the template
    // name and viewerCopy set.
    run.templateName = windowTitle();
    run.lines = Lines();
    run.viewerCopy = true;
    TextReportOutputs::Run(TextReportOutputs::DosPrinter, run);
}

void TFCikti::ExcelHint() {
    ShowInfo(QStringLiteral("Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz"));
}

void TFCikti::MailClick() {
    // Opens an empty mailto: link without a body, through the hook when one is set.
    const QUrl url(QStringLiteral("mailto:"));
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void TFCikti::SendMail1Execute() {
    QUrl url(QStringLiteral("mailto:"));
    // toPercentEncoding yields ASCII, so fromLatin1 carries the encoded body over exactly.
    url.setQuery(QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(m_mailText)));
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void TFCikti::SettingsClick() {
    TextReportRun run;
    run.templateName = windowTitle();
    // Printer settings run through the registered output, with only the template name filled in.
    TextReportOutputs::Run(TextReportOutputs::PrinterSettings, run);
}

void TFCikti::ToolBarDblClick() {
    const qsizetype count = Lines().size();
    QString text = Translate(QStringLiteral("Satir Sayisi:")) + QString::number(count);
    // A page of two lines or less has no room for text: no estimate then.
    bool ok = false;
    const int pageLines =
        ReadPCConfig(kPrinter, QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55"))
            .trimmed()
            .toInt(&ok);
    // A missing or non-numeric config value gives only the line count. For example, 212 lines at
    // 55 per page give 212 / 53 = 4 pages in integer division.
    if (ok && pageLines > 2)
        text += "  " + Translate(QStringLiteral("Yaklaşık Sayfa Sayısı:")) +
                QString::number(count / (pageLines - 2));
    ShowInfo(text);
}
