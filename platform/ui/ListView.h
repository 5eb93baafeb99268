#pragma once
// TListView: the report-style list view behind every pick list.

#include <QTreeWidget>

class TListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent = nullptr);
};
