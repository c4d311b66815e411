// CZM_UndoActionItem_Talvo: one recorded change inside an undo action: an object or page added
// or removed, a glyph typed, a property or transform edited. While its action records, an item
// points at the live thing it describes; when the action is finished every item writes itself as
// one `item` element of the action's item file and is freed. To undo or redo, the action builds a
// fresh item of the same kind from each element, lets it read the element and applies it. Items
// find their pages and objects again by id, never by pointer.
//
// CZM_UndoApplyContext carries what an item needs while its action is applied: the document, the
// reading codec, the direction, and an index of the objects by id so that an action of thousands
// of items finds each object at once.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/point.h"
#include "objects/object.h"
#include "objects/root_union_deferral.h"
#include "objects/uniform_move.h"
#include "projectfile/drelm_v4_record_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class CZM_ChildListEdit;
class CZM_TalvoDocument;
class CZM_TalvoDrelmV4;
class CZM_TalvoObject;
class CZM_TalvoObjectGroupText;
class CZM_TalvoPage;
class CZM_XmlNode;
class CZM_XmlWriter;

/// The item kind codes, stored as the `t` attribute of every item element.
enum class CZM_UndoItemKind : int {
    AddPage = 1,
    DeletePage = 2,
    EditPage = 3,
    AddLayer = 4,
    EditLayer = 5,
    DeleteLayer = 6,
    EditObject = 7,
    EditObjectTransform = 8,
    EditObjectAppearance = 9,
    EditObjectAppearanceSimple = 10,
    AddGlyph = 11,
    DeleteGlyph = 12,
    EditText = 13,
    EditObjectLayerAttributes = 14,
    EditTextArchProperties = 15,
    DrawBezierPath = 16,
    DrawBezierPathEdit = 17,
    EditObjectFlags = 18,
    MoveObjects = 19,
    EditPageMarks = 20,
    ShiftGroup = 21,
};

/// Which way an item file is being applied.
enum class CZM_UndoDirection : int { Undo = 0, Redo = 1 };

class CZM_UndoApplyContext {
public:
    CZM_UndoApplyContext(CZM_TalvoDocument& document, CZM_TalvoDrelmV4& codec, CZM_UndoDirection direction);
    ~CZM_UndoApplyContext();
    CZM_UndoApplyContext(const CZM_UndoApplyContext&) = delete;
    CZM_UndoApplyContext& operator=(const CZM_UndoApplyContext&) = delete;

    CZM_TalvoDocument& Document() const { return document_; }
    CZM_TalvoDrelmV4& Codec() const { return codec_; }
    CZM_UndoDirection Direction() const { return direction_; }

    /// About `count` objects are about to be looked up, put in or taken out (one an item): the
    /// sets that note them make room for that many at once, for the first page they meet, instead
    /// of growing object by object.
    void ExpectObjects(std::size_t count);

