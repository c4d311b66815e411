// What a user does to one object on a full page, through the real main window: each command is
// given as the menus and keys give it, with the panels' refresh and the undo record it causes, on
// a page that also holds 1,000 or 100,000 small squares. Each iteration does the command, undoes
// it and redoes it, and puts the page back; `do_ms`, `undo_ms` and `redo_ms` are their means.
// The `…SmallGroup` steps act on the target grouped with its partner (the group made before each
// iteration's step and taken apart after it). `BM_OneObjectBesideAGroup…` times a few of them on a
// page whose small squares lie in one group, and `BM_OneObjectInAGroup…` steps on one member of
// that group, or on the group itself where the step takes it apart.
// The knife cuts a strip off the target's top, clear of its partner; split and the node kinds
// take two of its corners, and the node tool's Delete takes them away. Scan to cut places a plain
// photo straightened to the mat, with the mat's corners as the page's registration marks. The
// `…Picture…` steps put a one-inch picture at the back of the page, clear of the squares, before
// each iteration's step and take it away after it; the `Text…` steps type a text there and undo
// the typing after it.
#include "app/full_page_window.h"
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_layers_ui.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "document/tool_data.h"
#include "foundation/images/image.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "imaging/dialogs/scan_cut_dialog.h"
#include "objects/editing/node_selection.h"
#include "objects/object_image.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "properties/position/talvo_properties_section_ui4_pos_size.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using marlo::bench::FullPage;
using marlo::bench::FullPageOf;
using marlo::bench::Milliseconds;

/// A command on the target: `prepare` sets the page up and `cleanup` puts it back (both
/// untimed), `work` is the user's step.
struct Step {
    const char* name;
    std::function<void(FullPage&)> prepare;
    std::function<void(FullPage&)> work;
    bool undoable = true;
    std::function<void(FullPage&)> cleanup = {};
};

void RunStep(benchmark::State& state, const Step& step, marlo::bench::PageShape shape)
{
    FullPage& page = FullPageOf(int(state.range(0)), shape);
    double done = 0;
    double undone = 0;
    double redone = 0;
    for (auto _ : state) {
        step.prepare(page);
        const int position = page.Window().GetUndoManager()->GetPosition();
        double total = Milliseconds([&] { step.work(page); });
        done += total;
        // A window of the step that nobody answered was closed (as Cancel) so the run goes on.
        if (const std::vector<std::string> open = CZM_DialogDriver::TakeWindowsLeftOpen(); !open.empty()) {
            state.SkipWithError(open.front().c_str());
            break;
        }
        // A step that left nothing to undo would have the undo below take back another one.
        if (step.undoable && page.Window().GetUndoManager()->GetPosition() != position + 1) {
            state.SkipWithError("the command left no undo step");
            break;
        }
        if (step.undoable) {
            const double undo = Milliseconds([&] { page.Command(cmd::Undo); });
            const double redo = Milliseconds([&] { page.Command(cmd::Redo); });
            undone += undo;
            redone += redo;
            total += undo + redo;
            page.Command(cmd::Undo);
        }
        if (step.cleanup)
            step.cleanup(page);
        state.SetIterationTime(total / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["do_ms"] = done / n;
    state.counters["undo_ms"] = undone / n;
    state.counters["redo_ms"] = redone / n;
}

void SelectTarget(FullPage& page)
{
    page.SelectOnly(page.Target());
}
void SelectBoth(FullPage& page)
{
    page.SelectOnly(page.Target(), &page.Partner());
}
/// The target with two of its corners picked, as the node tool leaves them.
void SelectCorners(FullPage& page)
{
    SelectTarget(page);
    CZM_TalvoObject& target = page.Target();
    CZM_TalvoPath* path = target.GetPathList().GetPath(0);
    for (int index : {0, 2})
        page.Page().GetSelection().GetNodeSelection().ToggleNode(&target, path->GetNode(index), path,
                                                                 CZM_NodeToggle::Add);
}
/// Runs a command whose window opens, and closes it with OK.
std::function<void(FullPage&)> RunWindow(std::uint32_t command)
{
    return [command](FullPage& page) {
        CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(FourCharCode("ok  ")); });
        page.Command(command);
    };
}
/// A transform window of the Object menu given values: its kind chosen in its list, its fields
/// typed, Apply pressed to preview them, then OK.
struct TransformFields {
    std::uint32_t command;
    const char* kindList;
    int kind;
    std::vector<std::pair<const char*, const char*>> fields;
    const char* apply;
};
std::function<void(FullPage&)> TransformInWindow(TransformFields window)
{
    return [window](FullPage& page) {
        CZM_DialogDriver::WhenModalOpens([&window](CZM_DialogDriver& d) {
            (void)d.Choose(FourCharCodeFromText(window.kindList), window.kind);
            for (const auto& [field, text] : window.fields)
                (void)d.Type(FourCharCodeFromText(field), text);
            (void)d.Click(FourCharCodeFromText(window.apply));
            (void)d.Click(FourCharCode("ok  "));
        });
        page.Command(window.command);
    };
}
std::function<void(FullPage&)> Run(std::uint32_t command)
{
    return [command](FullPage& page) { page.Command(command); };
}

