#pragma once
// A grid on a table of a database file made from the template, shown on the offscreen
// screen, with a scripted user answering every dialog.
#include "DataSetModel.h"
#include "ScriptedUiServices.h"
#include "SqliteFile.h"
#include "StdGridView.h"
#include "TDDSet.h"
#include "TDataSource.h"
#include "TMorvaneDB.h"
#include "WorkstationFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

struct GridFixture {
    QTemporaryDir dir;
    QString path;
    ScriptedUiServices ui;
    std::unique_ptr<TMorvaneDB> db;
    std::unique_ptr<TDDSet> res; // reservations, the lookup source of the folio
    std::unique_ptr<TDDSet> ds;
    std::unique_ptr<TDataSource> src;
    std::unique_ptr<StdGridView> grid;

    // Rows of the reservations table, and a folio table of the test's own with money,
    // counts, dates and a flag.
    static constexpr const char* kRows =
        "INSERT INTO RES (KNO, DURUM, ODANO, ODA, MADI1, CITARIHI) VALUES"
        " (1, 'G', '101', 101, 'Ali Veli', '2024-05-01 00:00:00'),"
        " (2, 'R', '102', 102, 'Ayşe Kaya', '2024-05-03 00:00:00'),"
        " (3, 'G', '103', 103, 'Can Demir', '2024-05-02 00:00:00'),"
        " (4, 'R', '201', 201, 'Deniz Ak', '2024-06-10 00:00:00'),"
        " (5, 'G', '202', 202, 'Ece Tan', NULL),"
        " (6, 'C', '203', 203, 'ışık Ilgaz', '2024-04-30 00:00:00');"
        "CREATE TABLE FOLYO (FOLYOID INTEGER PRIMARY KEY, KNO INTEGER, ACIKLAMA NVARCHAR(40) NOT NULL,"
        " TUTAR MONEY, ADET INTEGER, TARIH DATETIME, ODENDI BIT, NOTLAR TEXT);"
        "INSERT INTO FOLYO VALUES"
        " (1, 1, 'Oda', 1250.10, 2, '2024-05-01 00:00:00', 1, NULL),"
        " (2, 1, 'Bar', 0.10, 1, '2024-05-01 00:00:00', 0, NULL),"
        " (3, 2, 'Oda', 1250.10, 3, '2024-05-03 00:00:00', 1, NULL),"
        " (4, 2, 'Minibar', 0.20, 4, '2024-05-04 00:00:00', 0, 'iki satır'),"
        " (5, 3, 'Oda', 980.00, 1, '2024-05-02 00:00:00', 1, NULL),"
        " (6, 3, 'Bar', 45.35, 2, '2024-05-02 00:00:00', 0, NULL);";

