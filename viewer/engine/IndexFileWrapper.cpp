#include "IndexFileWrapper.h"

#include "DataFileFormat.h"
#include "ExclusiveFile.h"
#include "LargeFileWrapper.h"
#include "PreviewEngine.h"
#include "RateTables.h"
#include "ReplaceFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rm::viewer {

namespace {

// The build's all-zero first record when samples come first; it is closed
// as any other, with SamplesFollow set.
bool isAllZeroRecord(const TIndexRecord& record) {
    static constexpr TIndexRecord kZeroRecord{};
    TIndexRecord zero = record;
    zero.SamplesFollow = 0;
    return std::memcmp(&zero, &kZeroRecord, sizeof zero) == 0;
}

// Whether the records tell one consistent story of a data file of
// `dataSize` bytes: every position a whole word, runs in file order, each
// run as long as its items can be, the fields that follow from others equal
// to them, and the sample numbers in step with the positions: only sample
// words lie between two runs, so the bytes from one run's end to the next
// run's start are twice the samples between them.
bool recordsFit(const std::deque<TIndexRecord>& records, int64_t total, int64_t dataSize) {
    if (total < 0 || total > dataSize / 2)
        return false;
    int64_t previousSamples = 0;
    int64_t previousEnd = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        const TIndexRecord& record = records[r];
        const bool last = r + 1 == records.size();
        if (record.Magic == 0) {
            if (r != 0 || !isAllZeroRecord(record))
                return false;
            continue;
        }
        if (record.Magic != kIndexMagic || record.RecordNumber != r || record.SamplesBefore < previousSamples ||
            record.SamplesBefore > total)
            return false;
        if (record.ItemPosition % 2 != 0 || record.ItemPosition < previousEnd || record.ItemPosition >= dataSize)
            return false;
        if (record.ItemPosition - previousEnd != 2 * (record.SamplesBefore - previousSamples) ||
            (r == 0 && record.ItemPosition != 0))
            return false;
        if (record.PositionBefore != record.ItemPosition - 2 ||
            record.FirstSampleAfter != (record.SamplesBefore == 0 ? 0 : record.SamplesBefore + 1))
            return false;
        if (record.ItemCount <= 0 || record.ItemCount > dataSize / 2)
            return false;
        // Items of one kind that touch each other make one run.
        if (r > 0 && record.ItemPosition == previousEnd && record.ItemType == records[r - 1].ItemType)
            return false;
        if (last) {
            if (record.EndPosition != record.PositionBefore)
                return false;
        } else {
            if (record.EndPosition < record.ItemPosition || record.EndPosition > dataSize)
                return false;
            const int64_t words = (record.EndPosition - record.ItemPosition) / 2;
            // A marker is one word; a block, or a damaged zero word standing
            // alone, one to six.
            const bool lengthFits = record.ItemType != 0
                                        ? words == record.ItemCount
                                        : words >= record.ItemCount && words <= kMaxBlockLength * record.ItemCount;
            if (record.EndPosition % 2 != 0 || !lengthFits)
                return false;
        }
        previousSamples = record.SamplesBefore;
        previousEnd = record.EndPosition;
    }
    return true;
}

// Walks the runs of an index through the data file, from its first item to
// its last, reading each run (and a word on either side) in pieces of at
// most kPieceWords words, and never the samples between the runs. So the
// check reads the file's control items however long a run is, and a run of
// a few items costs one small read.
class RunWalker {
public:
    explicit RunWalker(TLargeFileWrapper& data) : data_(data), fileEnd_(data.OpenFileSize() & ~int64_t{1}) {}

    int64_t FileEnd() const { return fileEnd_; }
    // The settings the runs walked so far leave in force.
    const TRunSettings& Settings() const { return settings_; }

