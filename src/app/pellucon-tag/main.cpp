// pellucon-tag: shows and edits the tags of MP3 and VQF files from the command
// line, through the same core as the window's tag editor: the same reader,
// the same save run, the same rename rule.

#include "TagCommandLine.h"
#include "TagReport.h"

#include "platform/IoError.h"
#include "platform/FileSizeSignal.h"
#include "platform/StandardDescriptors.h"
#include "settings/CodePageSetting.h"
#include "settings/TagOrderSetting.h"
#include "settings/SettingsStore.h"
#include "tags/FieldCheck.h"
#include "tags/SaveJournal.h"
#include "tags/TagSave.h"
#include "tags/TagUndo.h"
#include "tags/TagView.h"
#include "text/CodePage.h"
#include "text/ControlEscape.h"
#include "text/NameDisplay.h"
#include "text/Utf8.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace pellucon;

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr std::size_t kId3v1TextBytes = 30;

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// "pellucon-tag: PATH: MESSAGE." The full stop is added when missing; the
// control bytes of path and message alike are shown escaped.
void Error(const std::string& path, std::string message, TCodePage page)
{
    if (message.empty() || message.back() != '.')
        message += '.';
    // stdout may be buffered while stderr is not; flushing first keeps the report of one file
    // ahead of the next file's error when both go to one terminal.
    std::fflush(stdout);
    // The joined path is a temporary that lives until fprintf returns, so its c_str() is valid
    // here. An empty path leaves the prefix out, as main's last handlers need.
    std::fprintf(stderr, "pellucon-tag: %s%s\n", path.empty() ? "" : (ShownName(path, page) + ": ").c_str(),
                 EscapeControls(message).c_str());
}

[[noreturn]] void UsageError(const std::string& message)
{
    std::fprintf(stderr, "pellucon-tag: %s\n%s", EscapeControls(message).c_str(), TagUsageText().c_str());
    std::exit(kExitUsage);
}

// A usable command line whose FILE or text cannot be taken: nothing is touched.
[[noreturn]] void Refuse(const std::string& message)
{
    std::fprintf(stderr, "pellucon-tag: %s\n", message.c_str());
    std::exit(kExitUsage);
}

// A text given on the command line, checked and encoded for the code page.
struct TGivenText {
    const char* option;
    // Points at the option in the TTagCommand, which must outlive the list. The optional keeps an
    // option left out apart from one given as empty text.
    const std::optional<std::string>* text;
    bool mp3Field;  // one of the four 30-byte fields of an ID3v1 tag
};

// Refuses what the tag cannot store (exit 2, before any file is touched) and
// warns about what an MP3 tag cuts.
void CheckGivenTexts(const std::vector<TGivenText>& given, TCodePage page, bool anyMp3)
{
    for (const TGivenText& g : given) {
        if (!*g.text)
            continue;
        const std::string& utf8 = **g.text;
        if (!IsValidUtf8(utf8))
            Refuse(std::string(g.option) + ": the text is not UTF-8");
        const TFieldCheck check = CheckFieldText(utf8, g.mp3Field && anyMp3 ? kId3v1TextBytes : 0, page);
        // Characters the page lacks are listed in the refusal, quoted and parted by commas; two of
        // them give "x", "y".
        if (!check.missing.empty()) {
            std::string list;
            for (const std::string& c : check.missing)
                list += (list.empty() ? "\"" : ", \"") + EscapeControls(c) + "\"";
            Refuse(std::string(g.option) + ": " + CodePageName(check.page) + " has no " + list +
                   (check.missing.size() == 1 ? "; it would be stored as \"?\"" : "; they would be stored as \"?\""));
        }
        // Here the bytes can be stored, but reading them with the automatic choice of page would
        // give other characters than those typed.
        if (!check.misread.empty())
            Refuse(std::string(g.option) + ": stored in " + CodePageName(check.page) + ", \"" +
                   EscapeControls(check.kept) + "\" would read back as \"" + EscapeControls(check.misread) +
                   "\" under the code page auto; give --codepage " + CodePageWord(check.page) + " to store it");
        if (check.cut)
            std::fprintf(stderr, "pellucon-tag: warning: %s runs past the 30 bytes of an MP3 tag; kept: \"%s\"\n",
                         g.option, EscapeControls(check.kept).c_str());
    }
}

