#pragma once
// What the two batch-entry dialogs share: their caption, help lines and keys, the key filter of the
// quantity columns and the rows the user may select.

#include "QuorinMIS_TLB.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAbstractButton;
class QWidget;
class TAdvColumnGrid;
class TRopWin;

// Modal results of the two dialogs.
constexpr int BatchEntryOk = 1;
constexpr int BatchEntryCancel = 2;

// The cell colour of every column of the two grids.
constexpr int BatchEntryCellColour = 14614267;

// "批录入：" and the goods' name, code, article number and barcode.
QString BatchEntryCaption(const QString& goodsName, const QString& goodsCode, const QString& articleNo,
                          const QString& barcode);

extern const QStringList BatchEntryHelpLines;

// What the caller hands either dialog before showing it; FRowCount is what it offered afterwards.
struct TBatchEntryGoods {
    QString FGoodsCode;
    QString FArticleNo;
    QString FBarcode;
    QString FGoodsName;
    double FRatio = 1;
    int FBatchFlag = 0;
    QString FWholeUnit;
    QString FBaseUnit;
    QString FMode;
    QString FIniSection;
    ICoorDisp FServer;
    int FRowCount = 0;
};

struct TBatchEntryControls {
    QWidget* Form = nullptr;
    TAdvColumnGrid* Grid = nullptr;
    QAbstractButton* Save = nullptr;    // Ctrl+S
    QAbstractButton* Options = nullptr; // F3
    QAbstractButton* Help = nullptr;    // F1
    QAbstractButton* Exit = nullptr;    // Esc
    TRopWin* HelpPopup = nullptr;       // shown by Help
    std::function<void()> OnSave;
    std::function<void()> OnExit;
};

// The grid of either dialog: one header row, 32 rows, the footer, editing on.
void SetUpBatchEntryGrid(TAdvColumnGrid* grid);

// Binds the keys to the buttons, the help and options buttons to the help popup and the column chooser, lets
// only a number be typed into the quantity columns and keeps the cursor off the rows below the last offered
// one (rowCount answers how many there are).
void WireBatchEntryDialog(const TBatchEntryControls& controls, std::vector<int> qtyCols,
                          std::function<int()> rowCount);

// Runs a modal window until it hides itself.
void RunModalWindow(QWidget* form);
