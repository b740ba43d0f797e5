#include "FormsLibrary.h"

#include "FormRegistry.h"
#include "TFDYSec.h"
#include "TFLogin.h"
#include "TFRehber.h"
#include "TFSifreD.h"
#include "TFStdDev.h"
#include "TFUser.h"
#include "TFUserGrup.h"
#include "TFYetkiT.h"
#include "TFYetkiTDev.h"

void RegisterFormsLibrary() {
    RegisterFormClass<TFStdDev>();
    // The phone book, which the list forms open by this name.
    RegisterFormClass<TFRehber>();
    RegisterFormClass<TFLogin>();
    RegisterFormClass<TFSifreD>();
    RegisterFormClass<TFDYSec>();
    TFDYSec::RegisterAsDatabaseChooser();
    // Users, groups and the two per-form rights editors.
    RegisterFormClass<TFUser>();
    RegisterFormClass<TFUserGrup>();
    RegisterFormClass<TFYetkiTDev>();
    RegisterFormClass<TFYetkiT>();
}
