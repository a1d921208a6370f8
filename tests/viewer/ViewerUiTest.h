#pragma once

#include "../widgets/WidgetTestApp.h"

#include "EventWaits.h"
#include "PreviewEngine.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <functional>

namespace rm::viewer::test {

// Worker broadcasts reach user-interface listeners through the event loop,
// as in the program.
inline void postToUiThread(TPreviewEnginePelkRM& engine) {
    engine.SetUiPoster([](std::function<void()> work) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
    });
}

// Counts the broadcasts sent from listen() on and those that reached the
// user-interface thread. Listening after the window components: once it has
// taken as many as were sent, they have taken every one.
class DeliveredCount {
public:
    explicit DeliveredCount(TPreviewEnginePelkRM& engine) : sent_(engine), taken_(engine) {}
    void listen() {
        sent_.listen(TListenerThread::Sender);
        taken_.listen(TListenerThread::UserInterface);
    }
    bool allTaken() const { return taken_.count() == sent_.count(); }

private:
    class Counter : public IEngineListener {
    public:
        explicit Counter(TPreviewEnginePelkRM& engine) : engine_(engine) {}
        ~Counter() { engine_.UnregisterListener(kGroupAll, this); }
        void listen(TListenerThread thread) { engine_.RegisterListener(kGroupAll, this, thread); }
        void EngineNotify(int code, int) override {
            if (code == enShutdown)
                engine_.UnregisterListener(kGroupAll, this);
            ++count_;
        }
        int count() const { return count_; }

    private:
        TPreviewEnginePelkRM& engine_;
        std::atomic<int> count_{0};
    };
    Counter sent_, taken_;
};

} // namespace rm::viewer::test
