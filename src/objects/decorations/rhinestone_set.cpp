/*
 * Keeps a process-wide list of stone sets, each found by its key, and fills a set from the SVG
 * files of a folder. LoadFromFolder collects and sorts the paths, has the importer read each one,
 * unwraps a group of a single child and hands the drawing to AddShape. Sets and their entries are
 * held through unique_ptr, so the raw pointers given out stay good while the vectors grow. Nothing
 * here takes a lock.
 */
#include "objects/decorations/rhinestone_set.h"

#include "foundation/strings/ascii_case.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

/// The registry of sets; they live until the process ends, so the settings that point at their
/// entries never dangle, even in objects destroyed at exit.
std::vector<std::unique_ptr<CZM_TalvoRhinestoneSet>>& Sets()
{
    static auto* sets = new std::vector<std::unique_ptr<CZM_TalvoRhinestoneSet>>();
    return *sets;
}

bool IsSvgFile(const std::filesystem::path& path)
{
    // The dot is part of the extension: "Round.SVG" gives ".SVG", lowered to ".svg", while a file
    // named just ".svg" has no extension and is left out.
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension == ".svg";
}

}  // namespace

CZM_TalvoRhinestoneShape::CZM_TalvoRhinestoneShape(std::unique_ptr<CZM_TalvoObject> object)
    : object_(std::move(object))
{ }

// Defined here, where CZM_TalvoObject is a complete type, as the unique_ptr member needs to delete
// it; the header only declares that class.
CZM_TalvoRhinestoneShape::~CZM_TalvoRhinestoneShape() = default;

const CZM_TalvoRhinestoneShape* CZM_TalvoRhinestoneSet::GetShape(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return shapes_[static_cast<std::size_t>(index)].get();
}

const CZM_TalvoRhinestoneShape* CZM_TalvoRhinestoneSet::FindShapeByName(std::string_view name) const
{
    for (const auto& shape : shapes_) {
        // An entry may hold no drawing, so the pointer is tested before its name is read.
        if (shape->GetObject() && std::string_view(shape->GetObject()->GetName()) == name)
            return shape.get();
    }
    return nullptr;
}

const CZM_TalvoRhinestoneShape* CZM_TalvoRhinestoneSet::AddShape(std::unique_ptr<CZM_TalvoObject> object)
{
    shapes_.push_back(std::make_unique<CZM_TalvoRhinestoneShape>(std::move(object)));
    return shapes_.back().get();
}

bool CZM_TalvoRhinestoneSet::LoadFromFolder(const CZM_FilePath& folder, const CZM_StoneImporter& importer)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception: no shapes are added and the result is still true.
    for (const auto& entry : std::filesystem::directory_iterator(folder.GetFsPath(), error)) {
        if (entry.is_regular_file(error) && IsSvgFile(entry.path()))
            files.push_back(entry.path());
    }
    // Name order: the first stone, the one a project without a known stone falls back to, is the
    // same on every machine.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        // An empty importer counts as rejecting every file.
        std::unique_ptr<CZM_TalvoObject> root = importer ? importer(CZM_FilePath(file)) : nullptr;
        if (!root)
            continue;
        auto* group = dynamic_cast<CZM_TalvoObjectGroup*>(root.get());
        if (group && group->GetChildCount() == 1) {
            // Comes before the detach, while the child is still in the group to receive its
            // transform.
            group->PushTransformToChildrenGroupsOnly();
            std::unique_ptr<CZM_TalvoObject> only = group->DetachChild(group->GetChild(0));
            if (only) {
                // The name is copied while root is still the group; the next assignment destroys
                // that group and leaves the group pointer dangling.
                only->SetName(std::string(std::string_view(root->GetLibraryName())));
                root = std::move(only);
            }
        }
        AddShape(std::move(root));
    }
    return true;
}

CZM_TalvoRhinestoneSet* CreateRhinestoneSet(int key)
{
    // Refusing a taken key keeps keys unique, so a lookup has at most one match.
    if (FindRhinestoneSet(key))
        return nullptr;
    Sets().push_back(std::make_unique<CZM_TalvoRhinestoneSet>(key));
    return Sets().back().get();
}

CZM_TalvoRhinestoneSet* FindRhinestoneSet(int key)
{
    for (const auto& set : Sets()) {
        if (set->GetKey() == key)
            return set.get();
    }
    return nullptr;
}

void DrawStoneEntryFitted(const CZM_TalvoRhinestoneShape* shape, CZM_DrawContext& context,
                          const ZM_ImageRect& rect)
{
    if (shape && shape->GetObject()) {
        shape->GetObject()->DrawFittedInRect(context, rect, CZM_DrawFlags::Fill | CZM_DrawFlags::Contents, 0,
                                             0);
    }
}
