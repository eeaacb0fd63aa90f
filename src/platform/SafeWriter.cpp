#include "platform/SafeWriter.h"

#include "platform/FileSystem.h"
#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "platform/Paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace pellucon {

namespace {

// Temporary names beside one target; more writers of the same file at once
// than this fail with "I/O error 17".
constexpr int kSlots = 8;
constexpr std::size_t kMaxName = 255;

// ".songs.htm.pellucon-1": hidden, and cut to fit a file name of the folder's
// file system however long the target's name is. Two long names cut alike
// share their temporary names: the lock on a live writer's file keeps it
// from the other's clean-up, as between two writers of one file.
std::string SlotNameFor(const std::string& targetName, int slot, std::size_t nameMax)
{
    const std::string suffix = ".pellucon-" + std::to_string(slot);
    const std::size_t room = nameMax > 1 + suffix.size() ? nameMax - 1 - suffix.size() : 0;
    return "." + targetName.substr(0, std::min(targetName.size(), room)) + suffix;
}

// The longest file name the folder's file system takes.
std::size_t NameMaxOf(int folder)
{
    const long n = ::fpathconf(folder, _PC_NAME_MAX);
    return n > 0 ? static_cast<std::size_t>(n) : kMaxName;
}

bool SameFile(int fd, int folder, const std::string& name)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::fstatat(folder, name.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A temporary name is taken by a live writer as long as that writer holds
// the lock on its file. One left by a writer that died (a crash between
// naming the new file and renaming it) is nobody's: it is removed, so no later
// run trips over it. Anything else under that name is left alone. Answers
// whether the name is free now.
bool RemoveIfStale(int folder, const std::string& name)
{
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    bool removed = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, folder, name))
        removed = ::unlinkat(folder, name.c_str(), 0) == 0;
    ::close(fd);
    return removed;
}

// Gives the unnamed file fd the name in folder; answers 0 or the errno.
int LinkUnnamed(int fd, int folder, const std::string& name)
{
    if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT && errno != EPERM)
        return errno;
    // Without the right to link by descriptor: through its /proc entry.
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

bool CanLinkUnnamed()
{
    return ::geteuid() == 0 || ::access("/proc/self/fd", X_OK) == 0;
}

} // namespace

SafeWriter::SafeWriter(const std::string& path, SafeWriteOptions options)
    : path_(path), options_(std::move(options))
{
    try {
        const TWriteTarget target = ResolveWriteTarget(path);
        targetPath_ = target.path;
        targetName_ = NameOf(target.path);
        targetExisted_ = target.exists;
        targetMode_ = target.mode;
        targetUid_ = target.uid;
        targetGid_ = target.gid;

        const std::string folder = FolderOf(target.path);
        folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folderReadable_ = folder_ >= 0;
        // A folder that may be written but not read: it cannot be flushed.
        if (folder_ < 0 && errno == EACCES)
            folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder_ < 0)
            ThrowIoErrno(errno, path);
        Start();
    } catch (...) {
        // No destructor runs for a writer that was never made.
        Discard();
        throw;
    }
}

SafeWriter::SafeWriter(const TWritableFile& song, SafeWriteOptions options)
    : path_(song.path()), targetPath_(song.targetPath()), targetName_(song.name()), targetExisted_(true),
      targetMode_(song.mode()), targetUid_(song.uid()), targetGid_(song.gid()),
      folderReadable_(song.folderReadable()), options_(std::move(options))
{
    try {
        struct stat st {};
        if (::fstat(song.file().fd(), &st) != 0)
            ThrowIoErrno(errno, path_);
        replacesSong_ = true;
        songDevice_ = st.st_dev;
        songInode_ = st.st_ino;
        folder_ = ::fcntl(song.folder(), F_DUPFD_CLOEXEC, 0);
        if (folder_ < 0)
            ThrowIoErrno(errno, path_);
        Start();
    } catch (...) {
        Discard();
        throw;
    }
}

void SafeWriter::Start()
{
    nameMax_ = NameMaxOf(folder_);
    // A replacement starts private and takes the old file's permissions
    // once its owner is set.
    CreateUnnamed(targetExisted_ ? 0600 : options_.newFileMode);
    if (targetExisted_)
        KeepOwnerAndMode();
    Step(SafeWriteStep::TempCreated);
}

std::string SafeWriter::SlotName(int slot) const { return SlotNameFor(targetName_, slot, nameMax_); }

