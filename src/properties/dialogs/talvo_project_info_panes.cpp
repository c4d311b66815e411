/*
 * Implements the notes pane, which copies text fields to and from the project information, and a
 * template for the panes that report usage. The template handles the page list, the caching of
 * counts and the redrawing, while each concrete pane supplies its columns, how to count a page,
 * how to merge counts and how to make rows. A choice in the page list leads to ShowItem, which
 * fetches cached or fresh counts and passes them to Show. Counts are kept per page in pages_, and
 * their sum in all_.
 */
#include "properties/dialogs/talvo_project_info_panes.h"

#include "document/document.h"
#include "document/page.h"
#include "document/project_info.h"
#include "foundation/strings/string.h"
#include "objects/groups/object_root.h"
#include "ui/base/four_char_code.h"
#include "ui/resources/icon.h"

#include "string_ids/project_info.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

constexpr std::uint32_t kTitle = FourCharCode("eTit");
constexpr std::uint32_t kAuthor = FourCharCode("eAut");
constexpr std::uint32_t kEmail = FourCharCode("eEml");
constexpr std::uint32_t kWebsite = FourCharCode("eWeb");
constexpr std::uint32_t kNotes = FourCharCode("eNot");
constexpr std::uint32_t kPageList = FourCharCode("mPag");
constexpr std::uint32_t kCount = FourCharCode("sCnt");
constexpr std::uint32_t kUsageList = FourCharCode("lvSz");

constexpr std::uint32_t kTextColumn = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
constexpr std::uint32_t kSwatchColumn = kTextColumn | ZM_LVCOLUMN::kIcon;
constexpr int kSwatchPixels = 16;

/// Reads a one-line field, cut to the longest text kept; true when it differs from `field`.
bool StoreField(const CZM_ControlEditBox& box, CZM_String& field, std::size_t maxBytes)
{
    CZM_String typed;
    box.GetText(typed);
    // `kept` is a view, so it is compared and copied while `typed` is still alive.
    const std::string_view kept = TruncateUtf8(std::string_view(typed), maxBytes);
    // The comparison uses the cut text and must precede the assignment. A stored field longer than
    // maxBytes therefore counts as changed even if the user typed nothing.
    const bool changed = kept != std::string_view(field);
    field = CZM_String(kept);
    return changed;
}

