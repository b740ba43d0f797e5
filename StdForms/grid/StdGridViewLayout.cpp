// Layouts: "FormatVersion=1" and one "Column<n>=FIELD,width,visible,sort,sort index,group
// index,band" per column, left to right. Neither the filter nor the summaries are kept.

#include "StdGridView.h"

#include "IniFile.h"
#include "TDataSet.h"

#include <algorithm>

bool StdGridView::saveLayout(IniFile& file, const QString& section) {
    const QString sec = section.isEmpty() ? objectName() : section;
    file.removeSection(sec);
    file.setValue(sec, QStringLiteral("FormatVersion"), QStringLiteral("1"));
    int n = 0;
    for (StdGridColumn* c : std::as_const(m_columns)) {
        if (c->FieldName().contains(u',')) continue;
        const QString entry = QStringList{c->FieldName(),
                                          QString::number(c->m_width),
                                          QString::number(c->m_visible ? 1 : 0),
                                          QString::number(int(c->m_sortOrder)),
                                          QString::number(c->m_sortIndex),
                                          QString::number(c->m_groupIndex),
                                          QString::number(c->m_band)}
                                  .join(u',');
        file.setValue(sec, QStringLiteral("Column%1").arg(++n), IniFile::oneLine(entry));
    }
    // Columns of fields the dataset lacked when the layout was read keep their entries.
    for (const QString& e : std::as_const(m_foreignEntries))
        file.setValue(sec, QStringLiteral("Column%1").arg(++n), e);
    return file.save();
}

bool StdGridView::restoreLayout(IniFile& file, const QString& section) {
    const QString sec = section.isEmpty() ? objectName() : section;
    TDataSet* ds = dataSet();
    // The fields decide which stored columns can be made: without an open dataset, nothing.
    if (!ds || !ds->Active()) return false;
    // A file of an older installation (no FormatVersion) or one that cannot be read is no
    // layout: the view keeps what it has.
    if (!file.containsSection(sec) || file.value(sec, QStringLiteral("FormatVersion")).trimmed() != u"1")
        return false;
    struct Entry {
        QString field, raw;
        int width, visible, sort, sortIndex, group, band;
    };
    QList<Entry> entries;
    for (int n = 1; file.contains(sec, QStringLiteral("Column%1").arg(n)); ++n) {
        const QString raw = file.value(sec, QStringLiteral("Column%1").arg(n));
        const QStringList p = raw.split(u',');
        bool ok = p.size() == 7 && !p[0].trimmed().isEmpty();
        int v[6] = {};
        for (int i = 0; ok && i < 6; ++i)
            v[i] = p[i + 1].trimmed().toInt(&ok);
        ok = ok && v[0] > 0 && (v[1] == 0 || v[1] == 1) && v[2] >= 0 && v[2] <= 2;
        if (!ok) return false;
        entries << Entry{p[0].trimmed(), raw, v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    QList<StdGridColumn*> next;
    QStringList foreign;
    for (const Entry& e : std::as_const(entries)) {
        if (!ds->FindField(e.field)) {
            // A column for a field the dataset lacks would show nothing: not made, its entry kept.
            foreign << e.raw;
            continue;
        }
        StdGridColumn* c = columnByFieldName(e.field);
        if (!c || next.contains(c)) {
            c = new StdGridColumn(this, e.field);
            c->setObjectName(objectName() + e.field);
        }
        c->m_width = std::max(e.width, 8);
        c->m_visible = e.visible == 1;
        c->m_sortOrder = GridSortOrder(e.sort);
        c->m_sortIndex = e.sort ? e.sortIndex : -1;
        c->m_groupIndex = e.group;
        c->m_band = std::max(e.band, 0);
        next << c;
    }
    for (StdGridColumn* old : std::as_const(m_columns))
        if (!next.contains(old)) {
            if (m_lastColumn == old) m_lastColumn = nullptr;
            delete old;
        }
    m_columns = next;
    m_ownColumns = false;
    m_foreignEntries = foreign;
    // Group indexes 0.. in stored order.
    QList<StdGridColumn*> groups = groupedColumns();
    for (int i = 0; i < groups.size(); ++i)
        groups[i]->m_groupIndex = i;
    bindColumns();
    applyGrouping();
    applyColumns();
    emit sortingChanged();
    if (!groups.isEmpty()) emit groupingChanged();
    return true;
}
