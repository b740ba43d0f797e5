#pragma once
// The program's home in a temporary folder with a new file database, for the benchmarks that
// run the program's forms on it.
#include "AppHome.h"
#include "DatabaseCreation.h"
#include "FsdmGlobals.h"
#include "TFSDM.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdio>

namespace benchdb {

// Points the home at dir, resets the globals and makes dir/bench.db; its path, or an empty
// string (the reason printed) when it could not be made.
inline QString MakeHomeDatabase(const QTemporaryDir& dir) {
    AppHome::set(dir.path());
    AppHome::setProgramArgs({});
    ResetGlobals();
    const QString file = dir.path() + "/bench.db";
    QString error;
    if (!CreateFileDatabase(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return {};
    }
    return file;
}

// The module's connection on that file, with no log-in before it.
inline void Connect(TFSDM& fsdm, const QString& file) {
    fsdm.DB->BeforeConnect = nullptr;
    fsdm.DB->setConnectionString("Provider=SQLite;Data Source=" + file);
}

} // namespace benchdb
