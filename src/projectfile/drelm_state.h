// CZM_TalvoDrelmState: the working state one project codec keeps while it reads or writes one file:
// the writer's options, the reader's load mode, the selection records of the page being read,
// the font names met in glyphs and the largest page and object ids seen. The codec owns it; the
// objects it points at belong to the document being read.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"
#include "projectfile/held_pictures.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CZM_TalvoDocument;
class CZM_TalvoFont;
class CZM_TalvoObject;
class CZM_TalvoSelection;
class CZM_UndoAction;

/// Options of the writers.
enum class CZM_DrelmSaveMode : std::uint32_t {
    None = 0,
    UndoMarker = 1,  // write the marker element naming the page the file was written for
    StoredPictures = 2,  // pictures refer to their stored files instead of embedding their data
    CurrentPageOnly = 4,
    EditingState = 8,  // texts keep their caret: files the program reads back itself (undo, recovery)
    ExactPoints = 16,  // points without offsets, so that they read back as the very same doubles
};

/// Options of the readers, derived from the load flags.
enum class CZM_DrelmLoadMode : std::uint32_t {
    None = 0,
    Insert = 4,  // into the open document
    KeepPagesApart = 8,
    KeepEmptyTexts = 16,  // text objects without glyphs stay
    ReplaceLoneEmptyPage = 32,
};

constexpr bool HasMode(std::uint32_t modes, CZM_DrelmSaveMode mode)
{
    return (modes & static_cast<std::uint32_t>(mode)) != 0;
}
constexpr bool HasMode(std::uint32_t modes, CZM_DrelmLoadMode mode)
{
    return (modes & static_cast<std::uint32_t>(mode)) != 0;
}

/// Damage found in a file that still loaded.
enum class CZM_DrelmDamage : std::int32_t {
    None = 0,
    PointText = 1,  // a malformed point text; the paths read before the fault were kept
};

class CZM_TalvoDrelmState {
public:
    struct SelectionRecord {
        std::int32_t objectId = 0;
        CZM_TalvoObject* object = nullptr;  // not owned; null until the object is read
        std::size_t nextWaiting = kNoRecord;  // the next record of the same id still without one
    };
    static constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);
    /// The first and last record of one id still without an object, chained by nextWaiting.
    struct WaitingRecords {
        std::size_t first = kNoRecord;
        std::size_t last = kNoRecord;
    };

    /// False for an empty name or one already met; else enters it with no replacement font.
    bool AddUniqueName(std::string_view name);
    /// Notes a selected id whose object is still to come.
    void AddSelectedId(std::int32_t id);
    /// Gives the first waiting selection record with the object's id its object.
    void LinkSelectedObject(CZM_TalvoObject& object);
    /// The objects of the records in record order (records that never got one are left out),
    /// then empties the records.
    std::vector<CZM_TalvoObject*> TakeSelectedObjects();
    /// Makes the page's selection the objects of the records, as TakeSelectedObjects gives them.
    void ApplySelection(CZM_TalvoSelection& selection);
    /// When a group waits for this object (or, for a layer folder, for its first child), moves it
    /// into that group. True when something moved.
    bool ResolvePendingMembership(CZM_TalvoObject& object);

    /// Notes an id so the document's counters can be raised past it.
    void NoteObjectId(std::int32_t id)
    {
        if (id > largestObjectId)
            largestObjectId = id;
    }
    void NotePageId(std::int32_t id)
    {
        if (id > largestPageId)
            largestPageId = id;
    }

    std::int32_t versionMajor = 0;
    std::int32_t versionMinor = 0;
    std::uint32_t saveMode = 0;  // CZM_DrelmSaveMode bits
    std::uint32_t loadMode = 0;  // CZM_DrelmLoadMode bits
    std::int32_t currentLayerIndex = 0;
    std::int32_t projectId = 0;
    std::int32_t matF = 0;
    std::int32_t matC = 0;
    std::map<std::int32_t, CZM_TalvoObject*> pendingMemberships;  // groups, not owned
    std::map<std::string, CZM_TalvoFont*, std::less<>> usedFontNames;  // replacements, not owned
    std::int32_t largestPageId = 0;
    std::int32_t largestObjectId = 0;
    CZM_TalvoDocument* document = nullptr;  // not owned
    CZM_UndoAction* undoAction = nullptr;  // the undo action being applied; not owned
    /// The stored pictures the writers named in the StoredPictures mode, held from the moment
    /// they were named: whoever keeps the file written takes them over.
    CZM_HeldPictures namedPictures;
    CZM_FilePath projectFile;
    CZM_DrelmDamage damage = CZM_DrelmDamage::None;
    std::vector<SelectionRecord> selectionRecords;
    /// While the objects come in the order of the records, or in the reverse order (as a page
    /// whose objects are all selected is written: its selection lists the topmost first), the
    /// records without an object are one run, and each object takes the record at one end of it
    /// without a search. The run starts at nextInOrder and leaves linkedAtEnd records after it.
    std::size_t nextInOrder = 0;
    std::size_t linkedAtEnd = 0;
    /// Whether each record's id is below the one before it. Ids that fall are all distinct, so
    /// the record at the run's end is then the only one of its id.
    bool idsFalling = true;
    /// The records still without an object, by id, each id's in record order. An id's records are
    /// chained through the records themselves, so that each id costs one small entry here: a list
    /// of its own for every id took more memory than the object it waited for. Made at the first
    /// object that neither end of the run names: a table of 100,000 ids, made while the selection's
    /// elements were held, raised the peak of opening a page whose objects are all selected by an
    /// eighth.
    std::unordered_map<std::int32_t, WaitingRecords> waitingSelectionRecords;
    bool waitingIndexed = false;  // waitingSelectionRecords holds every record without an object

private:
    /// Enters the record at index among the waiting records of its id.
    void AddWaiting(std::size_t index);
    /// Enters the run of records without an object in waitingSelectionRecords.
    void IndexWaiting();
};
