/*
 * Holds the category names in display order and turns a name back into its position. Fill must run
 * before a lookup can match, because IndexOf searches the filled list and not the constant table.
 * Moving a row in the table shifts the positions that callers keep.
 */
#include "library/designfile/design_categories.h"

#include <algorithm>
#include <array>

namespace {

// The order is the one users know; it is not alphabetical in two places.
constexpr std::array<std::string_view, 47> kCategories {
    "<Select a Category>",
    "Alphabets",
    "Anatomy",
    "Animals",
    "Architecture",
    "Baby",
    "Birthday",
    "Boxes & Bags",
    "Borders & Frames",
    "Cards",
    "Celebration",
    "Christmas",
    "Clothing",
    "Easter",
    "Fabric",
    "Fantasy",
    "Flowers",
    "Food",
    "Graduation",
    "Halloween",
    "History",
    "Holidays",
    "Household",
    "Kids",
    "Kitchen",
    "Love",
    "Miscellaneous",
    "Music",
    "Nature",
    "Objects",
    "Office",
    "People",
    "Phrases",
    "Places",
    "Religion",
    "Reptiles & Bugs",
    "Seasons",
    "School",
    "Shapes",
    "Sports",
    "Stencils",
    "Swirls & Flourishes",
    "Tools",
    "Transportation",
    "Valentine",
    "Weather",
    "Wedding",
};

}  // namespace

void CZM_TalvoDesignCategories::Fill()
{
    // Taking the larger of capacity and 100 means the request never falls below what is already
    // held.
    names_.reserve(std::max<std::size_t>(names_.capacity(), 100));
    for (std::string_view name : kCategories)
        names_.emplace_back(name);
}

int CZM_TalvoDesignCategories::IndexOf(std::string_view name) const
{
    // Case and spaces count: "Baby" gives 5, while "baby" gives 0, the same answer as the prompt
    // itself.
    const auto found = std::find(names_.begin(), names_.end(), name);
    return found == names_.end() ? 0 : static_cast<int>(found - names_.begin());
}