    // Walks `record`'s ItemCount items from its first item on: markers of
    // its type, or parameter blocks (a zero word whose length or type does
    // not fit stands alone), none of them past `limit` nor longer than such
    // items can be, and applies the blocks to the settings. With
    // `samplesBefore` the word before the run must be a sample. Returns the
    // byte after the run; none when the data file does not hold such a run
    // there.
    std::optional<int64_t> Walk(const TIndexRecord& record, int64_t limit, bool samplesBefore) {
        const int64_t itemWords = record.ItemType != 0 ? 1 : kMaxBlockLength;
        if ((limit - record.ItemPosition) / 2 / itemWords >= record.ItemCount)
            limit = record.ItemPosition + 2 * itemWords * record.ItemCount;
        // A zero word is judged by up to five words after it, which may lie
        // after the run.
        readEnd_ = std::min(fileEnd_, limit + 2 * kLookAhead);
        int64_t position = record.ItemPosition;
        if (!load(samplesBefore ? position - 2 : position) || (samplesBefore && !isSampleWord(piece_[0])))
            return std::nullopt;
        for (int64_t items = 0; items < record.ItemCount; ++items) {
            if (position >= pieceEnd() && !load(position))
                return std::nullopt;
            const auto i = static_cast<size_t>((position - pieceStart_) / 2);
            if (record.ItemType != 0) {
                if (piece_[i] != record.ItemType)
                    return std::nullopt;
                position += 2;
            } else {
                if (piece_[i] != kBlockStart)
                    return std::nullopt;
                BlockShape shape = classifyBlock(&piece_[i], pieceWords_ - i);
                // A block cut by the piece's end is read again from its start.
                if (shape.kind == BlockShape::Incomplete && pieceEnd() < readEnd_ && load(position))
                    shape = classifyBlock(piece_.data(), pieceWords_);
                if (shape.kind == BlockShape::Incomplete)
                    return std::nullopt;
                if (shape.kind == BlockShape::Complete)
                    settings_.Apply(&piece_[static_cast<size_t>((position - pieceStart_) / 2)]);
                position += 2 * shape.length;
            }
            if (position > limit)
                return std::nullopt;
        }
        return position;
    }

    // Whether the word at `position` is a sample word.
    bool SampleAt(int64_t position) {
        if (position >= pieceStart_ && position < pieceEnd())
            return isSampleWord(piece_[static_cast<size_t>((position - pieceStart_) / 2)]);
        uint16_t word = 0;
        return data_.ReadAt(&word, 2, position) == 2 && isSampleWord(word);
    }

    // Whether the data file ends as a build leaves it after its last run,
    // which ends at `end`: `samplesAfter` sample words, then no more than a
    // parameter block cut by the end of the file (and half a word). Of the
    // samples the first and the last few are read.
    bool EndsAfter(int64_t end, int64_t samplesAfter) {
        if (samplesAfter < 0 || samplesAfter > (fileEnd_ - end) / 2)
            return false;
        const int64_t tail = end + 2 * samplesAfter;
        const int64_t tailWords = (fileEnd_ - tail) / 2;
        if (tailWords >= kMaxBlockLength || (samplesAfter > 0 && !SampleAt(end)))
            return false;
        constexpr int64_t kSamplesRead = 16;
        const int64_t from = tail - 2 * std::min(samplesAfter, kSamplesRead);
        const int64_t words = (fileEnd_ - from) / 2;
        uint16_t window[kSamplesRead + kMaxBlockLength] = {};
        if (data_.ReadAt(window, 2 * words, from) != 2 * words)
            return false;
        const auto samples = static_cast<size_t>((tail - from) / 2);
        for (size_t k = 0; k < samples; ++k)
            if (!isSampleWord(window[k]))
                return false;
        return tailWords == 0 || (window[samples] == kBlockStart &&
                                  classifyBlock(&window[samples], static_cast<size_t>(tailWords)).kind ==
                                      BlockShape::Incomplete);
    }

private:
    static constexpr int64_t kPieceWords = 4096;
    static constexpr int64_t kLookAhead = kMaxBlockLength - 1;

    int64_t pieceEnd() const { return pieceStart_ + 2 * static_cast<int64_t>(pieceWords_); }

