// Seeded sequences of user edits through the real main window, on a page of every kind of object
// (shapes, groups, groups of groups, compound shapes, texts, pictures, locked and hidden ones):
// every undo and redo gives back the saved project of its place in the history, undoing everything
// gives back the start and redoing everything the end, and the recovery files, read back at the
// sampled steps, hold the project a save would write. Projects are compared as they open again,
// the selection and where a container's matrix stands aside. A failing sequence is shrunk to the
// shortest one that still fails and printed with its seed.
//
// MARLO_UNDO_SEQUENCES (how many), MARLO_UNDO_SEED (the first seed), MARLO_UNDO_OBJECTS (the
// page's size, up to 10,000 and more) and MARLO_UNDO_EDITS (each sequence's length, at most 40)
// replace the short defaults, for a longer run by hand; MARLO_UNDO_VERBOSE prints each edit with
// the history's place before and after it.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/editing/node_selection.h"
#include "objects/groups/object_group.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using marlo::test::EditingWindow;

long EnvironmentNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (end != nullptr && *end == '\0' && value > 0) ? value : fallback;
}

/// What the user does. `a` and `b` pick among what the page holds at that moment, so that a
/// sequence with edits taken out still means something.
enum class Kind {
    Select,
    SelectTwo,
    SelectInGroup,
    SelectAll,
    Nudge,
    Drag,
    Scale,
    Rotate,
    Flip,
    Duplicate,
    CopyPaste,
    Group,
    Ungroup,
    Weld,
    Arrange,
    Align,
    Delete,
    Type,
    NodeEdit,
    Lock,
    Hide,
    ShowAndUnlockAll,
    Undo,
    Redo,
    CheckRecovery,
};
constexpr const char* kKindNames[] = {
    "Select",           "SelectTwo", "SelectInGroup", "SelectAll",     "Nudge",    "Drag",    "Scale",
    "Rotate",           "Flip",      "Duplicate",     "CopyPaste",     "Group",    "Ungroup", "Weld",
    "Arrange",          "Align",     "Delete",        "Type",          "NodeEdit", "Lock",    "Hide",
    "ShowAndUnlockAll", "Undo",      "Redo",          "CheckRecovery",
};
constexpr int kKinds = static_cast<int>(std::size(kKindNames));

struct Edit {
    Kind kind;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
};

std::string Describe(const Edit& edit)
{
    return std::string("{Kind::") + kKindNames[static_cast<int>(edit.kind)] + ", " + std::to_string(edit.a)
        + ", " + std::to_string(edit.b) + "}";
}

std::vector<Edit> RandomEdits(std::uint64_t seed, int count)
{
    std::mt19937_64 random(seed);
    // Selections come often, as they do, so that the edits after them have something to act on.
    const int weights[kKinds] = {6, 3, 2, 1, 3, 3, 1, 1, 2, 1, 2, 2, 2, 1, 2, 2, 2, 2, 2, 1, 1, 1, 4, 2, 1};
    std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
    std::vector<Edit> edits;
    for (int i = 0; i < count; ++i)
        edits.push_back({static_cast<Kind>(pick(random)), static_cast<std::uint32_t>(random() % 100000),
                         static_cast<std::uint32_t>(random() % 100000)});
    edits.push_back({Kind::CheckRecovery});
    return edits;
}

/// The text with every value of the attribute taken out.
std::string WithoutAttribute(const std::string& form, std::string_view name)
{
    const std::string key = " " + std::string(name) + "=\"";
    std::string out;
    out.reserve(form.size());
    std::size_t at = 0;
    for (std::size_t found = form.find(key); found != std::string::npos; found = form.find(key, at)) {
        out.append(form, at, found - at);
        const std::size_t close = form.find('"', found + key.size());
        at = close == std::string::npos ? form.size() : close + 1;
    }
    out.append(form, at);
    return out;
}

/// The project's saved form without what is selected: a selection change is no step, and an
/// undo gives back the selection of just before its step.
std::string WithoutSelection(const std::string& form)
{
    std::string out = WithoutAttribute(form, "selected");
    for (std::size_t list = out.find("<selection>"); list != std::string::npos;
         list = out.find("<selection>", list + 1)) {
        const std::size_t end = out.find("</selection>", list);
        out.erase(list, end == std::string::npos ? std::string::npos : end + 12 - list);
    }
    return out;
}

