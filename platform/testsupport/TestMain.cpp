// The main of every test executable: a QApplication on the offscreen platform, then GoogleTest,
// with every data packet written checked.
#include "PacketCheck.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    CheckWrittenPackets();
    return RUN_ALL_TESTS();
}
