#include "SqlText.h"

QString SqlDate(const QDate& date) { return Dialect().dateLiteral(date); }
