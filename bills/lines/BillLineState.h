#pragma once
// Where line entry stands in a bill grid: kept per form, reset with every new or loaded bill.

struct TLineEntryState {
    bool InsertPending = false;     // a line is being appended and has no goods yet
    int InsertedLine = -1;          // the line the pending insert created
    int ChangedColumn = -1;         // grid column the user changed last; -1: none
    bool QtyTurnedNegative = false; // the last recompute turned the quantity negative
    bool ProbingCells = false;      // the cursor is moved in code to test which cells can be edited
    bool ShelfLifeDone = false;     // the shelf-life prompt has been answered for the current line

    void Reset() { *this = TLineEntryState(); }
};
