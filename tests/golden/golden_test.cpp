// The golden files: a small project with one object of every kind, the bytes its save writes and
// the bytes its cut sends with the default cutter. A change that alters either shows here and, once
// the files are written again, in the review of their difference.
//
// MARLO_UPDATE_GOLDEN=1 build/bin/golden_tests writes the files of tests/golden/ anew.
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/flow/cut_ui.h"
#include "cutting/flow/file_cut_host.h"
#include "document/document.h"
#include "document/page.h"
#include "exchange/svg/object_importer_svg.h"
#include "foundation/files/file_path.h"
#include "foundation/system/in_parts.h"
#include "objects/decorations/lattice_settings.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/decorations/object_pierce.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/shape_supply.h"
#include "objects/styles/pattern_fill.h"
#include "objects/styles/stroke_style.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"
#include "objects/text/text_fixtures.h"
#include "projectfile/drelm_facades.h"
#include "projectfile/drelm_v4.h"
#include "support/gradient_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using marlo::test::GradientPicture;
using marlo::test::ReadFileBytes;
using marlo::test::SourcePath;
using marlo::test::WriteFileBytes;

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

std::unique_ptr<CZM_TalvoObjectShape> Square(double left, double top, double side)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * kInch, top * kInch, CZM_PathEnd::AsIs);
    paths.LineTo((left + side) * kInch, top * kInch);
    paths.LineTo((left + side) * kInch, (top + side) * kInch);
    paths.LineTo(left * kInch, (top + side) * kInch);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}

/// An open curve from (left, top + 1) rising to the middle and falling again, `width` inches wide.
std::unique_ptr<CZM_TalvoObjectShape> Arc(double left, double top, double width)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * kInch, (top + 1.0) * kInch, CZM_PathEnd::AsIs);
    paths.CurveTo((left + width / 4) * kInch, top * kInch, (left + 3 * width / 4) * kInch, top * kInch,
                  (left + width) * kInch, (top + 1.0) * kInch);
    paths.EndPath(CZM_PathEnd::AsIs);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}

/// The saved bytes without what differs from run to run: the paths of the working files (each
/// run has its own folder), and the numbers the program hands out as objects and pictures are
/// made, which are replaced by their order of first appearance so that references still match.
std::string Normalised(const std::string& saved)
{
    static const std::regex path(R"re(( (?:img_src2|img_srci|thumb_src|img_src_tmp)=)"[^"]*")re");
    std::string out = std::regex_replace(saved, path, "$1\"\"");
    static const std::regex number(R"re( (id|img_data_id)="(\d+)")re");
    std::map<std::string, std::map<std::string, int>> seen;
    std::string renumbered;
    std::size_t at = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), number); it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        std::map<std::string, int>& order = seen[match[1]];
        const int index = order.emplace(match[2], static_cast<int>(order.size()) + 1).first->second;
        renumbered += out.substr(at, static_cast<std::size_t>(match.position(0)) - at);
        renumbered += " " + match[1].str() + "=\"" + std::to_string(index) + "\"";
        at = static_cast<std::size_t>(match.position(0) + match.length(0));
    }
    return renumbered + out.substr(at);
}

/// Every outline point and box of the object, its decorations and its children, to the bit.
void DescribeGeometry(const CZM_TalvoObject& object, std::string& out)
{
    const auto number = [&out](double value) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        out.append(text, end).push_back(' ');
    };
    const auto box = [&number](const CZM_Bounds& b) {
        for (const double edge : {b.left, b.top, b.right, b.bottom})
            number(edge);
    };
    out += std::to_string(static_cast<int>(object.GetKind())) + ": ";
    box(object.GetTightBox());
    box(object.GetHullBox());
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        for (const auto& node : path->Nodes()) {
            number(node->Point().x);
            number(node->Point().y);
        }
    }
    out += "\n";
    for (const CZM_TalvoObject* part :
         {object.GetShadowObject(), object.GetRhinestoneObject(), object.GetLatticeObject(),
          object.GetLineFillObject(), object.GetPierceObject(), object.GetDashObject(),
          object.GetPatternObject(), object.GetLinkedPathObject()}) {
        if (part != nullptr)
            DescribeGeometry(*part, out);
    }
    for (const auto& child : object.Children())
        DescribeGeometry(*child, out);
}

