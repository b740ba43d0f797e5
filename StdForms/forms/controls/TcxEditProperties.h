#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "TDataSource.h"

// The Properties of the cx editors that have list settings: a combo's or radio group's Items,
// a lookup's ListSource, ListFieldNames and KeyFieldNames, a mask editor's EditMask. The
// editor hears of every change and applies it to itself.
class TcxEditProperties : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE setItems)
    Q_PROPERTY(QObject* ListSource READ listSourceObject WRITE setListSourceObject)
    Q_PROPERTY(QString ListFieldNames READ ListFieldNames WRITE setListFieldNames)
    Q_PROPERTY(QString KeyFieldNames READ KeyFieldNames WRITE setKeyFieldNames)
    Q_PROPERTY(QString EditMask READ EditMask WRITE setEditMask)
public:
    explicit TcxEditProperties(QObject* control);

    QStringList Items() const { return m_items; }
    void setItems(const QStringList& items);
    TDataSource* ListSource() const { return m_listSource; }
    void setListSource(TDataSource* source);
    QString ListFieldNames() const { return m_listFields; }
    void setListFieldNames(const QString& names);
    QString KeyFieldNames() const { return m_keyFields; }
    void setKeyFieldNames(const QString& names);
    QString EditMask() const { return m_editMask; }
    void setEditMask(const QString& mask);

    std::function<void()> OnChanged;

private:
    QObject* listSourceObject() const;
    void setListSourceObject(QObject* source);
    void changed() {
        if (OnChanged) OnChanged();
    }
    QStringList m_items;
    QPointer<TDataSource> m_listSource;
    QString m_listFields;
    QString m_keyFields;
    QString m_editMask;
};
