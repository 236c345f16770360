#pragma once

// Where tests write images for people to look at: $TARNWICK_TEST_ARTIFACTS, else test-artifacts/ in
// the working directory. Made when missing.
#include <QDir>
#include <QString>
#include <cstdlib>

namespace tarnwick::testing {

inline QString artifactsDirectory()
{
    const char* configured = std::getenv("TARNWICK_TEST_ARTIFACTS");
    const QString path = configured && *configured ? QString::fromLocal8Bit(configured)
                                                   : QDir::current().filePath("test-artifacts");
    QDir().mkpath(path);
    return path;
}

} // namespace tarnwick::testing
