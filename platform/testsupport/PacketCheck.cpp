/*
 * Checks data packets for well-formed XML: XmlFault runs a streaming parser to the end and reports
 * its error with its position, and CheckWrittenPackets hooks it to DataPacketWritten so that a
 * faulty packet adds a test failure.
 */
#include "PacketCheck.h"

#include "DataPacket.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

QString XmlFault(const QByteArray& packet) {
    QXmlStreamReader xml(packet);
    while (!xml.atEnd())
        xml.readNext();
    if (!xml.hasError())
        return QString();
    return QStringLiteral("%1 (line %2, column %3)")
        .arg(xml.errorString())
        .arg(xml.lineNumber())
        .arg(xml.columnNumber());
}

void CheckWrittenPackets() {
    DataPacketWritten = [](const QByteArray& packet) {
        const QString fault = XmlFault(packet);
        if (!fault.isEmpty())
            ADD_FAILURE() << "a written packet is no well-formed XML: " << fault.toStdString() << "\n"
                          << packet.left(2000).toStdString();
    };
}
