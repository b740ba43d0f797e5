#pragma once
// The list form fixture with the reports library registered, the user folder made, and
// stand-ins on PATH for the desktop opener and the calculator that write what they were given
// (one argument a line) to <bin>/<program>.txt.
#include "AppFolders.h"
#include "FormRegistry.h"
#include "FsdmGlobals.h"
#include "ListFormFixture.h"
#include "ListFormOutput.h"
#include "ReportServices.h"
#include "ReportsLibrary.h"

#include <QFile>

namespace listoutputtest {

using listformtest::ListFormFixture;

// The reports library with the calls a test gives it: the chooser and the designer record
// their request, Excel may fail; everything else goes to the real library.
class StandInReports : public ReportServices {
public:
    explicit StandInReports(ReportServices* real) : m_real(real) {}
    bool chooser = true, designer = true;
    std::function<void(const ReportChoiceRequest&)> onChoose;
    std::function<void(TDataSet*, const QString&)> onExcel;
    QStringList designed;

    bool runTextReport(const QString& name, TDataSet* h, TDataSet* d, const QString& printer) override {
        return m_real->runTextReport(name, h, d, printer);
    }
    bool createListTemplate(const QList<ListTemplateColumn>& columns, const QString& name,
                            const QString& caption, bool recordFormRules) override {
        return m_real->createListTemplate(columns, name, caption, recordFormRules);
    }
    int chooseOutputKind() override { return m_real->chooseOutputKind(); }
    bool provides(OutputCall call) const override {
        if (call == OutputCall::ReportChooser) return chooser;
        if (call == OutputCall::ReportDesigner) return designer;
        return m_real->provides(call);
    }
    void excelExport(TDataSet* ds, const QString& name) override {
        if (onExcel) return onExcel(ds, name);
        m_real->excelExport(ds, name);
    }
    void excelExportWithTitle(TDataSet* ds, const QString& title) override {
        if (onExcel) return onExcel(ds, title);
        m_real->excelExportWithTitle(ds, title);
    }
    int chooseReport(const ReportChoiceRequest& request) override {
        if (onChoose) onChoose(request);
        return 1;
    }
    void designTextReport(const QString& commandText) override { designed << commandText; }

private:
    ReportServices* m_real;
};

struct OutputFixture : ListFormFixture {
    QString bin;
    QByteArray savedPath;
    ReportServices* real = nullptr;

    OutputFixture() {
        LanguageCode = QStringLiteral("TR"); // the lists' Turkish labels
        RegisterReportsLibrary();
        real = CurrentReportServices();
        EnsureUserFolder();
        bin = home.path() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        for (const char* program : {"xdg-open", "gnome-calculator"}) {
            QFile script(bin + u'/' + QLatin1String(program));
            script.open(QIODevice::WriteOnly);
            script.write(
                QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.txt\"; done\n"
                           "touch \"$0.txt\"\n"));
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        savedPath = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ':' + savedPath);
    }
    ~OutputFixture() {
        qputenv("PATH", savedPath);
        SetReportServices(real);
    }
    // What a stand-in program was given, waiting for the detached process; null when it never
    // ran.
    QStringList ran(const char* program, int expected = 1) const {
        const QString log = bin + u'/' + QLatin1String(program) + QStringLiteral(".txt");
        QStringList lines;
        for (int i = 0; i < 200; ++i) {
            QFile f(log);
            if (f.open(QIODevice::ReadOnly)) {
                lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
                if (lines.size() >= expected) return lines;
            }
            if (expected == 0) return lines;
            QTest::qWait(50);
        }
        return lines;
    }
    // Messages of the message form and of the message boxes.
    QStringList shown() const { return ui.infos + ui.texts(); }
    QString path(const QString& relative) const { return home.path() + u'/' + relative; }
};

} // namespace listoutputtest