    GridFixture() {
        Workstation() = WorkstationFormat();
        SetUi(&ui);
        path = dir.path() + QStringLiteral("/HOTEL.MDB");
        QString built = qEnvironmentVariable("OSTREL_BINARY_DIR") + QStringLiteral("/DB/RawHotel.MDB");
        if (!QFile::copy(built, path)) qFatal("no template database at %s", qPrintable(built));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        testsupport::ExecSqlite(path, QString::fromUtf8(kRows));
        db = std::make_unique<TMorvaneDB>();
        db->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + path);
    }
    ~GridFixture() {
        grid.reset();
        src.reset();
        ds.reset();
        res.reset();
        db.reset();
        SetUi(nullptr);
    }

    // Opens the table into a grid of the given size; before runs ahead of the open.
    void open(const QString& table, const QString& order, QSize size = QSize(640, 360),
              const std::function<void(TDDSet*)>& before = {}) {
        ds = std::make_unique<TDDSet>();
        ds->setConnection(db.get());
        ds->eTableName = table;
        ds->eOrder = order;
        ds->eNotSetNumFZero = true;
        if (before) before(ds.get());
        src = std::make_unique<TDataSource>();
        src->setDataSet(ds.get());
        grid = std::make_unique<StdGridView>();
        grid->setObjectName(QStringLiteral("DBG"));
        grid->setDataSource(src.get());
        ds->Open();
        grid->resize(size);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }

    // The folio with fields of its own and MISAFIR, the guest's name looked up by KNO; more
    // adds fields after those.
    void openFolio(QSize size = QSize(760, 360), const std::function<void(TDDSet*)>& more = {}) {
        res = std::make_unique<TDDSet>();
        res->setConnection(db.get());
        res->eTableName = QStringLiteral("RES");
        res->eOrder = QStringLiteral("KNO");
        res->Open();
        open("FOLYO", "FOLYOID", size, [this, more](TDDSet* folio) {
            const std::pair<const char*, DbFieldType> fields[] = {
                {"FOLYOID", DbFieldType::Integer},     {"KNO", DbFieldType::Integer},
                {"ACIKLAMA", DbFieldType::WideString}, {"TUTAR", DbFieldType::Currency},
                {"ADET", DbFieldType::Integer},        {"TARIH", DbFieldType::DateTime},
                {"ODENDI", DbFieldType::Boolean},      {"NOTLAR", DbFieldType::Memo}};
            for (const auto& [name, type] : fields) {
                TField* f = CreateField(type, folio);
                f->FieldName = QString::fromLatin1(name);
                folio->AddField(f);
            }
            TField* guest = CreateField(DbFieldType::WideString, folio);
            guest->FieldName = QStringLiteral("MISAFIR");
            guest->FieldKind = fkLookup;
            guest->KeyFields = QStringLiteral("KNO");
            guest->LookupDataSet = res.get();
            guest->LookupKeyFields = QStringLiteral("KNO");
            guest->LookupResultField = QStringLiteral("MADI1");
            folio->AddField(guest);
            if (more) more(folio);
        });
    }

    // Texts of a column in grid order.
    QStringList columnTexts(const QString& field) const {
        QStringList out;
        StdGridColumn* c = grid->columnByFieldName(field);
        GridProxyModel* p = grid->proxy();
        for (int i = 0; i < p->recordCount(); ++i)
            out << p->dataSetModel()->index(p->recordAt(i), c->section()).data().toString();
        return out;
    }
    // The row of the n-th outermost group, as the grid shows it.
    QModelIndex topGroup(int n) const {
        GridProxyModel* p = grid->proxy();
        for (int i = 0; i < p->rowCount(); ++i) {
            QModelIndex r = p->index(i, 0);
            if (p->rowKind(r) == GridProxyModel::GroupRow &&
                r.data(GridProxyModel::GroupLevelRole).toInt() == 0 && n-- == 0)
                return r;
        }
        return QModelIndex();
    }
    // The rows that show under a group row down to the next row of its level or above.
    QModelIndexList rowsUnder(const QModelIndex& group) const {
        GridProxyModel* p = grid->proxy();
        const int level = group.data(GridProxyModel::GroupLevelRole).toInt();
        QModelIndexList out;
        for (int i = group.row() + 1; i < p->rowCount(); ++i) {
            QModelIndex r = p->index(i, 0);
            if (p->rowKind(r) == GridProxyModel::GroupRow &&
                r.data(GridProxyModel::GroupLevelRole).toInt() <= level)
                break;
            out << r;
            if (p->rowKind(r) == GridProxyModel::GroupFooterRow &&
                r.data(GridProxyModel::GroupLevelRole).toInt() == level)
                break;
        }
        return out;
    }
    // The text a row of the grid shows in a column.
    QString proxyText(int row, const QString& field) const {
        return grid->proxy()->index(row, grid->columnByFieldName(field)->section()).data().toString();
    }
    QString scalar(const QString& sql) const { return testsupport::SqliteValue(path, sql).toString(); }
    QPoint cellCenter(int row, const QString& field) const {
        QModelIndex i = grid->proxy()->indexForRecord(row, grid->columnByFieldName(field)->section());
        return grid->visualRect(i).center();
    }
};
