#pragma once
// Accessors of one colour property of a control: Name() and setName(), stored in FName. Setting a
// different value calls the control's Restyle(), which repaints it with its colours. The matching
// Q_PROPERTY (type int) is declared beside it so that the colour scheme reaches it by name.

#include "Colors.h"

#define UI_COLOR_PROPERTY(Name, Default)                                                                     \
public:                                                                                                      \
    TColor Name() const {                                                                                    \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void set##Name(TColor value) {                                                                           \
        if (F##Name != value) {                                                                              \
            F##Name = value;                                                                                 \
            Restyle();                                                                                       \
        }                                                                                                    \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    TColor F##Name = Default;