/// The node tool over the target with two of its corners picked.
void PickCornersWithTheNodeTool(FullPage& page)
{
    page.Window().SelectToolById(CZM_ToolKind::ArrowNode);
    FullPage::Settle();
    SelectCorners(page);
}
void ChooseTheArrow(FullPage& page)
{
    page.Window().SelectToolById(CZM_ToolKind::Arrow);
    FullPage::Settle();
}

/// A small plain photo of the mat, written once.
const std::filesystem::path& MatPhoto()
{
    static const marlo::test::TempDir folder;
    static const std::filesystem::path path = [] {
        const std::filesystem::path written = folder / "mat.png";
        CZM_Image photo;
        if (!photo.Create(400, 400, 24))
            return std::filesystem::path();
        photo.Fill(0xFFC0D0E0);
        return photo.SavePng(written) ? written : std::filesystem::path();
    }();
    return path;
}
/// Scan to cut with the photo chosen, the marks step skipped, OK.
void PlaceScan(FullPage& page)
{
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        auto* wizard = dynamic_cast<CZM_TalvoScanCutDialog*>(CZM_Dialog::FromRootWidget(d.Window()));
        if (wizard == nullptr || !wizard->ChooseSourcePicture(MatPhoto())) {
            d.Click(FourCharCode("not!"));
            return;
        }
        d.Click(FourCharCode("cMrk"));
        d.Click(FourCharCode("ok  "));
    });
    page.Command(cmd::ScanToCut);
}

/// The picture the `…Picture…` steps lay at the back of the page, or null.
CZM_TalvoObject* gPicture = nullptr;
/// A one-inch picture of 300 pixels laid at the back of the page, right of the large squares and
/// clear of the small ones, the view drawn again (untimed).
void LayAPictureAtTheBack(FullPage& page)
{
    CZM_Image pixels;
    if (!pixels.Create(300, 300, 24))
        return;
    pixels.Fill(0xFF406080);
    auto picture = std::make_unique<CZM_TalvoObjectImage>();
    if (!picture->SetImage(pixels, CZM_SetImageFlags::Store))
        return;
    gPicture = picture.get();
    if (!page.Page().AddLayer(std::move(picture), CZM_LayerFlags::None, nullptr)) {
        gPicture = nullptr;
        return;
    }
    (void)gPicture->SetPosition(6.0, 0.3);
    (void)gPicture->SetSize(1.0, 1.0);
    gPicture->SendToBack();
    page.Window().RedrawCanvas(false);
    FullPage::Settle();
}
/// Takes away the picture at the back of the page, as the page now holds it: the undo of a picture
/// window puts a copy read from its step in the laid picture's place and frees that one, so a
/// delete through gPicture would read freed memory.
void TakeThePictureAway(FullPage& page)
{
    CZM_TalvoObject& back = *page.Page().GetRoot().GetChild(0);
    if (gPicture != nullptr && back.GetKind() == CZM_ObjectKind::Image)
        (void)page.Page().DeleteLayer(&back, nullptr);
    gPicture = nullptr;
    page.Window().RedrawCanvas(false);
    FullPage::Settle();
}

