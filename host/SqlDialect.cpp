/*
 * Translates module SQL into SQLite. The text is split into tokens that rejoin to the original,
 * and edits are marked on them through TEditor, which applies them all in one final pass.
 * adaptTokens runs fixed passes: a space after a number run into a word, function renames, top or
 * fetch-first turned into LIMIT depending on the dialect, and NUL characters in literals spelled
 * out. AdaptSql first scans cheaply with SqlNeedsAdapting and memoizes adapted texts per thread
 * and dialect. AdaptSqlFully also splits a leading SQL Server If Exists into a condition and two
 * branches, which runAdapted evaluates before running the chosen branch read-only.
 */
#include "SqlDialect.h"

#include "HostDatabase.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <algorithm>

namespace {

// Text is the exact slice of the source, blanks and comments included, so concatenating the tokens
// rebuilds the input.
struct TToken {
    enum Kind { Blank, Word, Number, Literal, Punct };
    Kind K;
    QString Text;
};

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}

bool isWordChar(QChar c) {
    return isWordStart(c) || c.isDigit() || c == QLatin1Char('$');
}

// The token that starts at i: its kind, and where it ends. Blanks (comments included), words,
// numbers, quoted literals and identifiers ('...', "...", [...]) and single punctuation characters.
qsizetype tokenEnd(const QString& s, qsizetype i, TToken::Kind& kind) {
    // Requires i < s.size(); every branch consumes at least one character, so tokenize always
    // advances.
    const qsizetype n = s.size();
    const QChar c = s.at(i);
    if (c.isSpace()) {
        while (i < n && s.at(i).isSpace())
            ++i;
        kind = TToken::Blank;
    } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
        // The line comment stops before the newline, which then starts the next blank token; an
        // unclosed block comment runs to the end of the text.
        while (i < n && s.at(i) != QLatin1Char('\n'))
            ++i;
        kind = TToken::Blank;
    } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        i = end < 0 ? n : end + 2;
        kind = TToken::Blank;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
        // A doubled quote stays inside the literal, so 'it''s' is one token of seven characters;
        // brackets have no such escape, and an unclosed literal runs to the end of the text.
        const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        ++i;
        while (i < n) {
            if (s.at(i) == close) {
                if (i + 1 < n && s.at(i + 1) == close && close != QLatin1Char(']')) {
                    i += 2; // a doubled quote inside the literal
                    continue;
                }
                ++i;
                break;
            }
            ++i;
        }
        kind = TToken::Literal;
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
        while (i < n && (s.at(i).isDigit() || s.at(i) == QLatin1Char('.')))
            ++i;
        if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
            qsizetype j = i + 1;
            if (j < n && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
                ++j;
            if (j < n && s.at(j).isDigit()) {
                i = j;
                while (i < n && s.at(i).isDigit())
                    ++i;
            }
        }
        kind = TToken::Number;
    } else if (isWordStart(c)) {
        while (i < n && isWordChar(s.at(i)))
            ++i;
        kind = TToken::Word;
    } else {
        ++i;
        kind = TToken::Punct;
    }
    return i;
}

// The tokens of the text; joined they give the text.
QList<TToken> tokenize(const QString& s) {
    QList<TToken> out;
    for (qsizetype i = 0; i < s.size();) {
        TToken::Kind kind;
        const qsizetype end = tokenEnd(s, i, kind);
        out << TToken{kind, s.mid(i, end - i)};
        i = end;
    }
    return out;
}

