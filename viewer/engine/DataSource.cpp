/*
 * Takes one data file from opening to its displayed views: engine notices call in, the file is
 * opened, its index is loaded or else built on a worker thread, and then quick, buffer and normal
 * view jobs are queued on that worker. Every job carries the generation current when it was
 * queued, and AbandonJobs raises generation_ and waits for running jobs, so the jobs of an earlier
 * file stop at their next stop check. What a view should cover next is written into its descriptor
 * under descriptorLock_ and copied by the job, while finished points are published under each
 * view's own lock. The ready text with the index notes is kept under readyTextLock_ so each view
 * job can put it back after showing its own caption.
 */
#include "DataSource.h"

#include "IndexBuilder.h"
#include "IndexFileWrapper.h"
#include "LargeFileWrapper.h"
#include "MainBuffer.h"
#include "MessageBoxes.h"
#include "ReplaceFile.h"
#include "Rounding.h"
#include "UiCall.h"
#include "viewer/ViewerStrings.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace rm::viewer {

namespace {

// The system's words for an error number (safe on any thread).
std::string reasonOf(int error) { return std::error_code(error, std::generic_category()).message(); }

// Known open results get their own texts, with file-not-found and path-not-found sharing one; any
// other result shows the prefix and its number, plus a fixed text for EISDIR or EINVAL and the
// system's words otherwise.
std::string openErrorText(int result) {
    using namespace ViewerStrings;
    switch (result) {
    case kOpenSharingViolation: return OpenErrorSharingViolation;
    case kOpenFileNotFound:
    case kOpenPathNotFound: return OpenErrorFileNotFound;
    case kOpenFileEmpty: return OpenErrorFileEmpty;
    default: break;
    }
    // The number as the user has always seen it, and what it means.
    const std::string code = OpenErrorPrefix + std::to_string(result);
    if (result == EISDIR)
        return code + OpenErrorIsFolder;
    if (result == EINVAL)
        return code + OpenErrorNotRegular;
    return code + OpenErrorReasonSeparator + reasonOf(result);
}

// The parts that are not empty, one after the other.
std::string joinNotes(const std::vector<std::string>& parts) {
    // The separator goes only between non-empty parts, so {"", "a", "", "b"} gives "a", separator,
    // "b", and all-empty parts give an empty string.
    std::string joined;
    for (const std::string& part : parts)
        if (!part.empty())
            joined += (joined.empty() ? "" : ViewerStrings::ProgressNotesSeparator) + part;
    return joined;
}

// What the index build had to pass over in a damaged file; empty for a sound one.
std::string damageNote(const TIndexContent& content) {
    using namespace ViewerStrings;
    // The count text is always built but only used when DamagedWords > 0; for example 3 damaged
    // words with no cut block and an even size give the prefix and only the skipped-blocks note.
    const std::string skipped = std::to_string(content.DamagedWords) + DamageSkippedBlocks;
    const std::string damage = joinNotes({content.DamagedWords > 0 ? skipped : "",
                                          content.EndsInsideBlock ? DamageEndsInsideBlock : "",
                                          content.OddSize ? DamageOddSize : ""});
    // An empty note stays unprefixed so readyWithNotes drops it.
    return damage.empty() ? damage : DamageNotePrefix + damage;
}

// Why a built index was not written beside its data file; empty when it was.
std::string indexNote(const TIndexSaveOutcome& saved, const std::string& indexName) {
    using namespace ViewerStrings;
    // Only the file name, not its folder, appears in the notes.
    const std::string name = std::filesystem::path(indexName).filename().string();
    std::string why;
    // Written gives no note; every other outcome gets IndexNotSavedPrefix, and WriteFailed also
    // the system's words for the error number kept in the outcome.
    switch (saved.Outcome) {
    case TIndexSaveOutcome::Written: return {};
    case TIndexSaveOutcome::IsDataFile: why = name + IndexNotSavedIsDataFile; break;
    case TIndexSaveOutcome::LargerThanDataFile: why = IndexNotSavedTooLarge; break;
    case TIndexSaveOutcome::IsLink: why = name + IndexNotSavedIsLink; break;
    case TIndexSaveOutcome::NotAnIndex: why = name + IndexNotSavedNotAnIndex; break;
    case TIndexSaveOutcome::CannotWrite: why = name + IndexNotSavedCannotWrite; break;
    case TIndexSaveOutcome::WriteFailed:
        why = IndexNotSavedWriteFailed + name + IndexNotSavedWriteFailedAfter + reasonOf(saved.Error);
        break;
    }
    return IndexNotSavedPrefix + why;
}

// "Ready", followed by the notes that are not empty.
std::string readyWithNotes(const std::vector<std::string>& notes) {
    using namespace ViewerStrings;
    const std::string joined = joinNotes(notes);
    // With notes the text is ProgressReady, the open mark, the joined notes and the close mark;
    // with none it is ProgressReady alone.
    return joined.empty() ? ProgressReady : ProgressReady + (ProgressNotesOpen + joined) + ProgressNotesClose;
}

} // namespace

