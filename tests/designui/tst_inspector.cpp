// The object inspector on a designed editor of a RES list form: its rows and editors, the
// pick lists of data sources and fields, a new data source and a new field made on the spot
// (the column really added to the SQLite file), renames, events bound to script routines and
// run by a click, and the window's life.
#include "InspectorFixture.h"
#include "SqlDialect.h"

#include "ScriptEventBroker.h"
#include "StdGridView.h"

#include "TFToolForm.h"
#include "TField.h"
#include "TMorvaneDB.h"
#include "TcxDBLookupComboBox.h"
#include "TcxEditProperties.h"
#include "TfrmNewDataSource.h"
#include "TfrmNewField.h"
#include <QTableWidget>

using namespace designtest;

namespace {

// What a settings object of a form may hold besides plain values.
class SecretHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString UserPassword MEMBER UserPassword)
    Q_PROPERTY(QString eSifre MEMBER eSifre)
    Q_PROPERTY(QString ServerName MEMBER ServerName)
public:
    QString UserPassword, eSifre, ServerName;
};

TADODataSet* addDataSet(QWidget* owner, const QString& name, const QString& sql, TMorvaneDB* db) {
    auto* ds = new TADODataSet(owner);
    ds->setObjectName(name);
    ds->setConnection(db);
    ds->setCommandText(sql);
    return ds;
}

TDataSource* addSource(QWidget* owner, const QString& name, TDataSet* ds) {
    auto* s = new TDataSource(owner);
    s->setObjectName(name);
    s->setDataSet(ds);
    return s;
}

int modalResultOf(QDialog* d) {
    return static_cast<TFormML*>(d)->ModalResult();
}

} // namespace

class TestInspector : public QObject {
    Q_OBJECT
private slots:
    // Delphi's properties and what the class publishes, the DataBinding's own under its
    // heading, in name order; DataField is followed by DataSource.
    void propertyRowsInNameOrder() {
        InspectorFixture fx;
        QStringList paths;
        for (int i = 0; i < fx.inspector->RowCount(); ++i)
            paths << fx.inspector->Rows(i)->FullPath();
        for (const char* p :
             {"Name", "Left", "Top", "Width", "Height", "Visible", "Enabled", "Hint", "TabOrder", "Tag",
              "DataBinding", "DataBinding.DataField", "DataBinding.DataSource"})
            QVERIFY2(paths.contains(QString::fromLatin1(p)), p);
        QStringList sorted = paths;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(paths, sorted);
        const int field = fx.index("DataBinding.DataField");
        QCOMPARE(fx.index("DataBinding"), field - 1);
        QCOMPARE(fx.index("DataBinding.DataSource"), field + 1);
        // Qt's own widget properties are no rows of this inspector.
        QCOMPARE(fx.index("styleSheet"), -1);
        QCOMPARE(fx.inspector->Rows(fx.index("DataBinding.DataSource"))->Name(),
                 QStringLiteral("DataSource"));
    }

    // The connection string and password-like properties are never shown.
    void secretsNeverListed() {
        InspectorFixture fx;
        fx.inspector->SetInstance(fx.fsdm->DB);
        QVERIFY(fx.index("CommandTimeout") >= 0);
        QCOMPARE(fx.index("ConnectionString"), -1);
        SecretHolder holder;
        fx.inspector->SetInstance(&holder);
        QVERIFY(fx.index("ServerName") >= 0);
        QCOMPARE(fx.index("UserPassword"), -1);
        QCOMPARE(fx.index("eSifre"), -1);
    }

