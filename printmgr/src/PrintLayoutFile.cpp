/*
 * Reads and extends a text layout file made of bracketed sections. read opens the file without
 * blocking and accepts only a regular file of at most kMaxFileBytes. parseSection then walks its
 * lines once, taking the key section's output and object placements and recording each line it
 * does not take with a Why and its number. The StoredLayout returned keeps the raw bytes and
 * sectionEnd. addObjects needs these to insert new object lines in place, or append the section,
 * before writing through rm::replaceFile.
 */
#include "PrintLayoutFile.h"

#include "ReplaceFile.h"
#include "printmgr/PrintManagerStrings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace printmgr::layout_file {
namespace {

constexpr char kLineEnd[] = "\r\n";
// A layout file is a few hundred bytes; anything near this is not one.
constexpr size_t kMaxFileBytes = 1 << 20;

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// A whole decimal number; the reader's ranges are checked afterwards.
bool parseNumber(const std::string& text, int& number)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number);
    // A parse error and trailing characters both fail, so "12a" or a value beyond int is refused;
    // from_chars takes a leading "-" but no "+" or blanks.
    return error == std::errc() && at == end;
}

// "<id> <visible 0|1> <left> <top> <width> <height>", every number in range.
bool parseObject(const std::string& text, int& id, ObjectPlacement& placement)
{
    std::istringstream in(text);
    std::string field[7];
    int count = 0;
    // Up to seven fields are read so that a line with an extra field is noticed and refused:
    // exactly six must be there.
    while (count < 7 && in >> field[count])
        ++count;
    int visible = 0;
    // "3 1 10 20 50 30" gives object 3, visible, at 10/20, 50 by 30; an id of 0 or a visible of 2
    // fails.
    if (count != 6 || !parseNumber(field[0], id) || id < 1 || !parseNumber(field[1], visible) || visible < 0 ||
        visible > 1 || !parseNumber(field[2], placement.left) || !parseNumber(field[3], placement.top) ||
        !parseNumber(field[4], placement.width) || !parseNumber(field[5], placement.height))
        return false;
    placement.visible = visible == 1;
    return readable(placement);
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Only spaces and tabs are trimmed.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char keeps tolower defined for bytes above 127.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// One line of `bytes` from `start`: its text and where the next line begins.
// CR LF, LF and CR alone each end a line.
std::string nextLine(const std::string& bytes, size_t& start)
{
    // With no line end left, find_first_of gives npos; the min turns that into the size, so a last
    // unended line is taken whole.
    const size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    std::string line = bytes.substr(start, end - start);
    start = end;
    if (start < bytes.size() && bytes[start] == '\r')
        ++start;
    // An LF is taken when it follows a CR just skipped, or when it is itself the end (start ==
    // end). So "a\r\nb" gives "a" and "b", "a\r\rb" gives "a", "" and "b", and "a\n\nb" gives "a",
    // "" and "b".
    if (start < bytes.size() && bytes[start] == '\n' && (start == end || bytes[start - 1] == '\r'))
        ++start;
    return line;
}

// Whether a section name is probably the key mistyped: the same, case
// aside, but for a character or two (a quarter of the key at most).
bool mistypedKey(const std::string& name, const std::string& key)
{
    // A quarter of the key, at least 1 and at most 2: a 6-letter key allows 1, a 12-letter key 2,
    // a 3-letter key 1.
    const size_t limit = std::max<size_t>(1, std::min<size_t>(2, key.size() / 4));
    // Lengths further apart than the limit cannot be within it, so the distance is not worked out.
    if (name.size() > key.size() + limit || key.size() > name.size() + limit)
        return false;
    const auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    // Edit distance, one row at a time.
    std::vector<size_t> row(key.size() + 1);
    for (size_t j = 0; j <= key.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= name.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= key.size(); ++j) {
            const size_t above = row[j];
            // Deletion, insertion or substitution, the last free when the letters match case
            // aside; `diagonal` holds the previous row's value at j - 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same(name[i - 1], key[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    // An exact match gives 0 and would count, but parseSection asks only about names that are not
    // the key.
    return row[key.size()] <= limit;
}

bool hasControlCharacters(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
    });
}

