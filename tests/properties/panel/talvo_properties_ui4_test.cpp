// The panel's notices reach the selection-dependent sections in order, visible or not, and the
// side bar shows each section after refreshing it.
#include "properties/panel/talvo_properties_ui4.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/workspace_layout.h"
#include "objects/object_shape.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "properties/sidebar/talvo_prop_side_bar_ui.h"
#include "properties/sidebar/talvo_properties_parent_view.h"
#include "workspace/testing/fake_workspace.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = CZM_PropertiesEntryKind;

/// A section over a real pane that writes down which hooks ran.
class RecordingSection : public CZM_TalvoPropertiesSectionUI4 {
public:
    RecordingSection(CZM_TalvoPropertiesUI4& panel, Kind kind, std::vector<std::string>& log)
        : CZM_TalvoPropertiesSectionUI4(panel, kind, "IDD_PROPERTIES_POSITION2", 5000, 100)
        , log_(log)
    { }
    void UpdateFromSelection() override { Note("update"); }
    void OnUnitsChanged() override { Note("units"); }
    void OnCutterChanged() override { Note("cutter"); }
    bool OnShow() override
    {
        Note("show");
        return true;
    }
    bool OnHide() override
    {
        Note("hide");
        return true;
    }
    bool CreateControls() override
    {
        Note("create");
        return true;
    }
    bool LayoutControls() override
    {
        Note("layout");
        return true;
    }

private:
    void Note(const char* what) { log_.push_back(std::to_string(static_cast<int>(GetKind())) + what); }
    std::vector<std::string>& log_;
};

/// A section that notes the fill colour the panel's summary gives it.
class SummarySection : public CZM_TalvoPropertiesSectionUI4 {
public:
    SummarySection(CZM_TalvoPropertiesUI4& panel, Kind kind, std::vector<std::uint32_t>& seen)
        : CZM_TalvoPropertiesSectionUI4(panel, kind, "IDD_PROPERTIES_POSITION2", 5000, 100)
        , seen_(seen)
    { }
    void UpdateFromSelection() override
    {
        seen_.push_back(
            GetPanel().SummaryOf(GetWorkspace().GetCurrentPage()->GetSelection()).fillColor.value);
    }

private:
    std::vector<std::uint32_t>& seen_;
};

class PanelTest : public ::testing::Test {
protected:
    void Install(std::initializer_list<Kind> kinds)
    {
        for (Kind kind : kinds) {
            panel.InstallSection(std::make_unique<RecordingSection>(panel, kind, log));
        }
    }
    /// Gives the side bar its widget, `height` pixels tall, and then the panel's sections.
    [[nodiscard]] bool AttachSideBar(CZM_TalvoPropSideBarUI& sideBar, QWidget& bar, int height)
    {
        bar.resize(36, height);
        return sideBar.SetControlRef(&bar) && sideBar.OnAttach() && panel.CreateSections(&sideBar);
    }

    CZM_FakeWorkspace workspace;
    CZM_TalvoPropertiesUI4 panel {workspace};
    std::vector<std::string> log;
};

TEST_F(PanelTest, NoticesReachTheFiveSelectionSectionsInOrder)
{
    Install({Kind::Hints, Kind::Position, Kind::Text, Kind::EditionInfo, Kind::Document});
    ASSERT_TRUE(panel.CreateSections(nullptr));
    log.clear();
    panel.NotifySelectionChanged();
    panel.NotifyUnitsChanged();
    panel.NotifyCutterChanged();
    const std::vector<std::string> expected {"3update", "7update", "4update", "3units", "7units",
                                             "4units",  "3cutter", "7cutter", "4cutter"};
    EXPECT_EQ(log, expected);
}

