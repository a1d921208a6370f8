#pragma once

#include <functional>

// Waits of a test's threads. A test waits for what it can
// observe (a count, a flag, a notice), with a generous limit that fails the
// test when it runs out; never for a time before an assertion.

// Processes events until `done` holds; false when `limitMs` milliseconds
// passed first.
bool processEventsUntil(const std::function<bool()>& done, int limitMs = 20000);

// For a thread without an event loop: checks `done` every millisecond until
// it holds; false when `limitMs` milliseconds passed first.
bool pollUntil(const std::function<bool()>& done, int limitMs = 20000);

// Processes events for `ms` milliseconds, so that what is queued (and what it
// queues in turn) runs. Not a wait before an assertion.
void settle(int ms = 50);
