// Any bytes as a language's string table file. Every text entry the file holds must come back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "platform/Modules.h"
#include "platform/engine/Engine.h"
#include "platform/localization/Localization.h"

namespace {

namespace fs = std::filesystem;

// The stream closes on return, so the bytes are on disk before an engine opens the file;
// truncation keeps a shorter input from inheriting the tail of a longer one.
void Write(const fs::path& p, const char* data, size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

// Assets of this process alone: a sound English table to fall back on, and the fuzzed "xx" table.
const fs::path& Assets() {
    // The initialiser runs on the first call only, so en.json is written once per process while
    // xx.json is replaced for each input.
    static const fs::path& dir = []() -> const fs::path& {
        const fs::path& d = fuzz::PrivateFolder("loc");
        fs::create_directories(d / "localization");
        const std::string en =
            R"({"language": "English", "tables": {"UI Text": {"Play": "Play", "Quit": "Quit"}}})";
        Write(d / "localization" / "en.json", en.data(), en.size());
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::RegisterPlatform(eng::Registry::Get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Write(Assets() / "localization" / "xx.json", reinterpret_cast<const char*>(data), size);
    eng::EngineOptions o;
    o.assetsDir = Assets().string();
    eng::Engine engine(o);
    // The preference is set before initialisation, so "xx" is the language asked for from the
    // start.
    engine.prefs.SetString(eng::Localization::kLanguagePref, "xx");
    auto* loc = engine.Get<eng::Localization>();
    loc->InitializationOperation();
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    // Holds for malformed input too: a broken table must still end with the system ready and "xx"
    // selected.
    if (!loc->ready() || loc->language() != "xx") std::abort();

    // With exceptions off, a syntax error yields a discarded value, which makes sound false.
    const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    const bool sound =
        !doc.is_discarded() && doc.is_object() && doc.contains("tables") && doc["tables"].is_object();
    // doc is const, where operator[] on an absent key is undefined, hence the contains() checks
    // first. Non-string entries count as not written.
    auto written = [&](const std::string& table, const std::string& entry) -> const nlohmann::json* {
        if (!sound || !doc["tables"].contains(table) || !doc["tables"][table].is_object()) return nullptr;
        auto it = doc["tables"][table].find(entry);
        return it != doc["tables"][table].end() && it->is_string() ? &*it : nullptr;
    };
    if (sound)
        for (auto& [table, entries] : doc["tables"].items())
            if (entries.is_object())
                for (auto& [key, value] : entries.items())
                    if (value.is_string() && loc->GetString(table, key) != value.get<std::string>())
                        std::abort();
    // Entries the file lacks fall back to English, then to the entry's own name.
    if (!written("UI Text", "Play") && loc->GetString("UI Text", "Play") != "Play") std::abort();
    // The input may define this very entry: {"tables": {"No Table": {"Nothing": "x"}}} makes
    // written() non-null, and the loop above has already required "x".
    if (!written("No Table", "Nothing") && loc->GetString("No Table", "Nothing") != "Nothing") std::abort();
    // Switches away and back on a running engine; nothing is compared, so only a crash or
    // sanitizer report fails here.
    loc->SetLanguage("en");
    loc->SetLanguage("xx");
    return 0;
}
