// CZM_TalvoObjectCluster: objects whose boxes overlap, merged transitively. The cut layout welds
// the objects marked for welding cluster by cluster: each cluster of two or more becomes one
// outline that takes its first object's place.
#pragma once

#include "geometry/math/bounds.h"
#include "objects/object.h"

#include <memory>
#include <span>
#include <vector>

struct CZM_TalvoObjectCluster {
    CZM_ObjectList objects;  // not owned, in the order they joined
    CZM_Bounds box {};  // the union of the objects' tight boxes, storage units

    /// Appends the object; the first sets the box, later ones widen it.
    void Add(CZM_TalvoObject* object);
    /// Two boxes overlap unless one lies wholly beside, above or below the other; touching counts.
    static bool Overlaps(const CZM_Bounds& a, const CZM_Bounds& b);
};

using CZM_TalvoObjectClusters = std::vector<std::unique_ptr<CZM_TalvoObjectCluster>>;

/// Gives the new cluster's objects to the first cluster whose box overlaps its box, or appends it.
void AddCluster(CZM_TalvoObjectClusters& clusters, std::unique_ptr<CZM_TalvoObjectCluster> cluster);
/// Folds clusters whose boxes came to overlap into earlier ones.
void MergeClusters(CZM_TalvoObjectClusters& clusters);
/// The clusters of the objects, taking the objects from the back of the list: each object joins
/// the first cluster it overlaps, or pairs with the nearest earlier object it overlaps, or stands
/// alone; then the clusters are merged.
CZM_TalvoObjectClusters BuildClusters(std::span<CZM_TalvoObject* const> objects);
