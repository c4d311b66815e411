/*
 * Keeps stroke patterns, as lengths with an offset, in keyed lists, and shares the custom ones
 * with other running copies through an XML file. A style settles its count first and then wraps
 * its offset into the pattern; a list owns its styles and hands out plain pointers.
 * LoadCustomStyles fills a list and notes in saved_ what the file held; SaveCustomStyles compares
 * the file with that note, merges both sides and writes the result. Styles that vanished from the
 * file wait in dropped_ until Add or the file brings them back. List methods call one another
 * while holding lock_, so it has to be recursive.
 */
#include "objects/styles/stroke_style.h"

#include "foundation/files/file_set_aside.h"
#include "foundation/strings/string.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

// The registry: used from the main thread only.
std::vector<std::unique_ptr<CZM_TalvoStrokeStyleList>>& Registry()
{
    static std::vector<std::unique_ptr<CZM_TalvoStrokeStyleList>> lists;
    return lists;
}

constexpr const char* kCustomStylesFile = "custom_strokes.xml";

}  // namespace

// Styles -----------------------------------------------------------------------------------------

CZM_TalvoStrokeStyle::CZM_TalvoStrokeStyle(const Lengths& lengths)
    : lengths_(lengths)
{
    UpdateCount();
}

CZM_TalvoStrokeStyle::CZM_TalvoStrokeStyle(const Lengths& lengths, double offset)
    : lengths_(lengths)
{
    // The count comes first, because SetOffset sums only the counted lengths.
    UpdateCount();
    SetOffset(offset);
}

void CZM_TalvoStrokeStyle::SetLengths(const Lengths& lengths)
{
    lengths_ = lengths;
    UpdateCount();
    // The new pattern may be shorter, so the old offset is wrapped again: 7 kept from {6, 3}
    // becomes 3 under {2, 2}.
    SetOffset(offset_);
}

void CZM_TalvoStrokeStyle::SetOffset(double offset)
{
    double period = 0.0;
    for (int i = 0; i < count_; ++i)
        period += lengths_[static_cast<std::size_t>(i)];
    // Without counted lengths there is nothing to wrap into, and fmod by zero would give NaN,
    // which is unequal even to itself and would break operator==.
    if (!std::isfinite(offset) || period <= 0.0) {
        offset_ = 0.0;
        return;
    }
    // fmod keeps the sign: with {6, 3}, 20 becomes 2, while -2 stays -2 until the period lifts it
    // to 7.
    offset = std::fmod(offset, period);
    if (offset < 0.0)
        offset += period;
    // A negative offset a rounding step short of a whole pattern lands on the period itself.
    offset_ = offset >= period ? 0.0 : offset;
}

// Counts the lengths before the first zero and makes an odd count even by repeating the last one:
// {6, 3, 2, 0} becomes {6, 3, 2, 2} with a count of 4. Values behind the counted ones stay in the
// array but take no part in the period or in comparisons.
void CZM_TalvoStrokeStyle::UpdateCount()
{
    int k = 0;
    while (k < static_cast<int>(lengths_.size()) && lengths_[static_cast<std::size_t>(k)] != 0.0)
        ++k;
    if (k % 2 == 1) {
        lengths_[static_cast<std::size_t>(k)] = lengths_[static_cast<std::size_t>(k - 1)];
        ++k;
    }
    count_ = k;
}

bool CZM_TalvoStrokeStyle::operator==(const CZM_TalvoStrokeStyle& other) const
{
    // The custom flag counts too: a custom {6, 6} differs from a {6, 6} that is not custom.
    return custom_ == other.custom_ && count_ == other.count_ && offset_ == other.offset_
        && std::equal(lengths_.begin(), lengths_.begin() + count_, other.lengths_.begin());
}

bool CZM_TalvoStrokeStyle::AreSoundLengths(const Lengths& lengths)
{
    // A zero ends the pattern, so values behind it are not checked and a set that starts with zero
    // is sound. NaN needs the finite test, since it would pass both range comparisons.
    for (const double length : lengths) {
        if (length == 0.0)
            return true;
        if (!std::isfinite(length) || length < 0.01 || length > 9600.0)
            return false;
    }
    return true;
}

// Lists ------------------------------------------------------------------------------------------

bool CZM_TalvoStrokeStyleList::AddDefaultStyles()
{
    const std::scoped_lock locked(lock_);
    // Destroys every style in the list, custom ones included, so no pointer to them may be kept
    // across this call, and LoadCustomStyles belongs after it.
    styles_.clear();
    static constexpr std::array<std::array<double, 2>, 6> kBuiltIn
        = {{{0, 0}, {6, 6}, {6, 3}, {5, 2}, {4, 4}, {2, 2}}};
    for (const auto& pair : kBuiltIn) {
        // The other entries stay zero, which ends the pattern after the pair; {0, 0} gets a count
        // of 0.
        CZM_TalvoStrokeStyle::Lengths lengths {};
        lengths[0] = pair[0];
        lengths[1] = pair[1];
        styles_.push_back(std::make_unique<CZM_TalvoStrokeStyle>(lengths));
    }
    return true;
}

