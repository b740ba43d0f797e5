/*
 * Connects controls to one dataset. setDataSet registers the source in the dataset's m_dataSources
 * list and relays the dataset's StateChange, DataChange and DataSetChanged signals; the data
 * signals pass on only while enabled. State is dsInactive without a dataset or while disabled, and
 * stateChanged notifies only when that state differs from m_lastState. Edit starts an edit when
 * AutoEdit and CanModify allow it, and UpdateData runs OnUpdateData and then each registered store
 * call whose owner still exists.
 */
#include "TDataSource.h"

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource() {
    if (m_dataSet) m_dataSet->m_dataSources.removeAll(this);
}

void TDataSource::setDataSet(TDataSet* ds) {
    if (ds == m_dataSet) return;
    // The old connections are cut first, so the previous dataset can no longer reach this source.
    for (const auto& c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    if (m_dataSet) m_dataSet->m_dataSources.removeAll(this);
    m_dataSet = ds;
    if (ds) {
        ds->m_dataSources.append(this);
        m_links << connect(ds, &TDataSet::StateChange, this, &TDataSource::stateChanged);
        m_links << connect(ds, &TDataSet::DataChange, this, [this](TField* f) {
            if (!m_enabled) return;
            if (OnDataChange) OnDataChange(this, f);
            emit DataChange(f);
        });
        m_links << connect(ds, &TDataSet::DataSetChanged, this, [this] {
            if (m_enabled) emit DataSetChanged();
        });
        m_links << connect(ds, &QObject::destroyed, this, [this] {
            m_links.clear();
            stateChanged();
        });
    }
    stateChanged();
    if (m_enabled) {
        emit DataSetChanged();
        emit DataChange(nullptr);
    }
}

void TDataSource::setEnabled(bool on) {
    if (on == m_enabled) return;
    m_enabled = on;
    stateChanged();
    emit DataSetChanged();
    emit DataChange(nullptr);
}

TDataSetState TDataSource::State() const {
    if (!m_dataSet || !m_enabled) return dsInactive;
    return m_dataSet->State();
}

void TDataSource::stateChanged() {
    TDataSetState s = State();
    // Only real transitions notify. For example, disabling a source that has no dataset leaves it
    // at dsInactive, so nothing is emitted.
    if (s == m_lastState) return;
    m_lastState = s;
    if (OnStateChange) OnStateChange(this);
    emit StateChange();
}

bool TDataSource::Edit() {
    if (!m_dataSet || !m_enabled || !m_dataSet->Active()) return false;
    TDataSetState s = m_dataSet->State();
    if (s == dsEdit || s == dsInsert) return true;
    if (!AutoEdit || !m_dataSet->CanModify()) return false;
    m_dataSet->Edit();
    s = m_dataSet->State();
    return s == dsEdit || s == dsInsert;
}

void TDataSource::UpdateData() {
    if (!m_enabled) return;
    if (OnUpdateData) OnUpdateData(this);
    // A handler may register or go while it runs.
    const auto handlers = m_updateHandlers;
    for (const auto& [owner, store] : handlers)
        if (owner) store();
}

void TDataSource::addUpdateHandler(QObject* owner, std::function<void()> store) {
    removeUpdateHandler(owner);
    m_updateHandlers.emplace_back(owner, std::move(store));
}

void TDataSource::removeUpdateHandler(QObject* owner) {
    // Entries whose owner was destroyed read null through QPointer and are purged along with the
    // given owner, so each owner keeps at most one entry.
    std::erase_if(m_updateHandlers, [owner](const auto& h) { return !h.first || h.first == owner; });
}
