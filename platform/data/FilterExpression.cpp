/*
 * Parses filter text such as Qty >= 10 AND Name LIKE 'A%' into a tree of TFilterNode, then binds
 * that tree against field definitions and a TRowStore to a tree of evaluators. TParser reads one
 * token ahead and builds the tree by recursive descent, raising EDatabaseError with a 1-based
 * position on bad text. TBinder resolves field names case-insensitively, chooses an evaluator by
 * the field's type and folds comparisons without fields into constants, raising EDatabaseError or
 * EConvertError when a name or literal does not fit. Evaluators answer for one row (Eval) or
 * narrow a list of positions in place (Select); field evaluators keep a reference to the store, so
 * a bound filter must not outlive it.
 */
#include "FilterExpression.h"

#include "SysUtils.h"

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <numeric>
#include <vector>

namespace {

// `<>` and `!=` both parse to opNe, and `=` and `==` both parse to opEq.
enum TCompareOp { opEq, opNe, opLt, opGt, opLe, opGe };

// The operator that keeps a comparison true when its operands swap sides: 5 < Qty is Qty > 5.
// Equality and inequality need no change.
TCompareOp flipped(TCompareOp op) {
    switch (op) {
    case opLt:
        return opGt;
    case opGt:
        return opLt;
    case opLe:
        return opGe;
    case opGe:
        return opLe;
    default:
        return op;
    }
}

// Whether a three-way result c (negative, zero or positive, as from compare3 or QString::compare)
// satisfies op; for c = -3, opLe and opNe hold and opGe does not.
bool holds(TCompareOp op, int c) {
    switch (op) {
    case opEq:
        return c == 0;
    case opNe:
        return c != 0;
    case opLt:
        return c < 0;
    case opGt:
        return c > 0;
    case opLe:
        return c <= 0;
    case opGe:
        return c >= 0;
    }
    return false;
}

// Gives -1, 0 or 1 using only operator<, so it serves qint64 and double alike; compare3(2.0, 2.5)
// is -1.
template <typename T> int compare3(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// pos is zero-based and the message is one-based: a token starting at index 4 is reported at
// position 5.
QString msgSyntax(const QString& text, int pos, const QString& what) {
    return QStringLiteral("Invalid filter \"%1\": %2 at position %3").arg(text, what).arg(pos + 1);
}

} // namespace

// A literal or field reference on either side of a predicate. Number is filled for numbers and for
// TRUE/FALSE (1 or 0). Text keeps the spelling from the filter, sign included, and text
// comparisons and LIKE use that spelling.
struct TFilterOperand {
    enum TKind { okField, okString, okNumber, okNull, okBool };
    TKind Kind = okNull;
    QString Text; // field name, string value or the number as written
    double Number = 0;
    bool Bool = false;
};

// nkAnd and nkOr use L and R, nkNot uses only L, and the predicate kinds use A, B, Op and Negate.
// BETWEEN has no kind of its own and becomes an AND of two comparisons.
struct TFilterNode {
    enum TKind { nkAnd, nkOr, nkNot, nkCompare, nkLike, nkIsNull };
    TKind Kind = nkAnd;
    TCompareOp Op = opEq;
    // Set by NOT LIKE and IS NOT NULL; nkCompare ignores it.
    bool Negate = false;
    TFilterOperand A, B;
    std::unique_ptr<TFilterNode> L, R;
};

// ---- parsing --------------------------------------------------------------------------------------

namespace {

struct TToken {
    enum TKind { tkEnd, tkIdent, tkString, tkNumber, tkLParen, tkRParen, tkOp, tkMinus, tkPlus };
    TKind Kind = tkEnd;
    QString Text;
    int Pos = 0;
    // A bracketed name is never taken as a keyword, so [And] or [Null] can name a field.
    bool Bracketed = false; // a field name in [ ]
};

// Recursive-descent parser with one token of lookahead in T. Precedence from loosest: OR, AND,
// NOT, then a single predicate or a parenthesized expression; AND and OR group left to right.
class TParser {
public:
    // Reads the first token at once, so a bad first character raises from the constructor.
    explicit TParser(const QString& text) : S(text) { next(); }

    // Empty or all-blank text gives no tree, and Bind turns that into a filter that passes every
    // row. Anything left after a complete expression fails, such as a second predicate without
    // AND.
    std::unique_ptr<TFilterNode> Parse() {
        if (T.Kind == TToken::tkEnd)
            return nullptr;
        auto root = orExpr();
        if (T.Kind != TToken::tkEnd)
            fail(QStringLiteral("unexpected \"%1\"").arg(T.Text));
        return root;
    }

private:
    // References the caller's string, so the string has to live as long as the parser;
    // TFilterExpression passes its own FText.
    const QString& S;
    // Index in S of the first character after the current token T.
    int P = 0;
    TToken T;

    // Reports at the current token's start, so an error points at the token that failed.
    [[noreturn]] void fail(const QString& what) const { throw EDatabaseError(msgSyntax(S, T.Pos, what)); }

