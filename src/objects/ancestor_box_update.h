// CZM_TalvoObject::AncestorBoxUpdate: brings the boxes of the ancestors of a batch of changed
// objects up to date once each, after the whole batch has changed.
//
// Each changed object is recorded right after its change has refreshed its own boxes, while they
// are at hand. Afterwards every ancestor, the deepest first, unites its children once: one whose
// children all changed, none of them holding a changed object, takes the union of the recorded
// boxes, so that a page of moved objects is not read a second time; the page's root or a folder
// whose changed children each came with their boxes before grows its old boxes by their new ones
// where that gives their union (UniteAfterEdits); any other unites its children's cached boxes.
// No subtree is walked again: nothing below an unchanged child changed.
#pragma once

#include "objects/object.h"

#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

class CZM_TalvoObject::AncestorBoxUpdate {
public:
    AncestorBoxUpdate();
    ~AncestorBoxUpdate();
    AncestorBoxUpdate(const AncestorBoxUpdate&) = delete;
    AncestorBoxUpdate& operator=(const AncestorBoxUpdate&) = delete;

    /// Records an object whose change is complete and whose own boxes are up to date. Each
    /// object of a batch is recorded once.
    void Add(const CZM_TalvoObject& changed);
    /// As Add, with the object's boxes from before its change.
    void Add(const CZM_TalvoObject& changed, const CZM_Bounds& hullBefore, const CZM_Bounds& tightBefore);
    /// Records `count` changed children of `parent` at once, as Add of each in turn would: `hull`
    /// and `tight` are the union of their non-empty boxes in their order, null when none has one.
    void AddUnited(CZM_TalvoObject& parent, std::size_t count, const CZM_Bounds* hull,
                   const CZM_Bounds* tight);
    /// Unites the recorded objects' ancestors, the deepest first, and starts a new batch.
    void Apply();

private:
    struct Ancestor;
    /// The entry of a changed object's parent; a new one brings entries for its ancestors too.
    Ancestor& EntryOf(CZM_TalvoObject* parent);

    std::vector<Ancestor> ancestors_;
    std::unordered_map<const CZM_TalvoObject*, std::size_t> index_;
    // Objects listed one after another mostly share a parent: the last one found is asked first.
    const CZM_TalvoObject* lastParent_ = nullptr;
    std::size_t lastIndex_ = 0;
};