    CZM_TalvoPage* FindPage(int pageId) const;
    /// Objects of the page as it stands before the items apply, each id with its index among the
    /// page's top-level objects (-1 for one inside another): an object found at its index with its
    /// id is known to the lookups below without indexing the page. Lists without one index for
    /// each id, and pages already indexed, are passed over.
    void KnowPlaced(CZM_TalvoPage& page, std::span<const int> ids, std::span<const int> places);
    /// An object of the page as it stands before the items apply, with its path there
    /// (undo_selection::PathOf): found at the path with its id, it is known to the lookups below
    /// without indexing the page. A page already indexed is passed over.
    void KnowAt(CZM_TalvoPage& page, int id, std::span<const int> path);
    /// The object of the id on the page as the items left it, when a lookup or an item made it
    /// known; null otherwise. Never walks the page.
    CZM_TalvoObject* Known(int pageId, int objectId) const;
    /// The page's root for its id, else the object with that id in the page's tree; null when
    /// either is missing. The first lookup on a page indexes its tree.
    CZM_TalvoObject* FindObject(int pageId, int objectId);
    /// FindObject for an item that knows where the object stands: the child at `index` of the
    /// page's root, or of a group among few top-level objects, when it has the id, found without
    /// indexing the page; else FindObject.
    CZM_TalvoObject* FindObjectAt(int pageId, int parentId, int index, int objectId);
    /// FindObjectAt for an item that shifts the group it finds (ShiftMembersAndRefreshTop, right
    /// after): whether a text laid on a path stands among the members of a top-level group is
    /// read by the shift's own walk of them, not by a walk of its own here.
    CZM_TalvoObject* FindGroupToShift(int pageId, int parentId, int index, int objectId);
    /// FindObject for an item whose change shows in no pixel and moves no box (a weld flag): the
    /// object adds nothing to the changed area, which stays known on its page.
    CZM_TalvoObject* FindObjectUnseen(int pageId, int objectId);
    /// For an item that moves objects of a page and brings their ancestors' boxes up to date
    /// itself: the objects of the ids, null where none has the id. Ids in the page's order (front
    /// to back or back to front), of objects on the page or in a layer on it, are found by
    /// walking those once, without indexing the page. With `read`, when the ids turn out to be
    /// every child of the page, what a batch move of them asks of each is read on the way and
    /// given there; it is left as it was otherwise.
    std::vector<CZM_TalvoObject*> FindMoved(int pageId, std::span<const int> ids,
                                            std::optional<CZM_SavedTransformsReading>* read = nullptr);
    /// The objects of the page that the next FindMoved of as many ids finds, in the ids' order,
    /// and what a batch move of them asks of each, given by a step that kept them from its last
    /// apply or its recording and knows the page stands as that left it: no walk looks for them.
    void KnowMoved(int pageId, std::vector<CZM_TalvoObject*> objects,
                   std::optional<CZM_SavedTransformsReading> read)
    {
        knownMoved_ = KnownMoved {pageId, std::move(objects), read};
    }
    /// What the last FindMoved found, once every item is applied: its page, the objects in the
    /// ids' order and what it read of them for a batch; nothing when an item changed the page's
    /// list of objects since. Taken out of the context.
    struct FoundMoved {
        CZM_TalvoPage* page = nullptr;
        std::vector<CZM_TalvoObject*> objects;
        std::optional<CZM_SavedTransformsReading> read;
    };
    std::optional<FoundMoved> TakeFoundMoved();
    /// For such an item, which moves objects of one page by one translation: Add takes each
    /// object right after its move, while it is in the cache, and NoteMovedBy counts where they
    /// reach now, and where they reached before, towards the changed area. A translation changes
    /// neither what an object paints past its box nor whether that is known, so where they
    /// reached before is where they reach now moved back, widened by far more than the rounding
    /// of the move and far less than a pixel.
    struct MovedReach {
        int pageId = -1;
        std::optional<CZM_Bounds> reach;
        bool known = true;
        void Add(const CZM_TalvoObject& object);
        /// Takes what another took of other objects of the page (a range of a batch move's, on
        /// its thread): a union is the same in any order.
        void Join(const MovedReach& other);
    };
    void NoteMovedBy(const MovedReach& moved, CZM_PointD offset);
    /// For an item that moved the object it last found (FindObjectAt) by one translation and
    /// nothing else: it reaches where it reached when found, moved by `offset` and widened as
    /// NoteMovedBy widens it, and is not read again for the changed area.
    void NoteShiftedBy(const CZM_TalvoObject& object, CZM_PointD offset);
    /// Keep the index right when an item puts objects into a page or takes them out (before the
    /// removed ones are freed).
    void NoteInserted(const CZM_TalvoObject& object);
    void NoteRemoved(const CZM_TalvoObject& object);
    /// Forget the index of a page whose content was replaced wholesale; where drawing the items
    /// reaches is no longer known.
    void ForgetPage(const CZM_TalvoPage* page)
    {
        index_.erase(page);
        known_.erase(page);
        NoteUnknownChange();
    }

