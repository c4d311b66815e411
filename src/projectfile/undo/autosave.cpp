#include "projectfile/undo/autosave.h"

#include "foundation/files/safe_file_writer.h"
#include "foundation/system/in_parts.h"
#include "foundation/system/let_go.h"
#include "foundation/system/program_process.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"
#include "foundation/xml/xml_writer_string.h"
#include "objects/groups/child_answers.h"
#include "objects/object.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "projectfile/drelm_state.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"
#include "projectfile/undo/undo_files.h"
#include "projectfile/undo/undo_item.h"
#include "projectfile/undo/undo_manager_talvo.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utf8.h>
#include <utility>

namespace fs = std::filesystem;
using drelm_v4::ForEachChild;
using drelm_v4::kSelectedMark;

namespace {

std::string PageFileName(int pageId)
{
    return "_sa_" + std::to_string(pageId) + "_0";
}

std::optional<CZM_XmlNode> FindTop(const CZM_XmlReader& reader, std::string_view name)
{
    CZM_XmlNode root;
    if (!reader.GetRoot(root))
        return std::nullopt;
    std::optional<CZM_XmlNode> found;
    ForEachChild(root, [&](const CZM_XmlNode& child, const std::string& childName) {
        if (!found && childName == name)
            found = child;
    });
    return found;
}

bool IsProcessFolderName(const std::string& name)
{
    return !name.empty() && std::isdigit(static_cast<unsigned char>(name.front())) != 0;
}

/// The folder's name read as a process id in C conventions (0x hexadecimal, a leading 0 octal),
/// naming a copy of the program that still runs.
bool IsRunningCopy(const std::string& name)
{
    char* end = nullptr;
    const unsigned long id = std::strtoul(name.c_str(), &end, 0);
    if (end == name.c_str() || *end != '\0' || id == 0 || id > UINT32_MAX)
        return false;
    return CZM_TalvoProcess::IsProgramProcess(static_cast<std::uint32_t>(id),
                                              CZM_TalvoProcess::kProgramFamily);
}

bool IsFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

/// The objects changed since a pass over a page made all its forms that a write makes itself;
/// beyond these the page takes another pass, in slices.
constexpr std::uint64_t kFormsLeftToTheWrite = 64;

/// The text of the made forms that marks take away since a pass or a write beyond which the
/// write waits for a pass of the slices: it runs in one event, and would make them all again
/// there. A typed letter's form is a few hundred bytes; a few pages of curved outlines moved
/// together are many megabytes, for as few objects.
constexpr std::size_t kTextLeftToTheWrite = std::size_t {1} << 20;

/// The objects inside a top-level object beyond which its form is made in pieces: at a few
/// microseconds each, a form of this many is well within a slice.
constexpr std::size_t kLargeForm = 256;

/// The children of a large container whose style answers are gathered between looks at the
/// clock: a few microseconds in all.
constexpr std::size_t kFoldRun = 64;

/// The objects marked since a write beyond which the next write looks every form up again: a
/// step of so many is no edit of a few objects.
constexpr std::size_t kMarkedForTheTakenPage = 1024;
/// Moved objects' forms looked up on one thread, at least; each look-up waits on the memory.
constexpr std::size_t kIdsPerLookupPart = 2048;
constexpr std::size_t kMostLookupParts = 4;

/// The objects of a run of taken forms; runs of under a quarter of it are merged with their
/// neighbours, so that edits leave no trail of small ones.
constexpr std::size_t kTakenRun = 256;

/// The index of the piece made next.
template <class Parts> std::uint32_t NextPieceIndex(const Parts& parts)
{
    return static_cast<std::uint32_t>(parts.size());
}

/// The objects a form of `object` holds an element for: itself and, where its children are
/// written as objects, theirs.
std::size_t WrittenObjects(const CZM_TalvoObject& object)
{
    std::size_t count = 1;
    if (CZM_TalvoDrelmV4::WritesChildrenAsObjects(object))
        for (const auto& child : object.Children())
            count += WrittenObjects(*child);
    return count;
}

/// The options of the saved forms, written into strings their callers keep.
CZM_XmlWriterOptions FormOptions()
{
    CZM_XmlWriterOptions options;
    options.writeHeader = false;
    options.roundTripReals = true;
    return options;
}

/// The runs of taken forms put together on one thread, and the threads a write's worker takes
/// for them at most.
constexpr std::size_t kRunsPerBlockPart = 32;
constexpr std::size_t kBlockParts = 4;
/// The runs whose moved shapes' forms one thread takes again for a write: each form's text is
/// counted once more, a miss on a line the threads that made the forms left in other caches, and
/// on one thread the 40 runs of a page of 10,000 moved shapes took 1.3 ms of a first change's step.
constexpr std::size_t kRunsPerRefreshPart = 8;
/// The runs put together before they are written: about 30,000 objects, some 25 MB of text.
constexpr std::size_t kRunsPerWindow = kRunsPerBlockPart * kBlockParts;
/// What a moved shape's transform may take beyond the one its kept form holds: nine reals of
/// at most 24 characters each.
constexpr std::size_t kTransformRoom = 9 * 24;

/// The room the buffer that forms are written into keeps from one form to the next.
constexpr std::size_t kKeptFormRoom = std::size_t {256} << 10;

/// The text of a form, or of a piece of one, written by `body` into a buffer of the calling
/// thread's, valid until its next call: the store copies it, so a form costs the heap no block
/// of its own.
std::string_view WrittenForm(const std::function<void(CZM_XmlWriter&)>& body)
{
    thread_local std::string text;
    if (text.capacity() > kKeptFormRoom)
        std::string().swap(text);  // a long path's text is not kept for the next form
    text.clear();
    CZM_XmlStringWriter writer(text, FormOptions());
    body(writer);
    return text;
}

/// A part of the page file outside its objects' forms, written by `body`.
std::shared_ptr<const std::string> MakePart(const std::function<void(CZM_XmlWriter&)>& body)
{
    return std::make_shared<const std::string>(undo_files::XmlText(body));
}

/// A codec that writes the forms of a page file. A recovered page is read by a later run, after
/// this run's working pictures are gone with its scratch folder: the page file embeds its
/// pictures as a project does.
void PrepareFormCodec(CZM_TalvoDrelmV4& codec, CZM_TalvoDocument& document)
{
    undo_files::PrepareCodec(codec, document);
    codec.State().saveMode &= ~static_cast<std::uint32_t>(CZM_DrelmSaveMode::StoredPictures);
}

bool HasSetFolders(const fs::path& processFolder)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(processFolder, error))
        if (IsFolder(entry.path()))
            return true;
    return false;
}

/// Whether an attribute of the index reads back as these bytes: XML holds only UTF-8 text without
/// control characters other than tab and line ends, and the writer mends anything else.
bool AttributeKeepsWhole(std::string_view bytes)
{
    const bool control = std::any_of(bytes.begin(), bytes.end(), [](char byte) {
        const auto code = static_cast<unsigned char>(byte);
        return code < 0x20 && code != '\t' && code != '\n' && code != '\r';
    });
    return !control && utf8::is_valid(bytes.begin(), bytes.end());
}

/// Bytes as two hex digits each, for a name the index could not keep as text.
std::string HexOfBytes(std::string_view bytes)
{
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        hex += kDigits[code >> 4];
        hex += kDigits[code & 0x0F];
    }
    return hex;
}

/// The bytes of HexOfBytes; nothing when the text is not one.
std::optional<std::string> BytesOfHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned value = 0;
        const char* first = hex.data() + 2 * i;
        const auto [next, error] = std::from_chars(first, first + 2, value, 16);
        if (error != std::errc {} || next != first + 2)
            return std::nullopt;
        bytes[i] = static_cast<char>(value);
    }
    return bytes;
}

/// The project file the index names, its exact bytes where the index keeps them apart.
std::optional<std::string> ProjectAttribute(const CZM_XmlNode& index)
{
    if (const std::optional<std::string> hex = drelm_v4::TextAttribute(index, "file_bytes"))
        if (std::optional<std::string> bytes = BytesOfHex(*hex))
            return bytes;
    return drelm_v4::TextAttribute(index, "file");
}

/// A file stamp as the index keeps it: device, inode, size, modification time and status-change
/// time in nanoseconds, in decimal, separated by colons. Indexes of earlier versions end at the
/// modification time.
std::string StampText(const CZM_FileStamp& stamp)
{
    return std::to_string(stamp.device) + ':' + std::to_string(stamp.inode) + ':' + std::to_string(stamp.size)
        + ':' + std::to_string(stamp.modifiedNanoseconds) + ':' + std::to_string(stamp.changedNanoseconds);
}

/// The stamp of StampText; nothing when the text is not one.
std::optional<CZM_FileStamp> StampOfText(std::string_view text)
{
    CZM_FileStamp stamp;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    // Each number ends at the separator after it, the last at the end of the text.
    const auto field = [&](auto& value, char separator) {
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc {})
            return false;
        if (separator == '\0')
            return next == end;
        if (next == end || *next != separator)
            return false;
        at = next + 1;
        return true;
    };
    if (!field(stamp.device, ':') || !field(stamp.inode, ':') || !field(stamp.size, ':'))
        return std::nullopt;
    if (field(stamp.modifiedNanoseconds, '\0'))
        return stamp;  // no status-change time: it matches any
    if (!field(stamp.modifiedNanoseconds, ':') || !field(stamp.changedNanoseconds, '\0'))
        return std::nullopt;
    return stamp;
}

/// Puts into `answers`, its glyphs' folded, the questions a text answers for itself rather than
/// with the mix of its glyphs: what its own getters give.
void TakeTextsOwnAnswers(const CZM_TalvoObject& text, CZM_StyleAnswers& answers)
{
    // Asked as CZM_StyleAnswers::Of asks: with values that start at their defaults.
    answers.style = {};
    answers.shadowType = {};
    answers.weld = {};
    answers.style.answer = text.CZM_TalvoObject::GetStyle(answers.style.value);
    answers.shadowType.answer = text.CZM_TalvoObject::GetShadowType(answers.shadowType.value);
    answers.weld.answer = text.CZM_TalvoObject::GetWeld(answers.weld.value);
}

