/*
 * Checks which folders the game uses for its data and cache, and that one process at a time can
 * hold the data folder. Folders::Configure picks a root from an option or from the environment,
 * and the two path methods then answer from that choice, so a test sets its variables before it
 * calls Configure. The choice is static, as is the environment, so the FoldersTest fixture points
 * HOME into a temporary folder beforehand and undoes everything afterwards. The lock is tried from
 * a forked process as well, since its holder may take it again.
 */
#include "platform/Folders.h"

#include "platform/File.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using platform::File;
using platform::Folders;
using platform_test::TempFolder;

namespace {

// Points every variable the folders depend on into a temporary folder and puts them back afterwards.
class FoldersTest : public ::testing::Test {
protected:
    // SetUp clears and TearDown restores exactly these names. A further variable set by a test has
    // to be added here, or its value leaks into the tests that follow.
    static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "SKI_DATA_DIR"};

    void SetUp() override {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            // The value is copied before unsetenv, after which the pointer from getenv may no
            // longer hold. An empty optional records that the variable was unset, so TearDown can
            // remove it again instead of setting it to nothing.
            if (const char* v = std::getenv(kVariables[i])) m_saved[i] = v;
            unsetenv(kVariables[i]);
        }
        setenv("HOME", (root / "home").c_str(), 1);
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (m_saved[i])
                setenv(kVariables[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        // This comes after the variables are back, so that the static choice is made anew and no
        // longer names a folder inside the temporary root.
        Folders::Configure(std::nullopt);
    }

    TempFolder root;

private:
    std::optional<std::string> m_saved[std::size(kVariables)];
};

struct FolderCase {
    const char* name;
    std::optional<std::string> option;  // relative to the temporary root
    std::optional<std::string> skiDataDir;
    std::optional<std::string> xdgData, xdgCache;
    std::string persistent, cache;      // expected, relative to the temporary root
};

class FolderChoice : public FoldersTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderChoice, PicksAndCreatesTheFolders) {
    const auto& c = GetParam();
    auto under = [&](const std::string& rel) { return root / rel; };
    if (c.skiDataDir) setenv("SKI_DATA_DIR", under(*c.skiDataDir).c_str(), 1);
    // An empty value is passed on as it is. Joined to the root it would become an absolute path,
    // and the case for an empty variable would test something else.
    if (c.xdgData) setenv("XDG_DATA_HOME", c.xdgData->empty() ? "" : under(*c.xdgData).c_str(), 1);
    if (c.xdgCache) setenv("XDG_CACHE_HOME", c.xdgCache->empty() ? "" : under(*c.xdgCache).c_str(), 1);
    Folders::Configure(c.option ? std::optional<std::string>(under(*c.option)) : std::nullopt);

    EXPECT_EQ(Folders::PersistentDataPath(), under(c.persistent));
    EXPECT_EQ(Folders::TemporaryCachePath(), under(c.cache));
    EXPECT_TRUE(File::DirectoryExists(under(c.persistent)));
    EXPECT_TRUE(File::DirectoryExists(under(c.cache)));
}