    /// Lays out again what a change to the object moves: its top-level ancestor, or itself. The
    /// page's own boxes follow once, in FinishBounds, not once per item.
    void RefreshTop(CZM_TalvoObject& object);
    /// Whether RefreshMember lays out all that a change of the object's matrices moves: a plain
    /// shape whose every ancestor below the page's top level is a plain group under the
    /// identity, without a fill ramp, in a tree that holds no decorations.
    static bool LaysOutAlone(const CZM_TalvoObject& object);
    /// RefreshTop of such a member: it is laid out alone and its groups unite their children's
    /// boxes again, its top-level object's other members left as they are.
    void RefreshMember(CZM_TalvoObject& object);
    /// RefreshTop of an object an item just put into a container below the page's top level.
    /// Into a plain group, the top-level object is laid out once for a run of such items (the
    /// many members of one group going in one item each) before anything reads it: an item of
    /// another kind, a RefreshTop, an object taken out of its tree, or FinishBounds. One holding
    /// decorations is laid out at once.
    void RefreshTopAfterPutting(CZM_TalvoObject& object);
    /// Takes the object out of its parent for an item (RemoveFromParent) and lays out what that
    /// moves, as RefreshTop of the parent below the page's top level would. Out of a plain group
    /// the group's boxes are left to its top-level object's layout, which waits as
    /// RefreshTopAfterPutting's does; a member taken out of a tree that only gave up members
    /// reads nothing that layout changes. `index`, where the item recorded the object among its
    /// parent's children, finds it without a search: a run of members taken out of one plain
    /// group, as the items of a step come, closes up the group's list once (CZM_ChildListEdit),
    /// before anything reads it.
    std::unique_ptr<CZM_TalvoObject> TakeOut(CZM_TalvoObject& object, int index);
    /// Puts the object into the parent at `index` for an item, as InsertChild does, before the
    /// item's RefreshTopAfterPutting. A run of members put into one plain group, each at its index
    /// as those before it left the list, goes in with the list shifted once, before anything
    /// reads it: until then each knows its parent and page and stands in no list.
    CZM_TalvoObject* PutIn(CZM_TalvoObject& parent, std::unique_ptr<CZM_TalvoObject> object, int index);
    /// RefreshTop of a text for an item that typed one glyph into it or took one out: a run of
    /// such items on one text (the undo of a paste) holds the text's layout from the first on, and
    /// the text is laid out once, when an item of another kind or of another text comes, or at
    /// FinishBounds.
    void RefreshText(CZM_TalvoObjectGroupText& text);
    /// RefreshTop of a top-level object for an item that only placed matrices on it and on what
    /// it holds: the object is laid out together with the others so noted, their shapes mapped on
    /// several threads (CZM_TalvoObject::RefreshEach), before anything reads it: an item of
    /// another kind (BeforeItem), a lookup of it or of an object in it, a RefreshTop, or
    /// FinishBounds. One holding decorations is laid out alone in its place among them, its
    /// decorations then laid out again on its outline. With `thumbnailKept`, its modified mark is
    /// cleared once it is laid out. With `membersMoveAlone`, the item has just found every child
    /// of the object a plain shape, and the layout does not ask them again.
    void RefreshTopLater(CZM_TalvoObject& object, bool thumbnailKept, bool membersMoveAlone = false);
    /// For an item that placed a group's own matrix: each member of the group that holds no
    /// others is taken times `shift` (the members of containers inside it too, the containers
    /// keeping theirs), and the group is laid out as RefreshTopLater lays it out. A top-level
    /// group's members are shifted when the waiting objects are laid out, the members of many
    /// such groups together on a few threads; any other group's at once. With `unmodified`, the
    /// group carried no modified mark before the item, and keeps it so where it looks alike
    /// moved whole.
    void ShiftMembersAndRefreshTop(CZM_TalvoObject& group, const CZM_Matrix& shift, bool unmodified);
    /// Before an item of the kind applies: what waits to be laid out is, unless the item is one
    /// that only places matrices and lays out through RefreshTopLater.
    void BeforeItem(CZM_UndoItemKind kind);
    /// Brings the boxes of every page an item refreshed up to date.
    void FinishBounds();
    /// The items give the page back as it stood when its root had these boxes (the other end of
    /// the step, with nothing changed since): FinishBounds gives the root them instead of a union.
    void KnowRootBoxes(CZM_TalvoPage& page, const CZM_Bounds& hull, const CZM_Bounds& tight)
    {
        knownRoot_ = KnownRoot {&page, hull, tight};
    }
    /// Selects the objects with the ids on the page, as they are found now. `places`, when it
    /// lists one place for each id (undo_selection::PlacesOf), names the top-level object each id
    /// was recorded at: one found there with its id is taken without a walk of the page.
    void SelectIds(CZM_TalvoPage& page, const std::vector<int>& ids, std::span<const int> places = {});

