#pragma once
// Answers a modal dialog the code under test opens and waits in: a timer polls
// for the dialog and acts on it inside the dialog's own loop.
#include "Photo.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

// Runs act once on the first modal dialog of class T to appear within about
// `essais` × 20 ms; the caller stops the returned timer when it did not come.
template <class T>
QPointer<QTimer> quandModal(std::function<void(T*)> act, int essais = 250)
{
    auto* timer = new QTimer;
    auto fois = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, fois, essais] {
        if (T* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            photo(d);
            act(d);
        } else if (++*fois > essais) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
    return timer;
}

inline void arreter(const QPointer<QTimer>& timer)
{
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
}
