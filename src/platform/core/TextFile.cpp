/*
 * Checks a path's type and size before opening it, then reads it in blocks and checks the size
 * again as the text grows.
 */
#include "platform/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace eng {

// A failure midway leaves the part already read in `out`, so use it only when the result is empty.
std::string ReadTextFile(const std::string& path, long limit, std::string& out) {
    out.clear();
    const auto why = [](int err) { return std::system_category().message(err); };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "cannot open " + path + ": " + why(errno);
    if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
    // Exactly `limit` bytes pass: with 100, a file of 101 is refused.
    if (st.st_size > limit) return path + " is larger than " + std::to_string(limit) + " bytes";
    // The path may name a FIFO by now; O_NONBLOCK keeps open from waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "cannot open " + path + ": " + why(errno);
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may change errno, so it is kept first.
            const int err = errno;
            ::close(fd);
            return "cannot read " + path + ": " + why(err);
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
        if (static_cast<long>(out.size()) > limit) {  // it grew after the check
            ::close(fd);
            return path + " is larger than " + std::to_string(limit) + " bytes";
        }
    }
    ::close(fd);
    return "";
}

}  // namespace eng
