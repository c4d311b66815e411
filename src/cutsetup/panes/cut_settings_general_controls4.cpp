/*
 * Binds the general pane of the cut settings to the current cutter's settings and carries values
 * both ways. InitControls attaches what the capability bits offer and hides the rest;
 * LoadFromSettings then fills the controls, OnCommand and OnFocusLeft follow the user, and
 * SaveToSettings writes the result back. Ports are listed per connection kind into slots that are
 * kept, with currentPorts_ pointing at the one on show. The connection test runs on a thread of
 * its own: its result fields are reset before it starts, a timer polls for its end, and it is
 * joined before settings are saved or the object goes.
 */
#include "cutsetup/panes/cut_settings_general_controls4.h"

#include "cutsetup/cut_settings_dialog.h"
#include "cutsetup/flow_dialogs/test_connection_dialog.h"
#include "cutsetup/flow_dialogs/working_window_wait.h"
#include "cutsetup/panes/material_controls_view.h"
#include "cutsetup/presets/cut_settings_material_controls4.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "cutting/layout/cut_job.h"
#include "cutting/network/local_network_server.h"
#include "cutting/transports/bluetooth_le_manager.h"
#include "cutting/transports/port_enumerator.h"
#include "cutting/transports/print_queue.h"
#include "document/document.h"
#include "foundation/preferences/preferences.h"
#include "foundation/progress/talvo_progress.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/dialogs/message_box.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <string>
#include <utility>

#include "string_ids/cut_dialog.h"
#include "string_ids/framework.h"

