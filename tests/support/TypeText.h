#pragma once
#include <QString>
#include <QtTest>

namespace testsupport {

// Types text as keys: QTest::keyClicks knows ASCII only.
inline void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace testsupport
