#include "online/dialogs/publish_info_pane.h"

#include "foundation/images/image.h"
#include "online/dialogs/publish_editor.h"
#include "online/publish/publish_item.h"
#include "online/publish/publish_selection.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include "string_ids/framework.h"

#include "string_ids/publish_editor.h"
#include "string_ids/publish_runs.h"
#include <QMenu>

#include <algorithm>

namespace {

constexpr std::uint32_t kSource = FourCharCode("sSrc");
constexpr std::uint32_t kReplaceFromFile = FourCharCode("bRep");
constexpr std::uint32_t kReplaceFromCanvas = FourCharCode("bRps");
constexpr std::uint32_t kCutType = FourCharCode("mCut");
constexpr std::uint32_t kCategory = FourCharCode("mCat");
constexpr std::uint32_t kTitle = FourCharCode("eTit");
constexpr std::uint32_t kSku = FourCharCode("eSku");
constexpr std::array<std::uint32_t, 4> kKeywords
    = {FourCharCode("eKy1"), FourCharCode("eKy2"), FourCharCode("eKy3"), FourCharCode("eKy4")};
constexpr std::uint32_t kDescription = FourCharCode("eDes");
constexpr std::uint32_t kIndividual = FourCharCode("cInd");
constexpr std::uint32_t kLocked = FourCharCode("bLck");
constexpr std::uint32_t kPrice = FourCharCode("mPrc");
constexpr std::uint32_t kPreview = FourCharCode("uPrv");

// The price list's texts are the store's and are not translated.
constexpr std::array<std::string_view, 25> kPriceTexts
    = {"<Select a price>", "Free",    "$ 0.49",  "$ 0.99",  "$ 1.49",  "$ 1.99",  "$ 2.99",
       "$ 3.99",           "$ 4.99",  "$ 5.99",  "$ 6.99",  "$ 7.99",  "$ 8.99",  "$ 9.99",
       "$ 10.99",          "$ 11.99", "$ 12.99", "$ 13.99", "$ 14.99", "$ 15.99", "$ 16.99",
       "$ 17.99",          "$ 18.99", "$ 19.99", "$ 20.99"};

constexpr std::array<StringId, 5> kCutTypeNames
    = {strings::PublishCutRegular, strings::PublishCutPrintAndCut, strings::PublishCutPattern,
       strings::PublishCutFont, strings::PublishCutDoodle};

}  // namespace

CZM_TalvoPublishInfoPane::CZM_TalvoPublishInfoPane(CZM_TalvoPublishDialog& editor)
    : editor_(editor)
{ }

CZM_TalvoPublishInfoPane::~CZM_TalvoPublishInfoPane() = default;

int CZM_TalvoPublishInfoPane::PriceEntry(int cents)
{
    const auto found = std::find(kPrices.begin() + 1, kPrices.end(), cents);
    return found == kPrices.end() ? 0 : static_cast<int>(found - kPrices.begin());
}

int CZM_TalvoPublishInfoPane::PriceOfEntry(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(kPrices.size()))
        return 0;
    return kPrices.at(static_cast<std::size_t>(entry));
}

bool CZM_TalvoPublishInfoPane::OnInitDialog()
{
    categories_.Fill();
    bool bound = AttachControl(kSource, source_) && AttachControl(kReplaceFromFile, replaceFromFile_)
        && AttachControl(kReplaceFromCanvas, replaceFromCanvas_) && AttachControl(kCutType, cutType_)
        && AttachControl(kCategory, category_) && AttachControl(kTitle, title_) && AttachControl(kSku, sku_)
        && AttachControl(kDescription, description_) && AttachControl(kIndividual, individual_)
        && AttachControl(kLocked, locked_) && AttachControl(kPrice, price_)
        && AttachControl(kPreview, preview_);
    for (std::size_t i = 0; i < keywords_.size(); ++i)
        bound = AttachControl(kKeywords.at(i), keywords_.at(i)) && bound;
    source_.ClearText(false);
    FillLists();
    title_.SetTabNotify(*this, 1);
    EnableControls(false, true);
    return bound;
}

void CZM_TalvoPublishInfoPane::FillLists()
{
    cutType_.RemoveAll();
    for (const StringId name : kCutTypeNames)
        cutType_.AddItemById(name);
    cutType_.SetCurSel(0);
    category_.RemoveAll();
    for (const std::string& name : categories_.GetNames())
        category_.AddItem(name);
    category_.SetCurSel(0);
    price_.RemoveAll();
    for (const std::string_view text : kPriceTexts)
        price_.AddItem(text);
    price_.SetCurSel(0);
}

