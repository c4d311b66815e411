// A library window over private folders: a built-in library with a bundle of three basic shapes,
// the user's designs folder, real managers and databases, and a workspace without a window.
#pragma once

#include "../library_fixture.h"
#include "library/libraries.h"
#include "library/views/library_window_host.h"
#include "workspace/testing/fake_workspace.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace marlo::test {

// Stands in for the library window's surroundings: opening a project or adding fonts is only
// recorded for the test to inspect, and the files to add come from a list the test fills
// beforehand. The fixture below owns it together with the libraries it refers to.
class FakeLibraryHost : public CZM_LibraryWindowHost {
public:
    explicit FakeLibraryHost(CZM_TalvoLibraries& libraries)
        : libraries_(libraries)
    { }
    CZM_TalvoWorkspaceUI& GetWorkspace() override { return workspace; }
    CZM_TalvoLibraries& GetLibraries() override { return libraries_; }
    bool OpenProject(const std::filesystem::path& path, bool intoCurrent) override
    {
        openedProjects.push_back({path, intoCurrent});
        return true;
    }
    std::vector<std::filesystem::path> ChooseFilesToAdd() override { return filesToAdd; }
    void AddFontFiles() override { ++addFontRequests; }

    CZM_FakeWorkspace workspace;
    std::vector<std::pair<std::filesystem::path, bool>> openedProjects;
    std::vector<std::filesystem::path> filesToAdd;
    int addFontRequests = 0;

private:
    // Borrowed, so the libraries must outlive this host.
    CZM_TalvoLibraries& libraries_;
};

class LibraryWindowTest : public LibraryTest {
protected:
    LibraryWindowTest()
    {
        // The bundle has to be on disk before Open() runs, so that the libraries are opened over a
        // folder that already holds it.
        WriteBundle(Content("Library") / "Basic Shapes.talvo", {"Circle", "Square", "Star"});
        libraries_ = std::make_unique<CZM_TalvoLibraries>(services_);
        (void)libraries_->Open();
        host_ = std::make_unique<FakeLibraryHost>(*libraries_);
    }
    ~LibraryWindowTest() override
    {
        // The host keeps a reference to the libraries, so it is destroyed first; both are gone
        // before LibraryTest tears down the folders and services.
        host_.reset();
        libraries_.reset();
    }

    std::filesystem::path MyDesigns() const { return User(CZM_AppFolders::Folder::Designs); }
    std::size_t LayerCount() const;

    std::unique_ptr<CZM_TalvoLibraries> libraries_;
    std::unique_ptr<FakeLibraryHost> host_;
};

}  // namespace marlo::test