namespace {

// Each code finds a control in the window, and those that act also arrive as the command in
// OnCommand, so a code changed here must change in the window as well.
constexpr std::uint32_t kFrame = FourCharCode("xCut");
constexpr std::uint32_t kMaterialFrame = FourCharCode("xMat");
constexpr std::uint32_t kModels = FourCharCode("mMod");
constexpr std::uint32_t kConnections = FourCharCode("mCnT");
constexpr std::uint32_t kPortLabel = FourCharCode("sPrt");
constexpr std::uint32_t kPorts = FourCharCode("mPrt");
constexpr std::uint32_t kAddress = FourCharCode("ePrt");
constexpr std::uint32_t kRefresh = FourCharCode("bRfh");
constexpr std::uint32_t kCutMode = FourCharCode("mCmd");
constexpr std::uint32_t kAfterCutLabel = FourCharCode("sAfL");
constexpr std::uint32_t kAfterCut = FourCharCode("mAft");
constexpr std::uint32_t kAdvance = FourCharCode("eAft");
constexpr std::uint32_t kSelectionOnly = FourCharCode("cSel");
constexpr std::uint32_t kMirrorHorizontally = FourCharCode("cMrh");
constexpr std::uint32_t kMirrorVertically = FourCharCode("cMrv");
constexpr std::uint32_t kSoftwareSpeed = FourCharCode("cFSp");
constexpr std::uint32_t kNumberLabel = FourCharCode("sPag");
constexpr std::uint32_t kNumber = FourCharCode("ePag");
/// Feature byte bit of the models that show the whole number field.
constexpr std::uint8_t kNumberFeature = 0x10;
// Both the spin arrows and CommitNumber use this limit, so a typed number cannot be stored beyond
// what the arrows reach.
constexpr int kNumberMaximum = 100;

/// The longest network address the address field gives.
constexpr std::size_t kMaxAddress = 511;

/// Families whose second cut mode is called "Scrap".
constexpr std::int32_t kBrisaFamilies[] = {44, 45};

/// The connection kinds a settings' mask offers and their names, in the order listed.
struct KindEntry {
    // The bit is only tested against the settings' connection mask; what gets stored as the last
    // connection is the kind, not the bit or the row.
    std::int32_t maskBit;
    ConnectionKind kind;
    std::string_view name;  // the standard names of the links, the same in every language
};
// Rows are translated through kinds_, so this order can change without altering what stored
// settings mean. It does decide which kind is row 0, the fallback of IndexOfConnectionKind.
constexpr KindEntry kKindOrder[] = {
    {connection_mask::kBluetooth, ConnectionKind::Bluetooth, "Bluetooth"},
    {connection_mask::kBluetoothLE, ConnectionKind::BluetoothLE, "Bluetooth LE"},
    {connection_mask::kLocalNetwork, ConnectionKind::LocalNetwork, "Local Network"},
    {connection_mask::kAirPrint, ConnectionKind::AirPrint, "Air Print"},
    {connection_mask::kParallel, ConnectionKind::Parallel, "Parallel (LPT)"},
    {connection_mask::kPrinterQueue, ConnectionKind::PrinterQueue, "Printer"},
    {connection_mask::kSerial, ConnectionKind::Serial, "Serial (COM)"},
    {connection_mask::kTcp, ConnectionKind::Tcp, "TCP/IP"},
    {connection_mask::kUsb, ConnectionKind::Usb, "USB"},
};

/// The after-cut list shows the stored values in order: rewind, advance, stay.
constexpr StringId kAfterCutTexts[]
    = {strings::AfterCutRewind, strings::AfterCutAdvance, strings::AfterCutNothing};

std::string Trimmed(std::string_view text)
{
    // Text of blanks alone has no first character to keep and must leave here, before the length
    // is worked out. For "  ab " first is 2 and last is 3, so two characters are taken.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

/// The system's ports for a kind. Local-network cutters and print servers are the services their
/// browser has found so far (it starts browsing on first use; Refresh lists what it found since);
/// a TCP address is typed. A print server slower than a moment to list its queues is waited for
/// with the Working window over `window`: its Cancel lists none.
void ListSystemPorts(CZM_TalvoDevicePortList& list, ConnectionKind kind, QWidget* window)
{
    ZM_LocalNetworkServers& browsers = GetLocalNetworkServers();
    switch (kind) {
    case ConnectionKind::Tcp:
        return;
    // The list is filled on the wait's thread. Capturing it by reference works because the call
    // returns only once the wait has returned.
    case ConnectionKind::PrinterQueue:
        (void)WaitWithWorkingWindow(
            window,
            [](CZM_TalvoProgress& working) { working.SetStatusTextById(strings::CutAskingForQueues); },
            [&list](CZM_TalvoProgress& cancel) {
                (void)CZM_PortEnumerator().ListPrinters(list, [&cancel] { return cancel.Cancelled(); });
            });
        return;
    case ConnectionKind::LocalNetwork:
        if (browsers.sendingServer == nullptr) {
            (void)CreateSendingServer();
        }
        (void)ListLocalNetworkServices(browsers.sendingServer, kind, list);
        return;
    case ConnectionKind::AirPrint:
        if (browsers.printServerBrowser == nullptr) {
            (void)CreatePrintServerBrowser();
        }
        (void)ListLocalNetworkServices(browsers.printServerBrowser, kind, list);
        return;
    case ConnectionKind::BluetoothLE:
        (void)CZM_BluetoothLEManager::Get().ListPorts(list);
        return;
    default:
        (void)CZM_PortEnumerator().ListPorts(list, static_cast<std::int32_t>(kind));
    }
}

std::size_t SlotOf(ConnectionKind kind)
{
    // Values 0 to 8 are their own slot. A negative value turns into a huge unsigned one and so
    // lands in slot 0 as well.
    const auto value = static_cast<std::size_t>(kind);
    return value < 9 ? value : 0;  // an unknown kind is USB's
}

}  // namespace

// A lister passed in replaces the system's; an empty one selects ListSystemPorts. That default
// asks the host for its window at each call, not here, so it uses the window of the moment.
CZM_TalvoCutSettingsGeneralControls4::CZM_TalvoCutSettingsGeneralControls4(
    CZM_Dialog& host, CZM_TalvoCutSettings2Dialog& dialog, PortLister lister)
    : host_(host)
    , dialog_(dialog)
    , lister_(lister ? std::move(lister)
                     : PortLister([this](CZM_TalvoDevicePortList& list, ConnectionKind kind) {
                           ListSystemPorts(list, kind, host_.GetWindowRef());
                       }))
    , confirmTest_([](QWidget* parent) { return CZM_TalvoTestConnectionDialog().Run(parent); })
    , capabilities_(dialog.GetCapabilities())
{
    // The material controls hold on to the cutter by reference, so they are made only when there
    // is one. Everything below treats a null material_ as "no material controls".
    if (Has(cut_capability::kMaterial) && dialog.GetCutter() != nullptr) {
        material_ = std::make_unique<CZM_TalvoCutSettingsMaterialControls4>(host_, dialog.GetDocument(),
                                                                            *dialog.GetCutter());
        material_->SetSettingsChangedHook([this] { OnSettingsChanged(); });
    }
}

// The test thread uses this object's fields, and a std::thread destroyed while joinable ends the
// program, so the join has to happen before the members go.
CZM_TalvoCutSettingsGeneralControls4::~CZM_TalvoCutSettingsGeneralControls4()
{
    (void)StopTest();  // the window is going: no one is told how the test went
}

// Asked anew at each use because the answer changes with the cutter's model. A pointer kept across
// SetModelIndex would still name the old model's settings.
CZM_TalvoCutterSettings* CZM_TalvoCutSettingsGeneralControls4::Settings() const
{
    return dialog_.GetSettings();
}

bool CZM_TalvoCutSettingsGeneralControls4::InitControls()
{
    const CZM_TalvoCutter* cutter = dialog_.GetCutter();
    if (host_.AttachControl(kFrame, frame_) && cutter != nullptr) {
        (void)frame_.SetTitle(cutter->GetCompanyName(), false);
    }
    if (material_) {
        if (material_->Bind()) {
            HideAbsentMaterialControls(host_.GetPaneView(), host_.GetDialogNumber(), *material_);
        } else {
            material_.reset();  // the window lacks a control the cutter needs: show none of them
        }
    }
    // Reached both when the cutter has no material controls and when binding them failed above.
    // The local group box exists just long enough to hide the frame.
    if (!material_) {
        CZM_ControlGroupBox hidden;
        if (hidden.AttachInView(kMaterialFrame, host_.GetPaneView(), host_.GetDialogNumber())) {
            hidden.Show(false);
        }
    }
    if (Has(cut_capability::kSoftwareSpeed)) {
        (void)host_.AttachControl(kSoftwareSpeed, softwareSpeed_);
    }
    AttachModelControls();
    if (Has(cut_capability::kConnectionList)) {
        AttachConnectionControls();
    }
    if (Has(cut_capability::kPort)) {
        AttachPortControls();
    }
    // This button is attached whether or not the cutter offers a test cut, and shown or hidden
    // here directly; that is why HideUnbound does not list it.
    if (host_.AttachControl(kTestCut, testCut_)) {
        testCut_.Show(Has(cut_capability::kTestCut));
    }
    if (Has(cut_capability::kCutMode)) {
        AttachCutModeControls();
    }
    if (Has(cut_capability::kAfterCut)) {
        AttachAfterCutControls();
    }
    if (Has(cut_capability::kSelectionOnly)) {
        (void)host_.AttachControl(kSelectionOnly, selectionOnly_);
    }
    if (Has(cut_capability::kMirror)) {
        (void)host_.AttachControl(kMirrorHorizontally, mirrorHorizontally_);
        (void)host_.AttachControl(kMirrorVertically, mirrorVertically_);
    }
    // The number field depends on the cutter's feature byte rather than a capability bit, so later
    // code asks whether number_ is bound instead of calling Has.
    if (cutter != nullptr && (cutter->GetFeatureByte() & kNumberFeature) != 0) {
        AttachNumberControls();
    }
    // Must come last: a control counts as not offered if no step above has attached it.
    HideUnbound();
    return true;
}

// Nothing to set here; the values are put in by LoadFromSettings.
bool CZM_TalvoCutSettingsGeneralControls4::InitValues()
{
    return true;
}

void CZM_TalvoCutSettingsGeneralControls4::AttachModelControls()
{
    const CZM_TalvoCutter* cutter = dialog_.GetCutter();
    if (!Has(cut_capability::kModelList) || cutter == nullptr) {
        return;
    }
    // The names are added in the order the cutter gives them, because the row number is later
    // passed to SetModelIndex as the model's index.
    if (host_.AttachControl(kModels, models_)) {
        std::vector<std::string> names;
        cutter->FillModelDropList(names);
        for (const std::string& name : names) {
            (void)models_.AddItem(name);
        }
    }
    if (host_.AttachControl(kCutterSettings, settingsButton_)) {
        // Without the capability or the dialog's option the button stays bound but hidden, so
        // OnCommand has to test its visibility as well as its binding.
        settingsButton_.Show(Has(cut_capability::kSettingsButton) && dialog_.GetOptions().cutterSettings);
    }
}

void CZM_TalvoCutSettingsGeneralControls4::AttachConnectionControls()
{
    capabilities_ |= cut_capability::kConnectionList;
    if (host_.AttachControl(kConnections, connections_)) {
        FillConnectionList();
    }
}

void CZM_TalvoCutSettingsGeneralControls4::AttachPortControls()
{
    capabilities_ |= cut_capability::kPort;
    (void)host_.AttachControl(kPorts, ports_);
    (void)host_.AttachControl(kPortLabel, portLabel_);
    if (host_.AttachControl(kAddress, address_)) {
        address_.SetTabNotify(host_, 0xffff);
        // Hidden until ShowPortControls finds a TCP connection; otherwise the port list takes its
        // place.
        address_.Show(false);
    }
    (void)host_.AttachControl(kRefresh, refresh_);
    (void)host_.AttachControl(kTestConnection, testConnection_);
}

// The row number is the stored cut mode: 0 as drawn, 1 at the origin (or "Scrap"), 2 centred.
// Items must keep this order, and the centred one can be left out only because it is last.
void CZM_TalvoCutSettingsGeneralControls4::AttachCutModeControls()
{
    capabilities_ |= cut_capability::kCutMode;
    if (!host_.AttachControl(kCutMode, cutMode_)) {
        return;
    }
    (void)cutMode_.RemoveAll();
    (void)cutMode_.AddItemById(strings::CutModeAsDrawn);
    const CZM_TalvoCutter* cutter = dialog_.GetCutter();
    // Without a cutter the family is 0, which matches neither special family, so the general name
    // is used.
    const std::int32_t family = cutter != nullptr ? cutter->GetFamilyNumber() : 0;
    if (family == kBrisaFamilies[0] || family == kBrisaFamilies[1]) {
        (void)cutMode_.AddItem("Scrap");  // the name those machines give the mode
    } else {
        (void)cutMode_.AddItemById(strings::CutModeAtOrigin);
    }
    if (Has(cut_capability::kCenterCutMode)) {
        (void)cutMode_.AddItemById(strings::CutModeCentred);
    }
}

void CZM_TalvoCutSettingsGeneralControls4::AttachAfterCutControls()
{
    (void)host_.AttachControl(kAfterCutLabel, afterCutLabel_);
    if (host_.AttachControl(kAfterCut, afterCut_)) {
        (void)afterCut_.RemoveAll();
        for (const StringId text : kAfterCutTexts) {
            (void)afterCut_.AddItemById(text);
        }
    }
    if (host_.AttachControl(kAdvance, advance_)) {
        (void)advance_.SetInputType(EditInputType::UnsignedDecimal);
        advance_.SetTabNotify(host_, 0xffff);
    }
}

void CZM_TalvoCutSettingsGeneralControls4::AttachNumberControls()
{
    (void)host_.AttachControl(kNumberLabel, numberLabel_);
    if (!host_.AttachControl(kNumber, number_)) {
        return;
    }
    (void)number_.SetInputType(EditInputType::UnsignedInteger);
    number_.SetTabNotify(host_, 0xffff);
    // The arrows step by 1 from 0 to 100, and the precision of 0 is set only once they are
    // attached.
    if (number_.AttachSpinArrows(0.0, kNumberMaximum, 1.0)) {
        number_.SetPrecision(0);
    }
    // A step is stored at once, while a typed number waits until the field is left or the settings
    // are saved.
    number_.StepEvent().Subscribe([this](CZM_ControlEditBox*) { (void)CommitNumber(); });
    numberLabel_.Show(true);
    number_.Show(true);
}

// Returns false and leaves the stored number alone when there are no settings, no such field, or
// text that is not a whole number.
bool CZM_TalvoCutSettingsGeneralControls4::CommitNumber()
{
    CZM_TalvoCutterSettings* s = Settings();
    int value = 0;
    if (s == nullptr || number_.IsUnbound() || !number_.GetIntChecked(value)) {
        return false;
    }
    // A typed 250 is stored as 100. The field's own text is not rewritten here.
    s->wholeNumber = std::clamp(value, 0, kNumberMaximum);
    return true;
}

void CZM_TalvoCutSettingsGeneralControls4::HideUnbound()
{
    // What the cutter does not offer is not shown, and neither are the labels of it.
    const std::pair<std::uint32_t, const CZM_Control*> controls[] = {
        {kModels, &models_},
        {kCutterSettings, &settingsButton_},
        {kConnections, &connections_},
        {kPortLabel, &portLabel_},
        {kPorts, &ports_},
        {kRefresh, &refresh_},
        {kTestConnection, &testConnection_},
        {kCutMode, &cutMode_},
        {kAfterCutLabel, &afterCutLabel_},
        {kAfterCut, &afterCut_},
        {kAdvance, &advance_},
        {kSelectionOnly, &selectionOnly_},
        {kMirrorHorizontally, &mirrorHorizontally_},
        {kMirrorVertically, &mirrorVertically_},
        {kSoftwareSpeed, &softwareSpeed_},
        {kAddress, &address_},
        {kNumberLabel, &numberLabel_},
        {kNumber, &number_},
    };
    QWidget* view = host_.GetPaneView();
    if (view == nullptr) {
        return;
    }
    for (const auto& [signature, control] : controls) {
        if (!control->IsUnbound()) {
            continue;
        }
        // An unbound control object has no widget to hide, so the widget is looked up in the
        // window by its code. One the window does not have is skipped.
        QWidget* widget = FindControlWidget(view, signature, host_.GetDialogNumber());
        if (widget == nullptr) {
            continue;
        }
        widget->hide();
        // A label belongs to a control when Qt has that control as its buddy. Without this pass
        // the text of a hidden field would stay on show.
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (label->buddy() == widget) {
                label->hide();
            }
        }
    }
}

