#pragma once
// The auxiliary-accounting service's part in the packet and the print data set.

#include "ClientDataSet.h"
#include "UnitSet.h"

class TFZHSClass;

inline void AuxCopyToPacket(TFZHSClass* aux, const TInCounterRecord& line, TClientDataSet& ds) {
    (void)aux;
    (void)line;
    (void)ds;
}

inline void AuxCopyToPrint(TFZHSClass* aux, int index, TClientDataSet& ds) {
    (void)aux;
    (void)index;
    (void)ds;
}
