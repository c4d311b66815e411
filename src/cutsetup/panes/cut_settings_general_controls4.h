// CZM_TalvoCutSettingsGeneralControls4: the general cut settings as a group of controls with no
// window of their own. Through them the user chooses, for the cutter about to cut, the model, the
// connection and its port (or the network address), where the design is placed, what the cutter
// does after the cut, whether only the selection is cut and whether the output is mirrored, and
// can test the connection. Every value goes into the current settings of the cutter, which the cut
// and the device read. The controls live in the window of a host dialog (the general pane); the
// material, tool and blade controls are a group of their own inside them.
//
// The controls bind only what the cutter offers (its capability word); the others stay hidden and
// are never read. Choosing another model loads all of that model's own values.
//
// Ports: a list per connection kind, filled the first time the kind is shown and again on the
// refresh button. The port field also takes a device path typed by hand, for ports the system
// does not list (a cutter behind a pseudo-terminal, a port unplugged for now).
//
// The connection test runs on a thread of its own; the controls wait for it before a new test and
// before they go, so the device is never used by a test and a cut at once.
//
// Host protocol: construct with the host and the cut settings dialog; once the host's window
// exists, InitControls then InitValues; pass every command to OnCommand and every focus change to
// OnFocusLeft; LoadFromSettings when the dialog loads the job, SaveToSettings when it confirms.
#pragma once

#include "cutting/devices/device.h"
#include "cutting/transports/device_port.h"
#include "foundation/progress/talvo_progress.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_static_text.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CZM_Dialog;
class CZM_TalvoCutSettings2Dialog;
class CZM_TalvoCutSettingsMaterialControls4;
class CZM_TalvoCutterSettings;
class QTimer;
class QWidget;

class CZM_TalvoCutSettingsGeneralControls4 {
public:
    static constexpr std::uint32_t kCutterSettings = 0x62536574;  // 'bSet'
    static constexpr std::uint32_t kTestCut = 0x62546374;  // 'bTct'
    static constexpr std::uint32_t kTestConnection = 0x62547374;  // 'bTst'
    /// How long the test button stays disabled after a test starts, ms.
    static constexpr int kTestPauseMs = 1000;
    static constexpr int kTestPollMs = 100;  // while a test outlasts its pause

    /// Lists the ports the system has for a connection kind, appending to the list.
    using PortLister = std::function<void(CZM_TalvoDevicePortList& list, ConnectionKind kind)>;
    /// Asks the user to confirm the connection test; true goes on.
    using TestConfirmation = std::function<bool(QWidget* parent)>;

    /// The host and the dialog outlive the controls. Without a lister the system's ports are
    /// listed.
    CZM_TalvoCutSettingsGeneralControls4(CZM_Dialog& host, CZM_TalvoCutSettings2Dialog& dialog,
                                         PortLister lister = {});
    virtual ~CZM_TalvoCutSettingsGeneralControls4();
    CZM_TalvoCutSettingsGeneralControls4(const CZM_TalvoCutSettingsGeneralControls4&) = delete;
    CZM_TalvoCutSettingsGeneralControls4& operator=(const CZM_TalvoCutSettingsGeneralControls4&) = delete;

    /// Binds the controls the cutter offers in the host's window and hides the rest; true.
    bool InitControls();
    bool InitValues();
    /// True for the commands of these controls, which it then handles.
    bool OnCommand(std::uint32_t command);
    /// Leaving a field commits it.
    void OnFocusLeft(std::uint32_t previousControl);

    /// Called by the dialog once all its panes exist.
    void OnPanesCreated() { }
    /// Shows the current model's values.
    void LoadFromSettings();
    /// Stores the shown values into the current model's settings; false keeps the dialog open.
    [[nodiscard]] bool SaveToSettings();

    /// Replaces the confirmation box of the connection test (tests).
    void SetTestConfirmation(TestConfirmation confirm) { confirmTest_ = std::move(confirm); }
    /// Waits for a running connection test; true when one ran.
    bool WaitForTest();
    /// Cancels a running connection test and waits for it to end, which it does within a moment
    /// also where it waits on a cutter or a print server that does not answer; its outcome is not
    /// told. True when one ran.
    bool StopTest();

