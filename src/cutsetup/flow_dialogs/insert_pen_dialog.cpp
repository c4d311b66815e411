/*
 * Runs the prompts shown when a cut changes between pens and the blade. The plain pen prompt draws
 * the swatch and names and turns its closing result into insert, skip or skip all. The pen prompt
 * of a cut derives from it and adds the material controls through the LoadValues and SaveValues
 * hooks, while the blade prompt is a dialog of its own with the same controls. Both set the prompt
 * flags first, then initialise the controls, bind what the capabilities allow, hide the rest and
 * load the values last. Commands go to the material controls before the dialog's own handling.
 */
#include "cutsetup/flow_dialogs/insert_pen_dialog.h"

#include "cutsetup/panes/material_controls_view.h"
#include "cutsetup/presets/cut_settings_material_controls4.h"
#include "cutting/cutters/cut_material_preset_manager.h"
#include "cutting/cutters/cutter.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr std::uint32_t kSwatch = FourCharCode("uCol");
constexpr std::uint32_t kPenName = FourCharCode("sCol");
constexpr std::uint32_t kSetName = FourCharCode("sSet");
/// The kind whose machines have prompts of their own layout.
constexpr std::int32_t kForceKind = 23;

namespace mc = material_capability;

void SetMaterialMode(CZM_TalvoCutter& cutter, CZM_TalvoCutMaterialPresetManager::Mode mode)
{
    // A cutter may have no preset manager, and then there is no mode to set.
    if (CZM_TalvoCutMaterialPresetManager* store = cutter.GetMaterialPresetManager()) {
        store->SetMode(mode);
    }
}

void EnableWidget(QWidget* window, std::uint32_t signature, std::int32_t dialogNumber, bool enabled)
{
    // The window variants need not contain every control, so one that is not found is passed over.
    if (QWidget* widget = FindControlWidget(window, signature, dialogNumber)) {
        widget->setEnabled(enabled);
    }
}

}  // namespace

std::string_view InsertPenWindowName(const CZM_TalvoCutter& cutter)
{
    // The choice rests on the family number alone: 23 gets the special window, while 10, for
    // example, gets the common one.
    return cutter.GetFamilyNumber() == kForceKind ? "IDD_INSERT_PEN4_KNKFORCE" : "IDD_INSERT_PEN4";
}

std::string_view InsertBladeWindowName(const CZM_TalvoCutter& cutter)
{
    return cutter.GetFamilyNumber() == kForceKind ? "IDD_INSERT_BLADE4_KNKFORCE" : "IDD_INSERT_BLADE4";
}

// ---- The plain pen prompt

CZM_TalvoInsertPenDialog::CZM_TalvoInsertPenDialog(const CZM_TalvoPenColor& pen)
    : color_(pen.GetColor())
    , name_(std::string_view(pen.GetName()))
    , setNameText_(std::string_view(pen.GetSetName()))
{ }

CZM_TalvoInsertPenDialog::~CZM_TalvoInsertPenDialog() = default;

CZM_PenPromptResult CZM_TalvoInsertPenDialog::Run(std::string_view windowName, QWidget* parent)
{
    switch (DoModal(windowName, parent, kDialogNumber)) {
    case DialogResult::Ok:
        return CZM_PenPromptResult::Insert;
    // The command code doubles as the dialog result. 0x62536b70 is below 0x80000000, so it stays
    // positive as a signed value and matches what OnCommand passes to EndDialog.
    case static_cast<std::int32_t>(kSkipAll):
        return CZM_PenPromptResult::SkipAllPens;
    default:
        return CZM_PenPromptResult::Skip;  // Cancel or the close box: this pen only
    }
}

