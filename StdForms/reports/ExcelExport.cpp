/*
 * Exports a dataset to a worksheet through the shared TscExcelExport from ExcelRpr(), then writes
 * a heading block over the data. When the sub-ledger or trial-balance forms are open, it also lays
 * out their columns, balances and totals. With the PC setting "CSV formatinda kaydet" set to "1",
 * ExcelExport writes a CSV file instead. When Excel is not to be shown, the workbook is saved to
 * HiddenExportPath(). Scope guards restore the cursor and disconnect the exporter on every exit,
 * thrown errors included.
 */
#include "ExcelExport.h"

#include "AppFolders.h"
#include "AppHome.h"
#include "Clock.h"
#include "DesktopOpen.h"
#include "Dialogs.h"
#include "Errors.h"
#include "ExcelRpr.h"
#include "FileSave.h"
#include "RuntimeServices.h"
#include "Settings.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TDataSet.h"
#include "TFSDM.h"
#include "TField.h"
#include "TextFile.h"
#include "Translate.h"
#include "TscExcelExport.h"
#include "Win1254.h"
#include "WorkstationFormat.h"
#include "XlsxAddress.h"
#include "XlsxCellStyle.h"
#include "XlsxWorksheet.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

using namespace scExcelExport;

namespace {

const QString kExcel = QStringLiteral("Excel");
const QString kLayout = QStringLiteral("Excele Aktarım");

// An application form of that name is open (the accounting forms that lay out their sheets).
bool formOpen(const QString& name) {
    // Top-level widgets are searched first; objects parented to the application object are also
    // accepted.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* w : app->topLevelWidgets())
            if (w->objectName() == name) return true;
    }
    return QCoreApplication::instance() && QCoreApplication::instance()->findChild<QObject*>(name);
}

XlsxRange range(const QString& a1) {
    return XlsxAddress::parseRange(a1);
}

void style(XlsxWorksheet& s, const QString& a1, const XlsxCellStyle& st) {
    s.applyStyle(range(a1), st);
}

XlsxCellStyle fontSize(double points) {
    XlsxCellStyle st;
    st.fontSize = points;
    return st;
}

XlsxCellStyle aligned(XlsxCellStyle::HAlign a) {
    XlsxCellStyle st;
    st.align = a;
    return st;
}

XlsxCellStyle numberFormat(const QString& code) {
    XlsxCellStyle st;
    st.numberFormat = code;
    return st;
}

// Format codes as the settings write them in Turkish (g for day, a for month) in the
// neutral syntax files keep.
QString neutralFormat(const QString& code) {
    // The quote test runs before the swap, so text inside double quotes is kept as is. For
    // example, gg.aa.yyyy becomes dd.mm.yyyy.
    QString out;
    bool quoted = false;
    for (QChar ch : code) {
        if (ch == u'"') quoted = !quoted;
        if (!quoted && (ch == u'g' || ch == u'G'))
            ch = u'd';
        else if (!quoted && (ch == u'a' || ch == u'A'))
            ch = u'm';
        out += ch;
    }
    return out;
}

void setCell(XlsxWorksheet& s, const QString& a1, const QVariant& v) {
    const XlsxCellRef r = XlsxAddress::parseCell(a1);
    s.setValue(r.row, r.col, v);
}

// The heading block over the exported sheet.
void writeHeading(XlsxWorksheet& s, const QString& lastCol, const QString& title) {
    // Rows 1 and 2 hold the names at the left and the date and time in the last exported column.
    // Row 3 is the title, merged across to that column. The font sizes are applied up to column Z
    // whatever the width.
    const QDateTime now = ClockNow();
    setCell(s, QStringLiteral("A1"), QStringLiteral("Morvane"));
    setCell(s, QStringLiteral("A2"), ReportTitle1);
    setCell(s, lastCol + u'1', Workstation().dateText(now.date()));
    style(s, lastCol + u'1', aligned(XlsxCellStyle::HAlign::Right));
    setCell(s, lastCol + u'2', Workstation().timeText(now.time()));
    style(s, lastCol + u'2', aligned(XlsxCellStyle::HAlign::Right));
    style(s, QStringLiteral("A1:Z1"), fontSize(8));
    style(s, QStringLiteral("A2:Z2"), fontSize(8));
    s.merge(range(QStringLiteral("A3:") + lastCol + u'3'));
    style(s, QStringLiteral("A3:") + lastCol + u'3', aligned(XlsxCellStyle::HAlign::Center));
    setCell(s, QStringLiteral("A3"), title.trimmed());
    XlsxCellStyle big = fontSize(14);
    big.fontColor = quint32(ColorToRgb(8388608)); // dark blue
    style(s, QStringLiteral("A3:Z3"), big);
}

