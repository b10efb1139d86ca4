// ROOTDIR as the system's code sees it: the host's value when it has one,
// else the GNU RCS installation that PATH leads to.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

#include "platform/kernel.h"
#include "tests/kernel/kernel_fixture.h"

namespace {

class Environment : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        for (const char* name : {"PATH", "ROOTDIR"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        KernelTest::TearDown();
    }
    // A file named ci below the home directory, executable or not.
    void Tool(const std::string& relative, bool executable) {
        const std::string path = Write(relative, "#!/bin/sh\n");
        std::filesystem::permissions(path, executable ? std::filesystem::perms::owner_all
                                                      : std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(Environment, RootDirIsTheHostsOrTheRcsInstallationOnPath) {
    Tool("rcs-5.10/bin/ci", true);
    Tool("other/bin/ci", true);
    Tool("plain/bin/ci", false);
    Tool("bin/ci", true);  // reached only through a relative entry
    MakeDir("empty");
    const std::string installed = home + "/rcs-5.10/bin", other = home + "/other/bin";
    struct Case {
        std::optional<std::string> rootdir;
        std::string path;
        bool defined;
        std::string value;
    } cases[] = {
        {"D:\\RCS", installed, true, "D:\\RCS"},  // the host's value stands
        {"", installed, true, ""},
        {std::nullopt, installed, true, "C:\\rcs-5.10"},
        {std::nullopt, home + "/empty:" + other + ":" + installed, true, "C:\\other"},
        {std::nullopt, home + "/plain/bin:" + home + "/empty", false, ""},
        {std::nullopt, "bin::rcs-5.10/bin", false, ""},  // relative entries count for nothing
        {std::nullopt, "/bin/ci-not-here", false, ""},
    };
    ASSERT_EQ(chdir(home.c_str()), 0);
    for (const Case& c : cases) {
        if (c.rootdir) setenv("ROOTDIR", c.rootdir->c_str(), 1);
        else unsetenv("ROOTDIR");
        setenv("PATH", c.path.c_str(), 1);
        bool defined = !c.defined;
        EXPECT_EQ(GetEnvironmentText("ROOTDIR", &defined), c.value) << c.path;
        EXPECT_EQ(defined, c.defined) << c.path;
    }
    // Other names are the host's alone.
    unsetenv("LOGNAME_OF_NOBODY");
    bool defined = true;
    EXPECT_EQ(GetEnvironmentText("LOGNAME_OF_NOBODY", &defined), "");
    EXPECT_FALSE(defined);
}

}  // namespace
