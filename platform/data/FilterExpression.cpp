#include "FilterExpression.h"

#include "SysUtils.h"

#include <QDateTime>

namespace {

enum TCompareOp { opEq, opNe, opLt, opGt, opLe, opGe };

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

template <typename T> int compare3(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

QString msgSyntax(const QString& text, int pos, const QString& what) {
    return QStringLiteral("Invalid filter \"%1\": %2 at position %3").arg(text, what).arg(pos + 1);
}

} // namespace

struct TFilterOperand {
    enum TKind { okField, okString, okNumber, okNull, okBool };
    TKind Kind = okNull;
    QString Text; // field name, string value or the number as written
    double Number = 0;
    bool Bool = false;
};

struct TFilterNode {
    enum TKind { nkAnd, nkOr, nkNot, nkCompare, nkLike, nkIsNull };
    TKind Kind = nkAnd;
    TCompareOp Op = opEq;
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
    bool Bracketed = false; // a field name in [ ]
};

class TParser {
public:
    explicit TParser(const QString& text) : S(text) { next(); }

    std::unique_ptr<TFilterNode> Parse() {
        if (T.Kind == TToken::tkEnd)
            return nullptr;
        auto root = orExpr();
        if (T.Kind != TToken::tkEnd)
            fail(QStringLiteral("unexpected \"%1\"").arg(T.Text));
        return root;
    }

private:
    const QString& S;
    int P = 0;
    TToken T;

    [[noreturn]] void fail(const QString& what) const { throw EDatabaseError(msgSyntax(S, T.Pos, what)); }

    bool isKeyword(const char* word) const {
        return T.Kind == TToken::tkIdent && !T.Bracketed &&
               T.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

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
            if (P < S.size() &&
                (S[P] == QLatin1Char('=') || (c == QLatin1Char('<') && S[P] == QLatin1Char('>')))) {
                T.Text += S[P];
                ++P;
            }
            if (T.Text == QLatin1String("!"))
                fail(QStringLiteral("unexpected \"!\""));
        } else {
            fail(QStringLiteral("unexpected \"%1\"").arg(c));
        }
    }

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
        auto operandOf = [&] { return isOr ? level(TFilterNode::nkAnd) : unary(); };
        auto left = operandOf();
        while (isKeyword(isOr ? "OR" : "AND")) {
            next();
            left = join(kind, std::move(left), operandOf());
        }
        return left;
    }
    std::unique_ptr<TFilterNode> orExpr() { return level(TFilterNode::nkOr); }

    std::unique_ptr<TFilterNode> unary() {
        if (isKeyword("NOT")) {
            next();
            return join(TFilterNode::nkNot, unary(), nullptr);
        }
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
            auto both = join(TFilterNode::nkAnd, compare(a, opGe, low), compare(a, opLe, high));
            return negate ? join(TFilterNode::nkNot, std::move(both), nullptr) : std::move(both);
        }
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

struct TEval {
    virtual ~TEval() = default;
    virtual bool Eval(int row) const = 0;
};
using TEvalPtr = std::unique_ptr<TEval>;

struct TConstEval : TEval {
    bool Value;
    explicit TConstEval(bool v) : Value(v) {}
    bool Eval(int) const override { return Value; }
};

struct TAndEval : TEval {
    TEvalPtr L, R;
    bool Eval(int row) const override { return L->Eval(row) && R->Eval(row); }
};

struct TOrEval : TEval {
    TEvalPtr L, R;
    bool Eval(int row) const override { return L->Eval(row) || R->Eval(row); }
};

struct TNotEval : TEval {
    TEvalPtr L;
    bool Eval(int row) const override { return !L->Eval(row); }
};

struct TFieldEval : TEval {
    const TRowStore& Store;
    int Field;
    TFieldEval(const TRowStore& store, int field) : Store(store), Field(field) {}
};

struct TTextCompare : TFieldEval {
    TCompareOp Op;
    QString Value;
    TTextCompare(const TRowStore& s, int f, TCompareOp op, QString v)
        : TFieldEval(s, f), Op(op), Value(std::move(v)) {}
    bool Eval(int row) const override {
        const QStringView text = Store.IsNull(row, Field) ? QStringView() : Store.Text(row, Field);
        return holds(Op, text.compare(Value));
    }
};

// A number field against a number; Cell reads the field's cell as the type of the value.
template <class V, V (*Cell)(const TRowStore&, int, int)> struct TNumberCompare : TFieldEval {
    TCompareOp Op;
    V Value;
    TNumberCompare(const TRowStore& s, int f, TCompareOp op, V v) : TFieldEval(s, f), Op(op), Value(v) {}
    bool Eval(int row) const override {
        return !Store.IsNull(row, Field) && holds(Op, compare3(Cell(Store, row, Field), Value));
    }
};