// The swatch is optional but both name texts are required. A colour of 0xFF3366CC is drawn with
// red 0xCC, green 0x66 and blue 0x33.
bool CZM_TalvoInsertPenDialog::OnInitDialog()
{
    // The cast gives null both for a missing control and for one that is not a label, and the
    // drawing is then skipped.
    if (auto* swatch = qobject_cast<QLabel*>(FindControlWidget(GetWindowRef(), kSwatch, kDialogNumber))) {
        // Each side is at least 16 pixels: a minimum size of 0 by 0 gives 16 by 16, and 24 by 10
        // gives 24 by 16. A label without a minimum size would otherwise give an empty picture
        // that cannot be painted on.
        QPixmap picture(swatch->minimumSize().expandedTo(QSize(16, 16)));
        // A new pixmap starts with undefined content, so the corners around the ellipse have to be
        // cleared first.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(QColor(0x60, 0x60, 0x60));
        // Colours are packed 0xAABBGGRR; the top byte is not drawn.
        painter.setBrush(QColor(int(color_ & 0xff), int((color_ >> 8) & 0xff), int((color_ >> 16) & 0xff)));
        // For a 16 by 16 picture this is an 11 by 11 rectangle at (2, 2). The one-pixel outline
        // adds one more on the right and bottom, so pixels 2 to 13 are covered and a margin of two
        // is left on every side.
        painter.drawEllipse(picture.rect().adjusted(2, 2, -3, -3));
        // The painter is still in scope here, so painting is ended by hand before the picture is
        // handed to the label.
        painter.end();
        swatch->setPixmap(picture);
    }
    if (!AttachControl(kPenName, penName_) || !AttachControl(kSetName, setName_)) {
        return false;
    }
    (void)penName_.SetText(name_, false);
    (void)setName_.SetText(setNameText_, false);
    return true;
}

bool CZM_TalvoInsertPenDialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case CommonCommand::Ok:
        // SaveValues is virtual: the plain prompt has nothing to store and closes at once, while
        // the derived one closes only if its controls could be saved.
        if (SaveValues()) {
            (void)EndDialog(DialogResult::Ok);
        }
        return true;
    case CommonCommand::Cancel:
        (void)EndDialog(DialogResult::Cancel);
        return true;
    // Like Cancel, this closes without calling SaveValues.
    case kSkipAll:
        (void)EndDialog(static_cast<std::int32_t>(kSkipAll));
        return true;
    default:
        return false;
    }
}

// ---- The pen prompt of a cut

CZM_TalvoInsertPenSpDialog4::CZM_TalvoInsertPenSpDialog4(const CZM_TalvoPenColor& pen,
                                                         CZM_TalvoDocument* document, CZM_TalvoCutter& cutter)
    : CZM_TalvoInsertPenDialog(pen)
    , toolIndex_(pen.GetToolIndex())
    , cutter_(cutter)
    , material_(std::make_unique<CZM_TalvoCutSettingsMaterialControls4>(*this, document, cutter))
{
    // The mode lives in the cutter's preset manager, not in this dialog, and the destructor does
    // not put it back. The blade prompt switches it to Cut when it is built.
    SetMaterialMode(cutter_, CZM_TalvoCutMaterialPresetManager::Mode::Draw);
}

CZM_TalvoInsertPenSpDialog4::~CZM_TalvoInsertPenSpDialog4() = default;

bool CZM_TalvoInsertPenSpDialog4::OnInitDialog()
{
    // The flags are set before InitControls and InitValues so that both already run for a single
    // tool in a pen prompt.
    material_->SetSingleTool(true);
    material_->SetPenPrompt(true);
    if (!material_->InitControls() || !material_->InitValues()) {
        return false;
    }
    // A control is bound only if its capability bit is set; the others are left unbound and are
    // dealt with by the hiding step below.
    const std::uint32_t capabilities = material_->GetCapabilities();
    if ((capabilities & mc::kQuality) != 0) {
        material_->BindQualityList();
    }
    if ((capabilities & mc::kPasses) != 0) {
        material_->BindPassesList();
    }
    if ((capabilities & mc::kHolder) != 0) {
        material_->BindHolderControls();
        // A pen prompt does not change the holder.
        for (const std::uint32_t signature :
             {FourCharCode("mHol"), FourCharCode("mAut"), FourCharCode("cPpx")}) {
            EnableWidget(GetWindowRef(), signature, kDialogNumber, false);
        }
    }
    // No offset or overcut: a pen has neither.
    HideAbsentMaterialControls(GetWindowRef(), kDialogNumber, *material_,
                               {"sBof", "eBof", "mBof", "sOvr", "eOvr", "mOvr", "bAdH", "bRmH"});
    // Loading comes after all binding, so that the bound lists and holder controls can receive
    // their values.
    LoadValues();
    // The base attaches the names and draws the swatch. Its result is passed on, so a window
    // without the name texts fails here even when the material controls are ready.
    return CZM_TalvoInsertPenDialog::OnInitDialog();
}