/// "RR GG BB" of a packed 0x00BBGGRR colour.
std::string HexColour(std::uint32_t colour)
{
    char text[16];
    // The lowest byte is red and is printed first: 0x00336699 gives "99 66 33". The top byte is
    // ignored.
    std::snprintf(text, sizeof text, "%02X %02X %02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

/// "5.00 mm", whatever the locale.
std::string Millimetres(double size)
{
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    // A size of 2.5 gives "2.50 mm".
    const auto result = std::to_chars(text, text + sizeof text, size, std::chars_format::fixed, 2);
    return std::string(text, result.ptr) + " mm";
}

void SetCell(CZM_ControlListView& list, int row, int column, const std::string& text)
{
    ZM_LVITEM item;
    item.mask = ZM_LVITEM::kText;
    item.row = row;
    item.column = column;
    item.text = text.c_str();
    (void)list.SetItem(item);
}

/// Appends a row whose first cell is the text, with the swatch at `image` when it is not negative.
int AddRow(CZM_ControlListView& list, const std::string& text, int image)
{
    ZM_LVITEM item;
    // The image flag is set only for a real index, so the -1 passed for rows without a swatch is
    // never announced as an image.
    item.mask = ZM_LVITEM::kText | (image >= 0 ? ZM_LVITEM::kImage : 0);
    item.row = -1;
    item.text = text.c_str();
    item.image = image;
    return list.AddRow(item);
}

/// Adds the colour's swatch to the list's icons; its index.
int AddSwatch(CZM_ControlListView& list, std::uint32_t colour)
{
    (void)list.Icons().Add(CreateColorSwatchIcon(colour, kSwatchPixels));
    // The new icon is the last one, so its index is the size less one: the first swatch after a
    // clear gets 0.
    return int(list.Icons().Size()) - 1;
}

}  // namespace

// --- Notes ---------------------------------------------------------------------------------------

CZM_TalvoProjectInfoPane_Notes::CZM_TalvoProjectInfoPane_Notes(CZM_TalvoProjectInfo& info)
    : info_(info)
{ }

bool CZM_TalvoProjectInfoPane_Notes::InitControls()
{
    AttachControl(kTitle, title_);
    AttachControl(kAuthor, author_);
    AttachControl(kEmail, email_);
    AttachControl(kWebsite, website_);
    AttachControl(kNotes, notes_);
    return true;
}

void CZM_TalvoProjectInfoPane_Notes::Fill()
{
    title_.SetTextString(info_.title, true);
    author_.SetTextString(info_.author, true);
    email_.SetTextString(info_.email, true);
    website_.SetTextString(info_.website, true);
    notes_.SetText(std::string_view(info_.notes));
}

bool CZM_TalvoProjectInfoPane_Notes::Store(bool& changed)
{
    // This plain assignment discards whatever the caller had in `changed`; the lines below only
    // add to it.
    changed = StoreField(title_, info_.title, kMaxFieldBytes);
    // StoreField stands left of || because it also writes the field. With the operands swapped, a
    // changed title would keep the author from being stored.
    changed = StoreField(author_, info_.author, kMaxFieldBytes) || changed;
    changed = StoreField(email_, info_.email, kMaxFieldBytes) || changed;
    changed = StoreField(website_, info_.website, kMaxFieldBytes) || changed;
    CZM_String notes;
    notes_.GetText(notes);
    // Skipping this comparison does no harm, as it has no side effect and the notes are assigned
    // below in either case. Unlike the one-line fields, they are not cut to a length.
    changed = changed || std::string_view(notes) != std::string_view(info_.notes);
    info_.notes = notes;
    return true;
}

// --- Usage panes ---------------------------------------------------------------------------------

template <typename Counts>
CZM_TalvoProjectInfoUsagePane<Counts>::CZM_TalvoProjectInfoUsagePane(const CZM_TalvoDocument& document)
    : document_(document)
{ }

template <typename Counts> bool CZM_TalvoProjectInfoUsagePane<Counts>::InitControls()
{
    AttachControl(kPageList, pageList_);
    AttachControl(kCount, count_);
    AttachControl(kUsageList, list_);
    return true;
}

template <typename Counts> bool CZM_TalvoProjectInfoUsagePane<Counts>::InitValues()
{
    int index = 0;
    // The columns come from the concrete pane, and their order fixes the column numbers that its
    // AddRows passes to SetCell.
    for (const Column& column : Columns()) {
        ZM_LVCOLUMN description;
        description.mask = column.flags;
        description.width = column.width;
        description.title = CZM_String(column.title);
        (void)list_.InsertColumn(index++, description);
    }
    (void)pageList_.RemoveAll();
    (void)pageList_.AddItemById(strings::ProjectInfoAllPages);
    const int pages = document_.GetPageCount();
    for (int i = 0; i < pages; ++i) {
        // A null page still gets an entry with an empty name. Leaving it out would shift the later
        // items, and the item number would no longer be the page index plus one.
        const CZM_TalvoPage* page = document_.GetPageAt(i);
        (void)pageList_.AddItem(page != nullptr ? std::string_view(page->GetName()) : std::string_view());
    }
    // One empty slot per page means nothing is counted yet. The size of pages_ also serves as the
    // page count for the range checks in Fill and ShowItem.
    pages_.assign(std::size_t(pages), std::nullopt);
    all_.reset();
    return true;
}

template <typename Counts> bool CZM_TalvoProjectInfoUsagePane<Counts>::OnCommand(std::uint32_t command)
{
    // Only the page list is handled here; other commands are reported as not handled.
    if (command != kPageList)
        return false;
    const int item = pageList_.GetCurSel();
    if (item >= 0)
        ShowItem(item);
    return true;
}

template <typename Counts> void CZM_TalvoProjectInfoUsagePane<Counts>::Fill()
{
    const int current = document_.GetCurrentPageIndex();
    // Without a usable current page, the entry for all pages is shown instead.
    if (current < 0 || current >= int(pages_.size())) {
        pageList_.SetCurSel(0);
        ShowItem(0);
        return;
    }
    // Counted afresh: the dialog opens on the page as it stands now.
    pages_[std::size_t(current)].reset();
    // The sum includes the current page, so it has to be dropped along with that page's counts.
    // Counts cached for other pages are kept.
    all_.reset();
    pageList_.SetCurSel(current + 1);
    ShowItem(current + 1);
}

template <typename Counts> void CZM_TalvoProjectInfoUsagePane<Counts>::ShowItem(int item)
{
    // Item 0 stands for all pages and item n for page index n - 1, so item 3 shows page 2. A
    // number past the end also falls back to all pages.
    if (item <= 0 || item > int(pages_.size()))
        Show(AllCounts());
    else
        Show(PageCounts(item - 1));
}

template <typename Counts> const Counts& CZM_TalvoProjectInfoUsagePane<Counts>::PageCounts(int index)
{
    std::optional<Counts>& entry = pages_[std::size_t(index)];
    // A page is counted on first request and then served from its slot. A null page leaves empty
    // counts in the slot and does not raise pagesCounted_. The returned reference holds only until
    // the slot is reset or pages_ is reassigned.
    if (!entry) {
        entry.emplace();
        if (const CZM_TalvoPage* page = document_.GetPageAt(index)) {
            CountPage(*page, *entry);
            ++pagesCounted_;
        }
    }
    return *entry;
}

template <typename Counts> const Counts& CZM_TalvoProjectInfoUsagePane<Counts>::AllCounts()
{
    // The sum is built from PageCounts, so pages already viewed are not walked again and the
    // others get their slots filled on the way.
    if (!all_) {
        all_.emplace();
        for (int i = 0; i < int(pages_.size()); ++i)
            Merge(*all_, PageCounts(i));
    }
    return *all_;
}

template <typename Counts> void CZM_TalvoProjectInfoUsagePane<Counts>::Show(const Counts& counts)
{
    (void)list_.DeleteAllItems();
    // The icons go after the rows that refer to them by index, and AddRows then numbers its
    // swatches from 0 again.
    list_.Icons().Clear();
    count_.SetInt(Total(counts), true);
    AddRows(counts);
    list_.EndUpdate();
}

// The template's member functions are defined in this source file, so each counts type has to be
// instantiated here for other sources to link. A pane with a new counts type needs its own line.
template class CZM_TalvoProjectInfoUsagePane<CZM_TalvoColorCounts>;
template class CZM_TalvoProjectInfoUsagePane<CZM_TalvoFontUsageList>;
template class CZM_TalvoProjectInfoUsagePane<CZM_TalvoRhinestoneCountMap>;

// --- Colours -------------------------------------------------------------------------------------

auto CZM_TalvoProjectInfoPane_Colors::Columns() const -> std::vector<Column>
{
    return {{strings::ProjectInfoColorColumn, kSwatchColumn, 300},
            {strings::ProjectInfoShapesColumn, kTextColumn, 300}};
}

void CZM_TalvoProjectInfoPane_Colors::CountPage(const CZM_TalvoPage& page, CZM_TalvoColorCounts& counts) const
{
    // Counting starts at the page's root object and writes into the cache slot handed in by
    // PageCounts.
    CZM_TalvoObjectUtilsColorCounter counter;
    (void)counter.CountPageColors(&page.GetRoot(), &counts);
}

void CZM_TalvoProjectInfoPane_Colors::Merge(CZM_TalvoColorCounts& counts,
                                            const CZM_TalvoColorCounts& other) const
{
    CZM_TalvoObjectUtilsColorCounter::MergeCounts(counts, other);
}

void CZM_TalvoProjectInfoPane_Colors::AddRows(const CZM_TalvoColorCounts& counts)
{
    for (const auto& [colour, shapes] : counts) {
        // Each colour gets its own swatch, and the returned row number places the shape count
        // beside it in column 1.
        const int row = AddRow(List(), HexColour(colour), AddSwatch(List(), colour));
        SetCell(List(), row, 1, std::to_string(shapes));
    }
}

// --- Fonts ---------------------------------------------------------------------------------------

auto CZM_TalvoProjectInfoPane_Fonts::Columns() const -> std::vector<Column>
{
    return {{strings::ProjectInfoFontColumn, kTextColumn, 300},
            {strings::ProjectInfoCharactersColumn, kTextColumn, 300}};
}

void CZM_TalvoProjectInfoPane_Fonts::CountPage(const CZM_TalvoPage& page,
                                               CZM_TalvoFontUsageList& counts) const
{
    CZM_TalvoObjectUtilsFontCounter counter;
    (void)counter.CountPageFonts(&page.GetRoot(), &counts);
}

void CZM_TalvoProjectInfoPane_Fonts::Merge(CZM_TalvoFontUsageList& counts,
                                           const CZM_TalvoFontUsageList& other) const
{
    // The target is all_ while it is being summed, and `other` is a page's cached counts, which
    // stay unchanged.
    counts.MergeFrom(other);
}

void CZM_TalvoProjectInfoPane_Fonts::AddRows(const CZM_TalvoFontUsageList& counts)
{
    for (const auto& [name, characters] : counts.Counts()) {
        // The cut applies only to the text shown. Two fonts whose names differ after the cut still
        // get separate rows with their own counts.
        const int row = AddRow(List(), std::string(TruncateUtf8(name, kMaxNameBytes)), -1);
        SetCell(List(), row, 1, std::to_string(characters));
    }
}

// --- Rhinestones ---------------------------------------------------------------------------------

auto CZM_TalvoProjectInfoPane_Rhinestones::Columns() const -> std::vector<Column>
{
    return {{strings::ProjectInfoColorColumn, kSwatchColumn, 200},
            {strings::ProjectInfoSizeColumn, kTextColumn, 200},
            {strings::ProjectInfoStonesColumn, kTextColumn, 200}};
}

void CZM_TalvoProjectInfoPane_Rhinestones::CountPage(const CZM_TalvoPage& page,
                                                     CZM_TalvoRhinestoneCountMap& counts) const
{
    CZM_TalvoObjectUtilsRhinestoneCounter counter;
    (void)counter.CountPage(&page.GetRoot(), &counts);
}

void CZM_TalvoProjectInfoPane_Rhinestones::Merge(CZM_TalvoRhinestoneCountMap& counts,
                                                 const CZM_TalvoRhinestoneCountMap& other) const
{
    counts.MergeFrom(other);
}

int CZM_TalvoProjectInfoPane_Rhinestones::Total(const CZM_TalvoRhinestoneCountMap& counts) const
{
    // The total counts stones, not rows: one colour with 10 and 5 stones in two sizes and another
    // with 7 give 22.
    int total = 0;
    for (const auto& [colour, sizes] : counts.Colours()) {
        for (const auto& [size, stones] : sizes.Counts())
            total += stones;
    }
    return total;
}

void CZM_TalvoProjectInfoPane_Rhinestones::AddRows(const CZM_TalvoRhinestoneCountMap& counts)
{
    for (const auto& [colour, sizes] : counts.Colours()) {
        // The swatch is made once per colour and shared by its rows. A colour in three sizes gives
        // three rows but a single icon.
        const int swatch = AddSwatch(List(), colour);
        for (const auto& [size, stones] : sizes.Counts()) {
            const int row = AddRow(List(), HexColour(colour), swatch);
            // Column 0 already holds the colour from AddRow, so the size and the stone count fill
            // columns 1 and 2, in the order set by Columns.
            SetCell(List(), row, 1, Millimetres(size));
            SetCell(List(), row, 2, std::to_string(stones));
        }
    }
}