// Whether the folder of the output file `output` (relative to the layout
// file's folder) is there.
bool outputFolderExists(const std::string& layoutPath, const std::string& output)
{
    const auto layoutSlash = layoutPath.find_last_of('/');
    // Reads output.front(), so output must not be empty; outputProblem calls this only for a
    // non-empty name. With no slash in layoutPath, a relative output stays relative to the current
    // folder.
    const std::string path = output.front() == '/' || layoutSlash == std::string::npos
                                 ? output
                                 : layoutPath.substr(0, layoutSlash + 1) + output;
    const auto slash = path.find_last_of('/');
    // For layout "/home/u/l.lay", "out.pdf" checks "/home/u"; "/x.pdf" checks "/"; a bare name
    // with no folder checks ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Why the output line's file name is not taken, if it is not.
std::optional<Why> outputProblem(const std::string& layoutPath, const std::string& output)
{
    if (hasControlCharacters(output))
        return Why::ControlCharacters;
    // An empty output passes, standing for the default.
    if (!output.empty() && !outputFolderExists(layoutPath, output))
        return Why::NoSuchFolder;
    return std::nullopt;
}

void parseSection(const std::string& path, const std::string& key, const std::set<int>& objectIds,
                  StoredLayout& stored)
{
    const std::string& bytes = stored.bytes;
    enum class Place { BeforeSections, KeySection, OtherSection } place = Place::BeforeSections;
    bool sectionSeen = false;
    bool outputSeen = false;
    // Headers of other sections, told when the key has no section at all.
    std::vector<LineNotUnderstood> otherSections;
    int number = 0;
    const auto notUnderstood = [&](const std::string& line, Why why) {
        stored.notUnderstood.push_back({number, line, why});
    };
    // Skips a leading byte-order mark; the "- 1" leaves out the array's terminating zero.
    size_t start = bytes.starts_with(kByteOrderMark) ? sizeof kByteOrderMark - 1 : 0;
    while (start < bytes.size()) {
        // Kept so that the next header's start can become sectionEnd.
        const size_t lineStart = start;
        const std::string line = trimmed(nextLine(bytes, start));
        ++number;
        const bool bracketed = !line.empty() && line.front() == '[';
        // A line that opens with "[" but is no header falls through and is reported Unparsed
        // wherever it stands, even inside another section.
        if (bracketed && line.size() >= 2 && line.back() == ']') {
            // The first section of the key counts; a later one is told.
            if (place == Place::KeySection)
                stored.sectionEnd = lineStart;
            const std::string name = trimmed(line.substr(1, line.size() - 2));
            const bool isKey = sameIgnoringCase(name, key);
            if (isKey && sectionSeen)
                notUnderstood(line, Why::RepeatedSection);
            else if (!isKey && mistypedKey(name, key))
                notUnderstood(line, Why::NotTheKeySection);
            else if (!isKey)
                otherSections.push_back({number, line, Why::NotTheKeySection});
            // Once the key was seen, every later section, a repeat of the key included, is
            // OtherSection, so its lines are skipped.
            place = isKey && !sectionSeen ? Place::KeySection : Place::OtherSection;
            sectionSeen = sectionSeen || isKey;
            continue;
        }
        if (line.empty() || (place == Place::OtherSection && !bracketed))
            continue;
        // Comments are passed over only before the first section; a ";" or "#" line in the key's
        // section is Unparsed.
        if (place == Place::BeforeSections && !bracketed && (line.front() == ';' || line.front() == '#'))
            continue;
        const auto equals = line.find('=');
        const std::string name = trimmed(line.substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : trimmed(line.substr(equals + 1));
        if (place != Place::KeySection || equals == std::string::npos) {
            // A section line mistyped, or a line outside every section.
            notUnderstood(line, Why::Unparsed);
        } else if (name == "output" && !outputSeen) {
            // Only the first output line is looked at, even when its name is refused; a second one
            // falls to Unparsed.
            outputSeen = true;
            if (const auto problem = outputProblem(path, value))
                notUnderstood(line, *problem);
            else
                stored.output = value;
        } else if (name == "object") {
            int id = 0;
            ObjectPlacement placement;
            if (!parseObject(value, id, placement))
                notUnderstood(line, Why::Unparsed);
            else if (!objectIds.contains(id))
                notUnderstood(line, Why::UnknownObject);
            else if (!stored.objects.emplace(id, placement).second)
                notUnderstood(line, Why::Unparsed);
        } else {
            notUnderstood(line, Why::Unparsed);
        }
    }
    // The file ended inside the key's section, so the section runs to the last byte.
    if (place == Place::KeySection)
        stored.sectionEnd = bytes.size();
    if (!sectionSeen && !otherSections.empty()) {
        stored.notUnderstood.insert(stored.notUnderstood.end(), otherSections.begin(), otherSections.end());
        // Sorting by line number puts the held-back headers back in file order among the other
        // reports.
        std::stable_sort(stored.notUnderstood.begin(), stored.notUnderstood.end(),
                         [](const auto& a, const auto& b) { return a.number < b.number; });
    }
}

// The file's bytes up to kMaxFileBytes; `problem` says why they are not all.
std::string readWhole(int fd, std::string& problem)
{
    std::string bytes;
    char block[4096];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            problem = std::strerror(errno);
        // Zero is the end of the file; a negative count returns what was read, with `problem` set.
        if (n <= 0)
            return bytes;
        bytes.append(block, static_cast<size_t>(n));
        // At most kMaxFileBytes plus one block is held; the non-empty problem makes read treat the
        // file as unreadable.
        if (bytes.size() > kMaxFileBytes) {
            problem = PrintManagerStrings::LayoutTooLarge;
            return bytes;
        }
    }
}

} // namespace

