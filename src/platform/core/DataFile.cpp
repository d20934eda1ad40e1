/*
 * Turns JSON text into a typed value: the text is parsed into a document, ReadValue fills the
 * output from it, and deferred work runs last if nothing has failed. JSON errors come back as an
 * Error value instead of an exception. The context keeps the text and the document, so a failing
 * node can be traced to its line.
 */
#include "platform/core/DataFile.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/SceneLoader.h"
#include "platform/core/TextFile.h"

namespace eng {

namespace {

// A data file holds values, never references to objects.
class DataContext final : public LoadContext {
public:
    DataContext(EngineCore* engine, const std::string& file, const std::string& text,
                const nlohmann::json& doc)
        : LoadContext(engine, file), text_(text), doc_(doc) {
        AtSource(nullptr, &doc);
    }
    GameObject* FindObject(const std::string& ref) override {
        Fail("a data file cannot name object '" + ref + "'");
        return nullptr;
    }

protected:
    // Only an error asks, so a file that reads well is never scanned for lines.
    int LineOf(const void* node) const override {
        if (!indexed_) IndexJsonLines(text_, doc_, lines_);
        indexed_ = true;
        const auto it = lines_.find(static_cast<const nlohmann::json*>(node));
        return it == lines_.end() ? 0 : it->second;
    }

private:
    const std::string& text_;
    // The line index is keyed by the addresses of this document's nodes, so the document must
    // outlive the context and stay unchanged.
    const nlohmann::json& doc_;
    mutable std::unordered_map<const nlohmann::json*, int> lines_;
    mutable bool indexed_ = false;
};

}  // namespace

Error ParseJson(const std::string& text, const std::string& file, nlohmann::json& out) {
    try {
        out = nlohmann::json::parse(text);
        return {};
    } catch (const nlohmann::json::parse_error& e) {
        // The byte position counts from 1, and the clamp keeps it inside the text. With byte 4 in
        // a text whose second character is a newline, at is 3 and the line is 2.
        const size_t at = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        const int line =
            1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
        // The library's own prefix ("[json.exception.parse_error.101] ") says nothing to an author.
        std::string what = e.what();
        if (const size_t close = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        return Error(file, line, "", "not valid JSON: " + what);
    } catch (const nlohmann::json::exception& e) {
        // A number too large to hold ends the parse too.
        return Error(file, 0, "", std::string("not valid JSON: ") + e.what());
    }
}

Error ReadData(const std::string& text, const std::string& file, const ValueType& type, void* out,
               EngineCore* engine) {
    nlohmann::json doc;
    // A syntax error returns before out is touched.
    if (Error e = ParseJson(text, file, doc); e.failed()) return e;
    DataContext c(engine, file, text, doc);
    try {
        ReadValue(type, doc, out, c);
        if (!c.failed()) c.RunDeferred();
    } catch (const nlohmann::json::exception& e) {
        // The first failure is kept: an exception that follows a recorded one does not replace it.
        if (!c.failed()) c.Fail(e.what());
    }
    return c.failure();
}

Error ReadDataFile(const std::string& path, const ValueType& type, void* out, long limit) {
    std::string text;
    if (const std::string why = ReadTextFile(path, limit, text); !why.empty()) return Error(path, 0, "", why);
    return ReadData(text, path, type, out);
}

}  // namespace eng
