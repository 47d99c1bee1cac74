#pragma once
// An exclusive advisory lock on a file, held while the object lives. The operating system
// drops it when the process ends in any way, so a crash or a killed game never leaves a lock
// that stops the next start; the lock file itself stays and is harmless.
#include <filesystem>
#include <string>

namespace dd {

class FileLock {
  public:
    enum class State {
        Held,           ///< this object holds the lock
        HeldElsewhere,  ///< another process (or another FileLock in this one) holds it
        Unavailable,    ///< the lock file cannot be created or opened (a read-only folder, ...)
    };

    /// Creates `file` if it is missing and takes the lock without waiting.
    explicit FileLock(const std::filesystem::path& file);
    /// Releases the lock (closing the file).
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// Whether the lock was taken.
    State state() const { return state_; }
    /// Why the lock is not held (the system's error text); empty when it is.
    const std::string& reason() const { return reason_; }

  private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string reason_;
};

}  // namespace dd