void CZM_TalvoPublishInfoPane::EnableControls(bool enable, bool clear)
{
    for (CZM_Control* control : std::initializer_list<CZM_Control*> {
             &title_, &cutType_, &category_, &sku_, &description_, &individual_, &price_, &replaceFromFile_,
             &replaceFromCanvas_, &locked_})
        control->Enable(enable);
    for (CZM_ControlEditBox& keyword : keywords_)
        keyword.Enable(enable);
    if (clear) {
        title_.ClearText(true);
        sku_.ClearText(true);
        for (CZM_ControlEditBox& keyword : keywords_)
            keyword.ClearText(true);
        description_.ClearText();
        source_.ClearText(true);
    }
}

void CZM_TalvoPublishInfoPane::ShowSelection()
{
    const CZM_TalvoPublishSelection& selection = editor_.GetSelection();
    const CZM_TalvoPublishItem* first = selection.GetFirst();
    if (first == nullptr) {
        ShowBlankPicture(preview_);
        EnableControls(false, true);
        RememberShown();
        return;
    }
    EnableControls(true, false);
    if (selection.GetCount() == 1) {
        cutType_.SetCurSel(static_cast<int>(first->GetCutType()));
        title_.SetTextString(first->GetTitle(), true);
        if (first->IsCollection())
            source_.SetTextById(strings::PublishSourceCollection, true);
        else if (first->GetSourceKind() == CZM_PublishSource::Object)
            source_.SetTextById(strings::PublishSourceSelection, true);
        else
            source_.SetText(first->GetSourcePath().GetFileName(), true);
        ShowPreview();
        replaceFromFile_.Enable(!first->IsCollection());
        replaceFromCanvas_.Enable(!first->IsCollection() && !first->IsImageSource());
    } else {
        source_.SetTextById(strings::PublishSourceMultiple, true);
        title_.ClearText(true);
        title_.Enable(false);
        ShowBlankPicture(preview_);
        replaceFromFile_.Enable(false);
        replaceFromCanvas_.Enable(false);
    }
    ShowFields();
    const CZM_TalvoPublishSet& set = editor_.GetSet();
    const bool collectionAlone = selection.GetCount() == 1 && first->IsCollection();
    individual_.Enable(set.GetCollectionItem() != nullptr && !collectionAlone);
    locked_.SetValue(first->IsLocked() ? 1 : 0, true);
    RememberShown();
}

void CZM_TalvoPublishInfoPane::ShowFields()
{
    const CZM_TalvoPublishSelection& selection = editor_.GetSelection();
    const CZM_TalvoPublishItem& first = *selection.GetFirst();
    category_.SetCurSel(selection.CategoryDiffers() ? 0 : categories_.IndexOf(first.GetCategory()));
    sku_.SetTextString(selection.SkuDiffers() ? CZM_String() : first.GetSku(), true);
    for (int i = 0; i < 4; ++i) {
        keywords_.at(static_cast<std::size_t>(i))
            .SetTextString(selection.KeywordDiffers(i) ? CZM_String() : first.GetKeyword(i), true);
    }
    description_.SetText(selection.DescriptionDiffers() ? std::string_view()
                                                        : std::string_view(first.GetDescription().str()));
    individual_.SetValue(selection.IndividualPurchaseDiffers() ? CZM_ControlCheckBox::kMixed
                                                               : (first.GetIndividualPurchase() ? 1 : 0),
                         true);
    price_.SetCurSel(selection.PriceDiffers() ? 0 : PriceEntry(first.GetPrice()));
}

void CZM_TalvoPublishInfoPane::ShowPreview()
{
    const CZM_TalvoPublishItem* item = editor_.GetSelection().GetFirst();
    const CZM_Image* picture = nullptr;
    if (item != nullptr && !item->GetPreviewPath().IsEmpty()) {
        const int side = CZM_TalvoPublishPictureCache::kMasterSide;
        picture
            = editor_.GetSet().GetPictureCache().GetFitted(item->GetPreviewPath().GetFsPath(), side, side);
    }
    if (picture == nullptr || !preview_.SetImage(*picture, 0))
        ShowBlankPicture(preview_);
}

CZM_String CZM_TalvoPublishInfoPane::FieldText(const CZM_ControlEditBox& field) const
{
    CZM_String text;
    (void)field.GetText(text);
    return text;
}

void CZM_TalvoPublishInfoPane::RememberShown()
{
    shown_.title = FieldText(title_);
    shown_.cutType = cutType_.GetCurSel();
    shown_.category = category_.GetCurSel();
    shown_.sku = FieldText(sku_);
    for (std::size_t i = 0; i < keywords_.size(); ++i)
        shown_.keywords.at(i) = FieldText(keywords_.at(i));
    (void)description_.GetText(shown_.description);
    shown_.individual = individual_.GetValue();
    shown_.price = price_.GetCurSel();
    shown_.locked = locked_.GetValue();
}