class GoldenTest : public marlo::test::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        const std::filesystem::path fonts[] = {path_};
        ASSERT_TRUE(manager_.LoadFontFiles(fonts, FontLoad::Replace));
        if (GetStrokeStyleList(0) == nullptr) {
            ASSERT_TRUE(CreateStrokeStyleList(0)->AddDefaultStyles());
        }
        // The installed stones, as the program loads them at start-up, so that the probe's cut
        // of the checked-in project gives the checked-in cut.
        if (FindRhinestoneSet(0) == nullptr) {
            ASSERT_TRUE(CreateRhinestoneSet(0)->LoadFromFolder(
                CZM_FilePath(SourcePath("resources/rhinestones")), [](const CZM_FilePath& file) {
                    return CZM_TalvoObjectImporterSvg().Import(file.GetFsPath(), CZM_ImportFlags::None);
                }));
        }
        stone_ = FindRhinestoneSet(0)->FindShapeByName("Stone Round.svg");
        ASSERT_NE(stone_, nullptr);
    }

    /// One page, one layer folder holding a shape, an open path, a group, a text, a text on a
    /// path, a picture, a pattern fill, a shape with each decoration and a clip group.
    void BuildEveryKind(CZM_TalvoDocument& document)
    {
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        document.SetCurrentPageIndex(0);
        CZM_TalvoPage& page = *document.GetCurrentPage();
        page.SetName("Every kind");
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        folder->SetName("Layer 1");

        auto shape = Square(0.5, 0.5, 1.0);
        shape->SetFillColor(0x0000FF);
        folder->AddChild(std::move(shape));

        folder->AddChild(Arc(2.0, 0.5, 1.5));

        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(Square(4.0, 0.5, 0.5));
        group->AddChild(Square(4.75, 1.0, 0.5));
        folder->AddChild(std::move(group));

        auto text = std::make_unique<CZM_TalvoObjectGroupText>();
        Type(*text, "AB");
        text->Translate(6.0, 1.0, CZM_TransformFlags::Store);  // the baseline: the letters rise above it
        folder->AddChild(std::move(text));

        auto onPath = std::make_unique<CZM_TalvoObjectGroupPath>();
        auto baseline = Arc(8.0, 0.5, 3.0);
        ASSERT_TRUE(baseline->CreatePathObject(false));
        auto letters = std::make_unique<CZM_TalvoObjectGroupTextPath>();
        ASSERT_TRUE(
            letters->SetPathObject(static_cast<CZM_TalvoObjectPath*>(baseline->GetLinkedPathObject())));
        onPath->AddChild(std::move(baseline));
        Type(*static_cast<CZM_TalvoObjectGroupText*>(onPath->AddChild(std::move(letters))), "BAB", 0.5);
        folder->AddChild(std::move(onPath));

        auto picture = std::make_unique<CZM_TalvoObjectImage>();
        ASSERT_TRUE(picture->SetImage(GradientPicture(), CZM_SetImageFlags::Store));
        picture->Scale(8.0, 8.0, CZM_TransformFlags::Store);
        picture->Translate(0.5, 3.0, CZM_TransformFlags::Store);
        folder->AddChild(std::move(picture));

        const std::filesystem::path tile = dir_.path() / "tile.png";
        ASSERT_TRUE(GradientPicture().SavePng(tile));
        CZM_TalvoPatternFill fill;
        ASSERT_TRUE(fill.ImportFile(CZM_FilePath(tile), nullptr));
        fill.SetWidth(0.5);
        auto patterned = Square(2.0, 3.0, 1.0);
        patterned->SetFillType(CZM_FillType::Pattern);
        ASSERT_TRUE(patterned->SetPatternFill(&fill));
        folder->AddChild(std::move(patterned));

        CZM_TalvoRhinestoneSettings stones;
        stones.size = 2.5;
        stones.spacing = 1.0;
        stones.stone = stone_;
        auto studded = Square(3.5, 3.0, 1.0);
        ASSERT_TRUE(studded->SetRhinestone(&stones, true));
        folder->AddChild(std::move(studded));

        const CZM_TalvoLineFillSettings lines {30.0, 0.2, 1, false, true};
        auto hatched = Square(5.0, 3.0, 1.0);
        ASSERT_TRUE(hatched->SetLineFill(&lines, true));
        folder->AddChild(std::move(hatched));

        const CZM_TalvoPierceSettings marks {0.25};
        auto pierced = Square(6.5, 3.0, 1.0);
        ASSERT_TRUE(pierced->SetPierce(&marks, true));
        folder->AddChild(std::move(pierced));

        CZM_TalvoLatticeSettings mesh;
        mesh.directions = CZM_TalvoLatticeSettings::kVertical;
        auto latticed = Square(8.0, 3.0, 1.0);
        ASSERT_TRUE(latticed->SetLattice(&mesh, true));
        folder->AddChild(std::move(latticed));

        auto dashed = Square(9.5, 3.0, 1.0);
        dashed->SetDashStyle(GetStrokeStyleList(0)->GetAt(1), true);
        folder->AddChild(std::move(dashed));

        auto clip = std::make_unique<CZM_TalvoObjectGroup>();
        clip->AddChild(Square(0.5, 5.0, 1.0));
        clip->AddChild(Square(1.0, 5.5, 1.0));
        (void)clip->SetClipType(CZM_ClipType::ClipPath);
        folder->AddChild(std::move(clip));

        page.GetRoot().AddChild(std::move(folder));
        page.RenumberObjects();
    }

    /// Compares with the checked-in file, or writes it when asked to.
    static void ExpectGolden(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path golden = SourcePath("tests/golden/" + name);
        const char* update = std::getenv("MARLO_UPDATE_GOLDEN");
        if (update && std::string_view(update) == "1") {
            ASSERT_TRUE(WriteFileBytes(golden, bytes));
            return;
        }
        const std::string expected = ReadFileBytes(golden);
        EXPECT_TRUE(expected == bytes)
            << "tests/golden/" << name << " differs from what the program writes now (" << bytes.size()
            << " bytes, checked in " << expected.size()
            << "). If the change is meant, write it anew with MARLO_UPDATE_GOLDEN=1 "
               "build/bin/golden_tests and review the difference before committing it.";
    }

    CZM_TalvoFontManager manager_;
    const CZM_TalvoRhinestoneShape* stone_ = nullptr;
};

