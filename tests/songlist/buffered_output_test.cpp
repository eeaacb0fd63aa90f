#include "songlist/BufferedOutput.h"

#include "platform/IoError.h"
#include "support/TestFiles.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace pellucon {
namespace {

// A list of several buffers (the buffer is 256 KB).
std::string LongList()
{
    std::string list;
    for (int n = 0; list.size() < 900 * 1024; ++n)
        list += "<tr><td>song " + std::to_string(n) + "</td></tr>\r\n";
    return list;
}

void PutInPieces(BufferedOutput& out, const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size(); at += 1000)
        out.Put(std::string_view(bytes).substr(at, 1000));
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Nothing is written while the new list matches the old one; from the first
// difference on the matched part comes from the old list, so the result is
// exactly the new list wherever the difference lies (in the first buffer, far
// behind it, in the length).
TEST(BufferedOutput, ListThatDiffersLateIsWrittenWhole)
{
    test::TempDir out;
    const std::string path = out / "songs.htm";
    const std::string list = LongList();
    std::string lateChange = list;
    lateChange[list.size() - 7] = 'X';
    for (const std::string& old : {lateChange, "y" + list.substr(1), list.substr(0, 700 * 1024),
                                   list + "more", list.substr(0, list.size() - 1)}) {
        test::WriteBytes(path, old);
        BufferedOutput output(path);
        PutInPieces(output, list);
        output.Close();
        EXPECT_EQ(test::ReadBytes(path), list) << old.size();
        EXPECT_EQ(Names(out.path()), std::vector<std::string>{"songs.htm"});
    }
}

// The matched part cannot be taken from a list that something changed in
// place meanwhile: the write fails and leaves that list as it is.
TEST(BufferedOutput, OldListChangedInPlaceDuringTheWriteFails)
{
    test::TempDir out;
    const std::string path = out / "songs.htm";
    const std::string list = LongList();
    std::string old = list;
    old.back() = 'X';
    test::WriteBytes(path, old);
    // Past the granularity of the file's change time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    BufferedOutput output(path);
    PutInPieces(output, list.substr(0, 600 * 1024));
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "Z", 1, 10), 1);
    ::close(fd);
    std::string changed = old;
    changed[10] = 'Z';
    try {
        PutInPieces(output, list.substr(600 * 1024));
        output.Close();
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.path(), path);
    }
    EXPECT_EQ(test::ReadBytes(path), changed);
}

} // namespace
} // namespace pellucon
