// What the dialog tests share: finding a label by its text, and acting on
// a modal dialog once it is up.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tazel::test {

inline bool HasLabel(const QWidget& w, const char* text) {
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8(text)) return true;
    return false;
}

// Runs `act` on the dialog of type D once it is up.
template <class D>
void WhenShown(std::function<void(D&)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

}  // namespace tazel::test
