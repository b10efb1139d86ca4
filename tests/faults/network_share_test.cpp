// Listing on a network share, where every metadata request is a round trip:
// the pass keeps several requests in flight (bounded), and gives the same
// entries in the same order as on a local disk. The share is a file system
// of the tests' own that, once armed, holds lookups until eight are in
// flight.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/windows.h"
#include "tests/support/delayed_share.h"
#include "tests/support/mounts.h"
#include "tests/support/world.h"

namespace {

constexpr int HeldUntil = 8;
constexpr int MostInFlight = 16;

std::string Describe(const DosFileInfo& info) {
    return info.name + " " + std::to_string(info.attributes) + " " + std::to_string(info.size) + " " +
           std::to_string(info.writeTime);
}

std::vector<std::string> Listing(const std::string& dosDir) {
    std::vector<DosFileInfo> entries;
    std::vector<std::string> described;
    if (!DosReadDirectory(dosDir, &entries)) return {"(not read)"};
    for (const DosFileInfo& entry : entries) described.push_back(Describe(entry));
    return described;
}

TEST(NetworkShare, ListingAndLookupsKeepRequestsInFlightWithTheSameResults) {
    REQUIRE_PRIVATE_MOUNTS();
    World world;
    const std::string home = world.drives.home();
    namespace fs = std::filesystem;
    fs::create_directories(home + "/source/sub");
    for (int i = 0; i < 60; ++i) {
        std::ofstream(home + "/source/f" + std::to_string(i) + ".c") << std::string(i, 'x');
        fs::last_write_time(home + "/source/f" + std::to_string(i) + ".c",
                            fs::file_time_type::clock::now() - std::chrono::hours(i));
    }
    std::ofstream(home + "/source/.hidden") << "h";
    std::ofstream(home + "/source/Mixed.C") << "m";
    fs::create_symlink("f1.c", home + "/source/link.c");
    fs::create_symlink("missing.c", home + "/source/dangling.c");
    // The lookups the suggestions make: present, missing, in another case.
    std::vector<std::string> names = {"F4.C", "missing.c", "mixed.c", "sub", "link.c", "dangling.c"};
    for (int i = 10; i < 40; ++i) names.push_back("f" + std::to_string(i) + ".c");
    for (const char* what : {"listing", "lookups by name"}) {
        SCOPED_TRACE(what);
        const std::string mount = home + "/share-" + std::to_string(what[0] == 'l' && what[1] == 'i');
        DelayedShare share(home + "/source", mount, 1000, HeldUntil);
        if (!share.ok()) GTEST_SKIP() << "no file system of our own to stand for a share: " << share.why();
        const std::string dos = "C:\\" + fs::path(mount).filename().string();
        Listing(dos);  // the names known to the kernel, as a share's are
        share.armHold();
        if (std::string(what) == "listing") {
            EXPECT_EQ(Listing(dos), Listing("C:\\source"));
        } else {
            DosDirectoryFiles local("C:\\source"), remote(dos);
            remote.prefetch(names);
            for (const std::string& name : names) {
                for (bool exact : {true, false}) {
                    DosFileInfo a, b;
                    const bool inLocal = local.find(name, exact, &a), inRemote = remote.find(name, exact, &b);
                    EXPECT_EQ(inRemote, inLocal) << name;
                    if (inLocal && inRemote) {
                        EXPECT_EQ(Describe(b), Describe(a)) << name;
                    }
                }
            }
        }
        EXPECT_GE(share.mostInFlight(), HeldUntil) << "one request after another";
        EXPECT_LE(share.mostInFlight(), MostInFlight) << "the share is flooded";
    }
}

}  // namespace
