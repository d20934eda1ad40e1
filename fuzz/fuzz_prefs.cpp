// Any bytes as a preferences file. A file the store accepts must survive a save and a reload unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    eng::Log log;
    eng::PrefStore store(path);
    if (!store.Load(&log)) {
        // A refused file is moved aside and the store starts empty.
        if (!store.ToJson().empty() || fs::exists(path)) std::abort();
        return 0;
    }
    store.SetPath(copy);
    if (!store.Flush()) std::abort();
    eng::PrefStore again(copy);
    if (!again.Load(&log) || again.ToJson() != store.ToJson()) std::abort();
    return 0;
}
