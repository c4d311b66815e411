// CZM_TalvoAutosave: the autosave set of one document and the recovery of sets that runs ending
// without a clean close left behind.
//
// A set is an index file "_talvoauto_0" (XML `talvo_auto`, naming the project file in `file` when
// the document has one, holding the mat's orientation, size and units and the material's size as a
// project holds them, the project's notes and help as `project_notes` and `project_help`, and one
// `page` element per page, in page order, naming its page file) with one page file "_sa_<page id>_0" (XML
// `talvo_auto_page`) per page beside it, in the document's working folder: <undo root>/<process>/<document
// folder>/. Each file is written whole, aside and renamed, so a kill at any moment leaves every file either
// old or new; page files go first and the index last, so the index never names a page file that is not there.
// A write's page files take their names only once all of them are on the disk: a disk that refuses
// one leaves every page of the set as the last whole write left it.
//
// Recovery, as the main window drives it at start-up once its first document exists:
//
//     std::vector<CZM_FilePath> sets;
//     if (manager.GetAutosave().FindRecoverable(sets)) {
//         if (/* the user answers Yes */) {
//             for (each set, i)            // document i of the window, made when missing
//                 managerOfDocument(i).RecoverFrom(sets[i]);   // deletes the set once saved again
//         } else {
//             for (const CZM_FilePath& set : sets)
//                 CZM_TalvoAutosave::DiscardSet(set);
//         }
//     }
//
// Sets of running copies of the program are never offered nor touched: each process holds a
// lock on its folder for as long as it runs.
//
// Writing never holds the window up: StartWrite takes the saved form of the due files on the
// main thread and a worker writes them. The saved form of each top-level object is kept from one
// write to the next until an undo step says it changed (MarkObjectChanged), so a write after
// typing on a page of 100,000 objects makes only the typed text's form again; the worker gets
// the parts as shared, never-changed texts and touches no document, and lets them go itself.
// The forms' text lies outside the heap, in blocks of a CZM_FormTextStore that the worker packs
// once it has written them: a page's kept forms hold a fraction of their page file, and the
// blocks of forms made again go back to the system.
// A page's objects' parts, as the last write took them, are kept too: the next write takes them
// again where the page still holds the same objects in the same order and no step marked them,
// a walk of the page's children comparing pointers, without a look-up per object. The forms a page lacks
// altogether (an opened project, a step that names the whole page) are made by MakeForms in
// short slices of the window's idle time, so no single event pays for the whole page; the form
// of a large group (a whole imported drawing is one) is made in pieces too, its children's
// forms one after the other, each slice going on where the last one stopped. A shape moved by
// an offset (a move of everything) keeps its form as made: the write takes its transform and
// selection flag beside it, and the worker puts them in its text, so the window makes no text
// for the 100,000 shapes of such a move; the write reads them through the runs the last write
// took, so no pass of look-ups over the page comes between such a move and its write. A
// selection change is no step and marks no form: a write whose page's selection differs from
// the last one's reads the shapes' flags the same way and mends the ones gone stale. A large
// group of shapes, or of groups of them, is kept so too: each write takes its own transform and
// flag, and the flag of every object inside it, as they are, so that a move of the whole group
// or a selection change leaves its pieces as they were made.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/files/project_lock.h"
#include "geometry/math/matrix.h"
#include "projectfile/undo/form_text.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

class CZM_ChildStyleFold;
class CZM_SafeFileWriter;
class CZM_TalvoDocument;
class CZM_TalvoDrelmV4;
class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_UndoManager_Talvo;
class CZM_XmlNode;

/// What Write writes besides the pages that changed or have no file yet.
enum class CZM_AutosaveFlags : std::uint32_t { AllPages = 1, CurrentPage = 2 };

class CZM_TalvoAutosave {
public:
    static constexpr const char* kIndexName = "_talvoauto_0";

    CZM_TalvoAutosave();
    /// Waits for the write in flight.
    ~CZM_TalvoAutosave();
    CZM_TalvoAutosave(const CZM_TalvoAutosave&) = delete;
    CZM_TalvoAutosave& operator=(const CZM_TalvoAutosave&) = delete;