// The preview is rebuilt last, after the controls and the mirroring have taken the loaded values.
void CZM_TalvoCutSettingsGeneralControls4::LoadFromSettings()
{
    LoadValues(true);
    dialog_.ApplyMirror(false);
    OnSettingsChanged();
}

// `model` is false when the user has just picked a model: the list already shows it and must not
// be selected again.
void CZM_TalvoCutSettingsGeneralControls4::LoadValues(bool model)
{
    CZM_TalvoCutterSettings* s = Settings();
    if (s == nullptr) {
        return;
    }
    if (const CZM_TalvoDocument* document = dialog_.GetDocument()) {
        if (material_) {
            (void)material_->SetDisplayUnits(static_cast<int>(document->GetUnits()));
        }
        // Distances are stored in inches and multiplied by this factor for display: 0.5 shows as
        // 12.7 in millimetres and 1.27 in centimetres. SaveToSettings divides by the same factor,
        // so it must match the unit given to the field.
        switch (document->GetUnits()) {
        case CZM_DisplayUnits::Millimetres:
            unitFactor_ = 25.4;
            advance_.SetUnit(MeasureUnit::Millimetre, false);
            break;
        case CZM_DisplayUnits::Centimetres:
            unitFactor_ = 2.54;
            advance_.SetUnit(MeasureUnit::Centimetre, false);
            break;
        case CZM_DisplayUnits::Inches:
            unitFactor_ = 1.0;
            advance_.SetUnit(MeasureUnit::Inch, false);
            break;
        }
    }
    if (model && Has(cut_capability::kModelList)) {
        SelectCurrentModel();
    }
    if (material_) {
        material_->LoadFromSettings();
    }
    const CZM_TalvoDevicePort& tcp = s->GetPortRecord(ConnectionKind::Tcp);
    if (Has(cut_capability::kConnectionList)) {
        (void)address_.SetText(tcp.path, false);
        // A stored kind that the mask no longer offers has no row, and the list then falls back to
        // row 0.
        ShowPortControls(s->lastConnection);
        connections_.SetCurSel(IndexOfConnectionKind(s->lastConnection));
    } else {
        // Without a connection list the port controls keep their USB form: the port list is shown
        // and the address hidden.
        ShowPortControls(ConnectionKind::Usb);
    }
    if (Has(cut_capability::kPort)) {
        // Loading lists the ports afresh, even if this connection's slot is already filled.
        ReloadPorts();
        (void)address_.SetText(tcp.path, false);
    }
    if (Has(cut_capability::kCutMode)) {
        cutMode_.SetCurSel(static_cast<int>(s->cutMode));
        if (Has(cut_capability::kPreviewFollowsCutMode)) {
            dialog_.GetPreviewData().SetCutMode(static_cast<CZM_CutPreviewMode>(s->cutMode));
        }
        // If the list has no row selected, OnCutModeChanged returns early and this value is what
        // stays stored.
        s->cutMode = CZM_TalvoCutterSettings::CUTMODE_TYPE::Wysiwyg;
        OnCutModeChanged();  // writes the shown mode back
    }
    if (Has(cut_capability::kSelectionOnly)) {
        selectionOnly_.SetCheck(s->cutSelectionOnly, false);
    }
    if (Has(cut_capability::kMirror)) {
        mirrorHorizontally_.SetCheck(s->mirrorHorizontally, false);
        mirrorVertically_.SetCheck(s->mirrorVertically, false);
    }
    if (material_) {
        if (Has(cut_capability::kSoftwareSpeed)) {
            softwareSpeed_.SetCheck(s->softwareSpeedForce, false);
        } else {
            // Without the check box the user has no way to turn the flag on, so it is forced;
            // otherwise the line below would disable the speed sliders for good.
            s->softwareSpeedForce = true;
        }
        material_->EnableSliders(s->softwareSpeedForce);
    }
    if (Has(cut_capability::kAfterCut)) {
        afterCut_.SetCurSel(static_cast<int>(s->afterCut));
        (void)advance_.ShowValue(s->advanceDistance * unitFactor_, 0, 2, false);
        // Reads the after-cut list's selection, so it has to follow the SetCurSel above.
        ShowAdvance();
    }
    if (!number_.IsUnbound()) {
        (void)number_.SetInt(s->wholeNumber, false);
    }
}