/// The picture laid at the back and selected alone.
void SelectAPicture(FullPage& page)
{
    LayAPictureAtTheBack(page);
    if (gPicture != nullptr)
        page.SelectOnly(*gPicture);
}
void EraserOverAPicture(FullPage& page)
{
    LayAPictureAtTheBack(page);
    page.Page().GetSelection().Clear();
    page.Window().SelectToolById(CZM_ToolKind::Erase);
    FullPage::Settle();
}
/// The eraser dragged across the right half of the picture, halfway down.
void EraseAcrossThePicture(FullPage& page)
{
    const CZM_TalvoObject& picture = *page.Page().GetRoot().GetChild(0);
    const double y = picture.GetTop() + picture.GetHeight() / 2;
    page.Drag(picture.GetLeft() + picture.GetWidth() * 0.3, y, picture.GetLeft() + picture.GetWidth() * 0.8,
              y);
}
/// The tool chosen with nothing selected (untimed).
std::function<void(FullPage&)> ChooseWithNothingSelected(CZM_ToolKind tool)
{
    return [tool](FullPage& page) {
        page.Page().GetSelection().Clear();
        page.Window().SelectToolById(tool);
        FullPage::Settle();
    };
}
/// A drag from a quarter inch left of the target to a quarter inch right of it, `down` of its
/// height below its top.
std::function<void(FullPage&)> DragAcrossTheTarget(double down)
{
    return [down](FullPage& page) {
        const CZM_TalvoObject& target = page.Target();
        const double y = target.GetTop() + target.GetHeight() * down;
        const double margin = 0.25;
        page.Drag(target.GetLeft() - margin, y, target.GetLeft() + target.GetWidth() + margin, y);
    };
}
void PutTheEraserAway(FullPage& page)
{
    page.Window().SelectToolById(CZM_ToolKind::Arrow);
    FullPage::Settle();
    TakeThePictureAway(page);
}
/// Where the undo stack stood before LayAText typed its text.
int gBeforeTheText = 0;
/// A text typed right of the large squares, clear of the small ones, and selected with the arrow,
/// the text section showing it (untimed); TakeTheTextAway undoes the typing.
void LayAText(FullPage& page)
{
    gBeforeTheText = page.Window().GetUndoManager()->GetPosition();
    page.Window().SelectToolById(CZM_ToolKind::Text);
    FullPage::Settle();
    page.ClickAt(3.0, 1.2);
    for (const char letter : {'t', 'e', 'x', 't'})
        page.TypeLetter(letter);
    CZM_TalvoObject* text = page.Page().GetSingleSelectedObject();
    page.Window().SelectToolById(CZM_ToolKind::Arrow);
    FullPage::Settle();
    if (text != nullptr)
        page.SelectOnly(*text);
    page.Window().GetPropertiesUI()->GetSection(CZM_PropertiesEntryKind::Text)->UpdateFromSelection();
}
/// LayAText's text with the text tool typing into it, a space typed last: the next letter's step
/// is its own, where a letter straight after another joins its word's step.
void TypeAText(FullPage& page)
{
    LayAText(page);
    CZM_TalvoObject* text = page.Page().GetSingleSelectedObject();
    page.Window().SelectToolById(CZM_ToolKind::Text);
    FullPage::Settle();
    if (text != nullptr)
        page.ClickAt(text->GetLeft() + text->GetWidth() / 2, text->GetTop() + text->GetHeight() / 2);
    page.TypeLetter(' ');
}
/// LayAText's text grouped with the square beneath it in the stack, and typed into as TypeAText
/// types into it, the text tool's click on it inside the group.
void TypeATextInAGroup(FullPage& page)
{
    LayAText(page);
    CZM_TalvoObject* text = page.Page().GetSingleSelectedObject();
    const CZM_TalvoObject& root = page.Page().GetRoot();
    if (text == nullptr || root.GetChildCount() < 2)
        return;
    page.SelectOnly(*text, root.GetChild(root.GetChildCount() - 2));
    page.Command(cmd::Group);
    page.Window().SelectToolById(CZM_ToolKind::Text);
    FullPage::Settle();
    page.ClickAt(text->GetLeft() + text->GetWidth() / 2, text->GetTop() + text->GetHeight() / 2);
    page.TypeLetter(' ');
}
/// The text tool has typed a letter into the text, the edit still open.
std::function<void(FullPage&)> WithALetterTyped(void (*typeInto)(FullPage&))
{
    return [typeInto](FullPage& page) {
        typeInto(page);
        page.TypeLetter('s');
    };
}
void TakeTheTextAway(FullPage& page)
{
    CZM_UndoManager_Talvo& undo = *page.Window().GetUndoManager();
    while (undo.GetPosition() > gBeforeTheText && undo.CanUndo())
        page.Command(cmd::Undo);
}

constexpr int kRow = CZM_TalvoControlLayersUI::kRowHeight;

