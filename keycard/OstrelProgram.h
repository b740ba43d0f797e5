#pragma once
#include <memory>

class TFDM;
class TFSDM;
class TFOstrel;

// The key-card program as main starts it: the program's data module, the shared data module
// (its connection open before its creation handler) and the main window, created in that
// order, then the window shown, which opens the reservations and fills the room list. The
// start-up benchmark runs this same sequence.
class OstrelProgram {
public:
    // The framework's identity for this program, set before any of the objects exists.
    static void SetIdentity();

    OstrelProgram();
    ~OstrelProgram();
    TFOstrel* MainWindow() const { return m_form.get(); }

private:
    std::unique_ptr<TFDM> m_fdm;
    std::unique_ptr<TFSDM> m_fsdm;
    std::unique_ptr<TFOstrel> m_form;
};
