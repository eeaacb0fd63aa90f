/*
 * Exercises the file layer against real files in temporary folders: error codes and their
 * messages, opening, reading, writing, moving a File, and renaming or removing by path. Failures
 * arrive as EInOutError, which ErrorOf turns into a code and message that the tables can compare.
 * Expected outcomes, such as a short read or a rename target that exists, come back as return
 * values instead.
 */
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/IoError.h"
#include "platform/WritableFile.h"

#include "support/FifoUnblocker.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>

namespace pellucon {
namespace {

// The code and message of the EInOutError that action raised; {0, ""} if none.
std::pair<int, std::string> ErrorOf(const std::function<void()>& action)
{
    // Only EInOutError is caught; another exception goes on to the test framework and fails the
    // test there.
    try {
        action();
    } catch (const EInOutError& e) {
        return {e.code(), e.what()};
    }
    return {0, ""};
}

TEST(IoError, MessagesByCode)
{
    // A code without a text of its own gets "I/O error" and its number, and so does 0.
    const struct {
        int code;
        const char* message;
    } cases[] = {{2, "File not found"},           {3, "Invalid filename"},
                 {4, "Too many open files"},      {5, "File access denied"},
                 {100, "Read beyond end of file"}, {101, "Disk full"},
                 {106, "Invalid numeric input"},  {21, "I/O error 21"},
                 {0, "I/O error 0"},              {102, "I/O error 102"}};
    for (const auto& c : cases) {
        EXPECT_EQ(IoErrorMessage(c.code), c.message);
        EXPECT_STREQ(EInOutError(c.code, "/p").what(), c.message);
    }
    // A caller may give its own text in place of the table's; code and path are kept beside it.
    const EInOutError own(kIoDiskFull, "Disk Full", "/music/a.vqf");
    EXPECT_STREQ(own.what(), "Disk Full");
    EXPECT_EQ(own.code(), kIoDiskFull);
    EXPECT_EQ(own.path(), "/music/a.vqf");
}

TEST(IoError, CodesFromErrno)
{
    // Several errno values share one code: a full disk, a used-up quota and a file grown too large
    // are all 101. Values without a mapping pass through unchanged, so EISDIR stays 21.
    const struct {
        int err, code;
        const char* message;
    } cases[] = {
        {ENOENT, 2, "File not found"},        {ENOTDIR, 2, "File not found"},
        {ENAMETOOLONG, 3, "Invalid filename"}, {EMFILE, 4, "Too many open files"},
        {ENFILE, 4, "Too many open files"},   {EACCES, 5, "File access denied"},
        {EPERM, 5, "File access denied"},     {EROFS, 5, "File access denied"},
        {ENOSPC, 101, "Disk full"},           {EDQUOT, 101, "Disk full"},
        {EFBIG, 101, "Disk full"},            {EISDIR, EISDIR, "I/O error 21"},
        {EEXIST, EEXIST, "I/O error 17"},
        // Unmapped errno values that happen to be table codes keep the
        // generic message: a failing disk is no access denial.
        {EIO, EIO, "I/O error 5"},            {ESRCH, ESRCH, "I/O error 3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IoCodeFromErrno(c.err), c.code) << c.err;
        // ThrowIoErrno must agree with IoCodeFromErrno on the code. It also has to choose the
        // message from the errno: EIO and an access denial both end up as code 5 but read
        // differently.
        const auto [code, message] = ErrorOf([&] { ThrowIoErrno(c.err, "/p"); });
        EXPECT_EQ(code, c.code) << c.err;
        EXPECT_EQ(message, c.message) << c.err;
    }
}

TEST(File, OpenFailures)
{
    test::TempDir dir;
    test::WriteBytes(dir / "plain", "abc");
    std::filesystem::create_directory(dir / "folder");
    // 300 characters are more than the 255 that common Linux file systems allow for one name.
    const std::string longName = dir / std::string(300, 'n');
    // A folder gives "access denied" however it is opened, although EISDIR alone would map to 21.
    // Linux lets a folder be opened for reading without an error, so that case needs a check of
    // its own. CreateNew on an existing file passes EEXIST through.
    const struct {
        const char* name;
        std::function<void()> open;
        int code;
    } cases[] = {
        {"missing", [&] { File::OpenRead(dir / "missing"); }, kIoFileNotFound},
        {"missing_rw", [&] { File::OpenReadWrite(dir / "missing"); }, kIoFileNotFound},
        {"missing_folder", [&] { File::Create(dir / "none/x"); }, kIoFileNotFound},
        {"file_as_folder", [&] { File::OpenRead(dir / "plain/x"); }, kIoFileNotFound},
        {"long_name", [&] { File::OpenRead(longName); }, kIoInvalidFilename},
        {"folder_read", [&] { File::OpenRead(dir / "folder"); }, kIoAccessDenied},
        {"folder_rw", [&] { File::OpenReadWrite(dir / "folder"); }, kIoAccessDenied},
        {"folder_create", [&] { File::Create(dir / "folder"); }, kIoAccessDenied},
        {"create_new_existing", [&] { File::CreateNew(dir / "plain"); }, EEXIST},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.open).first, c.code) << c.name;
    // None of the failed opens may have emptied the file, CreateNew least of all.
    EXPECT_EQ(test::ReadBytes(dir / "plain"), "abc");
}

// A fifo named like a file (or reached through the user's own link) is
// refused at once: an open that waited for a writer would hang the program.
// A device is no file either.
TEST(File, FifoOrDeviceIsRefusedAtOnce)
{
    test::TempDir dir;
    test::MakeFifo(dir / "song.mp3");
    // The link's target is relative, so it is looked up beside the link and not in the working
    // folder.
    ASSERT_EQ(::symlink("song.mp3", (dir / "link.mp3").c_str()), 0);
    const test::FifoUnblocker guard(dir / "song.mp3");
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"read", [&] { File::OpenRead(dir / "song.mp3"); }},
        {"read_write", [&] { File::OpenReadWrite(dir / "song.mp3"); }},
        {"read_write_link", [&] { File::OpenReadWrite(dir / "link.mp3"); }},
        {"create", [&] { File::Create(dir / "song.mp3"); }},
        {"writable", [&] { TWritableFile::Open(dir / "song.mp3"); }},
        {"device", [&] { File::OpenRead("/dev/null"); }},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // An errno from the open would differ from case to case; here the refusal has the same
        // code and text for each way in.
        EXPECT_EQ(ErrorOf(c.open), (std::pair<int, std::string>{kIoAccessDenied, "File access denied"})) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.name;
    }
}

