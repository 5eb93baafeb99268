#include "UnitSet.h"

#include "SysUtils.h"

void TInCounterRecords::check(int index, int count) const {
    if (index < 0 || index >= count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TInCounterRecord* TInCounterRecords::Add() {
    FItems.push_back(std::make_unique<TInCounterRecord>());
    return FItems.back().get();
}

TInCounterRecord* TInCounterRecords::Insert(int index) {
    check(index, Count() + 1);
    return FItems.insert(FItems.begin() + index, std::make_unique<TInCounterRecord>())->get();
}

TInCounterRecord* TInCounterRecords::Items(int index) const {
    check(index, Count());
    return FItems[size_t(index)].get();
}

void TInCounterRecords::Delete(int index) {
    check(index, Count());
    FItems.erase(FItems.begin() + index);
}

void TInCounterRecords::Clear() {
    FItems.clear();
}

int TInCounterRecords::IndexOf(const TInCounterRecord* line) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == line)
            return int(i);
    return -1;
}
