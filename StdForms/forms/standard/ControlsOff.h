#pragma once
#include "TDataSet.h"

#include <QList>
#include <QPointer>

// The datasets whose controls a print or report holds off, each once; their controls come
// back however the print ends.
class ControlsOff {
public:
    ControlsOff() = default;
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;
    void add(TDataSet* ds) {
        if (!ds || m_sets.contains(ds)) return;
        ds->DisableControls();
        m_sets << ds;
    }
    ~ControlsOff() {
        for (const QPointer<TDataSet>& ds : m_sets)
            if (ds) ds->EnableControls();
    }

private:
    QList<QPointer<TDataSet>> m_sets;
};
