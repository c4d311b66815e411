/*
 * Reads, edits and writes one set of pens, and merges the set with its file when several running
 * copies share it. Each successful Load or Save records the set's name and its pens' names and
 * colours as the baseline. The next Save to the same file compares memory, baseline and file by
 * pen name, so that changes from both sides survive. Pens from a file and pens added by the merge
 * enter through AddPen, which stamps them with this set's id and name.
 */
#include "objects/pens/pen_set.h"

#include <algorithm>

#include "foundation/files/file_set_aside.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"

namespace {

int NextSetId()
{
    static int counter = 0;
    return ++counter;
}

bool HasName(const CZM_XmlNode& element, std::string_view wanted)
{
    CZM_String name;
    return element.GetName(name) && std::string_view(name) == wanted;
}

}  // namespace

CZM_TalvoPenSet::CZM_TalvoPenSet()
    : setId_(NextSetId())
{ }

bool CZM_TalvoPenSet::Load(const std::filesystem::path& path)
{
    CZM_XmlReader reader;
    CZM_XmlNode root;
    // Nothing of the set is touched before this test passes, so a failed parse leaves it as it
    // was.
    if (!reader.LoadFile(path) || !reader.GetRoot(root))
        return false;
    CZM_XmlNodeList children;
    if (root.GetChildren(children)) {
        for (int i = 0; i < children.GetCount(); ++i) {
            CZM_XmlNode element;
            if (children.GetItem(i, element) && HasName(element, "pen_set"))
                ReadXml(element);
        }
    }
    filePath_ = CZM_FilePath(path);
    onDisk_ = true;
    savedName_ = name_.str();
    saved_ = StoredPens();
    return true;
}

bool CZM_TalvoPenSet::IsGoneFromDisk() const
{
    std::error_code error;
    // symlink_status looks at the entry itself, so a link whose target is missing still counts as
    // being there.
    return onDisk_ && !std::filesystem::exists(std::filesystem::symlink_status(filePath_.GetFsPath(), error));
}

std::vector<CZM_TalvoPenSet::StoredPen> CZM_TalvoPenSet::StoredPens() const
{
    std::vector<StoredPen> pens;
    pens.reserve(pens_.size());
    // The top byte is dropped because the file holds only r, g and b; left in, it could make an
    // unchanged pen look recoloured.
    for (const auto& pen : pens_)
        pens.push_back({pen->GetName().str(), pen->GetColor() & 0xFFFFFF});
    return pens;
}

// A three-way merge: a pen name follows the file only where memory still agrees with the baseline.
// With red in the baseline and in memory and blue in the file, the pen turns blue; with green in
// memory it stays green. A pen removed here stays removed, even if the file recoloured it.
bool CZM_TalvoPenSet::TakeUpFile(const std::filesystem::path& path)
{
    std::error_code error;
    // With no file there is nothing to merge, which counts as success; Save tests for a deleted
    // file before it comes here.
    if (!std::filesystem::exists(path, error))
        return true;
    CZM_TalvoPenSet file;
    if (!file.Load(path))
        return file_aside::SetDamagedFileAside(path);
    const std::vector<StoredPen> theirs = file.StoredPens();
    const std::vector<StoredPen> ours = StoredPens();
    const auto find = [](const std::vector<StoredPen>& pens, const std::string& name) -> const StoredPen* {
        const auto found
            = std::find_if(pens.begin(), pens.end(), [&](const StoredPen& pen) { return pen.name == name; });
        return found == pens.end() ? nullptr : &*found;
    };
    // A null stands for a pen that is absent, so two absent pens are alike and an absent one
    // differs from any present one.
    const auto same = [](const StoredPen* a, const StoredPen* b) {
        return a == nullptr ? b == nullptr : b != nullptr && a->rgb == b->rgb;
    };
    // Names from all three lists are needed: one found only in the file is an addition, one
    // missing only there a removal. A name may come up several times.
    std::vector<std::string> names;
    for (const std::vector<StoredPen>* pens :
         {&ours, static_cast<const std::vector<StoredPen>*>(&saved_), &theirs}) {
        for (const StoredPen& pen : *pens)
            names.push_back(pen.name);
    }
    for (const std::string& name : names) {
        const StoredPen* mine = find(ours, name);
        const StoredPen* other = find(theirs, name);
        if (!same(mine, find(saved_, name)) || same(mine, other))
            continue;  // changed here, so this copy's stands; or alike already
        // Looked up in the live pens, not in the snapshot, so that a name coming up again finds
        // the pen added the first time and does not add it twice.
        const auto at = std::find_if(pens_.begin(), pens_.end(),
                                     [&](const auto& pen) { return pen->GetName().str() == name; });
        if (other == nullptr) {
            if (at != pens_.end())
                pens_.erase(at);
        } else if (at == pens_.end()) {
            auto pen = std::make_unique<CZM_TalvoPenColor>();
            // The stored colour has no top byte, so 0xFF is put back, as a pen read from XML
            // carries it.
            pen->SetColorAndName(0xFF000000 | other->rgb, name);
            AddPen(std::move(pen));
        } else {
            (*at)->SetColorAndName(0xFF000000 | other->rgb, name);
        }
    }
    if (name_.str() == savedName_ && file.name_.str() != savedName_)
        SetName(file.name_.str());
    return true;
}