    /// An item changed what no object lookup tells of (a page's list or settings).
    void NoteUnknownChange()
    {
        ForgetArea();
        boxesKnown_ = false;
        moved_.reset();
    }
    /// An item changed a page's own settings (its registration marks), which no object's box
    /// holds: where drawing reaches is no longer known, the boxes still are.
    void NotePageSettingsChange()
    {
        ForgetArea();
        moved_.reset();
    }
    /// Once the items are applied and the boxes finished: the page and the area on it (internal
    /// units) where drawing what the items changed reached before and reaches now, from every
    /// object they looked up (before its change) and every object they put in, as they now are.
    /// Nothing when that is not known: items on several pages, an object whose drawing may reach
    /// past its box, a change no lookup tells of.
    std::optional<std::pair<int, CZM_Bounds>> ChangedArea();
    /// Whether the changed area is still being gathered: an item need not measure where its
    /// objects reach once it is not.
    bool MeasuresArea() const { return areaKnown_; }
    /// The caller shows what the items change by other means: no area is gathered, and
    /// ChangedArea answers nothing.
    void LeaveAreaUnmeasured() { ForgetArea(); }
    /// For an apply of thousands of items: each object found is measured as it is found and
    /// listed, in a plain list rather than a set, to be measured again as it ends up. Only
    /// objects that are their own outermost group are listed: one inside a group, which the
    /// items of its other members would measure again and again, or an object put in or taken
    /// out, leaves the area unmeasured.
    void MeasureAreaInOnePass() { onePass_ = true; }

private:
    using ObjectIndex = std::unordered_map<int, CZM_TalvoObject*>;
    ObjectIndex& IndexOf(CZM_TalvoPage& page);
    /// The page's entry of known_, made with room for the objects expected on the first page.
    ObjectIndex& KnownOf(const CZM_TalvoPage* page);
    CZM_TalvoObject* Lookup(CZM_TalvoPage& page, int objectId);
    /// FindObject, the object's reach added to the changed area only where its change `shows`.
    CZM_TalvoObject* FindAndNote(int pageId, int objectId, bool shows, bool shiftReadsLinks = false);
    /// FindObjectAt, with FindGroupToShift's `shiftReadsLinks`.
    CZM_TalvoObject* FindAtAndNote(int pageId, int parentId, int index, int objectId, bool shiftReadsLinks);
    /// found[i] becomes the first object in a depth-first walk of the root's children with the id
    /// ids[i], for each i in `missing`.
    static void FindFirstOfIds(CZM_TalvoObject& root, const std::vector<int>& ids,
                               std::vector<std::size_t> missing, std::vector<CZM_TalvoObject*>& found);
    /// The objects of the ids, in turn, among the page's objects and its layers' in their order;
    /// null from the first id that does not follow that order.
    /// With `read`, as FindMoved takes it.
    static std::vector<CZM_TalvoObject*> MatchInPageOrder(CZM_TalvoPage& page, std::span<const int> ids,
                                                          std::optional<CZM_SavedTransformsReading>* read
                                                          = nullptr);
    /// The objects of the ids as MatchInPageOrder finds them, the rest through the index.
    std::vector<CZM_TalvoObject*> FindAll(CZM_TalvoPage& page, std::span<const int> ids,
                                          std::optional<CZM_SavedTransformsReading>* read = nullptr);
    /// Adds the object's reach as it is now to the changed area; false once that is not known.
    bool AddReach(int pageId, const CZM_TalvoObject& object);
    /// Takes the object and everything in it out of the index.
    static void ForgetSubtree(const CZM_TalvoObject& object, ObjectIndex& index);
    /// Adds the object's reach as it is now, and remembers it to add its reach afterwards too.
    void NoteTouched(int pageId, const CZM_TalvoObject& object);
    /// NoteTouched in MeasureAreaInOnePass's way.
    void NotePassed(int pageId, const CZM_TalvoObject& object);
    /// AddReach with the reach already measured (nothing: not known).
    bool AddMeasuredReach(int pageId, const std::optional<CZM_Bounds>& reach);
    /// Whether the changed area is still known once a change on `pageId` joins it, which is then
    /// the area's page: a step that changes objects of two pages knows no one area.
    bool AreaOnPage(int pageId);
    void ForgetArea()
    {
        areaKnown_ = false;
        touched_.clear();
        passed_.clear();
    }
    /// Before an item changes what it found: the boxes of the object's top-level object (and,
    /// first on its page, the root's), so that the root's boxes can grow by the changes instead
    /// of uniting every child again.
    /// With `shiftReadsLinks`, a top-level object found is a group about to be shifted: its tree is
    /// left to the shift (LinksReadByShift) rather than read for texts on paths here.
    void NoteFound(CZM_TalvoPage& page, const CZM_TalvoObject& object, bool shiftReadsLinks = false);
    /// Whether a text laid on a path stands in the object's tree below it: the text and its path
    /// change together, wherever each stands, so the root's boxes no longer grow by the tops'
    /// changes alone.
    static bool HoldsLink(const CZM_TalvoObject& top);
    /// A group whose members were just shifted, `linked` where the shift met a member at any
    /// depth tied to an object elsewhere (ShiftedChildren): a link makes the page's root unite
    /// its children again.
    void LinksReadByShift(const CZM_TalvoObject& group, bool linked);
    /// Reads the tree of each group found for a shift that has not come, before anything an
    /// item does may take the group out.
    void ReadLinksLeft();
    /// Top-level groups found for a shift whose trees no walk has read yet for links.
    std::unordered_set<const CZM_TalvoObject*> linksUnread_;
    /// The page's list of children changed below its top level: its root unites them all again.
    void NoteListChanged(const CZM_TalvoPage* page);

