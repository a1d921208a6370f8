#pragma once

#include "../ViewerUiTest.h"

#include "DataSource.h"
#include "MessageBoxes.h"
#include "PreviewScreenRM.h"
#include "ShellSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace rm::viewer::test {

// The viewer's main window as the program starts it, in a temporary current
// folder, with scripted boxes and dialogs.
struct WindowRig {
    void start() {
        window = std::make_unique<TPreviewScreenRM>();
        delivered.emplace(window->PreviewEngine());
        delivered->listen();
        window->Startup();
        window->show();
        settle();
    }
    void stop() {
        window->close();
        delivered.reset();
        window.reset();
        settle();
    }
    // Waits until all is at rest: the worker has no job and the window's
    // components have taken every broadcast.
    void waitUntilAtRest() {
        ASSERT_TRUE(processEventsUntil(
            [&] { return window->DataSource().WorkerIdle() && delivered->allTaken(); }, 30000));
    }

    QApplication& app = widgetTestApp();
    ScriptedMessages messages;
    ScriptedShell desktop;
    TempCurrentFolder folder;
    std::unique_ptr<TPreviewScreenRM> window;
    std::optional<DeliveredCount> delivered;  // of the window's engine
};

} // namespace rm::viewer::test
