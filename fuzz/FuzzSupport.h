#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fuzz {

/// A folder of this process alone (in memory when the machine has /dev/shm), removed at exit, so parallel
/// runs never share files.
inline const std::filesystem::path& PrivateFolder(const std::string& tag) {
    namespace fs = std::filesystem;
    static const struct Folder {
        fs::path dir;
        explicit Folder(const std::string& t) {
            const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
            dir = base / ("he-fuzz-" + t + "-" + std::to_string(::getpid()));
            fs::create_directories(dir);
        }
        ~Folder() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } folder(tag);
    return folder.dir;
}

}  // namespace fuzz