TEST_F(PanelTest, EachRefreshReadsTheSelectionAfreshAndSoDoesAnEditBetween)
{
    std::vector<std::uint32_t> seen;
    panel.InstallSection(std::make_unique<SummarySection>(panel, Kind::Appearance, seen));
    panel.InstallSection(std::make_unique<SummarySection>(panel, Kind::Position, seen));
    ASSERT_TRUE(panel.CreateSections(nullptr));
    auto owned = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoObjectShape* shape = owned.get();
    shape->GetPathList().AddRectangle(CZM_Bounds {0, 0, 96, 96});
    ASSERT_TRUE(workspace.PlaceObject(std::move(owned), CZM_PlaceFlags::NoUndo, 0, 0));
    CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
    selection.Clear();
    selection.Add(shape, false, false);

    shape->SetFillColor(0xFF0000FF);
    panel.NotifySelectionChanged();
    shape->SetFillColor(0xFFFF0000);
    panel.NotifySelectionChanged();
    EXPECT_EQ(seen, (std::vector<std::uint32_t> {0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000}));
    // Sections showing their own edits, outside a refresh.
    for (std::uint32_t color : {0xFF00FF00U, 0xFF808080U}) {
        shape->SetFillColor(color);
        EXPECT_EQ(panel.SummaryOf(selection).fillColor.value, color);
    }
}

TEST_F(PanelTest, ASectionWhosePaneIsMissingIsLeftOut)
{
    panel.InstallSection(
        std::make_unique<CZM_TalvoPropertiesSectionUI4>(panel, Kind::Text, "IDD_NO_SUCH", 1, 100));
    ASSERT_TRUE(panel.CreateSections(nullptr));
    EXPECT_EQ(panel.GetSection(Kind::Text), nullptr);
    panel.NotifySelectionChanged();  // and nothing breaks
}

TEST_F(PanelTest, DisablingLeavesTheHintsPaneEnabled)
{
    Install({Kind::Hints, Kind::Position});
    ASSERT_TRUE(panel.CreateSections(nullptr));
    EXPECT_TRUE(panel.EnableSections(false));
    EXPECT_TRUE(panel.GetSection(Kind::Hints)->GetPaneView()->isEnabled());
    EXPECT_FALSE(panel.GetSection(Kind::Position)->GetPaneView()->isEnabled());
    EXPECT_EQ(panel.GetParentWindow(), nullptr);
}

TEST_F(PanelTest, TheSideBarRefreshesASectionBeforeShowingIt)
{
    Install({Kind::EditionInfo, Kind::Layers, Kind::Text});
    QWidget bar;
    bar.resize(36, 600);
    CZM_TalvoPropSideBarUI sideBar(workspace);
    ASSERT_TRUE(sideBar.SetControlRef(&bar));
    ASSERT_TRUE(sideBar.OnAttach());
    ASSERT_TRUE(panel.CreateSections(&sideBar));
    // The first group shows the edition information; it hears of nothing until shown.
    log.clear();
    sideBar.ShowTab(Kind::Layers);
    EXPECT_EQ(log, (std::vector<std::string> {"2hide", "8update", "8show"}));

    // Text comes forward only while it does not share a group with Layers.
    log.clear();
    sideBar.ShowTextTab(true);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(sideBar.GetGroups().SplitAtEntry(sideBar.GetEntry(Kind::Text)));
    log.clear();
    panel.SelectSideBarTab(false);
    EXPECT_TRUE(log.empty());
    sideBar.ShowTab(Kind::EditionInfo);
    log.clear();
    panel.SelectSideBarTab(true);
    EXPECT_EQ(sideBar.GetEntry(Kind::Text).GetGroup()->GetCurrentEntry(), &sideBar.GetEntry(Kind::Text));
    panel.ForgetSideBar();
}