CZM_TalvoControlLayers& LayersList(FullPage& page)
{
    return *page.Window().GetLayersControl()->GetLayersList();
}
/// The target's row (the second, below the partner's) dragged by its name below the next row,
/// at the top level, as the list's view hands the pointer to the list.
void DragTargetRowDown(FullPage& page)
{
    CZM_TalvoControlLayers& list = LayersList(page);
    (void)list.OnMouseDown(200, kRow + kRow / 2, 0);
    list.OnMouseDragged(200, 2 * kRow + kRow / 2);
    list.OnMouseDragged(90, 3 * kRow - 3);
    list.OnMouseUp(90, 3 * kRow - 3, 0);
    FullPage::Settle();
}
/// A click on the target row's colour swatch, the colour picker answering a new colour.
void PickTargetColour(FullPage& page)
{
    CZM_TalvoControlLayers& list = LayersList(page);
    static std::uint32_t colour = 0x102030;
    colour ^= 0x00FF00;
    list.SetColorPicker([](std::uint32_t) { return std::optional<std::uint32_t>(colour); });
    (void)list.OnMouseDown(48, kRow + kRow / 2, 0);
    list.OnMouseUp(48, kRow + kRow / 2, 0);
    FullPage::Settle();
}

CZM_TalvoPropertiesSectionUI4PosSize& PositionSection(FullPage& page)
{
    return *page.Window().GetPropertiesUI()->GetSectionAs<CZM_TalvoPropertiesSectionUI4PosSize>(
        CZM_PropertiesEntryKind::Position);
}
/// The target selected and the position section showing it.
void SelectTargetInThePositionSection(FullPage& page)
{
    SelectTarget(page);
    PositionSection(page).UpdateFromSelection();
}
/// A value typed into a field of the position section, and Enter.
std::function<void(FullPage&)>
TypeIntoPosition(CZM_ControlEditBoxMeasure& (CZM_TalvoPropertiesSectionUI4PosSize::*field)(),
                 std::string_view value)
{
    return [field, value](FullPage& page) {
        CZM_TalvoPropertiesSectionUI4PosSize& section = PositionSection(page);
        CZM_ControlEditBoxMeasure& box = (section.*field)();
        (void)CZM_DialogDriver(section).Type(box.GetSignature(), value);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box.GetWidget(), &press);
        QApplication::sendEvent(box.GetWidget(), &release);
        FullPage::Settle();
    };
}

/// A choice in a drop list, a click on a button or a tick box, of a section of the properties
/// panel, the target selected and the section showing it.
std::function<void(FullPage&)> InSection(CZM_PropertiesEntryKind kind,
                                         std::function<void(CZM_DialogDriver&)> control)
{
    return [kind, control](FullPage& page) {
        CZM_DialogDriver driver(*page.Window().GetPropertiesUI()->GetSection(kind));
        control(driver);
        FullPage::Settle();
    };
}
std::function<void(FullPage&)> ChooseInSection(CZM_PropertiesEntryKind kind, std::uint32_t list, int item)
{
    return InSection(kind, [list, item](CZM_DialogDriver& d) { (void)d.Choose(list, item); });
}
std::function<void(FullPage&)> ClickInSection(CZM_PropertiesEntryKind kind, std::uint32_t control)
{
    return InSection(kind, [control](CZM_DialogDriver& d) { (void)d.Click(control); });
}
void SelectTargetInTheSections(FullPage& page)
{
    SelectTarget(page);
    for (CZM_PropertiesEntryKind kind : {CZM_PropertiesEntryKind::Appearance, CZM_PropertiesEntryKind::Style})
        page.Window().GetPropertiesUI()->GetSection(kind)->UpdateFromSelection();
}

/// The object pressed at its centre and dragged 0.3 inch right and 0.2 down.
void DragObject(FullPage& page, const CZM_TalvoObject& target)
{
    const double x = target.GetLeft() + target.GetWidth() / 2;
    const double y = target.GetTop() + target.GetHeight() / 2;
    page.Drag(x, y, x + 0.3, y + 0.2);
}
void DragTarget(FullPage& page)
{
    DragObject(page, page.Target());
}
/// The selection pressed at its centre and dragged as DragObject drags an object.
void DragSelection(FullPage& page)
{
    const CZM_CornerRect box = page.Page().GetSelection().GetBoundsInUnits();
    const double x = (box.x1 + box.x2) / 2 / marlo::bench::kInch;
    const double y = (box.y1 + box.y2) / 2 / marlo::bench::kInch;
    page.Drag(x, y, x + 0.3, y + 0.2);
}
void GroupBoth(FullPage& page)
{
    SelectBoth(page);
    page.Command(cmd::Group);
}
/// Rhinestones laid on the partner through their window, and the target selected.
void StonesOnThePartner(FullPage& page)
{
    page.SelectOnly(page.Partner());
    RunWindow(cmd::Rhinestone)(page);
    SelectTarget(page);
    FullPage::Settle();
}
/// The target of the drags after a change of the page's list, taken before the change moves its
/// place in the list.
CZM_TalvoObject* gTargetBeforeTheChange = nullptr;
void DragTargetAsBeforeTheChange(FullPage& page)
{
    DragObject(page, *gTargetBeforeTheChange);
}