    /// The run of members put into one plain group or taken out of it (PutIn, TakeOut) whose
    /// list is not yet shifted, if any.
    std::unique_ptr<CZM_ChildListEdit> listEdit_;
    /// The run's edit for a child going into the parent or out of it, a new run's where the
    /// parent is another (the run before closed); null where the edit does not handle the child.
    CZM_ChildListEdit* ListEditOf(CZM_TalvoObject& parent, const CZM_TalvoObject& child);
    /// Shifts that list, before anything reads it.
    void CloseListEdit();
    /// CloseListEdit unless the object is the group of the run or one of its children, which an
    /// item of the run looks up.
    void CloseListEditUnlessOfRun(const CZM_TalvoObject& object);

    /// Lays out the text RefreshText holds, if any.
    void ReleaseHeldText();
    CZM_TalvoObjectGroupText* heldText_ = nullptr;

    /// RefreshTop of every object RefreshTopLater noted, in the order noted.
    void LayOutWaiting();
    /// RefreshTop of the object alone, once the objects waiting are laid out: with `decorated`
    /// (what HasDecorations answers) its decorations are laid out again after its outline.
    void LayOutWithDecorations(CZM_TalvoObject& object, bool decorated);
    /// The object's page unites its root's boxes again when the step finishes.
    void NoteRefreshed(const CZM_TalvoObject& object);
    /// LayOutWaiting when the object's top-level object waits, before the object is read.
    void LayOutWaitingHolding(const CZM_TalvoObject& object);
    struct Waiting {
        CZM_TalvoObject* object = nullptr;
        bool thumbnailKept = false;
        bool membersMoveAlone = false;
        std::optional<CZM_Matrix> shift;  // its members' shift, still to be taken
        bool unmodified = false;  // as ShiftMembersAndRefreshTop takes it
        bool laidOut = false;  // by the shift of its members
    };
    /// The members' shift of each waiting group that has one, taken before the layout.
    void ShiftWaitingMembers(std::span<Waiting> waiting);
    /// ShiftChildMatrices of the group, then the members of the containers it lists, each taken
    /// times `shift`; answers what ShiftChildMatrices read of the group's children, `linked`
    /// for the members of those containers too.
    static CZM_TalvoObject::ShiftedChildren ShiftMembers(CZM_TalvoObject& group, const CZM_Matrix& shift);
    /// Each member of the containers listed, and of those they hold, that holds no others taken
    /// times `shift`; the list is emptied. Answers whether any of those members is tied to an
    /// object elsewhere.
    static bool ShiftHeldMembers(std::vector<CZM_TalvoObject*>& open, const CZM_Matrix& shift);
    /// Whether a group whose members were just shifted keeps its thumbnail, as it keeps its look.
    static bool KeepsThumbnailShifted(const CZM_TalvoObject& group, bool unmodified, bool membersMoveAlone);
    std::vector<Waiting> waiting_;
    std::unordered_set<const CZM_TalvoObject*> waitingSet_;