TEST_F(PanelTest, ALayoutRestoresItsGroupsAndIgnoresAMismatchedRecord)
{
    Install({Kind::EditionInfo, Kind::Layers});
    QWidget bar;
    bar.resize(36, 700);
    CZM_TalvoPropSideBarUI sideBar(workspace);
    ASSERT_TRUE(sideBar.SetControlRef(&bar));
    ASSERT_TRUE(sideBar.OnAttach());
    ASSERT_TRUE(panel.CreateSections(&sideBar));
    sideBar.ApplyLayersLayout();
    ASSERT_EQ(sideBar.GetGroups().GetCount(), 2u);

    CZM_WorkspaceLayout saved;
    sideBar.SaveLayout(saved);
    EXPECT_EQ(saved.sectionIds, (std::vector<std::int32_t> {2, 8}));
    sideBar.ApplyDefaultLayout();
    ASSERT_EQ(sideBar.GetGroups().GetCount(), 1u);

    CZM_WorkspaceLayout broken = saved;
    broken.sectionHeights.push_back(40);
    sideBar.RestoreLayout(broken);
    EXPECT_EQ(sideBar.GetGroups().GetCount(), 1u);

    // Kinds that name no entry are skipped; the groups never index past what was made.
    CZM_WorkspaceLayout odd;
    odd.sectionIds = {2, 42, 8, 8};
    odd.sectionHeights = {300, 100, 100, 100};
    sideBar.RestoreLayout(odd);
    EXPECT_EQ(sideBar.GetGroups().GetCount(), 2u);

    sideBar.RestoreLayout(saved);
    CZM_WorkspaceLayout again;
    sideBar.SaveLayout(again);
    EXPECT_EQ(again.sectionIds, saved.sectionIds);
    EXPECT_EQ(again.sectionHeights, saved.sectionHeights);
    panel.ForgetSideBar();
}

TEST_F(PanelTest, TheSideBarSwapsDocumentAndPositionAndMarksNotes)
{
    Install({Kind::Document, Kind::Position, Kind::Layers});
    QWidget bar;
    bar.resize(36, 700);
    CZM_TalvoPropSideBarUI sideBar(workspace);
    ASSERT_TRUE(sideBar.SetControlRef(&bar));
    ASSERT_TRUE(sideBar.OnAttach());
    ASSERT_TRUE(panel.CreateSections(&sideBar));
    sideBar.ShowTab(Kind::Document);
    CZM_TalvoPropertiesGroup& group = *sideBar.GetEntry(Kind::Document).GetGroup();
    sideBar.ShowDocumentOrPositionTab(false);  // something got selected
    EXPECT_EQ(group.GetCurrentEntry(), &sideBar.GetEntry(Kind::Position));
    sideBar.ShowDocumentOrPositionTab(true);  // nothing selected any more
    EXPECT_EQ(group.GetCurrentEntry(), &sideBar.GetEntry(Kind::Document));

    EXPECT_EQ(sideBar.GetEntry(Kind::Document).GetImageIndex(), 0);
    workspace.GetDocument()->GetProjectInfo().notes = CZM_String("Cut on the glossy side");
    sideBar.UpdateDocumentIcon();
    EXPECT_EQ(sideBar.GetEntry(Kind::Document).GetImageIndex(), 1);
    // Any other kind asks for the Document entry.
    sideBar.ShowTab(Kind::Position);
    sideBar.ShowTab(Kind::Handle);
    EXPECT_EQ(group.GetCurrentEntry(), &sideBar.GetEntry(Kind::Document));
    panel.ForgetSideBar();
}

// A switch of section or of the Document icon paints those icons again, and the picture is what a
// whole paint gives; a change of the bar's height paints it whole.
TEST_F(PanelTest, TheSideBarPaintsItsChangedIconsAsAWholePaintShowsThem)
{
    Install({Kind::Document, Kind::Position, Kind::Layers, Kind::Text});
    QWidget bar;
    CZM_TalvoPropSideBarUI sideBar(workspace);
    ASSERT_TRUE(AttachSideBar(sideBar, bar, 700));
    sideBar.ApplyLayersLayout();
    sideBar.ShowTab(Kind::Document);
    sideBar.Redraw();
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"position for a selection", [&] { sideBar.ShowDocumentOrPositionTab(false); }},
        {"the document again", [&] { sideBar.ShowDocumentOrPositionTab(true); }},
        {"notes marked",
         [&] {
             workspace.GetDocument()->GetProjectInfo().notes = CZM_String("Mirror it");
             sideBar.UpdateDocumentIcon();
         }},
        {"the bar made shorter",
         [&] {
             bar.resize(36, 520);
             sideBar.OnBoundsChanged(520);
         }},
        {"position in the shorter bar", [&] { sideBar.ShowDocumentOrPositionTab(false); }},
        {"the text section", [&] { sideBar.ShowTextTab(true); }},
    };
    for (const auto& [name, step] : steps) {
        const QImage before = sideBar.Surface().copy();
        step();
        const QImage shown = sideBar.Surface().copy();
        EXPECT_TRUE(shown != before) << name << ": nothing was painted";
        sideBar.Redraw();
        EXPECT_TRUE(shown == sideBar.Surface()) << name;
    }
    panel.ForgetSideBar();
}