// Registration happens at construction, so engine notices for controlGroup_ can reach this object
// before any other call.
TDataSourcePelkRMPrv::TDataSourcePelkRMPrv(TPreviewEnginePelkRM& engine, TMainBufferComponentVornPrv& mainBuffer,
                                           TLargeFileWrapper& file, TIndexFileWrapperVornRMPrv& index,
                                           IProgressDisplay* progress, int controlGroup)
    : engine_(engine), mainBuffer_(mainBuffer), file_(file), index_(index), progress_(progress),
      controlGroup_(controlGroup), cursors_(engine, index) {
    engine.RegisterListener(controlGroup_, this);
}

// The worker is stopped before unregistering, so no job still runs against members being
// destroyed; unregistering is skipped once ShutDown has cleared linked_.
TDataSourcePelkRMPrv::~TDataSourcePelkRMPrv() {
    StopWorker();
    if (linked_)
        engine_.UnregisterListener(controlGroup_, this);
}

// Normal and any kind not listed map to normal_.
TDataSourcePelkRMPrv::PublishedView& TDataSourcePelkRMPrv::view(TViewKind kind) {
    switch (kind) {
    case TViewKind::Quick: return quick_;
    case TViewKind::Buffer: return buffer_;
    case TViewKind::Normal: break;
    }
    return normal_;
}

// Moves, zooms and resizes are ignored until StartViews has set NewFileOpened, since before that
// there is no index to cover.
void TDataSourcePelkRMPrv::EngineNotify(int code, int) {
    switch (code) {
    case enInitialize: Initialise(); break;
    case enShutdown: ShutDown(); break;
    case enOpenDataFile: OpenDataFile(); break;
    case enPrepareIndex: PrepareIndex(); break;
    case enFormResized:
    case enZoomChanged:
    case enScreenMoved:
    case enBufferMoved:
        if (engine_.NewFileOpened)
            ViewRequest(code);
        break;
    default: break;
    }
}

// --- the road of one file --------------------------------------------------------

void TDataSourcePelkRMPrv::Initialise() {
    // The old worker is stopped before a fresh one is made, so no job of the previous thread
    // publishes into the cleared views.
    ClearViews();
    StopWorker();
    worker_ = std::make_unique<TGeneralHandlingThread>();
    cursors_.Clear();
    setText(ViewerStrings::ProgressReady);
}

// After this worker_ is empty, so queue drops every job until Initialise makes a new worker.
void TDataSourcePelkRMPrv::ShutDown() {
    StopWorker();
    cursors_.CloseCursorTimes();
    engine_.UnregisterListener(controlGroup_, this);
    linked_ = false;
}

void TDataSourcePelkRMPrv::StopWorker() {
    if (!worker_)
        return;
    // Terminating makes every job's stop check true.
    worker_->Terminate();
    // Serving the user-interface calls a job may wait for. The thread object
    // goes only once its loop has ended: a job still uses it to the end.
    UiCall::waitServing([this] { return worker_->WaitFor(std::chrono::milliseconds(0)); });
    worker_.reset();
}

void TDataSourcePelkRMPrv::AbandonJobs() {
    // Each job compares its captured generation with generation_, so raising it stops them all;
    // the wait then serves user-interface calls until no job body is running, after which the
    // index and views can be changed.
    ++generation_;
    UiCall::waitServing([this] { return runningJobs_ == 0; });
}

