#pragma once
// Pascal-compatible exceptions, conversions and number formatting.
// "." is the decimal separator whatever the process locale.

#include <QString>
#include <QStringList>
#include <exception>

// A text's hash for unordered containers: Qt's own string hash runs on AES instructions, which some
// virtual machines make slower than the scan the container saves.
struct TTextHash {
    size_t operator()(const QString& s) const noexcept {
        size_t h = 1469598103934665603ull;
        for (const QChar c : s)
            h = (h ^ c.unicode()) * 1099511628211ull;
        return h;
    }
};

// Base of every exception the module raises; carries a user-readable message.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A silent abort: ends an event handler without a message.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};
class EConvertError : public Exception {
    using Exception::Exception;
};
class EListError : public Exception {
    using Exception::Exception;
};
class EZeroDivide : public Exception {
    using Exception::Exception;
};
class EDatabaseError : public Exception {
    using Exception::Exception;
};
// A failure reported by an automation (server) object.
class EOleException : public Exception {
public:
    EOleException(QString message, qint32 code) : Exception(std::move(message)), FErrorCode(code) {}
    qint32 ErrorCode() const { return FErrorCode; }

private:
    qint32 FErrorCode;
};

[[noreturn]] void Abort();

// Integer conversions with Val semantics: leading blanks allowed, an optional sign, decimal digits
// or "$"/"0x" hexadecimal, nothing after.
bool TryStrToInt64(const QString& s, qint64& value);
bool TryStrToInt(const QString& s, int& value);
int StrToInt(const QString& s);      // raises EConvertError
qint64 StrToInt64(const QString& s); // raises EConvertError
int StrToIntDef(const QString& s, int def);
qint64 StrToInt64Def(const QString& s, qint64 def);
QString IntToStr(qint64 value);

// Floating-point conversions: blanks around the number allowed, "." as separator, exponent allowed.
bool TryStrToFloat(const QString& s, double& value);
double StrToFloat(const QString& s); // raises EConvertError
double StrToFloatDef(const QString& s, double def);
// General format with 15 significant digits, as the Pascal runtime writes it ("0.1", "1E20", "1E-5").
QString FloatToStr(double value);

// Pascal FormatFloat for the masks this system uses: "0.00", "0.0000", "0.##", "#.##", "0." and "0."
// followed by zeros, with an optional trailing "%" that is copied as it stands (the value is not
// scaled). Rounds half away from zero on the decimal digits; INF and NAN are written as FloatToStr does.
QString FormatFloat(const QString& mask, double value);

// Pascal Trim: removes characters up to and including blank (control characters too).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
