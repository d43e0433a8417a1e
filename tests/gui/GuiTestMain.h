#pragma once
// Window tests run offscreen; this helper answers the next modal box or dialog.
#include "ModalWatch.h"
#include "Photo.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <source_location>

namespace vxtest {

// Runs `act` once on the first modal widget that appears, however late it
// comes (ModalWatch.h). `timeoutMs` is no limit any more: the wait is on real
// time, up to modalLimit(), and a box that never comes fails the test.
inline void whenModal(std::function<void(QWidget*)> act, [[maybe_unused]] int timeoutMs = 5000,
                      std::source_location where = std::source_location::current())
{
    watchModal([](QWidget*) { return true; }, std::move(act), "modal box", where);
}

} // namespace vxtest