/// Whether the two forms are the same text but for numbers with a fraction that differ in their
/// last bits: a matrix composed in another order, or a point mapped there and back, may come out
/// a hair (1e-12 inch) apart. Whole numbers (ids, counts, colours) are the same or not.
bool NearlySame(std::string_view expected, std::string_view actual)
{
    const auto isNumberStart = [](std::string_view text, std::size_t at) {
        return at < text.size()
            && (std::isdigit(static_cast<unsigned char>(text[at])) != 0 || text[at] == '-');
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < expected.size() && j < actual.size()) {
        if (!isNumberStart(expected, i) || !isNumberStart(actual, j)) {
            if (expected[i++] != actual[j++])
                return false;
            continue;
        }
        const std::string left(expected.substr(i, expected.find_first_not_of("0123456789.-+e", i) - i));
        const std::string right(actual.substr(j, actual.find_first_not_of("0123456789.-+e", j) - j));
        i += left.size();
        j += right.size();
        if (left == right)
            continue;
        // A fraction that came out whole is written as a whole number; a matrix's cell is written
        // to six figures, the last of which may then differ by one.
        const bool fraction
            = left.find_first_of(".e") != std::string::npos || right.find_first_of(".e") != std::string::npos;
        const double a = std::strtod(left.c_str(), nullptr);
        const double b = std::strtod(right.c_str(), nullptr);
        if (!fraction || std::abs(a - b) > 1e-9 + 2e-5 * std::max(std::abs(a), std::abs(b)))
            return false;
    }
    return i == expected.size() && j == actual.size();
}

/// The pages of a saved form: the recovery files hold them, not the view's zoom or the mat.
std::string PagesOf(const std::string& form)
{
    const std::size_t start = form.find("<pages");
    const std::size_t end = form.rfind("</pages>");
    return start == std::string::npos || end == std::string::npos ? form : form.substr(start, end - start);
}

/// The main window over a page of about `objects` objects of every kind laid out in a grid on the
/// mat, with no step to undo yet.
struct SequencePage : EditingWindow {
    explicit SequencePage(int objects)
    {
        window.SelectToolById(CZM_ToolKind::Arrow);
        const int columns = std::max(4, static_cast<int>(std::ceil(std::sqrt(double(objects)))));
        pitch = 10.0 / columns;
        const double side = pitch * 0.6;
        CZM_Image photo;
        EXPECT_TRUE(photo.Create(24, 16, 24));
        photo.Fill(0xFF3070B0);
        const std::filesystem::path picture = temp / "photo.png";
        EXPECT_TRUE(photo.SavePng(picture));
        int pictures = 0;
        for (int i = 0; i < objects; ++i) {
            const double x = 0.5 + (i % columns) * pitch;
            const double y = 1.5 + (i / columns) * pitch;
            std::unique_ptr<CZM_TalvoObject> object;
            switch (i % 9) {
            case 3: {
                auto group = std::make_unique<CZM_TalvoObjectGroup>();
                (void)group->AddChild(Square(x, y, side / 2));
                (void)group->AddChild(Square(x + side / 2, y + side / 2, side / 2));
                object = std::move(group);
                break;
            }
            case 4: {
                auto inner = std::make_unique<CZM_TalvoObjectGroup>();
                (void)inner->AddChild(Square(x, y, side / 3));
                (void)inner->AddChild(Square(x + side / 3, y, side / 3));
                auto outer = std::make_unique<CZM_TalvoObjectGroup>();
                (void)outer->AddChild(std::move(inner));
                (void)outer->AddChild(Square(x, y + side / 2, side / 2));
                object = std::move(outer);
                break;
            }
            case 5: {
                object = Square(x, y, side);
                auto hole = Square(x + side / 4, y + side / 4, side / 2);
                (void)object->GetPathList().AppendCopies(&hole->GetPathList(), CZM_PathCopy::Plain);
                object->RefreshGeometry(CZM_TransformFlags::None);
                break;
            }
            case 6:
                if (pictures < 6) {
                    auto image = std::make_unique<CZM_TalvoObjectImage>();
                    if (image->ImportFile(CZM_FilePath(picture))) {
                        (void)image->SetSize(side, side * 2 / 3);
                        (void)image->SetPosition(x, y);
                        object = std::move(image);
                        ++pictures;
                        break;
                    }
                    ADD_FAILURE() << "the picture did not import";
                }
                object = Square(x, y, side);
                break;
            case 7:
                object = Square(x, y, side);
                object->SetLocked(true);
                break;
            case 8:
                object = Square(x, y, side);
                object->SetVisible(i % 2 == 0);
                object->SetLocked(i % 2 != 0);
                break;
            default:
                object = Square(x, y, side);
                break;
            }
            EXPECT_TRUE(Page().AddLayer(std::move(object), CZM_LayerFlags::None, nullptr));
        }
        Page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
        // A short text typed beside the grid and a long one pasted below it.
        window.SelectToolById(CZM_ToolKind::Text);
        Click(11, 1);
        QTest::keyClicks(CanvasView(), "Spring");
        window.SelectToolById(CZM_ToolKind::Arrow);
        QGuiApplication::clipboard()->setText(
            QStringLiteral("A long line of text that runs on well past the width of the mat to be typed in"));
        Page().GetSelection().Clear();
        (void)Choose(cmd::Paste);
        // As after an open: the history starts here, and the recovery files hold the page.
        window.GetUndoManager()->Clear();
        window.GetUndoManager()->AutosaveAllPages();
        FlushAutosave();
        QApplication::processEvents();
    }