void CZM_TalvoCutSettingsGeneralControls4::SelectCurrentModel()
{
    const CZM_TalvoCutter* cutter = dialog_.GetCutter();
    if (cutter == nullptr) {
        return;
    }
    // A stored index past the end of the list, such as 5 with three models, selects row 0. This
    // changes only the list, not the cutter.
    const int index = static_cast<int>(cutter->GetModelIndex());
    models_.SetCurSel(index < models_.GetCount() ? index : 0);
}

void CZM_TalvoCutSettingsGeneralControls4::OnModelChanged()
{
    CZM_TalvoCutter* cutter = dialog_.GetCutter();
    const int index = models_.GetCurSel();
    if (cutter == nullptr || index < 0 || index >= models_.GetCount()) {
        return;
    }
    cutter->SetModelIndex(static_cast<std::uint32_t>(index));
    // From here the cutter answers with the new model's settings: show all of them, so that
    // nothing the old model showed is saved into the new one.
    FillConnectionList();
    // The tool and connection lists are refilled before LoadValues, because it selects rows in
    // them from the new model's settings.
    if (material_) {
        material_->RefreshToolList();
    }
    LoadValues(false);
    dialog_.ApplySelectionOnly();
    dialog_.ApplyMirror(true);
    OnSettingsChanged();
}

