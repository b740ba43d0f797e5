#pragma once
#include <QString>

class PascalScripter;

// What every script of the system reaches: the shared data module FSDM with its named
// components (and FMain when the application has such a form), FieldByName, Open, Close,
// First, Next, Edit, Post, Cancel, Eof and RecordCount on datasets, Value on fields, Execute and a read-only
// Connected on connections (nothing else of a connection: its string holds the password),
// and the routines inherited, FCSR, RaporHazirla, FRYazdir and Confirm.
void RegisterScriptApi(PascalScripter& scripter);

// Opens a framework form by its form name: the class its FORMLAR row names (by default "T" and
// the form name) through OpenForm, modally; the generic list form (OpenFormByName) for
// "TFStdDev" or without a row. A class that is not registered raises EUserError naming it.
void FCSR(const QString& formName, int mode);
