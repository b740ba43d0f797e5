#include "FormsLibrary.h"

#include "FormRegistry.h"
#include "TFStdDev.h"

void RegisterFormsLibrary() {
    RegisterFormClass<TFStdDev>();
}
