// ExtensionList: the file-name extensions (without their dot) under which a file reader is
// registered; readers are found by comparing a file's extension with each list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CZM_FilePath;

class ExtensionList {
public:
    /// Appends a copy; an empty text is ignored.
    void Add(std::string_view extension);
    /// Empties the list, then adds the path's extension when it has one. Always true.
    bool SetFromPath(const CZM_FilePath& path);

    bool IsEmpty() const { return extensions_.empty(); }
    const std::vector<std::string>& GetExtensions() const { return extensions_; }

private:
    std::vector<std::string> extensions_;
};

/// True when some extension of a equals some extension of b, ignoring ASCII case.
bool ExtensionListsIntersect(const ExtensionList& a, const ExtensionList& b);
