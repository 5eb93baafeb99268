/*
 * Shared wiring for the two batch-entry dialogs. BatchEntryCaption builds the window title.
 * WireBatchEntryDialog maps Ctrl+S, Esc, F1 and F3 to the save, exit, help and options buttons,
 * through an event filter on the form and through the key preview. It also limits what may be
 * typed into the quantity columns, which rows can be selected and which columns can be sized.
 * RunModalWindow spins a local event loop until the form hides, and SetUpBatchEntryGrid gives both
 * grids the same starting shape.
 */
#include "BatchEntryDialogKit.h"

#include "AdvColumnGrid.h"
#include "Forms.h"
#include "Troppop.h"
#include "UnitChooseFields.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

const QStringList BatchEntryHelpLines = {QStringLiteral("快捷键：   "),
                                         QStringLiteral("    保  存: Ctrl+S   "),
                                         QStringLiteral("    选  项: F3"), QStringLiteral("    退  出: ESC")};

QString BatchEntryCaption(const QString& goodsName, const QString& goodsCode, const QString& articleNo,
                          const QString& barcode) {
    // Each part is its label followed by the value, or a single space when the value is empty. For
    // example, code "001" with no article number or barcode gives the name, then "[ 商品编码:001", two
    // spaces and "]".
    auto part = [](const QString& label, const QString& value) {
        return value.isEmpty() ? QStringLiteral(" ") : label + value;
    };
    return QStringLiteral("批录入：") + goodsName + QLatin1Char('[') +
           part(QStringLiteral(" 商品编码:"), goodsCode) + part(QStringLiteral(" 商品货号:"), articleNo) +
           part(QStringLiteral(" 商品条码:"), barcode) + QLatin1Char(']');
}

namespace {

// The tool-bar key: the button it presses, or none.
QAbstractButton* ButtonOfKey(const TBatchEntryControls& c, int key, Qt::KeyboardModifiers shift) {
    // Ctrl+S matches whenever Control is among the modifiers, so Ctrl+Shift+S also saves. Esc, F1
    // and F3 match whatever modifiers are held.
    if (key == Qt::Key_S && (shift & Qt::ControlModifier))
        return c.Save;
    if (key == Qt::Key_Escape)
        return c.Exit;
    if (key == Qt::Key_F1)
        return c.Help;
    if (key == Qt::Key_F3)
        return c.Options;
    return nullptr;
}

// The keys that reach the form from a control other than the grid.
class TBatchEntryKeys : public QObject {
public:
    // The filter is parented to the form, so it is deleted with the form. It keeps its own copy of
    // the controls.
    TBatchEntryKeys(const TBatchEntryControls& c) : QObject(c.Form), FControls(c) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Only key presses sent to the form itself are handled here. A matched key clicks its
        // button and returns true, which consumes the event; everything else goes on to the base
        // filter.
        if (watched == FControls.Form && e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (QAbstractButton* button = ButtonOfKey(FControls, key->key(), key->modifiers())) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    TBatchEntryControls FControls;
};

} // namespace

void WireBatchEntryDialog(const TBatchEntryControls& c, std::vector<int> qtyCols,
                          std::function<int()> rowCount) {
    // The form takes ownership of the new filter through the QObject parent set in its
    // constructor.
    c.Form->installEventFilter(new TBatchEntryKeys(c));
    QObject::connect(c.Save, &QAbstractButton::clicked, c.Form, Guarded(c.Form, [c](bool) { c.OnSave(); }));
    QObject::connect(c.Exit, &QAbstractButton::clicked, c.Form, Guarded(c.Form, [c](bool) { c.OnExit(); }));
    QObject::connect(c.Help, &QAbstractButton::clicked, c.Form,
                     Guarded(c.Form, [c](bool) { c.HelpPopup->Execute(); }));
    QObject::connect(c.Options, &QAbstractButton::clicked, c.Form,
                     Guarded(c.Form, [c](bool) { ChooseColumns(c.Grid); }));
    // In the key preview, a matched key is set to 0 so it is not processed further, and the button
    // click then runs through GuardEvent.
    SetKeyPreview(c.Form, {[c](QWidget*, int& key, Qt::KeyboardModifiers shift) {
                               if (QAbstractButton* button = ButtonOfKey(c, key, shift)) {
                                   key = 0;
                                   GuardEvent(c.Form, [button] { button->click(); });
                               }
                           },
                           [c, qtyCols](QWidget*, QChar& key) {
                               // Only the columns listed in qtyCols are filtered; any character
                               // may be typed into the other columns. Characters are checked one
                               // at a time: digits, '.', '-', backspace and return pass, and
                               // anything else is cleared.
                               if (std::find(qtyCols.begin(), qtyCols.end(), c.Grid->Col()) == qtyCols.end())
                                   return;
                               const bool allowed = key.isDigit() || key == QLatin1Char('.') ||
                                                    key == QLatin1Char('-') || key == QChar(u'\b') ||
                                                    key == QChar(u'\r');
                               if (!allowed)
                                   key = QChar();
                           }});
    // Grid rows count from 1 below the header, and rowCount is called on every selection, so it
    // follows the dialog's current count. With 6 offered rows, row 7 and beyond are refused; rows
    // up to 6 keep whatever canSelect already held.
    c.Grid->OnSelectCell = [rowCount](TAdvColumnGrid*, int, int row, bool& canSelect) {
        if (row > rowCount())
            canSelect = false;
    };
    // Column 0 can never be sized, and other columns only while they are visible. An index outside
    // the columns leaves allow as it was.
    c.Grid->OnColumnSizing = [](TAdvColumnGrid* grid, int col, bool& allow) {
        if (col > 0 && col < grid->ColCount())
            allow = grid->Columns()[col]->Visible();
    };
}

// The window is application-modal while it runs. The QPointer ends the loop if the form is
// destroyed as well as when it hides, and WaitForMoreEvents blocks between events rather than
// spinning.
void RunModalWindow(QWidget* form) {
    form->setWindowModality(Qt::ApplicationModal);
    QPointer<QWidget> guard(form);
    QEventLoop loop;
    form->show();
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void SetUpBatchEntryGrid(TAdvColumnGrid* grid) {
    grid->SetFixedRows(1);
    // 32 is only the starting row count; a dialog may grow it to fit more lines.
    grid->SetRowCount(32);
    grid->FloatingFooter().SetVisible(true);
    grid->SetEditing(true);
    grid->SetAlwaysShowEditor(true);
}
