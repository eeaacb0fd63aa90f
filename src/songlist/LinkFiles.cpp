#include "songlist/LinkFiles.h"

#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "platform/SafeWriter.h"
#include "songlist/LinkPath.h"
#include "songlist/WorkCrew.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucon {

namespace {

// Link files written and flushed together: one wait for the disk for many
// small files, a bounded number of descriptors held at a time.
constexpr std::size_t kBatch = 256;
constexpr std::size_t kMaxName = 255;
constexpr std::string_view kLinkExtension = ".vql";

uint64_t NameHash(std::string_view name) { return std::hash<std::string_view>{}(name); }

// The link-file names the run's songs have taken so far, each held as its
// hash and the index of the record whose stream it is: a name is looked up
// by its hash and told apart by that record's text, so a million songs'
// names take a few megabytes, not a copy of every name.
class TTakenNames {
public:
    explicit TTakenNames(TListFile& list) : list_(list), slots_(1024) {}

    bool Contains(std::string_view name) const
    {
        const uint64_t hash = NameHash(name);
        for (std::size_t k = hash & (slots_.size() - 1);; k = (k + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[k];
            if (slot.index < 0)
                return false;
            if (slot.hash == hash && list_.View(slot.index).Text(TSongField::Stream) == name)
                return true;
        }
    }

    // name is (or is about to be written as) the stream of record index.
    void Add(std::string_view name, int32_t index)
    {
        if (2 * (used_ + 1) > slots_.size())
            Grow();
        Put({NameHash(name), index});
        ++used_;
    }

private:
    struct Slot {
        uint64_t hash = 0;
        int32_t index = -1;  // -1: empty
    };

    void Put(const Slot& entry)
    {
        std::size_t k = entry.hash & (slots_.size() - 1);
        while (slots_[k].index >= 0)
            k = (k + 1) & (slots_.size() - 1);
        slots_[k] = entry;
    }

    void Grow()
    {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        for (const Slot& entry : old)
            if (entry.index >= 0)
                Put(entry);
    }

    TListFile& list_;
    std::vector<Slot> slots_;  // a power of two, at most half used
    std::size_t used_ = 0;
};

// "stem (n).vql" for the lowest n from 2 that no song of the run has; the
// stem is cut (at a character boundary) where the name would not fit.
std::string FreeName(std::string_view name, const TTakenNames& taken)
{
    const std::string_view stem = name.substr(0, name.size() - kLinkExtension.size());
    for (int n = 2;; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")" + std::string(kLinkExtension);
        std::string candidate(CutUtf8(stem, kMaxName - suffix.size()));
        candidate += suffix;
        if (!taken.Contains(candidate))
            return candidate;
    }
}

// The output folder, listed once: a link file that is not there is written
// without a look at it, one that is there is opened by its name in the held
// folder. A folder that cannot be listed leaves each name to the path form.
class TOutputFolder {
public:
    explicit TOutputFolder(const std::string& folder) : path_(folder)
    {
        try {
            const std::vector<TListedEntry> entries = ListFolder(folder, handle_);
            names_.reserve(entries.size());
            for (const TListedEntry& entry : entries)
                names_.push_back(NameHash(entry.name));
            std::sort(names_.begin(), names_.end());
        } catch (const EInOutError&) {
            handle_.reset();
        }
    }

    bool Holds(const std::string& name, std::string_view bytes) const
    {
        if (!handle_)
            return FileHolds(path_ + name, bytes);
        // A hash that no name there has: not there. One that some name has:
        // a look at the file tells (one that is not there holds nothing).
        return std::binary_search(names_.begin(), names_.end(), NameHash(name)) && FileHolds(*handle_, name, bytes);
    }

private:
    std::string path_;
    std::shared_ptr<const TFolderHandle> handle_;
    std::vector<uint64_t> names_;  // hashes of the names there, sorted
};

// One link file of a chunk: its name and text, and whether the file there
// holds that text already (or the failure of asking).
struct TLinkFile {
    std::string name;
    std::string text;
    bool holds = false;
    std::exception_ptr error;
};

} // namespace

void WriteLinkFiles(const TRunState& state, TListFile& list, int jobs)
{
    TTakenNames taken(list);
    std::vector<SafeWriter> pending;
    std::optional<TOutputFolder> output;
    // Whether a link file already holds its text is asked for a chunk of
    // them at once, on the crew: the answers are independent (every name is
    // another file) and are taken in list order, as if asked one by one.
    std::optional<TWorkCrew> crew;
    std::vector<TLinkFile> chunk;
    chunk.reserve(kBatch);

    const auto writeChunk = [&] {
        if (chunk.empty())
            return;
        if (!output)
            output.emplace(state.OutputDir);
        if (!crew)
            crew.emplace(jobs - 1);
        crew->RunAll(chunk.size(), [&](std::size_t k) {
            try {
                chunk[k].holds = output->Holds(chunk[k].name, chunk[k].text);
            } catch (...) {
                chunk[k].error = std::current_exception();
            }
        });
        for (TLinkFile& link : chunk) {
            if (link.error)
                std::rethrow_exception(link.error);
            if (link.holds)
                continue;
            pending.emplace_back(state.OutputDir + link.name);
            pending.back().Write(link.text);
            if (pending.size() == kBatch) {
                SafeWriter::CommitAll(pending);
                pending.clear();
            }
        }
        chunk.clear();
    };

    TSongRecord record;
    const int32_t count = list.Count();
    for (int32_t index = 0; index < count; ++index) {
        if (list.View(index).Text(TSongField::SongType) != "VQF")
            continue;
        list.Read(index, record);
        std::string name(record.Text(TSongField::Stream));
        if (taken.Contains(name)) {
            name = FreeName(name, taken);
            record.SetText(TSongField::Stream, name);
            list.Write(index, record);
        }
        taken.Add(name, index);
        // The song's full path: its folder and long name. A player elsewhere
        // would read a leading "//" as a host.
        chunk.push_back(
            {std::move(name), std::string(WithOneLeadingSlash(record.WholeText(TSongField::FileName))), false, {}});
        if (chunk.size() == kBatch)
            writeChunk();
    }
    writeChunk();
    SafeWriter::CommitAll(pending);
}

} // namespace pellucon