    /// Binds the state to its manager, whose working folder holds the set.
    void Init(CZM_UndoManager_Talvo& manager);
    /// Waits for the write in flight; the next write rewrites the index and every page file.
    void ResetIndex();
    /// Notes that a page's content changed since it was last written.
    void MarkPageChanged(int pageId) { changedPages_.insert(pageId); }
    /// The top-level object (a child of a page's root) changed, was added or went: its saved
    /// form is made again. An object no pass has met gets a pass of the page in slices only when
    /// it `mayBeLarge`; a small one's form is made by the write, as a changed one's is.
    void MarkObjectChanged(int objectId, bool mayBeLarge);
    /// The top-level shape, or large group whose pieces hold where each flag inside it is,
    /// moved by an offset and changed in nothing else: its kept form stays, and each write puts its transform
    /// and selection flag in as they are then.
    void MarkObjectMoved(int objectId);
    /// MarkObjectMoved of each id (each listed once, as a move's objects are) in turn; a long
    /// list's kept forms are looked up and marked on several threads first, and a move of every
    /// shape of a page its last write took is marked for the page at once. The same ids again,
    /// with nothing else asked of the forms since (a nudge, its undo and redo), mark nothing new.
    void MarkObjectsMoved(std::span<const int> objectIds);
    /// The top-level object handed its matrix down to the objects inside it and changed in
    /// nothing else: a large group's kept form, whose writes take every inner transform as it
    /// is, stays; any other form is made again.
    void MarkMatrixPassedDown(int objectId);
    /// A change to the page that names no object: every saved form of it is made again.
    void ForgetPageForms(int pageId);
    /// Where a shape's form holds what a move changes: the selection flag's value is
    /// [value, valueEnd) and the transform element [transform, transformEnd). Kept small: a
    /// page of 100,000 keeps one for each form.
    struct MoveCuts {
        std::uint32_t value = 0;
        std::uint32_t valueEnd = 0;
        std::uint32_t transform = 0;
        std::uint32_t transformEnd = 0;
    };
    /// A top-level object's saved form made elsewhere as MakeForms would make it now (a step's
    /// file writes the element of an object it adds so), on the page `pageId`.
    struct MadeForm {
        int pageId = -1;
        const CZM_TalvoObject* object = nullptr;  // kept to be compared, never read through
        int objectId = 0;
        std::shared_ptr<const std::string> text;
        std::optional<MoveCuts> cuts;  // found in `text`
        // No number `text` holds is a negative zero, an infinity or not a number: mapped by an
        // identity matrix, which turns a negative zero into a zero, the object writes `text` again.
        bool holdsUnderIdentity = false;
    };
    /// The form `text` of `object`, held as the forms are (a text moved in is held as it is, with
    /// its room) and its cuts found while the text is at hand. Any thread.
    static MadeForm Made(int pageId, const CZM_TalvoObject& object, std::string text);
    /// Keeps each form as its object's own, as a pass of the slices would: the objects were
    /// marked changed (or are new) and have not changed since their forms were made. No large
    /// object's form, which is made in pieces.
    void KeepMadeForms(std::span<const MadeForm> forms);
    /// Makes the saved forms that the pages a write with `flags` would take lack, in page order,
    /// until `deadline` (checked after each object). True once they are all made, but for the
    /// few objects changed since, which the write makes itself. With `forTheWrite` (the write is
    /// due and waits for them), also the forms changed since that hold more text than the write
    /// should make in its one event: made earlier, they would be made again by the next step of
    /// a run of keys.
    bool MakeForms(CZM_TalvoDocument& document, CZM_AutosaveFlags flags,
                   std::chrono::steady_clock::time_point deadline, bool forTheWrite = false);

