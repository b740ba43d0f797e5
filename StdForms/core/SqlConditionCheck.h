#pragma once
#include <QString>

// Whether a condition a user typed can stand inside the parentheses of a WHERE clause without
// reaching past them: outside its quotes ('...', "..." and [...]) its parentheses balance and
// it holds no statement separator and no comment, and every quote is closed. False, with the
// reason (translated) in message, when it cannot.
bool CheckSqlCondition(const QString& condition, QString* message = nullptr);
