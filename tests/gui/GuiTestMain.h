#pragma once
// Window tests run offscreen; this helper answers the next modal box or dialog.
#include "Photo.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vxtest {

// Runs `act` on the first modal widget that appears (polling), once.
inline void whenModal(std::function<void(QWidget*)> act, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, elapsed, timeoutMs] {
        *elapsed += 20;
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            photo(w);
            act(w);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

} // namespace vxtest