    /// The material, tool and blade controls; null for a cutter without material settings.
    CZM_TalvoCutSettingsMaterialControls4* GetMaterialControls() const { return material_.get(); }

private:
    CZM_TalvoCutterSettings* Settings() const;
    std::uint32_t Capabilities() const { return capabilities_; }
    bool Has(std::uint32_t bit) const { return (capabilities_ & bit) != 0; }

    void AttachModelControls();
    void AttachConnectionControls();
    void AttachPortControls();
    void AttachCutModeControls();
    void AttachAfterCutControls();
    /// The whole number field of models with feature byte bit 0x10.
    void AttachNumberControls();
    /// A whole number typed or stepped into the settings, clamped to 0..100; false when the field
    /// holds none.
    bool CommitNumber();
    void HideUnbound();

    /// The settings' values into the controls; with `model` the model list too.
    void LoadValues(bool model);
    void SelectCurrentModel();
    void OnModelChanged();
    void FillConnectionList();
    int IndexOfConnectionKind(ConnectionKind kind) const;
    void OnConnectionChanged();
    void ShowPortControls(ConnectionKind kind);
    void EnumeratePorts(ConnectionKind kind, bool forced);
    void FillPortList();
    void ReloadPorts();
    /// The chosen or typed port into the settings; false (and a message) for a typed text that
    /// names no device and no listed port.
    [[nodiscard]] bool SavePortChoice();
    /// Asks the print server for a queue name typed by hand: true when it keeps that queue; false
    /// with a message saying why not, or silently when the user cancelled the wait.
    [[nodiscard]] bool TakeTypedPrintQueue(const std::string& queue);
    void OnCutModeChanged();
    void ApplyCutMode(int mode);
    void OnAfterCutChanged();
    void ShowAdvance();
    void OnSettingsChanged();
    void TestConnection();
    void FinishTestPause();
    /// Tells the user how the finished test went: sent, or why not.
    void ReportTestOutcome();

    CZM_Dialog& host_;
    CZM_TalvoCutSettings2Dialog& dialog_;
    PortLister lister_;
    TestConfirmation confirmTest_;
    std::uint32_t capabilities_ = 0;
    double unitFactor_ = 1.0;  // display units per inch

    std::unique_ptr<CZM_TalvoCutSettingsMaterialControls4> material_;
    CZM_ControlGroupBox frame_;
    CZM_ControlDropList models_;
    CZM_ControlButton settingsButton_;
    CZM_ControlDropList connections_;
    CZM_ControlStaticText portLabel_;
    CZM_ControlComboBox ports_;
    CZM_ControlEditBox address_;
    CZM_ControlButton refresh_;
    CZM_ControlButton testConnection_;
    CZM_ControlButton testCut_;
    CZM_ControlDropList cutMode_;
    CZM_ControlStaticText afterCutLabel_;
    CZM_ControlDropList afterCut_;
    CZM_ControlEditBoxMeasure advance_;
    CZM_ControlCheckBox selectionOnly_;
    CZM_ControlCheckBox mirrorHorizontally_;
    CZM_ControlCheckBox mirrorVertically_;
    CZM_ControlCheckBox softwareSpeed_;
    CZM_ControlStaticText numberLabel_;
    CZM_ControlEditBox number_;

    std::array<CZM_TalvoDevicePortList, 9> portLists_;
    CZM_TalvoDevicePortList* currentPorts_ = nullptr;
    std::vector<ConnectionKind> kinds_;

    std::thread testThread_;
    std::atomic<bool> testRunning_ {false};
    CZM_TalvoProgress testCancel_;  // the running test's cancel, read by its thread
    // The outcome of the last test, written by its thread before testRunning_ drops.
    std::atomic<bool> testSent_ {false};
    std::atomic<DeviceError> testError_ {DeviceError::None};
    std::unique_ptr<QTimer> testPause_;
};
