#pragma once

#include "EventWaits.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "ShellSeams.h"
#include "TempFolder.h"
#include "ui_MainForm.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The application every window test runs in (off-screen platform); it lives
// until the process ends.
inline QApplication& windowTestApp() {
    static int argc = 1;
    static char name[] = "recorder_windows_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// A fresh current folder for one test (settings files land there), with an
// empty "nodriver" folder the driver component is pointed at, so the
// recorder runs in demo mode. Message boxes and the shell are scripted.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        windowTestApp();
        std::filesystem::create_directory(noDriverFolder());
        messages.setDefaultAnswer(rm::MsgResult::Yes);  // "Continue?" in demo mode
    }
    ~WindowTest() override { form.reset(); }

    std::string noDriverFolder() const { return folder_.file("nodriver"); }
    std::string file(const std::string& name) const { return folder_.file(name); }

    // A window whose driver finds no library (demo mode), started.
    TMainForm& startedDemoWindow() {
        form = std::make_unique<TMainForm>();
        form->Driver().SetLibraryFolder(noDriverFolder());
        form->Scope().Startup();
        return *form;
    }

    // Records every broadcast after the window's own listener (test group 99).
    void recordNotices() {
        TVirtualScopeVornRM* scope = &form->Scope();
        scope->RegisterListener(99, this, [this, scope](TScopeNotifyCode code, int& group) {
            notices.emplace_back(code, group);
            if (code == TScopeNotifyCode::snShutdown)
                scope->UnregisterListener(this);
        });
    }

private:
    TempCurrentFolder folder_;  // the first to come and the last to go

protected:
    rm::ScriptedMessages messages;
    rm::ScriptedShell shell;
    std::unique_ptr<TMainForm> form;
    std::vector<std::pair<TScopeNotifyCode, int>> notices;
};
