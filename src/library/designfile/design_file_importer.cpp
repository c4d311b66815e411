/*
 * Turns a design file, or a bundle of them, into one named group ready for a drawing, and
 * registers the importers by file extension. Import tries the file as a single design first and as
 * a bundle only when the magic does not match; both routes collect groups in one list, which is
 * then laid out in a row under a new root. Fonts, fill patterns and mat templates get an importer
 * that only answers with a message saying where such a file belongs.
 */
#include "library/designfile/design_file_importer.h"

#include "exchange/format_registry.h"
#include "objects/groups/object_group.h"
#include "projectfile/designfile/design_bundle.h"
#include "projectfile/designfile/design_file.h"

#include <string>
#include <vector>

namespace {

/// Room between the designs of a bundle laid side by side, internal units (1/4 inch).
constexpr double kDesignGap = CZM_TalvoObject::kUnitsPerInch / 4.0;

// Takes the objects out of the loaded file, so ownership passes to the caller and a second call on
// the same file should not be relied on. The result is null when there is no contents tag or it
// yields no group; Import drops such nulls later.
std::unique_ptr<CZM_TalvoObjectGroup> DesignObjects(CZM_TalvoDigiFile& file)
{
    if (file.GetContentsTag() == nullptr)
        return nullptr;
    std::unique_ptr<CZM_TalvoObjectGroup> group = file.GetContentsTag()->TakeObjects();
    if (group)
        group->RefreshGeometry(CZM_TransformFlags::None);
    return group;
}

/// Why a design file gave no design, in the user's words: a file of ours is never "damaged"
/// unless it is.
std::string Reason(CZM_DesignError error)
{
    switch (error) {
    case CZM_DesignError::Open:
        return "The design file cannot be opened or read.";
    case CZM_DesignError::Version:
        return "The design file was saved by a newer version of Marlo. Update Marlo to open it.";
    case CZM_DesignError::Damaged:
        return "The design file is damaged: parts of it are missing or cut short.";
    // Takes in a wrong magic as well as any error not named above.
    default:
        return "The file is not a Marlo design file.";
    }
}

}  // namespace

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterDesign::Import(const std::filesystem::path& path,
                                                                       CZM_ImportFlags /*flags*/)
{
    const std::string name = path.filename().string();
    std::vector<std::unique_ptr<CZM_TalvoObjectGroup>> designs;
    CZM_TalvoDigiFile single;
    CZM_DesignError error = CZM_DesignError::None;
    if (single.Load(path, CZM_DesignLoad::Everything)) {
        designs.push_back(DesignObjects(single));
    } else {
        // Kept from the first attempt, so that if the bundle fails to load too, the user is told
        // about the original error. A damaged or too new design stops here and is not tried as a
        // bundle.
        error = single.GetError();
        // A bundle is tried second, as the library does: its magic is not a design's.
        CZM_TalvoDigiBundle bundle(CZM_DesignBundleKind::Designs);
        if (error == CZM_DesignError::Magic && bundle.Load(path)) {
            for (const CZM_TalvoDigiBundle::Item& item : bundle.GetItems()) {
                CZM_TalvoDigiFile part;
                // One unreadable part fails the whole import; the designs gathered so far are
                // released with the list.
                if (!part.LoadAt(path, item.offset, item.size, CZM_DesignLoad::Everything))
                    return Fail(Reason(part.GetError()));
                designs.push_back(DesignObjects(part));
            }
        }
    }
    // Must come before the layout, which dereferences each entry and treats index 0 as the design
    // that stays in place.
    std::erase(designs, nullptr);
    // An error of None here means that the file loaded but had no objects to give.
    if (designs.empty())
        return Fail(error == CZM_DesignError::None ? "The design file holds no design." : Reason(error));
    auto root = std::make_unique<CZM_TalvoObjectGroup>();
    root->SetName(name);
    root->SetLibraryName(name);
    // Each design keeps its size; a bundle's are laid in a row from the first one's place.
    double right = 0.0;
    for (std::size_t i = 0; i < designs.size(); ++i) {
        CZM_TalvoObjectGroup& design = *designs[i];
        const CZM_Bounds box = design.GetTightBox();
        // Boxes are in internal units but the shift is passed in inches, hence the division. If an
        // inch were 100 units, the gap would be 25: with right at 300, a box from 50 to 250 moves
        // by (300 + 25 - 50) / 100 = 2.75 inches and then spans 325 to 525.
        if (i > 0)
            design.Translate((right + kDesignGap - box.left) / CZM_TalvoObject::kUnitsPerInch, 0.0,
                             CZM_TransformFlags::Store);
        // The box was measured before the move, so the new edge is built from its width: 300 + 25
        // + 200 = 525 in the same example.
        right = i > 0 ? right + kDesignGap + (box.right - box.left) : box.right;
        (void)root->AddChild(std::move(designs[i]));
    }
    root->RefreshGeometry(CZM_TransformFlags::None);
    return root;
}

namespace {

/// An importer for library content that is no drawing: it says where the file goes.
class LibraryContentImporter final : public CZM_TalvoObjectImporter {
public:
    explicit LibraryContentImporter(std::string message)
        : message_(std::move(message))
    { }
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path&,
                                                          CZM_ImportFlags) override
    {
        return Fail(message_);
    }

private:
    std::string message_;
};

void AddLibraryContent(CZM_FormatRegistry& registry, std::string label, std::string extension,
                       const std::string& message)
{
    using Placement = CZM_ImportPlacement;
    // The lambda holds its own copy of the message, since the factory can run after this call's
    // arguments are gone.
    registry.AddImporter({std::move(label),
                          {std::move(extension)},
                          [message] { return std::make_unique<LibraryContentImporter>(message); },
                          Placement::Drawing,
                          Placement::Drawing});
}

}  // namespace

void RegisterDesignFormats(CZM_FormatRegistry& registry)
{
    using Placement = CZM_ImportPlacement;
    registry.AddImporter({"Marlo Design",
                          {"talvo"},
                          [] { return std::make_unique<CZM_TalvoObjectImporterDesign>(); },
                          Placement::Drawing,
                          Placement::Drawing});
    AddLibraryContent(registry, "Marlo Fill Pattern", "talvopat",
                      "A fill pattern is not a drawing: it fills shapes from the library. Put the file in "
                      "a folder of your library, and it shows among the patterns of the fill chooser.");
    AddLibraryContent(registry, "Marlo Font", "talvofont",
                      "A font file is not a drawing: put it in a folder of your library, and its font "
                      "shows among the fonts of the text tools.");
    AddLibraryContent(registry, "Marlo Mat Template", "mat",
                      "A mat template is not a drawing: put it in a folder of your library, and it shows "
                      "among the mat templates.");
}