    // Keywords match case-insensitively and only as unbracketed identifiers.
    bool isKeyword(const char* word) const {
        return T.Kind == TToken::tkIdent && !T.Bracketed &&
               T.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Skips white space and lexes one token into T, advancing P past it. At the end of the text T
    // stays tkEnd, with Pos at the text's length.
    void next() {
        while (P < S.size() && S[P].isSpace())
            ++P;
        T = TToken();
        T.Pos = P;
        if (P >= S.size())
            return;
        const QChar c = S[P];
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            T.Kind = c == QLatin1Char('(') ? TToken::tkLParen : TToken::tkRParen;
            T.Text = c;
            ++P;
        } else if (c == QLatin1Char('\'')) {
            T.Kind = TToken::tkString;
            ++P;
            for (;;) {
                if (P >= S.size()) {
                    // An unclosed string is reported at the end of the text: for A = 'x (six
                    // characters) the message says position 7.
                    T.Pos = int(S.size());
                    fail(QStringLiteral("unterminated string"));
                }
                if (S[P] == QLatin1Char('\'')) {
                    if (P + 1 < S.size() && S[P + 1] == QLatin1Char('\'')) {
                        T.Text += QLatin1Char('\'');
                        P += 2;
                        continue;
                    }
                    ++P;
                    break;
                }
                T.Text += S[P++];
            }
        } else if (c == QLatin1Char('[')) {
            // Everything up to the first ] is the name, trimmed, so [ Unit Price ] names Unit
            // Price; a name cannot contain ].
            const int close = int(S.indexOf(QLatin1Char(']'), P));
            if (close < 0)
                fail(QStringLiteral("unterminated field name"));
            T.Kind = TToken::tkIdent;
            T.Bracketed = true;
            T.Text = S.mid(P + 1, close - P - 1).trimmed();
            P = close + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && P + 1 < S.size() && S[P + 1].isDigit())) {
            T.Kind = TToken::tkNumber;
            const int start = P;
            while (P < S.size() && (S[P].isDigit() || S[P] == QLatin1Char('.')))
                ++P;
            // An exponent is consumed only when digits follow the e and its optional sign: 2.5e-3
            // is one number, while in 2e the e is left to be read as an identifier.
            if (P < S.size() && (S[P] == QLatin1Char('e') || S[P] == QLatin1Char('E'))) {
                int q = P + 1;
                if (q < S.size() && (S[q] == QLatin1Char('+') || S[q] == QLatin1Char('-')))
                    ++q;
                if (q < S.size() && S[q].isDigit()) {
                    P = q;
                    while (P < S.size() && S[P].isDigit())
                        ++P;
                }
            }
            T.Text = S.mid(start, P - start);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            T.Kind = TToken::tkIdent;
            const int start = P;
            while (P < S.size() &&
                   (S[P].isLetterOrNumber() || S[P] == QLatin1Char('_') || S[P] == QLatin1Char('.')))
                ++P;
            T.Text = S.mid(start, P - start);
        } else if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
            T.Kind = c == QLatin1Char('-') ? TToken::tkMinus : TToken::tkPlus;
            T.Text = c;
            ++P;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                   c == QLatin1Char('!')) {
            T.Kind = TToken::tkOp;
            T.Text = c;
            ++P;
            // A second character joins only as =, or as > after <, which gives <=, >=, ==, != and
            // <>. => lexes as = followed by >.
            if (P < S.size() &&
                (S[P] == QLatin1Char('=') || (c == QLatin1Char('<') && S[P] == QLatin1Char('>')))) {
                T.Text += S[P];
                ++P;
            }
            // A lone ! is rejected here; only != is an operator.
            if (T.Text == QLatin1String("!"))
                fail(QStringLiteral("unexpected \"!\""));
        } else {
            fail(QStringLiteral("unexpected \"%1\"").arg(c));
        }
    }

    // Makes a binary or unary node; NOT passes nullptr for r.
    std::unique_ptr<TFilterNode> join(TFilterNode::TKind kind, std::unique_ptr<TFilterNode> l,
                                      std::unique_ptr<TFilterNode> r) {
        auto n = std::make_unique<TFilterNode>();
        n->Kind = kind;
        n->L = std::move(l);
        n->R = std::move(r);
        return n;
    }

    // One level of AND or OR: operands of the next level joined by the keyword.
    std::unique_ptr<TFilterNode> level(TFilterNode::TKind kind) {
        const bool isOr = kind == TFilterNode::nkOr;
        // The OR level's operands are whole AND chains, so AND binds tighter: a OR b AND c is a OR
        // (b AND c).
        auto operandOf = [&] { return isOr ? level(TFilterNode::nkAnd) : unary(); };
        auto left = operandOf();
        // Each pass folds into the left, so a AND b AND c becomes (a AND b) AND c. The AND inside
        // BETWEEN is consumed by predicate, so it never reaches this loop.
        while (isKeyword(isOr ? "OR" : "AND")) {
            next();
            left = join(kind, std::move(left), operandOf());
        }
        return left;
    }
    std::unique_ptr<TFilterNode> orExpr() { return level(TFilterNode::nkOr); }