    /// Writes the page files that are due: every page with AllPages, else the current page and
    /// every page that changed or has no file yet; then the index, when what it holds (the page
    /// list, the project file, the mat and the project's notes) changed or it is missing. Waits for the
    /// writing: false when a file could not be written (the old one stays).
    bool Write(CZM_TalvoDocument& document, CZM_AutosaveFlags flags);
    /// The same, but only the saved form is taken here: a worker writes the files while the
    /// caller goes on, and FinishWrite takes the outcome. False, with nothing taken, while the
    /// previous write still runs; false too when the form of a page could not be made (an object
    /// the codec cannot store), the other pages still going.
    bool StartWrite(CZM_TalvoDocument& document, CZM_AutosaveFlags flags);
    /// Takes the outcome of the write in flight, waiting for it with `wait`: when a file could
    /// not be written, every page file of the write is due again. True when no write is left running.
    bool FinishWrite(bool wait);
    bool IsWriting() const { return job_ != nullptr; }
    /// Whether the worker has ended the write in flight, so that FinishWrite would not wait.
    bool IsWriteDone() const;
    /// The errno of the last write that failed; 0 once a write went through.
    int GetLastError() const { return lastError_; }
    const CZM_FilePath& GetIndexPath() const { return indexPath_; }
    CZM_FilePath PageFilePath(int pageId) const;

