// The media tests' base: the Polish texts in the table (refusals are compared with them) and
// a folder for fixtures.
#pragma once

#include "base/core/TextTable.h"
#include "media/core/FrameSource.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override { TTranslator::InitializeLanguage(Polski); }

    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(dir.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    static FrameSourceOptions at(int w, int h) {
        FrameSourceOptions o;
        o.display = QSize(w, h);
        return o;
    }

    TempDir dir;
};
