/*
 * Builds the script error, putting "Error at line N: " before the text while keeping each part
 * separately.
 */
#include "ScriptError.h"

EScriptError::EScriptError(Kind kind, int line, int column, const QString& text, const QString& className)
    : EUserError(QStringLiteral("Error at line %1: %2").arg(line).arg(text)), m_kind(kind), m_line(line),
      m_column(column), m_text(text), m_className(className) {}