TEST_F(GoldenTest, EveryKindSavesAndCutsAsCheckedIn)
{
    CZM_TalvoDocument document;
    BuildEveryKind(document);
    const std::filesystem::path project = dir_.path() / "every_kind.mq4";
    CZM_TalvoDrelmV4 codec;
    codec.SeedDraws(1);
    ASSERT_TRUE(codec.Save(project, document, 0)) << static_cast<int>(codec.Error());
    ExpectGolden("every_kind.mq4", Normalised(ReadFileBytes(project)));

    // As the probe's cut does: the saved project opened and cut with the default cutter's
    // settings, the settings dialog answering Save into the file.
    CZM_TalvoDocument opened;
    CZM_TalvoDrelmReader reader;
    ASSERT_TRUE(reader.Load(project, opened, 0));
    const std::filesystem::path cut = dir_.path() / "every_kind.plt";
    CZM_TalvoCutter_Ostral cutter;
    CZM_FileCutHost host(&opened, cut);
    CZM_TalvoCutUI flow(host);
    ASSERT_TRUE(flow.Cut(&cutter, CZM_CutCommand::Cut));
    ASSERT_FALSE(host.Failed());
    ExpectGolden("every_kind.plt", ReadFileBytes(cut));
}

// Reading is checked by writing again: the checked-in project, opened and saved with the same
// draws, gives its own bytes, so every kind reads back to the objects that wrote it. Only the
// number a pattern's picture is given as it is read depends on the pictures read before it.
TEST_F(GoldenTest, EveryKindOpensToTheProjectThatSavedIt)
{
    const auto withoutPictureNumber = [](const std::string& saved) {
        static const std::regex number(R"re( img_data_id2="\d+")re");
        return std::regex_replace(saved, number, "");
    };
    CZM_TalvoDocument opened;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(SourcePath("tests/golden/every_kind.mq4"), opened, 0));
    const std::filesystem::path again = dir_.path() / "again.mq4";
    CZM_TalvoDrelmV4 codec;
    codec.SeedDraws(1);
    ASSERT_TRUE(codec.Save(again, opened, 0)) << static_cast<int>(codec.Error());
    EXPECT_EQ(withoutPictureNumber(Normalised(ReadFileBytes(again))),
              withoutPictureNumber(ReadFileBytes(SourcePath("tests/golden/every_kind.mq4"))));
}

