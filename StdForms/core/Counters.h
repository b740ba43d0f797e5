#pragma once
#include <QString>

class TMorvaneDB;

// Sequential numbers from SAYACLAR (TABLENAME, SIRANO = the next number to hand out). A new
// counter hands out 1 and stores 2. The increment and its read run in one transaction (a
// write lock from the start on SQLite), so two connections never receive the same number.
// A failure is reported through HandleError and gives today's day number instead. A counter
// at the end of its range hands out nothing: EUserError with CounterExhaustedMessage.
qint64 NextCounter(const QString& counterName, TMorvaneDB* connection = nullptr);
// The same on the main connection, with its statements in the statement action log.
qint64 NextCounterQ(const QString& counterName);

// The largest value SAYACLAR.SIRANO holds on db's engine; the last number handed out is one
// less.
qint64 CounterColumnLimit(const TMorvaneDB& db);
// "<name> Sayacı Son Değerine Ulaştı; ...", translated.
QString CounterExhaustedMessage(const QString& counterName);