bool sameWord(QStringView text, const char* word) {
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isWord(const TToken& t, const char* word) {
    return t.K == TToken::Word && sameWord(t.Text, word);
}

bool isPunct(const TToken& t, char c) {
    return t.K == TToken::Punct && t.Text.size() == 1 && t.Text.at(0) == QLatin1Char(c);
}

bool isCompoundWord(const TToken& t) {
    return isWord(t, "union") || isWord(t, "except") || isWord(t, "intersect");
}

// Edits on the token list, applied in one pass: removed tokens and texts inserted before a token
// (index Tokens.size() inserts at the end). Several texts before one token come inner select first.
class TEditor {
public:
    // FRemoved runs parallel to the tokens and no edit shifts an index, so every pass addresses
    // the tokens by their original positions.
    explicit TEditor(QList<TToken> tokens) : FTokens(std::move(tokens)), FRemoved(FTokens.size(), false) {}
    const QList<TToken>& Tokens() const { return FTokens; }
    int Size() const { return int(FTokens.size()); }
    const TToken& At(int i) const { return FTokens[i]; }

    // The next token that is not blank, from i on; Size() when none.
    int NextSignificant(int i) const {
        while (i < Size() && FTokens[i].K == TToken::Blank)
            ++i;
        return i;
    }
    int PrevSignificant(int i) const {
        --i;
        while (i >= 0 && FTokens[i].K == TToken::Blank)
            --i;
        return i;
    }
    void Remove(int i) { FRemoved[i] = true; }
    void Replace(int i, const QString& text) { FTokens[i].Text = text; }
    // rank orders several insertions before one token: higher rank first.
    void InsertBefore(int i, const QString& text, int rank) { FInserts[i].append({rank, text}); }

    QString Text() {
        QString out;
        // Running to Size() inclusive emits the inserts keyed at the end; inserts before a removed
        // token are still written, and equal ranks keep their insertion order.
        for (int i = 0; i <= Size(); ++i) {
            auto it = FInserts.find(i);
            if (it != FInserts.end()) {
                std::stable_sort(it->begin(), it->end(),
                                 [](const auto& a, const auto& b) { return a.first > b.first; });
                for (const auto& ins : *it)
                    out += ins.second;
            }
            if (i < Size() && !FRemoved[i])
                out += FTokens[i].Text;
        }
        return out;
    }

private:
    QList<TToken> FTokens;
    QList<bool> FRemoved;
    QMap<int, QList<QPair<int, QString>>> FInserts;
};

// Where the select that starts at token i ends: the index of the ")" that closes its level, of a
// compound word at its level, or Size(). compoundEnd tells which.
int selectScopeEnd(const TEditor& ed, int i, bool& compoundEnd) {
    // Parentheses are counted so that a subquery's own closing parenthesis or union does not end
    // the outer select.
    int depth = 0;
    compoundEnd = false;
    for (int k = i + 1; k < ed.Size(); ++k) {
        const TToken& t = ed.At(k);
        if (isPunct(t, '('))
            ++depth;
        else if (isPunct(t, ')')) {
            if (depth == 0)
                return k;
            --depth;
        } else if (depth == 0 && isCompoundWord(t)) {
            compoundEnd = true;
            return k;
        }
    }
    return ed.Size();
}

// "select [distinct|all] top N" and "top (N)": the limit goes to the end of that select.
void convertTop(TEditor& ed) {
    // Worked case: select top 1 a from t union select top 2 b from u gives, spacing aside, SELECT
    // * FROM (select a from t LIMIT 1) union SELECT * FROM (select b from u LIMIT 2). Each
    // select's inserts are ranked by that select's own token index.
    for (int i = 0; i < ed.Size(); ++i) {
        if (!isWord(ed.At(i), "select"))
            continue;
        int k = ed.NextSignificant(i + 1);
        if (k < ed.Size() && (isWord(ed.At(k), "distinct") || isWord(ed.At(k), "all")))
            k = ed.NextSignificant(k + 1);
        if (k >= ed.Size() || !isWord(ed.At(k), "top"))
            continue;
        const int topAt = k;
        int n = ed.NextSignificant(k + 1);
        int last;
        QString count;
        if (n < ed.Size() && ed.At(n).K == TToken::Number) {
            count = ed.At(n).Text;
            last = n;
        } else if (n < ed.Size() && isPunct(ed.At(n), '(')) {
            const int m = ed.NextSignificant(n + 1);
            const int c = ed.NextSignificant(m + 1);
            // A parenthesised count must be a plain number; top (@n) or an expression leaves the
            // text untouched.
            if (m >= ed.Size() || ed.At(m).K != TToken::Number || c >= ed.Size() || !isPunct(ed.At(c), ')'))
                continue;
            count = ed.At(m).Text;
            last = c;
        } else {
            continue;
        }
        // Removes top, the count and any parentheses; the one blank after them goes too, so select
        // a keeps single spacing.
        for (int r = topAt; r <= last; ++r)
            ed.Remove(r);
        if (last + 1 < ed.Size() && ed.At(last + 1).K == TToken::Blank)
            ed.Remove(last + 1);

        bool compoundEnd;
        int end = selectScopeEnd(ed, i, compoundEnd);
        // A line comment at the end of the text would swallow the limit: it goes before the comments.
        if (end == ed.Size())
            for (int k = ed.PrevSignificant(end) + 1; k < ed.Size(); ++k)
                if (!ed.At(k).Text.at(0).isSpace()) {
                    end = k;
                    break;
                }
        const int before = ed.PrevSignificant(i);
        // A select is a compound member when union, except or intersect follows it at its level or
        // comes just before it, also as union all.
        const bool member =
            compoundEnd ||
            (before >= 0 && (isCompoundWord(ed.At(before)) ||
                             (isWord(ed.At(before), "all") && ed.PrevSignificant(before) >= 0 &&
                              isCompoundWord(ed.At(ed.PrevSignificant(before))))));
        // A member of a compound select keeps its own limit only inside a subquery of its own.
        if (member) {
            ed.InsertBefore(i, QStringLiteral("SELECT * FROM ("), i);
            ed.InsertBefore(end, QStringLiteral(" LIMIT %1) ").arg(count), i);
        } else {
            ed.InsertBefore(end, QStringLiteral(" LIMIT %1 ").arg(count), i);
        }
    }
}

// "fetch first [N] row|rows only" becomes "LIMIT N" in place.
void convertFetchFirst(TEditor& ed) {
    for (int i = 0; i < ed.Size(); ++i) {
        if (!isWord(ed.At(i), "fetch"))
            continue;
        int k = ed.NextSignificant(i + 1);
        if (k >= ed.Size() || !(isWord(ed.At(k), "first") || isWord(ed.At(k), "next")))
            continue;
        k = ed.NextSignificant(k + 1);
        // Without a number the clause means one row: fetch first row only gives LIMIT 1.
        QString count = QStringLiteral("1");
        if (k < ed.Size() && ed.At(k).K == TToken::Number) {
            count = ed.At(k).Text;
            k = ed.NextSignificant(k + 1);
        }
        if (k >= ed.Size() || !(isWord(ed.At(k), "row") || isWord(ed.At(k), "rows")))
            continue;
        const int only = ed.NextSignificant(k + 1);
        if (only >= ed.Size() || !isWord(ed.At(only), "only"))
            continue;
        // The tokens after fetch through only, blanks included, are dropped and fetch itself is
        // rewritten, so fetch next 5 rows only gives LIMIT 5; i then skips past them.
        for (int r = i + 1; r <= only; ++r)
            ed.Remove(r);
        ed.Replace(i, QStringLiteral("LIMIT ") + count);
        i = only;
    }
}

// Names are compared without regard to case; isAdaptedWord looks for the same words.
const QPair<const char*, const char*> FunctionRenames[] = {
    {"isnull", "ifnull"}, {"len", SqlFnLen}, {"left", SqlFnLeft}, {"right", SqlFnRight}};

void renameFunctions(TEditor& ed) {
    for (int i = 0; i < ed.Size(); ++i) {
        if (ed.At(i).K != TToken::Word)
            continue;
        // Only a call is renamed: the next significant token must be an opening parenthesis, so
        // left join stays, and a name after a dot, such as t.len(, is kept.
        const int next = ed.NextSignificant(i + 1);
        if (next >= ed.Size() || !isPunct(ed.At(next), '('))
            continue;
        const int before = ed.PrevSignificant(i);
        if (before >= 0 && isPunct(ed.At(before), '.'))
            continue;
        for (const auto& r : FunctionRenames)
            if (isWord(ed.At(i), r.first))
                ed.Replace(i, QLatin1String(r.second));
    }
}

// "f_id=1and": both servers end a number where a word begins, SQLite refuses it; a hexadecimal
// literal ("0x1F") stays whole.
void separateNumbersFromWords(TEditor& ed) {
    for (int i = 0; i + 1 < ed.Size(); ++i) {
        const TToken& number = ed.At(i);
        const TToken& word = ed.At(i + 1);
        if (number.K != TToken::Number || word.K != TToken::Word)
            continue;
        // 0x1F tokenizes as the number 0 and the word x1F; a space would break it apart.
        if (number.Text == QLatin1String("0") && word.Text.startsWith(QLatin1Char('x'), Qt::CaseInsensitive))
            continue;
        ed.InsertBefore(i + 1, QStringLiteral(" "), 0);
    }
}

// SQLite ends a statement at a NUL character, even inside a literal: 'a<NUL>b' becomes
// ('a'||char(0)||'b'), the same text.
void spellNulCharacters(TEditor& ed) {
    const QChar nul(0);
    for (int i = 0; i < ed.Size(); ++i) {
        const QString& t = ed.At(i).Text;
        // Only a single-quoted literal that is closed, holds a NUL and does not directly follow a
        // word token is rewritten; doubled quotes inside remain valid in the pieces.
        if (ed.At(i).K != TToken::Literal || !t.startsWith(QLatin1Char('\'')) || t.size() < 2 ||
            !t.endsWith(QLatin1Char('\'')) || !t.contains(nul) || (i > 0 && ed.At(i - 1).K == TToken::Word))
            continue;
        // Example: 'a<NUL>' becomes ('a'||char(0)||''), where a NUL at the end leaves an empty
        // last piece.
        const QStringList pieces = t.mid(1, t.size() - 2).split(nul);
        ed.Replace(i, QStringLiteral("('") + pieces.join(QStringLiteral("'||char(0)||'")) +
                          QStringLiteral("')"));
    }
}

QString adaptTokens(QList<TToken> tokens, TSqlDialect dialect) {
    TEditor ed(std::move(tokens));
    // The passes only mark edits against the original token indices; Text() applies them all at
    // once.
    separateNumbersFromWords(ed);
    renameFunctions(ed);
    if (dialect == TSqlDialect::SqlServer)
        convertTop(ed);
    else
        convertFetchFirst(ed);
    spellNulCharacters(ed);
    return ed.Text();
}

QString adaptStatement(const QString& text, TSqlDialect dialect) {
    return adaptTokens(tokenize(text), dialect);
}

// A word that the adaptation of the dialect starts from.
bool isAdaptedWord(QStringView word, TSqlDialect dialect) {
    // Mirrors the passes: a word that turns out to need no change only costs a full adaptation.
    for (const auto& r : FunctionRenames)
        if (sameWord(word, r.first))
            return true;
    if (dialect == TSqlDialect::SqlServer)
        return sameWord(word, "top") || sameWord(word, "if");
    return sameWord(word, "fetch");
}

QString joinTokens(const QList<TToken>& tokens, int from, int to) {
    QString out;
    for (int i = from; i < to; ++i)
        out += tokens[i].Text;
    return out;
}

} // namespace

