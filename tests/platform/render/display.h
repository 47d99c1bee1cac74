#pragma once
// Test helper: makes sure a GL-capable X display exists. Without $DISPLAY it starts a private
// Xvfb (Mesa's llvmpipe renders into it) for the life of the test process.
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace dd::test {

class XDisplay {
  public:
    /// True when a display is available (already set, or a fresh Xvfb started).
    static bool ensure() {
        static XDisplay display;
        return display.ok_;
    }

  private:
    XDisplay() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const char* d = std::getenv("DISPLAY");
        if (d != nullptr && *d != '\0') {
            ok_ = true;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[32] = {};
        const ssize_t n = pid_ > 0 ? read(fds[0], buf, sizeof buf - 1) : -1;
        close(fds[0]);
        if (n > 0) {
            const std::string display = ":" + std::to_string(std::atoi(buf));
            setenv("DISPLAY", display.c_str(), 1);
            ok_ = true;
        }
    }
    ~XDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid_ = -1;
    bool ok_ = false;
};

}  // namespace dd::test
