#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/Error.h"
#include "platform/core/TypeInfo.h"

namespace eng {

/// Parses `text`, the contents of `file`; a syntax error names the file and the line it is on.
Error ParseJson(const std::string& text, const std::string& file, nlohmann::json& out);

/// Reads a data file's text into `out`, a value of `type`, with the codecs scene fields are read with: a key
/// that names no field, a value of the wrong kind or outside its field's limits fails, and the error names
/// the file, the line and the field ("layers[2].freq"). `engine` serves values found through the engine
/// (an audio clip by name); null when the data names none.
Error ReadData(const std::string& text, const std::string& file, const ValueType& type, void* out,
               EngineCore* engine = nullptr);
/// Reads the file at `path` (a regular file of at most `limit` bytes) as ReadData does.
Error ReadDataFile(const std::string& path, const ValueType& type, void* out, long limit = 8L << 20);

template <HasValueType T>
Error ReadData(const std::string& text, const std::string& file, T& out) {
    return ReadData(text, file, ValueOf<T>::type, &out);
}
template <HasValueType T>
Error ReadDataFile(const std::string& path, T& out) {
    return ReadDataFile(path, ValueOf<T>::type, &out);
}

}  // namespace eng