/// The flag of a glyph's cell; a text holds nothing but glyphs.
bool CellSelected(const CZM_TalvoObject& glyph)
{
    return glyph.GetKind() == CZM_ObjectKind::Glyph
        && static_cast<const CZM_TalvoObjectGlyph&>(glyph).GetHiliteBox().IsSelected();
}

/// Where a write puts a page file until every page file of the write is on the disk.
fs::path StagedPath(const fs::path& pageFile)
{
    fs::path staged = pageFile;
    staged += ".next";
    return staged;
}

}  // namespace

/// One write handed to the worker: the files in the order they go, page files first and the
/// index last, so that the index never names a page file that is not there yet. The worker owns
/// nothing of the document: the parts are strings no one changes any more.
struct CZM_TalvoAutosave::Job {
    /// A file's text: its start, its objects' forms in page order (a page file), and its end.
    struct File {
        fs::path path;
        Part start;
        TakenRuns forms;
        Part end;
        int pageId = -1;  // -1 for the index
    };
    TakenRuns released;  // the runs the pages no longer take, let go by the worker
    CZM_FormTextStore* store = nullptr;  // whose full blocks the worker packs once it has written
    std::vector<File> files;
    std::vector<int> indexPageIds;  // what the index lists, when the job writes one
    Part indexText;
    std::vector<fs::path> obsolete;  // page files of pages that left, removed once the index is written
    int refused = 0;  // EINVAL when a page's form could not be made: it is not in the job
    // Filled by the worker.
    std::vector<int> failedPages;  // the page whose file could not be written
    std::vector<int> unwrittenPages;  // the others of a job that failed, their files as they were
    bool indexFailed = false;
    int error = 0;
    std::atomic<bool> done {false};
};

CZM_TalvoAutosave::CZM_TalvoAutosave() = default;

CZM_TalvoAutosave::~CZM_TalvoAutosave()
{
    (void)FinishWrite(true);
    // The forms are strings and the runs that share them, and the write that shared them is
    // done: at 100,000 objects freeing them costs the closing window tens of milliseconds.
    if (!forms_.empty())
        CZM_LetGo::Later(std::move(forms_));
}

void CZM_TalvoAutosave::Init(CZM_UndoManager_Talvo& manager)
{
    manager_ = &manager;
    indexPath_ = CZM_FilePath(manager.GetWorkingFolder().GetFsPath() / kIndexName);
    ResetIndex();
}

void CZM_TalvoAutosave::ResetIndex()
{
    lastMoved_.clear();
    (void)FinishWrite(true);
    writtenPageIds_.clear();
    writtenIndex_.reset();
    changedPages_.clear();
    if (!forms_.empty())
        CZM_LetGo::Later(std::exchange(forms_, {}));
}

void CZM_TalvoAutosave::MarkObjectChanged(int objectId, bool mayBeLarge)
{
    lastMoved_.clear();
    // Ids are unique in the document; the object may have moved between pages.
    ++marks_;
    bool known = false;
    for (auto& [pageId, forms] : forms_) {
        if (forms.making && forms.making->topId == objectId) {
            forms.making.reset();  // begun again when the pass comes back to it
            forms.passAgain = true;
            known = true;
        }
        const auto kept = forms.byId.find(objectId);
        if (kept == forms.byId.end())
            continue;
        SavedForm& form = kept->second;
        known = known || form.object != nullptr;
        form.large = form.large || form.pieces;
        forms.passAgain = forms.passAgain || form.large;
        NoteLeftToTheWrite(forms, form);
        NoteMarked(forms, form.object);
        form.whole.reset();
        // A long text's pieces are one for each of its glyphs: freed here, they would hold up
        // the key that typed the letter.
        if (form.pieces)
            CZM_LetGo::Later(std::move(form.pieces));
        form.moved = false;
        form.cuts.reset();
        form.childFlags.reset();
        form.innerMoved = false;
        form.textMarks.reset();
    }
    // A new object, or one no pass has reached: a pass makes its form in slices if it may be
    // large. A small one's the write makes itself, wherever it stands, as it does a changed one's.
    if (!known && mayBeLarge)
        for (auto& [pageId, forms] : forms_)
            forms.passAgain = true;
}

void CZM_TalvoAutosave::MarkObjectMoved(int objectId)
{
    lastMoved_.clear();
    for (auto& [pageId, forms] : forms_) {
        const auto kept = forms.byId.find(objectId);
        if (kept == forms.byId.end() || !kept->second.KeptWhenMoved())
            continue;
        kept->second.moved = true;
        kept->second.innerMoved = kept->second.childFlags != nullptr;
        NoteMoved(forms, objectId, TakeMovedForm(forms, kept->second));
        return;
    }
    MarkObjectChanged(objectId, true);  // no form to mend: it is made again
}

void CZM_TalvoAutosave::MarkMatrixPassedDown(int objectId)
{
    for (const auto& [pageId, forms] : forms_) {
        const auto kept = forms.byId.find(objectId);
        if (kept != forms.byId.end() && kept->second.object != nullptr && kept->second.childFlags) {
            MarkObjectMoved(objectId);
            return;
        }
    }
    MarkObjectChanged(objectId, true);
}

void CZM_TalvoAutosave::MarkObjectsMoved(std::span<const int> objectIds)
{
    // The same objects moved again, with nothing read or changed of the forms since (a nudge,
    // its undo and redo back and forth): looking them up again would only mark the same forms
    // moved and list the same shapes once more, which gives a write nothing to do that the
    // first marks did not.
    if (!objectIds.empty() && std::ranges::equal(objectIds, lastMoved_))
        return;
    if (MarkEveryFormMoved(objectIds)) {
        lastMoved_.assign(objectIds.begin(), objectIds.end());
        return;
    }
    // Each id's kept form is looked up, and marked moved, on one thread; a mark changes nothing
    // but its own form's flag, and marking it again leaves it so. The counts and the notes of the
    // marked objects follow in the listed order. An id found in no page takes MarkObjectMoved's
    // own path, which then finds what it would have found: the marks before it in the list touch
    // only their own forms. What the notes need of each form is taken with it, so that this
    // thread reads no form again.
    struct Found {
        PageForms* forms = nullptr;
        MovedForm moved;
    };
    std::vector<Found> found(objectIds.size());
    InTakenParts(objectIds.size(), TakenPartsFor(objectIds.size(), kIdsPerLookupPart, kMostLookupParts),
                 PartsFor(objectIds.size(), kIdsPerLookupPart, kMostLookupParts),
                 [&](std::size_t, std::size_t begin, std::size_t end) {
                     for (std::size_t i = begin; i < end; ++i) {
                         for (auto& [pageId, forms] : forms_) {
                             const auto kept = forms.byId.find(objectIds[i]);
                             if (kept == forms.byId.end() || !kept->second.KeptWhenMoved())
                                 continue;
                             kept->second.moved = true;
                             kept->second.innerMoved = kept->second.childFlags != nullptr;
                             found[i] = {&forms, TakeMovedForm(forms, kept->second)};
                             break;
                         }
                     }
                 });
    for (std::size_t i = 0; i < objectIds.size(); ++i) {
        if (found[i].forms == nullptr) {
            MarkObjectMoved(objectIds[i]);
            continue;
        }
        NoteMoved(*found[i].forms, objectIds[i], found[i].moved);
    }
    lastMoved_.assign(objectIds.begin(), objectIds.end());
}

bool CZM_TalvoAutosave::MarkEveryFormMoved(std::span<const int> objectIds)
{
    // A form of another page may hold one of the ids (its object moved between pages): each id
    // is then looked up, as the marks of each find the form they find.
    if (forms_.size() != 1 || objectIds.empty())
        return false;
    PageForms& kept = forms_.begin()->second;
    if (!kept.taken || !kept.marked.empty() || kept.passTaking || kept.making
        || kept.byId.size() != objectIds.size())
        return false;
    // The taken runs list the page's objects as the last write took them, each one's form the
    // one it kept, unchanged since: nothing was marked. A move lists each object once.
    const TakenRuns& runs = *kept.taken;
    const auto firstRun = std::ranges::find_if(runs, [](const auto& run) { return !run->ids.empty(); });
    if (firstRun == runs.end())
        return false;
    // Select All lists the objects front to back, the page holds them back to front.
    const bool reversed = objectIds.front() != (*firstRun)->ids.front();
    const std::size_t count = objectIds.size();
    std::size_t at = 0;
    for (const auto& run : runs) {
        const std::size_t size = run->ids.size();
        if (!run->shapesOnly || size != run->forms.size() || count - at < size)
            return false;
        const bool same = reversed
            ? std::equal(run->ids.begin(), run->ids.end(), std::make_reverse_iterator(objectIds.end() - at))
            : std::equal(run->ids.begin(), run->ids.end(), objectIds.begin() + at);
        if (!same)
            return false;
        at += size;
    }
    if (at != count)
        return false;
    kept.everyMovedBefore = NextBirth();
    kept.everyListedInRound = kept.movedRound;
    return true;
}

void CZM_TalvoAutosave::TakeMoveOfEveryForm(const PageForms& forms, SavedForm& form)
{
    if (form.born < forms.everyMovedBefore)
        form.moved = true;
}