TSqlDialect DialectOfKind(const QString& databaseKind) {
    // Only the exact text DB2 selects DB2; any other kind, empty included, is treated as SQL
    // Server.
    return databaseKind == QLatin1String("DB2") ? TSqlDialect::Db2 : TSqlDialect::SqlServer;
}

// Most texts hold nothing to adapt: one pass over their tokens, none of them kept, tells.
bool SqlNeedsAdapting(const QString& text, TSqlDialect dialect) {
    // previous includes blank tokens, so 1and needs adapting while 1 and does not; starting as
    // Blank means a leading word is judged by isAdaptedWord alone.
    TToken::Kind previous = TToken::Blank;
    for (qsizetype i = 0; i < text.size();) {
        TToken::Kind kind;
        const qsizetype end = tokenEnd(text, i, kind);
        const QStringView token = QStringView(text).mid(i, end - i);
        if (kind == TToken::Word && (previous == TToken::Number || isAdaptedWord(token, dialect)))
            return true;
        if (kind == TToken::Literal && token.contains(QChar(0)))
            return true;
        previous = kind;
        i = end;
    }
    return false;
}

TAdaptedSql AdaptSql(const QString& text, TSqlDialect dialect) {
    // A bill's checks send the same texts line after line; those that vary fill the memo, which then
    // starts again.
    constexpr qsizetype MaxRemembered = 64;
    // Each thread has its own pair of memos, one per dialect, so no locking is involved; texts
    // that need nothing are never stored.
    thread_local QHash<QString, TAdaptedSql> remembered[2];
    QHash<QString, TAdaptedSql>& memo = remembered[dialect == TSqlDialect::SqlServer ? 0 : 1];
    if (const auto it = memo.constFind(text); it != memo.cend())
        return *it;
    if (!SqlNeedsAdapting(text, dialect))
        return {QString(), text, QString()};
    if (memo.size() >= MaxRemembered)
        memo.clear();
    return *memo.insert(text, AdaptSqlFully(text, dialect));
}

