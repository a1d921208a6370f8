#include "DurationText.h"

#include "FloatText.h"

#include <cmath>
#include <cstdint>

namespace rm {

namespace {

constexpr double kHour = 3'600'000, kMinute = 60'000, kSecond = 1000;
constexpr double kMicrosecondsPerMillisecond = 1000;
constexpr int64_t kHourUs = 3'600'000'000, kMinuteUs = 60'000'000, kSecondUs = 1'000'000;

// More fraction digits than a double holds exactly change nothing that shows
// in whole milliseconds.
constexpr int kFractionDigits = 15;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string formatDuration(double milliseconds) {
    if (!(milliseconds >= 0) || std::isinf(milliseconds))
        return {};
    // Whole hours apart first: what is left is counted in whole microseconds,
    // so no residue of the binary fraction shows.
    const double belowHour = std::fmod(milliseconds, kHour);
    double hours = std::nearbyint((milliseconds - belowHour) / kHour);
    int64_t rest = static_cast<int64_t>(std::nearbyint(belowHour * kMicrosecondsPerMillisecond));
    if (rest == kHourUs) {  // rounded up to the next hour
        ++hours;
        rest = 0;
    }
    std::string text;
    if (hours > 0)
        text += formatGeneral(hours) + "h";
    const auto take = [&](int64_t unit, const char* letter) {
        if (rest >= unit) {
            text += std::to_string(rest / unit) + letter;
            rest %= unit;
        }
    };
    take(kMinuteUs, "m");
    take(kSecondUs, "s");
    if (rest > 0)
        text += formatGeneral(static_cast<double>(rest) / kMicrosecondsPerMillisecond) + "ms";
    return text.empty() ? "0s" : text;  // less than half a microsecond
}

std::optional<double> parseDuration(std::string_view text) {
    if (text.empty() || !isDigit(text.front()))
        return std::nullopt;
    double total = 0;
    size_t i = 0;
    while (i < text.size()) {
        double whole = 0;
        for (; i < text.size() && isDigit(text[i]); ++i)
            whole = whole * 10 + (text[i] - '0');
        double frac = 0, div = 1;
        if (i < text.size() && text[i] == '.') {
            int digits = 0;
            for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits) {
                if (digits < kFractionDigits) {
                    frac = frac * 10 + (text[i] - '0');
                    div *= 10;
                }
            }
        }
        if (i == text.size())
            break;  // a number without a unit adds nothing
        const char unit = text[i++];
        if (unit == 'h') {
            total += (whole + frac / div) * kHour;
        } else if (unit == 'm' && i < text.size() && text[i] == 's') {
            ++i;
            total += whole + frac / div;
        } else if (unit == 'm') {
            total += (whole + frac / div) * kMinute;
        } else if (unit == 's') {
            total += whole * kSecond + std::nearbyint(frac * kSecond / div);
        }
    }
    if (!std::isfinite(total))
        return std::nullopt;
    return total;
}

} // namespace rm
