#pragma once
#include <QString>

// Shows the message ("Error Handling"/"Error Mesajlarini Goster") and records it
// ("Error Mesajlarini Kaydet") as the settings say; both default to "1".
void HandleError(const QString& message);
// Records the message in Errors/ErrorLog.Txt: section the date, key "<time> : <user code>".
// A second message of the same second gets a numbered key rather than replacing the first.
// When the file cannot be written it is set aside as Errors/<date>ErrorLog.Txt. Never raises.
void LogError(const QString& message);