void CZM_TalvoPenSet::ReadXml(const CZM_XmlNode& element)
{
    CZM_XmlAttributes attributes;
    if (element.GetAttributes(attributes)) {
        CZM_XmlNode value;
        // The name has to be read before the pens, because AddPen copies it into each of them.
        if (attributes.Get("name", value))
            name_ = CZM_String(value.GetTextString());
        CZM_XmlNode lock;
        if (attributes.Get("lock", lock))
            locked_ = lock.GetBool();
    }
    CZM_XmlNodeList children;
    if (!element.GetChildren(children))
        return;
    for (int i = 0; i < children.GetCount(); ++i) {
        CZM_XmlNode child;
        if (!children.GetItem(i, child) || !HasName(child, "pen"))
            continue;
        auto pen = std::make_unique<CZM_TalvoPenColor>();
        pen->ReadXml(child);
        AddPen(std::move(pen));
    }
}

bool CZM_TalvoPenSet::Save(const std::filesystem::path& path)
{
    // A new path makes the old baseline meaningless, so it is cleared and the file there is
    // written without a merge. Should that write fail, onDisk_ is false and the next Save to this
    // path does not take the file for deleted.
    if (!path.empty() && path != filePath_.GetFsPath()) {
        filePath_ = CZM_FilePath(path);
        onDisk_ = false;
        saved_.clear();
        savedName_.clear();
    } else if (IsGoneFromDisk()) {
        return false;  // deleted elsewhere: writing it would bring it back
    } else if (!filePath_.IsEmpty() && !TakeUpFile(filePath_.GetFsPath())) {
        return false;
    }
    CZM_XmlWriter writer;
    if (filePath_.IsEmpty() || !writer.Open(filePath_, CZM_XmlWriterOptions(), true))
        return false;
    writer.WriteText("<pen_set name=\"").WriteEscapedString(name_);
    writer.WriteText("\" lock=\"").WriteText(locked_ ? "true" : "false").WriteText("\" >\n");
    // The channels leave in the byte order ReadXml packs them in: 0xFF0080FF is written as r=255,
    // g=128, b=0.
    for (const auto& pen : pens_) {
        const std::uint32_t color = pen->GetColor();
        writer.WriteText("<pen r=\"").WriteULong(color & 0xFF);
        writer.WriteText("\" g=\"").WriteULong((color >> 8) & 0xFF);
        writer.WriteText("\" b=\"").WriteULong((color >> 16) & 0xFF);
        writer.WriteText("\" name=\"").WriteEscapedString(pen->GetName()).WriteText("\" />\n");
    }
    writer.WriteText("</pen_set>\n");
    // The baseline moves only after a successful close; after a failure the next Save still
    // compares with the last state known to be in the file.
    if (!writer.Close())
        return false;
    onDisk_ = true;
    savedName_ = name_.str();
    saved_ = StoredPens();
    return true;
}

bool CZM_TalvoPenSet::AddPen(std::unique_ptr<CZM_TalvoPenColor> pen)
{
    if (!pen)
        return false;
    pen->SetSetId(setId_);
    pen->SetSetName(name_);
    pens_.push_back(std::move(pen));
    return true;
}

bool CZM_TalvoPenSet::RemovePen(int penId)
{
    const auto found = std::find_if(pens_.begin(), pens_.end(),
                                    [penId](const auto& pen) { return pen->GetPenId() == penId; });
    if (found == pens_.end())
        return false;
    pens_.erase(found);
    return true;
}

CZM_TalvoPenColor* CZM_TalvoPenSet::PenAt(int index) const
{
    if (index < 0 || index >= GetPenCount())
        return nullptr;
    return pens_[static_cast<std::size_t>(index)].get();
}

// `distance` is written only when the set has a pen, and its incoming value does not matter, since
// the first pen is taken unconditionally. The strict comparison keeps the earlier pen on a tie.
CZM_TalvoPenColor* CZM_TalvoPenSet::FindNearestPen(std::uint32_t color, int& distance) const
{
    CZM_TalvoPenColor* best = nullptr;
    for (const auto& pen : pens_) {
        const int d = pen->DistanceTo(color);
        if (!best || d < distance) {
            best = pen.get();
            distance = d;
        }
        if (d == 0)
            break;
    }
    return best;
}

bool CZM_TalvoPenSet::IsPenNameFree(std::string_view name) const
{
    const CZM_String wanted(name);
    return std::none_of(pens_.begin(), pens_.end(), [&wanted](const auto& pen) {
        return pen->GetName().IsEqualText(wanted.GetText(), false);
    });
}
