#pragma once
// A report's named variables, in the order they were declared or first set.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class TRMVariables {
public:
    // Sets the value; a name the list lacks is added. Names compare without regard to case.
    void Set(const QString& name, const QVariant& value);
    bool Has(const QString& name) const;
    QVariant Value(const QString& name) const; // null when missing
    QStringList Names() const;
    void Clear() {
        FItems.clear();
        FIndex.clear();
    }

private:
    int indexOf(const QString& name) const;
    QList<QPair<QString, QVariant>> FItems;
    // Case-folded name -> index in FItems: a template may declare many thousands of variables.
    QHash<QString, int> FIndex;
};
