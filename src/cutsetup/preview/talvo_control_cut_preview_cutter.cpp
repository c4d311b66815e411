/*
 * Loads a machine drawing as separate SVG parts, fits them together to suit the mat's size, and
 * paints them behind and in front of the mat. Layout drives it: it stores the page size, has
 * LoadParts read and assemble the parts in an upright pose, then shifts or turns the whole group
 * to the page. The base class places and draws, while the derived one supplies the parts. The
 * turned_ flag ties the passes together, because sizes taken from a turned part are swapped.
 */
#include "cutsetup/preview/talvo_control_cut_preview_cutter.h"

#include "document/document.h"
#include "exchange/svg/object_importer_svg.h"
#include "foundation/files/file_path.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"
#include "objects/object.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr auto kBackgroundFlags = static_cast<CZM_DrawFlags>(0x7);  // stroke, fill, contents
constexpr auto kForegroundFlags = static_cast<CZM_DrawFlags>(0x26);  // fill, contents, faded
constexpr double kTopAlpha = 0.4;
constexpr double kQuarterTurn = -90.0;  // degrees; negative turns counter-clockwise on screen

}  // namespace

CZM_TalvoControlCutPreview_Hpgl::CZM_TalvoControlCutPreview_Hpgl() = default;

CZM_TalvoControlCutPreview_Hpgl::~CZM_TalvoControlCutPreview_Hpgl() = default;

// Rounds whole inches up to a multiple of 12, and never below 12: 24 gives trunc(35 / 12) * 12 =
// 24, while 25 gives trunc(36 / 12) * 12 = 36.
double CZM_TalvoControlCutPreview_Hpgl::MachineClassWidth(double matHeight)
{
    return std::max(12.0, std::trunc((matHeight + 11.0) / 12.0) * 12.0);
}

bool CZM_TalvoControlCutPreview_Hpgl::LoadParts(const CZM_TalvoDocument& /*document*/)
{
    return true;
}

// Expects unturned parts, since it chains their widths from left to right. It refuses an
// incomplete set before moving anything.
bool CZM_TalvoControlCutPreview_Hpgl::PlaceParts(double classWidth)
{
    if (std::any_of(std::begin(parts_), std::end(parts_), [](const auto& part) { return !part; })) {
        return false;
    }
    CZM_TalvoObject& left = *parts_[Left];
    CZM_TalvoObject& right = *parts_[Right];
    CZM_TalvoObject& top = *parts_[Top];
    CZM_TalvoObject& bottom = *parts_[Bottom];
    CZM_TalvoObject& buttons = *parts_[Buttons];
    // Placed from the left part at the origin, however the last layout moved it.
    (void)left.SetPosition(0.0, 0.0);
    leftPartRight_ = left.GetLeft() + left.GetWidth();
    // With the ratio released, the new width stretches the part sideways only. Its height, which
    // feeds matOffsetY_, does not grow with the class.
    top.SetKeepAspectRatio(false);
    (void)top.SetWidth(classWidth + 1.0);
    (void)top.SetPosition(leftPartRight_, left.GetTop() + 0.6);
    matOffsetX_ = left.GetWidth();
    matOffsetY_ = top.GetHeight();
    rightPartLeft_ = leftPartRight_ + top.GetWidth();
    (void)right.SetPosition(rightPartLeft_, left.GetTop());
    (void)buttons.SetPosition(rightPartLeft_ - buttons.GetWidth() - 1.5,
                              top.GetTop() + top.GetHeight() * 0.5 - buttons.GetHeight() * 0.5);
    bottom.SetKeepAspectRatio(false);
    (void)bottom.SetWidth(classWidth + 1.0);
    (void)bottom.SetPosition(leftPartRight_, left.GetTop());
    return true;
}

void CZM_TalvoControlCutPreview_Hpgl::PlaceAroundPage(bool horizontal)
{
    // The box starts inside out, so the first part united replaces all four sides.
    CZM_Bounds all {1e300, 1e300, -1e300, -1e300};
    const auto unite = [&all, this] {
        all = {1e300, 1e300, -1e300, -1e300};
        for (const auto& part : parts_) {
            all.Unite({part->GetLeft(), part->GetTop(), part->GetLeft() + part->GetWidth(),
                       part->GetTop() + part->GetHeight()});
        }
    };
    unite();
    const auto moveAll = [this](double dx, double dy) {
        for (const auto& part : parts_) {
            (void)part->SetPosition(part->GetLeft() + dx, part->GetTop() + dy);
        }
    };
    // The flag stops a second turn from being added to parts that are already turned.
    if (horizontal && !turned_) {
        turned_ = true;
        // Turned a quarter counter-clockwise about the drawing's centre, so that the rollers lie
        // along the mat's right edge: each part turns about its own centre, and its centre about
        // the drawing's.
        const double cx = (all.left + all.right) / 2.0;
        const double cy = (all.top + all.bottom) / 2.0;
        for (const auto& part : parts_) {
            const double px = part->GetLeft() + part->GetWidth() / 2.0;
            const double py = part->GetTop() + part->GetHeight() / 2.0;
            (void)part->Rotate(kQuarterTurn);
            // A centre 10 to the right of the drawing's centre ends up 10 above it, and one 10
            // below ends up 10 to the right.
            const double nx = cx + (py - cy);
            const double ny = cy - (px - cx);
            (void)part->SetPosition(nx - part->GetWidth() / 2.0, ny - part->GetHeight() / 2.0);
        }
        // The turn changes the group's extent, and the shift below needs the new left and top.
        unite();
    }
    if (horizontal) {
        moveAll(pageWidth_ - parts_[Top]->GetWidth() - all.left, -all.top);
        // The left part's width becomes the vertical offset after the turn, so it must be copied
        // before matOffsetX_ is cleared. PlaceParts has to set it afresh for each layout.
        matOffsetY_ = matOffsetX_;
        matOffsetX_ = 0.0;
    } else {
        moveAll(-all.left, pageHeight_ - parts_[Top]->GetHeight() - all.top);
        // Puts the mat's right edge against the right part: if that part starts at 30 and the page
        // is 24 wide, the offset is 6.
        matOffsetX_ = rightPartLeft_ - pageWidth_;
        matOffsetY_ = 0.0;
    }
}

