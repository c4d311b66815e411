// Pictures taken off the page in the main window and given back by undo keep their pixels, in
// the window, in the next save and in the project opened from it.
#include "app/shell/editing_window.h"
#include "app/shell/main_window_fixture.h"
#include "app/workspace/document_session.h"
#include "app/workspace/session_fixture.h"
#include "app/workspace/workspace_dialog.h"
#include "command_codes.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/images/image.h"
#include "objects/object_image.h"
#include "objects/styles/pattern_fill.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_manager_talvo.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using marlo::test::WindowFixture;

constexpr int kWidth = 192;
constexpr int kHeight = 96;

std::filesystem::path WritePng(const std::filesystem::path& path, int width, int height,
                               Qt::GlobalColor colour, const char* format = "PNG")
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(QString::fromStdString(path.string()), format));
    return path;
}

/// The first picture object of the page, wherever it sits in the tree.
const CZM_TalvoObjectImage* FindPicture(const CZM_TalvoObject& parent)
{
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        const CZM_TalvoObject& child = *parent.GetChild(i);
        if (const auto* image = dynamic_cast<const CZM_TalvoObjectImage*>(&child)) {
            return image;
        }
        if (const CZM_TalvoObjectImage* inner = FindPicture(child)) {
            return inner;
        }
    }
    return nullptr;
}

int StoredWidth(const CZM_TalvoObjectImage& image)
{
    CZM_Image stored;
    return image.LoadStoredImage(stored) ? stored.GetWidth() : 0;
}

int PatternWidth(const CZM_TalvoObject& object)
{
    const CZM_TalvoPatternFill* fill = nullptr;
    CZM_Image stored;
    return object.GetPatternFill(fill) == CZM_QueryAnswer::Same && fill != nullptr
            && fill->LoadStoredImage(stored)
        ? stored.GetWidth()
        : 0;
}

/// Saves the window's project to `path` and opens the file into `opened`: its first picture, or
/// null.
const CZM_TalvoObjectImage* SavedAndOpened(CZM_TalvoWorkspaceDialog& window,
                                           const std::filesystem::path& path, CZM_TalvoDocument& opened)
{
    if (!window.Session().SaveProjectTo(path) || !CZM_TalvoDrelmV4().Load(path, opened, 0)) {
        ADD_FAILURE() << "the project was not saved and opened again";
        return nullptr;
    }
    return FindPicture(opened.GetPageAt(0)->GetRoot());
}

struct PictureWindow : WindowFixture {
    /// Opens a photo of the format, by a name of its usual extension.
    PictureWindow(const char* name, const char* format)
    {
        window.OnOpenFile(WritePng(temp / name, kWidth, kHeight, Qt::blue, format));
    }
    void Send(std::uint32_t code) { (void)window.OnCommand(code); }
    CZM_TalvoPage& Page() { return *window.GetCurrentPage(); }
    const CZM_TalvoObjectImage* Picture() { return FindPicture(Page().GetRoot()); }
};

TEST(PictureUndoTest, APictureTakenOffThePageComesBackWholeOnUndo)
{
    const struct {
        const char* name;
        std::function<void(PictureWindow&)> setUp;
        std::vector<std::uint32_t> steps;
        const char* photo = "photo.png";
        const char* format = "PNG";
    } cases[] = {
        {"delete", {}, {cmd::Delete, cmd::Undo}},
        {"cut", {}, {cmd::Cut, cmd::Undo}},
        {"delete, undo, redo, undo", {}, {cmd::Delete, cmd::Undo, cmd::Redo, cmd::Undo}},
        {"in a group",
         [](PictureWindow& f) {
             f.Send(cmd::SelectAll);
             f.Send(cmd::Group);
         },
         {cmd::Delete, cmd::Undo}},
        {"beside a shape with a pattern fill",
         [](PictureWindow& f) {
             CZM_TalvoPatternFill fill;
             ASSERT_TRUE(
                 fill.ImportFile(CZM_FilePath(WritePng(f.temp / "tile.png", 24, 16, Qt::red)), nullptr));
             auto shape = marlo::test::RectInches(3, 0, 4, 1);
             shape->SetFillType(CZM_FillType::Pattern);
             ASSERT_TRUE(shape->SetPatternFill(&fill));
             ASSERT_TRUE(f.Page().AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr));
             f.Send(cmd::SelectAll);
         },
         {cmd::Delete, cmd::Undo}},
        {"after a save",
         [](PictureWindow& f) { ASSERT_TRUE(f.window.Session().SaveProjectTo(f.temp / "before.drelm4")); },
         {cmd::Delete, cmd::Undo}},
        // The undo file names the stored picture; its kind comes back from that name, not from
        // the photo's extension.
        {"a JPEG photo", {}, {cmd::Delete, cmd::Undo, cmd::Redo, cmd::Undo}, "photo.jpeg", "JPG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureWindow f(c.photo, c.format);
        ASSERT_NE(f.Picture(), nullptr);
        if (c.setUp) {
            c.setUp(f);
        }
        const CZM_TalvoObject& last = *f.Page().GetRoot().GetChild(f.Page().GetRoot().GetChildCount() - 1);
        const bool patterned = PatternWidth(last) != 0;
        const std::optional<std::vector<std::uint8_t>> bytes = f.Picture()->GetStoredPath().ReadWholeFile();
        ASSERT_TRUE(bytes);
        const CZM_ImageDataType kind = f.Picture()->GetDataType();
        for (const std::uint32_t code : c.steps) {
            f.Send(code);
        }
        const CZM_TalvoObjectImage* back = f.Picture();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(StoredWidth(*back), kWidth);
        EXPECT_EQ(back->GetStoredPath().ReadWholeFile(), bytes);
        EXPECT_EQ(back->GetDataType(), kind);
        if (patterned) {
            ASSERT_EQ(f.Page().GetRoot().GetChildCount(), 2);
            EXPECT_EQ(PatternWidth(*f.Page().GetRoot().GetChild(1)), 24);
        }

        // The save after the undo holds the picture: the project opened from it shows it.
        CZM_TalvoDocument opened;
        const CZM_TalvoObjectImage* reopened = SavedAndOpened(f.window, f.temp / "after.drelm4", opened);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(StoredWidth(*reopened), kWidth);
        EXPECT_EQ(reopened->GetStoredPath().ReadWholeFile(), bytes);
        EXPECT_EQ(reopened->GetDataType(), kind);
    }
}

