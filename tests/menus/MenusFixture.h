#pragma once
// The design fixture with TDMENU rows written straight into the file, a probe form class
// for the form routine and a stand-in report runner.
#include "DesignFixture.h"
#include "FormMenuEditing.h"
#include "FormRegistry.h"
#include "ScriptReportRunner.h"
#include "StdFormInterface.h"
#include "TFMenuDesigner.h"
#include "TFormML.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// A form the openers can make by class name; it records the page they asked for.
class TFMenuProbe : public TFormML, public StdFormInterface {
    Q_OBJECT
public:
    TFMenuProbe() {
        setObjectName(QStringLiteral("FMenuProbe"));
        setWindowTitle(QStringLiteral("Menü Sınama"));
        auto* pc = new QWidget(this);
        pc->setObjectName(QStringLiteral("PC"));
        ++made;
    }
    TDDSet* ListDataSet() override { return nullptr; }
    static inline int made = 0;
};

namespace menustest {

struct FakeReports : ScriptReportRunner {
    QStringList runs;
    void RunRprReport(const QString& name, const QString& version) override {
        runs << "rpr:" + name + "|" + version;
    }
    void RunFr3Report(const QString& name, TDataSet* ds) override {
        runs << "fr3:" + name + "|" + (ds ? ds->objectName() : QStringLiteral("nil"));
    }
};

struct MenusFixture : designtest::DesignFixture {
    MenusFixture() {
        RegisterFormClass<TFMenuProbe>();
        SetFormMenuEditor(&EditFormMenu);
        SetScriptReportRunner(nullptr);
        exec(QStringLiteral("DELETE FROM TDMENU;"));
        TFMenuProbe::made = 0;
    }
    ~MenusFixture() { SetScriptReportRunner(nullptr); }

    void menuRow(int id, const QString& form, const QString& caption, int parent, const QString& komut = {}) {
        exec(QStringLiteral(
                 "INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,TUR,KOMUT) VALUES (%1,%2,%3,%4,%5,%6)")
                 .arg(id)
                 .arg(sqlText(form), sqlText(caption),
                      parent ? QString::number(parent) : QStringLiteral("NULL"),
                      parent ? QStringLiteral("'0'") : QStringLiteral("'1'"), sqlText(komut)));
    }
    int count(const QString& where = QStringLiteral("1=1")) const {
        return scalar("SELECT COUNT(*) FROM TDMENU WHERE " + where).toInt();
    }
};

// The menu tree as text: "caption[tag](child,child)" per top item, user items marked with *.
inline QString describe(const QWidget* w) {
    QStringList parts;
    for (QAction* a : w->actions()) {
        if (a->isSeparator()) continue;
        const QString name =
            a->objectName().isEmpty() && a->menu() ? a->menu()->objectName() : a->objectName();
        QString s =
            a->text() + QLatin1Char('[') + QString::number(a->property("Tag").toInt()) + QLatin1Char(']');
        if (name.isEmpty()) s.prepend(QLatin1Char('*'));
        if (a->menu() && !a->menu()->actions().isEmpty())
            s += QLatin1Char('(') + describe(a->menu()) + QLatin1Char(')');
        parts << s;
    }
    return parts.join(QLatin1Char(','));
}

} // namespace menustest