bool CZM_TalvoControlCutPreview_Hpgl::Layout(const CZM_TalvoDocument& document, double first, double second)
{
    const bool horizontal = document.GetMatOrientation() == CZM_MatOrientation::Horizontal;
    pageWidth_ = horizontal ? second : first;
    pageHeight_ = horizontal ? first : second;
    // A failed load still counts as a finished layout. The page size is kept, and the size and
    // draw methods cope with empty parts.
    if (!LoadParts(document)) {
        return true;
    }
    PlaceAroundPage(horizontal);
    return true;
}

// Measures along the left, top and right parts, which sit end to end. The bottom and buttons lie
// within that span and add nothing.
double CZM_TalvoControlCutPreview_Hpgl::GetMachineWidth() const
{
    if (!parts_[Left] || !parts_[Top] || !parts_[Right]) {
        return 0.0;
    }
    const auto width = [this](Part part) {
        // The widths of the unturned drawing: a turned part's width is its height.
        return turned_ ? parts_[part]->GetHeight() : parts_[part]->GetWidth();
    };
    return width(Left) + width(Top) + width(Right);
}

double CZM_TalvoControlCutPreview_Hpgl::GetMachineHeight() const
{
    if (!parts_[Left]) {
        return 0.0;
    }
    return turned_ ? parts_[Left]->GetWidth() : parts_[Left]->GetHeight();
}

void CZM_TalvoControlCutPreview_Hpgl::DrawBackground(CZM_DrawContext& context)
{
    if (parts_[Bottom]) {
        parts_[Bottom]->Draw(context, kBackgroundFlags, 0, 0);
    }
}

void CZM_TalvoControlCutPreview_Hpgl::DrawForeground(CZM_DrawContext& context)
{
    context.Save();
    for (const Part part : {Left, Right}) {
        if (parts_[part]) {
            parts_[part]->Draw(context, kForegroundFlags, 0, 0);
        }
    }
    // The faded alpha is shared by all objects and lies outside what the context saves, so it is
    // put back by hand. Otherwise later faded drawing would also use 0.4.
    const double alpha = CZM_TalvoObject::GetFadedAlpha();
    CZM_TalvoObject::SetFadedAlpha(kTopAlpha);
    for (const Part part : {Top, Buttons}) {
        if (parts_[part]) {
            parts_[part]->Draw(context, kForegroundFlags, 0, 0);
        }
    }
    CZM_TalvoObject::SetFadedAlpha(alpha);
    context.Restore();
}

bool CZM_TalvoControlCutPreview_Quillon::ReadParts()
{
    CZM_FilePath folder;
    if (!folder.SetToResourcesFolder()) {
        return false;
    }
    CZM_FilePath machines;
    machines.SetToChild("machines", folder);
    CZM_TalvoObjectImporterSvg importer;
    // Parts collect here first, so a failure halfway leaves parts_ untouched.
    std::unique_ptr<CZM_TalvoObject> loaded[kPartCount];
    for (int i = 0; i < kPartCount; ++i) {
        CZM_FilePath file;
        file.SetToChild(kPartFiles[i], machines);
        const std::optional<std::vector<std::uint8_t>> bytes = file.ReadWholeFile();
        if (!bytes) {
            return false;
        }
        loaded[i] = importer.ImportFromMemory(*bytes, CZM_ImportFlags::Resolution72, kPartFiles[i]);
        if (!loaded[i]) {
            return false;
        }
    }
    for (int i = 0; i < kPartCount; ++i) {
        parts_[i] = std::move(loaded[i]);
    }
    return true;
}

bool CZM_TalvoControlCutPreview_Quillon::LoadParts(const CZM_TalvoDocument& document)
{
    if (!read_) {
        read_ = true;  // one attempt: a missing drawing leaves the mat without a machine
        if (!ReadParts()) {
            return false;
        }
    }
    // Testing one part is enough, because ReadParts fills all of them or none. Later calls after a
    // failed read end here.
    if (!parts_[Left]) {
        return false;
    }
    // Undoes the last horizontal layout before PlaceParts measures widths. Each part turns back
    // where it stands, and PlaceParts then sets every position again.
    if (turned_) {
        for (const auto& part : parts_) {
            (void)part->Rotate(-kQuarterTurn);
        }
        turned_ = false;
    }
    const bool horizontal = document.GetMatOrientation() == CZM_MatOrientation::Horizontal;
    // Undoes the swap made in Layout, so the same mat gets the same machine class in either
    // orientation.
    const double matHeight = horizontal ? pageHeight_ : pageWidth_;
    return PlaceParts(MachineClassWidth(matHeight));
}
