#pragma once
#include "TDataSet.h"

#include <QObject>
#include <QPointer>

// The link between a dataset and the controls that show it. Controls ask it to start an
// edit (AutoEdit) and hear from it about state and data changes.
class TDataSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AutoEdit MEMBER AutoEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
public:
    explicit TDataSource(QObject* owner = nullptr);
    ~TDataSource() override;

    bool AutoEdit = true;
    TDataSet* DataSet() const { return m_dataSet; }
    void setDataSet(TDataSet* ds);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    // The dataset's state; inactive without a dataset or while disabled.
    TDataSetState State() const;
    // A control wants to change the current record: starts the edit when AutoEdit allows.
    // False when the dataset is not (and cannot be put) in an edit state.
    bool Edit();
    // The dataset is about to store the current record (its UpdateRecord): OnUpdateData runs,
    // then every control that registered a store call. What they raise stops the post.
    void UpdateData();
    // A control holding values not yet written (a field link) registers its store call; it
    // ends with the owner.
    void addUpdateHandler(QObject* owner, std::function<void()> store);
    void removeUpdateHandler(QObject* owner);

    std::function<void(TDataSource*)> OnStateChange;
    std::function<void(TDataSource*, TField*)> OnDataChange;
    std::function<void(TDataSource*)> OnUpdateData;

signals:
    void StateChange();
    void DataChange(TField* field);
    void DataSetChanged();

private:
    void stateChanged();
    QPointer<TDataSet> m_dataSet;
    QList<QMetaObject::Connection> m_links;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_updateHandlers;
    bool m_enabled = true;
    TDataSetState m_lastState = dsInactive;
};