TEST(File, ReadsAndCountsBytes)
{
    test::TempDir dir;
    test::WriteBytes(dir / "f", "0123456789");
    File file = File::OpenRead(dir / "f");
    EXPECT_EQ(file.size(), 10);
    char buf[16] = {};
    file.readAt(3, buf, 4);
    EXPECT_EQ(std::string(buf, 4), "3456");
    // Ten bytes less the offset of 8 leaves two, and readSomeAt reports these without an error.
    EXPECT_EQ(file.readSomeAt(8, buf, 16), 2u);
    EXPECT_EQ(file.readSomeAt(10, buf, 16), 0u);
    EXPECT_EQ(file.readSomeAt(1000, buf, 16), 0u); // reading far behind the end finds nothing
    // Counts what was delivered, not what was asked for: 4 + 2 + 0 + 0 = 6.
    EXPECT_EQ(file.bytesRead(), 6u);

    // readAt gives the full count or throws: at offset 8 there are two bytes left, so three are
    // too many. A negative offset is reported the same way.
    const struct {
        int64_t offset;
        std::size_t n;
    } shortReads[] = {{8, 3}, {10, 1}, {1000, 1}, {-1, 1}};
    for (const auto& r : shortReads)
        EXPECT_EQ(ErrorOf([&] { file.readAt(r.offset, buf, r.n); }),
                  std::make_pair(kIoReadBeyondEnd, std::string("Read beyond end of file")))
            << r.offset;
}