// Carries the command over to the form the save run takes. A character the page lacks would be
// stored as a question mark, so CheckGivenTexts has to run first.
TTagEdits MakeEdits(const TTagCommand& command, TCodePage page)
{
    // An option left out stays nullopt instead of becoming an empty text, which would be a
    // different edit.
    auto encoded = [page](const std::optional<std::string>& text) -> std::optional<std::string> {
        if (!text)
            return std::nullopt;
        return EncodeTagText(*text, page);
    };
    TTagEdits edits;
    edits.title = encoded(command.title);
    edits.artist = encoded(command.artist);
    edits.album = encoded(command.album);
    edits.comment = encoded(command.comment);
    edits.copyright = encoded(command.copyright);
    edits.unicode.title = command.title;
    edits.unicode.artist = command.artist;
    edits.unicode.album = command.album;
    edits.unicode.comment = command.comment;
    edits.year = command.year;
    edits.genre = command.genre;
    edits.track = command.track;
    edits.addId3v2 = command.addId3v2;
    // Three cases: a text sets the chunk, noFileText passes false with no text, and with neither
    // fileChunk keeps its default. A text wins if both are present.
    if (command.fileText)
        edits.fileChunk = TFileChunkEdit{true, EncodeTagText(*command.fileText, page)};
    else if (command.noFileText)
        edits.fileChunk = TFileChunkEdit{false, {}};
    return edits;
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a dangling link still counts as a taken name.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

int Show(const TTagCommand& command, TCodePage page, TTagOrder order)
{
    int status = 0;
    for (const std::string& path : command.files) {
        try {
            const TSongRead song = ReadTagView(path, order);
            // The blank line before each text but the first is decided by address, not by
            // comparing paths, so a file named twice still gets its separator. This needs path to
            // be a reference into command.files.
            if (command.json)
                Print(ShownJson(path, song, page));
            else
                Print((&path == &command.files.front() ? "" : "\n") + ShownText(path, song, page));
        } catch (const EInOutError& error) {
            Error(path, error.what(), page);
            status = kExitError;
        }
    }
    return status;
}

int DryRun(const TTagCommand& command, const TTagEdits& edits, const TRenameRule& rule, TCodePage page)
{
    int status = 0;
    TChannelState channel;
    for (const std::string& path : command.files) {
        try {
            const TTagSavePlan plan = PlanTagSave(path, edits, rule, channel);
            // Only a rename to another name can collide: an empty target means none is planned,
            // and a target equal to path exists because it is the file itself.
            const bool taken = !plan.renameTarget.empty() && plan.renameTarget != path && Exists(plan.renameTarget);
            Print((&path == &command.files.front() ? "" : "\n") + DryRunText(plan, page, taken, rule.withArtist));
            struct stat st {};
            // The owner's write bit decides, not access(): a file of mode 0444 is reported even to
            // root, for whom access() would allow writing. The plan is already printed, so both
            // appear.
            if (::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) {
                Error(path, "would fail: File access denied", page);
                status = kExitError;
            }
        } catch (const EInOutError& error) {
            Error(path, error.what(), page);
            status = kExitError;
        }
    }
    return status;
}

int Save(const TTagCommand& command, const TTagEdits& edits, const TRenameRule& rule, TCodePage page)
{
    TTagSaveJob job;
    job.paths = command.files;
    job.edits = edits;
    job.rename = rule;
    job.journal = DefaultSaveJournalPath();
    int status = 0;
    TTagSaveCallbacks callbacks;
    // Runs inside RunTagSave and captures locals of Save by reference, status among them, so it
    // must not be kept beyond that call.
    callbacks.fileSaved = [&](const TFileSaveResult& result) {
        const TRenameOutcome outcome = result.rename.outcome;
        // The tag is in the file in both cases, but the rename asked for did not happen, so the
        // exit code becomes 1. The system's error is quoted only for NameNotMade.
        if (outcome == TRenameOutcome::NameTaken || outcome == TRenameOutcome::NameNotMade) {
            Error(result.path,
                  outcome == TRenameOutcome::NameTaken
                      ? "written, not renamed: \"" + EscapeControls(result.proposal) + "\" is taken"
                      : "written, not renamed to \"" + EscapeControls(result.proposal) + "\": " +
                            IoErrorMessage(result.rename.error),
                  page);
            status = kExitError;
        } else if (outcome == TRenameOutcome::NoSongText) {
            // Not a failure: the file is written and keeps the name it has.
            Error(result.path, "written, not renamed: " + KeptNameReason(outcome, rule.withArtist), page);
            if (command.verbose)
                Print("written " + ShownName(result.path, page) + "\n");
        } else if (command.verbose) {
            Print("written " + ShownName(result.path, page) + "\n");
            if (outcome == TRenameOutcome::Renamed)
                Print("renamed " + ShownName(result.path, page) + " -> " +
                      ShownName(result.finalPath, page) + "\n");
        }
    };
    TTagSaveTally tally;
    try {
        RunTagSave(job, callbacks, tally);
    } catch (const EInOutError& error) {
        Error(error.path(), error.what(), page);
        return kExitError;
    }
    return status;
}

// One line a file: what was put back (standard output), or which file was
// left alone or failed, and why (standard error).
int Undo(const TTagCommand& command, TCodePage page)
{
    // Declared outside the try so that the handler can name the journal when the error carries no
    // path. It is still empty if DefaultSaveJournalPath itself throws.
    std::string journal;
    TUndoReport report;
    try {
        journal = DefaultSaveJournalPath();
        report = UndoLastSave(journal, command.dryRun);
    } catch (const EInOutError& error) {
        Error(error.path().empty() ? journal : error.path(), error.what(), page);
        return kExitError;
    }
    if (report.nothingToUndo) {
        Print("Nothing to undo.\n");
        return 0;
    }
    const std::string would = command.dryRun ? "would put back " : "put back ";
    for (const TUndoFileResult& file : report.files) {
        switch (file.outcome) {
        case TUndoOutcome::PutBack:
            Print(would + (file.renamedBack ? ShownName(file.foundAt, page) + " -> " : std::string()) +
                  ShownName(file.oldPath, page) + "\n");
            break;
        case TUndoOutcome::NotReached:
            Print("unchanged " + ShownName(file.oldPath, page) + ": the save had not written it\n");
            break;
        case TUndoOutcome::OldNameTaken:
            Error(file.foundAt, (command.dryRun ? "would be put back, but " : "put back, but ") + UndoReason(file),
                  page);
            break;
        case TUndoOutcome::ChangedSince:
        case TUndoOutcome::Failed:
            // foundAt can be empty here, and then the old path is the only name to show.
            Error(file.foundAt.empty() ? file.oldPath : file.foundAt, UndoReason(file), page);
            break;
        }
    }
    return report.AllWell() ? 0 : kExitError;
}

int Run(const TTagCommand& command)
{
    TCodePage page = command.codePage.value_or(kDefaultCodePage);
    TTagOrder order = command.tagOrder.value_or(kDefaultTagOrder);
    // An option on the command line beats the stored setting. With both options given no
    // SettingsStore is made, so unreadable settings cannot stop the command.
    if (!command.codePage || !command.tagOrder) {
        SettingsStore store;
        try {
            if (!command.codePage)
                page = ReadCodePageSetting(store);
            // A stored word that names no order falls back to the default instead of failing.
            if (!command.tagOrder)
                order = TagOrderFromWord(ReadTagOrderSetting(store)).value_or(kDefaultTagOrder);
        } catch (const ERegistryException& error) {
            Error(store.filePath(), error.what(), page);
            return kExitError;
        }
    }

    // Undo takes its paths from the journal, so it leaves before the checks on command.files.
    if (command.undo)
        return Undo(command, page);

    bool anyMp3 = false;
    for (const std::string& path : command.files) {
        const TSongFileType type = SongFileType(path);
        // All names are judged before a file is opened, so "a.mp3 notes.txt" is refused as a whole
        // and a.mp3 is neither shown nor changed.
        if (type == TSongFileType::Neither)
            Refuse(ShownName(path, page) + ": not an MP3 or VQF file (by its name)");
        anyMp3 = anyMp3 || type == TSongFileType::MP3;
    }
    if (!command.Writes())
        return Show(command, page, order);

    CheckGivenTexts({{"--title", &command.title, true},
                     {"--artist", &command.artist, true},
                     {"--album", &command.album, true},
                     {"--comment", &command.comment, true},
                     {"--copyright", &command.copyright, false},
                     {"--file-text", &command.fileText, false}},
                    page, anyMp3);
    const TTagEdits edits = MakeEdits(command, page);
    TRenameRule rule;
    rule.enabled = command.rename;
    rule.withArtist = !command.titleOnly;
    rule.decodeCyrillic = command.decodeCyrillic;
    rule.codePage = page;
    rule.tagOrder = order;
    return command.dryRun ? DryRun(command, edits, rule, page) : Save(command, edits, rule, page);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before anything opens a file: with descriptor 1 closed, the next file opened would
    // get that number and printed text would end up in it.
    if (!OpenClosedStandardDescriptors())
        return kExitError;
    IgnoreFileSizeSignal();
    TTagCommand command;
    try {
        command = ParseTagCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const EUsageError& error) {
        UsageError(error.what());
    }
    if (command.help) {
        Print(TagUsageText());
        return FinishStandardOutput("pellucon-tag");
    }
    if (command.version) {
        Print(TagVersionText());
        return FinishStandardOutput("pellucon-tag");
    }
    try {
        return Run(command);
    } catch (const std::bad_alloc&) {
        // Caught before std::exception, its base class, which would otherwise take it and print
        // the library's own wording. The page chosen in Run is out of reach here, so the default
        // serves.
        Error({}, "Out of memory", kDefaultCodePage);
    } catch (const std::exception& error) {
        Error({}, error.what(), kDefaultCodePage);
    }
    return kExitError;
}
