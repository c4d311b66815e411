#include "app/dialogs/talvo_font_missing_dialog.h"

#include "foundation/preferences/preferences.h"
#include "objects/text/system_font_face.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include <QComboBox>
#include <QFont>

namespace {
constexpr std::uint32_t kName = FourCharCode("sFnt");
constexpr std::uint32_t kList = FourCharCode("mFnt");
constexpr std::uint32_t kReplace = FourCharCode("bRep");
}  // namespace

CZM_TalvoFontMissingDialog::CZM_TalvoFontMissingDialog(CZM_TalvoWorkspaceUI& window,
                                                       const CZM_TalvoFontManager& fonts,
                                                       std::string_view missingName)
    : window_(window)
    , fonts_(fonts)
    , missing_(missingName)
{ }

CZM_TalvoFontMissingDialog::~CZM_TalvoFontMissingDialog() = default;

std::int32_t CZM_TalvoFontMissingDialog::Run()
{
    return DoModal(kWindowName, window_.GetWindowRef(), kDialogNumber);
}

bool CZM_TalvoFontMissingDialog::OnInitDialog()
{
    AttachControl(kName, name_);
    AttachControl(kList, fontList_);
    FillFontChoices(FontListKind::All);
    name_.SetTextString(missing_, true);
    if (const std::optional<int> standIn = IndexOfStandIn()) {
        fontList_.SetCurSel(*standIn);
        return true;
    }
    // Nothing listed is what fontconfig would draw the name with: choose where the missing font
    // would sort, the first name above it, byte by byte.
    const CZM_TalvoFontList& list = fonts_.GetFontList(FontListKind::All);
    for (std::size_t index = 0; index < list.size(); ++index) {
        if (std::string_view(list[index]->GetName()) > std::string_view(missing_)) {
            fontList_.SetCurSel(int(index));
            break;
        }
    }
    return true;
}

std::optional<int> CZM_TalvoFontMissingDialog::IndexOfStandIn() const
{
    // The font fontconfig draws the missing name with, as the SVG reader and other programs here
    // show it: a face with the letters of a text, where the first name in the list may be a
    // face of symbols only.
    const std::string family = CZM_SystemFontFace::MatchFamily(std::string_view(missing_));
    if (family.empty())
        return std::nullopt;
    // A family whose regular face is not named by the family alone: its first listed face.
    const CZM_TalvoFont* resolved = fonts_.Resolve(family);
    const auto isStandIn = [&](const CZM_TalvoFont& font) {
        if (resolved != nullptr)
            return &font == resolved;
        const CZM_SystemFontFace* face = font.GetSystemFace();
        return face != nullptr && face->GetFamily() == family;
    };
    const CZM_TalvoFontList& list = fonts_.GetFontList(FontListKind::All);
    for (std::size_t index = 0; index < list.size(); ++index)
        if (isStandIn(*list[index]))
            return int(index);
    return std::nullopt;
}

void CZM_TalvoFontMissingDialog::FillFontChoices(FontListKind kind)
{
    fontList_.RemoveAll();
    const bool previews = ThePreferences().fontPreviewsInMenus;
    auto* combo = qobject_cast<QComboBox*>(fontList_.GetWidget());
    for (const auto& font : fonts_.GetFontList(kind)) {
        const std::string_view name(font->GetName());
        fontList_.AddItem(name, previews);
        if (previews && combo != nullptr) {
            // The list shows each installed font in its own face.
            QFont face(combo->font());
            face.setFamily(QString::fromUtf8(name.data(), qsizetype(name.size())));
            combo->setItemData(combo->count() - 1, face, Qt::FontRole);
        }
    }
    fontList_.EndUpdate();
    fontList_.SetCurSel(0);
}

bool CZM_TalvoFontMissingDialog::OnCommand(std::uint32_t command)
{
    if (command == kReplace) {
        if (const CZM_TalvoFont* font = fonts_.GetFontAt(fontList_.GetCurSel(), FontListKind::All)) {
            replacement_ = font->GetName();
            EndDialog(DialogResult::Ok);
        }
    } else if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
    }
    return false;
}
