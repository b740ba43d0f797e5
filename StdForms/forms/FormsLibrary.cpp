#include "FormsLibrary.h"

#include "FormRegistry.h"
#include "TFCevir.h"
#include "TFDYSec.h"
#include "TFLangSentD2.h"
#include "TFLogin.h"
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
    // The translation lists ShowFormTranslations opens, and the web translation dialog
    // WebTranslate drives.
    RegisterFormClass<TFLangSentD>();
    RegisterFormClass<TFLangSentD2>();
    RegisterFormClass<TFCevir>();
    TFCevir::InstallAsTranslationProvider();
}
