/*
 * Writes settings as CR LF ended "key: value" lines under two header lines, and reads them back as
 * lines split into key and value. SettingsTextWriter collects entries in call order.
 * writeSettingsFile renders them with fileText and hands the text to replaceFile, which is refused
 * when the existing file is over kSettingsFileBound. readSettingsFile opens the file through
 * ExclusiveFile, reads no further than that bound in 32-byte blocks with readLine, and splits each
 * non-empty line at its first colon with splitLine.
 */
#include "SettingsTextFile.h"

#include "ExclusiveFile.h"
#include "FloatText.h"
#include "ReplaceFile.h"
#include "dialogs/DialogStrings.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>

namespace rm {

namespace {

constexpr char kLineEnd[] = "\r\n";
// A line longer than a block simply spans several reads, since readLine keeps appending to `line`
// across blocks.
constexpr size_t kReadBlock = 32;

// ---- Writing ------------------------------------------------------------------

std::string fileText(const std::vector<SettingsEntry>& entries) {
    std::string text;
    // The two header lines always come first, so even a writer with no entries yields a two-line
    // file.
    text.append(DialogStrings::SettingsHeaderLine).append(kLineEnd);
    text.append(DialogStrings::SettingsSeparatorLine).append(kLineEnd);
    for (const auto& entry : entries)
        text.append(entry.key).append(": ").append(entry.value).append(kLineEnd);
    return text;
}

// ---- Reading ------------------------------------------------------------------

enum class LineEnd { Ended, EndOfData, Failed };

// Collects one line from `position` on, reading 32 bytes at a time and
// nothing at or after `end`. A CR or LF ends a line that holds something and
// `position` moves to just after it; while the line is still empty they are
// skipped. Every other byte belongs to the line.
LineEnd readLine(ExclusiveFile& file, int64_t& position, int64_t end, std::string& line) {
    char block[kReadBlock];
    while (position < end) {
        // Never asks past `end`: at position 8388600 with end 8388608, only 8 bytes are wanted.
        const auto wanted = static_cast<size_t>(std::min<int64_t>(kReadBlock, end - position));
        const int64_t n = file.readAt(position, block, wanted);
        if (n < 0)
            return LineEnd::Failed;
        // An empty read is treated like the end of data, so the loop cannot spin on a file shorter
        // than its reported size.
        if (n == 0)
            break;
        for (int64_t i = 0; i < n; ++i) {
            const char c = block[i];
            if (c == '\r' || c == '\n') {
                if (!line.empty()) {
                    // `position` lands just past the ending CR or LF, and the rest of the block is
                    // read again on the next call. For the block "ab\r\ncd" at 0, the line is "ab"
                    // and position becomes 3; the next call skips the LF as a leading line end.
                    position += i + 1;
                    return LineEnd::Ended;
                }
                // Line ends met before any content are skipped, so an empty line, or the LF of a
                // CR LF, never yields an empty line.
                continue;
            }
            line += c;
        }
        position += n;
    }
    // `line` may still hold a last line with no ending, which the caller keeps or drops.
    return LineEnd::EndOfData;
}

SettingsLine splitLine(std::string text) {
    SettingsLine line;
    const auto colon = text.find(':');
    if (colon != std::string::npos) {
        line.hasColon = true;
        line.key = text.substr(0, colon);
        // Skips the colon and the one character after it. For "size: 12" the colon is at 4 and the
        // value starts at 6, giving "12". For "a:" or "a: " the value stays empty.
        if (colon + 2 < text.size())
            line.value = text.substr(colon + 2);
    }
    line.text = std::move(text);
    return line;
}

} // namespace

void SettingsTextWriter::addBoolean(std::string key, bool value) {
    entries_.push_back({std::move(key), value ? "true" : "false"});
}

void SettingsTextWriter::addInteger(std::string key, int64_t value) {
    entries_.push_back({std::move(key), std::to_string(value)});
}

void SettingsTextWriter::addReal(std::string key, double value) {
    entries_.push_back({std::move(key), formatGeneral(value)});
}

SettingsWriteResult writeSettingsFile(const std::string& fileName, const std::vector<SettingsEntry>& entries) {
    const std::string text = fileText(entries);
    bool tooLarge = false;
    // Runs inside replaceFile with a descriptor and refuses the replacement when fstat fails or
    // the size is over the bound. The size verdict is kept in tooLarge because replaceFile can
    // only answer CannotCreate.
    const auto mayReplace = [&tooLarge](int fd) {
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            return false;
        tooLarge = status.st_size > kSettingsFileBound;
        return !tooLarge;
    };
    switch (replaceFile(fileName, [&text](int fd) { return writeWhole(fd, text.data(), text.size()); }, mayReplace)) {
    case ReplaceResult::Written: return SettingsWriteResult::Written;
    case ReplaceResult::WriteFailed: return SettingsWriteResult::WriteFailed;
    case ReplaceResult::CannotCreate: break;
    }
    // tooLarge tells the size refusal apart from every other CannotCreate.
    return tooLarge ? SettingsWriteResult::TooLarge : SettingsWriteResult::CannotCreate;
}

SettingsReadResult readSettingsFile(const std::string& fileName) {
    SettingsReadResult result;
    ExclusiveFile file;
    switch (file.open(fileName, ExclusiveFile::Mode::ReadOnly)) {
    case ExclusiveFile::Result::Ok: break;
    // A file that is not regular counts as opened with a read error, so callers can tell it apart
    // from a missing or held file, which leaves opened false.
    case ExclusiveFile::Result::NotRegular:  // a folder, a pipe, a device: nothing to read
        result.opened = true;
        result.readError = true;
        return result;
    default: return result;
    }
    result.opened = true;

    const int64_t size = file.size();
    // A size that cannot be taken ends the read with no lines.
    if (size < 0) {
        result.readError = true;
        return result;
    }
    // Nothing beyond the bound is read; a line it cuts is dropped.
    result.tooLarge = size > kSettingsFileBound;
    // With the bound at 8 MiB (8388608), a 10 MB file is read only through byte 8388607.
    const int64_t end = result.tooLarge ? kSettingsFileBound : size;
    int64_t position = 0;
    // One unread byte left (the LF of a final CR LF, say) ends the reading.
    while (position < end - 1) {
        std::string text;
        const LineEnd lineEnd = readLine(file, position, end, text);
        if (lineEnd == LineEnd::Failed)
            result.readError = true;
        // When the bound cut the file, a line that runs into the bound with no ending is the cut
        // one and is dropped.
        if (!text.empty() && !(result.tooLarge && lineEnd == LineEnd::EndOfData))
            result.lines.push_back(splitLine(std::move(text)));
        if (lineEnd != LineEnd::Ended)
            break;
    }
    return result;
}

bool settingsBoolean(std::string_view value) {
    // Only the exact lowercase "true" is true; "True" or "1" gives false.
    return value == "true";
}

std::optional<int32_t> settingsInteger(std::string_view value) {
    const auto number = parseInteger(value);
    // A number that parses but lies outside int32_t, such as 2147483648, gives nothing rather than
    // being narrowed.
    if (!number || *number < std::numeric_limits<int32_t>::min() || *number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*number);
}

std::optional<double> settingsReal(std::string_view value) {
    return parseDouble(value);
}

} // namespace rm
