#include "FormsLibrary.h"

#include "FormRegistry.h"
#include "TFDYSec.h"
#include "TFLogin.h"
#include "TFSifreD.h"
#include "TFStdDev.h"

void RegisterFormsLibrary() {
    RegisterFormClass<TFStdDev>();
    RegisterFormClass<TFLogin>();
    RegisterFormClass<TFSifreD>();
    RegisterFormClass<TFDYSec>();
    TFDYSec::RegisterAsDatabaseChooser();
}
