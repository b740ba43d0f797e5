#include "FormsLibrary.h"

#include "FormRegistry.h"
#include "TFDYSec.h"
#include "TFFormList.h"
#include "TFHelp.h"
#include "TFLogin.h"
#include "TFManual.h"
#include "TFRehber.h"
#include "TFSifreD.h"
#include "TFStdDev.h"

void RegisterFormsLibrary() {
    RegisterFormClass<TFStdDev>();
    // The phone book, which the list forms open by this name.
    RegisterFormClass<TFRehber>();
    RegisterFormClass<TFLogin>();
    RegisterFormClass<TFSifreD>();
    RegisterFormClass<TFDYSec>();
    TFDYSec::RegisterAsDatabaseChooser();
    // Help, the manual pages and the form definitions, opened by the standard forms.
    RegisterFormClass<TFHelp>();
    RegisterFormClass<TFManual>();
    RegisterFormClass<TFFormList>();
}