bool SafeWriter::ReplacesTheSongOpened() const
{
    if (!replacesSong_)
        return true;
    struct stat st {};
    return ::fstatat(folder_, targetName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == songDevice_ &&
           st.st_ino == songInode_;
}

SafeWriter::~SafeWriter() { Discard(); }

SafeWriter::SafeWriter(SafeWriter&& other) noexcept
    : path_(std::move(other.path_)), targetPath_(std::move(other.targetPath_)),
      targetName_(std::move(other.targetName_)), targetExisted_(other.targetExisted_),
      targetMode_(other.targetMode_), targetUid_(other.targetUid_), targetGid_(other.targetGid_),
      folder_(std::exchange(other.folder_, -1)), folderReadable_(other.folderReadable_),
      nameMax_(other.nameMax_), replacesSong_(other.replacesSong_), songDevice_(other.songDevice_),
      songInode_(other.songInode_),
      file_(std::move(other.file_)), tempName_(std::exchange(other.tempName_, {})),
      unnamed_(other.unnamed_), committed_(other.committed_), written_(other.written_),
      writtenOut_(other.writtenOut_), options_(std::move(other.options_))
{
}

SafeWriter& SafeWriter::operator=(SafeWriter&& other) noexcept
{
    if (this != &other) {
        Discard();
        path_ = std::move(other.path_);
        targetPath_ = std::move(other.targetPath_);
        targetName_ = std::move(other.targetName_);
        targetExisted_ = other.targetExisted_;
        targetMode_ = other.targetMode_;
        targetUid_ = other.targetUid_;
        targetGid_ = other.targetGid_;
        folder_ = std::exchange(other.folder_, -1);
        folderReadable_ = other.folderReadable_;
        nameMax_ = other.nameMax_;
        replacesSong_ = other.replacesSong_;
        songDevice_ = other.songDevice_;
        songInode_ = other.songInode_;
        file_ = std::move(other.file_);
        tempName_ = std::exchange(other.tempName_, {});
        unnamed_ = other.unnamed_;
        committed_ = other.committed_;
        written_ = other.written_;
        writtenOut_ = other.writtenOut_;
        options_ = std::move(other.options_);
    }
    return *this;
}

void SafeWriter::Step(SafeWriteStep step)
{
    if (options_.stepHook)
        options_.stepHook(step);
}

void SafeWriter::CreateUnnamed(unsigned mode)
{
    if (options_.unnamed && CanLinkUnnamed()) {
        const int fd = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd >= 0) {
            file_ = File::Adopt(fd, path_);
            unnamed_ = true;
            return;
        }
        // Only a file system without unnamed files takes the named way.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            ThrowIoErrno(errno, path_);
    }
    CreateNamed(mode);
}

void SafeWriter::CreateNamed(unsigned mode)
{
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string name = SlotName(slot);
        for (;;) {
            const int fd = ::openat(folder_, name.c_str(), flags, mode);
            if (fd < 0) {
                if (errno != EEXIST)
                    ThrowIoErrno(errno, path_);
                if (RemoveIfStale(folder_, name))
                    continue;
                break;  // a live writer's: the next name
            }
            File file = File::Adopt(fd, path_);
            // Locked before anyone could take it for a dead writer's, or
            // removed by one who did: then the next name.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, folder_, name)) {
                file_ = std::move(file);
                tempName_ = name;
                return;
            }
            break;
        }
    }
    ThrowIoErrno(EEXIST, path_);
}

void SafeWriter::KeepOwnerAndMode()
{
    struct stat st {};
    if (::fstat(file_.fd(), &st) != 0)
        ThrowIoErrno(errno, path_);
    // A file whose owner or group cannot be kept is not replaced: the user
    // would find another's list or a group that lost its access.
    if ((st.st_uid != targetUid_ || st.st_gid != targetGid_) &&
        ::fchown(file_.fd(), targetUid_, targetGid_) != 0)
        throw EInOutError(kIoAccessDenied, path_);
    if (::fchmod(file_.fd(), targetMode_) != 0)
        ThrowIoErrno(errno, path_);
}

void SafeWriter::Write(std::string_view bytes)
{
    file_.writeAt(written_, bytes.data(), bytes.size());
    written_ += static_cast<int64_t>(bytes.size());
    if (options_.writeBehind > 0 && written_ - writtenOut_ >= options_.writeBehind)
        StartWriteOut();
}

void SafeWriter::StartWriteOut() noexcept
{
    // Only a hint to start writing: Flush() is the guarantee.
    ::sync_file_range(file_.fd(), writtenOut_, 0, SYNC_FILE_RANGE_WRITE);
    writtenOut_ = written_;
}

void SafeWriter::Flush()
{
    file_.sync();
    Step(SafeWriteStep::TempSynced);
}

void SafeWriter::LinkIn()
{
    if (unnamed_) {
        int err = EEXIST;
        if (!targetExisted_) {
            // A new file takes its name in one step; nothing else is named.
            err = LinkUnnamed(file_.fd(), folder_, targetName_);
            if (err == 0) {
                committed_ = true;
                Step(SafeWriteStep::Renamed);
                return;
            }
        }
        if (err != EEXIST)
            ThrowIoErrno(err, path_);
        // A name cannot replace another in one step: the file gets a
        // temporary name, locked first so that nobody takes it for a dead
        // writer's, and is renamed over the target.
        if (::flock(file_.fd(), LOCK_EX) != 0)
            ThrowIoErrno(errno, path_);
        for (int slot = 1; slot <= kSlots && tempName_.empty(); ++slot) {
            const std::string name = SlotName(slot);
            for (;;) {
                err = LinkUnnamed(file_.fd(), folder_, name);
                if (err == 0) {
                    tempName_ = name;
                    break;
                }
                if (err != EEXIST)
                    ThrowIoErrno(err, path_);
                if (!RemoveIfStale(folder_, name))
                    break;
            }
        }
        if (tempName_.empty())
            ThrowIoErrno(EEXIST, path_);
        Step(SafeWriteStep::Linked);
    }
    // A song put in the opened one's place meanwhile is not replaced by
    // what was made of the other.
    if (!ReplacesTheSongOpened())
        throw EInOutError(kIoAccessDenied, path_);
    if (::renameat(folder_, tempName_.c_str(), folder_, targetName_.c_str()) != 0)
        ThrowIoErrno(errno, path_);
    tempName_.clear();
    committed_ = true;
    Step(SafeWriteStep::Renamed);
}

