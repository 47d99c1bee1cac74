// The player's folders follow the XDG base directories, with the home-folder defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/base/paths.h"
#include "tests/support/test_support.h"

namespace dd {
namespace {

// Sets an environment variable for one scope, putting back what was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Paths, StateAndCacheFoldersFollowXdgElseTheHomeDefaults) {
    struct Case {
        const char* variable;
        std::function<std::string()> dir;
        const char* homeDefault;
    };
    for (const Case& c : {Case{"XDG_STATE_HOME", paths::stateDir, ".local/state"},
                          Case{"XDG_CACHE_HOME", paths::cacheDir, ".cache"},
                          Case{"XDG_DATA_HOME", paths::dataDir, ".local/share"}}) {
        SCOPED_TRACE(c.variable);
        test::TempDir home;
        const ScopedEnv homeEnv("HOME", home.path().string());
        {
            const ScopedEnv xdg(c.variable, (home.path() / "xdg").string());
            EXPECT_EQ(c.dir(), (home.path() / "xdg" / "depotdrive").string());
        }
        const std::string fallback = (home.path() / c.homeDefault / "depotdrive").string();
        {
            const ScopedEnv xdg(c.variable, std::nullopt);
            EXPECT_EQ(c.dir(), fallback);
        }
        {
            // XDG folders given as relative paths are ignored, as desktops do.
            const ScopedEnv xdg(c.variable, "relative/dir");
            EXPECT_EQ(c.dir(), fallback);
        }
        EXPECT_TRUE(std::filesystem::is_directory(fallback)) << "made when missing";
    }
}

}  // namespace
}  // namespace dd
