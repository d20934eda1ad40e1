/*
 * Composes an error's message from left to right, writing ": " only where some text already stands
 * before the next part.
 */
#include "platform/core/Error.h"

#include <ostream>

namespace eng {

std::string Error::text() const {
    if (ok()) return {};
    std::string out = file_;
    if (line_ > 0) out += ":" + std::to_string(line_);
    if (!where_.empty()) out += (out.empty() ? "" : ": ") + where_;
    return out + (out.empty() ? "" : ": ") + what_;
}

std::ostream& operator<<(std::ostream& out, const Error& e) {
    return out << e.text();
}

}  // namespace eng
