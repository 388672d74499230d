/*
 * Finds and secures the folder for the user's journal, reads a journal back, and writes journals
 * and recordings through a file descriptor. The path from stateFolder goes to prepareStateFolder,
 * which makes and checks the folder before files in it are used. Files are checked through the
 * open descriptor, not the path, so the file examined is the file read or written. The exclusive
 * flock that a journal's FileSink holds is what readJournalFile runs into when asked whether a
 * journal is in use.
 */
#include "console/tty/journal_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "console/tty/messages.h"

namespace vorskala {

namespace {

std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }
std::string named(std::string_view pattern, const std::string& what) { return Messages::fill(pattern, {what}); }

}  // namespace

// Only the leading slash is tested, not whether the folder exists: XDG_STATE_HOME "state" with
// HOME "/home/u" gives "/home/u/.local/state/vorskala".
std::string stateFolder(const char* xdgStateHome, const char* home) {
    if (xdgStateHome && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/vorskala";
    if (home && home[0] == '/') return std::string(home) + "/.local/state/vorskala";
    return {};
}

std::string prepareStateFolder(const std::string& folder) {
    if (folder.empty()) return std::string(messages().noStateFolder);
    // The folders above, as mkdir -p makes them (an existing one, link or
    // not, is the user's own business).
    for (std::size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        // For "/a/b/c" this takes "/a", then "/a/b"; the last folder is left to the stricter
        // checks below.
        std::string above = folder.substr(0, at);
        if (mkdir(above.c_str(), 0700) != 0 && errno != EEXIST) return reason(above);
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return reason(folder);
    struct stat st{};
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test.
    if (lstat(folder.c_str(), &st) != 0) return reason(folder);
    if (!S_ISDIR(st.st_mode)) return named(messages().notAFolder, folder);
    if (st.st_uid != geteuid()) return named(messages().someoneElses, folder);
    // Mode 0755 leaves 055 under the mask and is changed; 0700 leaves 0 and needs no call.
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return reason(folder);
    return {};
}

std::optional<std::string> readJournalFile(const std::string& path, bool own, std::string& error, bool* inUse) {
    error.clear();
    if (inUse) *inUse = false;
    // O_NONBLOCK keeps the opening of a FIFO from waiting for a writer; the S_ISREG test then
    // refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (own ? O_NOFOLLOW : 0));
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        error = errno == ELOOP ? named(messages().linkNotJournal, path) : reason(path);
        return std::nullopt;
    }
    std::string bytes;
    struct stat st{};
    if (fstat(fd, &st) != 0) {
        error = reason(path);
    } else if (!S_ISREG(st.st_mode)) {
        error = named(messages().notAFile, path);
    } else if (own && (st.st_uid != geteuid() || st.st_nlink != 1)) {
        // A link count other than 1 is refused because the file then has another name somewhere.
        error = named(messages().notUsersJournal, path);
    } else if (inUse && flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        *inUse = true;
    } else {
        // A flock failure other than EWOULDBLOCK also leads here, so the file is still read where
        // locks do not work.
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = reason(path);
                break;
            }
            if (n == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (bytes.size() > kMaxJournalBytes) break;  // the reader refuses it as too long
        }
    }
    ::close(fd);
    // Bytes read before an error are dropped; an empty file gives an empty string, not nullopt.
    if (!error.empty() || (inUse && *inUse)) return std::nullopt;
    return bytes;
}

std::unique_ptr<FileSink> FileSink::open(const std::string& path, Mode mode, std::string& error) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY;
    // A journal is emptied only once it is known to be no other game's.
    flags |= mode == Mode::recording ? O_TRUNC : O_APPEND | O_NOFOLLOW;
    int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
        error = errno == ELOOP ? named(messages().isALink, path) : reason(path);
        return nullptr;
    }
    if (mode != Mode::recording) {
        struct stat st{};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
            ::close(fd);
            error = named(messages().notUsersJournal, path);
            return nullptr;
        }
        // The lock lasts while the descriptor is open, so it is held until the destructor closes
        // fd_.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            error = std::string(messages().keptElsewhere);
            return nullptr;
        }
        if (mode == Mode::newJournal && ftruncate(fd, 0) != 0) {
            ::close(fd);
            error = reason(path);
            return nullptr;
        }
    }
    return std::unique_ptr<FileSink>(new FileSink(fd, path));
}

FileSink::~FileSink() { ::close(fd_); }

// A short write goes on with the rest. Once failed_ is set, later calls write nothing.
void FileSink::append(std::string_view bytes) {
    while (!failed_ && !bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace vorskala