std::uint64_t CZM_TalvoAutosave::NextBirth()
{
    static std::atomic<std::uint64_t> next {1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

CZM_TalvoAutosave::MovedForm CZM_TalvoAutosave::TakeMovedForm(const PageForms& forms, SavedForm& form)
{
    const bool listed = form.listedInRound == forms.movedRound
        || (forms.everyListedInRound == forms.movedRound && form.born < forms.everyMovedBefore);
    const MovedForm moved {form.object, form.cuts.has_value(), listed};
    form.listedInRound = forms.movedRound;
    return moved;
}

void CZM_TalvoAutosave::NoteMoved(PageForms& forms, int id, const MovedForm& moved)
{
    // A shape whose form holds its transform's place stays in the runs the last write took, and
    // the next write reads its transform through them: no pass of look-ups comes before it.
    if (!moved.mendable || !forms.taken) {
        if (const auto kept = forms.byId.find(id); kept != forms.byId.end()) {
            kept->second.listedInRound = 0;  // not listed after all: no round is 0
            if (!moved.mendable)
                NoteLeftToTheWrite(forms, kept->second);  // made again when taken
        }
        ++marks_;
        NoteMarked(forms, moved.object);
        return;
    }
    NotePass(forms, moved.object);
    // Moves of everything between two writes meet each shape again: it is listed once. A form
    // made again since it was listed starts a round of its own and is listed again, so the list
    // still keeps each once when it outgrows the page.
    if (moved.listed)
        return;
    if (forms.moved.size() >= 2 * forms.byId.size() + kMarkedForTheTakenPage) {
        std::sort(forms.moved.begin(), forms.moved.end());
        forms.moved.erase(std::unique(forms.moved.begin(), forms.moved.end()), forms.moved.end());
    }
    forms.moved.push_back(moved.object);
}

void CZM_TalvoAutosave::NoteLeftToTheWrite(PageForms& forms, const SavedForm& form)
{
    // Only a form in one part: one in pieces sends the page to the slices already.
    if (!form.whole)
        return;
    forms.leftToTheWrite += form.whole->Size();
    forms.passBeforeTheWrite = forms.passBeforeTheWrite || forms.leftToTheWrite > kTextLeftToTheWrite;
}

void CZM_TalvoAutosave::ForgetMoved(PageForms& forms)
{
    forms.moved.clear();
    ++forms.movedRound;
}

void CZM_TalvoAutosave::NotePass(PageForms& forms, const CZM_TalvoObject* object)
{
    // A running pass took the forms before its cursor as they were: those it looks up again.
    if (!forms.passTaking)
        return;
    if (forms.passTaking->marked.size() >= kMarkedForTheTakenPage)
        forms.passTaking.reset();
    else
        forms.passTaking->marked.push_back(object);
}

void CZM_TalvoAutosave::NoteMarked(PageForms& forms, const CZM_TalvoObject* object)
{
    if (object == nullptr)
        return;
    NotePass(forms, object);
    if (!forms.taken)
        return;
    if (forms.marked.size() >= kMarkedForTheTakenPage) {
        forms.taken.reset();
        forms.marked.clear();
        ForgetMoved(forms);
        return;
    }
    forms.marked.push_back(object);
}

bool CZM_TalvoAutosave::IsWriteDone() const
{
    return job_ && job_->done.load(std::memory_order_acquire);
}

void CZM_TalvoAutosave::ForgetPageForms(int pageId)
{
    lastMoved_.clear();
    changedPages_.insert(pageId);
    // A page of 100,000 objects holds as many forms: freeing them would cost the change that
    // forgets them milliseconds.
    if (auto forgotten = forms_.extract(pageId); !forgotten.empty())
        CZM_LetGo::Later(std::move(forgotten));
}

CZM_TalvoAutosave::MadeForm CZM_TalvoAutosave::Made(int pageId, const CZM_TalvoObject& object,
                                                    std::string text)
{
    // Numbers are written as attribute values; a name that ends so only keeps its form here.
    const bool holds = text.find("\"-0\"") == std::string::npos && text.find("inf\"") == std::string::npos
        && text.find("nan\"") == std::string::npos;
    // The cuts are found before the text moves into the form.
    const std::optional<MoveCuts> cuts = FindMoveCuts(text);
    return {pageId, &object, object.GetId(), std::make_shared<const std::string>(std::move(text)),
            cuts,   holds};
}

void CZM_TalvoAutosave::KeepMadeForms(std::span<const MadeForm> forms)
{
    if (forms.empty())
        return;
    lastMoved_.clear();
    // The map grows as it must: a redo's objects have their places in it still.
    PageForms* kept = nullptr;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const MadeForm& made = forms[i];
        if (i == 0 || made.pageId != forms[i - 1].pageId)
            kept = &forms_[made.pageId];
        SavedForm& form = kept->byId[made.objectId];
        form = SavedForm {made.object, std::make_shared<const CZM_FormText>(made.text), nullptr};
        form.cuts = made.cuts;
    }
}

CZM_FilePath CZM_TalvoAutosave::PageFilePath(int pageId) const
{
    return CZM_FilePath(indexPath_.GetFsPath().parent_path() / PageFileName(pageId));
}

bool CZM_TalvoAutosave::Write(CZM_TalvoDocument& document, CZM_AutosaveFlags flags)
{
    (void)FinishWrite(true);
    // The caller waits for this write (a save, a page change, the end of a run): the blocks its
    // forms filled are packed by the next write that runs beside the window.
    (void)StartJob(document, flags, false);
    (void)FinishWrite(true);
    return lastError_ == 0;
}

bool CZM_TalvoAutosave::StartWrite(CZM_TalvoDocument& document, CZM_AutosaveFlags flags)
{
    return StartJob(document, flags, true);
}

bool CZM_TalvoAutosave::StartJob(CZM_TalvoDocument& document, CZM_AutosaveFlags flags, bool pack)
{
    if (!manager_ || !FinishWrite(false))
        return false;
    auto job = std::make_unique<Job>();
    std::vector<int> ids;
    ids.reserve(static_cast<std::size_t>(document.GetPageCount()));
    for (int i = 0; i < document.GetPageCount(); ++i)
        ids.push_back(document.GetPageAt(i)->GetId());
    std::error_code error;
    // The index is a few lines a page: made for each write, it is written when it says
    // anything new.
    Part indexText = std::make_shared<const std::string>(IndexText(document, ids));
    const bool indexDue
        = !writtenIndex_ || *indexText != *writtenIndex_ || !fs::exists(indexPath_.GetFsPath(), error);

    bool taken = true;
    for (CZM_TalvoPage* page : DuePages(document, flags))
        taken = AddPageFile(*page, document, *job) && taken;
    if (indexDue) {
        job->files.push_back({indexPath_.GetFsPath(), indexText, {}, nullptr, -1});
        const fs::path folder = indexPath_.GetFsPath().parent_path();
        for (int id : writtenPageIds_)
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                job->obsolete.push_back(folder / PageFileName(id));
        job->indexPageIds = std::move(ids);
        job->indexText = std::move(indexText);
    }
    // The pages taken are written from now on; one that fails is due again when the job ends.
    for (const Job::File& file : job->files)
        changedPages_.erase(file.pageId);
    job->refused = taken ? 0 : EINVAL;
    job->store = pack ? &store_ : nullptr;
    job_ = std::move(job);
    worker_ = std::thread(RunJob, std::ref(*job_));
    return taken;
}

std::vector<CZM_TalvoPage*> CZM_TalvoAutosave::DuePages(CZM_TalvoDocument& document,
                                                        CZM_AutosaveFlags flags) const
{
    std::vector<CZM_TalvoPage*> due;
    std::error_code error;
    for (int i = 0; i < document.GetPageCount(); ++i) {
        CZM_TalvoPage* page = document.GetPageAt(i);
        if (flags == CZM_AutosaveFlags::AllPages || page == document.GetCurrentPage()
            || changedPages_.contains(page->GetId())
            || !fs::exists(PageFilePath(page->GetId()).GetFsPath(), error))
            due.push_back(page);
    }
    return due;
}

void CZM_TalvoAutosave::TextMarks::AddGlyph(TextMarks& marks, const CZM_TalvoObject& glyph)
{
    marks.glyphs.push_back(glyph.IsSelected());
    marks.glyphs.push_back(CellSelected(glyph));
}

bool CZM_TalvoAutosave::TextMarks::Hold(const CZM_TalvoObject& object) const
{
    const CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(&object);
    if (text == nullptr || text->IsSelected() != selected || text->GetCaretIndex() != caret
        || text->GetSelectionEnd() != selectionEnd || glyphs.size() != 2 * text->Children().size())
        return false;
    std::size_t at = 0;
    for (const auto& child : text->Children()) {
        if (glyphs[at] != child->IsSelected() || glyphs[at + 1] != CellSelected(*child))
            return false;
        at += 2;
    }
    return true;
}

void CZM_TalvoAutosave::ForgetStaleTextForms(CZM_TalvoPage& page, PageForms& kept)
{
    if (!kept.holdsLongText)
        return;
    std::vector<int> stale;
    for (const auto& top : page.GetRoot().Children()) {
        if (top->GetKind() != CZM_ObjectKind::Text)
            continue;
        const auto saved = kept.byId.find(top->GetId());
        if (saved != kept.byId.end() && saved->second.object == top.get() && saved->second.textMarks
            && !saved->second.textMarks->Hold(*top))
            stale.push_back(top->GetId());
    }
    for (const int id : stale)
        MarkObjectChanged(id, true);
}

bool CZM_TalvoAutosave::MakeForms(CZM_TalvoDocument& document, CZM_AutosaveFlags flags,
                                  std::chrono::steady_clock::time_point deadline, bool forTheWrite)
{
    lastMoved_.clear();
    std::optional<CZM_TalvoDrelmV4> codec;  // made only when a form is missing
    for (CZM_TalvoPage* page : DuePages(document, flags)) {
        const auto kept = forms_.find(page->GetId());
        const auto made = [&] {
            return kept != forms_.end() && kept->second.madeAt && !kept->second.passAgain
                && !(forTheWrite && kept->second.passBeforeTheWrite)
                && marks_ - *kept->second.madeAt <= kFormsLeftToTheWrite;
        };
        // Looked for once the page's forms are made, just before the write takes them.
        if (forTheWrite && made())
            ForgetStaleTextForms(*page, kept->second);
        if (made())
            continue;
        if (!codec) {
            codec.emplace(-1);
            PrepareFormCodec(*codec, document);
        }
        if (!MakePageForms(*page, *codec, deadline))
            return false;
    }
    return true;
}

bool CZM_TalvoAutosave::MakePageForms(CZM_TalvoPage& page, CZM_TalvoDrelmV4& codec,
                                      std::chrono::steady_clock::time_point deadline)
{
    PageForms& kept = forms_[page.GetId()];
    if (kept.madeAt) {  // too many objects changed since the last pass: another one
        kept.madeAt.reset();
        kept.next = 0;
    }
    if (kept.next == 0 && !kept.making) {
        kept.passStart = marks_;
        kept.passAgain = false;
        kept.leftToTheWrite = 0;
        kept.passBeforeTheWrite = false;
        kept.passTaking.emplace(PageForms::PassTaking {{}, std::make_shared<TakenRun>(), {}});
    }
    const auto& children = page.GetRoot().Children();
    // Grown one object at a time, the map would move all its forms at once at each doubling, a
    // slice's length and more at 100,000; an empty one takes its size before the pass begins.
    if (kept.byId.empty())
        kept.byId.reserve(children.size());
    std::size_t looked = 0;
    // The pass takes each form as a write would, so that the write after it takes them again
    // in runs instead of looking up every object in one event.
    const auto take = [&kept](const CZM_TalvoObject& top, TakenForm form) {
        if (!kept.passTaking)
            return;
        PageForms::PassTaking& taking = *kept.passTaking;
        if (taking.run->objects.empty()) {
            taking.run->objects.reserve(kTakenRun);
            taking.run->ids.reserve(kTakenRun);
            taking.run->forms.reserve(kTakenRun);
        }
        taking.run->objects.push_back(&top);
        taking.run->ids.push_back(top.GetId());
        taking.run->shapesOnly = taking.run->shapesOnly && form.MendsAsItMoves();
        taking.run->forms.push_back(std::move(form));
        if (taking.run->objects.size() >= kTakenRun) {
            taking.runs.push_back(std::move(taking.run));
            taking.run = std::make_shared<TakenRun>();
        }
    };
    while (true) {
        for (; kept.next < children.size(); ++kept.next) {
            const CZM_TalvoObject& top = *children[kept.next];
            SavedForm& form = kept.byId[top.GetId()];
            if (form.object == &top && form.IsMade()) {
                // A moved shape's form is taken with its new transform, which the write's worker
                // puts in: the window makes no text for it.
                TakeMoveOfEveryForm(kept, form);
                take(top, Taken(form, top, codec));
                // Looking a form up is cheap, but a pass over a page of 100,000 is not.
                if (++looked % 4096 == 0 && std::chrono::steady_clock::now() >= deadline) {
                    ++kept.next;
                    return false;
                }
                continue;
            }
            // Objects may have come and gone before the cursor since the form was begun.
            if (kept.making && kept.making->top != &top)
                kept.making.reset();
            if (!kept.making && IsLarge(top)) {
                kept.making = FormInMaking {top.GetId(), &top, {}, {}, nullptr, nullptr, 0};
                kept.holdsLongText = kept.holdsLongText || top.GetKind() == CZM_ObjectKind::Text;
            }
            if (kept.making && !MakeLargeForm(*kept.making, codec, deadline))
                return false;  // the same object again in the next slice
            SavedForm made = MakeForm(top, codec, kept.making ? &*kept.making : nullptr);
            kept.making.reset();
            // An object the codec refuses keeps no form: the write refuses the page and says why.
            if (codec.WriteFailed()) {
                kept.byId.erase(top.GetId());
                kept.madeAt = marks_;
                kept.passTaking.reset();
                return true;
            }
            form = std::move(made);
            take(top, Taken(form, top, codec));
            if (std::chrono::steady_clock::now() >= deadline) {
                ++kept.next;
                return false;
            }
        }
        // Objects before the cursor may have changed between slices, and objects may have come
        // and gone; a pass with more changes than the write makes itself, or with a change the
        // write should not make, is followed by another, which mostly finds its forms made.
        if (marks_ - kept.passStart <= kFormsLeftToTheWrite && !kept.passAgain) {
            kept.madeAt = kept.passStart;
            kept.next = 0;
            if (kept.passTaking) {
                PageForms::PassTaking& taking = *kept.passTaking;
                if (!taking.run->objects.empty())
                    taking.runs.push_back(std::move(taking.run));
                if (kept.taken)
                    kept.letGo.insert(kept.letGo.end(), kept.taken->begin(), kept.taken->end());
                kept.taken = std::move(taking.runs);
                kept.marked = std::move(taking.marked);
                // The shapes moved after the pass took them are among those marked.
                ForgetMoved(kept);
                kept.passTaking.reset();
            }
            return true;
        }
        kept.next = 0;
        kept.passStart = marks_;
        kept.passAgain = false;
        kept.leftToTheWrite = 0;
        kept.passBeforeTheWrite = false;
        kept.passTaking.emplace(PageForms::PassTaking {{}, std::make_shared<TakenRun>(), {}});
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

bool CZM_TalvoAutosave::MakeLargeForm(FormInMaking& making, CZM_TalvoDrelmV4& codec,
                                      std::chrono::steady_clock::time_point deadline)
{
    // The form of a container is its element's start, its children's forms and its end: the
    // children of a large one are written one by one, a large child in pieces in turn. The
    // start says what all the children share, which a plain container learns by asking each of
    // them: that walk goes a run of children at a time too.
    const auto enter = [&](const CZM_TalvoObject& container) {
        making.entering = &container;
        // A text's glyphs answer most of its questions as a group's members would: a long one's
        // are gathered in runs too.
        const bool folds = CZM_ChildStyleFold::FoldsChildren(container)
            || CZM_TalvoObjectGroupText::FromObject(&container) != nullptr;
        making.fold = folds ? std::make_shared<CZM_ChildStyleFold>() : nullptr;
        making.folded = 0;
    };
    const auto gathered = [&] {
        if (!making.fold)
            return true;  // it answers for itself
        const auto& children = making.entering->Children();
        while (making.folded < children.size() && !making.fold->IsSettled()) {
            making.fold->Add(*children[making.folded++]);
            if (making.folded % kFoldRun == 0 && std::chrono::steady_clock::now() >= deadline)
                return false;
        }
        return true;
    };
    const auto start = [&] {
        const CZM_TalvoObject& container = *making.entering;
        const int depth = static_cast<int>(making.open.size());
        std::optional<CZM_StyleAnswers> answers
            = making.fold ? std::optional(making.fold->Answers()) : std::nullopt;
        if (answers && CZM_TalvoObjectGroupText::FromObject(&container) != nullptr)
            TakeTextsOwnAnswers(container, *answers);
        const std::string_view written = WrittenForm([&](CZM_XmlWriter& writer) {
            (void)codec.WriteContainerStart(container, depth, writer, answers ? &*answers : nullptr);
        });
        if (making.textMarks) {
            const auto& text = static_cast<const CZM_TalvoObjectGroupText&>(container);
            making.textMarks->selected = text.IsSelected();
            making.textMarks->caret = text.GetCaretIndex();
            making.textMarks->selectionEnd = text.GetSelectionEnd();
            making.textMarks->glyphs.reserve(2 * text.Children().size());
        }
        // An inner container's start holds one flag, its own; the top's is in its cuts.
        if (depth == 0)
            making.startCuts = FindMoveCuts(written);
        else if (making.flagsFound)
            making.flagsFound = FindFlags(written, NextPieceIndex(making.parts), 1, making.flags.cuts);
        making.parts.push_back(store_.Keep(written));
        making.open.emplace_back(&container, 0);
        making.entering = nullptr;
        making.fold.reset();
    };
    if (making.open.empty() && making.parts.empty() && !making.entering) {
        enter(*making.top);
        // A glyph's element holds its cell's flag and transform beside its own: a text's form
        // is made again when its flags change, never mended.
        if (!CZM_TalvoDrelmV4::WritesChildrenAsObjects(*making.top)) {
            making.flagsFound = false;
            making.textMarks = std::make_shared<TextMarks>();
        }
    }
    while (making.entering || !making.open.empty()) {
        if (making.entering) {
            if (!gathered())
                return false;  // on with the same container's children in the next slice
            start();
            if (codec.WriteFailed())
                return true;
            continue;
        }
        const CZM_TalvoObject& container = *making.open.back().first;
        std::size_t& next = making.open.back().second;
        const auto& children = container.Children();
        if (next == children.size()) {
            making.parts.push_back(store_.Keep(
                WrittenForm([&](CZM_XmlWriter& writer) { codec.WriteContainerEnd(container, writer); })));
            making.open.pop_back();
            continue;
        }
        const CZM_TalvoObject& child = *children[next++];
        if (making.open.size() == 1)
            making.flags.firstOfChild.push_back(static_cast<std::uint32_t>(making.flags.cuts.size()));
        if (CZM_TalvoDrelmV4::WritesChildrenAsObjects(child) && IsLarge(child)) {
            enter(child);
        } else {
            codec.SetWriteDepth(static_cast<int>(making.open.size()));
            const std::string_view text
                = WrittenForm([&](CZM_XmlWriter& writer) { codec.WriteObject(child, writer); });
            if (making.textMarks)
                TextMarks::AddGlyph(*making.textMarks, child);
            // A child's piece holds its flag and those of the objects it writes inside it, found
            // while the text is at hand.
            if (making.flagsFound)
                making.flagsFound
                    = FindFlags(text, NextPieceIndex(making.parts), WrittenObjects(child), making.flags.cuts);
            making.parts.push_back(store_.Keep(text));
        }
        if (codec.WriteFailed())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
    codec.SetWriteDepth(0);
    return true;
}

CZM_TalvoAutosave::SavedForm CZM_TalvoAutosave::MakeForm(const CZM_TalvoObject& top, CZM_TalvoDrelmV4& codec,
                                                         FormInMaking* making)
{
    if (!IsLarge(top)) {
        const std::string_view text
            = WrittenForm([&](CZM_XmlWriter& writer) { codec.WriteObject(top, writer); });
        SavedForm form {&top, store_.Keep(text), nullptr};
        // Where a move of the object puts its transform in, found while the text is at hand: a
        // move of everything then finds none of the 100,000 places itself.
        form.cuts = FindMoveCuts(text);
        return form;
    }
    // A write that makes a large form at once makes it in pieces all the same: the form then
    // takes the same shape whichever made it, and no block of the whole group's size is grown.
    FormInMaking atOnce {top.GetId(), &top, {}, {}, nullptr, nullptr, 0};
    if (making == nullptr) {
        making = &atOnce;
        (void)MakeLargeForm(atOnce, codec, std::chrono::steady_clock::time_point::max());
    }
    SavedForm form {&top, nullptr, std::make_shared<const std::vector<FormPart>>(std::move(making->parts))};
    form.textMarks = std::move(making->textMarks);
    // Its start, the pieces of what it holds, its end: a move or a selection change keeps the
    // pieces, the write taking the start's transform and every flag as they are then.
    FlagPlaces& flags = making->flags;
    if (making->flagsFound && flags.firstOfChild.size() == top.Children().size()) {
        flags.firstOfChild.push_back(static_cast<std::uint32_t>(flags.cuts.size()));
        form.cuts = making->startCuts;
        if (form.cuts)
            form.childFlags = std::make_shared<const FlagPlaces>(std::move(flags));
    }
    return form;
}

bool CZM_TalvoAutosave::FindFlags(std::string_view text, std::uint32_t piece, std::size_t count,
                                  std::vector<FlagCut>& out)
{
    // Attribute values are escaped, so each mark is an element's own: an object's flag among
    // its attributes, then its transform (a folder has none), before the element of any object
    // inside it.
    constexpr std::string_view kTransform = "<transform ";
    constexpr std::string_view kEnd = "/>\n";
    if (text.size() > UINT32_MAX)
        return false;
    std::size_t found = 0;
    std::size_t at = text.find(kSelectedMark);
    while (at != std::string_view::npos) {
        const std::size_t value = at + kSelectedMark.size();
        const std::size_t valueEnd = text.find('"', value);
        if (valueEnd == std::string_view::npos || ++found > count)
            return false;
        const std::string_view written = text.substr(value, valueEnd - value);
        if (written != "true" && written != "false")
            return false;
        const std::size_t next = text.find(kSelectedMark, valueEnd);
        const std::size_t transform = text.find(kTransform, valueEnd);
        FlagCut cut {piece, static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(valueEnd), 0, 0};
        if (transform < next) {
            const std::size_t transformEnd = text.find(kEnd, transform);
            if (transformEnd == std::string_view::npos || transformEnd > next)
                return false;
            cut.transform = static_cast<std::uint32_t>(transform);
            cut.transformEnd = static_cast<std::uint32_t>(transformEnd + kEnd.size());
        }
        out.push_back(cut);
        at = next;
    }
    return found == count;
}

std::optional<CZM_TalvoAutosave::TakenForm>
CZM_TalvoAutosave::TakenWithChildFlags(const Pieces& pieces, const MoveCuts& cuts,
                                       const ChildFlagCuts& childFlags, bool innerMoved,
                                       const CZM_TalvoObject& top)
{
    // A flag's value is "true" or "false": the length says which one a piece holds. Each child's
    // objects are read in the order the file lists them, an object before those inside it.
    const auto& children = top.Children();
    const FlagPlaces& places = *childFlags;
    if (places.firstOfChild.size() != children.size() + 1)
        return std::nullopt;
    const std::size_t parts = PartsFor(children.size(), kObjectsPerReadingPart, kMostObjectParts);
    std::vector<std::vector<std::uint32_t>> flipped(parts);
    auto flags = std::make_shared<ChildFlags>();
    if (innerMoved) {
        flags->matrices.resize(places.cuts.size());
        flags->selected.resize(places.cuts.size());
    }
    std::atomic<bool> same {true};
    InParts(children.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        std::vector<const CZM_TalvoObject*> open;
        for (std::size_t i = begin; i < end; ++i) {
            std::uint32_t at = places.firstOfChild[i];
            const std::uint32_t childEnd = places.firstOfChild[i + 1];
            open.assign(1, children[i].get());
            while (!open.empty()) {
                const CZM_TalvoObject* object = open.back();
                open.pop_back();
                if (at == childEnd) {
                    same.store(false, std::memory_order_relaxed);
                    return;
                }
                const FlagCut& cut = places.cuts[at];
                if (innerMoved) {
                    flags->matrices[at] = object->GetMatrix();
                    flags->selected[at] = object->IsSelected() ? 1 : 0;
                } else if ((cut.valueEnd - cut.value == 4) != object->IsSelected()) {
                    flipped[part].push_back(at);
                }
                ++at;
                if (CZM_TalvoDrelmV4::WritesChildrenAsObjects(*object))
                    for (auto inner = object->Children().rbegin(); inner != object->Children().rend();
                         ++inner)
                        open.push_back(inner->get());
            }
            if (at != childEnd) {
                same.store(false, std::memory_order_relaxed);
                return;
            }
        }
    });
    if (!same.load(std::memory_order_relaxed))
        return std::nullopt;
    flags->cuts = childFlags;
    for (const auto& part : flipped)
        flags->flipped.insert(flags->flipped.end(), part.begin(), part.end());
    return TakenForm {nullptr, pieces, MovedShape {top.GetMatrix(), cuts, top.IsSelected()}, cuts,
                      std::move(flags)};
}

std::optional<CZM_TalvoAutosave::MoveCuts> CZM_TalvoAutosave::FindMoveCuts(std::string_view form)
{
    // A shape's form is its element's start, the selection flag among its attributes, then its
    // transform, then its outline and fills, which a move leaves as they were. Attribute values
    // are escaped, so the first of each mark is the shape's own, and the transform is its own only
    // as the first element inside it: a folder has none, and the first transform in its form is
    // that of the first object it holds.
    constexpr std::string_view kTransform = "<transform ";
    constexpr std::string_view kEnd = "/>\n";
    const std::size_t selected = form.find(kSelectedMark);
    const std::size_t value = selected == std::string_view::npos ? selected : selected + kSelectedMark.size();
    const std::size_t valueEnd = form.find('"', value);
    const std::size_t transform = form.find(kTransform);
    const std::size_t transformEnd = form.find(kEnd, transform);
    if (valueEnd == std::string_view::npos || transformEnd == std::string_view::npos || valueEnd > transform
        || form.find('<', valueEnd) != transform || form.size() > UINT32_MAX)
        return std::nullopt;
    // A write tells the flag the form holds by its length.
    if (const std::string_view flag = form.substr(value, valueEnd - value); flag != "true" && flag != "false")
        return std::nullopt;
    return MoveCuts {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(valueEnd),
                     static_cast<std::uint32_t>(transform),
                     static_cast<std::uint32_t>(transformEnd + kEnd.size())};
}

CZM_TalvoAutosave::TakenForm CZM_TalvoAutosave::Taken(SavedForm& form, const CZM_TalvoObject& top,
                                                      CZM_TalvoDrelmV4& codec)
{
    // Objects come and go inside it only through steps that make the form again.
    if (form.childFlags) {
        std::optional<TakenForm> taken
            = TakenWithChildFlags(form.pieces, *form.cuts, form.childFlags, form.innerMoved, top);
        if (!taken) {
            form = MakeForm(top, codec, nullptr);
            if (form.childFlags)
                taken = TakenWithChildFlags(form.pieces, *form.cuts, form.childFlags, false, top);
        }
        if (taken)
            return std::move(*taken);
    }
    if (form.moved && !form.cuts)
        form = MakeForm(top, codec, nullptr);
    if (!form.moved)
        return {form.whole, form.pieces, std::nullopt, form.cuts, nullptr, form.textMarks};
    return {form.whole, nullptr, MovedShape {top.GetMatrix(), *form.cuts, top.IsSelected()}, form.cuts};
}

bool CZM_TalvoAutosave::WriteInnerPiece(CZM_SafeFileWriter& writer, std::string_view text, std::uint32_t p,
                                        const ChildFlags& flags, std::size_t& next, std::string& scratch)
{
    const std::vector<FlagCut>& cuts = flags.cuts->cuts;
    const std::string_view whole = text;
    std::size_t from = 0;
    if (!flags.matrices.empty()) {
        // Every object inside is taken as it is now: its flag and its transform.
        scratch.clear();
        for (; next < cuts.size() && cuts[next].piece == p; ++next) {
            const FlagCut& cut = cuts[next];
            scratch.append(whole.substr(from, cut.value - from))
                .append(flags.selected[next] != 0 ? "true" : "false");
            from = cut.valueEnd;
            if (cut.transformEnd == 0)
                continue;  // an element without a transform
            scratch.append(whole.substr(cut.valueEnd, cut.transform - cut.valueEnd));
            CZM_XmlStringWriter transform(scratch, FormOptions());
            CZM_TalvoDrelmV4::WriteTransform(flags.matrices[next], transform);
            from = cut.transformEnd;
        }
        if (from == 0)
            return writer.Write(text);
        scratch.append(whole.substr(from));
        return writer.Write(scratch);
    }
    // Objects whose flag is the other one than their piece holds.
    const std::vector<std::uint32_t>& flipped = flags.flipped;
    bool ok = true;
    for (; ok && next < flipped.size() && cuts[flipped[next]].piece == p; ++next) {
        const FlagCut& cut = cuts[flipped[next]];
        const bool wasSelected = cut.valueEnd - cut.value == 4;
        ok = writer.Write(whole.substr(from, cut.value - from))
            && writer.Write(wasSelected ? "false" : "true");
        from = cut.valueEnd;
    }
    return ok && writer.Write(whole.substr(from));
}

void CZM_TalvoAutosave::AppendMoved(std::string& block, std::string_view form, const MovedShape& moved)
{
    const std::string_view text = form;
    const MoveCuts& cuts = moved.cuts;
    block.append(text.substr(0, cuts.value))
        .append(moved.selected ? "true" : "false")
        .append(text.substr(cuts.valueEnd, cuts.transform - cuts.valueEnd));
    CZM_XmlStringWriter transform(block, FormOptions());
    CZM_TalvoDrelmV4::WriteTransform(moved.matrix, transform);
    block.append(text.substr(cuts.transformEnd));
}

std::vector<std::string>
CZM_TalvoAutosave::MovedRunBlocks(std::span<const std::shared_ptr<const TakenRun>> runs)
{
    // The forms of a run holding moved shapes are put together in one block, on a few threads
    // for a page of many: a move of everything gives each of its shapes a new transform text.
    // A run holding a large form in pieces is written form by form: a block would hold the
    // large form's text twice.
    std::vector<std::string> blocks(runs.size());
    const auto compose = [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            const auto& forms = runs[k]->forms;
            if (std::none_of(forms.begin(), forms.end(), [](const TakenForm& form) { return form.moved; })
                || std::any_of(forms.begin(), forms.end(), [](const TakenForm& form) { return !form.whole; }))
                continue;
            std::string& block = blocks[k];
            std::size_t size = 0;
            for (const TakenForm& form : forms)
                size += form.whole->Size() + (form.moved ? kTransformRoom : 0);
            block.reserve(size);
            for (const TakenForm& form : forms) {
                if (form.moved)
                    AppendMoved(block, form.whole->Read(), *form.moved);
                else
                    block.append(form.whole->Read());
            }
        }
    };
    InParts(runs.size(), PartsFor(runs.size(), kRunsPerBlockPart, kBlockParts), compose);
    return blocks;
}

bool CZM_TalvoAutosave::IsLarge(const CZM_TalvoObject& object)
{
    if (!CZM_TalvoDrelmV4::WritesInPieces(object))
        return false;
    std::size_t count = 0;
    std::vector<const CZM_TalvoObject*> open {&object};
    while (!open.empty()) {
        const CZM_TalvoObject* container = open.back();
        open.pop_back();
        for (const auto& child : container->Children()) {
            if (++count > kLargeForm)
                return true;
            if (child->HasChildren())
                open.push_back(child.get());
        }
    }
    return false;
}

bool CZM_TalvoAutosave::AddPageFile(CZM_TalvoPage& page, CZM_TalvoDocument& document, Job& job)
{
    CZM_TalvoDrelmV4 codec(-1);
    PrepareFormCodec(codec, document);
    Job::File file {PageFilePath(page.GetId()).GetFsPath(), nullptr, {}, nullptr, page.GetId()};
    file.start = MakePart([&](CZM_XmlWriter& writer) {
        writer.WriteText("<xml version=\"1.0\" encoding=\"UTF-8\">\n<talvo_auto_page");
        undo_xml::Int(writer, "p", document.IndexOfPage(&page));
        writer.WriteText(">\n");
        codec.WritePageStart(page, writer);
    });
    PageForms& kept = forms_[page.GetId()];
    // The runs the last write took are taken again where the page still holds their objects in
    // order and none was marked; around a change the forms are taken one by one, an unmarked
    // object that comes next still from the last write, any other looked up (added, marked,
    // moved in the stacking), and the taken objects that were marked are passed by.
    const auto& children = page.GetRoot().Children();
    TakenRuns last = kept.taken ? std::move(*kept.taken) : TakenRuns {};
    kept.taken.reset();
    std::sort(kept.marked.begin(), kept.marked.end());
    const auto isMarked = [&](const CZM_TalvoObject* object) {
        return !kept.marked.empty() && std::binary_search(kept.marked.begin(), kept.marked.end(), object);
    };
    std::size_t run = 0;  // the next taken object of `last`: its run and its place in the run
    std::size_t at = 0;
    const auto passMarked = [&] {
        while (run < last.size()) {
            if (at == last[run]->objects.size()) {
                ++run;
                at = 0;
            } else if (isMarked(last[run]->objects[at])) {
                ++at;
            } else {
                return;
            }
        }
    };
    const auto runComesNext = [&](const TakenRun& taken, std::size_t from) {
        if (from + taken.objects.size() > children.size())
            return false;
        for (std::size_t k = 0; k < taken.objects.size(); ++k)
            if (children[from + k].get() != taken.objects[k] || isMarked(taken.objects[k]))
                return false;
        return true;
    };
    TakenRuns runs;
    auto pending = std::make_shared<TakenRun>();
    const auto flush = [&] {
        if (pending->objects.empty())
            return;
        runs.push_back(std::move(pending));
        pending = std::make_shared<TakenRun>();
    };
    for (std::size_t i = 0; i < children.size();) {
        passMarked();
        if (run < last.size() && at == 0 && runComesNext(*last[run], i)) {
            const TakenRun& taken = *last[run];
            const std::size_t size = taken.objects.size();
            if (size < kTakenRun / 4
                || (!pending->objects.empty() && pending->objects.size() + size <= kTakenRun)) {
                pending->objects.insert(pending->objects.end(), taken.objects.begin(), taken.objects.end());
                pending->ids.insert(pending->ids.end(), taken.ids.begin(), taken.ids.end());
                pending->shapesOnly = pending->shapesOnly && taken.shapesOnly;
                pending->forms.insert(pending->forms.end(), taken.forms.begin(), taken.forms.end());
            } else {
                flush();
                runs.push_back(last[run]);
            }
            i += size;
            ++run;
            if (pending->objects.size() >= kTakenRun)
                flush();
            continue;
        }
        const CZM_TalvoObject& top = *children[i++];
        pending->objects.push_back(&top);
        pending->ids.push_back(top.GetId());
        if (run < last.size() && last[run]->objects[at] == &top)
            pending->forms.push_back(last[run]->forms[at++]);
        else
            pending->forms.push_back(TakeForm(kept, top, codec));
        pending->shapesOnly = pending->shapesOnly && pending->forms.back().MendsAsItMoves();
        if (pending->objects.size() >= kTakenRun)
            flush();
    }
    flush();
    // The selection went into the page's start: when it differs from the last write's, the
    // shapes' flags may too.
    RefreshTakenRuns(kept, runs, !kept.start || *kept.start != *file.start, codec);
    kept.marked.clear();
    // The forms of objects that left the page go once they would outnumber the page's own.
    if (kept.byId.size() > 2 * children.size() + 64) {
        std::unordered_map<int, SavedForm> current;
        for (const auto& top : children)
            current.emplace(top->GetId(), std::move(kept.byId[top->GetId()]));
        kept.byId = std::move(current);
    }
    file.end = MakePart([&](CZM_XmlWriter& writer) {
        codec.WritePageEnd(writer);
        writer.WriteText("</talvo_auto_page>\n\n</xml>\n");
    });
    if (codec.WriteFailed()) {
        // A page whose objects the codec refused is never written half.
        forms_.erase(page.GetId());
        changedPages_.insert(page.GetId());
        return false;
    }
    kept.madeAt = marks_;  // every form is made now
    kept.next = 0;
    kept.passAgain = false;
    kept.leftToTheWrite = 0;
    kept.passBeforeTheWrite = false;
    kept.making.reset();
    kept.passTaking.reset();
    kept.start = file.start;
    file.forms = runs;
    kept.taken = std::move(runs);
    job.released.insert(job.released.end(), last.begin(), last.end());
    job.released.insert(job.released.end(), kept.letGo.begin(), kept.letGo.end());
    kept.letGo.clear();
    job.files.push_back(std::move(file));
    return true;
}

CZM_TalvoAutosave::TakenForm CZM_TalvoAutosave::TakeForm(PageForms& kept, const CZM_TalvoObject& top,
                                                         CZM_TalvoDrelmV4& codec)
{
    SavedForm& form = kept.byId[top.GetId()];
    if (form.object != &top || !form.IsMade())
        form = MakeForm(top, codec, nullptr);
    TakeMoveOfEveryForm(kept, form);
    kept.holdsLongText = kept.holdsLongText || form.textMarks != nullptr;
    return Taken(form, top, codec);
}

void CZM_TalvoAutosave::RefreshTakenRuns(PageForms& kept, TakenRuns& runs, bool flags,
                                         CZM_TalvoDrelmV4& codec)
{
    std::vector<const CZM_TalvoObject*>& moved = kept.moved;
    const bool everyMoved = kept.everyListedInRound == kept.movedRound;
    if (moved.empty() && !flags && !everyMoved)
        return;
    std::size_t objects = 0;
    for (const auto& run : runs)
        objects += run->objects.size();
    // A move of most of the page reads every shape again rather than search the list for each.
    const bool everyShape = everyMoved || moved.size() * 8 >= objects;
    if (!everyShape) {
        std::sort(moved.begin(), moved.end());
        moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    }
    const auto movedSince = [&](const CZM_TalvoObject* object) {
        return everyShape || (!moved.empty() && std::binary_search(moved.begin(), moved.end(), object));
    };
    // The form a shape's taken one becomes, when it changes: reads of the shapes only, so the
    // runs are gone through on several threads. A shape whose flag went stale is taken as a
    // moved one from now on, its kept form too, so that a write that looks it up gets it right.
    const auto mended
        = [&](const TakenForm& form, const CZM_TalvoObject& object) -> std::optional<TakenForm> {
        const MoveCuts& cuts = *form.cuts;
        if (!movedSince(&object)) {
            if (!flags)
                return std::nullopt;
            // The flag is "true" or "false" (FindMoveCuts): its length says which.
            const bool written = form.moved ? form.moved->selected : cuts.valueEnd - cuts.value == 4;
            if (written == object.IsSelected())
                return std::nullopt;
            // Finds only: the map is not changed while the threads read it, and each form is
            // one shape's.
            const auto saved = kept.byId.find(object.GetId());
            if (saved != kept.byId.end() && saved->second.object == &object
                && saved->second.whole == form.whole)
                saved->second.moved = true;
        }
        return TakenForm {form.whole, nullptr, MovedShape {object.GetMatrix(), cuts, object.IsSelected()},
                          form.cuts};
    };
    std::vector<std::shared_ptr<TakenRun>> copies(runs.size());
    // Shapes listed as moved whose form holds no place for the transform: made again here.
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> remade(kBlockParts);
    // Large forms whose start and children's flags are read again, each on threads of its own.
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> large(kBlockParts);
    const std::size_t parts = PartsFor(runs.size(), kRunsPerRefreshPart, kBlockParts);
    InParts(runs.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            const TakenRun& run = *runs[r];
            for (std::size_t k = 0; k < run.objects.size(); ++k) {
                const TakenForm& form = run.forms[k];
                if (form.children) {
                    if (flags || movedSince(run.objects[k]))
                        large[part].emplace_back(r, k);
                    continue;
                }
                if (!form.whole || !form.cuts) {
                    // A large form that does not say where its flags are is made again after
                    // a selection change, which may have changed them.
                    if ((!everyShape && movedSince(run.objects[k]))
                        || (flags && form.pieces
                            && !(form.textMarks && form.textMarks->Hold(*run.objects[k]))))
                        remade[part].emplace_back(r, k);
                    continue;
                }
                std::optional<TakenForm> changed = mended(form, *run.objects[k]);
                if (!changed)
                    continue;
                if (!copies[r])
                    copies[r] = std::make_shared<TakenRun>(run);
                copies[r]->forms[k] = std::move(*changed);
            }
        }
    });
    for (const auto& part : remade)
        for (const auto& [r, k] : part) {
            if (!copies[r])
                copies[r] = std::make_shared<TakenRun>(*runs[r]);
            const CZM_TalvoObject& top = *copies[r]->objects[k];
            if (copies[r]->forms[k].pieces)
                kept.byId[top.GetId()] = MakeForm(top, codec, nullptr);
            copies[r]->forms[k] = TakeForm(kept, top, codec);
        }
    for (const auto& part : large)
        for (const auto& [r, k] : part) {
            if (!copies[r])
                copies[r] = std::make_shared<TakenRun>(*runs[r]);
            TakenForm& form = copies[r]->forms[k];
            const CZM_TalvoObject& top = *copies[r]->objects[k];
            const auto saved = kept.byId.find(top.GetId());
            const bool innerMoved = saved != kept.byId.end() && saved->second.object == &top
                && saved->second.childFlags == form.children->cuts && saved->second.innerMoved;
            std::optional<TakenForm> taken
                = TakenWithChildFlags(form.pieces, *form.cuts, form.children->cuts, innerMoved, top);
            form = taken ? std::move(*taken) : TakeForm(kept, top, codec);
        }
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (copies[r])
            runs[r] = std::move(copies[r]);
    ForgetMoved(kept);
}

