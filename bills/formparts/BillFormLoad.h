#pragma once
// Loading a bill onto a bill form (viewer or editing form): asks the host, and only when the whole
// bill is in clears the screen and shows it; a failed load leaves the previous bill on screen.

#include "AdvColumnGrid.h"
#include "BillBrowse.h"
#include "Dialogs.h"
#include "SysUtils.h"
#include "UnitBillPacket.h"
#include "UnitHint.h"
#include "UnitVeyraClass.h"

#include <QLineEdit>
#include <QPlainTextEdit>

// Empties the line rows of a bill grid; rows above the spare one take `bodyColour`.
inline void ClearBillRows(TAdvColumnGrid* g, int rows, TColor bodyColour) {
    g->SetRowCount(rows);
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < g->ColCount(); ++c) {
            g->SetCells(c, r, QString());
            g->SetCellColor(c, r, r <= rows - 2 ? bodyColour : clNone);
        }
}

// `takeLines` moves the read lines and internal supplier into the form after its ClearBill; `shown`
// runs once the rows are on screen. Form needs ClearBill, ShowHeader, SetFooterSums, ShowLineDetails,
// Lines, PacketData, Service and Aux.
template <class Form>
bool LoadBillOntoForm(Form* form, TAdvColumnGrid* grid, const ICoorDisp& server, const QString& period,
                      QString& command, const QString& billNo, const QString& department,
                      const TBillLoadPolicy& policy, const TBillRowStyle& style,
                      const std::function<void(TLoadedBill&)>& takeLines,
                      const std::function<void()>& shown) {
    bool loaded = false;
    try {
        TLoadedBill bill;
        TFetchResult fetched;
        {
            TPleaseWait wait(form);
            fetched = FetchBill(server, period, department, billNo, form->PacketData(), policy,
                                form->Service.get(), form->FAux.get(), bill, command);
        }
        if (fetched == TFetchResult::NoLines)
            MessageBoxA(WindowHandle(form), BrowseText::NoSuchBill, BrowseText::Info,
                        MB_OK | MB_ICONINFORMATION);
        if (fetched == TFetchResult::Loaded) {
            {
                // The view takes the whole bill at once, not cell by cell.
                TGridUpdate update(*grid);
                form->ClearBill();
                takeLines(bill);
                form->ShowHeader(*form->Lines().Items(0), billNo);
                ReserveBillRows(*grid, form->Lines().Count(), policy);
                for (int i = 0; i < form->Lines().Count(); ++i)
                    ShowBillRow(*grid, i, *form->Lines().Items(i), policy, style, *form->FAux);
            }
            if (shown)
                shown();
            loaded = true;
        }
    } catch (const std::exception& e) {
        const auto* ex = dynamic_cast<const Exception*>(&e);
        MessageBoxA(WindowHandle(form), ex ? ex->Message() : QString::fromLocal8Bit(e.what()),
                    BillText::CaptionError, MB_OK | MB_ICONERROR);
    }
    form->SetFooterSums();
    grid->CalcAllFooters();
    grid->SetRow(1);
    grid->GotoEditableCol(0);
    form->ShowLineDetails(1);
    return loaded;
}