const Step kSteps[] = {
    {"Click", [](FullPage& page) { page.Page().GetSelection().Clear(); },
     [](FullPage& page) { page.Click(page.Target()); }, false},
    // On the mat above the small squares, beside the large ones, the target selected: the selection
    // goes.
    {"ClickBeside", SelectTarget, [](FullPage& page) { page.ClickAt(3.0, 1.0); }, false},
    {"Nudge", SelectTarget, [](FullPage& page) { page.Key(Qt::Key_Right); }},
    {"Drag", SelectTarget, DragTarget},
    // The first drag after the page's list of objects changed: a small square pasted on top, or
    // the first one deleted; each put back (untimed) before the next.
    {"DragAfterPaste",
     [](FullPage& page) {
         gTargetBeforeTheChange = &page.Target();
         page.SelectOnly(*page.Page().GetRoot().GetChild(0));
         page.Command(cmd::Copy);
         page.Command(cmd::Paste);
         page.SelectOnly(*gTargetBeforeTheChange);
     },
     DragTargetAsBeforeTheChange, true, Run(cmd::Undo)},
    {"DragAfterDelete",
     [](FullPage& page) {
         gTargetBeforeTheChange = &page.Target();
         page.SelectOnly(*page.Page().GetRoot().GetChild(0));
         page.Command(cmd::Delete);
         page.SelectOnly(*gTargetBeforeTheChange);
     },
     DragTargetAsBeforeTheChange, true, Run(cmd::Undo)},
    // The target and its partner in a group of their own, selected.
    {"NudgeSmallGroup", GroupBoth, [](FullPage& page) { page.Key(Qt::Key_Right); }, true, Run(cmd::Undo)},
    {"DragSmallGroup", GroupBoth, DragSelection, true, Run(cmd::Undo)},
    {"Flip", SelectTarget, Run(cmd::FlipHorizontal)},
    {"PositionX", SelectTargetInThePositionSection,
     TypeIntoPosition(&CZM_TalvoPropertiesSectionUI4PosSize::GetXBox, "5.125")},
    {"Width", SelectTargetInThePositionSection,
     TypeIntoPosition(&CZM_TalvoPropertiesSectionUI4PosSize::GetWidthBox, "0.777")},
    {"Duplicate", SelectTarget, RunWindow(cmd::Duplicate)},
    {"Copy", SelectTarget, Run(cmd::Copy), false},
    {"Paste",
     [](FullPage& page) {
         SelectTarget(page);
         page.Command(cmd::Copy);
     },
     Run(cmd::Paste)},
    {"Cut", SelectTarget, Run(cmd::Cut)},
    {"Delete", SelectTarget, Run(cmd::Delete)},
    {"Group", SelectBoth, Run(cmd::Group)},
    {"Ungroup",
     [](FullPage& page) {
         SelectBoth(page);
         page.Command(cmd::Group);
     },
     Run(cmd::Ungroup), true, Run(cmd::Undo)},
    {"Weld", SelectBoth, Run(cmd::Union)},
    {"SendToBack", SelectTarget, Run(cmd::SendToBack)},
    {"BringToFront", SelectTarget, Run(cmd::BringToFront)},
    {"Lock", SelectTarget, Run(cmd::LockSelected)},
    {"Hide", SelectTarget, Run(cmd::HideSelected)},
    {"LayersMove", SelectTarget, DragTargetRowDown},
    {"LayersDuplicate", SelectTarget, Run(cmd::LayerDuplicate)},
    {"LayerColour", SelectTarget, PickTargetColour},
    {"SplitPath", SelectCorners, Run(cmd::SplitPath)},
    {"NodesToSmooth", SelectCorners, Run(cmd::NodesToSmooth)},
    {"DeleteNodes", PickCornersWithTheNodeTool, [](FullPage& page) { page.Key(Qt::Key_Delete); }, true,
     ChooseTheArrow},
    {"ScanCutPlace", SelectTarget, PlaceScan},
    {"PasteFill",
     [](FullPage& page) {
         SelectTarget(page);
         page.Command(cmd::Copy);
     },
     Run(cmd::PasteFill)},
    // The appearance section's fill kind (none), line style (the third), round joins; the style
    // section's cut type (the second) and its weld tick box.
    {"FillKind", SelectTargetInTheSections,
     ChooseInSection(CZM_PropertiesEntryKind::Appearance, FourCharCode("mFil"), 0)},
    {"LineStyle", SelectTargetInTheSections,
     ChooseInSection(CZM_PropertiesEntryKind::Appearance, FourCharCode("mLns"), 2)},
    {"RoundJoins", SelectTargetInTheSections,
     ClickInSection(CZM_PropertiesEntryKind::Appearance, FourCharCode("bJnr"))},
    {"CutType", SelectTargetInTheSections,
     ChooseInSection(CZM_PropertiesEntryKind::Style, FourCharCode("mEcd"), 1)},
    {"WeldTick", SelectTargetInTheSections,
     ClickInSection(CZM_PropertiesEntryKind::Style, FourCharCode("cWld"))},
    // The style section's shadow (its second style).
    {"Shadow", SelectTargetInTheSections,
     ChooseInSection(CZM_PropertiesEntryKind::Style, FourCharCode("mSty"), 1)},
    // The decorations of the Effects menu, each window closed with OK at its defaults.
    {"LineFill", SelectTarget, RunWindow(cmd::LineFill)},
    {"Rhinestones", SelectTarget, RunWindow(cmd::Rhinestone)},
    {"Lattice", SelectTarget, RunWindow(cmd::Lattice)},
    {"Pierce", SelectTarget, RunWindow(cmd::Pierce)},
    // A nudge and a drag of the target while its partner holds rhinestones, laid (untimed) before
    // each and taken back after it.
    {"NudgeBesideStones", StonesOnThePartner, [](FullPage& page) { page.Key(Qt::Key_Right); }, true,
     Run(cmd::Undo)},
    {"DragBesideStones", StonesOnThePartner, DragTarget, true, Run(cmd::Undo)},
    // On the closed square these change nothing, and leave no step.
    {"Close", SelectTarget, Run(cmd::ClosePath), false},
    {"Join", SelectTarget, Run(cmd::JoinPaths), false},
    {"SeparateEnds", SelectTarget, Run(cmd::SeparatePathEnds), false},
    {"Offset", SelectTarget, RunWindow(cmd::Offset)},
    // The target nudged beside a picture, and the picture itself nudged.
    {"NudgeBesideAPicture",
     [](FullPage& page) {
         LayAPictureAtTheBack(page);
         SelectTarget(page);
     },
     [](FullPage& page) { page.Key(Qt::Key_Right); }, true, TakeThePictureAway},
    {"NudgeAPicture",
     [](FullPage& page) {
         LayAPictureAtTheBack(page);
         page.SelectOnly(*gPicture);
     },
     [](FullPage& page) { page.Key(Qt::Key_Right); }, true, TakeThePictureAway},
    // The picture windows on the picture selected alone, each closed with OK at its defaults.
    {"PictureBlackWhite", SelectAPicture, RunWindow(cmd::ImageBlackWhite), true, TakeThePictureAway},
    {"PictureGrayscale", SelectAPicture, RunWindow(cmd::ImageGrayscale), true, TakeThePictureAway},
    {"PictureHalftone", SelectAPicture, RunWindow(cmd::ImageHalftone), true, TakeThePictureAway},
    {"PictureBrightness", SelectAPicture, RunWindow(cmd::ImageBrightness), true, TakeThePictureAway},
    // The eraser leaves a picture whole: its drag across one changes nothing and leaves no step.
    {"PictureEraser", EraserOverAPicture, EraseAcrossThePicture, false, PutTheEraserAway},
    // A text made bold in the text section, and given a size from the Text menu.
    {"TextBold", LayAText, ClickInSection(CZM_PropertiesEntryKind::Text, FourCharCode("bTbl")), true,
     TakeTheTextAway},
    {"TextSize", LayAText, Run(cmd::FontSize2In), true, TakeTheTextAway},
    // A letter typed into the text with the text tool.
    {"TextTypeLetter", TypeAText, [](FullPage& page) { page.TypeLetter('s'); }, true,
     [](FullPage& page) {
         ChooseTheArrow(page);
         TakeTheTextAway(page);
     }},
    // The same in a text grouped with a square; and the end of the edit, the arrow chosen after
    // the letter, in either text.
    {"TextTypeLetterInAGroup", TypeATextInAGroup, [](FullPage& page) { page.TypeLetter('s'); }, true,
     [](FullPage& page) {
         ChooseTheArrow(page);
         TakeTheTextAway(page);
     }},
    {"TextEndEdit", WithALetterTyped(TypeAText), ChooseTheArrow, false, TakeTheTextAway},
    {"TextEndEditInAGroup", WithALetterTyped(TypeATextInAGroup), ChooseTheArrow, false, TakeTheTextAway},
    {"LayersNewFolder", SelectTarget, Run(cmd::LayerNewFolder)},
    // OK with the values the window shows: nothing changes, no step.
    {"LayerProperties", SelectTarget, RunWindow(cmd::LayerProperties), false},
    {"Tiling", SelectTarget, RunWindow(cmd::Tiling), false},
    // The transform windows: a move by an offset, a turn, and a scale to a size, each previewed.
    {"MoveWindow", SelectTarget,
     TransformInWindow({cmd::Move, "mOmt", 1, {{"eOmx", "0.3"}, {"eOmy", "0.2"}}, "bOma"})},
    {"RotateWindow", SelectTarget, TransformInWindow({cmd::Rotate, "mOrt", 0, {{"eOra", "37"}}, "bOra"})},
    {"ScaleWindow", SelectTarget,
     TransformInWindow({cmd::Scale, "mOst", 0, {{"eOsw", "1.25"}, {"eOsh", "1.25"}}, "bOsa"})},
    {"Wave", SelectTarget, RunWindow(cmd::Wave)},
    {"Knife", ChooseWithNothingSelected(CZM_ToolKind::Cut), DragAcrossTheTarget(1.0 / 8), true,
     ChooseTheArrow},
    // The eraser dragged across the target, cutting it in two.
    {"Eraser", ChooseWithNothingSelected(CZM_ToolKind::Erase), DragAcrossTheTarget(1.0 / 2), true,
     ChooseTheArrow},
};

