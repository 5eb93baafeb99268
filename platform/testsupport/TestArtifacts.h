#pragma once
#include <QDir>
#include <QString>

// The folder where tests leave pictures and files for a person to look at: the build tree's under
// ctest, else one in the temporary folder, so that a test run by hand never writes into the checkout.
inline QString TestArtifactPath(const QString& fileName) {
    QString dir = qEnvironmentVariable("SUBDIST_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/subdist-test-artifacts");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + fileName;
}