// The order of choice is the option, then SKI_DATA_DIR, then the XDG homes, then HOME. A root from
// the first two belongs to the game alone and gets "data" and "cache" inside it, while the XDG and
// HOME places are shared with other programs and get a "ski" folder.
INSTANTIATE_TEST_SUITE_P(
    Folders, FolderChoice,
    ::testing::Values(
        FolderCase{"Option", "game", std::nullopt, std::nullopt, std::nullopt, "game/data", "game/cache"},
        FolderCase{"EnvironmentVariable", std::nullopt, "env", std::nullopt, std::nullopt, "env/data", "env/cache"},
        FolderCase{"OptionBeatsVariable", "game", "env", "xdg-data", "xdg-cache", "game/data", "game/cache"},
        FolderCase{"VariableBeatsXdg", std::nullopt, "env", "xdg-data", "xdg-cache", "env/data", "env/cache"},
        FolderCase{"XdgHomes", std::nullopt, std::nullopt, "xdg-data", "xdg-cache", "xdg-data/ski", "xdg-cache/ski"},
        FolderCase{"HomeFallback", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "home/.local/share/ski",
                   "home/.cache/ski"},
        FolderCase{"EmptyXdgMeansUnset", std::nullopt, std::nullopt, "", "", "home/.local/share/ski", "home/.cache/ski"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FoldersTest, RelativeXdgHomeIsIgnored) {
    // A relative value is treated as if it were unset, so the choice falls through to HOME.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    Folders::Configure(std::nullopt);
    EXPECT_EQ(Folders::PersistentDataPath(), root / "home/.local/share/ski");
}

TEST_F(FoldersTest, RelativeOptionIsTakenFromTheCurrentFolder) {
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(root.path());
    // The relative option is made absolute during this call, while the current folder is still the
    // temporary root.
    Folders::Configure("rel");
    std::filesystem::current_path(cwd);  // a later change of folder must not move the data

    EXPECT_EQ(Folders::PersistentDataPath(), root / "rel/data");
    EXPECT_TRUE(File::DirectoryExists(root / "rel/data"));
}

TEST_F(FoldersTest, ARootThatIsTheFileSystemsOrRelativeFromTheEnvironmentIsRefused) {
    // The parent of the root is the root itself, so "/tmp/../.." comes down to "/", as does "//".
    // A relative path is refused from the variable, although the option may be relative.
    // RefusedRoot names the source that was turned down, and the paths fall back to the next
    // choice, here HOME.
    struct Case {
        const char* name;
        std::optional<std::string> option, variable;
    };
    for (const Case& c : std::vector<Case>{
             {"option /", "/", std::nullopt},
             {"option / by another name", "/tmp/../..", std::nullopt},
             {"variable /", std::nullopt, "//"},
             {"variable relative", std::nullopt, "saves"},
         }) {
        SCOPED_TRACE(c.name);
        if (c.variable) setenv("SKI_DATA_DIR", c.variable->c_str(), 1);
        EXPECT_FALSE(Folders::Configure(c.option));
        EXPECT_NE(Folders::RefusedRoot().find(c.option ? "--data-dir" : "SKI_DATA_DIR"), std::string::npos);
        // Nothing is made where it was refused.
        EXPECT_EQ(Folders::PersistentDataPath(), root / "home/.local/share/ski");
        unsetenv("SKI_DATA_DIR");
    }
    setenv("SKI_DATA_DIR", "", 1);
    EXPECT_TRUE(Folders::Configure(std::nullopt)) << "an empty value is unset";
    // A Configure that succeeds also clears the refusal left by the loop above.
    EXPECT_TRUE(Folders::RefusedRoot().empty());
}

TEST_F(FoldersTest, AnEmptyOrRelativeHomeIsNotTakenAsAFolder) {
    for (const char* home : {"", "relative"}) {
        SCOPED_TRACE(home);
        setenv("HOME", home, 1);
        Folders::Configure(std::nullopt);
        // The test fixes only that the path is absolute, not which folder takes the place of HOME.
        EXPECT_TRUE(std::filesystem::path(Folders::PersistentDataPath()).is_absolute()) << Folders::PersistentDataPath();
    }
}

// Whether another process can take the lock on `dir`'s data folder: 0 taken, 1 refused.
int LockFromAnotherProcess(const std::string& dir) {
    const pid_t child = fork();
    if (child == 0) {
        // A fresh process holds nothing: the copy of the parent's handle goes (the lock stays the parent's).
        Folders::UnlockPersistentData();
        Folders::Configure(dir);
        std::string error;
        const bool taken = Folders::LockPersistentData(error);
        // _exit ends the child without running destructors or exit handlers. A plain return would
        // carry on with the rest of the test in a second process, working on the same temporary
        // folder as the parent. Code 2 marks a lock that failed for another reason than a second
        // copy of the game.
        _exit(taken ? 0 : error.find("Another copy of the game") != std::string::npos ? 1 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit code has a meaning only if the child ended by itself. One killed by a signal gives
    // -1, which matches none of the expected answers.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FoldersTest, OneProcessAtATimeHoldsTheDataFolder) {
    Folders::Configure(root / "game");
    std::string error;
    ASSERT_TRUE(Folders::LockPersistentData(error)) << error;
    EXPECT_TRUE(Folders::LockPersistentData(error)) << "taken again by its holder";
    EXPECT_EQ(LockFromAnotherProcess(root / "game"), 1);
    // The lock belongs to the folder and not to the game as a whole, so a process with another
    // root is not held up.
    EXPECT_EQ(LockFromAnotherProcess(root / "other"), 0);
    // One unlock is enough although the lock was taken twice, so repeated locking is not counted.
    Folders::UnlockPersistentData();
    EXPECT_EQ(LockFromAnotherProcess(root / "game"), 0);
}

TEST_F(FoldersTest, ReconfiguringMovesTheFolders) {
    Folders::Configure(root / "one");
    EXPECT_EQ(Folders::PersistentDataPath(), root / "one/data");
    // The paths are not fixed by their first use: a new Configure replaces the earlier answer for
    // both folders.
    Folders::Configure(root / "two");
    EXPECT_EQ(Folders::PersistentDataPath(), root / "two/data");
    EXPECT_EQ(Folders::TemporaryCachePath(), root / "two/cache");
}

TEST_F(FoldersTest, FolderThatCannotBeMadeIsStillNamed) {
    ASSERT_TRUE(File::WriteAllText(root / "blocker", "a file where a folder should go"));
    Folders::Configure(root / "blocker");
    // The path is returned even though a file blocks its creation, so an answer from this method
    // does not prove that the folder exists.
    EXPECT_EQ(Folders::PersistentDataPath(), root / "blocker/data");
    EXPECT_FALSE(File::DirectoryExists(root / "blocker/data"));
}

TEST_F(FoldersTest, TheNextStartRemovesWhatInterruptedWritesLeft) {
    for (const char* folder : {"game/data", "game/cache"}) {
        // The folders have to exist beforehand, as an earlier run would have left them, to hold
        // the half-written files. The process id in the names is higher than Linux hands out, so
        // their writer counts as gone.
        ASSERT_TRUE(File::CreateDirectory(root / folder));
        ASSERT_TRUE(File::WriteAllText(root / folder + "/.A.profile.999999999-4.tmp", "half a write"));
    }
    Folders::Configure(root / "game");
    // The answers are dropped on purpose: once both paths have been asked for after Configure, the
    // leftovers in both folders must be gone.
    Folders::PersistentDataPath();
    Folders::TemporaryCachePath();
    EXPECT_FALSE(File::Exists(root / "game/data/.A.profile.999999999-4.tmp"));
    EXPECT_FALSE(File::Exists(root / "game/cache/.A.profile.999999999-4.tmp"));
}

}  // namespace
