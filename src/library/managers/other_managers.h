// The fonts, projects, patterns and mat-template libraries. They follow the designs library
// (designs_manager.h) and differ in their folders, the files they take and how they index them.
#pragma once

#include "library/managers/library_manager.h"

/// The installed fonts, under "System Fonts"; only the program's own font files are indexed.
class CZM_TalvoMyLibraryManager_Fonts : public CZM_TalvoMyLibraryManager {
public:
    using CZM_TalvoMyLibraryManager::CZM_TalvoMyLibraryManager;
    CZM_LibraryKind GetKind() const override { return CZM_LibraryKind::Fonts; }
    bool Open() override;
    /// Makes and fills "System Fonts" when it is missing.
    bool EnsureSystemFonts();
    /// Deletes the tree and every index row, then lists the fonts again.
    bool Rebuild();
    bool Reload() override { return Rebuild(); }
    bool LoadSystemFonts();
    [[nodiscard]] bool CollectFontIds(std::vector<std::int32_t>& out);
    CZM_TalvoFileEntry* GetSystemFontsFolder() const { return systemFonts_; }

protected:
    void ForgetFolders() override { systemFonts_ = nullptr; }

private:
    CZM_TalvoFileEntry* systemFonts_ = nullptr;
};

/// The user's project files in "My Projects".
class CZM_TalvoMyLibraryManager_Projects : public CZM_TalvoMyLibraryManager {
public:
    enum BuildFlags : std::uint32_t { kLoadMyProjects = 2, kLoadFavorites = 8 };
    using CZM_TalvoMyLibraryManager::CZM_TalvoMyLibraryManager;
    CZM_LibraryKind GetKind() const override { return CZM_LibraryKind::Projects; }
    bool Open() override;
    bool Reload() override;
    bool BuildTree(std::uint32_t flags);
    bool LoadFolder(CZM_TalvoFileEntry& folder);
    std::unique_ptr<CZM_TalvoFileEntry> AddFile(const std::filesystem::path& path,
                                                std::uint32_t flags) override;
    /// Whether the file is a project of any version, by its extension.
    static bool TakesFile(const std::filesystem::path& path);
    /// How many projects a read of the folder would list, told from its listing alone: the files
    /// and links to files (hidden ones too) whose names a project has. No file is opened.
    static std::size_t CountProjectNames(const std::filesystem::path& folder);
    CZM_TalvoFileEntry* GetMyProjectsFolder() const { return myProjects_; }

protected:
    /// A scan counts the projects by their names, as CountProjectNames does.
    bool CountsListedFile(const std::filesystem::path& path) const override { return TakesFile(path); }
    void ForgetFolders() override { myProjects_ = nullptr; }

private:
    CZM_TalvoFileEntry* myProjects_ = nullptr;
};

/// The fill patterns: the built-in "Patterns" folder and the user's "My Patterns".
class CZM_TalvoMyLibraryManager_Patterns : public CZM_TalvoMyLibraryManager {
public:
    enum BuildFlags : std::uint32_t { kLoadBuiltIn = 1, kLoadMyPatterns = 2, kLoadFavorites = 8 };
    using CZM_TalvoMyLibraryManager::CZM_TalvoMyLibraryManager;
    CZM_LibraryKind GetKind() const override { return CZM_LibraryKind::Patterns; }
    bool Open() override;
    bool Reload() override;
    bool BuildTree(std::uint32_t flags);
    bool LoadBuiltInPatterns();
    bool LoadFolder(CZM_TalvoFileEntry& folder);
    /// Loads the patterns of the "dtest" folder in the program's private temporary folder into
    /// a test folder the manager keeps outside the tree.
    bool LoadTestFolder();
    CZM_TalvoFileEntry* GetTestFolder() const { return test_.get(); }
    std::unique_ptr<CZM_TalvoFileEntry> AddFile(const std::filesystem::path& path,
                                                std::uint32_t flags) override;
    CZM_TalvoFileEntry* GetBuiltInFolder() const { return builtIn_; }
    CZM_TalvoFileEntry* GetMyPatternsFolder() const { return myPatterns_; }

protected:
    void ForgetFolders() override
    {
        builtIn_ = nullptr;
        myPatterns_ = nullptr;
    }

private:
    CZM_TalvoFileEntry* builtIn_ = nullptr;
    CZM_TalvoFileEntry* myPatterns_ = nullptr;
    CZM_TalvoFileEntry* loading_ = nullptr;  // the built-in folder while it loads
    std::unique_ptr<CZM_TalvoFileEntry> test_;
};

/// The mat templates: the built-in "Mats" folder and the user's "My Mats".
class CZM_TalvoMyLibraryManager_Canvas : public CZM_TalvoMyLibraryManager {
public:
    using CZM_TalvoMyLibraryManager::CZM_TalvoMyLibraryManager;
    CZM_LibraryKind GetKind() const override { return CZM_LibraryKind::Mats; }
    bool Open() override;
    bool Reload() override;
    bool BuildTree();
    /// Takes ".mat" files: a bundle of mats first, else one mat template.
    std::unique_ptr<CZM_TalvoFileEntry> AddFile(const std::filesystem::path& path,
                                                std::uint32_t flags) override;
    CZM_TalvoFileEntry* GetBuiltInFolder() const { return builtIn_; }

protected:
    void ForgetFolders() override
    {
        builtIn_ = nullptr;
        myMats_ = nullptr;
    }

private:
    CZM_TalvoFileEntry* builtIn_ = nullptr;
    CZM_TalvoFileEntry* myMats_ = nullptr;
    bool loadingBuiltIn_ = false;
};
