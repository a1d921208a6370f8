/*
 * Three waits for a test's thread. One processes the application's events in slices of at most 5
 * ms and the other sleeps a millisecond between checks, until a condition holds or a limit passes.
 * settle processes events for a fixed time with no condition.
 */
#include "EventWaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

bool processEventsUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The condition is checked before the limit, so one that already holds returns true even
        // with a limit of 0.
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool pollUntil(const std::function<bool()>& done, int limitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