    /// The index files of sets left by runs that ended without closing their documents, in the
    /// undo root, oldest first by when each was last written. Leftovers of ended runs that hold
    /// no set are removed. True when any was found.
    bool FindRecoverable(std::vector<CZM_FilePath>& out);
    /// Reads a set into the document, whose pages it replaces, and gives the document the project
    /// file the set names (none when it names none), with that file's stamp as the set kept it
    /// (GetProjectStamp), and the mat, units and notes the set holds (a set of an older run holds
    /// only some of them: the document keeps its own of the others); the page and object id counters are
    /// raised past the recovered ones. False, with the document untouched, when the index or every page file
    /// is unreadable. The set itself stays (see RecoverFrom of the manager).
    bool Recover(CZM_TalvoDocument& document, const CZM_FilePath& index);
    /// Deletes a set found by FindRecoverable, and its process folder once no set is left there.
    static bool DiscardSet(const CZM_FilePath& index);
    /// Notes beside the set's files that it did not read when the user asked for it back (the
    /// user was told then); false when its folder takes no note.
    static bool NoteUnreadable(const CZM_FilePath& index);
    /// Whether NoteUnreadable noted the set.
    static bool WasFoundUnreadable(const CZM_FilePath& index);
    /// Whether the set reads now, as Recover would read it, into a document of its own: nothing
    /// else changes.
    static bool Reads(const CZM_FilePath& index);
    /// The project file the set's index names; empty when it names none or does not read.
    static std::filesystem::path ProjectOfSet(const CZM_FilePath& index);
    /// The project file as the document last read or wrote it (nothing while it has none on
    /// disk). The index keeps it beside the project's name, so that work recovered after a crash
    /// still knows the file it was based on, whatever was saved there since; Recover takes it
    /// back from the set.
    void SetProjectStamp(const std::optional<CZM_FileStamp>& stamp) { projectStamp_ = stamp; }
    const std::optional<CZM_FileStamp>& GetProjectStamp() const { return projectStamp_; }
    /// Whether an object holds so many others that its form is made in pieces, over slices.
    static bool IsLarge(const CZM_TalvoObject& object);

private:
    struct Job;
    using Part = std::shared_ptr<const std::string>;
    /// The text of a kept form, or of one of its pieces, in the store's blocks.
    using FormPart = std::shared_ptr<const CZM_FormText>;
    using Pieces = std::shared_ptr<const std::vector<FormPart>>;
    /// Where piece `piece` of a form holds one object's selection flag's value, [value,
    /// valueEnd), and its transform element, [transform, transformEnd).
    struct FlagCut {
        std::uint32_t piece = 0;
        std::uint32_t value = 0;
        std::uint32_t valueEnd = 0;
        std::uint32_t transform = 0;
        std::uint32_t transformEnd = 0;
    };
    /// For a large container, where its pieces hold the flag and transform of each object
    /// inside it, in file order (an object before its children); those of its child i and of
    /// that child's own objects are cuts [firstOfChild[i], firstOfChild[i + 1]).
    struct FlagPlaces {
        std::vector<FlagCut> cuts;
        std::vector<std::uint32_t> firstOfChild;
    };
    using ChildFlagCuts = std::shared_ptr<const FlagPlaces>;
    /// What a long text's form in pieces says that a selection change alters with no step: the
    /// text's flag and caret, and the flags of each glyph and of its cell, in order.
    struct TextMarks {
        bool selected = false;
        int caret = 0;
        int selectionEnd = 0;
        std::vector<bool> glyphs;  // two a glyph: its own flag, then its cell's
        /// Notes the flags of a glyph written next.
        static void AddGlyph(TextMarks& marks, const CZM_TalvoObject& glyph);
        /// Whether `object` still says what the form holds.
        bool Hold(const CZM_TalvoObject& object) const;
    };
    /// Such a form as a write takes it: the cuts whose flag is now the other one than their
    /// piece holds, in order; or, once the objects inside moved, every cut's matrix and flag as
    /// they are now.
    struct ChildFlags {
        ChildFlagCuts cuts;
        std::vector<std::uint32_t> flipped;
        std::vector<CZM_Matrix> matrices;
        std::vector<std::uint8_t> selected;
    };
    /// A number no form made before has: each SavedForm takes the next as it is made. Any thread.
    static std::uint64_t NextBirth();
    /// The saved form of a top-level object as it was last written, and which object it was.
    /// A form marked changed keeps its object, unmade, so that a second mark knows it.
    struct SavedForm {
        const CZM_TalvoObject* object = nullptr;
        FormPart whole;  // the form in one part, as most objects have it
        // Or a large object's, in pieces in file order (IsLarge: made again in slices, never by
        // a write that gathers), shared with the writes that take it.
        Pieces pieces;
        // The object moved since `whole` was made: its transform and selection flag are taken
        // as they are whenever a write takes the form, and `whole` stays as it was made.
        bool moved = false;
        // Its form was in pieces when a mark took it away: made again, it goes to the slices.
        bool large = false;
        std::optional<MoveCuts> cuts;  // found in `whole` (or the start of `pieces`) as it was made
        // A large form whose pieces hold every inner flag's place: its start's flag and
        // transform and the inner flags are taken as they are whenever a write takes it, so a
        // move or a selection change keeps its pieces.
        ChildFlagCuts childFlags;
        // The round of its page's list of moved shapes that lists it, if that is the page's
        // current round: a run of moves between two writes lists each shape once.
        std::uint64_t listedInRound = 0;
        // With childFlags: the objects inside moved since the pieces were made, so each write
        // takes their transforms as they are too.
        bool innerMoved = false;
        // A long text's pieces: its flags and caret as they were made.
        std::shared_ptr<const TextMarks> textMarks;
        // When it was made, against its page's move of every form (PageForms::everyMovedBefore).
        std::uint64_t born = NextBirth();
        bool IsMade() const { return whole || pieces; }
        /// Whether a move by an offset leaves the form as it is, the write putting the new
        /// transform in.
        bool KeptWhenMoved() const { return object != nullptr && (whole || childFlags); }
    };
    /// What a moved shape's form takes in place of its own flag and transform, read from the
    /// shape when the form was taken: the worker that writes the file puts them in.
    struct MovedShape {
        CZM_Matrix matrix;
        MoveCuts cuts;
        bool selected = false;
    };
    /// One top-level object's share of a page file, as a write takes it.
    struct TakenForm {
        FormPart whole;
        Pieces pieces;
        // For a form in pieces, what its start takes, when its pieces have children's flags.
        std::optional<MovedShape> moved;
        std::optional<MoveCuts> cuts;  // found in `whole` (or the start of `pieces`), when it holds them
        std::shared_ptr<const ChildFlags> children;  // with `pieces`, when the form has childFlags
        std::shared_ptr<const TextMarks> textMarks;  // with a long text's `pieces`
        /// Whether it is a shape's form in one part that holds its transform's place: a move by
        /// an offset leaves it as it is, the write putting the new transform in.
        bool MendsAsItMoves() const { return whole && cuts && !pieces && !children && !textMarks; }
    };
    /// A run of a page file's objects as a write took them, in page order: the objects (compared,
    /// never read through) and their forms. Never changed once made: a write shares the runs of
    /// the last one where its objects are the same, touching one count a run instead of one an
    /// object.
    struct TakenRun {
        std::vector<const CZM_TalvoObject*> objects;
        std::vector<int> ids;  // the objects' ids, as they were when taken
        std::vector<TakenForm> forms;
        bool shapesOnly = true;  // every form MendsAsItMoves (false may be said of one that does)
    };
    using TakenRuns = std::vector<std::shared_ptr<const TakenRun>>;
    /// The form of a large top-level object while the slices make it: the containers entered,
    /// outermost first, each with the index of its child written next, and the parts so far.
    /// A container's element starts with what its children share, gathered first, a run of
    /// children at a time: `entering` is the container whose start is written next, `fold` its
    /// children's answers so far, `folded` how many of its children they hold.
    struct FormInMaking {
        int topId = 0;
        const CZM_TalvoObject* top = nullptr;
        std::vector<std::pair<const CZM_TalvoObject*, std::size_t>> open;
        std::vector<FormPart> parts;
        const CZM_TalvoObject* entering = nullptr;
        std::shared_ptr<CZM_ChildStyleFold> fold;
        std::size_t folded = 0;
        // Where the pieces below the top's start hold the flags of the objects inside it, while
        // each piece holds as many as it writes objects.
        FlagPlaces flags;
        bool flagsFound = true;
        // A text's: its flags and caret as its pieces so far hold them.
        std::shared_ptr<TextMarks> textMarks;
        // Where the top's start, its first piece, holds its flag and transform: found as the
        // start is made, since a full block may be packed by a write's worker before the end.
        std::optional<MoveCuts> startCuts;
    };
    /// The kept forms of one page, and how far MakeForms has gone through its objects.
    struct PageForms {
        std::unordered_map<int, SavedForm> byId;
        std::size_t next = 0;  // the index of the top-level object the running pass looks at next
        std::uint64_t passStart = 0;  // marks_ when the running pass began
        std::optional<std::uint64_t> madeAt;  // marks_ when a pass last ended, every form made
        // A large form went, or an object without a form changed (it may be a new large one):
        // the slices take another pass, which the write would otherwise make in one event.
        bool passAgain = false;
        // The text of the made forms that marks took away since the last pass or write, which
        // the write would make again itself; beyond a slice's worth, the write waits for a pass.
        std::size_t leftToTheWrite = 0;
        bool passBeforeTheWrite = false;
        std::optional<FormInMaking> making;  // the form of the object at `next`, when large
        std::optional<TakenRuns> taken;  // what the last write took, when it may be taken again
        // The objects marked changed or moved since, whose taken forms are old: sorted by the
        // write that takes the page.
        std::vector<const CZM_TalvoObject*> marked;
        // The shapes moved by an offset since, whose taken forms stay where they are: the write
        // reads their transform and selection flag again through the runs, without a look-up.
        std::vector<const CZM_TalvoObject*> moved;
        // Counts the times `moved` was emptied: a form whose listedInRound is this is in it.
        std::uint64_t movedRound = 1;
        // A move of every object of the page, each a shape whose form holds the places of its
        // transform and flag, with nothing marked since the last write took them, is marked
        // once for all: every form born before `everyMovedBefore` is moved, and in the round
        // `everyListedInRound` every one is listed, as marking each would have left them.
        std::uint64_t everyMovedBefore = 0;
        std::uint64_t everyListedInRound = 0;
        // The page's start as the last write took it: when its selection differs, the write
        // brings the taken forms' selection flags up to date.
        Part start;
        // The forms the running pass has looked at so far, in page order, taken as a write would
        // take them and the objects marked since it began: what the write then takes again,
        // when the pass ends.
        struct PassTaking {
            TakenRuns runs;
            std::shared_ptr<TakenRun> run;  // the run being filled
            std::vector<const CZM_TalvoObject*> marked;
        };
        std::optional<PassTaking> passTaking;
        TakenRuns letGo;  // runs no longer taken, for the next write's worker to let go
        // A long text's form was made in pieces here: a write looks for those a selection
        // change made stale, for the slices to make again.
        bool holdsLongText = false;
    };
    /// Before a write: the long texts of the page whose flags or caret changed with no step
    /// since their forms were made lose them, so that the slices make them again and the write
    /// does not.
    void ForgetStaleTextForms(CZM_TalvoPage& page, PageForms& kept);
    /// Notes, for the running pass, that a form it may have taken already is old.
    static void NotePass(PageForms& forms, const CZM_TalvoObject* object);
    /// Notes that a kept form's object was marked: the page's taken form of it is old.
    static void NoteMarked(PageForms& forms, const CZM_TalvoObject* object);
    /// What NoteMoved needs of a kept form that moved: its shape, whether the form holds the
    /// places of its flag and transform, and whether the page's list of moved shapes held it
    /// already. Taking it marks the form listed in the page's round.
    struct MovedForm {
        const CZM_TalvoObject* object = nullptr;
        bool mendable = false;
        bool listed = false;
    };
    static MovedForm TakeMovedForm(const PageForms& forms, SavedForm& form);
    /// Marks every form of the only page kept moved at once, when `objectIds` are the objects its
    /// last write took, in their order or the reverse, each a shape whose form mends as it moves,
    /// and nothing was marked since: false, with nothing marked, otherwise.
    bool MarkEveryFormMoved(std::span<const int> objectIds);
    /// Whether the form moved with every other form of its page since it was made: then it
    /// counts as moved from now on, as a mark of it would have left it.
    static void TakeMoveOfEveryForm(const PageForms& forms, SavedForm& form);
    /// Notes that the kept form of object `id` moved by an offset: when its form is mendable and
    /// the page keeps its taken forms, the write reads the shape again through them; else it is
    /// marked (and no longer counts as listed).
    void NoteMoved(PageForms& forms, int id, const MovedForm& moved);
    /// Counts the text of a made form that a mark takes away towards what the write would make
    /// itself; beyond a slice's worth, the write waits for a pass of the slices.
    static void NoteLeftToTheWrite(PageForms& forms, const SavedForm& form);
    /// Empties the page's list of moved shapes.
    static void ForgetMoved(PageForms& forms);
    /// The runs with the transforms of the shapes moved since the last write and, when
    /// `flags`, every shape's selection flag as it is now (a selection change is no step and
    /// marks no form); a listed shape's form that cannot be mended so is made again.
    void RefreshTakenRuns(PageForms& kept, TakenRuns& runs, bool flags, CZM_TalvoDrelmV4& codec);
    /// The form a write takes for `top`, made when the kept one will not do.
    TakenForm TakeForm(PageForms& kept, const CZM_TalvoObject& top, CZM_TalvoDrelmV4& codec);

