#pragma once
// A program folder with a database made from the template file, the shared data module on it,
// the forms library registered and a fixed program clock: what the list and record forms need
// to open. Made once per process; the forms stay open between inputs.
#include "AppHome.h"
#include "Clock.h"
#include "FormsLibrary.h"
#include "FsdmGlobals.h"
#include "FuzzSupport.h"
#include "Settings.h"
#include "TFSDM.h"
#include "TMorvaneDB.h"
#include "WorkstationFormat.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

inline void Sql(const QString& db, const char* sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    char* err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err);
        std::abort();
    }
    sqlite3_close(h);
}

inline void StartForms(int* argc, char*** argv) {
    StartApplication(argc, argv);
    InstallSilentUi();
    ResetGlobals();
    DestroyConfigCache();
    Workstation() = WorkstationFormat();
    const QString home = ScratchDir();
    AppHome::set(home);
    AppHome::setProgramArgs({});
    QDir(home).mkpath(QStringLiteral("DB"));
    const QString db = home + QStringLiteral("/DB/MORVANE.MDB");
    if (!QFile::copy(QStringLiteral(OSTREL_BINARY_DIR "/DB/RawHotel.MDB"), db)) {
        std::fprintf(stderr, "no template database in " OSTREL_BINARY_DIR "/DB\n");
        std::abort();
    }
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    Sql(db, "INSERT INTO RES (KNO,ODANO,MADI1,DURUM,ODA,CITARIHI) VALUES"
            " (5001,'101','Ali Veli','R',101,'2024-05-01'), (5002,'102','Ayşe Kaya','G',102,'2024-05-15'),"
            " (5003,'103','Can Demir','R',103,'2024-06-02');"
            "INSERT INTO REZKISI (KNO,SIRA,MADI) VALUES (5001,1,'Ali Veli'), (5001,2,'Ece Veli');");
    static FixedClock clock(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    SetAppClock(&clock);
    RightsActive = false;
    static TFSDM fsdm;
    fsdm.DB->BeforeConnect = nullptr;
    fsdm.DB->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + db);
    RegisterFormsLibrary();
}

// A form made as the openers make it, shown on the offscreen screen; it stays open.
template <class Form> Form* OpenForm() {
    auto* form = new Form;
    form->create();
    form->resize(800, 500);
    form->show();
    QCoreApplication::processEvents();
    return form;
}

// The input as the whole of a file the form reads.
inline void WriteFile(const QString& path, const uint8_t* data, size_t size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
}

} // namespace fuzzsupport