std::string CZM_TalvoAutosave::IndexText(CZM_TalvoDocument& document, const std::vector<int>& pageIds)
{
    return undo_files::XmlText([&](CZM_XmlWriter& writer) {
        writer.WriteText("<xml version=\"1.0\" encoding=\"UTF-8\">\n<talvo_auto");
        undo_xml::Int(writer, "p", static_cast<std::int64_t>(pageIds.size()));
        // The project the work belongs to comes back with it: its name in the title, and Save
        // writes it where it was.
        if (const fs::path& project = document.GetFilePath().GetFsPath(); !project.empty()) {
            undo_xml::Text(writer, "file", project.native());
            // A name in another encoding than UTF-8 (a folder from an older system, a memory
            // card) would read back with its odd bytes replaced, naming another file: its bytes
            // go along, and the reader takes them.
            if (!AttributeKeepsWhole(project.native()))
                undo_xml::Text(writer, "file_bytes", HexOfBytes(project.native()));
            if (projectStamp_)
                undo_xml::Text(writer, "file_stamp", StampText(*projectStamp_));
        }
        // The pages' objects lie on the mat as it is turned and sized: they come back on it so,
        // with the material, the units and the notes that a save of the project would keep.
        undo_xml::Text(writer, "mat_orientation",
                       CZM_TalvoDrelmV4::OrientationWord(document.GetMatOrientation()));
        const CZM_SizePair<int> mat = document.GetMatSizeMilliWH();
        const CZM_SizePair<int> material = document.GetMaterialSizeMilli();
        undo_xml::Int(writer, "mat_wu", mat.first);
        undo_xml::Int(writer, "mat_hu", mat.second);
        undo_xml::Int(writer, "material_wu", material.first);
        undo_xml::Int(writer, "material_hu", material.second);
        undo_xml::Text(writer, "mat_units", CZM_TalvoDrelmV4::UnitsWord(document.GetUnits()));
        writer.WriteText(" >\n");
        CZM_TalvoDrelmV4 codec(-1);
        codec.WriteProjectNotes(document.GetProjectInfo(), writer);
        codec.WriteProjectHelp(document.GetProjectInfo(), writer);
        for (int i = 0; i < static_cast<int>(pageIds.size()); ++i) {
            writer.WriteText("<page");
            undo_xml::Text(writer, "f", PageFileName(pageIds[static_cast<std::size_t>(i)]));
            if (document.GetPageAt(i) == document.GetCurrentPage())
                undo_xml::Text(writer, "current", "true");
            writer.WriteText(" />\n");
        }
        writer.WriteText("</talvo_auto>\n\n</xml>\n");
    });
}

