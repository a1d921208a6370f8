#pragma once

#include "../widgets/WidgetTestApp.h"

#include "EventWaits.h"
#include "PreviewEngine.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>

namespace rm::viewer::test {

// Worker broadcasts reach user-interface listeners through the event loop,
// as in the program.
inline void postToUiThread(TPreviewEnginePelkRM& engine) {
    engine.SetUiPoster([](std::function<void()> work) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
    });
}

} // namespace rm::viewer::test
