#pragma once
#include <string>

namespace eng {

/// Reads a whole text file that must be a regular file of at most `limit` bytes, so that a FIFO, a device
/// or /dev/zero given where a scene or a script belongs is refused at once instead of read for ever.
/// Returns "" on success, else why it failed ("cannot open ...: No such file or directory", "is not a
/// regular file", "is larger than N bytes").
std::string ReadTextFile(const std::string& path, long limit, std::string& out);

}  // namespace eng
