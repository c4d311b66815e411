/*
 * Holds a project's pages in a vector of owning pointers, with a raw pointer to the current one
 * that the page operations repoint whenever pages come, go or are replaced. New pages take their
 * ids, names and colours from counters that run apart from the list, so pages filled in from
 * elsewhere need those counters brought up to date. The cut area is derived from the mat size and
 * the cutter margins, so it is computed again after the mat changes. Construction goes through
 * Reset, which puts the settings in place before it works out that area and empties the page list.
 */
#include "document/document.h"

#include "document/page.h"
#include "document/undo_recorder.h"
#include "objects/object.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"

#include <algorithm>
#include <unistd.h>

namespace {

// Counts constructions and is not lowered when a document goes, so a number is not handed out
// twice within one run. The first document gets 1.
int& DocumentsConstructed()
{
    static int count = 0;
    return count;
}

CZM_CutterMarginsSource& MarginsSource()
{
    static CZM_CutterMarginsSource source;
    return source;
}

/// Each document autosaves into a folder of its own inside its run's folder, so that two open
/// documents never share or delete each other's files.
std::string AutosaveFolderName(int documentNumber)
{
    // Process 4321 and document 2 give "_talvoauto_4321_2": the process id keeps simultaneous runs
    // apart, the number keeps the documents of one run apart.
    return "_talvoauto_" + std::to_string(::getpid()) + "_" + std::to_string(documentNumber);
}

}  // namespace

const std::array<std::uint32_t, CZM_TalvoDocument::kPageColorCount>& CZM_TalvoDocument::PageColors()
{
    static const std::array<std::uint32_t, kPageColorCount> colors {0xFF0000FF, 0xFF00FF00, 0xFFFF0000,
                                                                    0xFFFF00FF, 0xFFFFFF00, 0xFF00FFFF};
    return colors;
}

void CZM_TalvoDocument::SetCutterMarginsSource(CZM_CutterMarginsSource source)
{
    MarginsSource() = std::move(source);
}

// An unset source and a source that answers nothing both end in zero margins, which makes the
// whole mat cuttable. The source is asked on each call, but the stored cut area follows a cutter
// change only once UpdateCutArea runs.
CZM_TalvoCutterMargins CZM_TalvoDocument::CurrentMargins()
{
    if (MarginsSource())
        if (std::optional<CZM_TalvoCutterMargins> margins = MarginsSource()())
            return *margins;
    return {};
}

CZM_TalvoDocument::CZM_TalvoDocument()
    : documentNumber_(++DocumentsConstructed())
{
    // The autosave path is still empty here, so the folder removal in Reset does nothing for a new
    // document.
    Reset();
}

CZM_TalvoDocument::~CZM_TalvoDocument()
{
    currentPage_ = nullptr;
    // Pages are built with a reference to their document. Clearing them here destroys them while
    // the other members still exist; left to the implicit destruction they would go last, since
    // pages_ is declared first.
    pages_.clear();
    // A clean close leaves no recovery set behind, whatever it holds.
    if (!keepAutosaveFolder_ && !autosaveFolder_.IsEmpty() && autosaveFolder_.Exists())
        (void)autosaveFolder_.DeleteFolderTree(true);
}

void CZM_TalvoDocument::ResetPageCounters()
{
    nextPageId_ = 1;
    pageColorIndex_ = 0;
    pageNameNumber_ = 1;
}

void CZM_TalvoDocument::Reset()
{
    ResetPageCounters();
    if (!keepAutosaveFolder_ && !autosaveFolder_.IsEmpty() && autosaveFolder_.Exists())
        (void)autosaveFolder_.Delete();
    matPreset_ = 1;
    matWidth_ = matHeight_ = 12000;
    materialX_ = materialY_ = 0;
    materialWidth_ = materialHeight_ = 12000;
    orientation_ = CZM_MatOrientation::Vertical;
    units_ = CZM_DisplayUnits::Inches;
    toolData_.Reset();
    // Needs the mat size set above. The insertion point then starts at the top left corner of the
    // cut area.
    UpdateCutArea();
    const CZM_TalvoCutterMargins margins = CurrentMargins();
    insertionPoint_ = {margins.left, margins.top};
    DeleteAllPages();
}

void CZM_TalvoDocument::Clear()
{
    ResetPageCounters();
    DeleteAllPages();
    projectInfo_.Clear();
}

// Leaves no page and a null current page, so the caller has to add a page before using
// GetCurrentPage.
void CZM_TalvoDocument::DeleteAllPages()
{
    currentPage_ = nullptr;
    pages_.clear();
}

void CZM_TalvoDocument::SetFilePath(const CZM_FilePath& path)
{
    filePath_ = path;
    (void)filePath_.GetFileNameInto(title_, true);
}