void CZM_TalvoCutSettingsGeneralControls4::FillConnectionList()
{
    // Cleared even when there is no list, so no earlier model's kinds remain to be indexed.
    // kinds_[i] is the kind of row i: a mask with only TCP and USB gives TCP at 0 and USB at 1.
    kinds_.clear();
    if (connections_.IsUnbound()) {
        return;
    }
    (void)connections_.RemoveAll();
    const CZM_TalvoCutterSettings* s = Settings();
    const std::int32_t mask = s != nullptr ? s->connectionMask : 0;
    for (const KindEntry& entry : kKindOrder) {
        if ((mask & entry.maskBit) != 0) {
            (void)connections_.AddItem(entry.name);
            kinds_.push_back(entry.kind);
        }
    }
}

int CZM_TalvoCutSettingsGeneralControls4::IndexOfConnectionKind(ConnectionKind kind) const
{
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i] == kind) {
            return static_cast<int>(i);
        }
    }
    // Row 0 stands in for a kind that is not listed. The result may thus name another kind, or no
    // row at all if the list is empty.
    return 0;
}

void CZM_TalvoCutSettingsGeneralControls4::OnConnectionChanged()
{
    CZM_TalvoCutterSettings* s = Settings();
    const int index = connections_.GetCurSel();
    if (s == nullptr || index < 0 || static_cast<std::size_t>(index) >= kinds_.size()) {
        return;
    }
    const ConnectionKind kind = kinds_[static_cast<std::size_t>(index)];
    // Stored before the lists are refreshed because FillPortList takes the chosen port from the
    // last connection's record.
    s->lastConnection = kind;
    ShowPortControls(kind);
    // Not forced: going back to a kind whose ports were found before shows them without asking the
    // system again.
    EnumeratePorts(kind, false);
    FillPortList();
}

void CZM_TalvoCutSettingsGeneralControls4::ShowPortControls(ConnectionKind kind)
{
    const bool tcp = kind == ConnectionKind::Tcp;
    (void)portLabel_.SetTextById(tcp ? strings::CutAddressLabel : strings::CutPortLabel, true);
    address_.Show(tcp);
    ports_.Show(!tcp);
    refresh_.Show(!tcp && !refresh_.IsUnbound());
    // This points into portLists_ rather than at a copy, so EnumeratePorts refilling the same slot
    // is seen through it at once.
    currentPorts_ = &portLists_[SlotOf(kind)];
}

void CZM_TalvoCutSettingsGeneralControls4::EnumeratePorts(ConnectionKind kind, bool forced)
{
    CZM_TalvoDevicePortList& list = portLists_[SlotOf(kind)];
    // Only a slot with ports in it counts as listed. A kind that had none is asked for again each
    // time it is chosen.
    if (list.GetCount() > 0 && !forced) {
        return;
    }
    list.Clear();
    // The lister fills a separate list, so that each record can be copied, given its kind and
    // checked for duplicates before it enters the kept slot.
    CZM_TalvoDevicePortList found;
    lister_(found, kind);
    // One row per port, whatever the system reports twice; the records take the kind they serve.
    for (int i = 0; i < found.GetCount(); ++i) {
        auto record = std::make_unique<CZM_TalvoDevicePort>(*found.GetAt(i));
        record->kind = static_cast<std::int32_t>(kind);
        (void)list.AddUnique(std::move(record));
    }
}

void CZM_TalvoCutSettingsGeneralControls4::FillPortList()
{
    const CZM_TalvoCutterSettings* s = Settings();
    if (currentPorts_ == nullptr || ports_.IsUnbound() || s == nullptr) {
        return;
    }
    (void)ports_.RemoveAll();
    // The chosen port is the stored record for the last connection; each kind keeps its own, so
    // switching kinds does not lose the others' choices.
    const CZM_TalvoDevicePort& chosen = s->GetPortRecord(s->lastConnection);
    std::string shown = chosen.path;  // a port the system does not list stays as typed
    for (int i = 0; i < currentPorts_->GetCount(); ++i) {
        const CZM_TalvoDevicePort& record = *currentPorts_->GetAt(i);
        (void)ports_.AddItem(record.FormatLabel());
        // Ports are matched by path, yet the field shows the label. The empty-path test keeps a
        // listed record without a path from passing as the choice when none was made.
        if (!chosen.path.empty() && record.path == chosen.path) {
            shown = record.FormatLabel();
        }
    }
    (void)ports_.SetText(shown);
}