    // NOT applies only to the next unary: NOT a = 1 AND b = 2 is (NOT a = 1) AND b = 2. NOT may
    // repeat.
    std::unique_ptr<TFilterNode> unary() {
        if (isKeyword("NOT")) {
            next();
            return join(TFilterNode::nkNot, unary(), nullptr);
        }
        // Parentheses restart at the OR level and must be closed before anything else.
        if (T.Kind == TToken::tkLParen) {
            next();
            auto inner = orExpr();
            if (T.Kind != TToken::tkRParen)
                fail(T.Kind == TToken::tkEnd ? QStringLiteral("\")\" missing")
                                             : QStringLiteral("unexpected \"%1\"").arg(T.Text));
            next();
            return inner;
        }
        return predicate();
    }

    // Reads one literal or field name and moves past it. A sign is allowed only before a number.
    // The number is parsed unsigned and then negated, and its Text gets the minus back, so -1.50
    // keeps the text -1.50.
    TFilterOperand operand() {
        TFilterOperand o;
        bool negative = false;
        // a signed number, as the number conversions read one
        if (T.Kind == TToken::tkMinus || T.Kind == TToken::tkPlus) {
            negative = T.Kind == TToken::tkMinus;
            next();
            if (T.Kind != TToken::tkNumber)
                fail(QStringLiteral("number expected"));
        }
        switch (T.Kind) {
        case TToken::tkString:
            o.Kind = TFilterOperand::okString;
            o.Text = T.Text;
            break;
        case TToken::tkNumber: {
            bool ok = false;
            o.Number = T.Text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("\"%1\" is no number").arg(T.Text));
            o.Kind = TFilterOperand::okNumber;
            o.Text = negative ? QLatin1Char('-') + T.Text : T.Text;
            if (negative)
                o.Number = -o.Number;
            break;
        }
        case TToken::tkIdent:
            // NULL, TRUE and FALSE are literals. The logical keywords here mean a missing operand,
            // as in Qty = AND. Any other identifier is a field name, resolved only at binding.
            if (isKeyword("NULL")) {
                o.Kind = TFilterOperand::okNull;
            } else if (isKeyword("TRUE") || isKeyword("FALSE")) {
                o.Kind = TFilterOperand::okBool;
                o.Bool = isKeyword("TRUE");
                o.Number = o.Bool ? 1 : 0;
                o.Text = T.Text;
            } else if (isKeyword("AND") || isKeyword("OR") || isKeyword("NOT") || isKeyword("LIKE") ||
                       isKeyword("BETWEEN") || isKeyword("IS")) {
                fail(QStringLiteral("field or value expected before \"%1\"").arg(T.Text));
            } else {
                o.Kind = TFilterOperand::okField;
                o.Text = T.Text;
            }
            break;
        // fail does not return, so neither case falls through to next().
        case TToken::tkEnd:
            fail(QStringLiteral("field or value expected"));
        default:
            fail(QStringLiteral("unexpected \"%1\"").arg(T.Text));
        }
        next();
        return o;
    }

    std::unique_ptr<TFilterNode> compare(const TFilterOperand& a, TCompareOp op, const TFilterOperand& b) {
        auto n = std::make_unique<TFilterNode>();
        n->Kind = TFilterNode::nkCompare;
        n->A = a;
        n->Op = op;
        n->B = b;
        return n;
    }

    // A predicate is an operand followed by a comparison operator, [NOT] LIKE, [NOT] BETWEEN ...
    // AND ..., or IS [NOT] NULL; a bare operand with nothing after it fails.
    std::unique_ptr<TFilterNode> predicate() {
        const TFilterOperand a = operand();
        if (T.Kind == TToken::tkOp) {
            static const std::pair<const char*, TCompareOp> ops[] = {{"=", opEq},  {"<>", opNe}, {"!=", opNe},
                                                                     {"<", opLt},  {">", opGt},  {"<=", opLe},
                                                                     {">=", opGe}, {"==", opEq}};
            TCompareOp op = opEq;
            bool found = false;
            for (const auto& [text, o] : ops)
                if (T.Text == QLatin1String(text)) {
                    op = o;
                    found = true;
                }
            if (!found)
                fail(QStringLiteral("unknown operator \"%1\"").arg(T.Text));
            next();
            return compare(a, op, operand());
        }
        bool negate = false;
        // NOT after an operand is valid only before LIKE or BETWEEN, so NOT IS NULL is rejected;
        // IS NOT NULL is the form for that.
        if (isKeyword("NOT")) {
            negate = true;
            next();
            if (!isKeyword("LIKE") && !isKeyword("BETWEEN"))
                fail(QStringLiteral("LIKE or BETWEEN expected"));
        }
        if (isKeyword("LIKE")) {
            next();
            auto n = std::make_unique<TFilterNode>();
            n->Kind = TFilterNode::nkLike;
            n->Negate = negate;
            n->A = a;
            n->B = operand();
            return n;
        }
        if (isKeyword("BETWEEN")) {
            next();
            const TFilterOperand low = operand();
            if (!isKeyword("AND"))
                fail(QStringLiteral("AND expected"));
            next();
            const TFilterOperand high = operand();
            // Qty BETWEEN 1 AND 5 becomes Qty >= 1 AND Qty <= 5, with both bounds inclusive, and
            // NOT BETWEEN wraps that pair in NOT. The operand a is copied into both comparisons.
            auto both = join(TFilterNode::nkAnd, compare(a, opGe, low), compare(a, opLe, high));
            return negate ? join(TFilterNode::nkNot, std::move(both), nullptr) : std::move(both);
        }
        // The operand before IS may be a literal as well as a field; Bind folds that case to a
        // constant.
        if (isKeyword("IS")) {
            next();
            auto n = std::make_unique<TFilterNode>();
            n->Kind = TFilterNode::nkIsNull;
            n->A = a;
            if (isKeyword("NOT")) {
                n->Negate = true;
                next();
            }
            if (!isKeyword("NULL"))
                fail(QStringLiteral("NULL expected"));
            next();
            return n;
        }
        fail(T.Kind == TToken::tkEnd ? QStringLiteral("comparison expected")
                                     : QStringLiteral("unexpected \"%1\"").arg(T.Text));
    }
};