bool CZM_TalvoStrokeStyleList::Add(std::unique_ptr<CZM_TalvoStrokeStyle> style)
{
    const std::scoped_lock locked(lock_);
    if (!style)
        return false;
    std::erase(dropped_, *style);  // made again here, so written again
    styles_.push_back(std::move(style));
    return true;
}

CZM_TalvoStrokeStyle* CZM_TalvoStrokeStyleList::FindEqual(const CZM_TalvoStrokeStyle& style) const
{
    const std::scoped_lock locked(lock_);
    const auto found
        = std::find_if(styles_.begin(), styles_.end(), [&](const auto& s) { return *s == style; });
    return found == styles_.end() ? nullptr : found->get();
}

// Matches by address, so a mere copy of a listed style gives -1; FindEqual searches by value.
int CZM_TalvoStrokeStyleList::IndexOf(const CZM_TalvoStrokeStyle* style) const
{
    const std::scoped_lock locked(lock_);
    const auto found
        = std::find_if(styles_.begin(), styles_.end(), [&](const auto& s) { return s.get() == style; });
    return found == styles_.end() ? -1 : static_cast<int>(found - styles_.begin());
}

CZM_TalvoStrokeStyle* CZM_TalvoStrokeStyleList::GetAt(int index) const
{
    const std::scoped_lock locked(lock_);
    if (index < 0 || index >= static_cast<int>(styles_.size()))
        return nullptr;
    return styles_[static_cast<std::size_t>(index)].get();
}

CZM_TalvoStrokeStyle* CZM_TalvoStrokeStyleList::Resolve(const CZM_TalvoStrokeStyle& stored)
{
    const std::scoped_lock locked(lock_);
    if (CZM_TalvoStrokeStyle* equal = FindEqual(stored))
        return equal;
    // A style that is not custom is never added from a stored one, so the caller has to expect
    // null here.
    if (!stored.IsCustom())
        return nullptr;
    // The list keeps its own copy. Its address survives later growth, because each style sits
    // behind its own pointer.
    styles_.push_back(std::make_unique<CZM_TalvoStrokeStyle>(stored));
    return styles_.back().get();
}

int CZM_TalvoStrokeStyleList::GetCount() const
{
    const std::scoped_lock locked(lock_);
    return static_cast<int>(styles_.size());
}

std::filesystem::path CZM_TalvoStrokeStyleList::GetCustomStylesFile() const
{
    if (folder_.empty())
        return {};
    return folder_ / kCustomStylesFile;
}

namespace {

// A missing p attribute reads as zero and so ends the pattern there. The sz attribute is not read:
// the constructor counts the lengths again.
std::optional<CZM_TalvoStrokeStyle> ParseCustomStyle(const CZM_XmlNode& element)
{
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes))
        return std::nullopt;
    CZM_TalvoStrokeStyle::Lengths lengths {};
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        CZM_XmlNode value;
        if (attributes.Get("p" + std::to_string(i), value))
            lengths[i] = value.GetDouble(0.0);
    }
    if (!CZM_TalvoStrokeStyle::AreSoundLengths(lengths))
        return std::nullopt;
    CZM_XmlNode offset;
    CZM_TalvoStrokeStyle style(lengths, attributes.Get("offset", offset) ? offset.GetDouble(0.0) : 0.0);
    style.SetCustom(true);
    return style;
}

/// Calls `each` with every custom style element of a custom styles file; false, calling it for
/// none, when the file cannot be read or does not parse.
template <typename Each> bool ForEachCustomStyleElement(const std::filesystem::path& file, Each&& each)
{
    CZM_XmlReader reader;
    CZM_XmlNode root;
    if (!reader.LoadFile(file) || !reader.GetRoot(root))
        return false;
    CZM_XmlNodeList children;
    // A root that yields no child list still counts as read, just with no styles.
    if (!root.GetChildren(children))
        return true;
    for (int i = 0; i < children.GetCount(); ++i) {
        CZM_XmlNode element;
        CZM_String name;
        if (children.GetItem(i, element) && element.GetName(name) && name.IsEqualText("custom_stroke", true))
            each(element);
    }
    return true;
}

/// The sound styles of a custom styles file; nothing when it cannot be read or does not parse.
std::optional<std::vector<CZM_TalvoStrokeStyle>> ReadCustomStylesFile(const std::filesystem::path& file)
{
    std::vector<CZM_TalvoStrokeStyle> styles;
    const bool read = ForEachCustomStyleElement(file, [&styles](const CZM_XmlNode& element) {
        if (std::optional<CZM_TalvoStrokeStyle> style = ParseCustomStyle(element))
            styles.push_back(*style);
    });
    // The caller must tell nothing from an empty list: SaveCustomStyles sets the file aside for
    // the first and merges the second.
    if (!read)
        return std::nullopt;
    return styles;
}

bool Holds(const std::vector<CZM_TalvoStrokeStyle>& styles, const CZM_TalvoStrokeStyle& style)
{
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}

}  // namespace

