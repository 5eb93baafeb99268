#pragma once
// Filter texts of the data sets: comparisons (=, <>, <, >, <=, >=), [NOT] LIKE with % and _,
// BETWEEN ... AND ..., IS [NOT] NULL, joined by AND, OR, NOT and brackets. Keywords are read
// without regard to case; strings are in apostrophes (an apostrophe doubled inside); field names
// may stand in square brackets.
//
// A null string field reads as the empty text; a null field of any other type makes its
// comparison false.

#include "DataPacket.h"

#include <functional>
#include <memory>

struct TFilterNode;
struct TFilterEval;

// A filter text bound to a data set's structure and rows (empty: none).
class TBoundFilter {
public:
    explicit operator bool() const { return bool(FRoot); }
    bool operator()(int row) const;
    // Of the n rows given, the positions (0..n-1, ascending) of those that pass, into passed; their
    // number. The same rows pass as one by one.
    int Select(const int* rows, int n, int* passed) const;

private:
    friend class TFilterExpression;
    std::shared_ptr<const TFilterEval> FRoot;
};

class TFilterExpression {
public:
    // Raises EDatabaseError naming the fault and its position when the text does not parse.
    explicit TFilterExpression(const QString& text);
    ~TFilterExpression();
    TFilterExpression(const TFilterExpression&) = delete;
    TFilterExpression& operator=(const TFilterExpression&) = delete;

    const QString& Text() const { return FText; }
    bool Empty() const { return !FRoot; }

    // The test of one stored row against the data set's structure; raises EDatabaseError for a field
    // that the structure lacks and EConvertError for a value its field cannot hold. The store is
    // read when the test runs, so it must outlive the test.
    TBoundFilter Bind(const std::vector<TFieldDef>& defs, const TRowStore& store) const;

private:
    QString FText;
    std::unique_ptr<TFilterNode> FRoot;
};