// ---- evaluation -----------------------------------------------------------------------------------

} // namespace

// Evaluates per row (a record being placed) and per block of rows (a view being built): Select keeps,
// of the positions sel[0..n) into rows, those whose row passes, in order, and gives their number.
// AND and OR look at their right side only for the rows their left one leaves undecided.
struct TFilterEval {
    virtual ~TFilterEval() = default;
    virtual bool Eval(int row) const = 0;
    // sel[0..n) holds ascending positions into rows, and the row tested for position p is rows[p].
    // Select compacts sel in place to the positions that pass, keeping their order, and returns
    // how many. difference and the merge in TOrEval rely on that ascending order.
    virtual int Select(const int* rows, int* sel, int n) const = 0;
};

namespace {

using TEvalPtr = std::unique_ptr<TFilterEval>;

// A test of single rows (T::Test(cols, row), with the columns T::Columns() reads once per block) as
// an evaluator.
template <class T> struct TLeafEval : TFilterEval {
    // Calls Columns once per row here; Select calls it once per block.
    bool Eval(int row) const override {
        const T& t = static_cast<const T&>(*this);
        return t.Test(t.Columns(), row);
    }
    int Select(const int* rows, int* sel, int n) const override {
        const T& t = static_cast<const T&>(*this);
        const auto cols = t.Columns();
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            const int p = sel[i];
            // Every position is written, and kept advances only on a pass, so a failing position
            // is overwritten by the next one. kept never exceeds i, so reads of sel stay ahead of
            // the writes.
            sel[kept] = p;
            kept += t.Test(cols, rows[p]) ? 1 : 0;
        }
        return kept;
    }
};

struct TNoColumns {};

// A predicate fixed at binding time; under Select it keeps every position or none.
struct TConstEval : TLeafEval<TConstEval> {
    bool Value;
    explicit TConstEval(bool v) : Value(v) {}
    TNoColumns Columns() const { return {}; }
    bool Test(TNoColumns, int) const { return Value; }
};

// a[0..na) less b[0..nb), both ascending, into out; the number written.
int difference(const int* a, int na, const int* b, int nb, int* out) {
    // Walks both lists once. out may be a itself, as TNotEval uses it, because k never exceeds i.
    // Example: a = {0,1,2,3} and b = {1,3} give {0,2}, and 2 is returned.
    int k = 0, j = 0;
    for (int i = 0; i < na; ++i) {
        while (j < nb && b[j] < a[i])
            ++j;
        if (j >= nb || b[j] != a[i])
            out[k++] = a[i];
    }
    return k;
}

struct TAndEval : TFilterEval {
    TEvalPtr L, R;
    bool Eval(int row) const override { return L->Eval(row) && R->Eval(row); }
    // R sees only the positions L kept, and is skipped once none are left.
    int Select(const int* rows, int* sel, int n) const override {
        n = L->Select(rows, sel, n);
        return n > 0 ? R->Select(rows, sel, n) : 0;
    }
};

struct TOrEval : TFilterEval {
    TEvalPtr L, R;
    bool Eval(int row) const override { return L->Eval(row) || R->Eval(row); }
    int Select(const int* rows, int* sel, int n) const override {
        // Positions that L passes are final; R tests only the rest, and the two ascending lists
        // merge back into sel. Example: sel = {0,1,2,3}, L keeps {0,2}, rest is {1,3}, R keeps
        // {3}; sel becomes {0,2,3} and 3 is returned.
        std::vector<int> left(sel, sel + n), rest(static_cast<size_t>(n));
        const int nl = L->Select(rows, left.data(), n);
        int nr = difference(sel, n, left.data(), nl, rest.data());
        nr = nr > 0 ? R->Select(rows, rest.data(), nr) : 0;
        std::merge(left.begin(), left.begin() + nl, rest.begin(), rest.begin() + nr, sel);
        return nl + nr;
    }
};