bool CZM_TalvoAutosave::WriteJobFile(Job& job, std::size_t index, const fs::path& target)
{
    Job::File& file = job.files[index];
    CZM_SafeFileWriter writer(target, 0600);
    // The folder may have been emptied and removed under a live document (a reset).
    bool written = undo_files::CreatePrivateFolders(target.parent_path()) && writer.Open();
    written = written && writer.Write(*file.start);
    std::string scratch;  // a moved start or shape outside a block
    const auto writeForm = [&](const TakenForm& form) {
        if (form.whole && !form.moved)
            return writer.Write(form.whole->Read());
        if (form.whole) {
            scratch.clear();
            AppendMoved(scratch, form.whole->Read(), *form.moved);
            return writer.Write(scratch);
        }
        const std::vector<FormPart>& pieces = *form.pieces;
        std::size_t next = 0;  // the next cut or flipped flag of form.children
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            bool ok = true;
            if (p == 0 && form.moved) {
                scratch.clear();
                AppendMoved(scratch, pieces[0]->Read(), *form.moved);
                ok = writer.Write(scratch);
            } else if (form.children) {
                ok = WriteInnerPiece(writer, pieces[p]->Read(), static_cast<std::uint32_t>(p), *form.children,
                                     next, scratch);
            } else {
                ok = writer.Write(pieces[p]->Read());
            }
            if (!ok)
                return false;
        }
        return true;
    };
    // A window of runs at a time, so that the blocks of a page of moved shapes are never
    // all held at once.
    const std::span<const std::shared_ptr<const TakenRun>> runs(file.forms);
    for (std::size_t first = 0; first < runs.size() && written; first += kRunsPerWindow) {
        const auto window = runs.subspan(first, std::min(kRunsPerWindow, runs.size() - first));
        const std::vector<std::string> blocks = MovedRunBlocks(window);
        for (std::size_t k = 0; k < window.size() && written; ++k) {
            if (!blocks[k].empty()) {
                written = writer.Write(blocks[k]);
                continue;
            }
            for (const TakenForm& form : window[k]->forms)
                written = written && writeForm(form);
        }
    }
    written = written && (!file.end || writer.Write(*file.end));
    written = written && writer.Commit();
    if (!written)
        job.error = writer.Error() != 0 ? writer.Error() : (errno != 0 ? errno : EIO);
    // The parts go here, not in the window: a page's are 100,000 counts to drop. The page keeps
    // its own share of the forms for the next write.
    file.start.reset();
    file.forms.clear();
    file.end.reset();
    return written;
}

