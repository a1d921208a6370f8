#pragma once

#include "UiCall.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>

// Serves the worker threads' calls onto this (the user-interface) thread
// until `done` holds; false when `limit` passed first. Header-only: it needs
// the platform library, which only the tests of its users link.
inline bool serveUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    rm::UiCall::waitServing([&] { return done() || std::chrono::steady_clock::now() > deadline; });
    QCoreApplication::processEvents();
    return done();
}
