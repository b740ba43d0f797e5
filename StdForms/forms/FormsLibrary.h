#pragma once

// Registers the forms library at start-up: its forms by class name, for the openers and
// OpenFormByName.
void RegisterFormsLibrary();