/// A photo opened in the real window, worked through the pointer and the keys.
struct EditedPicture : marlo::test::EditingWindow {
    EditedPicture() { window.OnOpenFile(WritePng(temp / "photo.png", kWidth, kHeight, Qt::blue)); }
    const CZM_TalvoObjectImage* Picture() { return FindPicture(Page().GetRoot()); }
    /// The picture's box on the page, inches.
    CZM_Bounds Box()
    {
        const CZM_TalvoObjectImage* picture = Picture();
        if (picture == nullptr)
            return {};
        const CZM_Bounds& box = picture->GetTightBox();
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        return {box.left / k, box.top / k, box.right / k, box.bottom / k};
    }
};

TEST(PictureUndoTest, ACropOfAPictureIsOneStepThatUndoAndRedoTakeBackAndGiveAgain)
{
    EditedPicture f;
    ASSERT_NE(f.Picture(), nullptr);
    const CZM_Bounds whole = f.Box();
    f.window.SelectToolById(CZM_ToolKind::Crop);
    const std::string before = f.SavedForm();
    const int position = f.UndoPosition();

    // A frame over the picture's left half, and Enter: the pixels there stay where they were. The
    // frame's edge falls on a pixel of the view, a few hundredths of an inch at this zoom.
    constexpr double kViewPixel = 0.04;
    const double middle = (whole.left + whole.right) / 2;
    f.Drag(whole.left - 0.25, whole.top - 0.25, middle, whole.bottom + 0.25);
    f.Key(Qt::Key_Return);
    ASSERT_EQ(f.UndoPosition(), position + 1);
    const CZM_Bounds cropped = f.Box();
    EXPECT_NEAR(cropped.right, middle, kViewPixel);
    EXPECT_NEAR(cropped.left, whole.left, 0.02);
    EXPECT_NEAR(cropped.top, whole.top, 0.02);
    EXPECT_NEAR(cropped.bottom, whole.bottom, 0.02);
    EXPECT_NEAR(StoredWidth(*f.Picture()), kWidth / 2, 4);
    const std::string after = f.SavedForm();
    EXPECT_NE(after, before);

    ASSERT_TRUE(f.Choose(cmd::Undo));
    EXPECT_EQ(f.SavedForm(), before);
    EXPECT_NEAR(f.Box().right, whole.right, 0.02);
    EXPECT_EQ(StoredWidth(*f.Picture()), kWidth);
    ASSERT_TRUE(f.Choose(cmd::Redo));
    EXPECT_EQ(f.SavedForm(), after);
    EXPECT_NEAR(f.Box().right, middle, kViewPixel);

    // Saved and opened again, the picture keeps its crop.
    CZM_TalvoDocument opened;
    const CZM_TalvoObjectImage* reopened = SavedAndOpened(f.window, f.temp / "cropped.drelm4", opened);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NEAR(reopened->GetTightBox().right / CZM_TalvoObject::kUnitsPerInch, middle, kViewPixel);
    EXPECT_NEAR(StoredWidth(*reopened), kWidth / 2, 4);
}

}  // namespace
