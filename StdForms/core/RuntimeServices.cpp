/*
 * Runtime helpers around the shared data module FSDM and the program settings. They cover password
 * prompts checked against the "Sistem" config section, tick-lists of codes built from a query, the
 * login status line and main image, the wait cursor, a timed tool-tip hint, and names read from
 * connection strings. The list picker runs its SQL through ExecOrOpenSql and reads the rows from
 * FSDM->q, so that query must be the one just opened. Several helpers return early when there is
 * no application object or no data module.
 */
#include "RuntimeServices.h"

#include "AppHome.h"
#include "ConnectionString.h"
#include "Dialogs.h"
#include "ProgramDate.h"
#include "Settings.h"
#include "SqlDialect.h"
#include "SqlExecution.h"
#include "StatusText.h"
#include "TDDSet.h"
#include "TFLCSecim.h"
#include "TFSDM.h"
#include "TFSifreGir.h"
#include "Translate.h"
#include "UiServices.h"
#include "WorkstationFormat.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>
#include <QNetworkInterface>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace {

const QString kRefused = QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !");

// Runs the password entry and tells whether OK was pressed with the expected text.
bool askPassword(const QString& caption, const QString& expectedKey) {
    TFSifreGir dialog;
    dialog.create();
    dialog.setWindowTitle(caption);
    // A dialog closed by any other way than its buttons must not reuse an earlier answer.
    PasswordDialogOk = false;
    PasswordDialogText.clear();
    bool ok = dialog.ShowModal() == mrOk && PasswordDialogOk;
    // The typed text must equal the stored value exactly. A cancelled dialog fails before the
    // stored value is read.
    ok = ok && PasswordDialogText == ReadConfig(QStringLiteral("Sistem"), expectedKey, QString());
    PasswordDialogText.clear(); // the typed password is not kept
    return ok;
}

QWidget* topLevelNamed(const QString& name) {
    if (!qApp) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}

QTimer* hintTimer() {
    // Kept as a QPointer and parented to the application, so a destroyed timer is rebuilt on the
    // next call. The timeout handler hides the tip and stops the timer, so each start fires once.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setObjectName(QStringLiteral("HintTimer"));
        timer->setSingleShot(false);
        QObject::connect(timer, &QTimer::timeout, [] {
            QToolTip::hideText();
            timer->stop();
        });
    }
    return timer;
}

QString dataSourceOf(const QString& cs) {
    if (!cs.contains(QLatin1String("Data Source="), Qt::CaseInsensitive)) return {};
    return ConnValue(cs, QStringLiteral("Data Source"));
}

} // namespace

bool PasswordCheck(const QString& key) {
    QString stored = ReadConfig(QStringLiteral("Sistem"), key, QString());
    if (stored.isEmpty()) return true;
    bool ok = askPassword(key + Translate(QStringLiteral(" Giriniz")), key);
    if (!ok) ShowInfo(kRefused);
    return ok;
}

bool SystemPasswordCheck() {
    bool ok = askPassword(QStringLiteral("Please Enter System Password"), QStringLiteral("Sistem Şifresi"));
    if (!ok) ShowInfo(kRefused);
    return ok;
}

QString PickFromList(const QString& sql, const QString& current) {
    QString result = current;
    TFLCSecim chooser;
    chooser.create();
    ExecOrOpenSql(sql);
    QStringList codes;
    TDDSet* q = FSDM ? FSDM->q : nullptr;
    // An inactive or column-less query leaves the list empty; the dialog still opens, and OK then
    // returns empty.
    if (q && q->Active() && q->FieldCount() > 0) {
        for (q->First(); !q->Eof(); q->Next()) {
            QString text = q->Fields(0)->AsString();
            qsizetype blank = text.indexOf(u' ');
            // The code is the text up to the first blank, e.g. "03 Merkez" gives "03". It is
            // pre-ticked when current holds ",03,"; the commas keep "3" from matching inside
            // ",13,".
            QString code = blank < 0 ? text : text.left(blank);
            chooser.addItem(text, current.contains(u',' + code + u','));
            codes << code;
        }
    }
    if (chooser.ShowModal() == mrOk) {
        result.clear();
        // codes and the chooser rows were appended together, so index i names the same row in
        // both. Ticking 01 and 03 yields ",01,03,".
        for (int i = 0; i < codes.size(); ++i)
            if (chooser.isChecked(i)) result += u',' + codes[i];
        if (!result.isEmpty()) result += u',';
    }
    return result;
}

QString PickBranchesSql() {
    const SqlDialect& d = Dialect();
    // Code, blank and name are joined with the dialect's concatenation, so PickFromList can split
    // the code off at the first blank.
    QString item = d.concat({QStringLiteral("SUBEKODU"), QStringLiteral("' '"), QStringLiteral("SUBEADI")});
    if (UserBranches.isEmpty()) return "SELECT " + item + " FROM SUBELER ";
    // UserBranches is a comma-wrapped list, and the branch code is wrapped in commas before
    // searching it: ",02," is found in ",01,02," while ",2," is not.
    if (d.isSqlServer())
        return "SELECT " + item + " FROM SUBELER WHERE CHARINDEX(" + "','" + "+SUBEKODU+" + "','" + "," +
               QuoteSql(UserBranches) + ")>0";
    return "SELECT " + item + " FROM SUBELER WHERE INSTR(" + QuoteSql(UserBranches) +
           ",','||SUBEKODU||',')>0";
}

QString PickBranches(const QString& current) {
    return PickFromList(PickBranchesSql(), current);
}

