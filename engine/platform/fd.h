// A file descriptor that is closed once, when its owner goes (or at reset()).
#pragma once
#include <unistd.h>

#include <utility>

namespace engine {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) assign(std::exchange(other.fd_, -1));
        return *this;
    }
    int get() const { return fd_; }
    void assign(int fd) {
        reset();
        fd_ = fd;
    }
    // Closes now; false with errno set when the close reports an error.
    bool reset() {
        if (fd_ < 0) return true;
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

}  // namespace engine
