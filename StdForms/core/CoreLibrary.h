#pragma once

// Registers the core library's forms that menus open by class name.
void RegisterCoreLibrary();