CZM_TalvoPublishEdits CZM_TalvoPublishInfoPane::CollectEdits() const
{
    CZM_TalvoPublishEdits edits;
    const bool single = editor_.GetSelection().GetCount() == 1;
    if (CZM_String title = FieldText(title_); single && title != shown_.title)
        edits.title = title;
    if (const int cut = cutType_.GetCurSel(); cut >= 0 && cut != shown_.cutType)
        edits.cutType = static_cast<CZM_PublishCutType>(cut);
    if (const int entry = category_.GetCurSel(); entry > 0 && entry != shown_.category)
        edits.category = CZM_String(categories_.GetNames().at(static_cast<std::size_t>(entry)));
    if (CZM_String sku = FieldText(sku_); sku != shown_.sku)
        edits.sku = sku;
    for (std::size_t i = 0; i < keywords_.size(); ++i) {
        if (CZM_String keyword = FieldText(keywords_.at(i)); keyword != shown_.keywords.at(i))
            edits.keywords.at(i) = keyword;
    }
    CZM_String description;
    (void)description_.GetText(description);
    if (description != shown_.description)
        edits.description = description;
    if (const int individual = individual_.GetValue();
        individual != CZM_ControlCheckBox::kMixed && individual != shown_.individual) {
        edits.individualPurchase = individual == 1;
    }
    if (const int entry = price_.GetCurSel(); entry > 0 && entry != shown_.price)
        edits.price = PriceOfEntry(entry);
    if (const int locked = locked_.GetValue(); locked != shown_.locked)
        edits.locked = locked == 1;
    return edits;
}

void CZM_TalvoPublishInfoPane::Apply(const CZM_TalvoPublishEdits& edits)
{
    if (edits.IsEmpty())
        return;
    (void)editor_.GetSelection().ApplyEdits(edits);
    // Only the applied fields count as shown: other fields may hold edits not yet committed.
    if (edits.title)
        shown_.title = *edits.title;
    if (edits.cutType)
        shown_.cutType = cutType_.GetCurSel();
    if (edits.category)
        shown_.category = category_.GetCurSel();
    if (edits.sku)
        shown_.sku = *edits.sku;
    for (std::size_t i = 0; i < edits.keywords.size(); ++i)
        if (edits.keywords.at(i))
            shown_.keywords.at(i) = *edits.keywords.at(i);
    if (edits.description)
        shown_.description = *edits.description;
    if (edits.individualPurchase)
        shown_.individual = individual_.GetValue();
    if (edits.price)
        shown_.price = price_.GetCurSel();
    if (edits.locked)
        shown_.locked = locked_.GetValue();
}

bool CZM_TalvoPublishInfoPane::ApplyToSelection(bool showMessages)
{
    const CZM_TalvoPublishSelection& selection = editor_.GetSelection();
    if (selection.GetCount() == 0)
        return true;
    if (selection.GetCount() == 1) {
        const std::size_t bytes = FieldText(title_).str().size();
        if (bytes == 0 || bytes > kMaxPublishTitleBytes) {
            if (showMessages) {
                (void)MessageBoxById(GetWindowRef(), strings::AlertTitleWarning,
                                     bytes == 0 ? strings::PublishNoTitle : strings::PublishTitleTooLong);
            }
            return false;
        }
    }
    Apply(CollectEdits());
    return true;
}

bool CZM_TalvoPublishInfoPane::OnCommand(std::uint32_t command)
{
    CZM_TalvoPublishEdits edits;
    switch (command) {
    case kReplaceFromFile:
        editor_.ReplaceSourceFromFile();
        return true;
    case kReplaceFromCanvas:
        editor_.ReplaceSourceFromCanvas();
        return true;
    case kIndividual:
        if (individual_.GetValue() != CZM_ControlCheckBox::kMixed)
            edits.individualPurchase = individual_.IsChecked();
        Apply(edits);
        return true;
    case kCategory:
        if (const int entry = category_.GetCurSel(); entry > 0) {
            edits.category = CZM_String(categories_.GetNames().at(static_cast<std::size_t>(entry)));
            Apply(edits);
            editor_.RefillKeepingSelection();
        }
        return true;
    case kCutType:
        if (const int entry = cutType_.GetCurSel(); entry >= 0) {
            edits.cutType = static_cast<CZM_PublishCutType>(entry);
            Apply(edits);
            // The item refuses a cut type its source cannot have; the list shows what it kept.
            if (const CZM_TalvoPublishItem* first = editor_.GetSelection().GetFirst())
                cutType_.SetCurSel(static_cast<int>(first->GetCutType()));
            shown_.cutType = cutType_.GetCurSel();
            editor_.RefillKeepingSelection();
        }
        return true;
    case kPrice:
        edits.price = PriceOfEntry(price_.GetCurSel());
        Apply(edits);
        editor_.RefillKeepingSelection();
        return true;
    default:
        return false;
    }
}

void CZM_TalvoPublishInfoPane::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    if (previousControl != kTitle || editor_.GetSelection().GetCount() != 1)
        return;
    const CZM_String title = FieldText(title_);
    if (title == shown_.title)
        return;
    // The length is checked when the panes are committed and when publishing.
    (void)editor_.GetSelection().SetTitle(title);
    shown_.title = title;
    editor_.RefillKeepingSelection();
}
