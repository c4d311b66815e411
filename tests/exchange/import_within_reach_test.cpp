// A drawing with a shape far off its page is read a second time in place, so that the shapes near
// the page are the ones kept: the first reading must be gone by then, or a large drawing is held
// twice at the import's peak.
#include "exchange/object_importer.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// A square that counts the squares alive.
class CountedSquare : public CZM_TalvoObjectShape {
public:
    CountedSquare(double left, double top, int& alive)
        : alive_(alive)
    {
        ++alive_;
        const double side = kUnitsPerInch;
        CZM_TalvoPathList& paths = GetPathList();
        paths.MoveTo(left, top, CZM_PathEnd::AsIs);
        paths.LineTo(left + side, top);
        paths.LineTo(left + side, top + side);
        paths.LineTo(left, top + side);
        paths.EndPath(CZM_PathEnd::Close);
        RefreshGeometry(CZM_TransformFlags::None);
    }
    ~CountedSquare() override { --alive_; }
    CountedSquare(const CountedSquare&) = delete;
    CountedSquare& operator=(const CountedSquare&) = delete;

private:
    int& alive_;
};

/// Reads every file as a square by the origin and one 1,500 inches away, noting how many squares
/// of earlier readings are still alive as each reading starts.
class FarSquareImporter : public CZM_TalvoObjectImporter {
public:
    std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& /*path*/,
                                            CZM_ImportFlags /*flags*/) override
    {
        aliveAtEachRead.push_back(alive);
        auto root = std::make_unique<CZM_TalvoObjectGroup>();
        root->AddChild(std::make_unique<CountedSquare>(0.0, 0.0, alive));
        root->AddChild(std::make_unique<CountedSquare>(1500.0 * CZM_TalvoObject::kUnitsPerInch, 0.0, alive));
        root->UpdateBoundsFromChildren();
        return root;
    }

    int alive = 0;
    std::vector<int> aliveAtEachRead;
};

TEST(ImportWithinReach, TheFirstReadingIsGoneBeforeTheDrawingIsReadInPlace)
{
    const marlo::test::TempDir dir;
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "far.drawing", "squares"));
    FarSquareImporter importer;
    const std::unique_ptr<CZM_TalvoObject> root
        = importer.ImportWithinReach(dir / "far.drawing", CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    EXPECT_EQ(importer.aliveAtEachRead, (std::vector<int> {0, 0}));
    // The square by the origin is kept, the far one left out and told of.
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(importer.alive, 1);
    EXPECT_EQ(importer.GetLastNotice(), "1 shape more than 1,000 inches from the origin was left out.");
}

}  // namespace
