// rmtemplate: turns a readable report template into the stored hexadecimal text and back, so
// templates are edited as text.
//   rmtemplate tohex FILE      checks the template and writes its stored text
//   rmtemplate fromhex FILE    writes the readable template of a stored text ("-": standard input)
#include "RMTemplate.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

QString ReadAll(const QString& name) {
    QFile file;
    const bool ok = name == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                               : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    if (!ok)
        throw Exception(QStringLiteral("cannot read %1").arg(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 3 || (args[1] != QLatin1String("tohex") && args[1] != QLatin1String("fromhex"))) {
        err << "usage: rmtemplate tohex|fromhex FILE\n";
        return 2;
    }
    try {
        const QString text = ReadAll(args[2]);
        if (args[1] == QLatin1String("tohex")) {
            RMTemplateCodec::Parse(text);
            out << RMTemplateCodec::ToHex(text) << '\n';
        } else {
            const QString readable = RMTemplateCodec::FromHex(text);
            RMTemplateCodec::Parse(readable);
            out << readable;
        }
    } catch (const Exception& e) {
        err << e.Message() << '\n';
        return 1;
    }
    return 0;
}