struct TNotEval : TFilterEval {
    TEvalPtr L;
    bool Eval(int row) const override { return !L->Eval(row); }
    int Select(const int* rows, int* sel, int n) const override {
        std::vector<int> inner(sel, sel + n);
        const int ni = L->Select(rows, inner.data(), n);
        // Keeps what the inner test dropped, within sel. A row that fails a comparison because its
        // cell is null therefore passes under NOT.
        return difference(sel, n, inner.data(), ni, sel);
    }
};

// The arrays of one stored column, read where the test runs: the store may have grown since binding.
struct TColumnCells {
    const qint64* Cells;
    const quint8* Nulls;
    const char16_t* Chars;
    bool IsNull(int row) const { return Nulls[row] != 0; }
    qint64 Int(int row) const { return Cells[row]; }
    double Float(int row) const { return std::bit_cast<double>(Cells[row]); }
    QStringView Text(int row) const {
        const quint64 c = quint64(Cells[row]);
        return QStringView(Chars + (c & 0xffffffffu), qsizetype(c >> 32));
    }
};

// Base for tests of one stored column. It holds a reference to the store and rereads the store's
// arrays through Columns, so no cell pointer is kept from one call to the next.
template <class T> struct TFieldEval : TLeafEval<T> {
    const TRowStore& Store;
    int Field;
    TFieldEval(const TRowStore& store, int field) : Store(store), Field(field) {}
    TColumnCells Columns() const {
        return {Store.Cells[size_t(Field)].data(), Store.Nulls[size_t(Field)].data(),
                Store.Chars[size_t(Field)].data()};
    }
};

struct TTextCompare : TFieldEval<TTextCompare> {
    TCompareOp Op;
    QString Value;
    TTextCompare(const TRowStore& s, int f, TCompareOp op, QString v)
        : TFieldEval(s, f), Op(op), Value(std::move(v)) {}
    bool Test(const TColumnCells& c, int row) const {
        // A null cell is compared as an empty string, so Name = '' passes null rows and Name > 'a'
        // fails them. QStringView::compare is case-sensitive by default.
        const QStringView text = c.IsNull(row) ? QStringView() : c.Text(row);
        return holds(Op, text.compare(Value));
    }
};

// A number field against a number; Cell reads the field's cell as the type of the value.
template <class V, V (*Cell)(const TColumnCells&, int)>
struct TNumberCompare : TFieldEval<TNumberCompare<V, Cell>> {
    TCompareOp Op;
    V Value;
    TNumberCompare(const TRowStore& s, int f, TCompareOp op, V v)
        : TFieldEval<TNumberCompare<V, Cell>>(s, f), Op(op), Value(v) {}
    // A null cell never passes, whatever the operator, opNe included.
    bool Test(const TColumnCells& c, int row) const {
        return !c.IsNull(row) && holds(Op, compare3(Cell(c, row), Value));
    }
    // The operator chosen once per block, each row decided without a branch (as compare3 and holds
    // decide it).
    int Select(const int* rows, int* sel, int n) const override {
        const TColumnCells c = this->Columns();
        const V v = Value;
        switch (Op) {
        case opEq:
            // Each lambda is holds(op, compare3(x, v)) written with < alone: x equals v when
            // neither x < v nor v < x.
            return run(c, rows, sel, n, [v](V x) { return !(x < v) & !(v < x); });
        case opNe:
            return run(c, rows, sel, n, [v](V x) { return (x < v) | (v < x); });
        case opLt:
            return run(c, rows, sel, n, [v](V x) { return x < v; });
        case opGt:
            return run(c, rows, sel, n, [v](V x) { return v < x; });
        case opLe:
            return run(c, rows, sel, n, [v](V x) { return !(v < x); });
        case opGe:
            return run(c, rows, sel, n, [v](V x) { return !(x < v); });
        }
        return 0;
    }

private:
    template <class TPass>
    static int run(const TColumnCells& c, const int* rows, int* sel, int n, TPass pass) {
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            const int p = sel[i];
            const int row = rows[p];
            sel[kept] = p;
            // Bitwise & on ints keeps both the null check and the comparison free of branches; a
            // null cell's value is still read but cannot pass.
            kept += int(!c.IsNull(row)) & int(pass(Cell(c, row)));
        }
        return kept;
    }
};

double floatCell(const TColumnCells& c, int row) {
    return c.Float(row);
}
qint64 intCell(const TColumnCells& c, int row) {
    return c.Int(row);
}
// Used when an integer field meets a value with decimals: for Qty < 2.5, a cell of 2 is read as
// 2.0 and passes.
double intAsFloatCell(const TColumnCells& c, int row) {
    return double(c.Int(row));
}

using TFloatCompare = TNumberCompare<double, floatCell>;
// Integers, booleans, dates and date-times: their cells are whole numbers.
using TIntCompare = TNumberCompare<qint64, intCell>;
// An integer field against a value with decimals.
using TIntFloatCompare = TNumberCompare<double, intAsFloatCell>;