void CZM_TalvoCutSettingsGeneralControls4::ReloadPorts()
{
    const CZM_TalvoCutterSettings* s = Settings();
    if (s == nullptr) {
        return;
    }
    EnumeratePorts(s->lastConnection, true);
    FillPortList();
}

// Turns the address or port field into the stored record of the last connection. False means that
// the text was refused or its look-up cancelled; SaveToSettings then fails and TestConnection does
// not start.
bool CZM_TalvoCutSettingsGeneralControls4::SavePortChoice()
{
    CZM_TalvoCutterSettings* s = Settings();
    if (s == nullptr) {
        return true;
    }
    const ConnectionKind kind = s->lastConnection;
    if (kind == ConnectionKind::Tcp) {
        std::string typed = Trimmed(address_.GetFullText());
        // Longer text is cut, not refused: of 600 characters the first 511 are stored.
        if (typed.size() > kMaxAddress) {
            typed.resize(kMaxAddress);
        }
        // An empty address keeps the one stored before.
        if (!typed.empty()) {
            CZM_TalvoDevicePort& record = s->GetPortRecord(ConnectionKind::Tcp);
            record.kind = static_cast<std::int32_t>(ConnectionKind::Tcp);
            record.path = typed;
        }
        return true;
    }
    if (kind == ConnectionKind::LocalNetwork) {
        // The cut service asks for the password set for the local network (never stored here).
        s->serial.accessText = ThePreferences().serverPassword.str();
    }
    CZM_TalvoDevicePort& record = s->GetPortRecord(kind);
    const std::string typed = Trimmed(ports_.Field().GetFullText());
    // Unlike an empty address, an empty port field clears the stored record. This return also
    // guarantees a first character for the typed.front() tests below.
    if (typed.empty()) {
        record.Reset(CZM_TalvoDevicePort::kKeepKind);
        return true;
    }
    if (currentPorts_ != nullptr) {
        for (int i = 0; i < currentPorts_->GetCount(); ++i) {
            const CZM_TalvoDevicePort& listed = *currentPorts_->GetAt(i);
            // A picked row leaves its label in the field, while a user may type the bare path, so
            // both are accepted. The listed record is copied whole, with details the text alone
            // does not carry.
            if (listed.FormatLabel() == typed || listed.path == typed) {
                record = listed;
                return true;
            }
        }
    }
    // A service typed by hand may not have been found yet; a port typed by hand is a device path,
    // and anything else names no port.
    if (kind == ConnectionKind::LocalNetwork || kind == ConnectionKind::AirPrint) {
        record = CZM_TalvoDevicePort(kind, 0, typed, "");
        return true;
    }
    // On the Printer connection a name is a print queue's: one the list was filled before, or one
    // the print server keeps but does not list. A device path is a printer port, opened as such.
    if (kind == ConnectionKind::PrinterQueue && typed.front() != '/') {
        // The look-up comes before the record is written, so a refused or cancelled name leaves
        // the port stored before in place.
        if (!TakeTypedPrintQueue(typed)) {
            return false;
        }
        record = CZM_TalvoDevicePort(kind, CZM_TalvoDevicePort::kPrinterQueuePort, typed, typed);
        return true;
    }
    // What is left must be an absolute path: "/dev/ttyS0" passes, "ttyS0" is refused with a
    // message. Printer ports given as paths come through here too.
    if (typed.front() != '/') {
        (void)MessageBoxById(host_.GetWindowRef(), strings::AlertTitleError, strings::CutPortNotADevice);
        return false;
    }
    record = CZM_TalvoDevicePort(kind, 1, typed, "");
    return true;
}

bool CZM_TalvoCutSettingsGeneralControls4::TakeTypedPrintQueue(const std::string& queue)
{
    QWidget* window = host_.GetWindowRef();
    // Written on the wait's thread and read only after the wait has returned. It starts as
    // Cancelled, the value that accepts no name and shows no message.
    PrintQueueLookup found = PrintQueueLookup::Cancelled;
    const bool cancelled = WaitWithWorkingWindow(
        window,
        [&queue](CZM_TalvoProgress& working) {
            working.SetStatusTextWithValues(strings::CutAskingForQueue, {queue});
        },
        [&](CZM_TalvoProgress& cancel) {
            found = LookUpPrintQueue(queue, [&cancel] { return cancel.Cancelled(); });
        });
    // Cancelled, the window stays as it is, the name in the field to be corrected or tried again.
    if (cancelled) {
        return false;
    }
    switch (found) {
    case PrintQueueLookup::Known:
        return true;
    case PrintQueueLookup::NotKnown:
        (void)MessageBoxById(window, strings::AlertTitleError, strings::CutQueueNotKnown, {queue});
        return false;
    case PrintQueueLookup::NoAnswer:
        (void)MessageBoxById(window, strings::AlertTitleError, strings::CutQueueServerSilent, {queue});
        return false;
    // The look-up can report a cancel itself; that is refused quietly, like a cancel reported by
    // the window.
    case PrintQueueLookup::Cancelled:
        break;
    }
    return false;
}

void CZM_TalvoCutSettingsGeneralControls4::OnCutModeChanged()
{
    const int mode = cutMode_.GetCurSel();
    // A negative row means that nothing is selected, and neither settings nor preview are touched.
    if (mode < 0) {
        return;
    }
    ApplyCutMode(mode);
    dialog_.GetPreviewData().SetCutMode(static_cast<CZM_CutPreviewMode>(mode));
    // Of the modes 0 to 2 only 1 turns the groups' origin mode on; choosing 0 or 2 turns it off
    // again. The preview is rebuilt after that, so it uses the new origin.
    if (mode <= 2) {
        dialog_.GetCutJob().GetColorGroups().SetOriginMode(mode == 1);
        OnSettingsChanged();
    }
}