void CZM_TalvoDocument::ClearFilePath()
{
    filePath_.Release();
    title_ = CZM_String("Untitled");
}

void CZM_TalvoDocument::SetAutosaveFolder(const CZM_FilePath& parentFolder)
{
    autosaveFolder_.SetToChild(AutosaveFolderName(documentNumber_), parentFolder);
}

// ---- Pages

CZM_TalvoPage* CZM_TalvoDocument::GetPageAt(int index) const
{
    // Also covers an empty list: asking for index 0 then gives null, which TakePage relies on when
    // the last page leaves.
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return pages_[static_cast<std::size_t>(index)].get();
}

int CZM_TalvoDocument::IndexOfPage(const CZM_TalvoPage* page) const
{
    // Compares addresses only and does not look into the page, so a page already taken out of the
    // list simply gives -1.
    const auto found
        = std::find_if(pages_.begin(), pages_.end(), [page](const auto& p) { return p.get() == page; });
    return found == pages_.end() ? -1 : static_cast<int>(found - pages_.begin());
}

CZM_TalvoPage* CZM_TalvoDocument::FindPageById(int id) const
{
    for (const auto& page : pages_)
        if (page->GetId() == id)
            return page.get();
    return nullptr;
}

int CZM_TalvoDocument::GetCurrentPageIndex() const
{
    return std::max(IndexOfPage(currentPage_), 0);
}

void CZM_TalvoDocument::SetCurrentPageIndex(int index)
{
    // An index out of range leaves the current page as it was.
    if (CZM_TalvoPage* page = GetPageAt(index))
        currentPage_ = page;
}

std::unique_ptr<CZM_TalvoPage> CZM_TalvoDocument::CreatePage()
{
    return std::make_unique<CZM_TalvoPage>(*this);
}

bool CZM_TalvoDocument::AppendPage(std::unique_ptr<CZM_TalvoPage> page)
{
    if (!page)
        return false;
    // Must come before the move, which leaves `page` null.
    currentPage_ = page.get();
    pages_.push_back(std::move(page));
    CZM_TalvoObject::AddToChangeCount(1);
    return true;
}

namespace {

/// Texts hold only glyphs: the walk stops at each text. A project may also hold a glyph on its
/// own, in a layer or a group; it is drawn and cut in the stand-in as a text's glyphs are.
bool ReplaceFontsBelow(const CZM_FontSubstitutions& table, CZM_TalvoObject& object)
{
    if (CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(&object))
        return text->ApplyFontSubstitutions(table);
    if (object.GetKind() == CZM_ObjectKind::Glyph)
        return static_cast<CZM_TalvoObjectGlyph&>(object).ApplyFontSubstitutions(table);
    bool changed = false;
    // The recursive call stands left of the `||` so that it runs for each child. The other way
    // round, the walk would stop replacing after the first change.
    for (const auto& child : object.Children())
        changed = ReplaceFontsBelow(table, *child) || changed;
    return changed;
}

}  // namespace

void CZM_TalvoDocument::ApplyToAllRoots(CZM_TalvoFontManager& fonts) const
{
    for (const auto& page : pages_)
        fonts.AddUsedFontsBelow(page->GetRoot());
}

bool CZM_TalvoDocument::ReplaceFontsInAllPages(const CZM_FontSubstitutions& table)
{
    bool changed = false;
    if (!table.empty())
        for (const auto& page : pages_)
            changed = ReplaceFontsBelow(table, page->GetRoot()) || changed;
    return changed;
}

bool CZM_TalvoDocument::InsertPageAt(std::unique_ptr<CZM_TalvoPage> page, int index)
{
    if (!page)
        return false;
    // The upper bound is the count itself, so appending is possible: with 3 pages, index 7 becomes
    // 3 (the end) and -1 becomes 0.
    index = std::clamp(index, 0, GetPageCount());
    currentPage_ = page.get();
    pages_.insert(pages_.begin() + index, std::move(page));
    CZM_TalvoObject::AddToChangeCount(1);
    return true;
}

bool CZM_TalvoDocument::ReplacePageById(std::unique_ptr<CZM_TalvoPage> page, int id)
{
    if (!page)
        return false;
    for (auto& slot : pages_) {
        if (slot->GetId() != id)
            continue;
        // Has to precede the assignment to the slot, which destroys the old page and would leave
        // currentPage_ dangling.
        if (currentPage_ == slot.get())
            currentPage_ = page.get();
        slot = std::move(page);
        return true;
    }
    return false;
}

bool CZM_TalvoDocument::DeletePageAt(int index)
{
    CZM_TalvoPage* page = GetPageAt(index);
    return page && DeletePage(page, nullptr);
}