TAdaptedSql AdaptSqlFully(const QString& text, TSqlDialect dialect) {
    TAdaptedSql out;
    const QList<TToken> tokens = tokenize(text);
    if (dialect == TSqlDialect::SqlServer) {
        // If [Not] Exists(query) statement [else statement]
        const TEditor ed(tokens);
        // The split applies only when if is the first significant token: If Not Exists(select *
        // from t) select 0 else select 1 gives Condition SELECT NOT EXISTS(select * from t), Sql
        // select 0 and ElseSql select 1.
        int k = ed.NextSignificant(0);
        if (k < ed.Size() && isWord(ed.At(k), "if")) {
            k = ed.NextSignificant(k + 1);
            bool negated = false;
            if (k < ed.Size() && isWord(ed.At(k), "not")) {
                negated = true;
                k = ed.NextSignificant(k + 1);
            }
            const int open = ed.NextSignificant(k + 1);
            if (k < ed.Size() && isWord(ed.At(k), "exists") && open < ed.Size() &&
                isPunct(ed.At(open), '(')) {
                // Depth starts at the opening parenthesis itself; if it never returns to zero,
                // close stays -1 and the whole text takes the plain adaptation.
                int depth = 0;
                int close = -1;
                for (int i = open; i < ed.Size() && close < 0; ++i) {
                    if (isPunct(ed.At(i), '('))
                        ++depth;
                    else if (isPunct(ed.At(i), ')') && --depth == 0)
                        close = i;
                }
                if (close > 0) {
                    int elseAt = ed.Size();
                    depth = 0;
                    // The first else outside parentheses after the condition ends Sql; without
                    // one, ElseSql stays empty.
                    for (int i = close + 1; i < ed.Size(); ++i) {
                        if (isPunct(ed.At(i), '('))
                            ++depth;
                        else if (isPunct(ed.At(i), ')'))
                            --depth;
                        else if (depth == 0 && isWord(ed.At(i), "else")) {
                            elseAt = i;
                            break;
                        }
                    }
                    // Each part is adapted on its own, so a top inside the exists query becomes
                    // LIMIT there, while an If inside a branch is not split again.
                    out.Condition = QStringLiteral("SELECT %1EXISTS(%2)")
                                        .arg(negated ? QStringLiteral("NOT ") : QString(),
                                             adaptStatement(joinTokens(tokens, open + 1, close), dialect));
                    out.Sql = adaptStatement(joinTokens(tokens, close + 1, elseAt), dialect);
                    if (elseAt < ed.Size())
                        out.ElseSql = adaptStatement(joinTokens(tokens, elseAt + 1, ed.Size()), dialect);
                    return out;
                }
            }
        }
    }
    out.Sql = adaptTokens(tokens, dialect);
    return out;
}

