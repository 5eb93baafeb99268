// The dialect adapter on any text, in both dialects: no quoted literal or quoted identifier changes
// its content, none is lost or added, and their order stays. The one spelling the adapter may change
// is a NUL inside a literal, which it writes as '||char(0)||'. A text that holds that spelling
// already, or a quote that is never closed (no database runs it), is not judged.
#include "SqlDialect.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

const QString NulSpelling = QStringLiteral("'||char(0)||'");

// The quoted pieces of a SQL text ('...', "..." with doubled quotes; [...]), outside comments;
// open tells whether the last one is never closed.
QStringList quotedPieces(const QString& s, bool& open) {
    open = false;
    QStringList out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            while (i < n && s.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            open = true;
            while (j < n) {
                if (s.at(j) == close) {
                    if (close != u']' && j + 1 < n && s.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    open = false;
                    break;
                }
                ++j;
            }
            out << s.mid(i, j - i);
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

void fail(const QString& in, const QString& out, const char* dialect) {
    std::fprintf(stderr, "DialectFuzz (%s): a quoted piece changed\nin:  %s\nout: %s\n", dialect,
                 in.toUtf8().constData(), out.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString in = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (in.contains(NulSpelling))
        return 0;
    bool open = false;
    const QStringList expected = quotedPieces(in, open);
    if (open)
        return 0;
    for (const TSqlDialect dialect : {TSqlDialect::SqlServer, TSqlDialect::Db2}) {
        const TAdaptedSql a = AdaptSql(in, dialect);
        // Each part is read on its own, as the host runs it.
        QStringList got;
        for (const QString& part : {a.Condition, a.Sql, a.ElseSql}) {
            QString p = part;
            p.replace(NulSpelling, QString(QChar(0)));
            got << quotedPieces(p, open);
        }
        if (got != expected)
            fail(in, a.Condition + QLatin1Char('\n') + a.Sql + QLatin1Char('\n') + a.ElseSql,
                 dialect == TSqlDialect::SqlServer ? "SQLSERVER" : "DB2");
    }
    return 0;
}
