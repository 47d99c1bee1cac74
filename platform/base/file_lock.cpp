#include "platform/base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dd {

FileLock::FileLock(const std::filesystem::path& file) {
    // Close-on-exec: a browser or helper the game starts must not inherit the lock and keep
    // it after the game has quit.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        reason_ = std::strerror(errno);
        return;
    }
    // flock, not fcntl: an flock belongs to this open file, so SQLite closing its own handles
    // on other files never drops it, and a second open in this process conflicts too.
    int rc = 0;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        return;
    }
    state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    reason_ = std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace dd