/// The steps also timed on a page whose squares lie in one group beside the target.
constexpr std::string_view kInGroup[] = {"Nudge", "Flip", "Delete", "Paste", "SendToBack"};

/// The group that holds the small squares on a page of PageShape::OneGroup, and one square in the
/// middle of it.
CZM_TalvoObject& TheGroup(FullPage& page)
{
    return *page.Page().GetRoot().GetChild(0);
}
CZM_TalvoObject& AMember(FullPage& page)
{
    CZM_TalvoObject& group = TheGroup(page);
    return *group.GetChild(group.GetChildCount() / 2);
}
void SelectAMember(FullPage& page)
{
    page.SelectOnly(AMember(page));
}
/// The member selected with two of its corners picked, as the node tool leaves them.
void SelectMemberCorners(FullPage& page)
{
    SelectAMember(page);
    CZM_TalvoObject& member = AMember(page);
    CZM_TalvoPath* path = member.GetPathList().GetPath(0);
    for (int index : {0, 2})
        page.Page().GetSelection().GetNodeSelection().ToggleNode(&member, path->GetNode(index), path,
                                                                 CZM_NodeToggle::Add);
}
void PickMemberCornersWithTheNodeTool(FullPage& page)
{
    page.Window().SelectToolById(CZM_ToolKind::ArrowNode);
    FullPage::Settle();
    SelectMemberCorners(page);
}
void SelectMemberInTheSections(FullPage& page)
{
    SelectAMember(page);
    page.Window().GetPropertiesUI()->GetSection(CZM_PropertiesEntryKind::Appearance)->UpdateFromSelection();
}

