// Clones of many objects at once, as a copy or a paste of a large selection makes them: the plain
// shapes among them are cloned ahead on a few threads, and every clone takes the ids it would have
// taken cloned in turn, so that the copies number as they always did.
#pragma once

#include "objects/object.h"

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

/// Whether Clone makes one object of `object` and reads only it: a plain shape with no children,
/// decorations, pattern, shadow, dashes or linked path. Such objects may be cloned on several
/// threads at once.
bool ClonesAlone(const CZM_TalvoObject& object);

/// The clones, made on a few threads, of those of `objects` that clone alone, each with no id
/// yet; null in the other places. All null for a short list, or for clones that keep the sources'
/// ids.
std::vector<std::unique_ptr<CZM_TalvoObject>> CloneAhead(std::span<const CZM_TalvoObject* const> objects,
                                                         CZM_CloneFlags what, CZM_PropertyFlags properties);

/// Calls take(i, clone) for each of `objects` in order, on the calling thread, with
/// objects[i]->Clone(what, properties) (null where that is null): every id the clone takes is
/// taken just before the call, and `take` may make objects of its own, which number between the
/// clones as they would with each cloned in turn. Not for a thread whose objects take their ids later
/// (CZM_TalvoObject::IdsTakenLater): the clones made ahead would take theirs here.
template <typename Take>
void CloneAllInOrder(std::span<const CZM_TalvoObject* const> objects, CZM_CloneFlags what,
                     CZM_PropertyFlags properties, Take&& take)
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> ahead = CloneAhead(objects, what, properties);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        std::unique_ptr<CZM_TalvoObject> clone = std::move(ahead[i]);
        if (clone)
            clone->TakeNextId();
        else
            clone = objects[i]->Clone(what, properties);
        take(i, std::move(clone));
    }
}
