#include "app/workspace/commands/mat_commands.h"

#include "app/dialogs/talvo_custom_material_size_dialog.h"
#include "app/workspace/document_session.h"
#include "command_codes.h"
#include "document/document.h"
#include "document/length_format.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "string_ids/material_size.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/dialog.h"
#include "workspace/command_table.h"
#include "workspace/view_host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

constexpr std::array kMatSizes {
    CZM_FixedMatSize {cmd::Mat12x12, 12000, 12000},
    CZM_FixedMatSize {cmd::Mat24x12, 24000, 12000},
};

constexpr std::array kMaterialSizes {
    CZM_FixedMatSize {cmd::Material12x12, 12000, 12000}, CZM_FixedMatSize {cmd::MaterialLetter, 11000, 8500},
    CZM_FixedMatSize {cmd::Material8x8, 8000, 8000},     CZM_FixedMatSize {cmd::Material6x6, 6000, 6000},
    CZM_FixedMatSize {cmd::MaterialA4, 11690, 8270},     CZM_FixedMatSize {cmd::Material24x12, 24000, 12000},
};

struct GridPitch {
    double distance;  // inches between major lines
    std::int32_t subdivisions;
};

/// The grid a unit starts with: six inches in six, 100 mm in five, 10 cm in five.
GridPitch StartingGrid(CZM_DisplayUnits units)
{
    if (units == CZM_DisplayUnits::Inches)
        return {6.0, 6};
    return {RoundLength(4.0, units), 5};
}

/// A grid the user left at one unit's start moves to the next unit's round one; one the user
/// set stays as it is.
void FollowUnitsWithGrid(CZM_DisplayUnits from, CZM_DisplayUnits to)
{
    CZM_Preferences& preferences = ThePreferences();
    const GridPitch was = StartingGrid(from);
    if (std::abs(preferences.gridDistance - was.distance) > 1e-6
        || preferences.gridSubdivisions != was.subdivisions)
        return;
    const GridPitch next = StartingGrid(to);
    preferences.gridDistance = next.distance;
    preferences.gridSubdivisions = next.subdivisions;
}

/// The name a sheet size goes by beside its sides, or none.
std::optional<StringId> SheetName(std::uint32_t command)
{
    if (command == cmd::MaterialLetter)
        return strings::MenuMaterialLetter;
    if (command == cmd::MaterialA4)
        return strings::MenuMaterialA4;
    return std::nullopt;
}

bool MatMatches(const CZM_TalvoDocument& document, const CZM_FixedMatSize& size)
{
    return document.GetMatSizeMilliWH() == CZM_SizePair<int> {size.width, size.height};
}

void AfterMatChange(const CZM_DocumentCommandContext& context)
{
    context.session.SetDocumentModified();
    if (CZM_TalvoDocument* document = context.session.GetDocument())
        document->UpdateCutArea();
    if (context.canvas)
        context.canvas->RelayoutMat(false);
    context.view.RedrawCanvas(true);
    context.view.RefreshProperties(false);
    context.view.UpdateMenus();
}

void ApplyMaterialSize(const CZM_DocumentCommandContext& context, const CZM_FixedMatSize& size)
{
    CZM_TalvoDocument* document = context.session.GetDocument();
    if (!document)
        return;
    const CZM_SizePair<int> mat = document->GetMatSizeMilliWH();
    if (!document->SetMaterialSizeMilli(std::min(size.width, mat.first), std::min(size.height, mat.second)))
        return;
    AfterMatChange(context);
}

bool IsFixedMaterialSize(const CZM_TalvoDocument& document)
{
    return std::any_of(kMaterialSizes.begin(), kMaterialSizes.end(), [&](const CZM_FixedMatSize& size) {
        return document.GetMaterialSizeMilli() == CZM_SizePair<int> {size.width, size.height};
    });
}

/// The material takes a size the user types; it is kept within the mat, as the fixed sizes are.
void ChooseCustomMaterialSize(const CZM_DocumentCommandContext& context)
{
    CZM_TalvoDocument* document = context.session.GetDocument();
    if (!document)
        return;
    auto [width, height] = document->GetMaterialSizeMilli();
    CZM_TalvoCustomMaterialSizeDialog dialog(width, height);
    if (dialog.Run(context.view.GetMainDialog().GetWindowRef()) != DialogResult::Ok)
        return;
    ApplyMaterialSize(context, CZM_FixedMatSize {cmd::MaterialCustom, width, height});
}

void ApplyUnits(const CZM_DocumentCommandContext& context, CZM_DisplayUnits units)
{
    CZM_TalvoDocument* document = context.session.GetDocument();
    if (!document || document->GetUnits() == units)
        return;
    FollowUnitsWithGrid(document->GetUnits(), units);
    document->SetUnits(units);
    AfterMatChange(context);
    context.view.OnUnitsChanged();
}

