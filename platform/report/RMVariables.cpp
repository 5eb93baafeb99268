/*
 * Keeps a report's variables in the order each was first set, with a case-folded name index into
 * that list so lookups and updates need no scan.
 */
#include "RMVariables.h"

int TRMVariables::indexOf(const QString& name) const {
    return FIndex.value(name.toCaseFolded(), -1);
}

void TRMVariables::Set(const QString& name, const QVariant& value) {
    const QString key = name.toCaseFolded();
    const auto it = FIndex.constFind(key);
    if (it == FIndex.constEnd()) {
        // The list's size before appending is the new item's index.
        FIndex.insert(key, int(FItems.size()));
        FItems.append({name, value});
    } else {
        // A name already set keeps its first spelling and place; only its value changes.
        FItems[*it].second = value;
    }
}

bool TRMVariables::Has(const QString& name) const {
    return indexOf(name) >= 0;
}

QVariant TRMVariables::Value(const QString& name) const {
    const int i = indexOf(name);
    return i < 0 ? QVariant() : FItems[i].second;
}

QStringList TRMVariables::Names() const {
    QStringList names;
    for (const auto& item : FItems)
        names << item.first;
    return names;
}
