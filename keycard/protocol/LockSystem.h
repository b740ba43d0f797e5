#pragma once
#include <QString>

// The five lock systems, in the order the main window serves them.
enum class LockSystem { VingCard, Kale, Brasco, Inhova, Hafele };

// The name the request log and the tests use: "vingcard", "kale", ...
QString LockSystemName(LockSystem system);
