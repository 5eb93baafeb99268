#pragma once
#include <QDir>
#include <QString>

// The folder where tests leave pictures and files for a person to look at.
inline QString TestArtifactPath(const QString& fileName) {
    QString dir = qEnvironmentVariable("SUBDIST_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + fileName;
}