void CZM_TalvoAutosave::RunJob(Job& job)
{
    // The page files are written aside, under names of their own, and take their names only once
    // every one of them is on the disk: a disk that refuses one leaves the set as the last whole
    // write left it, so pages that one step changed together (shapes moved from a page to another)
    // never come back one before the step and one after it. The index comes last.
    std::vector<std::size_t> written;  // the page files of the job on the disk, aside
    std::size_t failed = job.files.size();
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        Job::File& file = job.files[i];
        if (file.pageId < 0)
            continue;
        if (failed == job.files.size() && WriteJobFile(job, i, StagedPath(file.path)))
            written.push_back(i);
        else if (failed == job.files.size())
            failed = i;
        file.start.reset();
        file.forms.clear();
        file.end.reset();
    }
    std::error_code error;
    for (std::size_t i = 0; i < written.size() && failed == job.files.size(); ++i) {
        const Job::File& file = job.files[written[i]];
        fs::rename(StagedPath(file.path), file.path, error);
        if (error) {
            job.error = error.value();
            failed = written[i];
            written.resize(i);
        }
    }
    // Every page of a job that failed is due again; only the one that failed is made again.
    for (std::size_t i = 0; i < job.files.size() && failed != job.files.size(); ++i) {
        if (job.files[i].pageId < 0)
            continue;
        (i == failed ? job.failedPages : job.unwrittenPages).push_back(job.files[i].pageId);
        fs::remove(StagedPath(job.files[i].path), error);
    }
    if (!written.empty())
        CZM_SafeFileWriter::SyncFolder(job.files[written.front()].path.parent_path());
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        if (job.files[i].pageId >= 0)
            continue;
        // It would name a page file that is not there, or one older than the pages beside it.
        job.indexFailed = failed != job.files.size() || !WriteJobFile(job, i, job.files[i].path);
    }
    job.released.clear();
    if (!job.indexPageIds.empty() && !job.indexFailed) {
        for (const fs::path& obsolete : job.obsolete)
            fs::remove(obsolete, error);
    }
    // The forms made since the last write are read by the next one only: the blocks they
    // filled are packed now, while no thread reads them.
    if (job.store != nullptr)
        job.store->PackFull();
    job.done.store(true, std::memory_order_release);
}

