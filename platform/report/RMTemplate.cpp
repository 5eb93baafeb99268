/*
 * Reads and writes report templates as line-based text, and wraps that text as hex for storage.
 * Parse checks a header line, then tokenizes each further line into a keyword, key=value pairs and
 * bare flags, building the page, variables, bands and their text and line objects. The helpers
 * throw a line-local error, which Parse turns into ERMReportError with the line number. Write
 * emits the same syntax and leaves out settings equal to the defaults, so Parse can read its
 * output back. ToHex and FromHex convert between the text and the uppercase hex of its UTF-8
 * bytes, ended by '#'.
 */
#include "RMTemplate.h"

#include "RMMessages.h"

#include <QStringDecoder>

#include <functional>

namespace {

const QString Magic = QStringLiteral("RMREPORT 1");

struct TBandName {
    TRMBandType Type;
    const char* Name;
};
// Maps each band type to the word written after Band; Parse and Write both use this table, so a
// type missing here cannot be read or written by name.
const TBandName BandNames[] = {
    {TRMBandType::ReportTitle, "ReportTitle"}, {TRMBandType::PageHeader, "PageHeader"},
    {TRMBandType::MasterData, "MasterData"},   {TRMBandType::Summary, "Summary"},
    {TRMBandType::PageFooter, "PageFooter"},
};

QString BandTypeName(TRMBandType type) {
    for (const auto& b : BandNames)
        if (b.Type == type)
            return QLatin1String(b.Name);
    return QString();
}

// One line: a keyword, then words, key=value and key="quoted \"text\"" items.
struct TLine {
    QString Keyword;
    QMap<QString, QString> Values;
    QStringList Flags;
};

// Thrown by the line helpers and caught only in Parse, which adds the line number.
class TLineError {
public:
    QString Text;
};

[[noreturn]] void Fail(const QString& text) {
    throw TLineError{text};
}

QString ReadQuoted(const QString& s, int& i) {
    QString out;
    ++i; // opening quote
    while (i < s.size()) {
        const QChar c = s[i++];
        if (c == QLatin1Char('"'))
            return out;
        if (c == QLatin1Char('\\')) {
            if (i >= s.size())
                break;
            const QChar e = s[i++];
            out += e == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : e;
        } else {
            out += c;
        }
    }
    Fail(QStringLiteral("引号未闭合"));
}

// Example: Text x=1 text="a \"b\"" bold gives the keyword Text, the values x=1 and text=a "b", and
// the flag bold. A key given twice, an '=' with no name, or a stray quote fails. An unquoted value
// runs up to the next space.
TLine Tokenize(const QString& s) {
    TLine line;
    int i = 0;
    bool first = true;
    while (true) {
        while (i < s.size() && s[i].isSpace())
            ++i;
        if (i >= s.size())
            break;
        QString word;
        while (i < s.size() && !s[i].isSpace() && s[i] != QLatin1Char('=') && s[i] != QLatin1Char('"'))
            word += s[i++];
        if (first) {
            if (word.isEmpty())
                Fail(QStringLiteral("缺少关键字"));
            line.Keyword = word;
            first = false;
            continue;
        }
        if (i < s.size() && s[i] == QLatin1Char('=')) {
            ++i;
            QString value;
            if (i < s.size() && s[i] == QLatin1Char('"'))
                value = ReadQuoted(s, i);
            else
                while (i < s.size() && !s[i].isSpace())
                    value += s[i++];
            if (word.isEmpty())
                Fail(QStringLiteral("“=”前缺少名称"));
            if (line.Values.contains(word))
                Fail(QStringLiteral("“%1”重复").arg(word));
            line.Values.insert(word, value);
        } else if (!word.isEmpty()) {
            line.Flags << word;
        } else {
            // Reached when the word is empty and no '=' follows, which leaves only a quote at
            // s[i].
            Fail(QStringLiteral("多余的“%1”").arg(s[i]));
        }
    }
    return line;
}

// A missing key returns def unless it is required. A present value that does not convert, or
// converts to infinity or NaN, fails rather than falling back to def.
double Number(const TLine& line, const char* name, double def, bool required = false) {
    const QString key = QString::fromLatin1(name);
    if (!line.Values.contains(key)) {
        if (required)
            Fail(QStringLiteral("缺少%1").arg(key));
        return def;
    }
    double v;
    if (!TryStrToFloat(line.Values.value(key), v) || !qIsFinite(v))
        Fail(QStringLiteral("%1不是数字：%2").arg(key, line.Values.value(key)));
    return v;
}

QStringList Names(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

// Any key or flag outside the allowed lists fails, so misspelt settings are reported instead of
// ignored.
void CheckKnown(const TLine& line, const QStringList& keys, const QStringList& flags) {
    for (auto it = line.Values.cbegin(); it != line.Values.cend(); ++it)
        if (!keys.contains(it.key()))
            Fail(QStringLiteral("未知的设置“%1”").arg(it.key()));
    for (const QString& f : line.Flags)
        if (!flags.contains(f))
            Fail(QStringLiteral("未知的设置“%1”").arg(f));
}

// Inverse of ReadQuoted: quotes and backslashes get a backslash, and newlines become \n, so each
// line holds one template line.
QString Quote(const QString& s) {
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString Num(double v) {
    // Twelve significant digits in 'g' form, so values such as 210 are written without trailing
    // zeros.
    return QString::number(v, 'g', 12);
}

const QString FrameLetters = QStringLiteral("ltrb");

// Each letter sets the bit at its position in ltrb: "lb" gives 1 | 8 = 9. Letters may repeat; any
// other character fails.
int ParseFrame(const QString& s) {
    if (s == QLatin1String("all"))
        return frAll;
    if (s == QLatin1String("none"))
        return 0;
    int frame = 0;
    for (const QChar c : s) {
        const int i = FrameLetters.indexOf(c);
        if (i < 0)
            Fail(QStringLiteral("frame只能由l、t、r、b组成：%1").arg(s));
        frame |= 1 << i;
    }
    return frame;
}

// Writes the set bits as letters in ltrb order, so 9 gives "lb"; frame=none is never written,
// because Write omits a zero frame.
QString WriteFrame(int frame) {
    if (frame == frAll)
        return QStringLiteral("all");
    QString s;
    for (int i = 0; i < 4; ++i)
        if (frame & (1 << i))
            s += FrameLetters[i];
    return s;
}

// Missing settings default to left and vertically centred, matching what WriteObject leaves out.
Qt::Alignment ParseAlign(const TLine& line) {
    Qt::Alignment a;
    const QString h = line.Values.value(QStringLiteral("align"), QStringLiteral("left"));
    if (h == QLatin1String("left"))
        a = Qt::AlignLeft;
    else if (h == QLatin1String("center"))
        a = Qt::AlignHCenter;
    else if (h == QLatin1String("right"))
        a = Qt::AlignRight;
    else
        Fail(QStringLiteral("align只能是left、center或right：%1").arg(h));
    const QString v = line.Values.value(QStringLiteral("valign"), QStringLiteral("center"));
    if (v == QLatin1String("top"))
        a |= Qt::AlignTop;
    else if (v == QLatin1String("center"))
        a |= Qt::AlignVCenter;
    else if (v == QLatin1String("bottom"))
        a |= Qt::AlignBottom;
    else
        Fail(QStringLiteral("valign只能是top、center或bottom：%1").arg(v));
    return a;
}

void ParseText(const TLine& line, TRMObject& o) {
    CheckKnown(line,
               Names({"name", "x", "y", "w", "h", "text", "format", "align", "valign", "font", "size",
                      "frame", "linewidth"}),
               Names({"bold", "italic", "underline", "wrap"}));
    o.Kind = TRMObjectKind::Text;
    o.Name = line.Values.value(QStringLiteral("name"));
    // All four numbers are required, and a zero or negative size fails.
    o.Rect = QRectF(Number(line, "x", 0, true), Number(line, "y", 0, true), Number(line, "w", 0, true),
                    Number(line, "h", 0, true));
    if (o.Rect.width() <= 0 || o.Rect.height() <= 0)
        Fail(QStringLiteral("w和h必须大于0"));
    o.Text = line.Values.value(QStringLiteral("text"));
    o.DisplayFormat = line.Values.value(QStringLiteral("format"));
    o.Align = ParseAlign(line);
    o.WordWrap = line.Flags.contains(QStringLiteral("wrap"));
    // Without a font setting, the name of a default TRMObject is kept.
    if (line.Values.contains(QStringLiteral("font")))
        o.Font.Name = line.Values.value(QStringLiteral("font"));
    o.Font.Size = Number(line, "size", o.Font.Size);
    if (o.Font.Size <= 0)
        Fail(QStringLiteral("size必须大于0"));
    o.Font.Bold = line.Flags.contains(QStringLiteral("bold"));
    o.Font.Italic = line.Flags.contains(QStringLiteral("italic"));
    o.Font.Underline = line.Flags.contains(QStringLiteral("underline"));
    o.Frame = ParseFrame(line.Values.value(QStringLiteral("frame"), QStringLiteral("none")));
    o.LineWidth = Number(line, "linewidth", o.LineWidth);
}

void ParseLineObject(const TLine& line, TRMObject& o) {
    CheckKnown(line, Names({"name", "x1", "y1", "x2", "y2", "width"}), Names({}));
    o.Kind = TRMObjectKind::Line;
    o.Name = line.Values.value(QStringLiteral("name"));
    // The rectangle is built from the two end points as given, so WriteObject reads them back
    // through left, top, right and bottom.
    o.Rect = QRectF(QPointF(Number(line, "x1", 0, true), Number(line, "y1", 0, true)),
                    QPointF(Number(line, "x2", 0, true), Number(line, "y2", 0, true)));
    o.LineWidth = Number(line, "width", o.LineWidth);
}

QString WriteObject(const TRMObject& o) {
    // A default-constructed object gives the values to leave out, so only settings that differ are
    // written.
    const TRMObject def;
    QStringList parts;
    if (o.Kind == TRMObjectKind::Line) {
        parts << QStringLiteral("  Line");
        if (!o.Name.isEmpty())
            parts << QStringLiteral("name=") + Quote(o.Name);
        parts << QStringLiteral("x1=") + Num(o.Rect.left()) << QStringLiteral("y1=") + Num(o.Rect.top())
              << QStringLiteral("x2=") + Num(o.Rect.right()) << QStringLiteral("y2=") + Num(o.Rect.bottom());
        if (o.LineWidth != def.LineWidth)
            parts << QStringLiteral("width=") + Num(o.LineWidth);
        return parts.join(QLatin1Char(' '));
    }
    parts << QStringLiteral("  Text");
    if (!o.Name.isEmpty())
        parts << QStringLiteral("name=") + Quote(o.Name);
    parts << QStringLiteral("x=") + Num(o.Rect.x()) << QStringLiteral("y=") + Num(o.Rect.y())
          << QStringLiteral("w=") + Num(o.Rect.width()) << QStringLiteral("h=") + Num(o.Rect.height());
    if (o.Align & Qt::AlignHCenter)
        parts << QStringLiteral("align=center");
    else if (o.Align & Qt::AlignRight)
        parts << QStringLiteral("align=right");
    if (o.Align & Qt::AlignTop)
        parts << QStringLiteral("valign=top");
    else if (o.Align & Qt::AlignBottom)
        parts << QStringLiteral("valign=bottom");
    if (o.Font.Name != def.Font.Name)
        parts << QStringLiteral("font=") + Quote(o.Font.Name);
    if (o.Font.Size != def.Font.Size)
        parts << QStringLiteral("size=") + Num(o.Font.Size);
    if (o.Font.Bold)
        parts << QStringLiteral("bold");
    if (o.Font.Italic)
        parts << QStringLiteral("italic");
    if (o.Font.Underline)
        parts << QStringLiteral("underline");
    if (o.WordWrap)
        parts << QStringLiteral("wrap");
    if (o.Frame)
        parts << QStringLiteral("frame=") + WriteFrame(o.Frame);
    if (o.LineWidth != def.LineWidth)
        parts << QStringLiteral("linewidth=") + Num(o.LineWidth);
    if (!o.DisplayFormat.isEmpty())
        parts << QStringLiteral("format=") + Quote(o.DisplayFormat);
    // text is always written, even when empty, and comes last on the line.
    parts << QStringLiteral("text=") + Quote(o.Text);
    return parts.join(QLatin1Char(' '));
}

} // namespace

TRMBand* TRMTemplate::FindBand(TRMBandType type) {
    for (auto& b : Bands)
        if (b.Type == type)
            return &b;
    return nullptr;
}

const TRMBand* TRMTemplate::FindBand(TRMBandType type) const {
    // Shares the lookup with the non-const overload; the result is returned as const.
    return const_cast<TRMTemplate*>(this)->FindBand(type);
}

namespace RMTemplateCodec {

TRMTemplate Parse(const QString& text) {
    // Lines are split on '\n' only; trimmed() removes a trailing '\r' from each.
    const QStringList lines = text.split(QLatin1Char('\n'));
    TRMTemplate report;
    int first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty())
        ++first;
    // Blank lines may come before the header, which must equal Magic after trimming; anything else
    // is not a template.
    if (first >= lines.size() || lines[first].trimmed() != Magic)
        throw ERMReportError(RMMessages::NotTemplate);
    for (int n = first + 1; n < lines.size(); ++n) {
        const QString s = lines[n].trimmed();
        // Blank lines and lines starting with '#' are skipped anywhere after the header.
        if (s.isEmpty() || s.startsWith(QLatin1Char('#')))
            continue;
        try {
            const TLine line = Tokenize(s);
            const QString& k = line.Keyword;
            if (k == QLatin1String("Title")) {
                CheckKnown(line, Names({"text"}), Names({}));
                report.Title = line.Values.value(QStringLiteral("text"));
            } else if (k == QLatin1String("Page")) {
                CheckKnown(line, Names({"width", "height", "left", "top", "right", "bottom"}),
                           Names({"landscape"}));
                TRMPage& p = report.Page;
                p.Width = Number(line, "width", p.Width);
                p.Height = Number(line, "height", p.Height);
                p.MarginLeft = Number(line, "left", p.MarginLeft);
                p.MarginTop = Number(line, "top", p.MarginTop);
                p.MarginRight = Number(line, "right", p.MarginRight);
                p.MarginBottom = Number(line, "bottom", p.MarginBottom);
                p.Landscape = line.Flags.contains(QStringLiteral("landscape"));
                // Width and height must be positive, margins not negative, and each margin pair
                // smaller than its side: a 210 mm width with margins of 100 and 110 fails.
                if (p.Width <= 0 || p.Height <= 0 || p.MarginLeft < 0 || p.MarginTop < 0 ||
                    p.MarginRight < 0 || p.MarginBottom < 0 || p.MarginLeft + p.MarginRight >= p.Width ||
                    p.MarginTop + p.MarginBottom >= p.Height)
                    Fail(QStringLiteral("纸张大小或边距不合理"));
            } else if (k == QLatin1String("Variable")) {
                CheckKnown(line, Names({"name", "value"}), Names({}));
                const QString name = line.Values.value(QStringLiteral("name")).trimmed();
                if (name.isEmpty())
                    Fail(QStringLiteral("变量缺少名称"));
                report.Variables.append({name, line.Values.value(QStringLiteral("value"))});
            } else if (k == QLatin1String("Band")) {
                if (line.Flags.size() != 1)
                    Fail(QStringLiteral("Band后须写一个栏目类型"));
                // The band's single flag is passed as allowed here; whether it names a band type
                // is checked by the loop below.
                CheckKnown(line, Names({"name", "height", "dataset", "linecount"}), line.Flags);
                TRMBand band;
                bool found = false;
                for (const auto& b : BandNames)
                    if (line.Flags[0] == QLatin1String(b.Name)) {
                        band.Type = b.Type;
                        found = true;
                    }
                if (!found)
                    Fail(QStringLiteral("未知的栏目类型“%1”").arg(line.Flags[0]));
                // Only one band of each type is accepted.
                if (report.FindBand(band.Type))
                    Fail(QStringLiteral("栏目“%1”重复").arg(line.Flags[0]));
                band.Name = line.Values.value(QStringLiteral("name"));
                band.Height = Number(line, "height", 0, true);
                if (band.Height <= 0)
                    Fail(QStringLiteral("height必须大于0"));
                band.DataSet = line.Values.value(QStringLiteral("dataset"));
                const double count = Number(line, "linecount", 0);
                // Example: linecount=2.5 fails because qRound gives 3; 0 is the default when the
                // setting is absent.
                if (count < 0 || count > 65535 || count != qRound(count))
                    Fail(QStringLiteral("linecount须是0到65535的整数"));
                band.LineCount = quint16(count);
                report.Bands.append(band);
            } else if (k == QLatin1String("Text") || k == QLatin1String("Line")) {
                if (report.Bands.isEmpty())
                    Fail(QStringLiteral("对象须写在Band之后"));
                TRMObject o;
                if (k == QLatin1String("Text"))
                    ParseText(line, o);
                else
                    ParseLineObject(line, o);
                // Objects belong to the most recent Band line above them.
                report.Bands.last().Objects.append(o);
            } else {
                Fail(QStringLiteral("未知的关键字“%1”").arg(k));
            }
        } catch (const TLineError& e) {
            // n + 1 is the 1-based position in the split text, counting any blank lines before the
            // header.
            throw ERMReportError(RMMessages::BadLine.arg(n + 1).arg(e.Text));
        }
    }
    return report;
}

QString Write(const TRMTemplate& report) {
    // Page is written on every call, Title only when non-empty, and each band line is followed by
    // its objects, which is the order Parse needs to attach them.
    QStringList out{Magic};
    if (!report.Title.isEmpty())
        out << QStringLiteral("Title text=") + Quote(report.Title);
    const TRMPage& p = report.Page;
    out << QStringLiteral("Page width=%1 height=%2 left=%3 top=%4 right=%5 bottom=%6%7")
               .arg(Num(p.Width), Num(p.Height), Num(p.MarginLeft), Num(p.MarginTop), Num(p.MarginRight),
                    Num(p.MarginBottom), p.Landscape ? QStringLiteral(" landscape") : QString());
    for (const auto& v : report.Variables)
        out << QStringLiteral("Variable name=%1 value=%2").arg(Quote(v.first), Quote(v.second));
    for (const TRMBand& b : report.Bands) {
        QString line = QStringLiteral("Band ") + BandTypeName(b.Type);
        if (!b.Name.isEmpty())
            line += QStringLiteral(" name=") + Quote(b.Name);
        line += QStringLiteral(" height=") + Num(b.Height);
        if (!b.DataSet.isEmpty())
            line += QStringLiteral(" dataset=") + Quote(b.DataSet);
        if (b.LineCount)
            line += QStringLiteral(" linecount=%1").arg(b.LineCount);
        out << line;
        for (const TRMObject& o : b.Objects)
            out << WriteObject(o);
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString ToHex(const QString& text) {
    // Example: the digits are uppercase and the end mark '#' follows them; FromHex requires that
    // mark.
    return QString::fromLatin1(text.toUtf8().toHex().toUpper()) + QLatin1Char('#');
}

QString FromHex(const QString& hex) {
    QByteArray digits;
    bool ended = false;
    for (int i = 0; i < hex.size(); ++i) {
        const QChar c = hex[i];
        // Anything after the first '#' is ignored.
        if (c == QLatin1Char('#')) {
            ended = true;
            break;
        }
        if (c.isSpace())
            continue; // stored texts may be wrapped
        // The position in the error message is the 1-based index in the input, counting skipped
        // spaces. The unicode() > 127 test keeps non-ASCII characters away from isxdigit.
        if (c.unicode() > 127 || !isxdigit(c.unicode()))
            throw ERMReportError(RMMessages::NotHex.arg(i + 1).arg(c));
        digits += char(c.unicode());
    }
    if (!ended)
        throw ERMReportError(RMMessages::NoEndMark);
    // An odd number of digits cannot form whole bytes, so it is rejected rather than padded.
    if (digits.size() % 2)
        throw ERMReportError(RMMessages::NotTemplate);
    const QByteArray bytes = QByteArray::fromHex(digits);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are refused instead of being decoded with replacement
    // characters.
    if (utf8.hasError())
        throw ERMReportError(RMMessages::NotTemplate);
    return text;
}

} // namespace RMTemplateCodec
