#pragma once
#include <QString>

// Components of our own that carry item captions (grid views with bands, radio groups of
// their own make) implement this to take part in form translation.
class TranslatableComponent {
public:
    virtual ~TranslatableComponent() = default;
    // Items that an item-list translation fills, in order (a grid view: its bands).
    virtual int translatableItemCount() const = 0;
    virtual void setTranslatableItem(int index, const QString& caption) = 0;
    // The caption of item i as it shows now (collected into the translation tables).
    virtual QString translatableItem(int index) const { return QString(); }
    // A grid view shows these when its filter row is empty and when it has no rows; other
    // components ignore them.
    virtual void setEmptyTexts(const QString& filterRowInfo, const QString& noDataText) {}
    virtual bool isGridView() const { return false; }
};
