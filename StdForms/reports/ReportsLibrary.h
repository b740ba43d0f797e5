#pragma once

// Registers the reports library at start-up: its forms by class name, and its report services
// for the standard forms.
void RegisterReportsLibrary();
