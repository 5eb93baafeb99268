#include "RMVariables.h"

int TRMVariables::indexOf(const QString& name) const {
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TRMVariables::Set(const QString& name, const QVariant& value) {
    const int i = indexOf(name);
    if (i < 0)
        FItems.append({name, value});
    else
        FItems[i].second = value;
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
