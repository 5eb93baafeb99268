#pragma once
// What the accept writes for the list kinds that no list of the service opens: fields of the caller's
// record from the chosen row's caption and further columns, as each kind's rule says.

#include "UnitVeyraClass.h"

#include <QStringList>

// Writes the row into `out` by the kind's rule and answers true; false (nothing written) for a kind
// without a rule, or without one for `asIs` (Space). columnCount: the columns the list shows;
// contextCode: the code the list is about.
bool WriteListRowByRule(TListKind kind, const QString& caption, const QStringList& subItems, int columnCount,
                        const QString& contextCode, bool asIs, TListRecord& out);