// An opened page's geometry is finished as its element ends: refreshing it again moves no point
// and no box, of any kind of object or decoration, nor of shapes inside turned and moved groups,
// whose outlines show their groups' matrices only once the whole page has been read.
TEST_F(GoldenTest, EveryKindAndTurnedGroupsOpenWithTheirGeometryFinished)
{
    const std::filesystem::path groups = dir_.path() / "groups.mq4";
    {
        CZM_TalvoDocument document;
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        auto inner = std::make_unique<CZM_TalvoObjectGroup>();
        inner->AddChild(Square(0.5, 0.5, 1.0));
        inner->AddChild(Arc(2.0, 0.5, 1.5));
        inner->Transform(CZM_Matrix::Translation(0.75 * kInch, 0.25 * kInch), CZM_TransformFlags::Store);
        auto outer = std::make_unique<CZM_TalvoObjectGroup>();
        outer->AddChild(std::move(inner));
        outer->AddChild(Square(3.0, 3.0, 0.5));
        outer->Transform(CZM_Matrix::Rotation(30.0), CZM_TransformFlags::Store);
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        folder->AddChild(std::move(outer));
        document.GetPageAt(0)->GetRoot().AddChild(std::move(folder));
        ASSERT_TRUE(CZM_TalvoDrelmV4().Save(groups, document, 0));
    }
    for (const std::filesystem::path& project : {SourcePath("tests/golden/every_kind.mq4"), groups}) {
        CZM_TalvoDocument opened;
        ASSERT_TRUE(CZM_TalvoDrelmV4().Load(project, opened, 0)) << project;
        CZM_TalvoPage& page = *opened.GetPageAt(0);
        std::string read;
        DescribeGeometry(page.GetRoot(), read);
        page.GetRoot().RefreshGeometry(CZM_TransformFlags::None);
        std::string refreshed;
        DescribeGeometry(page.GetRoot(), refreshed);
        EXPECT_GT(std::count(read.begin(), read.end(), '\n'), 5) << project;
        EXPECT_EQ(read, refreshed) << project;
    }
}

// A layer of plain shapes is mapped once, by the refresh at the page's end, and past a few
// thousand shapes on several threads, its shapes made ahead on a thread of their own: each scaled
// and moved shape of a large layer, and of a mirrored group in it, opens with the id, outline and
// boxes of the document that saved it.
TEST_F(GoldenTest, ALargeLayerOfScaledShapesOpensWithTheOutlinesThatWereSaved)
{
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    const std::size_t count
        = std::max(kObjectsPerMovingPart, CZM_ShapeSupply::kMadeAtOnce) + 2 * CZM_ShapeSupply::kBatch + 3;
    for (std::size_t i = 0; i < count; ++i) {
        auto square = Square(0.25 * static_cast<double>(i % 40), 0.25 * static_cast<double>(i / 40), 0.2);
        // Scales and moves that the file holds to the bit, a mirror among them.
        const double across = i % 5 == 0 ? -1.0 : 1.0 + 0.25 * static_cast<double>(i % 4);
        const double down = 1.0 - 0.125 * static_cast<double>(i % 3);
        const CZM_Matrix placed = CZM_Matrix::Product(
            CZM_Matrix::Scaling(across, down), CZM_Matrix::Translation(0.5 * static_cast<double>(i), 2.0));
        square->Transform(placed, CZM_TransformFlags::Store);
        folder->AddChild(std::move(square));
    }
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(Square(0.5, 0.5, 1.0));
    group->AddChild(Arc(2.0, 0.5, 1.5));
    group->Transform(CZM_Matrix::Product(CZM_Matrix::Scaling(-1.5, 2.0), CZM_Matrix::Translation(64.0, 8.0)),
                     CZM_TransformFlags::Store);
    folder->AddChild(std::move(group));
    CZM_TalvoPage& page = *document.GetPageAt(0);
    page.GetRoot().AddChild(std::move(folder));
    page.GetRoot().RefreshGeometry(CZM_TransformFlags::None);
    std::string built;
    DescribeGeometry(*page.GetRoot().GetChild(0), built);
    const std::filesystem::path project = dir_.path() / "layer.mq4";
    CZM_TalvoDrelmV4 codec;
    codec.State().saveMode = static_cast<std::uint32_t>(CZM_DrelmSaveMode::ExactPoints);
    ASSERT_TRUE(codec.Save(project, document, 0));

    CZM_TalvoDocument opened;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(project, opened, 0));
    CZM_TalvoObject& root = opened.GetPageAt(0)->GetRoot();
    std::string read;
    DescribeGeometry(*root.GetChild(0), read);
    const auto lines = static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    EXPECT_EQ(lines, count + 4);
    EXPECT_EQ(read, built);
    const auto ids = [](const CZM_TalvoObject& layer) {
        std::vector<int> out;
        for (const auto& child : layer.Children())
            out.push_back(child->GetId());
        return out;
    };
    EXPECT_EQ(ids(*root.GetChild(0)), ids(*page.GetRoot().GetChild(0)));
    root.RefreshGeometry(CZM_TransformFlags::None);
    std::string refreshed;
    DescribeGeometry(*root.GetChild(0), refreshed);
    EXPECT_EQ(refreshed, built);
}

}  // namespace
