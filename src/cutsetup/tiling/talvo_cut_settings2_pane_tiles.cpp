#include "cutsetup/tiling/talvo_cut_settings2_pane_tiles.h"

#include "cutting/flow/cut_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "document/tiling_data.h"
#include "ui/base/four_char_code.h"

namespace {
constexpr std::uint32_t kList = FourCharCode("uTlv");
constexpr std::uint32_t kScroll = FourCharCode("uTls");
constexpr std::uint32_t kPreview = FourCharCode("uTlp");
constexpr std::uint32_t kTileCut = FourCharCode("cTil");
constexpr std::uint32_t kAllActive = FourCharCode("cCha");
constexpr std::uint32_t kEdit = FourCharCode("bEdt");
}  // namespace

CZM_TalvoCutSettings2Pane_Tiles::CZM_TalvoCutSettings2Pane_Tiles(CZM_TalvoCutUI& flow, TileEditor editTiles)
    : flow_(flow)
    , editTiles_(std::move(editTiles))
{ }

CZM_TalvoCutSettings2Pane_Tiles::~CZM_TalvoCutSettings2Pane_Tiles() = default;

CZM_TalvoPage* CZM_TalvoCutSettings2Pane_Tiles::Page() const
{
    CZM_TalvoDocument* document = flow_.GetDocument();
    return document != nullptr ? document->GetCurrentPage() : nullptr;
}

bool CZM_TalvoCutSettings2Pane_Tiles::OnInitDialog()
{
    bool all = AttachControl(kTileCut, tileCut_);
    all = AttachControl(kAllActive, allActive_) && all;
    all = AttachControl(kScroll, scroll_) && all;
    all = AttachControl(kList, list_) && all;
    list_.SetScrollView(&scroll_);
    all = AttachControl(kPreview, preview_) && all;
    all = AttachControl(kEdit, edit_) && all;
    preview_.TileEvent().Subscribe([this](CZM_TalvoTilingData_Tile*) { list_.Invalidate(); });
    list_.SetChangedHandler([this] { RepaintPreview(); });
    // The tick is the page's, as the user last left it (or as the flow set it for a design too
    // large for the mat).
    CZM_TalvoPage* page = Page();
    tileCut_.SetValue(page != nullptr && page->GetTilingData().GetCutInTiles() ? 1 : 0, false);
    return LoadFromSettings() && all;
}

bool CZM_TalvoCutSettings2Pane_Tiles::LoadFromSettings()
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        return false;
    }
    CZM_TalvoTilingData& tiling = page->GetTilingData();
    (void)tiling.FitToPage(page, *flow_.GetDocument());
    // The tiles are shown over what the cut cuts, as the cut preview shows it: a clipped drawing,
    // which is printed and never cut, is left out.
    cut_.clear();
    page->CollectCuttable(cut_);
    preview_.SetContent(&cut_, &tiling);
    list_.SetTilingData(&tiling, &cut_);
    if (scroll_.GetWidget() != nullptr) {
        scroll_.UpdateScrollInfo();
    }
    allActive_.SetValue(1, false);
    ShowTileControls(tileCut_.IsChecked());
    ApplyTilingToCut();
    return true;
}

void CZM_TalvoCutSettings2Pane_Tiles::ApplyTilingToCut()
{
    if (tileCut_.IsChecked()) {
        // The flow takes the page's tiles as they are now; every tile switched off leaves
        // nothing to cut, which the flow reports.
        flow_.UsePageTiles();
    } else {
        flow_.SetTiles({});
        if (CZM_TalvoPage* page = Page()) {
            page->GetTilingData().SetCutInTiles(false);
        }
    }
    if (jobChanged_) {
        jobChanged_();
    }
}

void CZM_TalvoCutSettings2Pane_Tiles::ShowTileControls(bool shown)
{
    (void)allActive_.Show(shown);
    (void)list_.Show(shown);
    (void)scroll_.Show(shown);
    (void)preview_.Show(shown);
    (void)edit_.Show(shown && editTiles_ != nullptr);
}

void CZM_TalvoCutSettings2Pane_Tiles::RepaintPreview()
{
    preview_.Repaint();
    list_.Invalidate();
}

bool CZM_TalvoCutSettings2Pane_Tiles::SaveToSettings()
{
    ApplyTilingToCut();
    return true;
}

bool CZM_TalvoCutSettings2Pane_Tiles::OnCommand(std::uint32_t command)
{
    CZM_TalvoPage* page = Page();
    switch (command) {
    case kTileCut:
        ShowTileControls(tileCut_.IsChecked());
        ApplyTilingToCut();
        return true;
    case kAllActive:
        if (page != nullptr) {
            page->GetTilingData().SetAllActive(allActive_.IsChecked());
            RepaintPreview();
        }
        return true;
    case kEdit:
        if (page != nullptr && editTiles_ && editTiles_(*page)) {
            (void)LoadFromSettings();
            ShowTileControls(true);
        }
        return true;
    default:
        return false;
    }
}
