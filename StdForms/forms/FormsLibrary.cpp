#include "FormsLibrary.h"

#include "FormRegistry.h"
#include "TFRehber.h"
#include "TFStdDev.h"

void RegisterFormsLibrary() {
    RegisterFormClass<TFStdDev>();
    // The phone book, which the list forms open by this name.
    RegisterFormClass<TFRehber>();
}