QString ledgerNumberFormat() {
    return neutralFormat(ReadPCConfig(kLayout, QStringLiteral("Sayı Formatı"), QStringLiteral("#,##0.00")));
}

// The sub-ledger: running balances, the summary's balances, hidden groups and widths.
void FormatLedgerSheet(XlsxWorksheet& s, int n) {
    // Runs only while FMuavin is open. Data starts at row 6 under the heading, so n rows fill
    // 6..n+5, the sum row is n+6 and styles reach n+10. For example, n = 3 gives data 6..8 and
    // sums on row 9.
    if (!formOpen(QStringLiteral("FMuavin"))) return;
    const int first = 6, lastData = n + 5, sum = n + 6, last = n + 10;
    const QString L = QString::number(last);
    style(s, "E6:E" + L,
          numberFormat(neutralFormat(
              ReadPCConfig(kLayout, QStringLiteral("Tarih Formatı"), QStringLiteral("gg.aa.yyyy")))));
    style(s, "H6:J" + L, numberFormat(ledgerNumberFormat()));
    style(s, "K6:M" + L, numberFormat(ledgerNumberFormat()));
    style(s, "O6:Q" + L, numberFormat(ledgerNumberFormat()));
    s.setColumnWidth(8, 15);

    // Debit and credit pairs and the column of their balance: H I J, K L M, O P Q.
    const int pairs[3][3] = {{8, 9, 10}, {11, 12, 13}, {15, 16, 17}};
    double debit[3] = {0, 0, 0}, credit[3] = {0, 0, 0};
    // Balances are running: each row's balance cell shows the cumulated debit minus credit of that
    // pair down to that row, written as text by BalanceText.
    for (int r = first; r <= lastData; ++r)
        for (int p = 0; p < 3; ++p) {
            debit[p] += s.numericValue(r, pairs[p][0]);
            credit[p] += s.numericValue(r, pairs[p][1]);
            s.setText(r, pairs[p][2], BalanceText(2, debit[p] - credit[p]));
        }
    // The sum row repeats the final running balance of each pair.
    for (int p = 0; p < 3; ++p)
        s.setText(sum, pairs[p][2], BalanceText(2, debit[p] - credit[p]));
    for (const char* col : {"J", "M", "Q"})
        style(s, QStringLiteral("%1%2:%1%3").arg(QLatin1String(col)).arg(first).arg(last),
              aligned(XlsxCellStyle::HAlign::Right));

    // With the first four columns hidden, the two heading names are written again at E1 and E2 so
    // they stay visible.
    if (ReadPCConfig(kLayout, QStringLiteral("Muavin Defterde ilk 4 kolonu gizle"), QStringLiteral("1")) ==
        QLatin1String("1")) {
        for (int c = 1; c <= 4; ++c)
            s.setColumnHidden(c, true);
        setCell(s, QStringLiteral("E1"), QStringLiteral("Morvane"));
        setCell(s, QStringLiteral("E2"), ReportTitle1);
        if (!ReportConditions.trimmed().isEmpty()) setCell(s, QStringLiteral("E4"), ReportConditions);
    }
    const std::pair<int, double> widths[] = {{8, 14},  {9, 14},  {10, 15}, {11, 14}, {12, 14},
                                             {13, 15}, {15, 14}, {16, 14}, {17, 15}};
    for (const auto& [col, w] : widths)
        s.setColumnWidth(col, w);
    // A missing setting reads as "1", so each group is hidden unless the setting is changed.
    auto hideIf = [&](const QString& section, const QString& key, int from, int to) {
        if (ReadPCConfig(section, key, QStringLiteral("1")) != QLatin1String("1")) return;
        for (int c = from; c <= to; ++c)
            s.setColumnHidden(c, true);
    };
    hideIf(kLayout, QStringLiteral("Muavin Defterde YTL Kolonları gizle"), 8, 10);
    hideIf(kLayout, QStringLiteral("Muavin Defterde Dövizli Kolonları gizle"), 11, 14);
    hideIf(kExcel, QStringLiteral("Muavin Defterde Miktarlı Kolonları gizle"), 15, 18);
    s.setColumnWidth(19, 0.1);
    style(s, "F1:F" + L, numberFormat(QStringLiteral("0000000")));
    style(s, "A6:G" + L, aligned(XlsxCellStyle::HAlign::Left));
}