    // Reads the piece from `position` on, up to kPieceWords words and never
    // past the walk's end.
    bool load(int64_t position) {
        const int64_t words = std::min(kPieceWords, (readEnd_ - position) / 2);
        if (position < 0 || words <= 0 || data_.ReadAt(piece_.data(), 2 * words, position) != 2 * words) {
            pieceWords_ = 0;
            return false;
        }
        pieceStart_ = position;
        pieceWords_ = static_cast<size_t>(words);
        return true;
    }

    TLargeFileWrapper& data_;
    const int64_t fileEnd_;
    int64_t readEnd_ = 0;
    std::vector<uint16_t> piece_ = std::vector<uint16_t>(kPieceWords);
    int64_t pieceStart_ = 0;
    size_t pieceWords_ = 0;
    TRunSettings settings_;
};

// Whether every run of the records (which fit the data file's size, see
// recordsFit) lies in the data file as the index says: each run walked
// whole, with the settings its record keeps, samples where the index has
// samples next to it, and after the last run the samples the index counts
// up to the end of the file. `lastEnd` gets the byte after the last run.
bool runsMatch(const std::deque<TIndexRecord>& records, int64_t total, TLargeFileWrapper& data, int64_t& lastEnd) {
    RunWalker walker(data);
    int64_t previousEnd = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        const TIndexRecord& record = records[r];
        if (record.Magic == 0)
            continue;  // the all-zero first record: samples first
        const bool last = r + 1 == records.size();
        const std::optional<int64_t> end =
            walker.Walk(record, last ? walker.FileEnd() : record.EndPosition, record.ItemPosition > previousEnd);
        if (!end || (!last && *end != record.EndPosition) || walker.Settings() != TRunSettings::Of(record))
            return false;
        if (!last && records[r + 1].ItemPosition > *end && !walker.SampleAt(*end))
            return false;
        previousEnd = *end;
    }
    lastEnd = previousEnd;
    return walker.EndsAfter(previousEnd, total - records.back().SamplesBefore);
}

// Records are written and read this many at a time.
constexpr size_t kRecordsPerPiece = 1024;

bool writeIndex(int fd, const TIndexContent& content) {
    std::vector<TIndexRecord> piece;
    piece.reserve(kRecordsPerPiece);
    for (size_t r = 0; r < content.Records.size(); r += piece.size()) {
        const size_t end = std::min(r + kRecordsPerPiece, content.Records.size());
        piece.assign(content.Records.begin() + static_cast<ptrdiff_t>(r),
                     content.Records.begin() + static_cast<ptrdiff_t>(end));
        if (!writeWhole(fd, piece.data(), piece.size() * sizeof(TIndexRecord)))
            return false;
    }
    unsigned char trailer[kIndexTrailerBytes];
    const TIndexTrailer values{content.TotalSamples, static_cast<uint32_t>(content.Records.size())};
    std::memcpy(trailer, &values.TotalSamples, 8);
    std::memcpy(trailer + 8, &values.RecordCount, 4);
    return writeWhole(fd, trailer, sizeof trailer);
}

bool readRecords(ExclusiveFile& file, int64_t count, std::deque<TIndexRecord>& records) {
    std::vector<TIndexRecord> piece(kRecordsPerPiece);
    for (int64_t r = 0; r < count;) {
        const auto n = static_cast<size_t>(std::min<int64_t>(count - r, kRecordsPerPiece));
        const auto bytes = static_cast<int64_t>(n * sizeof(TIndexRecord));
        if (file.readAt(r * kIndexRecordBytes, piece.data(), static_cast<size_t>(bytes)) != bytes)
            return false;
        records.insert(records.end(), piece.begin(), piece.begin() + static_cast<ptrdiff_t>(n));
        r += static_cast<int64_t>(n);
    }
    return true;
}

} // namespace

