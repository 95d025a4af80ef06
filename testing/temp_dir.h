#pragma once

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace brelo::testing {

// A fresh folder for one test, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir() { EXPECT_TRUE(_dir.isValid()) << "cannot create a temporary folder"; }

    QString path() const { return _dir.path(); }
    QString filePath(const QString& name) const { return _dir.filePath(name); }
    std::string stdPath(const std::string& name = {}) const {
        return (name.empty() ? path() : filePath(QString::fromStdString(name))).toStdString();
    }

private:
    QTemporaryDir _dir;
};

}  // namespace brelo::testing
