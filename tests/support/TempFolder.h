#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder of one test under the system's temporary folder. It goes
// with everything in it, read-only files and folders too, when the object
// goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Whole files, byte for byte; words are little-endian 16-bit.
    static void write(const std::string& file, const std::string& bytes);
    static std::string read(const std::string& file);
    static std::vector<uint16_t> readWords(const std::string& file);

private:
    std::string path_;
};

// A temporary folder that is the current folder while it exists; the
// previous current folder comes back before it goes.
class TempCurrentFolder : public TempFolder {
public:
    TempCurrentFolder();
    ~TempCurrentFolder();

    // The current folder before this one.
    const std::string& previous() const { return previous_; }

private:
    std::string previous_;
};
