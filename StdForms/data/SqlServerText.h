#pragma once
#include <QString>

// The statement as SQL Server gets it: every text literal in Unicode form ('x' -> N'x'), so
// that no letter is lost on a database whose collation is not Turkish. Literals already
// prefixed (N'x', or any name right before the quote), names in brackets or double quotes
// and comments are left as they are.
QString WideTextLiterals(const QString& sql);
