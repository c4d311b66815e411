/*
 * Turns a list of objects into copies laid out as a grid or around a centre. Both builders first
 * take the union box of the list and give up before touching `out` when there is none. Then they
 * clone each non-null object through CloneAsShown, place the clone by a translation or a rotation,
 * and pass it to a CopySink. The sink renames the copy and delivers it, loose at once or inside
 * one group at the very end. The source objects are only read.
 */
#include "properties/dialogs/duplicate_builder.h"

#include "geometry/math/matrix.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"

#include <algorithm>
#include <string>

namespace {

constexpr auto kAllProperties = static_cast<CZM_PropertyFlags>(0xffff);

/// Gathers the copies of one build: into the group when there is one, else straight into `out`.
class CopySink {
public:
    CopySink(CZM_ObjectOwners& out, bool group)
        : out_(out)
    {
        if (group) {
            group_ = std::make_unique<CZM_TalvoObjectGroup>();
            group_->SetName("<duplicate>");
        }
    }
    // The group reaches `out` here, when the builder's scope ends, so nothing may look for it in
    // `out` while copies are still being added. A build with zero rows still delivers the group,
    // empty.
    ~CopySink()
    {
        if (group_) {
            out_.push_back(std::move(group_));
        }
    }
    CopySink(const CopySink&) = delete;
    CopySink& operator=(const CopySink&) = delete;

    void Add(std::unique_ptr<CZM_TalvoObject> copy)
    {
        copy->RebuildDecorations();
        // The suffix piles up: a copy of "Star" is "Star <dup>", and a copy of that one is "Star
        // <dup> <dup>".
        copy->SetName(std::string(std::string_view(copy->GetName())) + " <dup>");
        if (group_) {
            (void)group_->AddChild(std::move(copy));
        } else {
            out_.push_back(std::move(copy));
        }
    }

private:
    CZM_ObjectOwners& out_;
    // Null means no grouping; the destructor and Add test the pointer instead of keeping the flag.
    std::unique_ptr<CZM_TalvoObject> group_;
};

/// A full clone of the object that shows where the object shows, outside the groups it lies in:
/// the copies go onto the page's top level.
std::unique_ptr<CZM_TalvoObject> CloneAsShown(const CZM_TalvoObject& object)
{
    std::unique_ptr<CZM_TalvoObject> copy = object.Clone(CZM_CloneFlags::Geometry, kAllProperties);
    // The groups' transform goes into the copy's matrix, as a copy to the clipboard takes it; on
    // the top level, or under groups that place nothing, the copy already stands where the object
    // shows.
    const CZM_TalvoObject* parent = object.GetParent();
    if (parent == nullptr || parent->GetKind() == CZM_ObjectKind::Root) {
        return copy;
    }
    CZM_Matrix ancestors;
    object.GetAncestorTransform(ancestors);
    if (!CZM_Matrix::IsIdentity(ancestors)) {
        copy->Transform(ancestors, CZM_TransformFlags::Store);
    }
    return copy;
}

// Any anchor other than 0 and 2 gives the middle: between 2 and 6 the results are 2 for 0, 6 for 2
// and 4 otherwise.
double Anchored(int anchor, double low, double high)
{
    return anchor == 0 ? low : anchor == 2 ? high : low + (high - low) * 0.5;
}

}  // namespace

// With a count of 8 the step becomes 45 degrees. A count of zero leaves the old step and avoids
// the division. A later change of the count does not update the step stored here.
void CZM_TalvoRotatedDuplicateSettings::SetAngleMode(int mode)
{
    angleMode = mode;
    if (mode == 0 && count > 0) {
        stepAngle = 360.0 / count;
    }
}

// Null entries are skipped, so a list of nothing but nulls counts as empty. In that case `out`
// keeps what the caller had in it.
bool GetObjectListBounds(std::span<CZM_TalvoObject* const> objects, CZM_EdgeRect& out)
{
    bool any = false;
    for (const CZM_TalvoObject* object : objects) {
        if (object == nullptr) {
            continue;
        }
        const CZM_PointD position = object->GetPosition();
        const CZM_EdgeRect box {position.x, position.y, position.x + object->GetWidth(),
                                position.y + object->GetHeight()};
        // The first box replaces `out` outright; uniting with the caller's old contents could
        // widen the result.
        if (!any) {
            out = box;
            any = true;
            continue;
        }
        out.left = std::min(out.left, box.left);
        out.top = std::min(out.top, box.top);
        out.right = std::max(out.right, box.right);
        out.bottom = std::max(out.bottom, box.bottom);
    }
    return any;
}

bool BuildDuplicateGrid(std::span<CZM_TalvoObject* const> objects, CZM_ObjectOwners& out,
                        const CZM_TalvoDuplicateSettings& settings)
{
    CZM_EdgeRect bounds;
    if (!GetObjectListBounds(objects, bounds)) {
        return false;
    }
    // The pitch of the grid is the size of the whole list plus the spacing: a list 2 wide with
    // spacing 0.2 puts the columns at 0, 2.2 and 4.4. All objects of a cell share one offset and
    // so keep their arrangement.
    const double width = bounds.right - bounds.left;
    const double height = bounds.bottom - bounds.top;
    CopySink sink(out, settings.group);
    // Offsets start at zero, so the first cell lies exactly on the originals.
    double dy = 0.0;
    for (int row = 0; row < settings.rows; ++row) {
        double dx = 0.0;
        for (int column = 0; column < settings.columns; ++column) {
            for (const CZM_TalvoObject* object : objects) {
                if (object == nullptr) {
                    continue;
                }
                std::unique_ptr<CZM_TalvoObject> copy = CloneAsShown(*object);
                copy->Translate(dx, dy, CZM_TransformFlags::Store);
                sink.Add(std::move(copy));
            }
            dx += settings.horizontalSpacing + width;
        }
        dy += settings.verticalSpacing + height;
    }
    return true;
}

bool BuildRotatedDuplicates(std::span<CZM_TalvoObject* const> objects, CZM_ObjectOwners& out,
                            const CZM_TalvoRotatedDuplicateSettings& settings)
{
    CZM_EdgeRect bounds;
    // The count is checked before the division below needs it.
    if (!GetObjectListBounds(objects, bounds) || settings.count < 1) {
        return false;
    }
    // Four copies in the even mode are 90 degrees apart; direction 0 then gives the angles 0, -90,
    // -180 and -270. The first set is not turned and covers the originals.
    double step = settings.angleMode == 1 ? settings.stepAngle : 360.0 / settings.count;
    if (settings.direction == 0) {
        step = -step;
    }
    const double centreX
        = Anchored(settings.horizontalAnchor, bounds.left, bounds.right) + settings.centreOffsetX;
    const double centreY
        = Anchored(settings.verticalAnchor, bounds.top, bounds.bottom) + settings.centreOffsetY;
    CopySink sink(out, settings.group);
    double angle = 0.0;
    for (int i = 0; i < settings.count; ++i) {
        for (const CZM_TalvoObject* object : objects) {
            if (object == nullptr) {
                continue;
            }
            std::unique_ptr<CZM_TalvoObject> copy = CloneAsShown(*object);
            // Every copy gets the same centre before it turns, so the list rotates as one piece
            // instead of each object spinning in place.
            copy->SetRotationCenter(centreX, centreY);
            (void)copy->Rotate(angle);
            sink.Add(std::move(copy));
        }
        angle += step;
    }
    return true;
}
