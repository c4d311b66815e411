/*
 * Groups objects by overlap, keeping one union box per cluster and testing new boxes against it.
 * BuildClusters consumes its list from the back, passes new clusters through AddCluster and ends
 * with MergeClusters, because a box that has grown can reach a neighbour it missed before. Cluster
 * order matters: FirstOverlapping returns the earliest match, so where two clusters would fit, the
 * earlier one takes the object.
 */
#include "cutting/layout/object_cluster.h"

#include <algorithm>

void CZM_TalvoObjectCluster::Add(CZM_TalvoObject* object)
{
    const CZM_Bounds& tight = object->GetTightBox();
    if (objects.empty())
        box = tight;
    else
        box.Unite(tight);
    objects.push_back(object);
}

bool CZM_TalvoObjectCluster::Overlaps(const CZM_Bounds& a, const CZM_Bounds& b)
{
    return !(a.right < b.left || a.left > b.right || a.bottom < b.top || a.top > b.bottom);
}

namespace {

CZM_TalvoObjectCluster* FirstOverlapping(const CZM_TalvoObjectClusters& clusters, const CZM_Bounds& box)
{
    for (const auto& cluster : clusters) {
        if (CZM_TalvoObjectCluster::Overlaps(cluster->box, box))
            return cluster.get();
    }
    return nullptr;
}

}  // namespace

void AddCluster(CZM_TalvoObjectClusters& clusters, std::unique_ptr<CZM_TalvoObjectCluster> cluster)
{
    if (CZM_TalvoObjectCluster* target = FirstOverlapping(clusters, cluster->box)) {
        for (CZM_TalvoObject* object : cluster->objects)
            target->Add(object);
        return;
    }
    clusters.push_back(std::move(cluster));
}

void MergeClusters(CZM_TalvoObjectClusters& clusters)
{
    CZM_TalvoObjectClusters apart;
    while (clusters.size() >= 2) {
        std::unique_ptr<CZM_TalvoObjectCluster> last = std::move(clusters.back());
        clusters.pop_back();
        if (CZM_TalvoObjectCluster* target = FirstOverlapping(clusters, last->box)) {
            for (CZM_TalvoObject* object : last->objects)
                target->Add(object);
        } else {
            // A cluster that overlaps none of the earlier ones is set aside and comes back in the
            // order it was popped: A, B, C all apart end as A, C, B.
            apart.push_back(std::move(last));
        }
    }
    for (auto& cluster : apart)
        clusters.push_back(std::move(cluster));
}

CZM_TalvoObjectClusters BuildClusters(std::span<CZM_TalvoObject* const> objects)
{
    CZM_TalvoObjectClusters clusters;
    CZM_ObjectList pending(objects.begin(), objects.end());
    std::erase(pending, nullptr);
    while (!pending.empty()) {
        CZM_TalvoObject* x = pending.back();
        pending.pop_back();
        if (CZM_TalvoObjectCluster* target = FirstOverlapping(clusters, x->GetTightBox())) {
            target->Add(x);
            continue;
        }
        auto cluster = std::make_unique<CZM_TalvoObjectCluster>();
        cluster->Add(x);
        const auto partner = std::find_if(pending.rbegin(), pending.rend(), [&](const CZM_TalvoObject* y) {
            return CZM_TalvoObjectCluster::Overlaps(x->GetTightBox(), y->GetTightBox());
        });
        if (partner != pending.rend()) {
            cluster->Add(*partner);
            // The base() of a reverse iterator is one element further on, so next() is needed to
            // erase the partner itself.
            pending.erase(std::next(partner).base());
        }
        // The pair's joint box may reach a cluster that x alone did not touch, so it is tested
        // again here.
        AddCluster(clusters, std::move(cluster));
    }
    MergeClusters(clusters);
    return clusters;
}
