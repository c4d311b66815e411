// The two pattern views of the pattern chooser as windows: a folder tree and a thumbnail grid,
// side by side under one splitter, cut out of their window files.
//
// CZM_TalvoMyPatternsView_MyLibrary lists the pattern library's folders (the built-in patterns,
// "My Patterns", the favourites); its menu adds the chosen pattern to the favourites or takes it
// out. CZM_TalvoMyPatternsView_Image lists the user's own pictures; its menu adds a picture file,
// and picture files dropped on the chooser are added too.
#pragma once

#include "library/views/pattern_thumbnails.h"
#include "library/views/pattern_view_ui.h"
#include "ui/controls/control_tree.h"

#include <string_view>
#include <unordered_map>

class CZM_TalvoMyPatternsView_MyLibrary : public CZM_TalvoMyPatternsViewUI_MyLibrary {
public:
    static constexpr std::string_view kWindowName = "IDD_MY_PATTERNS_VIEW";
    static constexpr std::int32_t kDialogNumber = 2926;

    CZM_TalvoMyPatternsView_MyLibrary(CZM_TalvoMyPatternsUI* owner, CZM_TalvoPatternLibrary& library,
                                      std::string title);
    ~CZM_TalvoMyPatternsView_MyLibrary() override;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void ShowMenu(CZM_TalvoMenuButton& button) override;
    void ShowFolder(CZM_TalvoFileEntry* folder) override;
    bool Reload() override;
    bool Unload() override;
    bool AddToFavorites(CZM_TalvoFileEntry* entry) override;
    bool RemoveFromFavorites(CZM_TalvoFileEntry* entry) override;
    void SelectFolder(CZM_TalvoFileEntry* folder) override;
    void SelectRootFolder() override;
    void ShowChosen(const CZM_TalvoFileEntry* entry) override { grid_.SetHighlighted(entry); }

    CZM_ControlTree& GetTreeView() { return tree_; }
    CZM_TalvoControlMyPatternsThumbnails& GetThumbView() { return grid_; }
    /// The folder the grid shows.
    CZM_TalvoFileEntry* GetShownFolder() const { return grid_.GetFolder(); }

private:
    void BuildTree();
    void AddFolderItem(CZM_TalvoFileEntry& folder, ZM_TVITEM* parent);

    CZM_ControlTree tree_;
    CZM_TalvoControlMyPatternsThumbnails grid_;
    std::unordered_map<const CZM_TalvoFileEntry*, std::int32_t> items_;  // folder entry -> tree item id
};

class CZM_TalvoMyPatternsView_Image : public CZM_TalvoMyPatternsViewUI_Image {
public:
    static constexpr std::string_view kWindowName = "IDD_MY_PATTERNSIMG_VIEW";
    static constexpr std::int32_t kDialogNumber = 2930;

    CZM_TalvoMyPatternsView_Image(CZM_TalvoMyPatternsUI* owner, CZM_TalvoPatternLibrary& library,
                                  std::string title);
    ~CZM_TalvoMyPatternsView_Image() override;

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void ShowMenu(CZM_TalvoMenuButton& button) override;
    void ShowFolder(CZM_TalvoFileEntry* folder) override;
    bool Reload() override;
    bool Unload() override;
    bool SelectEntry(std::unique_ptr<CZM_TalvoFileEntry> entry) override;
    /// The picture of the folder with that path.
    CZM_TalvoFileEntry* FindEntryForPath(const std::filesystem::path& path) override;
    /// Lists the fill's stored picture among the pictures for this session.
    CZM_TalvoFileEntry* AddEntryForFill(const CZM_TalvoPatternFill& fill) override;
    void ShowChosen(const CZM_TalvoFileEntry* entry) override { grid_.SetHighlighted(entry); }
    /// Asks for picture files and adds each as a pattern.
    void AddPictures();

    CZM_ControlTree& GetTreeView() { return tree_; }
    CZM_TalvoControlMyPatternsThumbnails& GetThumbView() { return grid_; }

private:
    CZM_ControlTree tree_;
    CZM_TalvoControlMyPatternsThumbnails grid_;
};