bool CZM_TalvoAutosave::FinishWrite(bool wait)
{
    lastMoved_.clear();
    if (!job_)
        return true;
    if (!wait && !job_->done.load(std::memory_order_acquire))
        return false;
    worker_.join();
    const std::unique_ptr<Job> job = std::move(job_);
    for (int id : job->unwrittenPages)
        changedPages_.insert(id);
    for (int id : job->failedPages) {
        changedPages_.insert(id);
        forms_.erase(id);  // made again in full, in case the failure came from its form
    }
    const bool hasIndex = std::any_of(job->files.begin(), job->files.end(),
                                      [](const Job::File& file) { return file.pageId < 0; });
    if (hasIndex && !job->indexFailed) {
        writtenPageIds_ = job->indexPageIds;
        writtenIndex_ = job->indexText;
    }
    lastError_ = job->error != 0 ? job->error : job->refused;
    return true;
}

bool CZM_TalvoAutosave::FindRecoverable(std::vector<CZM_FilePath>& out)
{
    foundCount_ = 0;
    if (!manager_)
        return false;
    const fs::path root = manager_->GetRootFolder().GetFsPath();
    std::error_code error;
    const std::size_t firstFound = out.size();
    std::vector<fs::path> processFolders;
    for (const auto& entry : fs::directory_iterator(root, error))
        if (IsFolder(entry.path()) && IsProcessFolderName(entry.path().filename().string()))
            processFolders.push_back(entry.path());
    std::sort(processFolders.begin(), processFolders.end());
    for (const fs::path& process : processFolders) {
        // A running copy holds its folder's lock, and its folder bears its process id; its sets
        // are its own.
        if (undo_files::IsFolderLocked(process) || IsRunningCopy(process.filename().string()))
            continue;
        bool found = false;
        std::vector<fs::path> sets;
        for (const auto& entry : fs::directory_iterator(process, error))
            if (IsFolder(entry.path()))
                sets.push_back(entry.path());
        std::sort(sets.begin(), sets.end());
        for (const fs::path& set : sets) {
            const fs::path index = set / kIndexName;
            std::error_code missing;
            if (fs::is_regular_file(fs::symlink_status(index, missing))) {
                out.emplace_back(index);
                ++foundCount_;
                found = true;
            } else {
                (void)undo_files::RemoveTree(set);  // undo files of an ended run, nothing to offer
            }
        }
        if (!found)
            (void)undo_files::RemoveTree(process);
    }
    // Oldest first, by when each set's index was last written: process ids say nothing of time
    // (they wrap, and "10001" sorts before "9459").
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(firstFound), out.end(),
                     [](const CZM_FilePath& a, const CZM_FilePath& b) {
                         std::error_code unreadable;
                         return fs::last_write_time(a.GetFsPath(), unreadable)
                             < fs::last_write_time(b.GetFsPath(), unreadable);
                     });
    return foundCount_ > 0;
}

