// Any bytes as a preferences file. A file the store accepts must survive a save and a reload unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = (fuzz::PrivateFolder("prefs") / "prefs.json").string();
    const std::string copy = (fuzz::PrivateFolder("prefs") / "copy.json").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    namespace fs = std::filesystem;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto read = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    eng::Log log;
    eng::PrefStore store(path);
    if (!store.Load(&log)) {
        const std::string aside = path + ".damaged";
        if (store.Protected()) {
            // Left as it was, and nothing of it taken.
            if (!store.ToJson().empty() || read(path) != input) std::abort();
            return 0;
        }
        if (!fs::exists(path)) {
            // A damaged file is moved aside whole and the store starts empty.
            if (!store.ToJson().empty() || read(aside) != input) std::abort();
            return 0;
        }
        // Bad entries were dropped: the file stays as it was, copied aside first; the rest goes on below.
        if (read(path) != input || read(aside) != input) std::abort();
    }
    store.SetPath(copy);
    if (!store.Flush()) std::abort();
    eng::PrefStore again(copy);
    if (!again.Load(&log) || again.ToJson() != store.ToJson()) std::abort();
    return 0;
}
