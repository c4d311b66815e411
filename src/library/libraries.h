// CZM_TalvoLibraries: the program's libraries as one collaborator of the workspace: the index
// database set of key 0 and one manager of each kind, opened in the order the libraries depend on
// each other (patterns, designs, projects, fonts, then mats) and kept until the program ends.
//
// It also hands the object code what that code needs of design files: the pictures of pattern
// design files, the fonts of font design files and the page pictures of project previews.
#pragma once

#include "library/managers/designs_manager.h"
#include "library/managers/other_managers.h"

#include <filesystem>
#include <memory>

class CZM_DesignFileFontContext;
class CZM_DesignFilePatternSource;

class CZM_TalvoLibraries {
public:
    /// The services must outlive the libraries; their database set is found or made here.
    explicit CZM_TalvoLibraries(CZM_LibraryServices services);
    ~CZM_TalvoLibraries();
    CZM_TalvoLibraries(const CZM_TalvoLibraries&) = delete;
    CZM_TalvoLibraries& operator=(const CZM_TalvoLibraries&) = delete;

    /// Opens the databases (creating them at a first start) and every manager. False when a
    /// database could not be opened; the managers then work with what could be built.
    bool Open();

    CZM_TalvoMyLibraryManager_MyLibrary& Designs() { return *designs_; }
    CZM_TalvoMyLibraryManager_Fonts& Fonts() { return *fonts_; }
    CZM_TalvoMyLibraryManager_Projects& Projects() { return *projects_; }
    CZM_TalvoMyLibraryManager_Patterns& Patterns() { return *patterns_; }
    CZM_TalvoMyLibraryManager_Canvas& Mats() { return *mats_; }
    /// The manager of a kind.
    CZM_TalvoMyLibraryManager& Manager(CZM_LibraryKind kind);
    /// The library a file belongs in by its extension: designs and drawings, or projects; null
    /// for any other file.
    CZM_TalvoMyLibraryManager* ManagerForFile(const std::filesystem::path& path);

    /// For pattern fills that name a pattern design file.
    CZM_DesignFilePatternSource& PatternSource() { return *patternSource_; }
    /// For text in fonts carried by font design files.
    CZM_DesignFileFontContext& FontContext() { return *fontContext_; }
    /// Lets project files carry a framed picture of their first page.
    static void InstallProjectPreviews();

private:
    CZM_LibraryServices services_;
    std::unique_ptr<CZM_DesignFilePatternSource> patternSource_;
    std::unique_ptr<CZM_DesignFileFontContext> fontContext_;
    std::unique_ptr<CZM_TalvoMyLibraryManager_Patterns> patterns_;
    std::unique_ptr<CZM_TalvoMyLibraryManager_MyLibrary> designs_;
    std::unique_ptr<CZM_TalvoMyLibraryManager_Projects> projects_;
    std::unique_ptr<CZM_TalvoMyLibraryManager_Fonts> fonts_;
    std::unique_ptr<CZM_TalvoMyLibraryManager_Canvas> mats_;
};