void CZM_TalvoCutSettingsGeneralControls4::ApplyCutMode(int mode)
{
    // With a device the mode goes through it; the settings are written directly only when there is
    // none.
    if (CZM_TalvoDevice* device = dialog_.GetDevice()) {
        device->SetCurrentSettingsValue(mode);
    } else if (CZM_TalvoCutterSettings* s = Settings()) {
        s->cutMode = static_cast<CZM_TalvoCutterSettings::CUTMODE_TYPE>(mode);
    }
}

void CZM_TalvoCutSettingsGeneralControls4::OnAfterCutChanged()
{
    ShowAdvance();
}

void CZM_TalvoCutSettingsGeneralControls4::ShowAdvance()
{
    // The distance matters only for the advance action, so the field is hidden for rewind and
    // stay.
    advance_.Show(afterCut_.GetCurSel() == static_cast<int>(AfterCutAction::Advance));
}

void CZM_TalvoCutSettingsGeneralControls4::OnSettingsChanged()
{
    dialog_.RebuildPreview(preview_rebuild::kObjects);
}

// Writes the controls into the settings and returns false if the material values or the port are
// refused, so that the caller keeps the window open. With no settings or cutter there is nothing
// to write, which counts as success.
bool CZM_TalvoCutSettingsGeneralControls4::SaveToSettings()
{
    // The test reads the settings being written; the user has gone on from it.
    (void)StopTest();
    CZM_TalvoCutterSettings* s = Settings();
    CZM_TalvoCutter* cutter = dialog_.GetCutter();
    if (s == nullptr || cutter == nullptr) {
        return true;
    }
    // Done first: a refusal here returns before this function has written any value of its own.
    if (material_ && !material_->SaveToSettings()) {
        return false;
    }
    if (Has(cut_capability::kSoftwareSpeed)) {
        s->softwareSpeedForce = softwareSpeed_.IsChecked();
    }
    if (Has(cut_capability::kModelList) && models_.GetCount() >= 2 && models_.GetCurSel() >= 0) {
        cutter->SetModelIndex(static_cast<std::uint32_t>(models_.GetCurSel()));
        // The cutter may now answer with another model's settings, so the pointer is fetched again
        // and the values below go to the selected model.
        s = Settings();
    }
    if (Has(cut_capability::kCutMode) && cutMode_.GetCurSel() >= 0) {
        s->cutMode = static_cast<CZM_TalvoCutterSettings::CUTMODE_TYPE>(cutMode_.GetCurSel());
    }
    if (Has(cut_capability::kSelectionOnly)) {
        s->cutSelectionOnly = selectionOnly_.IsChecked();
        dialog_.ApplySelectionOnly();
    }
    if (Has(cut_capability::kMirror)) {
        s->mirrorHorizontally = mirrorHorizontally_.IsChecked();
        s->mirrorVertically = mirrorVertically_.IsChecked();
        dialog_.ApplyMirror(false);
    }
    if (Has(cut_capability::kConnectionList)) {
        // The connection must be stored before SavePortChoice, which reads it to decide which
        // record the typed text belongs to.
        const int index = connections_.GetCurSel();
        if (index >= 0 && static_cast<std::size_t>(index) < kinds_.size()) {
            s->lastConnection = kinds_[static_cast<std::size_t>(index)];
        }
    }
    // A refusal at this point leaves the values above already written; the after-cut action and
    // the number are not yet stored.
    if (Has(cut_capability::kPort) && !SavePortChoice()) {
        return false;
    }
    if (Has(cut_capability::kAfterCut)) {
        const int action = afterCut_.GetCurSel();
        if (action >= 0 && action <= 2) {
            s->afterCut = static_cast<AfterCutAction>(action);
        }
        double shown = 0.0;
        if (advance_.GetTextLength() > 0 && advance_.GetDoubleChecked(shown)) {
            // Back to inches: 12.7 shown in millimetres is stored as 0.5. An empty or unreadable
            // field keeps the earlier distance.
            s->advanceDistance = shown / unitFactor_;
        }
    } else {
        // A cutter without this choice is set to stay where it is, whatever action its settings
        // held before.
        s->afterCut = AfterCutAction::Nothing;
    }
    (void)CommitNumber();
    return true;
}

