#include "OstrelProgram.h"

#include "AppHome.h"
#include "TFDM.h"
#include "TFOstrel.h"
#include "TFSDM.h"

void OstrelProgram::SetIdentity() {
    ModuleSection = QStringLiteral("Hotel");
    TemplateDatabase = QStringLiteral("RawHotel.MDB");
    ProgName = QStringLiteral("HOTEL");
    ModuleCode = 1;
    VersionText = QStringLiteral("V4.20140527");
    SetApplicationTitle(QStringLiteral("Morvane Ostrel"));
}

OstrelProgram::OstrelProgram() {
    m_fdm = std::make_unique<TFDM>();
    m_fsdm = std::make_unique<TFSDM>();
    // The main connection opens as the module is made, before its creation handler.
    m_fsdm->DB->Open();
    m_fsdm->DataModuleCreate();
    m_form = std::make_unique<TFOstrel>();
    m_form->create();
    SetMainForm(m_form.get());
    m_form->show();
}

OstrelProgram::~OstrelProgram() {
    // The window goes first, then the modules, as when main's stack unwinds.
    if (m_form) SetMainForm(nullptr);
    m_form.reset();
    m_fsdm.reset();
    m_fdm.reset();
}