// Merges the file as this copy last knew it (saved_), the file as it is now (theirs) and the list.
// With {A, B} in saved_ and {A, C} in the file, C joins the list, B goes to dropped_, and A and C
// are written along with custom styles added here since.
bool CZM_TalvoStrokeStyleList::SaveCustomStyles()
{
    const std::scoped_lock locked(lock_);
    const std::filesystem::path file = GetCustomStylesFile();
    if (file.empty())
        return false;
    std::vector<CZM_TalvoStrokeStyle> theirs;
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        if (std::optional<std::vector<CZM_TalvoStrokeStyle>> read = ReadCustomStylesFile(file)) {
            theirs = std::move(*read);
        } else if (!file_aside::SetDamagedFileAside(file)) {
            return false;  // neither understood nor movable: it is not written over
        }
    }
    // What another copy saved since: its new styles join this list; a style it dropped that this
    // copy did not make again is written no more.
    for (const CZM_TalvoStrokeStyle& style : theirs) {
        // A style already in saved_ is no news from another copy, so it is not put back if this
        // list lacks it.
        if (!Holds(saved_, style) && FindEqual(style) == nullptr)
            styles_.push_back(std::make_unique<CZM_TalvoStrokeStyle>(style));
    }
    for (const CZM_TalvoStrokeStyle& style : saved_) {
        if (!Holds(theirs, style) && !Holds(dropped_, style))
            dropped_.push_back(style);
    }
    // The file holds these again, so they may be written once more.
    std::erase_if(dropped_, [&](const CZM_TalvoStrokeStyle& style) { return Holds(theirs, style); });

    CZM_XmlWriter writer;
    if (!writer.Open(file, CZM_XmlWriterOptions(), true))
        return false;
    std::vector<CZM_TalvoStrokeStyle> written;
    for (const auto& style : styles_) {
        // A dropped style is only left out of the file. It stays in the list, so pointers to it
        // remain valid.
        if (!style->IsCustom() || Holds(dropped_, *style))
            continue;
        written.push_back(*style);
        // Each piece of text closes the quote of the value before it, so the order of the writes
        // matters: {6, 3} begins as sz="2" p0="6" p1="3".
        writer.WriteText("<custom_stroke sz=\"").WriteLong(style->GetCount());
        for (std::size_t i = 0; i < style->GetLengths().size(); ++i) {
            writer.WriteText("\" p").WriteULong(static_cast<std::uint32_t>(i)).WriteText("=\"");
            writer.WriteDouble(style->GetLengths()[i]);
        }
        // Left out when zero, which is what ParseCustomStyle assumes for a missing offset.
        if (style->GetOffset() != 0.0)
            writer.WriteText("\" offset=\"").WriteDouble(style->GetOffset());
        writer.WriteText("\" />\n");
    }
    if (!writer.Close())
        return false;
    // Replaced only after the file has closed well, so a failed save leaves the old note for the
    // next merge to compare with.
    saved_ = std::move(written);
    return true;
}

bool CZM_TalvoStrokeStyleList::ReadCustomStyle(const CZM_XmlNode& element)
{
    const std::scoped_lock locked(lock_);
    const std::optional<CZM_TalvoStrokeStyle> style = ParseCustomStyle(element);
    if (!style)
        return false;
    // Noted as known from the file, so that a later save can tell when another copy has dropped
    // it.
    saved_.push_back(*style);
    styles_.push_back(std::make_unique<CZM_TalvoStrokeStyle>(*style));
    return true;
}

bool CZM_TalvoStrokeStyleList::LoadCustomStyles()
{
    const std::scoped_lock locked(lock_);
    const std::filesystem::path file = GetCustomStylesFile();
    if (file.empty())
        return false;
    // Emptied first because ReadCustomStyle refills it element by element; the old note is kept in
    // case the file cannot be read.
    std::vector<CZM_TalvoStrokeStyle> saved = std::exchange(saved_, {});
    const bool read = ForEachCustomStyleElement(file, [this](const CZM_XmlNode& element) {
        (void)ReadCustomStyle(element);  // an unsound style is left out
    });
    if (!read) {
        // No element was visited on failure, so the list is unchanged and the old note still fits
        // it.
        saved_ = std::move(saved);
        (void)file_aside::SetDamagedFileAside(file);  // a missing or unreadable file stays as it is
        return false;
    }
    return true;
}

// Registry ---------------------------------------------------------------------------------------

CZM_TalvoStrokeStyleList* CreateStrokeStyleList(std::int32_t key)
{
    // A key in use gives null rather than the existing list, which GetStrokeStyleList returns.
    if (GetStrokeStyleList(key))
        return nullptr;
    Registry().push_back(std::make_unique<CZM_TalvoStrokeStyleList>(key));
    return Registry().back().get();
}

CZM_TalvoStrokeStyleList* GetStrokeStyleList(std::int32_t key)
{
    for (const auto& list : Registry()) {
        if (list->GetKey() == key)
            return list.get();
    }
    return nullptr;
}

void DeleteAllStrokeStyleLists()
{
    // The lists take their styles with them, so pointers to either are invalid afterwards.
    Registry().clear();
}
