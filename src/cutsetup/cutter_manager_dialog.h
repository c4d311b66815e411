// CZM_TalvoCutterManagerDialog: where the user builds the list of cutters the program works with.
// The user picks a company and one of its models and adds that cutter, or removes one cutter or
// all of them. The dialog moves cutter families from the catalogue into the user's cutter list
// (both groups of the cutter registry; it copies nothing). Changes take effect in memory at once;
// OK saves the preferences, which hold the list, and lets the main window bring its cutter menu
// and Cut command up to date.
#pragma once

#include "ui/controls/control_button.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_list_view.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CZM_Preferences;
class CZM_TalvoCutter;
class QWidget;

class CZM_TalvoCutterManagerDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUTTER_MANAGER";
    static constexpr std::int32_t kDialogNumber = 2941;

    /// `listChanged` runs after OK saved a changed list (the window rebuilds its cutter menu).
    CZM_TalvoCutterManagerDialog(CZM_Preferences& preferences, std::function<void()> listChanged);
    ~CZM_TalvoCutterManagerDialog() override;

    /// Runs the dialog modally over the parent: "ok  " or "not!".
    std::int32_t Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

private:
    void OnCompanyChanged();
    void AddChosenCutter();
    void RemoveSelectedCutter();
    void RemoveAllCutters();
    void Confirm();
    void RefillList();
    CZM_TalvoCutter* SelectedCutter() const;

    CZM_ControlListView list_;
    CZM_ControlButton add_;
    CZM_ControlButton remove_;
    CZM_ControlButton removeAll_;
    CZM_ControlDropList companies_;
    CZM_ControlDropList models_;
    CZM_Preferences& preferences_;
    std::function<void()> listChanged_;
    bool changed_ = false;
};