std::unique_ptr<CZM_TalvoPage> CZM_TalvoDocument::TakePage(CZM_TalvoPage* page)
{
    const int index = IndexOfPage(page);
    if (index < 0)
        return nullptr;
    std::unique_ptr<CZM_TalvoPage> taken = std::move(pages_[static_cast<std::size_t>(index)]);
    pages_.erase(pages_.begin() + index);
    // The erase has already closed the gap, so index - 1 is the left neighbour: taking page 2
    // selects page 1, taking page 0 selects the new first page, and taking the only page leaves
    // null. Another current page stays current.
    if (currentPage_ == page)
        currentPage_ = GetPageAt(std::max(index - 1, 0));
    CZM_TalvoObject::AddToChangeCount(1);
    return taken;
}

bool CZM_TalvoDocument::DeletePage(CZM_TalvoPage* page, CZM_TalvoUndoRecorder* undo)
{
    const int index = IndexOfPage(page);
    if (pages_.empty() || index < 0)
        return false;
    currentPage_ = nullptr;
    std::unique_ptr<CZM_TalvoPage> removed = std::move(pages_[static_cast<std::size_t>(index)]);
    pages_.erase(pages_.begin() + index);
    if (undo)
        undo->RecordDeletePage(std::move(removed), index);
    // Without a recorder the page is destroyed here, before a new current page is chosen.
    removed.reset();
    if (pages_.empty()) {
        // A document shown in a window always has a page; without an undo action the caller
        // refills the list itself.
        if (undo) {
            // AppendPage makes the new page current, which the next line depends on when it
            // dereferences currentPage_.
            AppendPage(CreatePage());
            undo->RecordAddPage(*currentPage_);
        }
    } else {
        currentPage_ = GetPageAt(std::max(index - 1, 0));
    }
    CZM_TalvoObject::AddToChangeCount(1);
    return true;
}

bool CZM_TalvoDocument::MovePage(int from, int to)
{
    if (from == to)
        return false;
    from = std::max(from, 0);
    to = std::max(to, 0);
    const int count = GetPageCount();
    // Stays -1 when there is nothing to move.
    int target = -1;
    // The drop position is counted with the moved page still in place, and taking it out shifts
    // later pages down by one. In A B C D, moving 0 to 2 gives target 1 and B A C D; moving 3 to 1
    // needs no correction and gives A D B C. The current page is held by pointer, so it survives
    // the move.
    if (to > from) {
        // A drop position past the end counts as the end.
        if (from < count)
            target = std::min(to, count) - 1;
    } else if (from < count && to < count) {
        target = to;
    }
    if (target >= 0 && target != from) {
        std::unique_ptr<CZM_TalvoPage> page = std::move(pages_[static_cast<std::size_t>(from)]);
        pages_.erase(pages_.begin() + from);
        pages_.insert(pages_.begin() + target, std::move(page));
    }
    return true;
}

// ---- Page numbering

int CZM_TalvoDocument::NextPageId(bool advance)
{
    const int id = nextPageId_;
    if (advance)
        ++nextPageId_;
    return id;
}

void CZM_TalvoDocument::RaiseNextPageId(int id)
{
    // Reading a page with id 7 makes the next id at least 8; a lower id never pulls the counter
    // back.
    nextPageId_ = std::max(nextPageId_, id + 1);
}

void CZM_TalvoDocument::CountPagesFromThoseHeld()
{
    // With 8 pages held, the next is "Page 9" and takes colour index 8 % 6 = 2. Ids are left
    // alone, since they must not repeat.
    pageNameNumber_ = GetPageCount() + 1;
    pageColorIndex_ = GetPageCount() % kPageColorCount;
}

std::uint32_t CZM_TalvoDocument::NextPageColor(bool advance)
{
    const std::uint32_t color = PageColors()[static_cast<std::size_t>(pageColorIndex_)];
    // Without `advance` this is only a look ahead. The modulo keeps the index inside the colour
    // table.
    if (advance)
        pageColorIndex_ = (pageColorIndex_ + 1) % kPageColorCount;
    return color;
}

void CZM_TalvoDocument::NextPageName(CZM_String& out, bool advance)
{
    out = CZM_String("Page " + std::to_string(pageNameNumber_));
    if (advance)
        ++pageNameNumber_;
}

// ---- Mat and material

CZM_SizePair<double> CZM_TalvoDocument::GetMatSizeInches() const
{
    return {ThousandthsToInches(matWidth_), ThousandthsToInches(matHeight_)};
}

