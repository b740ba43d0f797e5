#pragma once
// The picture tests' folder, <build>/screenshots, and one widget saved into it.
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace testsupport {

// The folder, made when it is missing.
inline QString ScreenshotFolder() {
    const QString dir = qEnvironmentVariable("OSTREL_BINARY_DIR") + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

// w as it is drawn after a moment to settle, saved as folder/name; failing the test when
// there is no picture or it cannot be written.
inline void SaveScreenshot(QWidget* w, const QString& folder, const char* name) {
    QTest::qWait(200);
    const QImage shot = w->grab().toImage();
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(folder + "/" + name));
}

} // namespace testsupport
