// The terminal edition's journal files: the state folder found and made
// safe, journals read and written without following links, and the lock
// that keeps a second game off a journal in play. Works in a folder of its
// own under the test's working folder (the build folder).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/tty/journal_file.h"

namespace vorskala::test {
namespace {

namespace fs = std::filesystem;

// Runs the state folder and journal functions against real files, links and permission bits, in a
// folder named after the process id. SetUp clears and makes that folder before each test and
// TearDown removes it, so no test meets another's leftovers. A refusal shows as an empty result or
// a non-empty text, and the tests check what is left on disk as well as what was returned.
class JournalFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::current_path() / ("journal_file_test." + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string at(const std::string& name) const { return (root_ / name).string(); }
    static unsigned mode(const std::string& path) {
        struct stat st{};
        // lstat looks at a link itself, not its target; the zeroed struct makes a path that isn't
        // there read as mode 0, which matches no expected mode.
        lstat(path.c_str(), &st);
        return st.st_mode & 0777;
    }
    fs::path root_;
};

TEST_F(JournalFiles, TheStateFolderFromTheEnvironment) {
    EXPECT_EQ(stateFolder("/x/state", "/home/u"), "/x/state/vorskala");
    // A relative path counts as not set, so the default under the home folder is used. With
    // neither to go by the result is empty, and preparing that gives an error text.
    EXPECT_EQ(stateFolder("relative/state", "/home/u"), "/home/u/.local/state/vorskala");
    EXPECT_EQ(stateFolder(nullptr, "/home/u"), "/home/u/.local/state/vorskala");
    EXPECT_EQ(stateFolder("", nullptr), "");
    EXPECT_NE(prepareStateFolder(""), "");
}

TEST_F(JournalFiles, TheFolderIsMadeClosedAndMustBeARealFolderOfOurs) {
    const std::string folder = at("home/.local/state/vorskala");
    EXPECT_EQ(prepareStateFolder(folder), "");
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(at("home/.local")), 0700u);
    // chmod is not narrowed by the umask, so the folder really is open to others before the second
    // call has to close it.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(prepareStateFolder(folder), "");
    EXPECT_EQ(mode(folder), 0700u) << "a folder of ours open to others is closed";

    fs::create_directories(at("elsewhere"));
    fs::create_symlink(at("elsewhere"), at("linked"));
    EXPECT_EQ(prepareStateFolder(at("linked")), at("linked") + " is not a folder");
    std::ofstream(at("file")) << "x";
    EXPECT_EQ(prepareStateFolder(at("file")), at("file") + " is not a folder");
}

TEST_F(JournalFiles, AJournalIsNeverReadOrWrittenThroughALink) {
    std::ofstream(at("target")) << "VRJ";
    fs::create_symlink(at("target"), at("journal"));
    std::string error;
    EXPECT_FALSE(readJournalFile(at("journal"), true, error));
    EXPECT_EQ(error, at("journal") + " is a link, not a journal");
    // The link must be refused before anything is truncated: the three bytes of the target have to
    // survive.
    EXPECT_FALSE(FileSink::open(at("journal"), FileSink::Mode::newJournal, error));
    EXPECT_EQ(error, at("journal") + " is a link");
    EXPECT_EQ(fs::file_size(at("target")), 3u) << "the link's target was emptied";
    // A file the player names may be reached through a link (as a shell's > does).
    EXPECT_TRUE(readJournalFile(at("journal"), false, error));
    // A missing journal is told from a refused one by the error text, which is empty here.
    EXPECT_FALSE(readJournalFile(at("missing"), true, error));
    EXPECT_EQ(error, "");
}

TEST_F(JournalFiles, AJournalInPlayIsNeitherReadAsInterruptedNorEmptied) {
    std::string error;
    auto kept = FileSink::open(at("journal"), FileSink::Mode::newJournal, error);
    ASSERT_TRUE(kept) << error;
    kept->append("VRJ\x01");
    EXPECT_EQ(mode(at("journal")), 0600u);
    bool inUse = false;
    EXPECT_FALSE(readJournalFile(at("journal"), true, error, &inUse));
    EXPECT_TRUE(inUse);
    // Both opens come from this one process, so the lock has to hold between separate opens; POSIX
    // record locks would not conflict here. The four bytes written above must outlast the attempt.
    EXPECT_FALSE(FileSink::open(at("journal"), FileSink::Mode::newJournal, error));
    EXPECT_EQ(error, "a game in another terminal keeps it");
    EXPECT_EQ(fs::file_size(at("journal")), 4u);
    kept.reset();  // its game has ended or gone
    auto bytes = readJournalFile(at("journal"), true, error, &inUse);
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(inUse);
    EXPECT_EQ(*bytes, "VRJ\x01");
    // This mode keeps what is there and writes after it, where newJournal starts afresh.
    auto again = FileSink::open(at("journal"), FileSink::Mode::journal, error);
    ASSERT_TRUE(again) << error;
    again->append("more");
    again.reset();
    EXPECT_EQ(*readJournalFile(at("journal"), true, error), "VRJ\x01more");
}

}  // namespace
}  // namespace vorskala::test