/// The member and the one above it in the group, selected.
void SelectTwoMembers(FullPage& page)
{
    CZM_TalvoObject& group = TheGroup(page);
    const int middle = group.GetChildCount() / 2;
    page.SelectOnly(*group.GetChild(middle), group.GetChild(middle + 1));
}
/// The node tool chosen with nothing selected: its click on a member selects that member.
void NodeToolWithNothingSelected(FullPage& page)
{
    page.Page().GetSelection().Clear();
    page.Window().SelectToolById(CZM_ToolKind::ArrowNode);
    FullPage::Settle();
}
/// The group's row opened in the Layers panel with nothing selected (untimed): its members' rows
/// follow its own, the front-most first.
void OpenTheGroupsRow(FullPage& page)
{
    page.Page().GetSelection().Clear();
    (void)page.Window().OnSelectionChanged(&page.Page().GetSelection(), 0);
    TheGroup(page).SetExpanded(true);
    LayersList(page).Refresh(true);
    FullPage::Settle();
}
void CloseTheGroupsRow(FullPage& page)
{
    TheGroup(page).SetExpanded(false);
    LayersList(page).Refresh(true);
    FullPage::Settle();
}
/// A click on the name of the group's front-most member in the Layers panel: the row below the
/// group's, which is below the partner's and the target's.
void ClickTheFirstMembersRow(FullPage& page)
{
    CZM_TalvoControlLayers& list = LayersList(page);
    const int y = 3 * kRow + kRow / 2;
    (void)list.OnMouseDown(200, y, 0);
    list.OnMouseUp(200, y, 0);
    FullPage::Settle();
}
/// LayAText's text put into the group through the Layers panel, on top of its members, and typed
/// into as TypeAText types into it.
void TypeATextInTheGroup(FullPage& page)
{
    LayAText(page);
    CZM_TalvoObject* text = page.Page().GetSingleSelectedObject();
    CZM_TalvoControlLayers& list = LayersList(page);
    int row = 0;
    while (row < list.GetRowCount() && list.GetRowAt(row) != &TheGroup(page))
        ++row;
    if (text == nullptr || !list.MoveIntoRow(row))
        return;
    FullPage::Settle();
    page.Window().SelectToolById(CZM_ToolKind::Text);
    FullPage::Settle();
    page.ClickAt(text->GetLeft() + text->GetWidth() / 2, text->GetTop() + text->GetHeight() / 2);
    page.TypeLetter(' ');
}
/// The layer window given a new name, and OK.
void RenameInTheLayerWindow(FullPage& page)
{
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        (void)d.Type(FourCharCode("eLpn"), "Renamed");
        d.Click(FourCharCode("ok  "));
    });
    page.Command(cmd::LayerProperties);
}

