#pragma once

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

// A test that works in a temporary folder of its own, removed afterwards,
// with whole-file reads and writes.
class FolderTest : public ::testing::Test, protected TempFolder {
protected:
    std::string path(const char* name) const { return file(name); }
};
