// Errno texts, descriptor owners and whole writes.
#include "base/posix.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace glintvale {

// close() and write_all() hand a failure back as a bare errno, which errno_text() words on
// request; reset() drops it.
std::string errno_text(int number) {
    return std::error_code(number, std::generic_category()).message();
}

Status<Errno> FileDescriptor::close() {
    if (fd_ < 0) return Ok{};
    // fd_ is already -1 even when the close fails, so the destructor cannot later close a reused
    // number.
    if (::close(std::exchange(fd_, -1)) != 0) return Errno{errno};
    return Ok{};
}

void FileDescriptor::reset() {
    if (fd_ >= 0) (void)::close(std::exchange(fd_, -1));
}

Status<Errno> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return Errno{errno};
        }
        if (wrote == 0) return Errno{EIO};
        // If 3 of 10 bytes went out, the last 7 remain for the next pass.
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return Ok{};
}

}  // namespace glintvale
