// The few POSIX helpers the saved files and the shader gate share: the text
// of an errno, a descriptor with one owner, and a write that keeps going
// until every byte is out. Depends on nothing but the standard library and
// the C library's POSIX calls.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"

namespace glintvale {

// An errno value as it came back from a call.
struct Errno {
    int number = 0;
    bool operator==(const Errno&) const = default;
};

// "No such file or directory".
std::string errno_text(int number);
inline std::string errno_text(Errno error) {
    return errno_text(error.number);
}

// A file descriptor with one owner, closed when the owner goes. Move-only;
// -1 owns nothing.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    // Takes `fd` over (-1 for nothing).
    static FileDescriptor adopt(int fd) { return FileDescriptor(fd); }

    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }

    // Closes now, reporting what close said.
    Status<Errno> close();
    // Closes now, whatever close says.
    void reset();
    // Hands the descriptor over: the caller closes it.
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }

  private:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Writes every byte of `bytes` to `fd`, again after an interrupted or short
// write; the errno of the first failure otherwise. A write that makes no
// progress counts as EIO.
Status<Errno> write_all(int fd, std::string_view bytes);

}  // namespace glintvale
