// CZM_TalvoDesignCategories: the fixed list of design categories that publishing and batch imports
// offer in their drop-down lists. Position 0 is the prompt, which also stands for no category;
// callers store and compare positions in this order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CZM_TalvoDesignCategories {
public:
    /// Appends the 47 names in display order (it does not empty the list first).
    void Fill();
    void Clear() { names_.clear(); }
    /// The position of the first name equal to `name` (exactly); 0 when none is.
    int IndexOf(std::string_view name) const;
    const std::vector<std::string>& GetNames() const { return names_; }

private:
    std::vector<std::string> names_;
};
