// The desktop's way to open a web address: the desktop's opener program (xdg-open).
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/base/log.h"
#include "platform/url/url_opener.h"

extern char** environ;

namespace dd::url {

bool openInBrowser(const std::string& address) {
    if (!isWebAddress(address)) {
        log::error("Refused to open \"" + address + "\": only http and https addresses are opened");
        return false;
    }
    std::vector<std::string> command = openerCommand(address);
    std::vector<char*> argv;
    for (std::string& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp runs the program itself (looked up on PATH): no shell reads the address.
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log::error("Could not start " + command[0] + " to open " + address + ": " +
                   std::strerror(rc));
        return false;
    }
    // Reap the opener when it ends so it leaves no zombie; the game does not wait for it.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    log::info("Opening " + address);
    return true;
}

}  // namespace dd::url
