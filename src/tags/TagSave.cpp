/*
 * Turns a set of tag edits into bytes in MP3 and VQF files, renames the saved files, and words the
 * outcome for the user. PlanTagSave works out one file's result without writing, SaveTagFile
 * carries it out, and both build on the same helpers so that plan and save agree. RunTagSave goes
 * through a list: if a journal is named, the files are first planned into it, and then they are
 * saved in the same order. The channel state is handed on from file to file, so the order of the
 * list can decide which channel byte is written. Failures travel as exceptions, and the tally then
 * still tells what was done before.
 */
#include "tags/TagSave.h"

#include "formats/Id3v2Write.h"
#include "tags/SaveJournal.h"
#include "text/Utf8.h"
#include "platform/File.h"
#include "platform/IoError.h"
#include "platform/WritableFile.h"

#include <exception>


namespace pellucon {

namespace {

TId3v1Edits Id3v1EditsOf(const TTagEdits& edits)
{
    TId3v1Edits out;
    out.title = edits.title;
    out.artist = edits.artist;
    out.album = edits.album;
    out.comment = edits.comment;
    out.year = edits.year;
    out.genre = edits.genre;
    out.track = edits.track;
    return out;
}

// The typed text wins because the stored bytes may have lost letters that the code page lacks.
// With neither given the answer is nullopt, which leaves the field alone, whereas an empty string
// is a real edit that empties it.
std::optional<std::string> UnicodeOf(const std::optional<std::string>& typed, const std::optional<std::string>& stored,
                                     TCodePage page)
{
    if (typed)
        return typed;
    if (stored)
        return DecodeTagText(*stored, page);
    return std::nullopt;
}

TId3v2Edits Id3v2EditsOf(const TTagEdits& edits, TCodePage page)
{
    TId3v2Edits out;
    out.title = UnicodeOf(edits.unicode.title, edits.title, page);
    out.artist = UnicodeOf(edits.unicode.artist, edits.artist, page);
    out.album = UnicodeOf(edits.unicode.album, edits.album, page);
    out.comment = UnicodeOf(edits.unicode.comment, edits.comment, page);
    out.year = edits.year;
    out.genre = edits.genre;
    out.track = edits.track;
    return out;
}

// A new ID3v2 tag holds what the file's ID3v1 tag (as just written) holds,
// whole where the edit gives the whole text.
TId3v2Edits NewId3v2Texts(const TId3v1Tag& v1, TId3v2Edits edits, TCodePage page)
{
    // Tests whether the edit is set, not whether it has text: a field the user emptied stays
    // empty. A typed title of 40 ASCII letters stays whole here, although the ID3v1 tag holds just
    // its first 30.
    auto fill = [page](std::optional<std::string>& field, const std::string& stored) {
        if (!field) {
            const std::string text = TrimTagField(stored);
            if (!text.empty())
                field = DecodeTagText(text, page);
        }
    };
    fill(edits.title, v1.Title());
    fill(edits.artist, v1.Artist());
    fill(edits.album, v1.Album());
    fill(edits.comment, v1.Comment());
    if (!edits.year) {
        std::string year = TrimTagField(v1.Year());
        // The year goes into the new tag without decoding, so it is taken over only when its bytes
        // read the same in the code page and in Unicode.
        if (!year.empty() && IsAscii(year))
            edits.year = year;
    }
    if (!edits.genre && v1.Genre() != TId3v1Tag::kNoGenre)
        edits.genre = v1.Genre();
    // Track 0 means that ID3v1 holds no track, so no track field is made for it.
    if (!edits.track && v1.Track() != 0)
        edits.track = v1.Track();
    return edits;
}

// A copy of the header as read with the edits in place.
TVqfHeader VqfHeaderToWrite(const TVqfHeader& asRead, const TTagEdits& edits, const TChannelState& channel)
{
    // Starting from a full copy keeps the fields that no edit names.
    TVqfHeader out = asRead;
    if (edits.title)
        out.Title = *edits.title;
    if (edits.artist)
        out.Author = *edits.artist;
    if (edits.album) {
        out.Album = *edits.album;
        out.HasAlbumChunk = true;
    }
    if (edits.copyright)
        out.Copyright = *edits.copyright;
    if (edits.comment)
        out.Comment = *edits.comment;
    if (edits.fileChunk) {
        out.HasFileChunk = edits.fileChunk->present;
        out.FileText = edits.fileChunk->present ? edits.fileChunk->text : std::string();
    }
    // The byte comes from the running channel state, not from the header read. If the header held
    // neither 0 nor 1, the last known channel is written: after a stereo file, 1.
    out.ChannelByte = channel.stereo ? 1 : 0;
    return out;
}

// Needs plan.path and plan.type set beforehand. The proposal is made even with renaming off, while
// renameTarget stays empty then. With renaming on, an empty target and noSongText tell the caller
// that the texts were missing, and an empty target alone that they gave no name.
void SetNames(TTagSavePlan& plan, std::string title, std::string artist, const TRenameRule& rule)
{
    plan.title = std::move(title);
    plan.artist = std::move(artist);
    plan.proposal = ProposedFileName(plan.type, plan.title, plan.artist, rule);
    if (!rule.enabled)
        return;
    if (HasSongText(plan.title, plan.artist, rule.withArtist))
        plan.renameTarget = RenameTarget(plan.path, plan.type, plan.title, plan.artist, rule);
    else
        plan.noSongText = plan.type != TSongFileType::Neither;
}

// The text an MP3 field shows once the save is done, by the rename rule's tag
// order: under id3v2, the ID3v2 tag's text where that tag will hold the field
// (the edit's whole text, else the text it holds now), else the ID3v1 text.
std::string ShownAfterSave(const std::optional<std::string>& edit, const std::optional<TId3v2Text>& held,
                           bool id3v2After, const std::string& id3v1Field, const TRenameRule& rule)
{
    if (rule.tagOrder == TTagOrder::Id3v2 && id3v2After) {
        // An edit that empties the field falls through to the ID3v1 text. It must not fall back to
        // the held text, which this same save replaces.
        if (edit) {
            if (!edit->empty())
                return *edit;
        } else if (held && !held->bytes.empty()) {
            return DecodeSongText(held->bytes, held->unicode, rule.codePage);
        }
    }
    return DecodeTagText(TrimTagField(id3v1Field), rule.codePage);
}

// An MP3 file is named after the title and artist it shows after the save.
void SetMp3Names(TTagSavePlan& plan, const std::optional<TId3v2Tag>& id3v2Before, const TId3v2Edits& id3v2Edits,
                 bool id3v2After, const TRenameRule& rule)
{
    // The held texts are those from before the save, and plan.tag must already contain the ID3v1
    // edits; otherwise the name would follow the old title.
    const TId3v2Texts held = id3v2Before ? Id3v2TextsOf(*id3v2Before) : TId3v2Texts{};
    SetNames(plan, ShownAfterSave(id3v2Edits.title, held.title, id3v2After, plan.tag.Title(), rule),
             ShownAfterSave(id3v2Edits.artist, held.artist, id3v2After, plan.tag.Artist(), rule), rule);
}

TTagSavePlan PlanVqf(const std::string& path, const File& file, const TTagEdits& edits, const TRenameRule& rule,
                     TChannelState& channel, const TTagSaveCallbacks* callbacks)
{
    TTagSavePlan plan;
    plan.path = path;
    plan.type = TSongFileType::VQF;
    plan.asRead = ReadVqfHeader(file);
    // Must come before VqfHeaderToWrite, which takes the channel byte from this state.
    channel.Update(plan.asRead.ChannelByte);
    if (callbacks && callbacks->vqfHeaderRead)
        callbacks->vqfHeaderRead(plan.asRead.ChannelByte);
    plan.toWrite = VqfHeaderToWrite(plan.asRead, edits, channel);
    // With equal lengths the data behind the header keeps its offset and can stay where it is;
    // otherwise the save reports that it went through a copy.
    plan.inPlace = VqfHeaderLength(plan.toWrite) == VqfHeaderLength(plan.asRead);
    SetNames(plan, DecodeTagText(plan.toWrite.Title, rule.codePage), DecodeTagText(plan.toWrite.Author, rule.codePage),
             rule);
    return plan;
}

std::string ReadBytesAt(const File& file, int64_t offset, std::size_t length)
{
    std::string bytes(length, '\0');
    file.readAt(offset, bytes.data(), bytes.size());
    return bytes;
}

// Records the head that the save replaces and the size that results. For example, a file of 1000
// bytes whose head goes from 100 to 110 bytes ends at 1010.
void VqfRegions(const File& file, const TTagSavePlan& plan, TSaveRegions& regions)
{
    regions.oldSize = file.size();
    regions.oldHead = ReadBytesAt(file, 0, static_cast<std::size_t>(VqfHeaderLength(plan.asRead) + 4));
    regions.newHead = RenderVqfHeader(plan.asRead, plan.toWrite);
    regions.newSize = regions.oldSize - static_cast<int64_t>(regions.oldHead.size()) +
                      static_cast<int64_t>(regions.newHead.size());
}

// The same steps as the save, in its order: ID3v1 written over its old bytes
// or appended, then the ID3v2 tag over its old space or in front of the rest.
void Mp3Regions(const File& file, const TTagSavePlan& plan, const std::optional<TId3v2Tag>& v2, uint64_t v2Size,
                const TId3v2Edits& v2Edits, TSaveRegions& regions)
{
    regions.oldSize = file.size();
    const std::string v1(reinterpret_cast<const char*>(plan.tag.bytes.data()), plan.tag.bytes.size());
    regions.newTail = v1;
    if (plan.tagFound)
        regions.oldTail = ReadBytesAt(file, regions.oldSize - 128, 128);
    // When no ID3v2 tag is written the head region stays empty, even if the file has such a tag.
    const uint64_t oldHeadLength = plan.id3v2.written ? v2Size : 0;
    if (plan.id3v2.written) {
        TId3v2Tag tag;
        if (v2)
            tag = *v2;
        else
            tag.header.major = 4;
        const std::string frames = EditId3v2Frames(tag, v2Edits);
        const uint64_t space = v2Size > kId3v2HeaderSize ? v2Size - kId3v2HeaderSize : 0;
        // Without a copy the new tag must fill the old space exactly: in a tag of 1034 bytes, 1024
        // follow the 10-byte header, so 600 bytes of frames get 424 of padding. The subtraction is
        // unsigned and relies on the plan choosing a copy when the frames do not fit.
        regions.newHead = plan.id3v2.throughCopy
                              ? RenderId3v2Tag(tag.header.major, frames, kId3v2GrowPadding)
                              : RenderId3v2Tag(tag.header.major, frames, static_cast<std::size_t>(space - frames.size()));
    }
    // Head and tail can be recorded apart only if they do not overlap. In a file of 1000 bytes, a
    // head of 900 and a tail of 128 make 1028, so the two share 28 bytes and the code below takes
    // the whole file instead.
    if (oldHeadLength + regions.oldTail.size() <= static_cast<uint64_t>(regions.oldSize)) {
        regions.oldHead = ReadBytesAt(file, 0, static_cast<std::size_t>(oldHeadLength));
        regions.newSize = regions.oldSize - static_cast<int64_t>(oldHeadLength) -
                          static_cast<int64_t>(regions.oldTail.size()) +
                          static_cast<int64_t>(regions.newHead.size() + regions.newTail.size());
        return;
    }
    // The ID3v1 tag lies in the ID3v2 tag's space: the whole file is the head.
    std::string whole = ReadBytesAt(file, 0, static_cast<std::size_t>(regions.oldSize));
    // Replays the save in memory. ID3v1 goes in first, so in the shared bytes the ID3v2 tag
    // written after it wins, as it does on disk.
    std::string after = whole;
    if (plan.tagFound)
        after.replace(after.size() - 128, 128, v1);
    else
        after += v1;
    if (plan.id3v2.throughCopy)
        after = regions.newHead + after.substr(static_cast<std::size_t>(oldHeadLength));
    else
        after.replace(0, regions.newHead.size(), regions.newHead);
    regions.oldHead = std::move(whole);
    regions.newHead = std::move(after);
    // The head now covers the whole file, so a tail left here would be counted and put back twice.
    regions.oldTail.clear();
    regions.newTail.clear();
    regions.newSize = static_cast<int64_t>(regions.newHead.size());
}

} // namespace

// Values other than 0 and 1 leave the state as the previous file set it.
void TChannelState::Update(uint8_t channelByte)
{
    if (channelByte == 1)
        stereo = true;
    else if (channelByte == 0)
        stereo = false;
}

// Writes nothing to the song, but does advance the caller's channel for a VQF file; a caller that
// wants to keep its state passes a copy. A file of neither type is not opened and comes back with
// just its path and type. Regions are filled only when asked for.
TTagSavePlan PlanTagSave(const std::string& path, const TTagEdits& edits, const TRenameRule& rule,
                         TChannelState& channel, TSaveRegions* regions)
{
    const TSongFileType type = SongFileType(path);
    if (type == TSongFileType::VQF) {
        const File file = File::OpenRead(path);
        TTagSavePlan plan = PlanVqf(path, file, edits, rule, channel, nullptr);
        if (regions)
            VqfRegions(file, plan, *regions);
        return plan;
    }
    TTagSavePlan plan;
    plan.path = path;
    plan.type = type;
    if (type != TSongFileType::MP3)
        return plan;
    TId3v1Tag found;
    uint64_t v2Size = 0;
    const File file = File::OpenRead(path);
    const std::optional<TId3v2Tag> v2 = ReadId3v2TagForEdit(file, &v2Size);
    plan.tagFound = ReadId3v1Tag(file, file.size(), found);
    // A null tag tells the merge that the file has no ID3v1 tag to start from.
    plan.tag = MergeId3v1Edits(plan.tagFound ? &found : nullptr, Id3v1EditsOf(edits));
    TId3v2Edits v2Edits = Id3v2EditsOf(edits, rule.codePage);
    if (!v2 && edits.addId3v2)
        v2Edits = NewId3v2Texts(plan.tag, std::move(v2Edits), rule.codePage);
    plan.id3v2 = PlanId3v2Write(v2, v2Size, v2Edits, edits.addId3v2);
    // The fourth argument says whether the file will have an ID3v2 tag afterwards, either its own
    // or one added now.
    SetMp3Names(plan, v2, v2Edits, v2 || edits.addId3v2, rule);
    if (regions)
        Mp3Regions(file, plan, v2, v2Size, v2Edits, *regions);
    return plan;
}

// Saves one file and then renames it if the rule asks. An exception before the end means that
// fileSaved is not called; a file of neither type returns early, unsaved and also without that
// call.
TFileSaveResult SaveTagFile(const std::string& path, const TTagEdits& edits, const TRenameRule& rule,
                            TChannelState& channel, const TTagSaveCallbacks& callbacks, TPendingFlushes* pending)
{
    TFileSaveResult result;
    result.path = path;
    result.finalPath = path;
    result.type = SongFileType(path);

    if (result.type == TSongFileType::Neither)
        return result;
    // The song is opened once, under the write rule (a read-only file is
    // never written, whoever runs the program, nor one reached through
    // another user's link), and read and written through that descriptor.
    TWritableFile song = TWritableFile::Open(path);
    TTagSavePlan plan;
    if (result.type == TSongFileType::MP3) {
        plan.path = path;
        plan.type = result.type;
        // Both tags get every edited field. The ID3v2 tag is read first: a
        // damaged one refuses the save before anything is written. ID3v1 goes
        // first, so that a copy made for a grown ID3v2 tag carries it.
        uint64_t v2Size = 0;
        std::optional<TId3v2Tag> v2 = ReadId3v2TagForEdit(song.file(), &v2Size);
        const bool addV2 = !v2 && edits.addId3v2;
        plan.tag = WriteId3v1Tag(song.file(), Id3v1EditsOf(edits));
        TId3v2Edits v2Edits = Id3v2EditsOf(edits, rule.codePage);
        // Has to follow the ID3v1 write, since the new tag is filled from what that write left in
        // plan.tag.
        if (addV2)
            v2Edits = NewId3v2Texts(plan.tag, std::move(v2Edits), rule.codePage);
        // Must precede the ID3v2 write, which takes v2 over by move; the names still need the
        // texts it holds.
        SetMp3Names(plan, v2, v2Edits, v2 || addV2, rule);
        result.throughCopy = WriteId3v2Tag(song, std::move(v2), v2Size, v2Edits, addV2, {}, pending).throughCopy;
    } else {
        plan = PlanVqf(path, song.file(), edits, rule, channel, &callbacks);
        if (callbacks.status)
            callbacks.status("Writing " + path);
        RewriteVqfHeader(song, plan.asRead, plan.toWrite, callbacks.gauge);
        result.throughCopy = !plan.inPlace;
    }
    // The descriptor is closed before the file gets its new name, so no write through it can
    // follow the rename.
    song.file().close();
    result.saved = true;
    result.proposal = plan.proposal;
    if (!plan.renameTarget.empty()) {
        result.rename = RenameSong(path, plan.renameTarget);
        // A file that already bears the target name counts as being there, too. With other
        // outcomes finalPath stays the path given.
        if (result.rename.outcome == TRenameOutcome::Renamed || result.rename.outcome == TRenameOutcome::AlreadyNamed)
            result.finalPath = plan.renameTarget;
    } else if (plan.noSongText) {
        result.rename.outcome = TRenameOutcome::NoSongText;
    } else if (rule.enabled) {
        // Reached when there was text to name the file after, yet RenameTarget gave no name.
        result.rename.outcome = TRenameOutcome::NoName;
    }
    // Called last, so that the result already carries the rename outcome and the final path.
    if (callbacks.fileSaved)
        callbacks.fileSaved(result);
    return result;
}

namespace {

// Plans the files in order (the channel going on from file to file as in
// the run) and records what puts each back. A file that cannot be planned
// stops the journal there: answers how many files it holds, and in stop the
// error that the run then raises when it comes to that file.
std::size_t WriteSaveJournal(const TTagSaveJob& job, std::exception_ptr& stop)
{
    TSaveJournalWriter journal(job.journal);
    // Works on a copy: the run itself must start again from job.channel, or its first files could
    // get the channel of the last one planned.
    TChannelState channel = job.channel;
    std::size_t planned = 0;
    for (; planned < job.paths.size(); ++planned) {
        const std::string& path = job.paths[planned];
        try {
            TSaveRegions regions;
            const TTagSavePlan plan = PlanTagSave(path, job.edits, job.rename, channel, &regions);
            // A file of neither type gets no entry but still counts as planned, so the number
            // returned is a position in job.paths, not a count of entries.
            if (plan.type != TSongFileType::Neither)
                journal.Add(JournalEntryOf(path, plan.renameTarget, plan.type, regions));
        } catch (const std::exception&) {
            // Kept instead of raised, so that the files before this one are still saved. If the
            // third of five fails, 2 is returned: the run saves files 0 and 1 and raises this
            // error at index 2.
            stop = std::current_exception();
            break;
        }
    }
    // Also reached after a stop, and before the run writes its first song, so the journal covers
    // the files about to change.
    journal.Commit();
    return planned;
}

} // namespace

void RunTagSave(const TTagSaveJob& job, const TTagSaveCallbacks& callbacks, TTagSaveTally& tally)
{
    // The tally belongs to the caller and is filled as the run goes, so after an exception it
    // still holds the counts so far.
    tally = TTagSaveTally{};
    tally.channel = job.channel;
    tally.withArtist = job.rename.withArtist;
    if (callbacks.gaugeVisible)
        callbacks.gaugeVisible(true);
    std::exception_ptr stop;
    // Without a journal, or with all files planned, count equals the list's length and the stop
    // test in the loop is never met.
    const std::size_t count = job.journal.empty() ? job.paths.size() : WriteSaveJournal(job, stop);
    // A failure flushes what was written before it (the destructor).
    TPendingFlushes pending;
    for (std::size_t i = 0; i < job.paths.size(); ++i) {
        if (i == count) {
            pending.FlushAll();
            std::rethrow_exception(stop);
        }
        const std::string& path = job.paths[i];
        const TFileSaveResult result = SaveTagFile(path, job.edits, job.rename, tally.channel, callbacks, &pending);
        if (result.saved)
            ++tally.saved;
        if (RenameAttempted(result.rename.outcome))
            tally.NamesChanged = true;
        // Tested before counting a rename, because an attempt can also end with the old name kept;
        // such a file goes under keptNames and not under renamed.
        if (KeptOldName(result.rename.outcome)) {
            ++tally.keptNames;
            tally.kept.push_back({result.path, result.rename.outcome});
        }
        else if (RenameAttempted(result.rename.outcome))
            ++tally.renamed;
    }
    pending.FlushAll();
    if (callbacks.gaugeVisible)
        callbacks.gaugeVisible(false);
    if (callbacks.status)
        callbacks.status(FinishedStatus(tally));
}

// "/music/a.mp3" gives "a.mp3"; a path without a slash comes back whole, and one ending in a slash
// gives an empty string.
std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FinishedStatus(const TTagSaveTally& tally)
{
    if (tally.kept.empty())
        return "Finished.";
    // Valid only after the empty test above, as front() needs an element. The status names this
    // first file alone to stay on one line; KeptNamesList gives them all.
    const TKeptName& first = tally.kept.front();
    const std::string named = BaseName(first.path) + " (" + KeptNameReason(first.outcome, tally.withArtist) + ")";
    if (tally.kept.size() == 1)
        return "Finished. 1 file kept its old name: " + named + ".";
    return "Finished. " + std::to_string(tally.kept.size()) + " files kept their old names, the first: " + named + ".";
}

// Uses full paths, unlike the status line, so that files of the same name in different folders can
// be told apart; empty when no file kept its name.
std::vector<std::string> KeptNamesList(const TTagSaveTally& tally)
{
    std::vector<std::string> out;
    for (const TKeptName& kept : tally.kept)
        out.push_back(kept.path + ": " + KeptNameReason(kept.outcome, tally.withArtist));
    return out;
}

} // namespace pellucon