void SafeWriter::FlushFolder()
{
    if (folderReadable_ && ::fsync(folder_) != 0 && errno != EINVAL)
        ThrowIoErrno(errno, path_);
    Step(SafeWriteStep::FolderSynced);
}

void SafeWriter::Commit()
{
    Step(SafeWriteStep::TempWritten);
    Flush();
    LinkIn();
    FlushFolder();
}

namespace {

// Small files flushed one after another wait for the disk once each; flushed
// from a few threads at once, their waits overlap.
constexpr std::size_t kSyncThreads = 8;
constexpr std::size_t kFilesPerSyncThread = 16;

// Flushes every file; the first failure in the files' order raises, after
// all of them were tried.
void SyncAll(const std::vector<File*>& files)
{
    std::vector<std::exception_ptr> errors(files.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
            try {
                files[i]->sync();
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    const std::size_t helpers = std::min(kSyncThreads, files.size() / kFilesPerSyncThread);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (std::size_t k = 1; k < helpers; ++k)
            threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: this one flushes the rest.
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

} // namespace

void SafeWriter::CommitAll(std::vector<SafeWriter>& writers)
{
    // Every file's writes go to the disk together; the flushes that follow
    // then mostly find their work done, and one journal commit serves many.
    for (SafeWriter& w : writers) {
        w.Step(SafeWriteStep::TempWritten);
        w.writtenOut_ = 0;
        w.StartWriteOut();
    }
    std::vector<File*> files;
    files.reserve(writers.size());
    for (SafeWriter& w : writers)
        files.push_back(&w.file_);
    SyncAll(files);
    for (SafeWriter& w : writers)
        w.Step(SafeWriteStep::TempSynced);
    for (SafeWriter& w : writers)
        w.LinkIn();
    std::set<std::string> flushed;
    for (SafeWriter& w : writers) {
        if (flushed.insert(FolderOf(w.targetPath_)).second)
            w.FlushFolder();
        else
            w.Step(SafeWriteStep::FolderSynced);
    }
}

void SafeWriter::Discard() noexcept
{
    if (!committed_ && !tempName_.empty() && folder_ >= 0 && file_.isOpen() &&
        SameFile(file_.fd(), folder_, tempName_))
        ::unlinkat(folder_, tempName_.c_str(), 0);
    tempName_.clear();
    file_ = File();
    if (folder_ >= 0)
        ::close(std::exchange(folder_, -1));
}

namespace {

// Whether the open regular file holds exactly bytes.
bool Holds(const File& file, const struct stat& st, std::string_view bytes)
{
    if (st.st_size != static_cast<off_t>(bytes.size()))
        return false;
    std::string stored(bytes.size(), '\0');
    return file.readSomeAt(0, stored.data(), stored.size()) == stored.size() && stored == bytes;
}

} // namespace

bool FileHolds(const std::string& path, std::string_view bytes)
{
    const TWriteTarget target = ResolveWriteTarget(path);
    if (!target.exists)
        return false;
    const int fd = ::open(target.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const File file = File::Adopt(fd, path);
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && Holds(file, st, bytes);
}

bool FileHolds(const TFolderHandle& folder, const std::string& name, std::string_view bytes)
{
    const std::string path = folder.path() + name;
    if (folder.fd() < 0)
        return FileHolds(path, bytes);
    int fd;
    do {
        fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        return FileHolds(path, bytes);  // a link (ELOOP), a file it may not read
    }
    const File file = File::Adopt(fd, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return FileHolds(path, bytes);
    if (!Holds(file, st, bytes))
        return false;
    // The bytes are there, but a file that a write could not replace is
    // refused as the path form refuses it.
    if ((st.st_mode & S_IWUSR) == 0)
        throw EInOutError(kIoAccessDenied, path);
    // The user's own file with its owner's write bit is one the user may
    // write; only another user's file needs the system to say (a look less
    // per file for a folder of the user's own link files).
    static const uid_t user = ::geteuid();  // the program never changes its user
    if (st.st_uid != user && ::faccessat(folder.fd(), name.c_str(), W_OK, AT_EACCESS) != 0)
        ThrowIoErrno(errno, path);
    return true;
}

bool WriteFileIfChanged(const std::string& path, std::string_view bytes, SafeWriteOptions options)
{
    if (FileHolds(path, bytes))
        return false;
    SafeWriter writer(path, std::move(options));
    writer.Write(bytes);
    writer.Commit();
    return true;
}

} // namespace pellucon
