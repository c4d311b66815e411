/*
 * Binds the thumbnail pane's controls to their windows, keeps them placed as the pane changes
 * size, and passes what the user does on to the grid or the owner pane. Slider moves become a grid
 * zoom, while searches, opened files and new objects go to the owner, whose answer is returned
 * unchanged. OnInitDialog has to run first, because it records the laid-out frame that OnSize
 * measures growth against.
 */
#include "library/views/library_thumb_view.h"

#include "foundation/strings/readable_name.h"
#include "foundation/strings/string.h"
#include "library/entries/file_entry.h"
#include "library/views/library_thumbnails.h"
#include "library/views/library_view.h"
#include "objects/object.h"
#include "ui/base/four_char_code.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr std::uint32_t kInfo = FourCharCode("sInf");
constexpr std::uint32_t kSearch = FourCharCode("eSch");
constexpr std::uint32_t kSearchButton = FourCharCode("bSch");
constexpr std::uint32_t kSize = FourCharCode("sTsz");
constexpr std::uint32_t kScroll = FourCharCode("uThm");
constexpr std::uint32_t kGrid = FourCharCode("uThv");

}  // namespace

CZM_TalvoMyLibraryThumbView::CZM_TalvoMyLibraryThumbView(
    CZM_TalvoMyLibraryViewUI& owner, std::unique_ptr<CZM_TalvoControlMyLibraryThumbnails> grid)
    : owner_(owner)
    , grid_(std::move(grid))
{ }

CZM_TalvoMyLibraryThumbView::~CZM_TalvoMyLibraryThumbView() = default;

bool CZM_TalvoMyLibraryThumbView::OnInitDialog()
{
    (void)GetClientRect(initialFrame_);
    AttachControl(kInfo, info_);
    AttachControl(kSearch, search_);
    AttachControl(kSearchButton, searchButton_);
    AttachControl(kSize, size_);
    AttachControl(kScroll, scroll_);
    // The grid may be absent, so its uses here test for it. It gets its scroll view before
    // ApplySize runs below, because a zoom change lays the grid out and updates the scroll range.
    if (grid_) {
        AttachControl(kGrid, *grid_);
        grid_->SetScrollView(&scroll_);
    }
    (void)size_.SetRange(kMinimumSize, kMaximumSize, false);
    (void)size_.SetValue(kDefaultSize, false);
    ApplySize(kDefaultSize);
    (void)info_.SetText("", false);

    (void)anchors_.SetSize(initialFrame_.Width(), initialFrame_.Height());
    anchors_.AddControl(info_, false, false, true, false);
    anchors_.AddControl(search_, true, false, false, false);
    anchors_.AddControl(searchButton_, true, false, false, false);
    anchors_.AddControl(scroll_, false, false, true, true);
    anchors_.AddControl(size_, true, true, false, false);
    return true;
}

bool CZM_TalvoMyLibraryThumbView::OnSize(int width, int height)
{
    // The anchors take the growth over the laid-out size, never less than zero: laid out 300 wide,
    // a pane now 360 wide passes 60 and one 250 wide passes 0.
    anchors_.Relayout(std::max(0, width - initialFrame_.Width()),
                      std::max(0, height - initialFrame_.Height()));
    if (grid_) {
        ZM_RECT content;
        if (scroll_.GetContentClientRect(content))
            grid_->SetBounds(content);
        (void)grid_->RefreshContents();
    }
    return true;
}

bool CZM_TalvoMyLibraryThumbView::OnCommand(std::uint32_t command)
{
    if (command == kSearchButton) {
        (void)Search();
        return true;
    }
    if (command == kSize) {
        ApplySize(size_.GetValue());
        return true;
    }
    return false;
}

void CZM_TalvoMyLibraryThumbView::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    // Leaving the search box searches too, so typed text takes effect without the button.
    if (previousControl == kSearch)
        (void)Search();
}

void CZM_TalvoMyLibraryThumbView::SetLeftEdge(int left)
{
    if (QWidget* view = GetPaneView())
        view->move(left, view->y());
}

void CZM_TalvoMyLibraryThumbView::SetSize(int width, int height)
{
    (void)SetClientSize(width, height);
}

void CZM_TalvoMyLibraryThumbView::ShowEntryInfo(const CZM_TalvoFileEntry* entry)
{
    if (info_.IsUnbound())
        return;
    std::string text;
    if (entry != nullptr)
        text = ReadableName(entry->GetTitle().empty() ? entry->GetName() : entry->GetTitle());
    (void)info_.SetText(text, true);
}

void CZM_TalvoMyLibraryThumbView::SetFolder(CZM_TalvoFileEntry* folder)
{
    if (grid_)
        grid_->SetFolder(folder);
    // The line may still name an entry of the folder just left, so it is emptied.
    ShowEntryInfo(nullptr);
}

bool CZM_TalvoMyLibraryThumbView::OpenEntry(CZM_TalvoFileEntry* entry)
{
    ShowEntryInfo(entry);
    return owner_.OpenEntry(entry);
}

bool CZM_TalvoMyLibraryThumbView::PlaceObject(std::unique_ptr<CZM_TalvoObject> object)
{
    return owner_.InsertObject(std::move(object));
}

bool CZM_TalvoMyLibraryThumbView::Search()
{
    return owner_.Search(search_.GetFullText());
}

void CZM_TalvoMyLibraryThumbView::ApplySize(int value)
{
    // The division is by 10.0 to keep the fraction: 7 gives 0.7, and 12 is first clamped to 9 and
    // gives 0.9.
    if (grid_)
        grid_->SetZoom(std::clamp(value, kMinimumSize, kMaximumSize) / 10.0);
}
