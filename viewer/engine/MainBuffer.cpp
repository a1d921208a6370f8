/*
 * Fills a caller's word buffer with consecutive samples of the data file, located through the
 * index, and remembers the window it read (bufferStart_ and validSamplesCount_) so that later
 * requests inside it are answered with an offset instead of a new read. The component listens on
 * the engine's bus: enInitialize allocates the shared sample memory and marks the window invalid,
 * enFileTargeted invalidates it, and enShutdown unregisters and frees the memory. Memory() hands
 * that memory out under memoryLock_, so a holder keeps it alive across a shutdown.
 */
#include "MainBuffer.h"

#include "IndexFileWrapper.h"
#include "LargeFileWrapper.h"

#include <algorithm>

namespace rm::viewer {

// Walks run by run: each index lookup gives a file position and how many words follow it
// contiguously. For example, with capacity 100 and a first run of 60, it reads 60 words, then asks
// again from start + 60. It stops early where the index has no data or the file returns fewer
// words than asked.
int64_t ReadConsecutiveSamples(uint16_t* words, int64_t start, int64_t capacity,
                               const TIndexFileWrapperVornRMPrv& index, TLargeFileWrapper& file) {
    int64_t placed = 0;
    while (placed < capacity) {
        int64_t run = 0;
        const int64_t position = index.SampleToFilePosition(start + placed, run);
        if (run == 0)
            break;
        const int64_t count = std::min(run, capacity - placed);
        // ReadAt is given a byte count, and its result is halved into whole words.
        const int64_t read = file.ReadAt(words + placed, 2 * count, position) / 2;
        placed += read;
        if (read < count)
            break;
    }
    return placed;
}

TMainBufferComponentVornPrv::TMainBufferComponentVornPrv(TPreviewEnginePelkRM& engine) : engine_(engine) {
    engine.RegisterListener(kGroupNone, this);
}

TMainBufferComponentVornPrv::~TMainBufferComponentVornPrv() {
    // enShutdown has already removed the entry and cleared linked_, so only a component that never
    // saw a shutdown unregisters here.
    if (linked_)
        engine_.UnregisterListener(kGroupNone, this);
}

void TMainBufferComponentVornPrv::EngineNotify(int code, int) {
    switch (code) {
    case enInitialize: {
        validSamplesCount_ = 10000;
        bufferSize_ = kMainBufferSamples;
        engine_.MainBufferSize = kMainBufferSamples;
        engine_.MainBufferRealSamples = kMainBufferSamples;
        // While the window is invalid, the next fill always rereads, so the sample count set above
        // is never used as a hit.
        bufferInvalid_ = true;
        std::lock_guard lock(memoryLock_);
        memory_ = std::make_shared<uint16_t[]>(kMainBufferSamples);
        break;
    }
    case enShutdown: {
        engine_.UnregisterListener(kGroupNone, this);
        linked_ = false;
        std::lock_guard lock(memoryLock_);
        memory_.reset();
        break;
    }
    case enFileTargeted: bufferInvalid_ = true; break;
    default: break;
    }
}

std::shared_ptr<uint16_t[]> TMainBufferComponentVornPrv::Memory() const {
    std::lock_guard lock(memoryLock_);
    return memory_;
}

int64_t TMainBufferComponentVornPrv::FillMainBuffer(uint16_t* words, int64_t wanted, int64_t& offset,
                                                    bool& moreData, int64_t s,
                                                    const TIndexFileWrapperVornRMPrv& index,
                                                    TLargeFileWrapper& file, bool scratch) {
    const int64_t capacity = bufferSize_;
    // A hit needs a valid window that holds s; a miss refills the whole capacity.
    const bool hit = !bufferInvalid_ && s >= bufferStart_ && s < bufferStart_ + validSamplesCount_;
    if (!hit) {
        // Refill from the engine's MainBufferPosition when s lies in its
        // range, so that word 0 is the buffer view's first sample, else
        // from s. The positions are the user's: a fill never moves them, and
        // one before the file's first sample (set while the engine does not
        // clamp it) is no range to fill.
        int64_t start = s;
        // With capacity 1000 and MainBufferPosition 5000, a miss at s 5400 reads from 5000, while
        // a miss at s 6200 reads from 6200. A scratch fill always reads from s.
        if (const int64_t bufferPosition = engine_.MainBufferPosition();
            !scratch && bufferPosition >= 0 && s >= bufferPosition && s - bufferPosition < capacity)
            start = bufferPosition;
        bufferInvalid_ = false;
        validSamplesCount_ = static_cast<uint32_t>(ReadConsecutiveSamples(words, start, capacity, index, file));
        bufferStart_ = start;
    }
    const int64_t end = bufferStart_ + validSamplesCount_;
    if (s >= end) {
        offset = 0;
        moreData = false;
        return 0;
    }
    offset = s - bufferStart_;
    const int64_t available = std::min(end - s, wanted);
    // The data ends when the read came back short or reaches the index's last sample. moreData is
    // only ever cleared here, and only when the rest of the request covers that end. For example,
    // with end 1000, s 900 and wanted 200, 100 words come back and moreData turns false.
    const bool dataEnds = validSamplesCount_ < capacity || end >= index.TotalSamples();
    if (dataEnds && end - s <= wanted)
        moreData = false;
    return available;
}

} // namespace rm::viewer