    // Each kind of row takes what the user types or picks in its editor.
    void editorsByType_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pick"); // a fixed drop-down rather than typed text
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QString>("message");
        QTest::newRow("number") << "Left"
                                << "40" << false << "40"
                                << "";
        QTest::newRow("not a number") << "Width"
                                      << "geniş" << false << "120"
                                      << "geçerli bir değer değil";
        QTest::newRow("text") << "Hint"
                              << "Misafir adı" << false << "Misafir adı"
                              << "";
        QTest::newRow("text in angle brackets") << "Hint"
                                                << "<b>Ad</b>" << false << "<b>Ad</b>"
                                                << "";
        QTest::newRow("Boolean") << "Visible"
                                 << "False" << true << "False"
                                 << "";
        QTest::newRow("field name") << "DataBinding.DataField"
                                    << "MADI1" << false << "MADI1"
                                    << "";
        QTest::newRow("unknown component") << "DataBinding.DataSource"
                                           << "dsYok" << false << ""
                                           << "dsYok adında bir bileşen yok";
    }
    void editorsByType() {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(bool, pick);
        QFETCH(QString, shownAfter);
        QFETCH(QString, message);
        InspectorFixture fx;
        TFToolForm tool(designerOf(fx.form.get()));
        if (pick)
            fx.pick(path, text);
        else
            fx.type(path, text);
        QCOMPARE(fx.inspector->RowText(fx.index(path)), shownAfter);
        const QStringList shown = fx.shownMessages();
        if (message.isEmpty())
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        else
            QVERIFY2(shown.size() == 1 && shown.first().contains(message), qPrintable(shown.join('|')));
        // What the inspector changed is saved with the design; what it refused is not.
        QCOMPARE(tool.ChangedControls().contains(fx.edit), message.isEmpty());
        if (path == "Left") QCOMPARE(fx.edit->x(), 40);
        if (path == "Visible") QVERIFY(fx.edit->isHidden());
        if (path == "Hint") QCOMPARE(fx.edit->toolTip(), text);
        if (path == "DataBinding.DataField") QCOMPARE(fx.edit->DataBinding()->DataField(), text);
    }

    // The data source rows offer the marker, then every data source of the form in order; the
    // field row, once a data source is chosen, the marker and its data set's fields.
    void pickLists() {
        InspectorFixture fx([](TFRes* f) {
            auto* ds = addDataSet(f, "qUser", "SELECT KODU, FORM FROM USERD", nullptr);
            addSource(f, "DataSource1", ds);
            addSource(f, "dsUser", ds);
        });
        const QString marker = QString::fromUtf8("<Yeni Veri Kaynağı>");
        const QStringList sources = fx.dropDownItems("DataBinding.DataSource");
        QCOMPARE(sources.value(0), marker);
        // The list form's own data sources come first, in the order the form made them.
        QCOMPARE(sources.mid(1), (QStringList{"dsDBG", "dsDBD", "DataSource1", "dsUser"}));
        // No data source yet: no field list.
        QCOMPARE(fx.dropDownItems("DataBinding.DataField"), QStringList());
        fx.type("DataBinding.DataSource", "DataSource1");
        QCOMPARE(fx.edit->DataBinding()->DataSource()->objectName(), QStringLiteral("DataSource1"));
        fx.form->findChild<TADODataSet*>("qUser")->setConnection(fx.fsdm->DB);
        fx.form->findChild<TADODataSet*>("qUser")->Open();
        QCOMPARE(fx.dropDownItems("DataBinding.DataField"), (QStringList{"<Yeni Alan>", "KODU", "FORM"}));

        // A lookup's list: the list source offers the data sources, its field rows the fields
        // of the list source's data set, with no marker (the list is read, not written).
        auto* lookup = new TcxDBLookupComboBox(fx.form->Panel3);
        lookup->setObjectName("lcbUser");
        fx.inspector->SetInstance(lookup);
        QCOMPARE(fx.dropDownItems("Properties.ListSource").value(0), marker);
        QCOMPARE(fx.dropDownItems("Properties.KeyFieldNames"), QStringList());
        fx.type("Properties.ListSource", "dsUser");
        QCOMPARE(lookup->Properties()->ListSource()->objectName(), QStringLiteral("dsUser"));
        QCOMPARE(fx.dropDownItems("Properties.KeyFieldNames"), (QStringList{"KODU", "FORM"}));
        QCOMPARE(fx.dropDownItems("Properties.ListFieldNames"), (QStringList{"KODU", "FORM"}));
    }

    // "<Yeni Veri Kaynağı>": the query of the dialog opens in a new data set with a data source,
    // both named by the first free number in the whole form; cancel empties the property.
    void newDataSource_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("sql");
        QTest::newRow("OK") << true << "SELECT KNO, MADI1 FROM RES";
        QTest::newRow("cancel") << false << "SELECT KNO, MADI1 FROM RES";
        // The error is told; the new data set and data source stay, unopened and unused.
        QTest::newRow("query fails") << true << "SELECT KNO FROM YOK_TABLO";
    }
    void newDataSource() {
        QFETCH(bool, confirm);
        QFETCH(QString, sql);
        const bool fails = sql.contains("YOK_TABLO");
        InspectorFixture fx([](TFRes* f) {
            auto* ds = addDataSet(f, "ADODataSet1", "SELECT * FROM RES", nullptr);
            // A data source the edit uses, one level down in the form.
            addSource(f->Panel3, "DataSource1", ds);
        });
        fx.edit->DataBinding()->setDataSource(fx.form->findChild<TDataSource*>("DataSource1"));
        QStringList shownDialogs;
        fx.ui.onForm = [&](QDialog* d) {
            shownDialogs << d->objectName();
            auto* dlg = qobject_cast<TfrmNewDataSource*>(d);
            if (!dlg) return int(mrCancel);
            dlg->cxMemo1->setPlainText(sql);
            QTest::mouseClick(confirm ? dlg->btnOk : dlg->btnCancel, Qt::LeftButton);
            return modalResultOf(d);
        };
        fx.type("DataBinding.DataSource", QString::fromUtf8("<Yeni Veri Kaynağı>"));
        QCOMPARE(shownDialogs, QStringList{"frmNewDataSource"});
        const QStringList shown = fx.shownMessages();
        if (fails)
            QVERIFY2(shown.size() == 1 && shown.first().contains("YOK_TABLO"), qPrintable(shown.join('|')));
        else
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        auto* ds = fx.form->findChild<TADODataSet*>("ADODataSet2");
        auto* source = fx.form->findChild<TDataSource*>("DataSource2");
        if (fails) {
            QVERIFY(ds && source && !ds->Active());
            QCOMPARE(fx.edit->DataBinding()->DataSource()->objectName(), QStringLiteral("DataSource1"));
            return;
        }
        if (!confirm) {
            QVERIFY(!ds && !source);
            QVERIFY(!fx.edit->DataBinding()->DataSource());
            QCOMPARE(fx.inspector->RowText(fx.index("DataBinding.DataSource")), QString());
            return;
        }
        QVERIFY(ds && source);
        QCOMPARE(ds->parent(), fx.form.get());
        QCOMPARE(source->DataSet(), ds);
        QVERIFY(ds->Active());
        QCOMPARE(ds->FieldNames(), (QStringList{"KNO", "MADI1"}));
        QCOMPARE(ds->RecordCount(), 3);
        QCOMPARE(fx.edit->DataBinding()->DataSource(), source);
        QCOMPARE(fx.inspector->RowText(fx.index("DataBinding.DataSource")), QStringLiteral("DataSource2"));
        // Made here, so the designer may rename and delete them.
        QVERIFY(!TMDesigner::IsDeclared(ds) && !TMDesigner::IsDeclared(source));
    }

    // "Çalıştır" shows the query's rows, one column per field; a failing query is told and the
    // dialog stays open for another try.
    void newDataSourcePreview() {
        InspectorFixture fx;
        int columns = -1, rows = -1;
        bool stayedOpen = false;
        fx.ui.onForm = [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmNewDataSource*>(d);
            if (!dlg) return int(mrCancel);
            dlg->cxMemo1->setPlainText("SELECT KNO, ODANO, MADI1 FROM RES");
            QTest::mouseClick(dlg->btnRun, Qt::LeftButton);
            columns = int(dlg->Grid->columns().size());
            rows = dlg->DataSource1->DataSet() ? dlg->DataSource1->DataSet()->RecordCount() : -1;
            dlg->cxMemo1->setPlainText("SELECT NOPE FROM YOK_TABLO");
            QTest::mouseClick(dlg->btnRun, Qt::LeftButton);
            stayedOpen = dlg->isVisible();
            QTest::mouseClick(dlg->btnCancel, Qt::LeftButton);
            return modalResultOf(d);
        };
        fx.type("DataBinding.DataSource", QString::fromUtf8("<Yeni Veri Kaynağı>"));
        QCOMPARE(columns, 3);
        QCOMPARE(rows, 3);
        QVERIFY(stayedOpen);
        const QStringList shown = fx.shownMessages();
        QVERIFY2(shown.size() == 1 && shown.first().contains("YOK_TABLO"), qPrintable(shown.join('|')));
    }

    // "<Yeni Alan>" on DataBinding.DataField of an editor over tMusteri: the column goes into
    // the table first and the field into the data set only when it did; names that cannot be
    // a column, and queries without a plain table after FROM, are refused and change nothing.
    void newField_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("columnType"); // empty: no column added
        QTest::addColumn<QString>("message");
        const QString where = "SELECT * FROM MUSTERI WHERE MUSTERIID > 0";
        QTest::newRow("String") << where << "ACIKLAMA" << 0 << true << "NVARCHAR (100)"
                                << "";
        QTest::newRow("Blob") << where << "NOTLAR" << 4 << true << "TEXT"
                              << "";
        QTest::newRow("Integer, FROM before a line break") << "SELECT *\nFROM MUSTERI\nWHERE MUSTERIID > 0"
                                                           << "PUAN" << 1 << true << "INTEGER"
                                                           << "";
        // The standard forms' own data sets name their table in brackets.
        QTest::newRow("bracketed table") << "SELECT * FROM [MUSTERI] WHERE MUSTERIID > 0"
                                         << "ACIKLAMA" << 0 << true << "NVARCHAR (100)"
                                         << "";
        QTest::newRow("bracketed schema and table") << "SELECT * FROM [main].[MUSTERI] WHERE 1=0"
                                                    << "ACIKLAMA" << 0 << true << ""
                                                    << "tablo adı bulunamadı";
        // Double quotes name a table on SQL Server only.
        QTest::newRow("double-quoted table on the file database") << "SELECT * FROM \"MUSTERI\" WHERE 1=0"
                                                                  << "ACIKLAMA" << 0 << true << ""
                                                                  << "tablo adı bulunamadı";
        QTest::newRow("no FROM") << "SELECT 1 AS MUSTERIID, 'x' AS ADI"
                                 << "ACIKLAMA" << 0 << true << ""
                                 << "tablo adı bulunamadı";
        QTest::newRow("two tables after FROM") << "SELECT * FROM MUSTERI,RES WHERE 1=0"
                                               << "ACIKLAMA" << 0 << true << ""
                                               << "tablo adı bulunamadı";
        QTest::newRow("] in the name") << where << "AC]IK" << 0 << true << ""
                                       << "alan adı olamaz";
        QTest::newRow("; in the name") << where << "A;DROP TABLE MUSTERI" << 0 << true << ""
                                       << "alan adı olamaz";
        // The table has the column, the query does not read it: the table change fails and the
        // data set gets no field.
        QTest::newRow("column exists") << "SELECT MUSTERIID FROM MUSTERI"
                                       << "ADI" << 0 << true << ""
                                       << "ADI";
        QTest::newRow("cancel") << where << "ACIKLAMA" << 0 << false << ""
                                << "";
        // Confirmed without a type: nothing is made and the field stays.
        QTest::newRow("no type") << where << "ACIKLAMA" << -1 << true << ""
                                 << "";
    }
    void newField() {
        QFETCH(QString, sql);
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(bool, confirm);
        QFETCH(QString, columnType);
        QFETCH(QString, message);
        InspectorFixture fx(
            [&](TFRes* f) { addSource(f, "dsMusteri", addDataSet(f, "tMusteri", sql, nullptr)); });
        fx.exec("CREATE TABLE MUSTERI (MUSTERIID INTEGER PRIMARY KEY, ADI NVARCHAR(50));"
                "INSERT INTO MUSTERI VALUES (1,'Ali');");
        auto* ds = fx.form->findChild<TADODataSet*>("tMusteri");
        ds->setConnection(fx.fsdm->DB);
        ds->Open();
        const QStringList fieldsBefore = ds->FieldNames();
        fx.edit->DataBinding()->setDataSource(fx.form->findChild<TDataSource*>("dsMusteri"));
        fx.edit->DataBinding()->setDataField(fieldsBefore.last());
        fx.ui.onForm = [&](QDialog* d) {
            auto* dlg = qobject_cast<TfrmNewField*>(d);
            if (!dlg) return int(mrCancel);
            QTest::keyClicks(dlg->txtName, name);
            dlg->txtFieldType->setCurrentIndex(type);
            QTest::mouseClick(confirm ? dlg->btnOk : dlg->btnCancel, Qt::LeftButton);
            return modalResultOf(d);
        };
        QVERIFY(fx.dropDownItems("DataBinding.DataField").contains("<Yeni Alan>"));
        fx.type("DataBinding.DataField", "<Yeni Alan>");

        const QStringList shown = fx.shownMessages();
        if (message.isEmpty())
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        else
            QVERIFY2(shown.size() == 1 && shown.first().contains(message), qPrintable(shown.join('|')));
        const QString typeInFile = fx.scalar(
            QStringLiteral("SELECT type FROM pragma_table_info('MUSTERI') WHERE name='%1'").arg(name));
        if (!columnType.isEmpty() && name != "ADI") {
            QCOMPARE(typeInFile, columnType);
            TField* f = ds->FindField(name);
            QVERIFY(f);
            QCOMPARE(f->objectName(), "tMusteri" + name);
            QCOMPARE(f->ClassName(), TfrmNewField::FieldClassName(type));
            QCOMPARE(f->DisplayLabel(), name);
            QCOMPARE(f->Size, type == 0 || type == 4 ? 100 : 0);
            QCOMPARE(fx.edit->DataBinding()->DataField(), name);
            // The fields the data set had stay, and it is open again with the new column.
            for (const QString& before : fieldsBefore)
                QVERIFY2(ds->FindField(before), qPrintable(before));
            QVERIFY(ds->Active());
            QCOMPARE(ds->RecordCount(), 1);
            return;
        }
        if (name != "ADI") QCOMPARE(typeInFile, QString());
        QCOMPARE(fx.scalar("SELECT COUNT(*) FROM MUSTERI"), QStringLiteral("1"));
        QVERIFY(!ds->FindField(name) || fieldsBefore.contains(name));
        QVERIFY(!fx.form->findChild<TField*>("tMusteri" + name));
        QCOMPARE(ds->FieldNames(), fieldsBefore);
        // Cancel empties the property; a refused name leaves it as it was.
        QCOMPARE(fx.edit->DataBinding()->DataField(), confirm ? fieldsBefore.last() : QString());
    }

    void tableNameFromSql_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::newRow("WHERE after") << "SELECT * FROM MUSTERI WHERE A=1"
                                     << "MUSTERI";
        QTest::newRow("end of text") << "SELECT * FROM MUSTERI"
                                     << "MUSTERI";
        QTest::newRow("lower case, tab and line break") << "select a from\tmusteri\nwhere a=1"
                                                        << "musteri";
        QTest::newRow("no FROM") << "SELECT 1"
                                 << "";
    }
    void tableNameFromSql() {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        TADODataSet ds;
        ds.setCommandText(sql);
        QCOMPARE(TFObjectInspector::TableNameFromSql(&ds), table);
    }

    // What "<Yeni Alan>" takes as the table: one identifier, bare or quoted as the server
    // quotes it, nothing else.
    void unquotedIdentifier_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sqlServer");
        QTest::addColumn<QString>("name");
        QTest::newRow("bare") << "RES" << false << "RES";
        QTest::newRow("brackets") << "[RES]" << false << "RES";
        QTest::newRow("brackets on SQL Server") << "[RES]" << true << "RES";
        QTest::newRow("double quotes on SQL Server") << "\"RES\"" << true << "RES";
        QTest::newRow("double quotes on the file database") << "\"RES\"" << false << "";
        QTest::newRow("schema") << "[dbo].[RES]" << true << "";
        QTest::newRow("open bracket") << "[RES" << false << "";
        QTest::newRow("empty brackets") << "[]" << false << "";
        QTest::newRow("bracket inside") << "[RE]S]" << false << "";
        QTest::newRow("two names") << "RES,MUSTERI" << false << "";
    }
    void unquotedIdentifier() {
        QFETCH(QString, text);
        QFETCH(bool, sqlServer);
        QFETCH(QString, name);
        QCOMPARE(UnquotedIdentifier(text, sqlServer), name);
    }

    // The Name row: the form's own components keep their names (their code uses them); a
    // designed control takes a free identifier and the tool window hears of the rename.
    void rename_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QString>("message");
        QTest::newRow("designed") << "edDesigned"
                                  << "edMusteri"
                                  << "edMusteri"
                                  << "";
        QTest::newRow("declared") << "btnTest"
                                  << "btnYeni"
                                  << "btnTest"
                                  << "Visible";
        QTest::newRow("name taken") << "edDesigned"
                                    << "lblLog"
                                    << "edDesigned"
                                    << "zaten var";
        QTest::newRow("no identifier") << "edDesigned"
                                       << "1 ad"
                                       << "edDesigned"
                                       << "geçerli bir bileşen adı";
    }
    void rename() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, nameAfter);
        QFETCH(QString, message);
        InspectorFixture fx;
        TFToolForm tool(designerOf(fx.form.get()));
        auto* w = fx.form->findChild<QWidget*>(control);
        fx.inspector->SetInstance(w);
        fx.type("Name", name);
        QCOMPARE(w->objectName(), nameAfter);
        QCOMPARE(fx.inspector->RowText(fx.index("Name")), nameAfter);
        const QStringList shown = fx.shownMessages();
        if (message.isEmpty()) {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
            QVERIFY(tool.ChangedControls().contains(w));
        } else {
            QVERIFY2(shown.size() == 1 && shown.first().contains(message), qPrintable(shown.join('|')));
            QVERIFY(!tool.ChangedControls().contains(w));
        }
    }

    // The Events tab lists the button's events; a routine chosen there is bound through the
    // form scripter and runs at a real click; a new name is declared in the memo first; an
    // empty value gives the button its own handler back.
    void events_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("afterClick");
        const QString both =
            "procedure btnTestClick; begin lblLog.Caption := lblLog.Caption + 'S'; end;\n"
            "procedure btnTestFirst; begin inherited; lblLog.Caption := lblLog.Caption + 'S'; "
            "end;\n";
        QTest::newRow("routine in place of the handler") << both << "btnTestClick"
                                                         << "S";
        QTest::newRow("routine after inherited") << both << "btnTestFirst"
                                                 << "OS";
        QTest::newRow("new routine") << both << "btnTestYeni"
                                     << "";
        QTest::newRow("unbound") << both << ""
                                 << "O";
    }
    void events() {
        QFETCH(QString, script);
        QFETCH(QString, routine);
        QFETCH(QString, afterClick);
        InspectorFixture fx({}, script);
        auto* btn = fx.form->findChild<QPushButton*>("btnTest");
        auto* log = fx.form->findChild<QLabel*>("lblLog");
        fx.inspector->SetInstance(btn);
        QTest::mouseClick(fx.window->tbc1->tabBar(), Qt::LeftButton, {},
                          fx.window->tbc1->tabBar()->tabRect(1).center());
        QCOMPARE(fx.inspector->Mode(), int(TMInspector::imEvents));
        QCOMPARE(fx.inspector->Rows(0)->kind(), InspectorRow::Event);
        QVERIFY(fx.index("OnClick") >= 0);
        QVERIFY(fx.dropDownItems("OnClick").contains("btnTestFirst"));
        // Bound first, so taking it away is seen too.
        fx.type("OnClick", "btnTestClick");
        if (routine.isEmpty()) {
            auto* box = qobject_cast<QComboBox*>(fx.inspector->ValueEditor(fx.index("OnClick")));
            box->lineEdit()->setFocus();
            box->lineEdit()->selectAll();
            QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        } else {
            fx.type("OnClick", routine);
        }
        QVERIFY2(fx.shownMessages().isEmpty(), qPrintable(fx.shownMessages().join('|')));
        ScriptEventBroker& broker = designerOf(fx.form.get())->Scripter()->EventBroker();
        QCOMPARE(broker.RoutineOf(btn, "OnClick"), routine);
        QCOMPARE(fx.inspector->RowText(fx.index("OnClick")), routine);
        if (routine == "btnTestYeni") {
            QVERIFY(fx.memo.toPlainText().startsWith(script));
            QVERIFY(fx.memo.toPlainText().contains("procedure btnTestYeni;"));
        } else {
            QCOMPARE(fx.memo.toPlainText(), script);
        }
        QTest::mouseClick(btn, Qt::LeftButton);
        QCOMPARE(log->text(), afterClick);
        // Back on the properties tab the same inspector lists properties again.
        QTest::mouseClick(fx.window->tbc1->tabBar(), Qt::LeftButton, {},
                          fx.window->tbc1->tabBar()->tabRect(0).center());
        QCOMPARE(fx.inspector->Mode(), int(TMInspector::imProperties));
        QVERIFY(fx.index("Name") >= 0);
    }

    // A control deleted under the inspector takes its rows with it.
    void instanceDeleted() {
        InspectorFixture fx;
        QVERIFY(fx.inspector->RowCount() > 0);
        delete fx.edit;
        QCOMPARE(fx.inspector->RowCount(), 0);
        QVERIFY(!fx.inspector->ValueEditor(0));
        QCOMPARE(fx.inspector->Grid()->rowCount(), 0);
    }

    // Closing the window frees it with the inspector; the designer parts forget the inspector,
    // so a later selection reaches none.
    void closingFreesTheWindow() {
        InspectorFixture fx;
        TMorvaneDesigner* designer = designerOf(fx.form.get());
        designer->SetInspector(fx.inspector);
        TMDesigner formDesigner(fx.form.get());
        formDesigner.SetInspector(fx.inspector);
        QPointer<TMInspector> inspector(fx.inspector);
        QCOMPARE(TFObjectInspector::Current(), fx.window.data());
        fx.window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!fx.window);
        QVERIFY(!inspector);
        QVERIFY(!designer->Inspector());
        QVERIFY(!formDesigner.Inspector());
        QVERIFY(!TFObjectInspector::Current());
    }
};

QTEST_MAIN(TestInspector)
#include "tst_inspector.moc"
