// Pictures taken off the page in the main window and given back by undo keep their pixels, in
// the window, in the next save and in the project opened from it.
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
        const std::filesystem::path saved = f.temp / "after.drelm4";
        ASSERT_TRUE(f.window.Session().SaveProjectTo(saved));
        CZM_TalvoDocument opened;
        ASSERT_TRUE(CZM_TalvoDrelmV4().Load(saved, opened, 0));
        const CZM_TalvoObjectImage* reopened = FindPicture(opened.GetPageAt(0)->GetRoot());
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(StoredWidth(*reopened), kWidth);
        EXPECT_EQ(reopened->GetStoredPath().ReadWholeFile(), bytes);
        EXPECT_EQ(reopened->GetDataType(), kind);
    }
}

}  // namespace
