/*
 * Implements the conversions and number formatting declared in SysUtils.h, always with "." as the
 * decimal separator. Integers are scanned by hand. Floats are checked by hand, then parsed with
 * std::from_chars. Floats are written from the 15-significant-digit scientific text of
 * std::to_chars. Each StrTo* and *Def function wraps a TryStrTo* function, raising EConvertError
 * or returning the default when it fails. FloatToStr and FormatFloat each split that text into
 * digits and a decimal exponent, then lay out the result themselves.
 */
#include "SysUtils.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

void Abort() {
    // EAbort derives from Exception, so a handler that catches Exception also catches this.
    throw EAbort();
}

namespace {

bool isBlank(QChar c) {
    // Compares UTF-16 code units, so only 0x00..0x20 count as blank; a non-breaking space (0xA0)
    // is kept.
    return c.unicode() <= 0x20;
}

QString convertMessage(const QString& s, const char* what) {
    return QStringLiteral("'%1' is not a valid %2").arg(s, QLatin1String(what));
}

} // namespace

// Scans once, building the magnitude in an unsigned 64-bit value and applying the sign at the end;
// value is written only on success. Only ' ' is skipped in front, and any character after the
// digits, trailing blanks included, makes the parse fail.
bool TryStrToInt64(const QString& s, qint64& value) {
    int i = 0;
    const int n = s.size();
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    // The hex prefix comes after the sign, so "-$FF" gives -255, while "$" or "0x" alone fails at
    // the next check.
    if (i < n && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0') &&
               (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    quint64 acc = 0;
    // A negative number may reach one more than qint64's maximum: "-9223372036854775808" is
    // accepted, "9223372036854775808" is not.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; i < n; ++i) {
        // Only ASCII digits count, and ASCII letters a-f/A-F count only in base 16; anything else
        // gives -1 and fails the parse.
        const int d = s[i].isDigit() && s[i].unicode() < 128 ? s[i].unicode() - '0'
                      : (base == 16 && s[i].unicode() < 128 && std::isxdigit(s[i].unicode()))
                          ? (std::tolower(s[i].unicode()) - 'a' + 10)
                          : -1;
        if (d < 0 || d >= base)
            return false;
        // Checked before multiplying, so acc * base + d never passes limit and the unsigned
        // accumulator never wraps.
        if (acc > (limit - quint64(d)) / quint64(base))
            return false;
        acc = acc * quint64(base) + quint64(d);
    }
    // 0 - acc wraps in unsigned arithmetic to the two's-complement pattern of the negative value,
    // which also covers the minimum, whose magnitude no positive qint64 holds.
    value = negative ? qint64(0 - acc) : qint64(acc);
    return true;
}

bool TryStrToInt(const QString& s, int& value) {
    qint64 v = 0;
    // The range is checked after the 64-bit parse, so "3000000000" fails here instead of wrapping.
    if (!TryStrToInt64(s, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = int(v);
    return true;
}

int StrToInt(const QString& s) {
    int v = 0;
    if (!TryStrToInt(s, v))
        throw EConvertError(convertMessage(s, "integer value"));
    return v;
}

qint64 StrToInt64(const QString& s) {
    qint64 v = 0;
    if (!TryStrToInt64(s, v))
        throw EConvertError(convertMessage(s, "integer value"));
    return v;
}

int StrToIntDef(const QString& s, int def) {
    int v = 0;
    return TryStrToInt(s, v) ? v : def;
}

qint64 StrToInt64Def(const QString& s, qint64 def) {
    qint64 v = 0;
    return TryStrToInt64(s, v) ? v : def;
}

QString IntToStr(qint64 value) {
    return QString::number(value);
}

bool TryStrToFloat(const QString& s, double& value) {
    // Unlike the integer scan, blanks on both sides are trimmed.
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    // Only plain decimal notation: digits, one ".", an optional exponent; no hex, inf or nan.
    int i = 0;
    const int n = t.size();
    // The scan accepts "5.", ".5" and "1e3" but rejects "." and "1e", and the number must fill the
    // whole trimmed text.
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))
        ++i;
    int digits = 0;
    while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        int expDigits = 0;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    QByteArray latin = t.toLatin1();
    // std::from_chars takes a leading '-' but not '+', so a '+' the scan accepted is dropped here.
    if (latin.startsWith('+'))
        latin.remove(0, 1);
    // from_chars ignores the process locale, which Qt sets from the environment.
    double v = 0;
    const auto [end, ec] = std::from_chars(latin.constData(), latin.constData() + latin.size(), v);
    // A value beyond the range of a double, such as "1e400", is rejected through the error code or
    // the finiteness test.
    if (ec != std::errc() || end != latin.constData() + latin.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloat(const QString& s) {
    double v = 0;
    if (!TryStrToFloat(s, v))
        throw EConvertError(convertMessage(s, "floating point value"));
    return v;
}

double StrToFloatDef(const QString& s, double def) {
    double v = 0;
    return TryStrToFloat(s, v) ? v : def;
}

namespace {

// The decimal digits of |value| rounded to 15 significant digits, and the decimal exponent:
// value = 0.d1d2d3... x 10^exponent. Zero gives no digits.
struct Decimal {
    QByteArray digits;
    int exponent = 0;
    bool negative = false;
};

// Writes |value| with 14 digits after the point, which is 15 significant digits rounded by
// to_chars, then removes the point and the trailing zeros. The exponent moves up by one for the
// 0.ddd form: 123.45 gives "1.23450000000000e+02", so digits "12345" and exponent 3.
Decimal toDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    // buf = "d.dddddddddddddde+XX", whatever the process locale
    QByteArray s(buf, end - buf);
    const int e = s.indexOf('e');
    QByteArray mant = s.left(e);
    mant.remove(1, 1);
    d.exponent = std::atoi(s.constData() + e + 1) + 1;
    while (mant.endsWith('0'))
        mant.chop(1);
    d.digits = mant;
    return d;
}

} // namespace

// Plain notation is used for decimal exponents -3..15, so magnitudes from 0.0001 up to below 1E15;
// other values are written in scientific notation. For example, 1e20 (exponent 21) gives "1E20",
// 1e-5 (exponent -4) gives "1E-5", and 0.0001 (exponent -3) gives "0.0001".
QString FloatToStr(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    Decimal d = toDecimal(value);
    // Zero is written without a sign, negative zero included.
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    const int n = d.digits.size();
    if (d.exponent > 15 || d.exponent < -3) {
        out += QLatin1Char(d.digits[0]);
        if (n > 1) {
            out += QLatin1Char('.');
            out += QString::fromLatin1(d.digits.mid(1));
        }
        out += QLatin1Char('E');
        out += QString::number(d.exponent - 1);
        return out;
    }
    // The digits follow "0." and -exponent zeros: 0.00123 (digits "123", exponent -2) gives
    // "0.00123".
    if (d.exponent <= 0) {
        out += QStringLiteral("0.");
        out += QString(-d.exponent, QLatin1Char('0'));
        out += QString::fromLatin1(d.digits);
        return out;
    }
    // All the digits are integer digits, so zeros fill up to the exponent: 1200 (digits "12",
    // exponent 4) gives "1200".
    if (n <= d.exponent) {
        out += QString::fromLatin1(d.digits);
        out += QString(d.exponent - n, QLatin1Char('0'));
        return out;
    }
    out += QString::fromLatin1(d.digits.left(d.exponent));
    out += QLatin1Char('.');
    out += QString::fromLatin1(d.digits.mid(d.exponent));
    return out;
}

// The mask gives three counts: '0's before the point (minimum integer digits), '0's after it
// (required decimals) and '#'s after it (optional decimals). Any other character, a second '.', or
// a '#' before the point is ignored. The digits are rounded to required plus optional decimals,
// trailing fraction zeros fall away, and zeros pad the fraction back to the required count.
QString FormatFloat(const QString& mask, double value) {
    if (!std::isfinite(value))
        return FloatToStr(value);
    // Grids format every cell through here: the digits stay in local buffers, no text is built twice.
    qsizetype n = mask.size();
    const bool percent = n > 0 && mask[n - 1] == QLatin1Char('%'); // plain text: the value is not scaled
    if (percent)
        --n;
    int required = 0, optional = 0, minIntDigits = 0;
    bool fraction = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('.') && !fraction)
            fraction = true;
        else if (c == QLatin1Char('0'))
            ++(fraction ? required : minIntDigits);
        else if (c == QLatin1Char('#') && fraction)
            ++optional;
    }

    // The 15 significant digits without trailing zeros; value = 0.digits x 10^exponent.
    char digits[17];
    int count = 0;
    int exponent = 0;
    const bool negative = std::signbit(value);
    if (value != 0) {
        char buf[32];
        const auto [end, ec] =
            std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
        // buf = "d.dddddddddddddde+XX", whatever the process locale
        const char* e = std::find(buf, end, 'e');
        // The digits fill slots 1..15 of digits, leaving slot 0 free for a carry.
        for (const char* c = buf; c < e; ++c)
            if (*c != '.')
                digits[1 + count++] = *c;
        // std::from_chars does not take a '+' sign, so it is stepped over before the exponent is
        // read.
        const char* x = e + 1 < end && e[1] == '+' ? e + 2 : e + 1;
        std::from_chars(x, end, exponent);
        ++exponent;
        while (count > 0 && digits[count] == '0')
            --count;
    }
    char* d = digits + 1; // one place in front for a carry
    // Rounds half away from zero to the mask's decimals.
    const int keep = exponent + required + optional;
    if (keep < count) {
        // The first digit lies past the place after the last allowed decimal, so the value is
        // below half of that decimal and rounds to zero: 0.0006 with "0.00" keeps no digits.
        if (keep < 0) {
            count = 0;
        } else {
            const bool up = d[keep] >= '5';
            count = keep;
            if (up) {
                int i = keep - 1;
                // Nines turn to zeros as the carry moves left: 0.996 with "0.00" ends as digits
                // "1" with exponent 1, written "1.00".
                while (i >= 0 && d[i] == '9')
                    d[i--] = '0';
                if (i < 0) {
                    --d;
                    d[0] = '1';
                    ++count;
                    ++exponent;
                } else {
                    ++d[i];
                }
            }
            while (count > 0 && d[count - 1] == '0')
                --count;
        }
    }

    // intCount integer digits are written, digits past count as '0', with minIntDigits padding
    // zeros in front. The fraction is leading zeros, then the digits after the integer ones: with
    // "#.##", 0.5 gives ".5".
    const int intCount = count > 0 && exponent > 0 ? exponent : 0;
    const int leading = count > 0 && exponent < 0 ? -exponent : 0; // zeros before the digits of a fraction
    const int fromDigit = count > 0 && exponent > 0 ? std::min(exponent, count) : 0;
    int fracCount = count > 0 ? leading + count - fromDigit : 0;
    // The fraction's last digit is never '0' here, so only padding can add zeros at its end.
    if (fracCount < required)
        fracCount = required;
    QString out;
    out.reserve((negative ? 1 : 0) + std::max(intCount, minIntDigits) + 1 + fracCount + 1);
    // A value that rounded to zero is written without '-', so -0.001 with "0.00" gives "0.00".
    if (negative && count > 0)
        out += QLatin1Char('-');
    for (int i = intCount; i < minIntDigits; ++i)
        out += QLatin1Char('0');
    for (int i = 0; i < intCount; ++i)
        out += QLatin1Char(i < count ? d[i] : '0');
    if (fracCount > 0) {
        out += QLatin1Char('.');
        int written = 0;
        for (int i = 0; i < leading; ++i, ++written)
            out += QLatin1Char('0');
        for (int i = fromDigit; i < count; ++i, ++written)
            out += QLatin1Char(d[i]);
        for (; written < fracCount; ++written)
            out += QLatin1Char('0');
    }
    if (percent)
        out += QLatin1Char('%');
    return out;
}

QString TrimLeft(const QString& s) {
    int i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.mid(i);
}

QString TrimRight(const QString& s) {
    int n = s.size();
    while (n > 0 && isBlank(s[n - 1]))
        --n;
    return s.left(n);
}

QString Trim(const QString& s) {
    return TrimRight(TrimLeft(s));
}