bool IsLinkedIndexName(const std::string& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

TIndexFileWrapperVornRMPrv::TIndexFileWrapperVornRMPrv(TPreviewEnginePelkRM& engine) : engine_(engine) {}

std::shared_ptr<const TIndexFileWrapperVornRMPrv::Loaded> TIndexFileWrapperVornRMPrv::makeLoaded(
    std::deque<TIndexRecord> records, int64_t totalSamples, int64_t lastRunEnd) {
    auto loaded = std::make_shared<Loaded>();
    loaded->totalSamples = totalSamples;
    loaded->lastRunEnd = lastRunEnd;
    loaded->records = std::move(records);
    return loaded;
}

bool TIndexFileWrapperVornRMPrv::LoadIndex(const std::string& name, TLargeFileWrapper& data) {
    CloseIndexFile();
    if (data.IsOpenFile(name))
        return false;
    ExclusiveFile file;
    if (file.open(name, ExclusiveFile::Mode::ReadOnly) != ExclusiveFile::Result::Ok)
        return false;
    const int64_t size = file.size();
    if (size < kIndexTrailerBytes + kIndexRecordBytes || (size - kIndexTrailerBytes) % kIndexRecordBytes != 0)
        return false;
    // No index larger than its data file is written: such a one belongs to
    // another file (and checking it would read more than the data file).
    if (size > data.OpenFileSize())
        return false;
    const int64_t count = (size - kIndexTrailerBytes) / kIndexRecordBytes;
    std::deque<TIndexRecord> records;
    int64_t total = 0;
    if (!readRecords(file, count, records) ||
        file.readAt(size - kIndexTrailerBytes, &total, sizeof total) != static_cast<int64_t>(sizeof total))
        return false;
    int64_t lastEnd = 0;
    if (!recordsFit(records, total, data.OpenFileSize()) || !runsMatch(records, total, data, lastEnd))
        return false;
    install(makeLoaded(std::move(records), total, lastEnd));
    return true;
}

TIndexSaveOutcome TIndexFileWrapperVornRMPrv::SaveIndex(const std::string& name, TIndexContent content,
                                                       const TLargeFileWrapper& data) {
    const int64_t bytes = static_cast<int64_t>(content.Records.size()) * kIndexRecordBytes + kIndexTrailerBytes;
    TIndexSaveOutcome outcome;
    if (data.IsOpenFile(name))
        outcome.Outcome = TIndexSaveOutcome::IsDataFile;
    else if (IsLinkedIndexName(name))
        outcome.Outcome = TIndexSaveOutcome::IsLink;
    else if (bytes > data.OpenFileSize())
        outcome.Outcome = TIndexSaveOutcome::LargerThanDataFile;
    else if (testExistingFile(name, readsAsIndexFile) == false)
        outcome.Outcome = TIndexSaveOutcome::NotAnIndex;
    else {
        // Asked again as the file is replaced, should another have taken its place since.
        switch (replaceFile(name, [&](int fd) { return writeIndex(fd, content); }, readsAsIndexFile)) {
        case ReplaceResult::Written: break;
        case ReplaceResult::CannotCreate: outcome.Outcome = TIndexSaveOutcome::CannotWrite; break;
        case ReplaceResult::WriteFailed:
            outcome = {TIndexSaveOutcome::WriteFailed, errno};
            break;
        }
    }
    install(makeLoaded(std::move(content.Records), content.TotalSamples, content.LastRunEnd));
    return outcome;
}

void TIndexFileWrapperVornRMPrv::CloseIndexFile() { install(nullptr); }

void TIndexFileWrapperVornRMPrv::install(std::shared_ptr<const Loaded> loaded) {
    std::lock_guard lock(mutex_);
    loaded_ = std::move(loaded);
}

std::shared_ptr<const TIndexFileWrapperVornRMPrv::Loaded> TIndexFileWrapperVornRMPrv::snapshot() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

int64_t TIndexFileWrapperVornRMPrv::RecordCount() const {
    const auto index = snapshot();
    return index ? static_cast<int64_t>(index->records.size()) : 0;
}

int64_t TIndexFileWrapperVornRMPrv::TotalSamples() const {
    const auto index = snapshot();
    return index ? index->totalSamples : 0;
}

size_t TIndexFileWrapperVornRMPrv::recordAt(const Loaded& index, int64_t s) {
    const auto it = std::upper_bound(index.records.begin(), index.records.end(), s,
                                     [](int64_t sample, const TIndexRecord& r) { return sample < r.SamplesBefore; });
    return it == index.records.begin() ? 0 : static_cast<size_t>(it - index.records.begin() - 1);
}

int64_t TIndexFileWrapperVornRMPrv::SampleToFilePosition(int64_t s, int64_t& run) const {
    run = 0;
    const auto index = snapshot();
    if (!index || s < 0 || s >= index->totalSamples)
        return 0;
    const size_t r = recordAt(*index, s);
    const int64_t next = r + 1 < index->records.size() ? index->records[r + 1].SamplesBefore : index->totalSamples;
    run = next - s;
    return index->runEnd(r) + 2 * (s - index->records[r].SamplesBefore);
}

std::optional<TCalibration> TIndexFileWrapperVornRMPrv::GetCalibrationAt(int64_t s) const {
    const auto index = snapshot();
    if (!index || index->records.empty())
        return std::nullopt;
    const TIndexRecord& record = index->records[recordAt(*index, s)];
    return TCalibration{record.ChannelAZeroPosition, record.ChannelADensity, record.ChannelBZeroPosition,
                        record.ChannelBDensity};
}

int64_t TIndexFileWrapperVornRMPrv::RecordRangeOfSamples(int64_t end, int64_t start, int64_t& endRecord) const {
    endRecord = 0;
    const auto index = snapshot();
    if (!index || index->records.empty())
        return 0;
    endRecord = static_cast<int64_t>(recordAt(*index, end));
    return std::min(static_cast<int64_t>(recordAt(*index, start)), endRecord);
}

int64_t TIndexFileWrapperVornRMPrv::RecordFirstSample(int64_t record) const {
    const auto index = snapshot();
    if (!index || record < 0 || record >= static_cast<int64_t>(index->records.size()))
        return 0;
    return index->records[static_cast<size_t>(record)].FirstSampleAfter;
}

std::optional<double> TIndexFileWrapperVornRMPrv::secondsBetween(const Loaded& index, int64_t start, int64_t end,
                                                                bool& exact) {
    // Segment by segment between the runs that lie strictly between the two
    // samples, each at the rate in force over it.
    size_t r = recordAt(index, start);
    double seconds = 0;
    int64_t from = start;
    for (size_t i = r + 1; i < index.records.size() && index.records[i].SamplesBefore <= end; ++i) {
        const TIndexRecord& run = index.records[i];
        if (index.records[r].Sampling == 0 || run.Sampling == 0)
            return std::nullopt;
        seconds += static_cast<double>(run.SamplesBefore - from) / index.records[r].Sampling;
        if (run.ItemType == mkOverrun)
            exact = false;
        else if (run.ItemType == mkNotArmed)
            seconds += static_cast<double>(run.ItemCount) / run.Sampling;
        from = run.SamplesBefore;
        r = i;
    }
    if (index.records[r].Sampling == 0)
        return std::nullopt;
    return seconds + static_cast<double>(end - from) / index.records[r].Sampling;
}

std::string TIndexFileWrapperVornRMPrv::TimeBetweenSamples(int64_t a, int64_t b, bool addOrigin,
                                                           bool& exact) const {
    exact = true;
    const auto index = snapshot();
    if (!index || index->records.empty())
        return "?";
    double seconds = 0;
    if (a != b) {
        const std::optional<double> span = secondsBetween(*index, std::min(a, b), std::max(a, b), exact);
        if (!span)
            return "?";
        seconds = a > b ? -*span : *span;
    }
    // The origin's time counts also for a cursor on the origin itself.
    if (addOrigin)
        seconds += engine_.TimeOriginUserValue / 1000;
    return TPreviewEnginePelkRM::MillisecondsToText(seconds * 1000);
}

std::string TIndexFileWrapperVornRMPrv::TimePerDivisionText() const {
    const auto index = snapshot();
    if (!index || index->records.empty())
        return "?";
    const TIndexRecord& record = index->records[recordAt(*index, engine_.ScreenBeginning())];
    if (record.Sampling == 0)
        return "?";
    return TPreviewEnginePelkRM::MillisecondsToText(static_cast<double>(engine_.SamplesPerPoint()) *
                                                    kPixelsPerDivision * 1000 / record.Sampling) +
           "/div";
}

} // namespace rm::viewer
