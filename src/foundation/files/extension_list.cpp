/*
 * Stores extensions as they are given and folds case only when two lists are compared pair by
 * pair.
 */
#include "foundation/files/extension_list.h"

#include "foundation/files/file_path.h"
#include "foundation/strings/ascii_case.h"

void ExtensionList::Add(std::string_view extension)
{
    if (!extension.empty()) {
        extensions_.emplace_back(extension);
    }
}

bool ExtensionList::SetFromPath(const CZM_FilePath& path)
{
    // A path such as "README" leaves the list empty, and an empty list intersects with nothing.
    extensions_.clear();
    Add(path.GetExtension(false));
    return true;
}

bool ExtensionListsIntersect(const ExtensionList& a, const ExtensionList& b)
{
    for (const std::string& x : a.GetExtensions()) {
        for (const std::string& y : b.GetExtensions()) {
            if (AsciiCaseCompare(x.c_str(), y.c_str()) == 0) {
                return true;
            }
        }
    }
    return false;
}