double floatCell(const TRowStore& s, int row, int field) {
    return s.Float(row, field);
}
qint64 intCell(const TRowStore& s, int row, int field) {
    return s.Int(row, field);
}
double intAsFloatCell(const TRowStore& s, int row, int field) {
    return double(s.Int(row, field));
}

using TFloatCompare = TNumberCompare<double, floatCell>;
// Integers, booleans, dates and date-times: their cells are whole numbers.
using TIntCompare = TNumberCompare<qint64, intCell>;
// An integer field against a value with decimals.
using TIntFloatCompare = TNumberCompare<double, intAsFloatCell>;

struct TFieldFieldCompare : TEval {
    const TRowStore& Store;
    TFieldDef DefA, DefB;
    int A, B;
    TCompareOp Op;
    TFieldFieldCompare(const TRowStore& s, TFieldDef da, int a, TCompareOp op, TFieldDef db, int b)
        : Store(s), DefA(std::move(da)), DefB(std::move(db)), A(a), B(b), Op(op) {}
    bool Eval(int row) const override {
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
            return s.contains(FPart);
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
        while (pi < p.size() && p[pi] == QLatin1Char('%'))
            ++pi;
        return pi == p.size();
    }
};

struct TLikeEval : TFieldEval {
    TFieldDef Def;
    TLikePattern Pattern;
    bool Negate;
    TLikeEval(const TRowStore& s, int f, TFieldDef def, const QString& pattern, bool negate)
        : TFieldEval(s, f), Def(std::move(def)), Pattern(pattern), Negate(negate) {}
    bool Eval(int row) const override {
        const bool isText = Def.DataType == ftString || Def.DataType == ftWideString;
        if (isText) {
            const QStringView text = Store.IsNull(row, Field) ? QStringView() : Store.Text(row, Field);
            return Pattern.Matches(text) != Negate;
        }
        if (Store.IsNull(row, Field))
            return false;
        QString text;
        if (Def.DataType == ftFloat || Def.DataType == ftBCD)
            text = FloatToStr(Store.Float(row, Field));
        else if (Def.DataType == ftSmallint || Def.DataType == ftInteger || Def.DataType == ftLargeint)
            text = QString::number(Store.Int(row, Field));
        else
            text = CellValue(Store, Def, row, Field).toString();
        return Pattern.Matches(text) != Negate;
    }
};

struct TIsNullEval : TFieldEval {
    bool Negate;
    TIsNullEval(const TRowStore& s, int f, bool negate) : TFieldEval(s, f), Negate(negate) {}
    bool Eval(int row) const override { return Store.IsNull(row, Field) != Negate; }
};

bool isTextType(TFieldType t) {
    return t == ftString || t == ftWideString || t == ftBlob;
}

bool isIntType(TFieldType t) {
    return t == ftSmallint || t == ftInteger || t == ftLargeint || t == ftBoolean;
}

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
            if (n.A.Kind != TFilterOperand::okField)
                return std::make_unique<TConstEval>((n.A.Kind == TFilterOperand::okNull) != n.Negate);
            return std::make_unique<TIsNullEval>(Store, field(n.A.Text), n.Negate);
        }
        return std::make_unique<TConstEval>(false);
    }

private:
    const std::vector<TFieldDef>& Defs;
    const TRowStore& Store;

    int field(const QString& name) const {
        for (size_t i = 0; i < Defs.size(); ++i)
            if (Defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    }

    static QString literalText(const TFilterOperand& o) { return o.Text; }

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
        if (isTextType(def.DataType) && def.DataType != ftBlob)
            return std::make_unique<TTextCompare>(Store, f, op, literalText(b));
        if (def.DataType == ftFloat || def.DataType == ftBCD || isIntType(def.DataType)) {
            double v = b.Number;
            if (b.Kind == TFilterOperand::okString && !TryStrToFloat(b.Text, v)) {
                if (def.DataType == ftBoolean && TryBool(b.Text, v)) {
                } else {
                    throw EConvertError(
                        QStringLiteral("'%1' is not a valid value for field '%2'").arg(b.Text, def.Name));
                }
            }
            if (isIntType(def.DataType)) {
                if (v == double(qint64(v)))
                    return std::make_unique<TIntCompare>(Store, f, op, qint64(v));
                return std::make_unique<TIntFloatCompare>(Store, f, op, v);
            }
            return std::make_unique<TFloatCompare>(Store, f, op, v);
        }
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
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be compared").arg(def.Name));
    }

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

TFilterExpression::TFilterExpression(const QString& text) : FText(text) {
    TParser parser(FText);
    FRoot = parser.Parse();
}

TFilterExpression::~TFilterExpression() = default;

std::function<bool(int row)> TFilterExpression::Bind(const std::vector<TFieldDef>& defs,
                                                     const TRowStore& store) const {
    if (!FRoot)
        return [](int) { return true; };
    std::shared_ptr<TEval> root = TBinder(defs, store).Bind(*FRoot);
    return [root](int row) { return root->Eval(row); };
}