TEST(File, WritesAppendsAndRefusesWritesWhenReadOnly)
{
    test::TempDir dir;
    const std::string path = dir / "f";
    {
        File file = File::CreateNew(path);
        file.writeAt(0, "hello", 5);
        file.append(" world", 6);
        // After the append this still lands at offset 0 and replaces one byte, so the length stays
        // 11.
        file.writeAt(0, "J", 1);
        file.sync();
        file.close();
    }
    EXPECT_EQ(test::ReadBytes(path), "Jello world");
    {
        File file = File::Create(path); // truncates
        EXPECT_EQ(file.size(), 0);
    }
    test::WriteBytes(path, "data");
    File readOnly = File::OpenRead(path);
    // Which code comes back is left open; it only has to be an error, and the content must stay.
    EXPECT_NE(ErrorOf([&] { readOnly.writeAt(0, "x", 1); }).first, 0);
    EXPECT_EQ(test::ReadBytes(path), "data");
}

TEST(File, ShortWriteIsDiskFull)
{
    test::TempDir dir;
    File file = File::Create(dir / "f");
    const std::string block(1000, 'x');
    // Set after the file is created. Of the 1000 bytes only the first 600 fit.
    test::FileSizeLimit limit(600);
    EXPECT_EQ(file.writeSomeAt(0, block.data(), block.size()), 600u);
    EXPECT_EQ(file.writeSomeAt(600, block.data(), block.size()), 0u); // full before the first byte
    // writeSomeAt reports how far it got, while writeAt treats anything less than the whole block
    // as a full disk.
    EXPECT_EQ(ErrorOf([&] { file.writeAt(0, block.data(), block.size()); }).first, kIoDiskFull);
    EXPECT_EQ(ErrorOf([&] { file.writeAt(600, "y", 1); }),
              std::make_pair(kIoDiskFull, std::string("Disk full")));
}

TEST(File, MoveKeepsOneOwner)
{
    test::TempDir dir;
    test::WriteBytes(dir / "f", "abc");
    File a = File::OpenRead(dir / "f");
    // Noted before the move, since afterwards the number can be had only from the new owner.
    const int fd = a.fd();
    File b = std::move(a);
    // Looking at a moved-from File is allowed here on purpose: it must say it is closed, or two
    // objects would own one descriptor.
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(b.fd(), fd);
    File c;
    // Assigning to an empty File takes another path than constructing from one, so it is checked
    // separately.
    c = std::move(b);
    EXPECT_EQ(c.fd(), fd);
    EXPECT_EQ(c.size(), 3);
}

TEST(FileSystem, RenameNoReplaceRefusesAnExistingTarget)
{
    test::TempDir dir;
    test::WriteBytes(dir / "a", "A");
    test::WriteBytes(dir / "b", "B");
    // An existing target is an answer, false, and not an exception, and both files stay as they
    // were. A missing source, tried at the end, does throw.
    EXPECT_FALSE(RenameNoReplace(dir / "a", dir / "b"));
    EXPECT_EQ(test::ReadBytes(dir / "a"), "A");
    EXPECT_EQ(test::ReadBytes(dir / "b"), "B");

    EXPECT_TRUE(RenameNoReplace(dir / "a", dir / "c"));
    EXPECT_FALSE(PathExists(dir / "a"));
    EXPECT_EQ(test::ReadBytes(dir / "c"), "A");
    EXPECT_EQ(ErrorOf([&] { RenameNoReplace(dir / "missing", dir / "d"); }).first, kIoFileNotFound);
}

TEST(FileSystem, RenameReplacingRemoveAndSync)
{
    test::TempDir dir;
    test::WriteBytes(dir / "new", "N");
    test::WriteBytes(dir / "old", "O");
    RenameReplacing(dir / "new", dir / "old");
    EXPECT_FALSE(PathExists(dir / "new"));
    EXPECT_EQ(test::ReadBytes(dir / "old"), "N");
    // The first rename used up the source, so the same call again finds nothing to move.
    EXPECT_EQ(ErrorOf([&] { RenameReplacing(dir / "new", dir / "old"); }).first, kIoFileNotFound);

    RemoveFile(dir / "old");
    EXPECT_FALSE(PathExists(dir / "old"));
    EXPECT_EQ(ErrorOf([&] { RemoveFile(dir / "old"); }).first, kIoFileNotFound);
    // Unlike RemoveFile, this accepts a file that is already gone, and even an empty path.
    RemoveFileQuietly(dir / "old");
    RemoveFileQuietly("");

    SyncFolder(dir.path());
    EXPECT_EQ(ErrorOf([&] { SyncFolder(dir / "none"); }).first, kIoFileNotFound);
}

} // namespace
} // namespace pellucon
