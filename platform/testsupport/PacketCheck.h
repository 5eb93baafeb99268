#pragma once
// Every data packet the tests write is read by a strict XML 1.0 parser: a packet that another
// reader of the format would refuse fails the test that wrote it.

#include <QByteArray>
#include <QString>

// The parser's complaint about the packet, or "" when it is well-formed XML 1.0.
QString XmlFault(const QByteArray& packet);
// Has every packet written from now on checked; a fault fails the running test.
void CheckWrittenPackets();
