#pragma once
// The module's ini file in a temporary folder where it cannot be written: a read-only file in a
// read-only folder, or, where permissions do not stop this process (root), a folder in its place.
#include "Forms.h"
#include "IniFiles.h"
#include "MessageSink.h"
#include "ModalDriver.h"
#include "UnitBaseForm.h"
#include "global.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

class TUnwritableIni {
public:
    TUnwritableIni() {
        SetHostProgramFolderOverride(FDir.path() + QLatin1Char('/'));
        Path = IniFilePath(IniFileName, QString());
        QFile f(Path);
        if (f.open(QIODevice::WriteOnly))
            f.write("[Other]\r\nk=1\r\n");
        f.close();
        QFile::setPermissions(Path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::ExeOwner);
        if (::access(QFile::encodeName(Path).constData(), W_OK) == 0) {
            QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::remove(Path);
            QDir().mkdir(Path);
        }
    }
    ~TUnwritableIni() {
        QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner);
        SetHostProgramFolderOverride(QString());
    }

    // Closes the form as a handler would and expects one box about the settings, the form gone and
    // the host told.
    static void ExpectCloseReportedOnce(TFrmBase* form, TModalDriver& boxes, const TMessageSink& sink) {
        QPointer<TFrmBase> open(form);
        ASSERT_NE(form, nullptr);
        boxes.Then(TModalDriver::Accept());
        GuardEvent(form, [form] { form->Close(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().Text.startsWith(QStringLiteral("保存设置失败: ")))
            << boxes.Last().Text.toStdString();
        EXPECT_EQ(boxes.Last().Caption, QStringLiteral("错误"));
        EXPECT_TRUE(open.isNull());
        EXPECT_EQ(sink.Count(WM_FORMCLOSED), 1);
    }

    QString Path;

private:
    QTemporaryDir FDir;
};
