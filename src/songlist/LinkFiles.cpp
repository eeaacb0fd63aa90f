#include "songlist/LinkFiles.h"

#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "platform/SafeWriter.h"
#include "songlist/LinkPath.h"
#include "songlist/WorkCrew.h"

#include <exception>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace pellucon {

namespace {

// Link files written and flushed together: one wait for the disk for many
// small files, a bounded number of descriptors held at a time.
constexpr std::size_t kBatch = 256;
constexpr std::size_t kMaxName = 255;
constexpr std::string_view kLinkExtension = ".vql";

// "stem (n).vql" for the lowest n from 2 that no song of the run has; the
// stem is cut (at a character boundary) where the name would not fit.
std::string FreeName(std::string_view name, const std::unordered_set<std::string>& taken)
{
    const std::string_view stem = name.substr(0, name.size() - kLinkExtension.size());
    for (int n = 2;; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")" + std::string(kLinkExtension);
        std::string candidate(CutUtf8(stem, kMaxName - suffix.size()));
        candidate += suffix;
        if (taken.count(candidate) == 0)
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
            for (TListedEntry& entry : ListFolder(folder, handle_))
                names_.insert(std::move(entry.name));
        } catch (const EInOutError&) {
            handle_.reset();
        }
    }

    bool Holds(const std::string& name, std::string_view bytes) const
    {
        if (!handle_)
            return FileHolds(path_ + name, bytes);
        return names_.count(name) != 0 && FileHolds(*handle_, name, bytes);
    }

private:
    std::string path_;
    std::shared_ptr<const TFolderHandle> handle_;
    std::unordered_set<std::string> names_;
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
    std::unordered_set<std::string> taken;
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
        if (!taken.insert(name).second) {
            name = FreeName(name, taken);
            taken.insert(name);
            record.SetText(TSongField::Stream, name);
            list.Write(index, record);
        }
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
