#pragma once

// The five lock systems, in the order the main window serves them.
enum class LockSystem { VingCard, Kale, Brasco, Inhova, Hafele };
