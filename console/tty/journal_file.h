// The terminal edition's storage for journals and recordings: a user's
// journal in $XDG_STATE_HOME/vorskala/ (~/.local/state/vorskala/ by default),
// a folder of the user's own that no one else may enter, its files opened
// without following a planted link; every write goes to the file at once, so
// a hang-up or a kill leaves what was written.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/journal/journal.h"

namespace vorskala {

// The folder of the user's journal, from the environment's XDG_STATE_HOME
// and HOME (an XDG_STATE_HOME that is not absolute is ignored, as the base
// directory rules say); "" when neither names a place.
std::string stateFolder(const char* xdgStateHome, const char* home);

// Makes `folder` (and the folders above it that are missing) with mode 0700.
// The folder itself must be a real folder, not a link, owned by this user:
// "" where it is, else the reason it cannot be used. A folder of ours that
// others may enter is closed to them.
std::string prepareStateFolder(const std::string& folder);

// Reads a journal of at most kMaxJournalBytes (and one byte more, so a
// longer one is refused as such). `own`: the file must be a regular file of
// this user's, not a link. nullopt with `error` empty: there is no such file.
// A journal a running game keeps (it holds a lock on it) sets `inUse`.
std::optional<std::string> readJournalFile(const std::string& path, bool own, std::string& error,
                                           bool* inUse = nullptr);

// A file that takes bytes: each append is written whole at once (a write
// that fails stops the writing, and the game plays on without it).
class FileSink : public ByteSink {
public:
    enum class Mode {
        // 0600, never through a link, appended to where it exists; locked
        // for as long as it is open (a journal in use elsewhere is refused).
        journal,
        newJournal,  // the same, emptied first
        recording,  // a path the player names: 0600 for a new file, emptied
    };
    static std::unique_ptr<FileSink> open(const std::string& path, Mode mode, std::string& error);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void append(std::string_view bytes) override;
    bool failed() const { return failed_; }
    const std::string& path() const { return path_; }
    void movedTo(std::string path) { path_ = std::move(path); }

private:
    FileSink(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::string path_;
    bool failed_ = false;
};

}  // namespace vorskala