// The trial balance: main accounts in bold, the totals of the module's q5 under the data.
void FormatTrialBalanceSheet(XlsxWorksheet& s, int n) {
    // Runs only while FMizan2 or FMizanKum is open.
    if (!formOpen(QStringLiteral("FMizan2")) && !formOpen(QStringLiteral("FMizanKum"))) return;
    const int lastData = n + 5, sum = n + 6;
    const QString L = QString::number(n + 10);
    XlsxCellStyle bold;
    bold.bold = true;
    for (int r = 6; r <= lastData; ++r) {
        const QString code = s.displayText(r, 1);
        // An account code of one to three characters is treated as a main account, and columns A
        // to G of its row are bolded.
        if (!code.isEmpty() && code.size() <= 3) s.applyStyle(XlsxRange(r, 1, r, 7), bold);
    }
    // The totals query: the module's q5 when the running program has one.
    TDataSet* q5 = FSDM ? FSDM->findChild<TDataSet*>(QStringLiteral("q5")) : nullptr;
    if (q5 && q5->Active()) {
        const std::pair<const char*, int> totals[] = {{"TBORC", 4},    {"TALACAK", 5},  {"TBORCB", 6},
                                                      {"TALACAKB", 7}, {"KTBORC", 4},   {"KTALACAK", 5},
                                                      {"KTBORCB", 6},  {"KTALACAKB", 7}};
        // The K-prefixed fields are written after the plain ones into the same columns, so when a
        // query has both, their values are what remain.
        for (const auto& [name, col] : totals)
            if (TField* f = q5->FindField(QLatin1String(name))) s.setValue(sum, col, f->Value());
    }
    style(s, "A6:C" + L, aligned(XlsxCellStyle::HAlign::Left));
    XlsxCellStyle amounts = aligned(XlsxCellStyle::HAlign::Right);
    amounts.numberFormat = ledgerNumberFormat();
    style(s, "D6:G" + L, amounts);
}

int visibleFieldCount(const TDataSet& ds) {
    int n = 0;
    for (int i = 0; i < ds.FieldCount(); ++i)
        n += ds.Fields(i)->Visible ? 1 : 0;
    return n;
}

void saveHidden(TscExcelExport& e) {
    const QString path = HiddenExportPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    e.SaveAs(path, 0);
}

QString csvField(const QString& text) {
    // Each value is quoted with its quotes doubled and followed by ";", so every line ends in ";".
    // For example, ab"c gives "ab""c";.
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\";");
}

QString asciiUpper(QString s) {
    // Only a-z are raised, so Turkish letters keep their case.
    for (QChar& ch : s)
        if (ch >= u'a' && ch <= u'z') ch = QChar(ch.unicode() - 32);
    return s;
}

} // namespace

QString ExcelColumnName(int n) {
    // Two letters at most. For example, 27 gives AA and 52 gives AZ (n % 26 = 0 takes the previous
    // first letter and Z). 702 gives ZZ, and anything above is held at ZZ; 0 or less gives A.
    if (n <= 0) return QStringLiteral("A");
    if (n <= 26) return QString(QChar(64 + n));
    if (n >= 703) return QStringLiteral("ZZ");
    const QChar first = n % 26 != 0 ? QChar(64 + n / 26) : QChar(63 + n / 26);
    const QChar second = n % 26 != 0 ? QChar(64 + n % 26) : QChar(u'Z');
    return QString(first) + second;
}

QString HiddenExportPath() {
    return AppPath(QStringLiteral("QUENBYSETUP/EXPORT/TEST.xlsx"));
}

void ExcelExportWithTitle(TDataSet* dataSet, const QString& title) {
    WaitCursor();
    TscExcelExport& e = *ExcelRpr();
    // Besides the common cleanup, this variant closes FSDM's q.
    auto done = qScopeGuard([&] {
        NormalCursor();
        e.Disconnect();
        if (FSDM && FSDM->q) FSDM->q->Close();
    });
    e.setDataset(dataSet);
    e.WorksheetName = QStringLiteral("Morvane");
    e.ConnectTo = ctNewExcel;
    // Setting "0" (the default) means Excel is shown; otherwise the workbook is saved hidden.
    e.ExcelVisible = ReadConfig(kExcel, QStringLiteral("Exceli Açmadan Kaydet"), QStringLiteral("0")) ==
                     QLatin1String("0");
    e.ExportDataset();
    XlsxWorksheet* sheet = e.Worksheet();
    if (!sheet) return;
    // The heading spans all fields, as no visible-only filter is set here.
    writeHeading(*sheet, ExcelColumnName(dataSet->FieldCount()), title);
    // Hidden, the workbook is kept where the hidden export of ExcelExport goes.
    if (!e.ExcelVisible) saveHidden(e);
}