bool CZM_TalvoCutSettingsGeneralControls4::OnCommand(std::uint32_t command)
{
    // The material controls see each command first; one they handle goes no further.
    if (material_ && material_->OnCommand(command)) {
        return true;
    }
    CZM_TalvoCutterSettings* s = Settings();
    switch (command) {
    case kRefresh:
        ReloadPorts();
        return true;
    case kCutterSettings:
        // Only a shown button leads on.
        if (!settingsButton_.IsUnbound() && settingsButton_.IsVisible() && SaveToSettings()) {
            dialog_.EndWithResult(CZM_CutSettingsResult::CutterSettings);
        }
        return true;
    case kTestCut:
        // The dialog ends only after a successful save, so a refused port leaves the window open
        // with the text still in its field.
        if (Has(cut_capability::kTestCut) && SaveToSettings()) {
            dialog_.EndWithResult(CZM_CutSettingsResult::TestCut);
        }
        return true;
    case kTestConnection:
        // The button is disabled while a test runs, so this check also keeps a second test from
        // starting on top of the first.
        if (!testConnection_.IsUnbound() && testConnection_.IsEnabled()
            && confirmTest_(host_.GetWindowRef())) {
            TestConnection();
        }
        return true;
    case kSoftwareSpeed:
        if (s != nullptr) {
            // Stored at once and passed to the sliders, which can be used only while the box is
            // checked.
            s->softwareSpeedForce = softwareSpeed_.IsChecked();
        }
        if (material_) {
            material_->EnableSliders(softwareSpeed_.IsChecked());
        }
        return true;
    case kMirrorHorizontally:
    case kMirrorVertically:
        if (s != nullptr) {
            // Either box stores both flags, so ApplyMirror finds the pair as shown on screen.
            s->mirrorHorizontally = mirrorHorizontally_.IsChecked();
            s->mirrorVertically = mirrorVertically_.IsChecked();
            dialog_.ApplyMirror(true);
        }
        return true;
    case kSelectionOnly:
        if (s != nullptr) {
            s->cutSelectionOnly = selectionOnly_.IsChecked();
            dialog_.ApplySelectionOnly();
        }
        return true;
    case kAfterCut:
        OnAfterCutChanged();
        return true;
    case kCutMode:
        OnCutModeChanged();
        return true;
    case kConnections:
        OnConnectionChanged();
        return true;
    case kModels:
        OnModelChanged();
        return true;
    case kPorts:
        return true;  // the port is read when the settings are saved, typed or chosen
    default:
        return false;
    }
}

void CZM_TalvoCutSettingsGeneralControls4::OnFocusLeft(std::uint32_t previousControl)
{
    if (material_) {
        material_->OnFocusLeft(previousControl);
    }
    // The address and the number are stored as soon as their field is left; the distance is only
    // shown again in tidy form and waits for SaveToSettings.
    if (previousControl == kAddress) {
        (void)SavePortChoice();
    } else if (previousControl == kNumber) {
        (void)CommitNumber();
    } else if (previousControl == kAdvance) {
        double shown = 0.0;
        if (advance_.GetTextLength() > 0 && advance_.GetDoubleChecked(shown)) {
            (void)advance_.ShowValue(shown, 0, 3, true);
        }
    }
}

void CZM_TalvoCutSettingsGeneralControls4::TestConnection()
{
    CZM_TalvoDevice* device = dialog_.GetDevice();
    CZM_TalvoCutter* cutter = dialog_.GetCutter();
    if (device == nullptr || cutter == nullptr) {
        return;
    }
    // The model is set first because the port record written next belongs to that model's
    // settings.
    if (Has(cut_capability::kModelList) && models_.GetCount() >= 2 && models_.GetCurSel() >= 0) {
        cutter->SetModelIndex(static_cast<std::uint32_t>(models_.GetCurSel()));
    }
    if (Has(cut_capability::kPort) && !SavePortChoice()) {
        return;
    }
    (void)WaitForTest();
    // The earlier thread has been joined just above, since assigning to a std::thread that is
    // still joinable ends the program. With no thread left, the results can be reset without a
    // race.
    testConnection_.Enable(false);
    testSent_ = false;
    testError_ = DeviceError::None;
    testCancel_.SetCancelled(false);
    // Raised before the thread starts. Set afterwards, it could overwrite the false of a test that
    // ended at once, and the timer would poll forever.
    testRunning_ = true;
    try {
        testThread_ = std::thread([this, device, cutter] {
            testSent_ = device->CutTestPattern(cutter, &testCancel_);
            testError_ = device->GetError();
            // Cleared last, so that the result and error are already in place when FinishTestPause
            // sees the test as ended.
            testRunning_ = false;
        });
    } catch (const std::system_error&) {
        // std::thread throws when the system cannot start one. The flag and the button are put
        // back, as no timer will run to do it.
        testRunning_ = false;
        testConnection_.Enable(true);
        return;
    }
    // The button comes back after a pause, on a timer: the window keeps painting meanwhile.
    if (!testPause_) {
        testPause_ = std::make_unique<QTimer>();
        testPause_->setSingleShot(true);
        QObject::connect(testPause_.get(), &QTimer::timeout, [this] { FinishTestPause(); });
    }
    testPause_->start(kTestPauseMs);
}

void CZM_TalvoCutSettingsGeneralControls4::FinishTestPause()
{
    // The button comes back, and the outcome is shown, once the test has ended.
    if (testRunning_) {
        testPause_->start(kTestPollMs);
        return;
    }
    (void)WaitForTest();
    testConnection_.Enable(true);
    // A cancelled test ends without a message. One that finished before StopTest was called is not
    // marked cancelled, so its outcome can still be shown.
    if (!testCancel_.Cancelled()) {
        ReportTestOutcome();
    }
}

void CZM_TalvoCutSettingsGeneralControls4::ReportTestOutcome()
{
    // The settings are read when the outcome is shown, so the port passed on is the one stored at
    // that moment; without settings it is null.
    const CZM_TalvoCutterSettings* s = Settings();
    ReportCutterTestOutcome(host_.GetWindowRef(), strings::TestConnectionTitle, strings::TestConnectionSent,
                            testSent_, testError_,
                            s != nullptr ? &s->GetPortRecord(s->lastConnection) : nullptr);
}

// Asks a running test to end and waits until it has, so the call lasts as long as the test takes
// to notice. The cancel mark stays set until the next test starts.
bool CZM_TalvoCutSettingsGeneralControls4::StopTest()
{
    if (testRunning_) {
        testCancel_.SetCancelled(true);
    }
    return WaitForTest();
}

bool CZM_TalvoCutSettingsGeneralControls4::WaitForTest()
{
    // Joining makes the thread no longer joinable, so calls can be repeated: the first after a
    // test returns true, the next false.
    if (!testThread_.joinable()) {
        return false;
    }
    testThread_.join();
    return true;
}