    /// Whether a member going into the group or out of it is laid out with the others later:
    /// a plain group below the page's top level or on it, no decoration in the tree asked of.
    static bool LaysOutWithOthers(const CZM_TalvoObject* group, const CZM_TalvoObject& asked);
    /// Notes the top-level object of the group for LayOutMembersChanged.
    void NoteMembersChanged(const CZM_TalvoObject& group, bool putIn);
    /// RefreshTop of every top-level object noted, in the order noted.
    void LayOutMembersChanged();
    /// LayOutMembersChanged before the object is taken out, where the layout would have read it:
    /// it is a noted top-level object, holds others, or stands where something went in.
    void LayOutMembersChangedHolding(const CZM_TalvoObject& object);
    // The top-level objects whose members went in or out, in the order noted, and for each
    // whether an object went into it.
    std::vector<CZM_TalvoObject*> membersChanged_;
    std::unordered_map<const CZM_TalvoObject*, bool> membersPutIn_;

    /// The root's boxes before a page's first change, and its top-level objects' before theirs:
    /// one taken out is kept as its boxes alone (no child), one put in with its boxes then.
    struct RootEdit {
        CZM_Bounds hull;
        CZM_Bounds tight;
        std::vector<CZM_TalvoObject::EditedChild> tops;
        /// Where in `tops` each object stands that is still named there (an object put in twice
        /// stands twice): one taken out is found at once, however many the step put in.
        std::unordered_multimap<const CZM_TalvoObject*, std::size_t> placeOf;
        std::unordered_set<const CZM_TalvoObject*> seen;
        bool growsOnly = true;
        bool topsInOrOut = false;  // objects were put on the root or taken off it
    };
    /// The page's edit, the root's boxes taken when it is first asked for.
    RootEdit& EditOf(const CZM_TalvoPage& page);