void CZM_TalvoInsertPenSpDialog4::LoadValues()
{
    // The tool position has to be chosen first, or the values of another tool would be loaded.
    material_->SetToolIndex(toolIndex_);
    material_->LoadFromSettings();
}

bool CZM_TalvoInsertPenSpDialog4::SaveValues()
{
    return material_->SaveToSettings();
}

bool CZM_TalvoInsertPenSpDialog4::OnCommand(std::uint32_t command)
{
    // The base sees a command only when the material controls decline it. OK then comes back to
    // this class through SaveValues.
    return material_->OnCommand(command) || CZM_TalvoInsertPenDialog::OnCommand(command);
}

void CZM_TalvoInsertPenSpDialog4::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    material_->OnFocusLeft(previousControl);
}

// ---- The blade prompt

CZM_TalvoInsertBladeDialog4::CZM_TalvoInsertBladeDialog4(CZM_TalvoDocument* document, CZM_TalvoCutter& cutter)
    : cutter_(cutter)
    , material_(std::make_unique<CZM_TalvoCutSettingsMaterialControls4>(*this, document, cutter))
{
    // This undoes the Draw mode that an earlier pen prompt may have left in the preset manager.
    SetMaterialMode(cutter_, CZM_TalvoCutMaterialPresetManager::Mode::Cut);
}

CZM_TalvoInsertBladeDialog4::~CZM_TalvoInsertBladeDialog4() = default;

bool CZM_TalvoInsertBladeDialog4::Run(QWidget* parent)
{
    // Cancel and the close box both give false here, unlike in the pen prompt, where they skip
    // just one pen.
    return DoModal(InsertBladeWindowName(cutter_), parent, kDialogNumber) == DialogResult::Ok;
}

bool CZM_TalvoInsertBladeDialog4::OnInitDialog()
{
    material_->SetSingleTool(true);
    material_->SetBladePrompt(true);
    if (!material_->InitControls() || !material_->InitValues()) {
        return false;
    }
    const std::uint32_t capabilities = material_->GetCapabilities();
    const auto has = [capabilities](std::uint32_t bit) { return (capabilities & bit) != 0; };
    if (has(mc::kQuality)) {
        material_->BindQualityList();
    }
    if (has(mc::kPasses)) {
        material_->BindPassesList();
    }
    if (has(mc::kHolder)) {
        material_->BindHolderControls();
        // Only this holder control is disabled; the pen prompt also disables mHol and cPpx.
        EnableWidget(GetWindowRef(), FourCharCode("mAut"), kDialogNumber, false);
    }
    // The edit and list forms of offset and overcut have separate capability bits and are tested
    // independently, so neither form implies the other.
    if (has(mc::kOffsetEdit)) {
        material_->BindOffsetEdit();
    }
    if (has(mc::kOffsetList)) {
        material_->BindOffsetList();
    }
    if (has(mc::kOvercutEdit)) {
        material_->BindOverCutEdit();
    }
    if (has(mc::kOvercutList)) {
        material_->BindOverCutList();
    }
    // Offset and overcut are not in the extra list here, since a blade uses them; the pen prompt
    // names eight such controls.
    HideAbsentMaterialControls(GetWindowRef(), kDialogNumber, *material_, {"cPpx"});
    // No tool position is set before this, unlike in the pen prompt, so the values are those of
    // the tool the material controls have selected themselves.
    material_->LoadFromSettings();
    return true;
}

bool CZM_TalvoInsertBladeDialog4::OnCommand(std::uint32_t command)
{
    // OK and Cancel end the dialog only if the material controls have not taken the command.
    if (material_->OnCommand(command)) {
        return true;
    }
    if (command == CommonCommand::Ok || command == CommonCommand::Cancel) {
        // The values the controls store at once are kept either way.
        (void)EndDialog(command == CommonCommand::Ok ? DialogResult::Ok : DialogResult::Cancel);
        return true;
    }
    return false;
}

void CZM_TalvoInsertBladeDialog4::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    // Only the control that lost the focus matters to the material controls, so the new one is
    // ignored.
    material_->OnFocusLeft(previousControl);
}
