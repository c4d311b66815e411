// The panes of the project information dialog. The notes pane edits the descriptive texts of the
// document's project information; the three usage panes list what the project uses (fill colours,
// fonts, rhinestones) for one page or all pages. A usage pane counts a page only when it is first
// shown, and keeps every count until the dialog closes.
#pragma once

#include "objects/operations/object_utils_color_counter.h"
#include "objects/operations/object_utils_font_counter.h"
#include "objects/operations/object_utils_rhinestone_counter.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_list_view.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class CZM_TalvoDocument;
class CZM_TalvoPage;
struct CZM_TalvoProjectInfo;

/// Title, author, e-mail, web site and notes of the project.
class CZM_TalvoProjectInfoPane_Notes : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PROJECT_INFO_NOTES";
    static constexpr std::int32_t kDialogNumber = 2201;
    /// The longest text a one-line field keeps, in bytes; longer ones are cut between characters.
    static constexpr std::size_t kMaxFieldBytes = 511;

    explicit CZM_TalvoProjectInfoPane_Notes(CZM_TalvoProjectInfo& info);

    bool InitControls() override;
    bool OnInitDialog() override { return InitControls(); }
    /// Shows the record's texts.
    void Fill();
    /// Copies the texts back into the record; `changed` tells whether any of them differs.
    bool Store(bool& changed);

private:
    CZM_TalvoProjectInfo& info_;
    CZM_ControlEditBox title_;
    CZM_ControlEditBox author_;
    CZM_ControlEditBox email_;
    CZM_ControlEditBox website_;
    CZM_ControlTextViewBox notes_;
};

/// The page chooser, count and list that the usage panes share; `Counts` is the pane's usage map.
template <typename Counts> class CZM_TalvoProjectInfoUsagePane : public CZM_Dialog {
public:
    explicit CZM_TalvoProjectInfoUsagePane(const CZM_TalvoDocument& document);

    bool InitControls() override;
    /// Sets up the columns and lists the pages in the chooser.
    bool InitValues() override;
    bool OnInitDialog() override { return InitControls() && InitValues(); }
    bool OnCommand(std::uint32_t command) override;

    /// Chooses the current page and shows its counts.
    void Fill();
    /// The usage panes change nothing.
    bool Store() { return true; }
    /// Shows item `item` of the chooser: 0 all pages, k page k - 1.
    void ShowItem(int item);

    /// How many times a page was counted so far (the caches make each page count once).
    int PagesCounted() const { return pagesCounted_; }
    CZM_ControlListView& GetList() { return list_; }

protected:
    struct Column {
        StringId title;
        std::uint32_t flags;
        int width;
    };
    virtual std::vector<Column> Columns() const = 0;
    virtual void CountPage(const CZM_TalvoPage& page, Counts& counts) const = 0;
    virtual void Merge(Counts& counts, const Counts& other) const = 0;
    /// The number sCnt shows.
    virtual int Total(const Counts& counts) const = 0;
    /// Adds the rows of the counts to the list.
    virtual void AddRows(const Counts& counts) = 0;

    CZM_ControlListView& List() { return list_; }

private:
    const Counts& PageCounts(int index);
    const Counts& AllCounts();
    void Show(const Counts& counts);

    const CZM_TalvoDocument& document_;
    std::vector<std::optional<Counts>> pages_;  // one per page, counted on first use
    std::optional<Counts> all_;
    int pagesCounted_ = 0;
    CZM_ControlDropList pageList_;
    CZM_ControlStaticText count_;
    CZM_ControlListView list_;
};

/// Fill colours and the number of shapes in each.
class CZM_TalvoProjectInfoPane_Colors : public CZM_TalvoProjectInfoUsagePane<CZM_TalvoColorCounts> {
public:
    static constexpr std::string_view kWindowName = "IDD_PROJECT_INFO_COLORS";
    static constexpr std::int32_t kDialogNumber = 2204;
    using CZM_TalvoProjectInfoUsagePane::CZM_TalvoProjectInfoUsagePane;

protected:
    std::vector<Column> Columns() const override;
    void CountPage(const CZM_TalvoPage& page, CZM_TalvoColorCounts& counts) const override;
    void Merge(CZM_TalvoColorCounts& counts, const CZM_TalvoColorCounts& other) const override;
    int Total(const CZM_TalvoColorCounts& counts) const override { return int(counts.size()); }
    void AddRows(const CZM_TalvoColorCounts& counts) override;
};

/// Fonts and the number of characters set in each.
class CZM_TalvoProjectInfoPane_Fonts : public CZM_TalvoProjectInfoUsagePane<CZM_TalvoFontUsageList> {
public:
    static constexpr std::string_view kWindowName = "IDD_PROJECT_INFO_FONTS";
    static constexpr std::int32_t kDialogNumber = 2202;
    /// The longest font name shown, in bytes.
    static constexpr std::size_t kMaxNameBytes = 127;
    using CZM_TalvoProjectInfoUsagePane::CZM_TalvoProjectInfoUsagePane;

protected:
    std::vector<Column> Columns() const override;
    void CountPage(const CZM_TalvoPage& page, CZM_TalvoFontUsageList& counts) const override;
    void Merge(CZM_TalvoFontUsageList& counts, const CZM_TalvoFontUsageList& other) const override;
    int Total(const CZM_TalvoFontUsageList& counts) const override { return int(counts.Counts().size()); }
    void AddRows(const CZM_TalvoFontUsageList& counts) override;
};

/// Rhinestones by colour and stone size.
class CZM_TalvoProjectInfoPane_Rhinestones
    : public CZM_TalvoProjectInfoUsagePane<CZM_TalvoRhinestoneCountMap> {
public:
    static constexpr std::string_view kWindowName = "IDD_PROJECT_INFO_RHINESTONES";
    static constexpr std::int32_t kDialogNumber = 2203;
    using CZM_TalvoProjectInfoUsagePane::CZM_TalvoProjectInfoUsagePane;

protected:
    std::vector<Column> Columns() const override;
    void CountPage(const CZM_TalvoPage& page, CZM_TalvoRhinestoneCountMap& counts) const override;
    void Merge(CZM_TalvoRhinestoneCountMap& counts, const CZM_TalvoRhinestoneCountMap& other) const override;
    int Total(const CZM_TalvoRhinestoneCountMap& counts) const override;
    void AddRows(const CZM_TalvoRhinestoneCountMap& counts) override;
};
