#include "app/workspace/view_commands.h"

#include "command_codes.h"
#include "foundation/preferences/preferences.h"
#include "workspace/command_table.h"
#include "workspace/view_host.h"

namespace {

/// A switch of the preferences with its menu item's check mark.
void RegisterToggle(CZM_CommandTable& table, std::uint32_t code, bool& setting, std::function<void()> follow,
                    std::function<bool()> enabled = {})
{
    (void)table.Register(
        code,
        [&setting, follow = std::move(follow)] {
            setting = !setting;
            if (follow) {
                follow();
            }
        },
        [&setting, enabled = std::move(enabled)] {
            return CZM_CommandState {enabled ? enabled() : true, setting};
        });
}

}  // namespace

void RegisterViewCommands(CZM_CommandTable& table, CZM_ViewHost& view, CZM_Preferences& preferences)
{
    CZM_Preferences& p = preferences;
    RegisterToggle(table, cmd::OutlinesOnly, p.outlinesOnly, [&view] { view.RedrawCanvas(false); });
    RegisterToggle(table, cmd::ShowRulers, p.showRulers, [&view] { view.RedrawCanvas(true); });
    RegisterToggle(table, cmd::ShowCakeCircles, p.showMatCircleGuides, [&view] { view.RedrawCanvas(true); });
    RegisterToggle(table, cmd::ShowGrid, p.showGrid, [&view] {
        view.RefreshProperties(false);
        view.RedrawCanvas(true);
    });

    // Snapping: the canvas reads the switches at every drag, so nothing else needs telling.
    // Object centres and lines only count while snapping to objects is on; their own switches
    // keep their values while it is off.
    const auto snapping = [&p] { return p.snapObjects; };
    RegisterToggle(table, cmd::SnapToGrid, p.snapGrid, {});
    RegisterToggle(table, cmd::SnapToObjects, p.snapObjects, {});
    RegisterToggle(table, cmd::SnapToCenters, p.snapObjectCentres, {}, snapping);
    RegisterToggle(table, cmd::SnapToLines, p.snapObjectLines, {}, snapping);
}
