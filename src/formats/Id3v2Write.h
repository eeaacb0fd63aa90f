#pragma once
// Writing the ID3v2 tag at the start of an MP3 file: the edited fields'
// frames replaced or added in the tag's own version, every other frame kept
// byte for byte, and the tag put back either in its old space (one write over
// it) or, when it grows past its padding, in a copy of the whole file that
// replaces the song in one rename.

#include "formats/Id3v2Frames.h"
#include "platform/SafeWriter.h"
#include "platform/WritableFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pellucon {

// Each field either stays as the tag holds it (nullopt) or becomes this text.
// Texts are UTF-8; an empty text removes the field's frame.
struct TId3v2Edits {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<std::string> comment;  // the first COMM with an empty description
    std::optional<std::string> year;
    std::optional<unsigned char> genre;  // a number of the genre list
    std::optional<unsigned char> track;  // 0 removes the track

    bool Any() const { return title || artist || album || comment || year || genre || track; }
};

// The padding a tag that grows is written with.
inline constexpr std::size_t kId3v2GrowPadding = 1024;

// One text frame of the given version, header and body: ISO-8859-1 for an
// ASCII text, else UTF-16 with a byte-order mark (2.2, 2.3) or UTF-8 (2.4).
std::string RenderId3v2TextFrame(uint8_t major, const std::string& id, const std::string& utf8);
// A comment frame (COMM, COM in 2.2) with an empty description.
std::string RenderId3v2CommentFrame(uint8_t major, const std::string& language, const std::string& utf8);

// The frames of the tag with the edits made, in the tag's order: an edited
// field's frame in its old place, a new one behind the others.
std::string EditId3v2Frames(const TId3v2Tag& tag, const TId3v2Edits& edits);

// A whole tag: header (no extended header, no unsynchronisation, no footer),
// the frames, then 0 bytes up to a size field of frames.size() + padding.
std::string RenderId3v2Tag(uint8_t major, const std::string& frames, std::size_t padding);

// Songs written in place whose flush a run of many saves waits for
// together: each write's disk write is started at once, and FlushAll waits
// for all of them (in batches, so that few descriptors stay open). A run
// ends with FlushAll before it reports success; the destructor flushes
// what is left, errors ignored.
class TPendingFlushes {
public:
    TPendingFlushes() = default;
    TPendingFlushes(const TPendingFlushes&) = delete;
    TPendingFlushes& operator=(const TPendingFlushes&) = delete;
    ~TPendingFlushes();

    // Starts the write-out of song's first length bytes and keeps a
    // descriptor of its own to wait on.
    void Add(const File& song, std::size_t length);
    // Waits until every song added is on the disk; EInOutError naming the first that fails.
    void FlushAll();

private:
    static constexpr std::size_t kBatch = 64;
    std::vector<File> songs_;
};

struct TId3v2Placement {
    bool written = false;       // false: the file has no tag and none is to be added
    bool throughCopy = false;   // the tag grew past its space
    bool added = false;         // the file had no tag: this one is new
    uint8_t major = 0;
};

// The ID3v2 tag of the song opened for writing, as read through that
// descriptor; none when the file does not start with one. A tag that cannot
// be walked to its end (broken, cut, compressed as a whole) raises: its
// frames past the break would be lost by a rewrite.
std::optional<TId3v2Tag> ReadId3v2TagForEdit(const File& song, uint64_t* storedSize = nullptr);

// Writes the edits into the song's ID3v2 tag; a song without one gets an
// ID3v2.4 tag when addTag is set, else stays as it is. A tag that fits its
// old space (padding included) is written over it in one write and flushed;
// a write that stops short puts the old bytes back. One that does not fit
// goes with the rest of the file into a copy (new tag, kId3v2GrowPadding of
// padding, the audio) that replaces the song: a kill leaves the old file or
// the new one, a full disk the old one. stepHook is the copy's test hook.
TId3v2Placement WriteId3v2Tag(TWritableFile& song, const TId3v2Edits& edits, bool addTag,
                              const std::function<void(SafeWriteStep)>& stepHook = {});
// The same for a tag read before by ReadId3v2TagForEdit through the same
// descriptor (none: the file has no tag), with the size it had there.
// What WriteId3v2Tag would do with a tag read by ReadId3v2TagForEdit (none:
// the file has no tag), writing nothing.
TId3v2Placement PlanId3v2Write(const std::optional<TId3v2Tag>& tag, uint64_t storedSize, const TId3v2Edits& edits,
                               bool addTag);

// With pending, a write in place is flushed through it rather than at once.
TId3v2Placement WriteId3v2Tag(TWritableFile& song, std::optional<TId3v2Tag> tag, uint64_t storedSize,
                              const TId3v2Edits& edits, bool addTag,
                              const std::function<void(SafeWriteStep)>& stepHook = {},
                              TPendingFlushes* pending = nullptr);

} // namespace pellucon
