#pragma once
// Answers a modal dialog the code under test opens and waits in, from inside
// the dialog's own loop (ModalWatch.h).
#include "ModalWatch.h"
#include "Photo.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <source_location>

// Runs act once on the first modal dialog of class T to appear, however late it
// comes. The caller stops the returned watch with arreter() when the dialog
// need not come; a watch still waiting when the test ends fails it. `essais` is
// no limit any more: the wait is on real time, up to vxtest::modalLimit().
template <class T>
QPointer<QTimer> quandModal(std::function<void(T*)> act, [[maybe_unused]] int essais = 250,
                            std::source_location where = std::source_location::current())
{
    return vxtest::watchModal([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                              [act = std::move(act)](QWidget* w) { act(qobject_cast<T*>(w)); },
                              T::staticMetaObject.className(), where);
}

inline void arreter(const QPointer<QTimer>& timer) { vxtest::stopWatch(timer); }
