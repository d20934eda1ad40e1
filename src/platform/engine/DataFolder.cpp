/*
 * Finds the game's data once per run: the platform gives the program's folder, two candidates are
 * tried in order, and the answer is cached for later callers.
 */
#include "platform/engine/DataFolder.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {

#ifdef __EMSCRIPTEN__
// clang-format off
// Under node the program reads the machine's own files, beside its script; the page's files are packaged
// at the root of its file system.
EM_JS(char*, WebProgramFolder, (), {
    var node = typeof process === 'object' && process.versions && process.versions.node;
    var dir = node && typeof scriptDirectory === 'string' ? scriptDirectory : '/';
    return stringToNewUTF8(dir);
});
// clang-format on
#endif

std::string ProgramFolder() {
#ifdef __EMSCRIPTEN__
    char* dir = WebProgramFolder();
    std::string out = dir ? dir : "";
    // stringToNewUTF8 allocates with malloc, so plain free matches it; SDL's string goes back
    // through SDL_free.
    std::free(dir);
#else
    char* dir = SDL_GetBasePath();
    std::string out = dir ? dir : "";
    SDL_free(dir);
#endif
    return out.empty() ? "." : out;
}

// A lone "/" is kept, since stripping it would turn the root into an empty path.
std::string WithoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

std::string DataFolderFrom(const std::string& base) {
    namespace fs = std::filesystem;
    const fs::path b(base);
    std::error_code ec;
    // From /opt/bin/ the first candidate resolves to /opt/share/house-escape.
    for (const fs::path& dir : {b / ".." / "share" / "house-escape", b}) {
        // With an error code passed, a folder that can't be examined counts as absent instead of
        // throwing.
        if (!fs::is_directory(dir / "scenes", ec) || !fs::is_directory(dir / "assets", ec)) continue;
        const fs::path found = fs::weakly_canonical(dir, ec);
        return WithoutTrailingSlash(ec ? dir.lexically_normal().string() : found.string());
    }
    return WithoutTrailingSlash(b.lexically_normal().string());
}

const std::string& DataFolder() {
    static const std::string dir = DataFolderFrom(ProgramFolder());
    return dir;
}

}  // namespace eng
