/*
 * Registers TFStdFtp and TFYTLCevir with the form registry.
 */
#include "CoreLibrary.h"

#include "FormRegistry.h"
#include "TFStdFtp.h"
#include "TFYTLCevir.h"

void RegisterCoreLibrary() {
    RegisterFormClass<TFStdFtp>();
    RegisterFormClass<TFYTLCevir>();
}