void TDataSourcePelkRMPrv::ClearViews() {
    engine_.NewDataReady = false;
    engine_.PreviewValidSamplesCount = 0;
    for (PublishedView* v : {&quick_, &buffer_, &normal_}) {
        std::lock_guard lock(v->lock);
        v->points.Points = 0;
    }
}

void TDataSourcePelkRMPrv::OpenDataFile() {
    // The previous file's jobs are abandoned before its index is closed and its views cleared.
    AbandonJobs();
    index_.CloseIndexFile();
    engine_.NewFileOpened = false;
    ClearViews();
    // What the last index build said belonged to the file closed now.
    {
        std::lock_guard lock(readyTextLock_);
        readyText_ = ViewerStrings::ProgressReady;
    }
    setText(ViewerStrings::ProgressReady);
    // The gauge belongs to the file opened now, even when it does not open.
    if (progress_)
        progress_->SetProgressPercent(0);
    // On success only the size is taken; loading or building the index is left to PrepareIndex.
    const int result = file_.OpenFile(engine_.OpenFileName());
    if (result == kOpenOk) {
        engine_.OpenFileSize = file_.OpenFileSize();
        return;
    }
    // On failure the engine is left with no target, name or size.
    showMessage(openErrorText(result), {}, MsgButtons::Cancel, MsgIcon::Error);
    engine_.FileTargeted = false;
    engine_.SetOpenFileName({});
    engine_.OpenFileSize = 0;
}

void TDataSourcePelkRMPrv::PrepareIndex() {
    if (!file_.FileOpened())
        return;
    AbandonJobs();
    engine_.NewFileOpened = false;
    ProgressGauge gauge(progress_);
    gauge.Start();
    const std::string indexName = engine_.IndexFileName();
    // Taken after AbandonJobs, so the jobs queued below belong to this preparation and are
    // abandoned by the next one.
    const uint64_t generation = generation_;
    if (!IsLinkedIndexName(indexName))
        removeLeftoverTemporaries(indexName);  // of a viewer that ended while writing the index
    // An index on disk that fits and matches the data file skips the build, and the views start on
    // this thread.
    if (index_.LoadIndex(indexName, file_)) {
        gauge.Finish();
        StartViews(generation);
        return;
    }
    // indexName is captured by value so the job keeps the name it was queued with.
    queue(jkIndexBuild, generation, [this, indexName, generation](const StopCheck& stop) {
        BuildIndexJob(indexName, generation, stop);
    });
}

void TDataSourcePelkRMPrv::BuildIndexJob(const std::string& indexName, uint64_t generation,
                                         const StopCheck& stop) {
    setText(ViewerStrings::ProgressCreatingIndex);
    ProgressGauge gauge(progress_);
    TIndexContent content;
    // A failed or stopped build returns with no notes and no views, and readyText_ stays
    // ProgressReady.
    if (!BuildIndex(file_, content, gauge, stop))
        return;
    const std::string damage = damageNote(content);
    // SaveIndex installs the built records whatever the outcome, so the views can use them even
    // when nothing was written.
    const TIndexSaveOutcome saved = index_.SaveIndex(indexName, std::move(content), file_);
    const std::string ready = readyWithNotes({damage, indexNote(saved, indexName)});
    {
        std::lock_guard lock(readyTextLock_);
        // Kept so each view job can show these notes again after its own caption.
        readyText_ = ready;
    }
    setText(ready);
    // Checked again after the save; a stopped build starts no views.
    if (!stop())
        StartViews(generation);
}

