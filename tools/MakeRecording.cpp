// Writes a sample recording (see SampleRecording.h) for tests, benchmarks and
// reviewers:
//
//   MakeRecording [--rates FIRST,SECOND[,THIRD]] [--blocks-between N] <output file> <size>
//
// The size is in bytes, optionally followed by K, M or G (binary multiples):
// "MakeRecording /tmp/run.rmd 2G" writes a recording of about 2 GiB. An
// existing file is not replaced. --rates gives the samples per second at the
// start, after the rate change and in the second measurement (100000,50000);
// --blocks-between the parameter blocks between the measurements (2, the
// probe change and its deflection; more switch channel B's coupling):
// "MakeRecording --rates 100000,1000,5000 --blocks-between 100 run.rmd 400000".

#include "SampleRecording.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Bytes from "123", "64K", "10M", "2G"; -1 when the text is no size.
int64_t parseSize(const std::string& text) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return -1;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || value <= 0)
        return -1;
    const std::string unit(end);
    int shift = 0;
    if (unit == "K" || unit == "k")
        shift = 10;
    else if (unit == "M" || unit == "m")
        shift = 20;
    else if (unit == "G" || unit == "g")
        shift = 30;
    else if (!unit.empty())
        return -1;
    if (value > (int64_t{1} << (62 - shift)))
        return -1;
    return static_cast<int64_t>(value) << shift;
}

// A whole number from 1 to `max`; 0 when the text is none.
uint32_t parseCount(const std::string& text, uint32_t max) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    return errno != 0 || *end != '\0' || value > max ? 0 : static_cast<uint32_t>(value);
}

// "100000,1000,5000" into the options' rates; false when the text is none.
bool parseRates(const std::string& text, rm::RecordingOptions& options) {
    uint32_t* const rates[] = {&options.firstRate, &options.secondRate, &options.secondMeasurementRate};
    size_t from = 0;
    for (size_t k = 0; k < 3; ++k) {
        const size_t comma = text.find(',', from);
        const uint32_t rate = parseCount(text.substr(from, comma - from), 5'000'000);
        if (rate == 0)
            return false;
        *rates[k] = rate;
        if (comma == std::string::npos)
            return k >= 1;
        from = comma + 1;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    rm::RecordingOptions options;
    int arg = 1;
    for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
        const std::string option = argv[arg];
        const std::string value = argv[arg + 1];
        if (option == "--rates" && parseRates(value, options))
            continue;
        if (option == "--blocks-between") {
            options.blocksBetween = static_cast<int>(parseCount(value, 1'000'000));
            if (options.blocksBetween >= 2)
                continue;
        }
        std::fprintf(stderr, "%s: %s %s is not understood\n", argv[0], option.c_str(), value.c_str());
        return 2;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr,
                     "usage: %s [--rates FIRST,SECOND[,THIRD]] [--blocks-between N] <output file> "
                     "<size in bytes, or with K, M or G>\n",
                     argv[0]);
        return 2;
    }
    const std::string path = argv[arg];
    const int64_t bytes = parseSize(argv[arg + 1]);
    if (bytes < 0) {
        std::fprintf(stderr, "%s: \"%s\" is no size (examples: 200000, 64K, 10M, 2G)\n", argv[0], argv[arg + 1]);
        return 2;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        std::fprintf(stderr, "%s: %s exists; remove it first or choose another name\n", argv[0], path.c_str());
        return 1;
    }
    const rm::RecordingSummary made = rm::writeSampleRecording(path, bytes / 2, options);
    if (!made.written) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], path.c_str(), std::strerror(errno));
        std::remove(path.c_str());
        return 1;
    }
    std::printf("%s: %lld bytes, %lld samples\n", path.c_str(), static_cast<long long>(made.bytes),
                static_cast<long long>(made.samples));
    return 0;
}
