#pragma once

// Registers the run-time designer at start-up: its design classes and the forms' designer
// link.
void RegisterDesignerLibrary();
