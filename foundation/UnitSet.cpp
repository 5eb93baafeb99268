/*
 * Keeps a bill's lines as owned pointers in a vector, with a lazily built map from line pointer to
 * position that serves IndexOf. Appends and Clear keep the map current; middle inserts and deletes
 * mark it stale, and the next IndexOf rebuilds it in one pass.
 */
#include "UnitSet.h"

#include "SysUtils.h"

void TInCounterRecords::check(int index, int count) const {
    if (index < 0 || index >= count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TInCounterRecord* TInCounterRecords::Add() {
    FItems.push_back(std::make_unique<TInCounterRecord>());
    if (FIndexValid)
        FIndex.emplace(FItems.back().get(), Count() - 1);
    return FItems.back().get();
}

TInCounterRecord* TInCounterRecords::Insert(int index) {
    // The bound Count()+1 admits index == Count, which goes through Add so the map stays valid.
    check(index, Count() + 1);
    if (index == Count())
        return Add();
    FIndexValid = false;
    return FItems.insert(FItems.begin() + index, std::make_unique<TInCounterRecord>())->get();
}

TInCounterRecord* TInCounterRecords::Items(int index) const {
    check(index, Count());
    return FItems[size_t(index)].get();
}

void TInCounterRecords::Delete(int index) {
    check(index, Count());
    // Removing the last line shifts no other position, so only its own entry has to go.
    if (index == Count() - 1 && FIndexValid)
        FIndex.erase(FItems.back().get());
    else
        FIndexValid = false;
    FItems.erase(FItems.begin() + index);
}

void TInCounterRecords::Clear() {
    FItems.clear();
    FIndex.clear();
    FIndexValid = true;
}

int TInCounterRecords::IndexOf(const TInCounterRecord* line) const {
    if (!FIndexValid) {
        FIndex.clear();
        FIndex.reserve(FItems.size());
        for (size_t i = 0; i < FItems.size(); ++i)
            FIndex.emplace(FItems[i].get(), int(i));
        FIndexValid = true;
    }
    const auto found = FIndex.find(line);
    return found == FIndex.end() ? -1 : found->second;
}
