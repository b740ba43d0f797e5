#include "CoreLibrary.h"

#include "FormRegistry.h"
#include "TFStdFtp.h"

void RegisterCoreLibrary() {
    RegisterFormClass<TFStdFtp>();
}