    /// StartWrite, its worker packing the store's full blocks once the files are written when
    /// `pack`.
    bool StartJob(CZM_TalvoDocument& document, CZM_AutosaveFlags flags, bool pack);
    /// The pages a write with `flags` takes, in page order.
    std::vector<CZM_TalvoPage*> DuePages(CZM_TalvoDocument& document, CZM_AutosaveFlags flags) const;
    bool MakePageForms(CZM_TalvoPage& page, CZM_TalvoDrelmV4& codec,
                       std::chrono::steady_clock::time_point deadline);
    /// Goes on making the form of a large top-level object, piece by piece, until `deadline`;
    /// true once it is made (or refused: the codec says so).
    bool MakeLargeForm(FormInMaking& making, CZM_TalvoDrelmV4& codec,
                       std::chrono::steady_clock::time_point deadline);
    /// The form of a top-level object: whole, or for a large one its pieces, from `making` when
    /// it holds them or else made at once.
    SavedForm MakeForm(const CZM_TalvoObject& top, CZM_TalvoDrelmV4& codec, FormInMaking* making);
    /// The kept form as a write takes it: a moved shape's with its transform and selection flag
    /// as they are now, or made again when its form holds no place for them.
    TakenForm Taken(SavedForm& form, const CZM_TalvoObject& top, CZM_TalvoDrelmV4& codec);
    /// Where a shape's form holds its selection flag and its transform, if it holds both.
    static std::optional<MoveCuts> FindMoveCuts(std::string_view form);
    /// Appends where piece `piece` holds each object's selection flag and transform, in order;
    /// false unless it holds exactly `count` objects' of them.
    static bool FindFlags(std::string_view text, std::uint32_t piece, std::size_t count,
                          std::vector<FlagCut>& out);
    /// A large form with childFlags as a write takes it: its start with `top`'s transform and
    /// flag, and the flags inside it (with `innerMoved`, the transforms too) as they are now;
    /// none when `top` no longer holds as many objects below each child as the form does.
    static std::optional<TakenForm> TakenWithChildFlags(const Pieces& pieces, const MoveCuts& cuts,
                                                        const ChildFlagCuts& childFlags, bool innerMoved,
                                                        const CZM_TalvoObject& top);
    /// Writes piece `p` of a form with childFlags: its text with the flags (and transforms)
    /// the write took put in at `cuts`, from cut `next` on, which it moves past this piece.
    static bool WriteInnerPiece(CZM_SafeFileWriter& writer, std::string_view text, std::uint32_t p,
                                const ChildFlags& flags, std::size_t& next, std::string& scratch);
    /// Appends a moved shape's form: its kept text with the flag and the transform taken.
    static void AppendMoved(std::string& block, std::string_view form, const MovedShape& moved);
    /// For each run, its forms' text in one block when it holds a moved shape, else nothing.
    static std::vector<std::string> MovedRunBlocks(std::span<const std::shared_ptr<const TakenRun>> runs);
    /// Adds the page file's parts to the job; false when the codec refused an object.
    bool AddPageFile(CZM_TalvoPage& page, CZM_TalvoDocument& document, Job& job);
    std::string IndexText(CZM_TalvoDocument& document, const std::vector<int>& pageIds);
    /// Writes file `index` of the job to `target`, aside and renamed; false, with the job's
    /// error, when it could not be written. Its parts are let go either way.
    static bool WriteJobFile(Job& job, std::size_t index, const std::filesystem::path& target);
    static void RunJob(Job& job);
    /// Replaces the document's pages by those the `talvo_auto` element lists, when any is read.
    bool ReadIndexElement(const CZM_XmlNode& element, CZM_TalvoDocument& document);
    /// The mat, material and units of a `talvo_auto` element, those it holds.
    static void ReadDocumentSettings(const CZM_XmlNode& element, CZM_TalvoDocument& document);
    /// The page of one page file (its first `page`, when the file reads whole), appended to `pages`.
    bool ReadPageFile(const CZM_FilePath& path, CZM_TalvoDocument& document, CZM_TalvoDrelmV4& codec,
                      std::vector<std::unique_ptr<CZM_TalvoPage>>& pages);

    CZM_UndoManager_Talvo* manager_ = nullptr;
    CZM_FilePath indexPath_;
    std::vector<int> writtenPageIds_;  // the page list of the index on disk
    Part writtenIndex_;  // and its text, which is written again once the document's differs
    std::optional<CZM_FileStamp> projectStamp_;
    std::set<int> changedPages_;
    std::unordered_map<int, PageForms> forms_;  // by page id
    CZM_FormTextStore store_;  // the forms' text
    std::uint64_t marks_ = 0;  // objects marked changed so far
    std::vector<int> lastMoved_;  // the ids MarkObjectsMoved marked last, while nothing else came since
    std::unique_ptr<Job> job_;  // the write in flight, shared with the worker until it ends
    std::thread worker_;
    int lastError_ = 0;
    CZM_FilePath recoveryFolder_;  // the folder of the index being read
    int foundCount_ = 0;
};