void TDataSourcePelkRMPrv::StartViews(uint64_t generation) {
    const int64_t total = index_.TotalSamples();
    engine_.FileRealSamplesCount = total;
    engine_.SetScreenPosition(0);
    engine_.SetMainBufferPosition(0);
    // ViewRequest compares this start with the buffer's position to decide whether to ask for a
    // new buffer view.
    bufferViewStart_ = engine_.BufferViewValid() ? 0 : kNoBufferView;
    engine_.NewFileOpened = true;
    {
        std::lock_guard lock(descriptorLock_);
        // The quick view covers every sample from 0 and the buffer view the first MainBufferSize
        // samples, or all if fewer; runView derives their samples per point from these counts.
        quick_.next = {kQuickViewPoints, 0, 0, total, 1, kQuickViewPoints, ViewerStrings::ProgressCreatingQuickView};
        buffer_.next = {kBufferViewPoints, 0, 0, std::min<int64_t>(total, engine_.MainBufferSize), 1,
                        kBufferViewPoints, ViewerStrings::ProgressCreatingBufferView};
    }
    // Queued as quick, then buffer, then normal, all under the same generation.
    queue(jkQuickView, generation, [this](const StopCheck& stop) { QuickViewJob(stop); });
    queue(jkBufferView, generation, [this](const StopCheck& stop) { BufferViewJob(stop); });
    NormalRequest(0, generation);
}

// With no worker, before Initialise or after ShutDown, the job is dropped.
void TDataSourcePelkRMPrv::queue(TJobKey key, uint64_t generation, std::function<void(const StopCheck&)> job) {
    TGeneralHandlingThread* const worker = worker_.get();
    if (!worker)
        return;
    // The wrapper counts itself in runningJobs_ around the job so AbandonJobs can wait; a job
    // whose generation is already stale is skipped but still counted in and out.
    worker->AddJob(key, [this, worker, generation, job = std::move(job)] {
        ++runningJobs_;
        const StopCheck stop = [this, worker, generation] {
            return worker->Terminated() || generation_ != generation;
        };
        if (!stop())
            job(stop);
        --runningJobs_;
    });
}

void TDataSourcePelkRMPrv::setText(const std::string& text) {
    if (progress_)
        progress_->SetProgressText(text);
}

// Read under the lock because OpenDataFile resets the text while worker jobs read it.
std::string TDataSourcePelkRMPrv::readyText() {
    std::lock_guard lock(readyTextLock_);
    return readyText_;
}

// --- view jobs --------------------------------------------------------------------

bool TDataSourcePelkRMPrv::runView(TViewKind kind, const StopCheck& stop, TViewDataBuffer& descriptor,
                                   TViewPoints& points) {
    {
        std::lock_guard lock(descriptorLock_);
        // The job works on its own copy, so later requests can rewrite next while it runs.
        descriptor = view(kind).next;
    }
    // For example 1,000,000 samples over 2000 points give 500 samples per point, and fewer samples
    // than points give 1, never less; the normal view keeps the engine's zoom.
    if (kind != TViewKind::Normal)
        descriptor.SamplesPerPoint =
            std::max(static_cast<double>(descriptor.SampleCount) / descriptor.MaxPoints, 1.0);
    setText(descriptor.Caption);
    // The shared pointer keeps the main buffer's memory alive through the pass, and with no memory
    // the view fails.
    const std::shared_ptr<uint16_t[]> words = mainBuffer_.Memory();
    ProgressGauge gauge(progress_);
    // The quick view's pass over the whole file only borrows the main buffer.
    const bool scratch = kind == TViewKind::Quick;
    if (!words || !DecimateView(descriptor, points, mainBuffer_, words.get(), index_, file_, gauge, stop, scratch))
        return false;
    points.StartSample = descriptor.StartSample;
    PublishedView& target = view(kind);
    // Publishing under the view's lock means a reader sees either the old points or the new ones,
    // never a mix.
    std::lock_guard lock(target.lock);
    target.points = points;
    return true;
}

void TDataSourcePelkRMPrv::QuickViewJob(const StopCheck& stop) {
    TViewDataBuffer descriptor;
    TViewPoints points(kQuickViewPoints);
    if (!runView(TViewKind::Quick, stop, descriptor, points))
        return;
    broadcast(enQuickViewReady, stop);
    mainBuffer_.SetBufferInvalid(true);  // the pass over the file replaced the buffer's content
    setText(readyText());
}

void TDataSourcePelkRMPrv::BufferViewJob(const StopCheck& stop) {
    // Marked invalid even when no buffer view is shown.
    mainBuffer_.SetBufferInvalid(true);  // the buffer is read anew from the view's start
    if (!engine_.BufferViewValid())
        return;
    TViewDataBuffer descriptor;
    TViewPoints points(kBufferViewPoints);
    if (!runView(TViewKind::Buffer, stop, descriptor, points))
        return;
    broadcast(enBufferViewReady, stop);
    setText(readyText());
}

