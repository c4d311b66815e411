#include "objects/styles/stroke_style.h"

#include "foundation/strings/string.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"

#include <algorithm>
#include <cmath>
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
    UpdateCount();
    SetOffset(offset);
}

void CZM_TalvoStrokeStyle::SetLengths(const Lengths& lengths)
{
    lengths_ = lengths;
    UpdateCount();
    SetOffset(offset_);
}

void CZM_TalvoStrokeStyle::SetOffset(double offset)
{
    double period = 0.0;
    for (int i = 0; i < count_; ++i)
        period += lengths_[static_cast<std::size_t>(i)];
    if (!std::isfinite(offset) || period <= 0.0) {
        offset_ = 0.0;
        return;
    }
    offset = std::fmod(offset, period);
    if (offset < 0.0)
        offset += period;
    // A negative offset a rounding step short of a whole pattern lands on the period itself.
    offset_ = offset >= period ? 0.0 : offset;
}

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
    return custom_ == other.custom_ && count_ == other.count_ && offset_ == other.offset_
        && std::equal(lengths_.begin(), lengths_.begin() + count_, other.lengths_.begin());
}

bool CZM_TalvoStrokeStyle::AreSoundLengths(const Lengths& lengths)
{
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
    styles_.clear();
    static constexpr std::array<std::array<double, 2>, 6> kBuiltIn
        = {{{0, 0}, {6, 6}, {6, 3}, {5, 2}, {4, 4}, {2, 2}}};
    for (const auto& pair : kBuiltIn) {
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
    if (!stored.IsCustom())
        return nullptr;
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

bool CZM_TalvoStrokeStyleList::SaveCustomStyles() const
{
    const std::scoped_lock locked(lock_);
    const std::filesystem::path file = GetCustomStylesFile();
    CZM_XmlWriter writer;
    if (file.empty() || !writer.Open(file, CZM_XmlWriterOptions(), true))
        return false;
    for (const auto& style : styles_) {
        if (!style->IsCustom())
            continue;
        writer.WriteText("<custom_stroke sz=\"").WriteLong(style->GetCount());
        for (std::size_t i = 0; i < style->GetLengths().size(); ++i) {
            writer.WriteText("\" p").WriteULong(static_cast<std::uint32_t>(i)).WriteText("=\"");
            writer.WriteDouble(style->GetLengths()[i]);
        }
        if (style->GetOffset() != 0.0)
            writer.WriteText("\" offset=\"").WriteDouble(style->GetOffset());
        writer.WriteText("\" />\n");
    }
    return writer.Close();
}

bool CZM_TalvoStrokeStyleList::LoadCustomStyles()
{
    const std::scoped_lock locked(lock_);
    CZM_XmlReader reader;
    CZM_XmlNode root;
    const std::filesystem::path file = GetCustomStylesFile();
    if (file.empty() || !reader.LoadFile(file) || !reader.GetRoot(root))
        return false;
    CZM_XmlNodeList children;
    if (!root.GetChildren(children))
        return true;
    for (int i = 0; i < children.GetCount(); ++i) {
        CZM_XmlNode element;
        CZM_String name;
        if (children.GetItem(i, element) && element.GetName(name) && name.IsEqualText("custom_stroke", true))
            ReadCustomStyle(element);
    }
    return true;
}

bool CZM_TalvoStrokeStyleList::ReadCustomStyle(const CZM_XmlNode& element)
{
    const std::scoped_lock locked(lock_);
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes))
        return false;
    CZM_TalvoStrokeStyle::Lengths lengths {};
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        CZM_XmlNode value;
        if (attributes.Get("p" + std::to_string(i), value))
            lengths[i] = value.GetDouble(0.0);
    }
    if (!CZM_TalvoStrokeStyle::AreSoundLengths(lengths))
        return false;
    CZM_XmlNode offset;
    auto style = std::make_unique<CZM_TalvoStrokeStyle>(
        lengths, attributes.Get("offset", offset) ? offset.GetDouble(0.0) : 0.0);
    style->SetCustom(true);
    return Add(std::move(style));
}

// Registry ---------------------------------------------------------------------------------------

CZM_TalvoStrokeStyleList* CreateStrokeStyleList(std::int32_t key)
{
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
    Registry().clear();
}