bool readable(const ObjectPlacement& p)
{
    // left and top from -100000 to 100000, width and height from 0 to 100000.
    const auto within = [](int value, int low) { return value >= low && value <= kMaxMillimetres; };
    return within(p.left, -kMaxMillimetres) && within(p.top, -kMaxMillimetres) && within(p.width, 0) &&
           within(p.height, 0);
}

StoredLayout read(const std::string& path, const std::string& key, const std::set<int>& objectIds)
{
    StoredLayout stored;
    // O_NONBLOCK keeps the open of a pipe or device from waiting. Only a missing file leaves state
    // Missing with no problem.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            stored.state = StoredLayout::State::Unreadable;
            stored.problem = std::strerror(errno);
        }
        return stored;
    }
    struct stat st {};
    // Unreadable is assumed until every check passes; an empty problem then marks the file Read.
    stored.state = StoredLayout::State::Unreadable;
    if (::fstat(fd, &st) != 0)
        stored.problem = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        stored.problem = PrintManagerStrings::NotRegularFile;
    else
        stored.bytes = readWhole(fd, stored.problem);
    ::close(fd);
    if (stored.problem.empty()) {
        stored.state = StoredLayout::State::Read;
        parseSection(path, key, objectIds, stored);
    }
    return stored;
}

bool addObjects(const std::string& path, const std::string& key, const StoredLayout& stored,
                const std::map<int, ObjectPlacement>& placements)
{
    // A read file qualifies only when no line at all was reported, in or out of the key's section.
    const bool whole = stored.state == StoredLayout::State::Read && stored.notUnderstood.empty();
    if (!(stored.state == StoredLayout::State::Missing || whole))
        return false;

    std::string lines;
    for (const auto& [id, p] : placements) {
        // Ids below 1 and placements the reader would refuse are left out, so every line written
        // reads back.
        if (id < 1 || !readable(p))
            continue;
        std::ostringstream line;
        line << "object=" << id << ' ' << (p.visible ? 1 : 0) << ' ' << p.left << ' ' << p.top << ' ' << p.width
             << ' ' << p.height << kLineEnd;
        lines += line.str();
    }
    // With nothing to add, the file is not touched.
    if (lines.empty())
        return false;
    std::string text = stored.bytes;
    const auto unended = [&text] { return !text.empty() && text.back() != '\n' && text.back() != '\r'; };
    if (stored.sectionEnd != std::string::npos) {
        // When the section runs to an unended last line, a line end goes first so the new object
        // lines do not join that line.
        if (stored.sectionEnd == text.size() && unended())
            lines.insert(0, kLineEnd);  // the section's last line ends the file
        // Inserted just before the next header, which always follows a line end.
        text.insert(stored.sectionEnd, lines);
    } else {
        if (unended())
            text += kLineEnd;
        // For a missing file the bytes are empty and sectionEnd is npos, so the file becomes just
        // this new section.
        text += '[' + key + ']' + kLineEnd + lines;
    }
    // A file the user may not write is refused here and stays as it is.
    return rm::replaceFile(path, [&](int fd) { return rm::writeWhole(fd, text.data(), text.size()); }) ==
           rm::ReplaceResult::Written;
}

} // namespace printmgr::layout_file