void TDataSourcePelkRMPrv::NormalViewJob(const StopCheck& stop) {
    TViewDataBuffer descriptor;
    TViewPoints points(kNormalViewPoints);
    if (!runView(TViewKind::Normal, stop, descriptor, points))
        return;
    // For example 800 points at 2.5 samples per point give 2000 valid samples, and a result ending
    // in .5 rounds to the even neighbour.
    engine_.PreviewValidSamplesCount =
        roundHalfEven(static_cast<double>(points.Points) * descriptor.SamplesPerPoint);
    // Set before the caption and broadcast, so listeners told of the view find the data ready.
    engine_.NewDataReady = true;
    setText(readyText());
    broadcast(enNormalViewReady, stop);
}

void TDataSourcePelkRMPrv::broadcast(int code, const StopCheck& stop) { engine_.Notify(code, controlGroup_, stop); }

// --- view requests (user-interface thread) -------------------------------------------

void TDataSourcePelkRMPrv::BufferRequest(int64_t start) {
    // Negative starts clamp to 0, and the start is recorded only while the engine reports a valid
    // buffer view.
    bufferViewStart_ = engine_.BufferViewValid() ? std::max<int64_t>(start, 0) : kNoBufferView;
    {
        std::lock_guard lock(descriptorLock_);
        buffer_.next.MaxPoints = kBufferViewPoints;
        buffer_.next.StartSample = std::max<int64_t>(start, 0);
        // The count is the buffer size, or the file's sample count when that is smaller.
        buffer_.next.SampleCount = std::min<int64_t>(engine_.FileRealSamplesCount, engine_.MainBufferSize);
        buffer_.next.Caption = ViewerStrings::ProgressCreatingBufferView;
    }
    // The current generation_ ties the job to the file open now.
    queue(jkBufferView, generation_, [this](const StopCheck& stop) { BufferViewJob(stop); });
}

// Requests from the user interface use the current generation.
void TDataSourcePelkRMPrv::NormalRequest(int64_t start) { NormalRequest(start, generation_); }

void TDataSourcePelkRMPrv::NormalRequest(int64_t start, uint64_t generation) {
    {
        std::lock_guard lock(descriptorLock_);
        TViewDataBuffer& next = normal_.next;
        next.StartSample = std::max<int64_t>(start, 0);
        next.MaxPoints = kNormalViewPoints;
        next.SamplesPerPoint = engine_.SamplesPerPoint();
        // Points are the screen width capped at kNormalViewPoints, and the sample count is points
        // times samples per point, for example 1000 pixels at 3.2 give 3200.
        next.Points = static_cast<int>(std::min<uint32_t>(engine_.MainScreenWidth, kNormalViewPoints));
        next.SampleCount = roundHalfEven(next.SamplesPerPoint * next.Points);
        next.Caption = ViewerStrings::ProgressCreatingNormalView;
    }
    queue(jkNormalView, generation, [this](const StopCheck& stop) { NormalViewJob(stop); });
}

void TDataSourcePelkRMPrv::ViewRequest(int code) {
    // The engine keeps the screen's first sample through zooms and resizes,
    // moving the main buffer when it no longer holds the screen; the buffer
    // view follows the buffer, and the normal view always starts at the
    // screen's first sample.
    const bool valid = engine_.BufferViewValid();
    if (code == enBufferMoved) {
        mainBuffer_.SetBufferInvalid(true);
        // After a buffer move its content is invalidated and the view starts at the buffer's
        // position, or the screen's when no buffer view is valid.
        BufferRequest(valid ? engine_.MainBufferPosition() : engine_.ScreenPosition());
    } else if (valid && bufferViewStart_ != engine_.MainBufferPosition()) {
        // Other changes ask again only when the recorded start no longer equals the buffer's
        // position.
        BufferRequest(engine_.MainBufferPosition());
    } else if (!valid) {
        bufferViewStart_ = kNoBufferView;
    }
    // A new normal view is asked for on every change.
    NormalRequest(engine_.ScreenBeginning());
}

} // namespace rm::viewer
