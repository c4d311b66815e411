// CZM_TalvoMyLibraryThumbView: the thumbnail half of a library pane: the grid in its scroll view,
// an information line about the entry under the mouse, a search box and a size slider (4 to 9:
// cells of 40 to 90 pixels).
#pragma once

#include "ui/controls/control_anchor_list.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_scroll_view.h"
#include "ui/controls/control_slider.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <memory>
#include <string>

class CZM_TalvoControlMyLibraryThumbnails;
class CZM_TalvoFileEntry;
class CZM_TalvoMyLibraryViewUI;
class CZM_TalvoObject;

class CZM_TalvoMyLibraryThumbView : public CZM_Dialog {
public:
    static constexpr int kMinimumSize = 4;
    static constexpr int kMaximumSize = 9;
    static constexpr int kDefaultSize = 5;

    /// The pane shows the grid (owned); the grid's owner is `owner`.
    CZM_TalvoMyLibraryThumbView(CZM_TalvoMyLibraryViewUI& owner,
                                std::unique_ptr<CZM_TalvoControlMyLibraryThumbnails> grid);
    ~CZM_TalvoMyLibraryThumbView() override;

    bool OnInitDialog() override;
    bool OnSize(int width, int height) override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    CZM_TalvoMyLibraryViewUI& GetOwner() const { return owner_; }
    void SetLeftEdge(int left);
    void SetSize(int width, int height);
    /// The information line: the entry's title, or nothing.
    void ShowEntryInfo(const CZM_TalvoFileEntry* entry);
    /// The grid shows the folder's files.
    virtual void SetFolder(CZM_TalvoFileEntry* folder);
    virtual CZM_TalvoControlMyLibraryThumbnails* GetThumbnailGrid() { return grid_.get(); }
    /// What a double click does: the owner pane's OpenEntry.
    virtual bool OpenEntry(CZM_TalvoFileEntry* entry);
    /// New objects go on the page through the owner pane.
    bool PlaceObject(std::unique_ptr<CZM_TalvoObject> object);
    /// The search box's text goes to the owner pane's Search.
    bool Search();
    /// The slider's value 4 to 9 becomes the grid's zoom 0.4 to 0.9.
    void ApplySize(int value);
    CZM_ControlEditBox& SearchBox() { return search_; }
    /// The width the view was laid out with in its file: narrower, its controls are cut off.
    int GetLaidOutWidth() const { return initialFrame_.Width(); }
    CZM_ControlSlider& SizeSlider() { return size_; }

protected:
    /// The pane's anchored controls; kinds add their own.
    CZM_ControlAnchorList& Anchors() { return anchors_; }

private:
    CZM_TalvoMyLibraryViewUI& owner_;
    std::unique_ptr<CZM_TalvoControlMyLibraryThumbnails> grid_;
    CZM_ControlScrollView scroll_;
    CZM_ControlStaticText info_;
    CZM_ControlEditBox search_;
    CZM_ControlButton searchButton_;
    CZM_ControlSlider size_;
    CZM_ControlAnchorList anchors_;
    ZM_RECT initialFrame_ {};
};