struct TFieldFieldCompare : TLeafEval<TFieldFieldCompare> {
    const TRowStore& Store;
    TFieldDef DefA, DefB;
    int A, B;
    TCompareOp Op;
    TFieldFieldCompare(const TRowStore& s, TFieldDef da, int a, TCompareOp op, TFieldDef db, int b)
        : Store(s), DefA(std::move(da)), DefB(std::move(db)), A(a), B(b), Op(op) {}
    TNoColumns Columns() const { return {}; }
    // Two fields of one row, read through CellValue each time rather than through column arrays.
    // Two text fields compare as strings, with nulls read as empty. Otherwise a null on either
    // side fails, one text side makes both sides strings, and two non-text fields compare as
    // doubles.
    bool Test(TNoColumns, int row) const {
        const QVariant a = CellValue(Store, DefA, row, A), b = CellValue(Store, DefB, row, B);
        const bool textA = DefA.DataType == ftString || DefA.DataType == ftWideString;
        const bool textB = DefB.DataType == ftString || DefB.DataType == ftWideString;
        if (textA && textB)
            return holds(Op, a.toString().compare(b.toString()));
        if (!a.isValid() || !b.isValid())
            return false;
        if (textA || textB)
            return holds(Op, a.toString().compare(b.toString()));
        return holds(Op, compare3(a.toDouble(), b.toDouble()));
    }
};

// LIKE patterns: % any run of characters, _ one character.
class TLikePattern {
public:
    // Sorts the pattern into a fast case when its wildcards sit only at the ends: Smith is kExact,
    // %mit% is kContains, Sm% is kPrefix and %th is kSuffix. Anything else, such as S_ith or S%h,
    // stays kGeneral. A lone % becomes a prefix of nothing and matches every string. There is no
    // escape for a literal % or _.
    explicit TLikePattern(const QString& pattern) : FPattern(pattern) {
        const QString inner = pattern.mid(1, pattern.size() - 2);
        const auto plain = [](QStringView s) {
            return !s.contains(QLatin1Char('%')) && !s.contains(QLatin1Char('_'));
        };
        if (plain(pattern)) {
            FKind = kExact;
            FPart = pattern;
        } else if (pattern.size() >= 2 && pattern.startsWith(QLatin1Char('%')) &&
                   pattern.endsWith(QLatin1Char('%')) && plain(inner)) {
            FKind = kContains;
            FPart = inner;
        } else if (pattern.endsWith(QLatin1Char('%')) && plain(QStringView(pattern).chopped(1))) {
            FKind = kPrefix;
            FPart = pattern.chopped(1);
        } else if (pattern.startsWith(QLatin1Char('%')) && plain(QStringView(pattern).mid(1))) {
            FKind = kSuffix;
            FPart = pattern.mid(1);
        }
    }
    bool Matches(QStringView s) const {
        switch (FKind) {
        case kExact:
            return s == FPart;
        case kContains:
            // A one-character part uses the QChar overload of contains.
            return FPart.size() == 1 ? s.contains(FPart.front()) : s.contains(FPart);
        case kPrefix:
            return s.startsWith(FPart);
        case kSuffix:
            return s.endsWith(FPart);
        case kGeneral:
            break;
        }
        return general(s, QStringView(FPattern));
    }

private:
    enum { kExact, kContains, kPrefix, kSuffix, kGeneral } FKind = kGeneral;
    QString FPattern, FPart;

    static bool general(QStringView s, QStringView p) {
        // Backtracking on the last %, linear in practice.
        qsizetype si = 0, pi = 0, starP = -1, starS = 0;
        // Trace of s = abcb against p = a%b: a matches and % is recorded. b matches s[1], then b
        // fails against c. The % then absorbs b, then c, and the final b matches s[3]. pi reaches
        // 3, which is p.size(), so the result is true.
        while (si < s.size()) {
            if (pi < p.size() &&
                (p[pi] == QLatin1Char('_') || (p[pi] != QLatin1Char('%') && p[pi] == s[si]))) {
                ++si;
                ++pi;
            } else if (pi < p.size() && p[pi] == QLatin1Char('%')) {
                starP = pi++;
                starS = si;
            } else if (starP >= 0) {
                pi = starP + 1;
                si = ++starS;
            } else {
                return false;
            }
        }
        // Trailing % signs match nothing, so abc matches abc%.
        while (pi < p.size() && p[pi] == QLatin1Char('%'))
            ++pi;
        return pi == p.size();
    }
};

