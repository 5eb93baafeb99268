#pragma once
// A shown window for the service's pick lists: a panel that parents the list, the box the user typed
// in (edit) and the control after it (next), and the keys and rows of the open list.

#include "ListView.h"
#include "UnitVeyraClass.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

class TPickListHarness {
public:
    virtual ~TPickListHarness() = default;
    // The service whose list is open; the test owns it.
    virtual TVeyraClass* Service() const = 0;

    void ShowWindow() {
        window.resize(900, 600);
        panel = new QWidget(&window);
        panel->setGeometry(0, 0, 900, 600);
        edit = new QLineEdit(panel);
        edit->setGeometry(10, 10, 100, 20);
        next = new QLineEdit(panel);
        next->setGeometry(10, 40, 100, 20);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The request placed in this window: the list under the panel, Esc back to edit, a taken row on to
    // next.
    TPickListRequest InPanel(TPickListRequest request) const {
        request.Parent = panel;
        request.EditCtrl = edit;
        request.FocusCtrl = next;
        return request;
    }

    TListView* List() const { return Service()->ListView(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(List(), key, modifiers);
    }
    // The captions of the shown list; none while it is hidden.
    QStringList Captions() const {
        QStringList c;
        for (int i = 0; List()->isVisible() && i < List()->ItemCount(); ++i)
            c << TListView::Caption(List()->Item(i));
        return c;
    }
    QString Sub(int row, int n) const { return TListView::SubItem(List()->Item(row), n); }
    // Moves to the row with this caption and takes it.
    void Take(const QString& caption) {
        for (int i = 0; i < List()->ItemCount(); ++i)
            if (TListView::Caption(List()->Item(i)) == caption)
                List()->SelectItem(i);
        ASSERT_EQ(TListView::Caption(List()->Selected()), caption);
        Key(Qt::Key_Return);
    }

    QWidget window;
    QWidget* panel = nullptr;
    QLineEdit* edit = nullptr;
    QLineEdit* next = nullptr;
};