void SetOrientation(const CZM_DocumentCommandContext& context, CZM_MatOrientation orientation,
                    bool turnObjects)
{
    CZM_TalvoDocument* document = context.session.GetDocument();
    if (!document)
        return;
    // A tool's open edit (a distortion, a pen path) is kept as a step of its own first: it must
    // neither map the turned objects from where they lay nor outlive the history dropped below.
    context.ReleaseCurrentTools();
    document->SetMatOrientation(orientation, turnObjects);
    // Turning the objects of every page with the mat is no undo step, and the steps before it
    // hold the objects as they lay on the mat's old side: undoing one would put them back unturned
    // on the turned mat, off the mat. The history starts again from the turned pages.
    if (turnObjects)
        context.session.ForgetUndoHistory();
    AfterMatChange(context);
}

}  // namespace

std::optional<std::string> FixedSizeLabel(std::uint32_t command, CZM_DisplayUnits units)
{
    for (const auto& sizes :
         {std::span<const CZM_FixedMatSize>(kMatSizes), std::span<const CZM_FixedMatSize>(kMaterialSizes)})
        for (const CZM_FixedMatSize& size : sizes) {
            if (size.command != command)
                continue;
            std::string label = FormatSheetSize(size.width / 1000.0, size.height / 1000.0, units);
            if (const std::optional<StringId> name = SheetName(command)) {
                CZM_String named;
                (void)named.Format(std::string(std::string_view(CZM_String(*name))).c_str(), label.c_str());
                label = std::string(std::string_view(named));
            }
            return label;
        }
    return std::nullopt;
}

bool ApplyMatSize(const CZM_DocumentCommandContext& context, int width, int height)
{
    CZM_TalvoDocument* document = context.session.GetDocument();
    // The material takes the new mat's size as well.
    if (!document || !document->SetMatSizeMilli(width, height))
        return false;
    AfterMatChange(context);
    return true;
}

void ApplyOrientation(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window,
                      bool vertical)
{
    CZM_TalvoDocument* document = context.session.GetDocument();
    if (!document)
        return;
    const CZM_MatOrientation orientation
        = vertical ? CZM_MatOrientation::Vertical : CZM_MatOrientation::Horizontal;
    if (orientation == document->GetMatOrientation())
        return;
    const CZM_TalvoPage* page = context.session.GetCurrentPage();
    const bool hasObjects = page && page->GetRoot().HasChildren();
    SetOrientation(context, orientation, hasObjects && window.AskToTurnObjectsWithMat());
}

void RegisterMatCommands(CZM_CommandTable& table, const CZM_DocumentCommandContext& context,
                         CZM_DocumentWindowServices& window)
{
    for (const CZM_FixedMatSize& size : kMatSizes) {
        (void)table.Register(
            size.command, [&context, size] { (void)ApplyMatSize(context, size.width, size.height); },
            [&context, size] {
                const CZM_TalvoDocument* document = context.session.GetDocument();
                return CZM_CommandState {document != nullptr, document && MatMatches(*document, size)};
            });
    }
    for (const CZM_FixedMatSize& size : kMaterialSizes) {
        (void)table.Register(
            size.command, [&context, size] { ApplyMaterialSize(context, size); },
            [&context, size] {
                const CZM_TalvoDocument* document = context.session.GetDocument();
                const bool matches = document
                    && document->GetMaterialSizeMilli() == CZM_SizePair<int> {size.width, size.height};
                return CZM_CommandState {document != nullptr, matches};
            });
    }
    (void)table.Register(
        cmd::MaterialCustom, [&context] { ChooseCustomMaterialSize(context); },
        [&context] {
            const CZM_TalvoDocument* document = context.session.GetDocument();
            return CZM_CommandState {document != nullptr, document && !IsFixedMaterialSize(*document)};
        });
    const auto orientation = [&context](CZM_MatOrientation value) {
        return [&context, value] {
            const CZM_TalvoDocument* document = context.session.GetDocument();
            return CZM_CommandState {document != nullptr, document && document->GetMatOrientation() == value};
        };
    };
    (void)table.Register(
        cmd::MatHorizontal, [&context, &window] { ApplyOrientation(context, window, false); },
        orientation(CZM_MatOrientation::Horizontal));
    (void)table.Register(
        cmd::MatVertical, [&context, &window] { ApplyOrientation(context, window, true); },
        orientation(CZM_MatOrientation::Vertical));

    for (const auto& [code, units] : {std::pair {cmd::UnitsInches, CZM_DisplayUnits::Inches},
                                      std::pair {cmd::UnitsMillimetres, CZM_DisplayUnits::Millimetres},
                                      std::pair {cmd::UnitsCentimetres, CZM_DisplayUnits::Centimetres}}) {
        const CZM_DisplayUnits chosen = units;  // a plain variable: lambdas capture it everywhere
        (void)table.Register(
            code, [&context, chosen] { ApplyUnits(context, chosen); },
            [&context, chosen] {
                const CZM_TalvoDocument* document = context.session.GetDocument();
                return CZM_CommandState {document != nullptr, document && document->GetUnits() == chosen};
            });
    }
}
