// CZM_TalvoMyLibraryManager_MyLibrary: the designs library: the built-in "Library" folder, the
// user's "My Designs", two folders for designs unpacked from partner design sites, and the
// favourites. It takes design files (single designs and bundles) and SVG drawings.
#pragma once

#include "library/managers/library_manager.h"

class CZM_TalvoMyLibraryManager_MyLibrary : public CZM_TalvoMyLibraryManager {
public:
    /// BuildTree flags.
    enum BuildFlags : std::uint32_t {
        kLoadBuiltIn = 1,
        kLoadMyLibrary = 2,
        kLoadFavorites = 8,
        kLoadPartners = 0x20,
    };
    static constexpr std::string_view kBasicShapes = "Basic Shapes";
    static constexpr std::string_view kFirstPartner = "Papercraft Circle";
    static constexpr std::string_view kSecondPartner = "Vinyl Commons";

    explicit CZM_TalvoMyLibraryManager_MyLibrary(const CZM_LibraryServices& services);

    CZM_LibraryKind GetKind() const override { return CZM_LibraryKind::Designs; }
    bool Open() override;
    bool Reload() override;
    /// Creates the folders that do not exist yet, loading as the flags ask.
    bool BuildTree(std::uint32_t flags);
    bool LoadBuiltInLibrary();
    bool LoadTestFolder();
    bool ScanLibraryFolders() override;
    std::unique_ptr<CZM_TalvoFileEntry> AddFile(const std::filesystem::path& path,
                                                std::uint32_t flags) override;
    /// Whether the file is one this library takes, by its extension: a design file or a drawing.
    static bool TakesFile(const std::filesystem::path& path);
    /// Loads the files of a folder of this tree into its entry.
    bool LoadFolder(CZM_TalvoFileEntry& folder);

    CZM_TalvoFileEntry* GetBasicShapesBundle() const { return basicShapes_; }
    CZM_TalvoFileEntry* GetBuiltInFolder() const { return builtIn_; }
    CZM_TalvoFileEntry* GetMyLibraryFolder() const { return myLibrary_; }
    CZM_TalvoFileEntry* GetPartnerFolder(int index) const { return partners_[index == 0 ? 0 : 1]; }
    /// The test folder, made by LoadTestFolder; the manager keeps it outside the tree.
    CZM_TalvoFileEntry* GetTestFolder() const { return test_.get(); }

protected:
    void ForgetFolders() override;
    /// My Designs and the two download folders.
    std::vector<std::filesystem::path> SearchedFolders() const override;

private:
    CZM_TalvoFileEntry* basicShapes_ = nullptr;
    CZM_TalvoFileEntry* builtIn_ = nullptr;
    CZM_TalvoFileEntry* myLibrary_ = nullptr;
    CZM_TalvoFileEntry* partners_[2] = {nullptr, nullptr};
    std::unique_ptr<CZM_TalvoFileEntry> test_;
    bool loadingBuiltIn_ = false;
};