bool CZM_TalvoAutosave::Recover(CZM_TalvoDocument& document, const CZM_FilePath& index)
{
    lastMoved_.clear();
    CZM_XmlReader reader;
    if (!reader.LoadFile(index.GetFsPath()))
        return false;
    const std::optional<CZM_XmlNode> top = FindTop(reader, "talvo_auto");
    if (!top)
        return false;
    recoveryFolder_ = CZM_FilePath(index.GetFsPath().parent_path());
    return ReadIndexElement(*top, document);
}

bool CZM_TalvoAutosave::ReadIndexElement(const CZM_XmlNode& element, CZM_TalvoDocument& document)
{
    CZM_TalvoDrelmV4 codec(-1);
    undo_files::PrepareCodec(codec, document);
    std::vector<std::unique_ptr<CZM_TalvoPage>> pages;
    std::optional<CZM_TalvoProjectInfo> info;  // none in a set of an older run
    int current = 0;  // among the pages read: the user goes on where the work was left
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (name == "project_notes") {
            info.emplace();
            (void)codec.ReadProjectNotes(*info, child);
        } else if (name == "project_help" && info) {
            (void)codec.ReadProjectHelp(*info, child);
        }
        if (name != "page")
            return;
        const std::optional<std::string> file = drelm_v4::TextAttribute(child, "f");
        // A name only: the index cannot send the reader out of its folder.
        if (!file || file->empty() || file->find('/') != std::string::npos || *file == "." || *file == "..")
            return;
        if (ReadPageFile(CZM_FilePath(recoveryFolder_.GetFsPath() / *file), document, codec, pages)
            && drelm_v4::TextAttribute(child, "current") == "true")
            current = static_cast<int>(pages.size()) - 1;
    });
    // A set whose pages are all unreadable leaves the document as it was, never without pages.
    if (pages.empty())
        return false;
    document.DeleteAllPages();
    projectStamp_.reset();
    if (const std::optional<std::string> project = ProjectAttribute(element);
        project && fs::path(*project).is_absolute()) {
        document.SetFilePath(CZM_FilePath(fs::path(*project)));
        if (const std::optional<std::string> stamp = drelm_v4::TextAttribute(element, "file_stamp"))
            projectStamp_ = StampOfText(*stamp);
    } else
        document.ClearFilePath();
    for (std::unique_ptr<CZM_TalvoPage>& page : pages)
        (void)document.AppendPage(std::move(page));
    document.SetCurrentPageIndex(current);
    ReadDocumentSettings(element, document);
    if (info)
        document.GetProjectInfo() = std::move(*info);
    // The pages the document held before and those made while reading do not count.
    document.CountPagesFromThoseHeld();
    // Objects made from now on must not take ids the recovered ones have.
    document.RaiseNextPageId(codec.State().largestPageId);
    CZM_TalvoObject::RaiseNextId(codec.State().largestObjectId);
    return true;
}

void CZM_TalvoAutosave::ReadDocumentSettings(const CZM_XmlNode& element, CZM_TalvoDocument& document)
{
    // A set of an older run holds only some of these: the document keeps its own of the others.
    // The mat's size resets the material, so the material comes after it; sizes out of range
    // keep the document's.
    const auto size
        = [&element](std::string_view width, std::string_view height) -> std::optional<CZM_SizePair<int>> {
        if (!undo_xml::HasAttr(element, width) || !undo_xml::HasAttr(element, height))
            return std::nullopt;
        return CZM_SizePair<int> {undo_xml::IntAttr(element, width, 0),
                                  undo_xml::IntAttr(element, height, 0)};
    };
    if (const std::optional<CZM_SizePair<int>> mat = size("mat_wu", "mat_hu"))
        (void)document.SetMatSizeMilli(mat->first, mat->second);
    if (const std::optional<CZM_SizePair<int>> material = size("material_wu", "material_hu"))
        (void)document.SetMaterialSizeMilli(material->first, material->second);
    if (const std::optional<std::string> word = drelm_v4::TextAttribute(element, "mat_orientation"))
        if (const std::optional<CZM_MatOrientation> orientation = CZM_TalvoDrelmV4::OrientationOfWord(*word))
            document.SetMatOrientation(*orientation, false);
    if (const std::optional<std::string> word = drelm_v4::TextAttribute(element, "mat_units"))
        if (const std::optional<CZM_DisplayUnits> units = CZM_TalvoDrelmV4::UnitsOfWord(*word))
            document.SetUnits(*units);
}

bool CZM_TalvoAutosave::ReadPageFile(const CZM_FilePath& path, CZM_TalvoDocument& document,
                                     CZM_TalvoDrelmV4& codec,
                                     std::vector<std::unique_ptr<CZM_TalvoPage>>& pages)
{
    // Read as a project is, element by element: a page file of 100,000 shapes parsed whole
    // would stand in memory as a tree several times the size of its page, and the heap would
    // keep what the tree took long after it was freed.
    std::unique_ptr<CZM_TalvoPage> page = codec.ReadPageFile(path.GetFsPath(), "talvo_auto_page", document);
    if (!page)
        return false;
    pages.push_back(std::move(page));
    return true;
}

namespace {

/// The note beside a set's files that it did not read when it was asked for.
constexpr const char* kUnreadableNoteName = "_not_read";

}  // namespace

bool CZM_TalvoAutosave::NoteUnreadable(const CZM_FilePath& index)
{
    return CZM_SafeFileWriter::WriteWholeFile(index.GetFsPath().parent_path() / kUnreadableNoteName, "",
                                              FileSync::Wait, 0600);
}

bool CZM_TalvoAutosave::WasFoundUnreadable(const CZM_FilePath& index)
{
    std::error_code missing;
    return fs::exists(index.GetFsPath().parent_path() / kUnreadableNoteName, missing);
}

bool CZM_TalvoAutosave::Reads(const CZM_FilePath& index)
{
    CZM_TalvoAutosave trial;
    CZM_TalvoDocument scratch;
    return trial.Recover(scratch, index);
}

fs::path CZM_TalvoAutosave::ProjectOfSet(const CZM_FilePath& index)
{
    CZM_XmlReader reader;
    if (!reader.LoadFile(index.GetFsPath()))
        return {};
    const std::optional<CZM_XmlNode> top = FindTop(reader, "talvo_auto");
    const std::optional<std::string> project = top ? ProjectAttribute(*top) : std::nullopt;
    return project && fs::path(*project).is_absolute() ? fs::path(*project) : fs::path();
}

bool CZM_TalvoAutosave::DiscardSet(const CZM_FilePath& index)
{
    const fs::path set = index.GetFsPath().parent_path();
    const fs::path process = set.parent_path();
    if (set.empty() || !IsProcessFolderName(process.filename().string())
        || undo_files::IsFolderLocked(process))
        return false;
    const bool removed = undo_files::RemoveTree(set);
    if (!HasSetFolders(process))
        (void)undo_files::RemoveTree(process);
    return removed;
}