    CZM_TalvoDocument& document_;
    CZM_TalvoDrelmV4& codec_;
    CZM_UndoDirection direction_;
    std::size_t expected_ = 0;  // ExpectObjects's count, for the first page's sets
    std::unordered_map<const CZM_TalvoPage*, ObjectIndex> index_;
    // Before a page is indexed: the objects the items found where they stand or put in, which
    // the selection and the changed area look up again.
    std::unordered_map<const CZM_TalvoPage*, ObjectIndex> known_;
    std::vector<CZM_TalvoPage*> refreshedPages_;
    std::unordered_map<const CZM_TalvoPage*, RootEdit> rootEdits_;
    bool boxesKnown_ = true;  // false once an item changed what no lookup tells of
    struct KnownRoot {
        CZM_TalvoPage* page = nullptr;
        CZM_Bounds hull;
        CZM_Bounds tight;
    };
    std::optional<KnownRoot> knownRoot_;
    // The root's union after an object leaves it waits for FinishBounds, which knows the rest.
    CZM_RootUnionDeferral deferral_;
    // What ChangedArea answers: the one page, the reach gathered so far, and the objects looked
    // up or put in whose reach is added again as they end up (those taken out leave the set).
    bool areaKnown_ = true;
    int areaPage_ = -1;
    std::optional<CZM_Bounds> area_;
    std::unordered_set<const CZM_TalvoObject*> touched_;
    // MeasureAreaInOnePass's list in touched_'s place, in the order found (an object found twice
    // stands twice).
    bool onePass_ = false;
    std::vector<const CZM_TalvoObject*> passed_;
    // The object last added to touched_ and the reach it was found with.
    const CZM_TalvoObject* lastTouched_ = nullptr;
    CZM_Bounds lastTouchedReach_;
    // The objects FindMoved found last, by their ids, while no item has put objects in or taken
    // any out since: the selection an undo gives back is mostly the objects it moved.
    struct Moved {
        CZM_TalvoPage* page = nullptr;
        std::vector<int> ids;
        std::vector<CZM_TalvoObject*> objects;
        std::optional<CZM_SavedTransformsReading> read;
    };
    std::optional<Moved> moved_;
    struct KnownMoved {
        int pageId = -1;
        std::vector<CZM_TalvoObject*> objects;
        std::optional<CZM_SavedTransformsReading> read;
    };
    std::optional<KnownMoved> knownMoved_;
};

/// A copy of the object for a step's record: its geometry, id and every property. The copy is no
/// change of the document: what its setters count is taken back, so that an edit that then
/// changes nothing leaves no step.
std::unique_ptr<CZM_TalvoObject> CloneForStep(const CZM_TalvoObject& object);

/// Where each object of a small selection stands among its page's top-level objects: its index
/// in the root's children, -1 for one inside another object. Undo and redo write them beside the
/// selection's ids, so that an object no item touched is found at its place instead of by a walk
/// of the page (the place names the very object selected, where a walk finds the first of its id).
namespace undo_selection {
/// Past this many objects a selection is written without places: the apply then matches the
/// ids in the page's order, one walk for all of them.
inline constexpr std::size_t kMostPlaced = 16;
/// The places of the objects, or nothing past kMostPlaced.
std::vector<int> PlacesOf(std::span<CZM_TalvoObject* const> objects);
/// The object's index among its parent's children, and before it its parent's, up to the page's
/// top level: empty for an object off a page. `hint`, a path the object may still stand at, is
/// checked first, one step a level, before any parent's children are searched.
std::vector<int> PathOf(const CZM_TalvoObject& object, std::span<const int> hint = {});
/// The object at the path below the root, or null where a level has no such child (and for an
/// empty path).
CZM_TalvoObject* AtPath(const CZM_TalvoObject& root, std::span<const int> path);
}  // namespace undo_selection

/// Where an object stands, so that an item finds it again at undo and redo without searching
/// the page: its parent's id and its index there (-1 and -1 off a page). While one lives, as
/// when an action writes its items, a parent asked of many times is indexed once.
class CZM_UndoPlaces {
public:
    struct Place {
        int parentId = -1;
        int index = -1;
    };
    CZM_UndoPlaces();
    ~CZM_UndoPlaces();
    CZM_UndoPlaces(const CZM_UndoPlaces&) = delete;
    CZM_UndoPlaces& operator=(const CZM_UndoPlaces&) = delete;

    static Place Of(const CZM_TalvoObject& object);

private:
    /// The children's indices of each parent asked of often, and how often each other was asked.
    std::unordered_map<const CZM_TalvoObject*, std::unordered_map<const CZM_TalvoObject*, int>> indexed_;
    std::unordered_map<const CZM_TalvoObject*, int> asked_;
    CZM_UndoPlaces* outer_;
};

class CZM_UndoActionItem_Talvo {
public:
    explicit CZM_UndoActionItem_Talvo(CZM_UndoItemKind kind)
        : kind_(kind)
    { }
    virtual ~CZM_UndoActionItem_Talvo() = default;
    CZM_UndoActionItem_Talvo(const CZM_UndoActionItem_Talvo&) = delete;
    CZM_UndoActionItem_Talvo& operator=(const CZM_UndoActionItem_Talvo&) = delete;

