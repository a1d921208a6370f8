/*
 * Makes a uniquely named folder under the system's temporary folder with mkdtemp, and removes it
 * with everything below it when the object goes. Before removal it first adds owner permissions to
 * the folder and to each folder below it. The current-folder subclass enters that folder on
 * construction and goes back on destruction. Its base is built first and destroyed last, so the
 * folder exists whenever it is current. Failures become non-fatal test failures, never exceptions.
 */
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// A test may leave folders without write or search permission: they are
// opened up again so that everything below them can go. Links are not
// followed out of the folder.
void openUp(const fs::path& folder) {
    std::error_code error;
    // The top folder comes first, since the iterator cannot enter it without search permission.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // Links are skipped so that no target outside the folder is changed. Any error ends the
        // walk, through the loop condition.
        if (!it->is_symlink(error) && it->is_directory(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
}

} // namespace

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "rmtest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
    path_ = pattern;
}

TempFolder::~TempFolder() {
    openUp(path_);
    std::error_code error;
    fs::remove_all(path_, error);
}

void TempFolder::write(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string TempFolder::read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint16_t> TempFolder::readWords(const std::string& file) {
    const std::string bytes = read(file);
    std::vector<uint16_t> words(bytes.size() / 2);
    // Low byte first: bytes 0x34 0x12 give the word 0x1234. An odd last byte is dropped by the
    // halved size.
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                         (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return words;
}

TempCurrentFolder::TempCurrentFolder() {
    std::error_code error;
    previous_ = fs::current_path(error).string();
    // This call overwrites the error of the call before, so only a failure to enter the folder is
    // reported.
    fs::current_path(path(), error);
    if (error)
        ADD_FAILURE() << "cannot enter " << path() << ": " << error.message();
}

TempCurrentFolder::~TempCurrentFolder() {
    std::error_code error;
    fs::current_path(previous_, error);
    if (error)
        ADD_FAILURE() << "cannot go back to " << previous_ << ": " << error.message();
}