struct TLikeEval : TFieldEval<TLikeEval> {
    TFieldDef Def;
    TLikePattern Pattern;
    bool Negate;
    bool IsText;
    TLikeEval(const TRowStore& s, int f, TFieldDef def, const QString& pattern, bool negate)
        : TFieldEval(s, f), Def(std::move(def)), Pattern(pattern), Negate(negate),
          IsText(Def.DataType == ftString || Def.DataType == ftWideString) {}
    // String fields match their text, a null one as empty text, so Name LIKE '%' and Name NOT LIKE
    // 'x%' pass null rows.
    bool Test(const TColumnCells& c, int row) const {
        if (IsText) {
            const QStringView text = c.IsNull(row) ? QStringView() : c.Text(row);
            return Pattern.Matches(text) != Negate;
        }
        // For other types a null cell fails, with or without NOT.
        if (c.IsNull(row))
            return false;
        QString text;
        // Numbers are matched as text: floats through FloatToStr and integers in decimal, so Qty
        // LIKE '1%' passes 150. Other types use the text of CellValue's QVariant.
        if (Def.DataType == ftFloat || Def.DataType == ftBCD)
            text = FloatToStr(c.Float(row));
        else if (Def.DataType == ftSmallint || Def.DataType == ftInteger || Def.DataType == ftLargeint)
            text = QString::number(c.Int(row));
        else
            text = CellValue(Store, Def, row, Field).toString();
        return Pattern.Matches(text) != Negate;
    }
};

// NOT only flips the null test.
struct TIsNullEval : TFieldEval<TIsNullEval> {
    bool Negate;
    TIsNullEval(const TRowStore& s, int f, bool negate) : TFieldEval(s, f), Negate(negate) {}
    bool Test(const TColumnCells& c, int row) const { return c.IsNull(row) != Negate; }
};

// ftBlob counts as text here, but bindCompare leaves it out, so comparing a blob field with a
// literal raises.
bool isTextType(TFieldType t) {
    return t == ftString || t == ftWideString || t == ftBlob;
}

bool isIntType(TFieldType t) {
    return t == ftSmallint || t == ftInteger || t == ftLargeint || t == ftBoolean;
}

// Turns a parse tree into evaluators for one set of definitions and one store. It holds references
// to both only while binding; the field evaluators it creates keep the store reference.
class TBinder {
public:
    TBinder(const std::vector<TFieldDef>& defs, const TRowStore& store) : Defs(defs), Store(store) {}

    TEvalPtr Bind(const TFilterNode& n) const {
        switch (n.Kind) {
        case TFilterNode::nkAnd: {
            auto e = std::make_unique<TAndEval>();
            e->L = Bind(*n.L);
            e->R = Bind(*n.R);
            return e;
        }
        case TFilterNode::nkOr: {
            auto e = std::make_unique<TOrEval>();
            e->L = Bind(*n.L);
            e->R = Bind(*n.R);
            return e;
        }
        case TFilterNode::nkNot: {
            auto e = std::make_unique<TNotEval>();
            e->L = Bind(*n.L);
            return e;
        }
        case TFilterNode::nkCompare:
            return bindCompare(n.A, n.Op, n.B);
        case TFilterNode::nkLike:
            return bindLike(n);
        case TFilterNode::nkIsNull:
            // A literal before IS is folded: NULL IS NULL is true and 'x' IS NULL is false, and IS
            // NOT flips both.
            if (n.A.Kind != TFilterOperand::okField)
                return std::make_unique<TConstEval>((n.A.Kind == TFilterOperand::okNull) != n.Negate);
            return std::make_unique<TIsNullEval>(Store, field(n.A.Text), n.Negate);
        }
        return std::make_unique<TConstEval>(false);
    }

private:
    const std::vector<TFieldDef>& Defs;
    const TRowStore& Store;