    /// An empty item of the kind, ready to read its element; null for an unknown code.
    static std::unique_ptr<CZM_UndoActionItem_Talvo> CreateOfKind(int kind);

    CZM_UndoItemKind GetKind() const { return kind_; }
    /// The page the item acts on, -1 until known (typed glyphs answer -1: they keep their page
    /// apart and bring no selection lists).
    int GetPageId() const { return pageId_; }
    /// Every page the item changes, for autosave; most items change only their own.
    virtual int GetChangedPageId() const { return pageId_; }

    virtual void Undo(CZM_UndoApplyContext& context) { (void)context; }
    virtual void Redo(CZM_UndoApplyContext& context) { (void)context; }
    /// Writes the one `item` element. The after state is taken from the live object now, so the
    /// action writes its items only once the edit is complete.
    virtual void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) = 0;
    /// Nonzero when the item's element may be written on another thread, with a codec of its
    /// own, beside other such items: writing it then reads only what the item holds and changes
    /// nothing outside the item. About how many objects it writes, to split a long run of them
    /// into even ranges. Asked on the main thread, before any is written.
    virtual std::size_t WritesApart() const { return 0; }
    /// Asked of a fresh item as its element starts, before anything it holds is read: what of it
    /// the apply reads as the file is parsed (CZM_DrelmV4RecordReader), so that a large object
    /// or page in it never stands in memory as a tree. The item may set up the context's codec
    /// for what is read. Everything is built for ReadXml unless it says otherwise.
    virtual CZM_RecordReading ReadsAhead(CZM_UndoApplyContext& context)
    {
        (void)context;
        return {};
    }
    /// Reads the element written by WriteXml; false when what it holds cannot be rebuilt.
    virtual bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) = 0;
    /// Frees the object copies the item holds and forgets the live object it points at; the item
    /// then writes and applies nothing. Kinds that hold no object have nothing to release.
    virtual void ReleaseHeldObject() { }

protected:
    void SetPageId(int id) { pageId_ = id; }
    /// The id of the page holding the object; for a glyph the page of its text. -1 without one.
    static int PageIdOf(const CZM_TalvoObject& object);
    /// Writes "<item t=\"K\"" with the kind; the caller adds its attributes and closes the tag.
    void WriteStart(CZM_XmlWriter& writer) const;

private:
    CZM_UndoItemKind kind_;
    int pageId_ = -1;
};

namespace undo_xml {

/// ` name="value"` for the item attributes. Reals are written so that they read back exactly.
void Int(CZM_XmlWriter& writer, std::string_view name, std::int64_t value);
void UInt(CZM_XmlWriter& writer, std::string_view name, std::uint32_t value);
void Real(CZM_XmlWriter& writer, std::string_view name, double value);
void Text(CZM_XmlWriter& writer, std::string_view name, std::string_view value);

/// The attribute read with the foundation's getters, or the fallback when it is absent.
int IntAttr(const CZM_XmlNode& element, std::string_view name, int fallback);
std::uint32_t UIntAttr(const CZM_XmlNode& element, std::string_view name, std::uint32_t fallback);
double RealAttr(const CZM_XmlNode& element, std::string_view name, double fallback);
bool HasAttr(const CZM_XmlNode& element, std::string_view name);

/// ` name="1 4 7..12 9..6"`: the ids, space-separated, in one attribute, each run of three or
/// more that count up or down by one as its first and last joined by two dots.
void Ids(CZM_XmlWriter& writer, std::string_view name, const std::vector<int>& ids);
/// The most ids one such attribute gives: a run in a damaged file may name any number of them.
inline constexpr std::size_t kMostListedIds = std::size_t {1} << 24;
/// Appends the ids of such an attribute; false when it is absent or holds anything but numbers,
/// runs and spaces, or more than kMostListedIds ids (the ids before that are appended all the
/// same).
bool IdsAttr(const CZM_XmlNode& element, std::string_view name, std::vector<int>& ids);

}  // namespace undo_xml
