// A temporary folder that tests write into; removed with the object.
#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TempDir {
public:
    TempDir() { EXPECT_TRUE(dir_.isValid()); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

private:
    QTemporaryDir dir_;
};