QString LoginStatusLine() {
    QString sqlPart;
    if (IsSqlServer)
        sqlPart =
            " <SQL srv:" + DbServer + " pid:" + SqlLookup(QStringLiteral("SELECT HOST_ID()")).trimmed() + ">";
    // A branch is shown only when a code or id is set. A non-empty UserBranches replaces either
    // form.
    QString branchPart = BranchCode.isEmpty() && BranchId.isEmpty() ? QStringLiteral(" All Branches ")
                                                                    : " Branch : " + BranchCode + " ";
    if (!UserBranches.isEmpty()) branchPart = " Branches : " + UserBranches;
    QString user = FSDM ? FSDM->UserCode : QString();
    QString line = Workstation().dateText(ProgramDate()) + " : " + user + " (" + QString::number(UserLevel) +
                   ") Logged In ";
    if (!SelectedDatabase.isEmpty())
        line += SelectedDatabase + branchPart + MainCurrency + " " + LanguageCode + sqlPart;
    else if (IsSqlServer)
        line += DbName + branchPart + " " + MainCurrency + " " + LanguageCode + sqlPart;
    else
        line += DatabaseDisplayName() + " " + MainCurrency + " " + LanguageCode + sqlPart;
    return line;
}

void ShowLoginStatus() {
    StatusText(LoginStatusLine(), 1);
    QString db = SelectedDatabase;
    if (db.isEmpty() && IsSqlServer && FSDM)
        db = ConnValue(FSDM->DB->ConnectionString(), QStringLiteral("Initial Catalog"));
    if (db.isEmpty()) db = DatabaseDisplayName();
    QString picture = AppPath(db + ".jpg");
    if (!QFileInfo(picture).isFile() || !qApp) return;
    // Every QLabel named MainImage gets the picture, not just the first.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("MainImage"))
            if (auto* image = qobject_cast<QLabel*>(w)) image->setPixmap(QPixmap(picture));
}

void WaitCursor() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // One screen cursor, as the platform has: set, not stacked.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void NormalCursor() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // Pops every level, including ones pushed elsewhere, so the cursor ends normal whatever was
    // nested.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void CloseWaitForm() {
    try {
        // deleteLater leaves the window until the event loop runs. The cursor is reset even when
        // no wait form exists.
        if (QWidget* w = topLevelNamed(QStringLiteral("FBekle"))) w->deleteLater();
    } catch (...) {
    }
    NormalCursor();
}

void ShowBalloonHint(int x, int y, const QString& caption, const QString& hint, const QString& kind,
                     int seconds, int maxWidth) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QRect area;
    if (QWidget* main = topLevelNamed(QStringLiteral("FMain")))
        area = main->geometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    // The default spot is 220 px left of the right edge and 100 px above the bottom, e.g. a
    // 1920x1080 area at 0,0 gives 1700,980.
    if (x == -1) x = area.left() + area.width() - 220;
    if (y == -1) y = area.top() + area.height() - 100;
    Q_UNUSED(kind); // the tool tip carries no icon
    QString text = "<div style='max-width:" + QString::number(maxWidth) + "px'><b>" +
                   caption.toHtmlEscaped() + "</b><br>" + hint.toHtmlEscaped() + "</div>";
    QToolTip::showText(QPoint(x, y), text);
    QTimer* t = hintTimer();
    // The shared timer is restarted, so the newest hint's duration counts; seconds of 0 hides the
    // tip at the next timer turn.
    t->stop();
    t->setInterval(seconds * 1000);
    t->start();
}

bool HostNameAndIp(QString& host, QString& address, QString& error) {
    address.clear();
    host = QSysInfo::machineHostName();
    if (host.isEmpty()) {
        error = QStringLiteral("WSANotInitialised");
        return false;
    }
    // The interfaces' own addresses: no name lookup leaves the machine.
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            address = a.toString();
            return true;
        }
    address = QStringLiteral("127.0.0.1");
    return true;
}

QString DatabaseNameOf(const TMorvaneDB* connection) {
    if (!connection) return {};
    QString cs = connection->ConnectionString();
    if (cs.isEmpty()) return {};
    QString catalog = ConnValue(cs, QStringLiteral("Initial Catalog"));
    // A catalog name wins. Otherwise the data source's file name is used, with backslashes turned
    // to slashes so QFileInfo splits a Windows path on any platform: C:\Data\Otel.mdb gives
    // Otel.mdb.
    if (!catalog.isEmpty()) return catalog;
    QString ds = dataSourceOf(cs);
    if (ds.isEmpty()) return {};
    ds.replace(u'\\', u'/');
    return QFileInfo(ds).fileName();
}

QString DatabaseDisplayName() {
    QString cs = FSDM ? FSDM->DB->ConnectionString() : QString();
    QString ds = cs.isEmpty() ? QString() : dataSourceOf(cs);
    // Unlike DatabaseNameOf, this keeps the whole data source, path included.
    return ds.isEmpty() ? QStringLiteral("No Database Selected") : ds;
}

bool HasProperty(const QObject* component, const QString& propertyName) {
    if (!component) return false;
    // Only properties declared in the class's meta-object are found; dynamic properties added with
    // setProperty are not.
    return component->metaObject()->indexOfProperty(propertyName.toLatin1().constData()) >= 0;
}

void DrawStripedRow(QPainter* painter, const QRect& rect, int recordNo, bool currentRowSelected,
                    const QPalette& palette) {
    if (currentRowSelected || !painter) return;
    QColor back =
        recordNo > 0 && recordNo % 2 == 1 ? palette.color(QPalette::Base) : QColor(0xE6, 0xE6, 0xE6);
    painter->fillRect(rect, back);
    painter->setPen(palette.color(QPalette::Text));
}
