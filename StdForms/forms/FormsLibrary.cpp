#include "FormsLibrary.h"

#include "FormMenuEditing.h"
#include "FormRegistry.h"
#include "TFCevir.h"
#include "TFConfig.h"
#include "TFDYSec.h"
#include "TFFormList.h"
#include "TFHelp.h"
#include "TFLangSentD2.h"
#include "TFLog.h"
#include "TFLogin.h"
#include "TFManual.h"
#include "TFMenuDesigner.h"
#include "TFRehber.h"
#include "TFSifreD.h"
#include "TFStdDev.h"
#include "TFUser.h"
#include "TFUserGrup.h"
#include "TFYetkiT.h"
#include "TFYetkiTDev.h"

void RegisterFormsLibrary() {
    SetFormMenuEditor(&EditFormMenu);
    RegisterFormClass<TFStdDev>();
    // The phone book, which the list forms open by this name.
    RegisterFormClass<TFRehber>();
    RegisterFormClass<TFLogin>();
    RegisterFormClass<TFSifreD>();
    RegisterFormClass<TFDYSec>();
    TFDYSec::RegisterAsDatabaseChooser();
    // The settings list and the audit log, which the forms and the key-card window open.
    RegisterFormClass<TFConfig>();
    RegisterFormClass<TFLog>();
    // The translation lists ShowFormTranslations opens, and the web translation dialog
    // WebTranslate drives.
    RegisterFormClass<TFLangSentD>();
    RegisterFormClass<TFLangSentD2>();
    RegisterFormClass<TFCevir>();
    TFCevir::InstallAsTranslationProvider();
    // Users, groups and the two per-form rights editors.
    RegisterFormClass<TFUser>();
    RegisterFormClass<TFUserGrup>();
    RegisterFormClass<TFYetkiTDev>();
    RegisterFormClass<TFYetkiT>();
    // Help, the manual pages and the form definitions, opened by the standard forms.
    RegisterFormClass<TFHelp>();
    RegisterFormClass<TFManual>();
    RegisterFormClass<TFFormList>();
}