/// Steps on a member of the page's one group of small squares (the group selected for the last
/// two), each a step on one object that the group holds.
const Step kMemberSteps[] = {
    {"Nudge", SelectAMember, [](FullPage& page) { page.Key(Qt::Key_Right); }},
    {"Flip", SelectAMember, Run(cmd::FlipHorizontal)},
    // The node tool's nudge of the two picked corners, and their kind made smooth.
    {"NodeNudge", PickMemberCornersWithTheNodeTool, [](FullPage& page) { page.Key(Qt::Key_Right); }, true,
     ChooseTheArrow},
    {"NodesToSmooth", SelectMemberCorners, Run(cmd::NodesToSmooth)},
    {"FillKind", SelectMemberInTheSections,
     ChooseInSection(CZM_PropertiesEntryKind::Appearance, FourCharCode("mFil"), 0)},
    {"ConvertToPath", [](FullPage& page) { page.SelectOnly(TheGroup(page)); }, Run(cmd::ConvertToPath)},
    {"Ungroup", [](FullPage& page) { page.SelectOnly(TheGroup(page)); }, Run(cmd::Ungroup)},
    {"Delete", SelectAMember, Run(cmd::Delete)},
    {"Cut", SelectAMember, Run(cmd::Cut)},
    {"Copy", SelectAMember, Run(cmd::Copy), false},
    // Pasted onto the page with the member still selected.
    {"Paste",
     [](FullPage& page) {
         SelectAMember(page);
         page.Command(cmd::Copy);
     },
     Run(cmd::Paste)},
    {"Duplicate", SelectAMember, RunWindow(cmd::Duplicate)},
    {"Lock", SelectAMember, Run(cmd::LockSelected)},
    {"Hide", SelectAMember, Run(cmd::HideSelected)},
    // Within the group.
    {"BringToFront", SelectAMember, Run(cmd::BringToFront)},
    {"SendToBack", SelectAMember, Run(cmd::SendToBack)},
    // The node tool's click, and a click on the member's row of the Layers panel, each selecting
    // the member alone.
    {"NodeToolClick", NodeToolWithNothingSelected, [](FullPage& page) { page.Click(AMember(page)); }, false,
     ChooseTheArrow},
    {"LayersSelect", OpenTheGroupsRow, ClickTheFirstMembersRow, false, CloseTheGroupsRow},
    {"Rename", SelectAMember, RenameInTheLayerWindow},
    // A letter typed into a text that is a member of the group.
    {"TextTypeLetter", TypeATextInTheGroup, [](FullPage& page) { page.TypeLetter('s'); }, true,
     [](FullPage& page) {
         ChooseTheArrow(page);
         TakeTheTextAway(page);
     }},
    {"Weld", SelectTwoMembers, Run(cmd::Union)},
};

const bool kRegistered = [] {
    using marlo::bench::PageShape;
    const auto add = [](const std::string& name, const Step& step, PageShape shape) {
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&step, shape](benchmark::State& state) { RunStep(state, step, shape); })
            ->Arg(1000)
            ->Arg(100000)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    for (const Step& step : kSteps)
        add(std::string("BM_OneObject") + step.name, step, PageShape::Flat);
    for (const Step& step : kSteps)
        if (std::find(std::begin(kInGroup), std::end(kInGroup), step.name) != std::end(kInGroup))
            add(std::string("BM_OneObjectBesideAGroup") + step.name, step, PageShape::OneGroup);
    for (const Step& step : kMemberSteps)
        add(std::string("BM_OneObjectInAGroup") + step.name, step, PageShape::OneGroup);
    return true;
}();

}  // namespace