void ExcelExport(TDataSet* dataSet, const QString& name) {
    // Characters a sheet name cannot hold are dropped and the rest is cut to 30 characters.
    static const QString kDropped = QStringLiteral(",\\/*[]?():\"'");
    QString sheetName;
    for (QChar ch : name)
        if (!kDropped.contains(ch)) sheetName += ch;
    sheetName = sheetName.left(30);

    // The CSV route goes to the export folder and never touches the exporter.
    if (ReadPCConfig(kExcel, QStringLiteral("CSV formatinda kaydet"), QStringLiteral("0")) ==
        QLatin1String("1")) {
        CsvExport(ExportFolder() + sheetName, dataSet);
        return;
    }
    WaitCursor();
    TscExcelExport& e = *ExcelRpr();
    auto done = qScopeGuard([&] {
        NormalCursor();
        e.Disconnect();
    });
    e.setDataset(dataSet);
    e.ConnectTo = ctNewExcel;
    e.StyleColumnWidth = cwAutoFit;
    e.ExcelVisible = ReadPCConfig(kExcel, QStringLiteral("Exceli acmadan kaydet"), QStringLiteral("0")) ==
                     QLatin1String("0");
    e.VisibleFieldsOnly = true;
    e.ExportDataset();
    XlsxWorksheet* sheet = e.Worksheet();
    if (!sheet) return;
    // A name with nothing left keeps the sheet's own.
    if (!sheetName.trimmed().isEmpty()) sheet->setName(sheetName);
    // The heading spans only visible fields, matching VisibleFieldsOnly.
    writeHeading(*sheet, ExcelColumnName(visibleFieldCount(*dataSet)), name);
    const int n = dataSet->RecordCount();
    // Both layouts are tried; each returns at once unless its own form is open.
    FormatLedgerSheet(*sheet, n);
    FormatTrialBalanceSheet(*sheet, n);
    if (!e.ExcelVisible) saveHidden(e);
}

QByteArray CsvFileBytes(const QString& text) {
    TextFile::Encoding encoding = TextFile::Encoding::Win1254;
    return TextFile::encode(text, encoding, true);
}

void CsvExport(const QString& fileName, TDataSet* dataSet) {
    // The folder part is kept and the file part is upper-cased, with every ".XLS" and ".RPR"
    // removed and ".csv" added. For example, Rapor\satis.xls becomes Rapor/SATIS.csv. A relative
    // result is placed under AppPath.
    QString path = QString(fileName).replace(u'\\', u'/');
    const qsizetype slash = path.lastIndexOf(u'/');
    QString file = asciiUpper(path.mid(slash + 1));
    file.remove(QStringLiteral(".XLS"));
    file.remove(QStringLiteral(".RPR"));
    path = path.left(slash + 1) + file + QStringLiteral(".csv");
    if (!QFileInfo(path).isAbsolute()) path = AppPath(path);

    FileSave out(path);
    if (!out.open())
        throw EUserError(Translate(QStringLiteral("Dosya yazılamadı: ")) + path + u' ' + out.errorString());
    // Written whole: Windows-1254 as the peers read it, UTF-8 when a value does not fit it.
    QString text;
    QString line;
    // The header line is written even for a closed dataset, which then yields a file with only
    // field names.
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        line += csvField(dataSet->Fields(i)->FieldName);
    text += line + QLatin1String("\r\n");
    if (dataSet->Active()) {
        // Every row, whatever the current one; the current one is kept.
        dataSet->DisableControls();
        // The bookmark lets the loop walk from the first row; a failed return to it is ignored so
        // that controls are still enabled.
        const TBookmark mark = dataSet->GetBookmark();
        auto restore = qScopeGuard([&] {
            try {
                if (mark >= 0) dataSet->GotoBookmark(mark);
            } catch (const std::exception&) {
            }
            dataSet->EnableControls();
        });
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            line.clear();
            for (int i = 0; i < dataSet->FieldCount(); ++i)
                line += csvField(dataSet->Fields(i)->AsString());
            text += line + QLatin1String("\r\n");
        }
    }
    out.write(CsvFileBytes(text));
    if (!out.commit()) throw EUserError(FileSave::NothingSavedMessage(path, out.errorString()));

    if (ReadPCConfig(kExcel, QStringLiteral("CSV formatini Open Office ile ac"), QStringLiteral("0")) ==
        QLatin1String("1")) {
        // A one-second pause without user input comes before the file is handed to the desktop. If
        // opening fails, the saved path is shown instead.
        QEventLoop wait;
        QTimer::singleShot(1000, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        if (!OpenWithDesktop(path))
            ShowInfo(TranslatedText(Translate(QStringLiteral("Dosya kaydedildi: ")) + path));
    }
}