/// Counts the parent changes of the widgets it watches.
struct ParentChanges : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        count += event->type() == QEvent::ParentChange ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

// A switch of tab hides one section and shows the other in their band, without moving their views
// between parents; a view leaves the band with its entry, to another group or with the side bar,
// so that a band's pane never takes a section's view with it when it goes.
TEST_F(PanelTest, ASwitchOfTabKeepsTheViewsInTheirBandUntilTheyLeaveIt)
{
    Install({Kind::Document, Kind::Position, Kind::Layers});
    QWidget bar;
    bar.resize(36, 700);
    QWidget bands;
    bands.resize(240, 700);
    QPointer<QWidget> document;  // the sections' views in their bands: panes or scroll views
    QPointer<QWidget> position;
    std::vector<QPointer<QWidget>> panes;  // the sections' own panes
    ParentChanges changes;
    {
        CZM_TalvoPropSideBarUI sideBar(workspace);
        CZM_TalvoPropertiesParentView parentView(sideBar.GetGroups());
        ASSERT_TRUE(parentView.SetControlRef(&bands));
        ASSERT_TRUE(parentView.OnAttach());
        sideBar.SetParentView(&parentView);
        ASSERT_TRUE(sideBar.SetControlRef(&bar));
        ASSERT_TRUE(sideBar.OnAttach());
        ASSERT_TRUE(panel.CreateSections(&sideBar));
        const auto view = [&sideBar](Kind kind) {
            const CZM_TalvoPropSideBarUI_Entry& entry = sideBar.GetEntry(kind);
            return entry.GetScrollView() != nullptr ? entry.GetScrollView()
                                                    : entry.GetSection()->GetPaneView();
        };
        document = view(Kind::Document);
        position = view(Kind::Position);
        ASSERT_TRUE(document && position);
        for (const Kind kind : {Kind::Document, Kind::Position}) {
            panes.emplace_back(sideBar.GetEntry(kind).GetSection()->GetPaneView());
        }
        sideBar.ShowTab(Kind::Document);
        sideBar.ShowDocumentOrPositionTab(false);
        QWidget* pane = sideBar.GetEntry(Kind::Document).GetGroup()->GetContentPane();
        document->installEventFilter(&changes);
        position->installEventFilter(&changes);
        for (const bool nothingSelected : {true, false, true, false}) {
            sideBar.ShowDocumentOrPositionTab(nothingSelected);
            EXPECT_EQ(document->isVisibleTo(pane), nothingSelected);
            EXPECT_EQ(position->isVisibleTo(pane), !nothingSelected);
        }
        EXPECT_EQ(changes.count, 0);
        EXPECT_EQ(document->parentWidget(), pane);
        EXPECT_EQ(position->parentWidget(), pane);

        ASSERT_TRUE(sideBar.GetGroups().SplitAtEntry(sideBar.GetEntry(Kind::Position)));
        EXPECT_NE(position->parentWidget(), pane);
        EXPECT_EQ(document->parentWidget(), pane);
        panel.ForgetSideBar();
    }
    for (const QPointer<QWidget>& pane : panes) {
        ASSERT_TRUE(pane) << "a band's pane took a section's view with it";
        EXPECT_EQ(pane->parentWidget(), nullptr);
    }
}

}  // namespace
