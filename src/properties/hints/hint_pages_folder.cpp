/*
 * Joins the resources folder path with "hints", without checking that the result exists.
 */
#include "properties/hints/hint_pages_folder.h"

#include "foundation/files/file_path.h"

std::filesystem::path HintPagesFolder()
{
    CZM_FilePath resources;
    (void)resources.SetToResourcesFolder();
    return resources.GetFsPath() / "hints";
}