    static constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
    static std::unique_ptr<CZM_TalvoObject> Square(double x, double y, double side)
    {
        return marlo::test::RectInches(x, y, x + side, y + side);
    }

    /// What the user's window would write by itself a little later: the autosave that every
    /// change waits for, with the saved forms it waits for made first.
    void FlushAutosave()
    {
        CZM_UndoManager_Talvo& undo = *window.GetUndoManager();
        for (int round = 0; round < 100 && undo.WantsAutosaveCheck(); ++round) {
            const auto later = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (undo.AutosaveSlice(later)) { }
            (void)undo.AutosaveWhenDue(later);
            while (undo.AutosaveSlice(later)) { }
            (void)undo.GetAutosave().FinishWrite(true);
            (void)undo.AutosaveWhenDue(later);
        }
    }
    /// The project as a save writes it once opened again, each container's matrix handed down to
    /// the objects it holds: where a matrix stands is no part of the work. A press of the arrow
    /// tool hands a moved group's matrix to its members before a drag begins, as a scale or turn
    /// of one of them does, and the undo of that step gives back the members' matrices so.
    std::string FormOnceOpened(CZM_TalvoDocument& document)
    {
        const std::filesystem::path path = temp / "opened.drelm4";
        CZM_TalvoDrelmV4 codec;
        codec.SeedDraws(1);
        if (!codec.Save(path, document, static_cast<std::uint32_t>(CZM_DrelmSaveFlags::NoPreview)))
            return "the project does not save";
        CZM_TalvoDocument opened;
        if (!CZM_TalvoDrelmV4().Load(path, opened, 0))
            return "the saved project does not open";
        for (int i = 0; i < opened.GetPageCount(); ++i)
            for (const auto& top : opened.GetPageAt(i)->GetRoot().Children())
                if (top->HasChildren())
                    top->PushTransformToChildrenGroupsOnly();
        CZM_TalvoDrelmV4 again;
        again.SeedDraws(1);
        if (!again.Save(path, opened, static_cast<std::uint32_t>(CZM_DrelmSaveFlags::NoPreview)))
            return "the opened project does not save";
        std::ifstream in(path, std::ios::binary);
        std::string form
            = WithoutSelection({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        // An opened picture's files are written anew, under new names; its pixels are the same.
        for (const char* name : {"img_src2", "thumb_src", "img_src_tmp"})
            form = WithoutAttribute(form, name);
        return form;
    }
    /// The project now, as FormOnceOpened gives it.
    std::string Form() { return FormOnceOpened(Document()); }
    /// The project that the recovery files would give back after a crash now, and the one a save
    /// now would give back, each as FormOnceOpened gives it.
    std::pair<std::string, std::string> RecoveredAndSaved()
    {
        FlushAutosave();
        CZM_TalvoDocument recovered;
        CZM_UndoManager_Talvo reader(recovered, 0, CZM_FilePath(temp / "reader"));
        if (!reader.GetAutosave().Recover(recovered, window.GetUndoManager()->GetAutosave().GetIndexPath()))
            return {"the recovery files do not read", ""};
        return {PagesOf(FormOnceOpened(recovered)), PagesOf(Form())};
    }

    /// The objects a click on the page could select: shown and unlocked, at the top level.
    std::vector<CZM_TalvoObject*> Selectable()
    {
        std::vector<CZM_TalvoObject*> found;
        for (const auto& child : Page().GetRoot().Children())
            if (child->IsVisible() && !child->IsLocked())
                found.push_back(child.get());
        return found;
    }
    void SelectOnly(std::vector<CZM_TalvoObject*> objects)
    {
        CZM_TalvoSelection& selection = Page().GetSelection();
        selection.Clear();
        for (CZM_TalvoObject* object : objects)
            selection.Add(object, false, false);
        (void)window.OnSelectionChanged(&selection, 0);
        QApplication::processEvents();
    }
    CZM_TalvoObject* Nth(std::uint32_t n)
    {
        const std::vector<CZM_TalvoObject*> objects = Selectable();
        return objects.empty() ? nullptr : objects[n % objects.size()];
    }
    /// Runs a command whose window may open, answering it with OK.
    void ChooseAnswering(std::uint32_t command, std::function<void(CZM_DialogDriver&)> fill = {})
    {
        CZM_DialogDriver::WhenModalOpens(
            [fill](CZM_DialogDriver& d) {
                if (fill)
                    fill(d);
                if (!d.Click(FourCharCode("ok  ")))
                    d.Window()->close();
            },
            1000);
        (void)Choose(command);
        QApplication::processEvents();
        (void)CZM_DialogDriver::DropWaitingScripts();  // the command opened no window
    }

    void Do(const Edit& edit);

    double pitch = 1;
};

/// The edits that are a menu command, `a` choosing among several.
const struct {
    Kind kind;
    std::vector<std::uint32_t> commands;
} kMenuEdits[] = {
    {Kind::Flip, {cmd::FlipHorizontal, cmd::FlipVertical}},
    {Kind::Group, {cmd::Group}},
    {Kind::Ungroup, {cmd::Ungroup}},
    {Kind::Arrange, {cmd::BringToFront, cmd::SendToBack, cmd::BringForward, cmd::SendBackward}},
    {Kind::Align,
     {cmd::AlignLeft, cmd::AlignHorizontalCenter, cmd::AlignRight, cmd::AlignTop, cmd::AlignVerticalCenter,
      cmd::AlignBottom, cmd::AlignCenter}},
    {Kind::Lock, {cmd::LockSelected}},
    {Kind::Hide, {cmd::HideSelected}},
    {Kind::ShowAndUnlockAll, {cmd::ShowAll, cmd::UnlockAll}},
    {Kind::Undo, {cmd::Undo}},
    {Kind::Redo, {cmd::Redo}},
};

void SequencePage::Do(const Edit& edit)
{
    const std::uint32_t a = edit.a;
    const std::uint32_t b = edit.b;
    CZM_TalvoSelection& selection = Page().GetSelection();
    for (const auto& menu : kMenuEdits)
        if (menu.kind == edit.kind)
            (void)Choose(menu.commands[a % menu.commands.size()]);
    switch (edit.kind) {
    case Kind::Select:
        if (CZM_TalvoObject* object = Nth(a))
            SelectOnly({object});
        break;
    case Kind::SelectTwo:
        if (CZM_TalvoObject* first = Nth(a); first != nullptr && Nth(b) != first)
            SelectOnly({first, Nth(b)});
        break;
    case Kind::SelectInGroup:
        for (std::size_t i = 0, n = Selectable().size(); i < n; ++i) {
            CZM_TalvoObject* object = Nth(a + static_cast<std::uint32_t>(i));
            if (object->GetKind() == CZM_ObjectKind::Group && object->GetChildCount() > 0) {
                SelectOnly({object->GetChild(static_cast<int>(b % object->GetChildCount()))});
                break;
            }
        }
        break;
    case Kind::SelectAll:
        Keys(QKeySequence::SelectAll);
        break;
    case Kind::Nudge: {
        const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        CanvasView()->setFocus(Qt::OtherFocusReason);
        Key(keys[a % 4], b % 3 == 0 ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    }
    case Kind::Drag:
        if (selection.GetCount() > 0) {
            const CZM_TalvoObject& first = *selection.Objects().front();
            const double x = first.GetLeft() + first.GetWidth() / 2;
            const double y = first.GetTop() + first.GetHeight() / 2;
            Drag(x, y, x + pitch * ((a % 7) - 3) / 2.0, y + pitch * ((b % 7) - 3) / 2.0);
        }
        break;
    case Kind::Scale:
        ChooseAnswering(cmd::Scale, [a](CZM_DialogDriver& d) {
            (void)d.Type(FourCharCode("eOsw"), std::to_string(60 + a % 80));
        });
        break;
    case Kind::Rotate:
        ChooseAnswering(cmd::Rotate, [a](CZM_DialogDriver& d) {
            (void)d.Type(FourCharCode("eOra"), std::to_string(5 + a % 170));
        });
        break;
    case Kind::Duplicate:
        ChooseAnswering(cmd::Duplicate);
        break;
    case Kind::CopyPaste:
        if (Choose(cmd::Copy))
            (void)Choose(a % 2 == 0 ? cmd::Paste : cmd::PasteInPlace);
        break;
    case Kind::Weld:
        ChooseAnswering(cmd::Union);
        break;
    case Kind::Delete:
        CanvasView()->setFocus(Qt::OtherFocusReason);
        Keys(QKeySequence(QKeySequence::Delete));
        break;
    case Kind::Type: {
        // Into a text on the page, between two of its letters, or a new text on the mat's edge.
        CZM_TalvoObjectGroupText* text = nullptr;
        for (CZM_TalvoObject* object : Selectable())
            if (auto* found = CZM_TalvoObjectGroupText::FromObject(object);
                found != nullptr && (text == nullptr || a % 2 == 0))
                text = found;
        window.SelectToolById(CZM_ToolKind::Text);
        if (text != nullptr && text->GetGlyphCount() > 1) {
            const CZM_Bounds& cell
                = text->GetGlyph(static_cast<int>(b % text->GetGlyphCount()))->GetHiliteBox().GetHullBox();
            Click((cell.left + cell.right) / 2 / kInch, (cell.top + cell.bottom) / 2 / kInch);
        } else {
            Click(11, 3 + (a % 5));
        }
        QTest::keyClicks(CanvasView(), b % 3 == 0 ? "ab" : "x");
        if (b % 4 == 1)
            QTest::keyClick(CanvasView(), Qt::Key_Backspace);
        window.SelectToolById(CZM_ToolKind::Arrow);
        CanvasView()->setFocus(Qt::OtherFocusReason);
        break;
    }
    case Kind::NodeEdit: {
        CZM_TalvoObject* object = nullptr;
        for (std::size_t i = 0, n = Selectable().size(); i < n && object == nullptr; ++i) {
            CZM_TalvoObject* each = Nth(a + static_cast<std::uint32_t>(i));
            if (each->GetKind() == CZM_ObjectKind::Shape && each->GetPathList().GetPathCount() > 0
                && each->GetPathList().GetPath(0)->GetNodeCount() >= 4)
                object = each;
        }
        if (object == nullptr)
            break;
        const bool withTheTool = b % 3 == 2;
        if (withTheTool)
            window.SelectToolById(CZM_ToolKind::ArrowNode);
        SelectOnly({object});
        CZM_TalvoPath* path = object->GetPathList().GetPath(0);
        for (int index : {0, 2})
            selection.GetNodeSelection().ToggleNode(object, path->GetNode(index), path, CZM_NodeToggle::Add);
        if (withTheTool) {
            CanvasView()->setFocus(Qt::OtherFocusReason);
            Keys(QKeySequence(QKeySequence::Delete));
            window.SelectToolById(CZM_ToolKind::Arrow);
        } else {
            (void)Choose(b % 3 == 0 ? cmd::SplitPath : cmd::NodesToSmooth);
        }
        break;
    }
    default:  // a menu command, or the recovery files' check that follows each edit
        break;
    }
    QApplication::processEvents();
}

/// Runs the edits on a new window over a page of `objects`; the first broken promise, if any.
std::optional<std::string> RunEdits(int objects, const std::vector<Edit>& edits, int* steps = nullptr)
{
    SequencePage w(objects);
    // forms[p]: the project, selection aside, with p steps done; unknown for the steps an edit
    // made on its way to its last (each key of a word typed is a step).
    std::vector<std::optional<std::string>> forms {w.Form()};
    const auto differs = [](const std::optional<std::string>& expected, const std::string& actual) {
        return !expected || NearlySame(*expected, actual) ? std::optional<std::string>()
                                                          : marlo::test::FirstDifference(*expected, actual);
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const Edit& edit = edits[i];
        const int before = w.UndoPosition();
        w.Do(edit);
        const int position = w.UndoPosition();
        const std::string now = w.Form();
        const std::string at = "edit " + std::to_string(i + 1) + " " + Describe(edit) + ": ";
        if (std::getenv("MARLO_UNDO_VERBOSE") != nullptr)
            std::fprintf(stderr, "%s%d -> %d\n", at.c_str(), before, position);
        const bool undoRedo = edit.kind == Kind::Undo || edit.kind == Kind::Redo;
        if (undoRedo || position == before) {
            if (position >= static_cast<int>(forms.size()))
                return at + "a redo went past the end of the history";
            if (const auto d = differs(forms[static_cast<std::size_t>(position)], now))
                return at
                    + (undoRedo ? "the page is not as it was at this step: "
                                : "the page changed with no step: ")
                    + *d;
        } else {
            if (steps != nullptr)
                *steps += position - std::min(before, position - 1);
            // The steps past `before` were dropped with the redo that the new ones replaced.
            forms.resize(static_cast<std::size_t>(std::min(before, position - 1) + 1));
            forms.resize(static_cast<std::size_t>(position));
            forms.push_back(now);
        }
        if (edit.kind == Kind::CheckRecovery) {
            const auto [recovered, saved] = w.RecoveredAndSaved();
            if (const auto d = differs(saved, recovered))
                return at + "the recovery files hold another project than a save: " + *d;
        }
    }
    const int end = w.UndoPosition();
    // Every step taken back, or done again, to the end of the history each way.
    const auto walk = [&](bool back) -> std::optional<std::string> {
        CZM_UndoManager_Talvo& undo = *w.window.GetUndoManager();
        while (back ? undo.CanUndo() : undo.CanRedo()) {
            if (!w.Choose(back ? cmd::Undo : cmd::Redo))
                return std::string(back ? "Undo" : "Redo") + " was not offered with steps left";
            const int position = w.UndoPosition();
            if (const auto d = differs(forms[static_cast<std::size_t>(position)], w.Form()))
                return std::string(back ? "undoing" : "redoing") + " everything, at step "
                    + std::to_string(position) + ": " + *d;
        }
        return std::nullopt;
    };
    if (auto fault = walk(true))
        return fault;
    if (w.UndoPosition() != 0)
        return std::string("the history keeps fewer steps than were done");
    if (auto fault = walk(false))
        return fault;
    if (w.UndoPosition() + 1 != static_cast<int>(forms.size()) || w.UndoPosition() < end)
        return std::string("redo did not reach the end of the history");
    const auto [recovered, saved] = w.RecoveredAndSaved();
    if (const auto d = differs(saved, recovered))
        return "after redoing everything, the recovery files hold another project than a save: " + *d;
    return std::nullopt;
}

/// The shortest sequence found that still fails: chunks taken out while it fails, then single
/// edits, then each edit's numbers made small.
std::vector<Edit> Shrink(int objects, std::vector<Edit> edits)
{
    for (std::size_t chunk = edits.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t start = 0; start + chunk <= edits.size();) {
            std::vector<Edit> fewer = edits;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(start),
                        fewer.begin() + static_cast<std::ptrdiff_t>(start + chunk));
            if (RunEdits(objects, fewer))
                edits = std::move(fewer);
            else
                start += chunk;
        }
    }
    for (Edit& edit : edits) {
        for (std::uint32_t* number : {&edit.a, &edit.b}) {
            for (std::uint32_t smaller : {0u, 1u, 2u, 3u}) {
                if (smaller >= *number)
                    break;
                const std::uint32_t kept = *number;
                *number = smaller;
                if (RunEdits(objects, edits))
                    break;
                *number = kept;
            }
        }
    }
    return edits;
}

TEST(UndoSequences, EveryUndoAndRedoGivesBackItsStepAndTheRecoveryFilesHoldTheProject)
{
    const long sequences = EnvironmentNumber("MARLO_UNDO_SEQUENCES", 2);
    const auto firstSeed = static_cast<std::uint64_t>(EnvironmentNumber("MARLO_UNDO_SEED", 20270102));
    const int objects = static_cast<int>(EnvironmentNumber("MARLO_UNDO_OBJECTS", 120));
    // The history keeps 50 steps: a sequence stays within them so that undo reaches the start.
    const int length = static_cast<int>(std::min(40L, EnvironmentNumber("MARLO_UNDO_EDITS", 24)));
    int failed = 0;
    int steps = 0;
    for (long n = 0; n < sequences; ++n) {
        const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(n);
        const std::vector<Edit> edits = RandomEdits(seed, length);
        const std::optional<std::string> fault = RunEdits(objects, edits, &steps);
        if (!fault)
            continue;
        ++failed;
        const std::vector<Edit> shortest = Shrink(objects, edits);
        std::string listed;
        for (const Edit& edit : shortest)
            listed += "  " + Describe(edit) + ",\n";
        ADD_FAILURE() << "seed " << seed << " on " << objects << " objects: " << *fault
                      << "\nshortest sequence that fails (" << RunEdits(objects, shortest).value_or("passes")
                      << "):\n"
                      << listed;
    }
    std::fprintf(stderr, "undo sequences: %ld run, %d failed, from seed %llu on %d objects, %d steps made\n",
                 sequences, failed, static_cast<unsigned long long>(firstSeed), objects, steps);
}

/// The shortest sequences of the faults the seeds above have found, each once.
TEST(UndoSequences, TheShortestFailingSequencesFoundGiveBackEveryStep)
{
    const struct {
        const char* name;
        std::vector<Edit> edits;
    } cases[] = {
        {"everything nudged, then a member of a group nudged, undone and redone",
         {{Kind::SelectAll, 0, 0}, {Kind::Nudge, 0, 0}, {Kind::SelectInGroup, 0, 0}, {Kind::Nudge, 0, 0}}},
        {"everything nudged, then a member of a group dragged, undone and redone",
         {{Kind::SelectAll, 0, 0}, {Kind::Nudge, 0, 0}, {Kind::SelectInGroup, 0, 0}, {Kind::Drag, 0, 0}}},
        {"everything dragged, then a member of a group scaled, undone and redone",
         {{Kind::SelectAll, 0, 0}, {Kind::Drag, 0, 0}, {Kind::SelectInGroup, 0, 0}, {Kind::Scale, 0, 0}}},
        {"a member of a group nudged, a sibling flipped, each undone and one redone, a crash after each",
         {{Kind::SelectInGroup, 3, 1},
          {Kind::Nudge, 1, 1},
          {Kind::CheckRecovery},
          {Kind::SelectInGroup, 3, 0},
          {Kind::Flip, 0, 0},
          {Kind::CheckRecovery},
          {Kind::Undo, 0, 0},
          {Kind::CheckRecovery},
          {Kind::Undo, 0, 0},
          {Kind::CheckRecovery},
          {Kind::Redo, 0, 0},
          {Kind::CheckRecovery}}},
        {"a group inside a group nudged and flipped, the square beside it nudged, then a crash",
         {{Kind::SelectInGroup, 4, 0},
          {Kind::Nudge, 0, 1},
          {Kind::Flip, 1, 0},
          {Kind::SelectInGroup, 4, 1},
          {Kind::Nudge, 2, 1},
          {Kind::Undo, 0, 0},
          {Kind::CheckRecovery}}},
        {"a member nudged, its group nudged, then the member flipped and a crash",
         {{Kind::SelectInGroup, 3, 1},
          {Kind::Nudge, 1, 1},
          {Kind::Select, 3, 0},
          {Kind::Nudge, 3, 1},
          {Kind::SelectInGroup, 3, 1},
          {Kind::Flip, 0, 0},
          {Kind::CheckRecovery}}},
        {"a text broken into a folder of its letters, everything nudged, then a crash",
         {{Kind::Ungroup, 0, 0}, {Kind::SelectAll, 0, 0}, {Kind::Nudge, 0, 0}, {Kind::CheckRecovery}}},
        {"everything nudged, then clicked, then another step and a crash",
         {{Kind::SelectAll, 0, 0},
          {Kind::Nudge, 0, 0},
          {Kind::Drag, 3, 3},
          {Kind::Select, 1, 0},
          {Kind::Arrange, 0, 0},
          {Kind::CheckRecovery}}},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> fault = RunEdits(120, c.edits);
        EXPECT_FALSE(fault) << c.name << ": " << fault.value_or("");
    }
}

}  // namespace