    // Takes the first definition whose name matches regardless of case. An unknown name fails
    // binding, before any row is read.
    int field(const QString& name) const {
        for (size_t i = 0; i < Defs.size(); ++i)
            if (Defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    }

    // The literal as written: Name = 1.50 compares against the text 1.50, not 1.5.
    static QString literalText(const TFilterOperand& o) { return o.Text; }

    // LIKE needs a literal pattern. A NULL pattern, or a NULL on the left, never matches. A
    // literal on the left is matched once, by its written text, and becomes a constant.
    TEvalPtr bindLike(const TFilterNode& n) const {
        if (n.B.Kind == TFilterOperand::okField)
            throw EDatabaseError(
                QStringLiteral("LIKE needs a value on its right, not the field '%1'").arg(n.B.Text));
        if (n.B.Kind == TFilterOperand::okNull)
            return std::make_unique<TConstEval>(false);
        if (n.A.Kind != TFilterOperand::okField) {
            if (n.A.Kind == TFilterOperand::okNull)
                return std::make_unique<TConstEval>(false);
            return std::make_unique<TConstEval>(TLikePattern(n.B.Text).Matches(n.A.Text) != n.Negate);
        }
        const int f = field(n.A.Text);
        return std::make_unique<TLikeEval>(Store, f, Defs[size_t(f)], n.B.Text, n.Negate);
    }

    // Both sides are literals, and NULL on either side gives false. If a side is a number or
    // boolean, both compare as numbers when the string side parses with TryStrToFloat, so 1 =
    // '1.0' is true. Otherwise, and for two strings, the written texts compare: 'a' < 2 compares a
    // with 2.
    static bool constCompare(const TFilterOperand& a, TCompareOp op, const TFilterOperand& b) {
        if (a.Kind == TFilterOperand::okNull || b.Kind == TFilterOperand::okNull)
            return false;
        const bool numA = a.Kind != TFilterOperand::okString, numB = b.Kind != TFilterOperand::okString;
        if (numA || numB) {
            double x = a.Number, y = b.Number;
            if ((numA || TryStrToFloat(a.Text, x)) && (numB || TryStrToFloat(b.Text, y)))
                return holds(op, compare3(x, y));
        }
        return holds(op, a.Text.compare(b.Text));
    }

    // Puts the field on the left, turning 5 < Qty into Qty > 5, then picks an evaluator by the
    // field's type. A NULL literal makes any comparison false, so only IS NULL finds nulls.
    TEvalPtr bindCompare(TFilterOperand a, TCompareOp op, TFilterOperand b) const {
        if (a.Kind != TFilterOperand::okField && b.Kind != TFilterOperand::okField)
            return std::make_unique<TConstEval>(constCompare(a, op, b));
        if (a.Kind != TFilterOperand::okField) {
            std::swap(a, b);
            op = flipped(op);
        }
        const int f = field(a.Text);
        const TFieldDef& def = Defs[size_t(f)];
        if (b.Kind == TFilterOperand::okField) {
            const int g = field(b.Text);
            return std::make_unique<TFieldFieldCompare>(Store, def, f, op, Defs[size_t(g)], g);
        }
        if (b.Kind == TFilterOperand::okNull)
            return std::make_unique<TConstEval>(false);
        // String and wide-string fields compare as text against the literal's written form.
        if (isTextType(def.DataType) && def.DataType != ftBlob)
            return std::make_unique<TTextCompare>(Store, f, op, literalText(b));
        // Numeric and boolean fields take a number, TRUE/FALSE, or a string that parses as a
        // number. A boolean field also takes the strings true and false in any case. Any other
        // string raises EConvertError.
        if (def.DataType == ftFloat || def.DataType == ftBCD || isIntType(def.DataType)) {
            double v = b.Number;
            if (b.Kind == TFilterOperand::okString && !TryStrToFloat(b.Text, v)) {
                if (def.DataType == ftBoolean && TryBool(b.Text, v)) {
                } else {
                    throw EConvertError(
                        QStringLiteral("'%1' is not a valid value for field '%2'").arg(b.Text, def.Name));
                }
            }
            // A whole value stays integral, so Qty = 3.0 becomes an integer test against 3. A
            // value of 2.5 keeps the double and reads the cells as doubles.
            if (isIntType(def.DataType)) {
                if (v == double(qint64(v)))
                    return std::make_unique<TIntCompare>(Store, f, op, qint64(v));
                return std::make_unique<TIntFloatCompare>(Store, f, op, v);
            }
            return std::make_unique<TFloatCompare>(Store, f, op, v);
        }
        // Dates need a quoted literal. It is converted as a value assigned to the field would be,
        // then stored in a one-row scratch store, so the test compares raw cells: a date-time at
        // noon of Julian day J is J * 86400000 + 43200000.
        if (def.DataType == ftDate || def.DataType == ftDateTime) {
            if (b.Kind != TFilterOperand::okString)
                throw EConvertError(
                    QStringLiteral("'%1' is not a valid value for field '%2'").arg(b.Text, def.Name));
            const QVariant v = ConvertFieldValue(def, b.Text);
            TRowStore one;
            one.Reset(1);
            one.AddRow();
            StoreValue(one, def, 0, 0, v);
            return std::make_unique<TIntCompare>(Store, f, op, one.Int(0, 0));
        }
        // Any other field type cannot be compared with a literal.
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be compared").arg(def.Name));
    }

    // Trimmed and case-insensitive: " True " gives 1.
    static bool TryBool(const QString& s, double& v) {
        const QString t = s.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            v = 1;
            return true;
        }
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            v = 0;
            return true;
        }
        return false;
    }
};

} // namespace

// Parses at once, so a syntax error raises EDatabaseError from the constructor. FRoot stays empty
// for blank text.
TFilterExpression::TFilterExpression(const QString& text) : FText(text) {
    TParser parser(FText);
    FRoot = parser.Parse();
}

TFilterExpression::~TFilterExpression() = default;

// Each call builds a fresh evaluator tree for the given definitions and store. Field names and
// literal types are checked here, not at parsing.
TBoundFilter TFilterExpression::Bind(const std::vector<TFieldDef>& defs, const TRowStore& store) const {
    TBoundFilter bound;
    // A blank filter passes every row.
    if (!FRoot)
        bound.FRoot = std::make_shared<TConstEval>(true);
    else
        bound.FRoot = TBinder(defs, store).Bind(*FRoot);
    return bound;
}

// Tests one row by its row number in the store.
bool TBoundFilter::operator()(int row) const {
    return FRoot->Eval(row);
}

// passed needs room for n ints and starts as the positions 0..n-1 of rows. On return its first
// entries, as many as the result, are the positions of the passing rows in ascending order, not
// row numbers. Example: for rows = {7, 3, 9} with only row 9 passing, passed starts with 2 and 1
// is returned.
int TBoundFilter::Select(const int* rows, int n, int* passed) const {
    std::iota(passed, passed + n, 0);
    return FRoot->Select(rows, passed, n);
}