CZM_SizePair<double> CZM_TalvoDocument::GetMatSizeSwapped() const
{
    return {ThousandthsToInches(matHeight_), ThousandthsToInches(matWidth_)};
}

CZM_SizePair<double> CZM_TalvoDocument::GetMatSizeOrientedInches() const
{
    // A vertical mat stored as 12000 by 24000 is answered as 24 by 12 inches.
    return orientation_ == CZM_MatOrientation::Vertical ? GetMatSizeSwapped() : GetMatSizeInches();
}

CZM_PointD CZM_TalvoDocument::GetMatCenter() const
{
    const CZM_SizePair<double> size = GetMatSizeInches();
    return {size.first / 2.0, size.second / 2.0};
}

CZM_SizePair<double> CZM_TalvoDocument::GetMaterialSizeInches() const
{
    return {ThousandthsToInches(materialWidth_), ThousandthsToInches(materialHeight_)};
}

CZM_SizePair<double> CZM_TalvoDocument::GetMaterialSizeOriented() const
{
    const CZM_SizePair<double> size = GetMaterialSizeInches();
    if (orientation_ == CZM_MatOrientation::Vertical)
        return {size.second, size.first};
    return size;
}

void CZM_TalvoDocument::SetMaterialOffsetMilli(int x, int y)
{
    materialX_ = x;
    materialY_ = y;
}

bool CZM_TalvoDocument::SetMatSizeMilli(int width, int height)
{
    // Checked before anything is written, so a refused size leaves mat, material and cut area as
    // they were.
    if (width < kMatMinMilli || width > kMatMaxMilli || height < kMatMinMilli || height > kMatMaxMilli)
        return false;
    matWidth_ = materialWidth_ = width;
    matHeight_ = materialHeight_ = height;
    UpdateCutArea();
    return true;
}

bool CZM_TalvoDocument::SetMatSizeInches(double width, double height)
{
    // The conversion cuts off rather than rounds: 0.9999 inch becomes 999 and is refused as below
    // the minimum.
    return SetMatSizeMilli(InchesToThousandths(width), InchesToThousandths(height));
}

bool CZM_TalvoDocument::SetMaterialSizeMilli(int width, int height)
{
    // The upper limit is the present mat, so a larger material needs the mat enlarged first.
    if (width < kMatMinMilli || width > matWidth_ || height < kMatMinMilli || height > matHeight_)
        return false;
    materialWidth_ = width;
    materialHeight_ = height;
    return true;
}

// ---- Other settings

bool CZM_TalvoDocument::SetZoom(double zoom)
{
    // Written as a negation so that NaN, which fails both comparisons, is refused too. The limits
    // themselves are excluded.
    if (!(zoom > 0.01 && zoom < 100.0))
        return false;
    zoom_ = zoom;
    // The view zoom is static, one value for the objects of all documents, so the last document to
    // set it decides.
    CZM_TalvoObject::SetViewZoom(zoom);
    return true;
}

void CZM_TalvoDocument::UpdateCutArea()
{
    const CZM_TalvoCutterMargins margins = CurrentMargins();
    const CZM_SizePair<double> mat = GetMatSizeInches();
    cutLeft_ = margins.left;
    cutTop_ = margins.top;
    // A 12 inch wide mat with a right margin of 0.25 ends its cut area at 11.75.
    cutRight_ = mat.first - margins.right;
    cutBottom_ = mat.second - margins.bottom;
}

void CZM_TalvoDocument::SetMatOrientation(CZM_MatOrientation orientation, bool rotateContents)
{
    double angle = 0.0;
    if (orientation != orientation_)
        angle = orientation == CZM_MatOrientation::Horizontal ? 90.0 : -90.0;
    orientation_ = orientation;
    UpdateCutArea();
    if (angle == 0.0 || !rotateContents)
        return;
    const double matHeight = GetMatSizeInches().second;
    for (const auto& page : pages_) {
        for (const auto& layer : page->GetRoot().Children()) {
            // Position and size are read before the rotation, because the formulas below need the
            // box as it was.
            const CZM_PointD position = layer->GetPosition();
            const double width = layer->GetWidth();
            const double height = layer->GetHeight();
            layer->RotateAboutCenter(angle, angle, CZM_TransformFlags::Store);
            // With a mat height of 12, a layer 3 wide and 4 high at (1, 2) goes to (2, 12 - (1 +
            // 3)) = (2, 8). Turned back, now 4 wide and 3 high, it goes to (12 - (8 + 3), 2) = (1,
            // 2). Both branches must use the same mat height to undo each other.
            if (angle > 0.0)
                layer->SetPosition(position.y, matHeight - (position.x + width));
            else
                layer->SetPosition(matHeight - (position.y + height), position.x);
        }
    }
}
