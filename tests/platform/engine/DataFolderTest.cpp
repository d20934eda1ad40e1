#include "platform/engine/DataFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The program's folder decides where the data is looked for: an install prefix's share/ first, then the
// folder itself, and where neither holds both scenes and assets, the folder itself.
TEST(DataFolder, IsTheInstallPrefixsShareElseTheProgramsOwnFolder) {
    const fs::path root = fs::path(::testing::TempDir()) / ("data-folder-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto make = [&](const std::string& dir) { fs::create_directories(root / dir); };
    make("prefix/bin");
    make("prefix/share/house-escape/scenes");
    make("prefix/share/house-escape/assets");
    make("build/scenes");
    make("build/assets");
    make("both/bin/scenes");
    make("both/bin/assets");
    make("both/share/house-escape/scenes");
    make("both/share/house-escape/assets");
    make("half/bin/scenes");
    make("half/share/house-escape/assets");
    const std::string r = fs::canonical(root).string();
    const struct {
        std::string base, want;
    } cases[] = {
        {r + "/prefix/bin/", r + "/prefix/share/house-escape"},
        {r + "/build/", r + "/build"},
        {r + "/build", r + "/build"},
        {r + "/both/bin/", r + "/both/share/house-escape"},
        {r + "/half/bin/", r + "/half/bin"},
        {r + "/prefix/", r + "/prefix"},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::DataFolderFrom(c.base), c.want) << c.base;
    fs::remove_all(root);
}

}  // namespace