namespace {

// Runs the adapted text with `run`; nothing runs (an empty result) when the branch chosen is empty.
template <class TResult, class TRun>
TResult runAdapted(TSqliteDb& db, const QString& text, TSqlDialect dialect, TRun run) {
    const TAdaptedSql sql = AdaptSql(text, dialect);
    if (sql.Condition.isEmpty())
        return run(sql.Sql);
    const TSqlResult test = db.ReadOnlyQuery(sql.Condition);
    // The condition holds when its first row's first value is nonzero; no rows counts as false.
    const bool holds = !test.Rows.isEmpty() && test.Rows[0].value(0).toLongLong() != 0;
    const QString& chosen = holds ? sql.Sql : sql.ElseSql;
    // A blank branch yields a default-constructed result without touching the database.
    return chosen.trimmed().isEmpty() ? TResult() : run(chosen);
}

} // namespace

TSqlResult RunModuleQuery(TSqliteDb& db, const QString& text, TSqlDialect dialect) {
    // Adapted texts run only through the database's read-only query calls.
    return runAdapted<TSqlResult>(db, text, dialect,
                                  [&db](const QString& sql) { return db.ReadOnlyQuery(sql); });
}

TSqlColumns RunModuleColumns(TSqliteDb& db, const QString& text, TSqlDialect dialect) {
    return runAdapted<TSqlColumns>(db, text, dialect,
                                   [&db](const QString& sql) { return db.ReadOnlyColumns(sql); });
}
