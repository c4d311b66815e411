/*
 * Ties the library managers to one set of services. The constructor settles the database set and
 * makes the managers; Open then registers the pattern source, opens the databases and after them
 * the managers. The destructor takes the pattern source back out of the registry.
 */
#include "library/libraries.h"

#include "foundation/files/app_folders.h"
#include "library/designfile/page_thumbnail.h"
#include "objects/styles/pattern_registry.h"
#include "projectfile/designfile/design_file_sources.h"
#include "projectfile/drelm_v4.h"

CZM_TalvoLibraries::CZM_TalvoLibraries(CZM_LibraryServices services)
    : services_(services)
    , patternSource_(std::make_unique<CZM_DesignFilePatternSource>())
    , fontContext_(std::make_unique<CZM_DesignFileFontContext>())
{
    // A set passed in by the caller is kept. Otherwise the set of key 0 is reused, or created if
    // there is none; without folders it stays null and Open returns false. The managers receive
    // the services after this is settled.
    if (services_.databases == nullptr && services_.folders != nullptr) {
        services_.databases = CZM_TalvoLibraryDatabaseSet::Find(0);
        if (services_.databases == nullptr)
            services_.databases = CZM_TalvoLibraryDatabaseSet::Create(0, *services_.folders);
    }
    patterns_ = std::make_unique<CZM_TalvoMyLibraryManager_Patterns>(services_);
    designs_ = std::make_unique<CZM_TalvoMyLibraryManager_MyLibrary>(services_);
    projects_ = std::make_unique<CZM_TalvoMyLibraryManager_Projects>(services_);
    fonts_ = std::make_unique<CZM_TalvoMyLibraryManager_Fonts>(services_);
    mats_ = std::make_unique<CZM_TalvoMyLibraryManager_Canvas>(services_);
}

CZM_TalvoLibraries::~CZM_TalvoLibraries()
{
    // The destructor body runs before the members are destroyed, so the source leaves the registry
    // while it still exists.
    if (CZM_TalvoPatternRegistry::Record* record = CZM_TalvoPatternRegistry::Find(0))
        record->RemoveSource(*patternSource_);
}

bool CZM_TalvoLibraries::Open()
{
    // Pattern fills that meet a pattern design file without a source of their own use ours.
    CZM_TalvoPatternRegistry::Record* patterns = CZM_TalvoPatternRegistry::Find(0);
    if (patterns == nullptr)
        patterns = CZM_TalvoPatternRegistry::Create(0);
    patterns->AddSource(*patternSource_);
    // Kept aside because it alone decides the result: the managers are opened even when the
    // databases fail.
    const bool opened = services_.databases != nullptr && services_.databases->OpenAll();
    (void)patterns_->Open();
    (void)designs_->Open();
    (void)projects_->Open();
    (void)fonts_->Open();
    (void)mats_->Open();
    return opened;
}

CZM_TalvoMyLibraryManager& CZM_TalvoLibraries::Manager(CZM_LibraryKind kind)
{
    switch (kind) {
    case CZM_LibraryKind::Fonts:
        return *fonts_;
    case CZM_LibraryKind::Projects:
        return *projects_;
    case CZM_LibraryKind::Patterns:
        return *patterns_;
    case CZM_LibraryKind::Mats:
        return *mats_;
    // Leads to the return below the switch, which also gives values outside the enumeration a
    // manager.
    case CZM_LibraryKind::Designs:
        break;
    }
    return *designs_;
}

CZM_TalvoMyLibraryManager* CZM_TalvoLibraries::ManagerForFile(const std::filesystem::path& path)
{
    if (CZM_TalvoMyLibraryManager_MyLibrary::TakesFile(path))
        return designs_.get();
    if (CZM_TalvoMyLibraryManager_Projects::TakesFile(path))
        return projects_.get();
    return nullptr;
}

void CZM_TalvoLibraries::InstallProjectPreviews()
{
    // The lambda captures nothing, so the renderer does not depend on the life of a
    // CZM_TalvoLibraries object.
    CZM_TalvoDrelmV4::SetPageThumbnailRenderer(
        [](CZM_TalvoDocument& document, int page, CZM_DrawContext& surface) {
            return RenderPageThumbnail(CZM_TalvoThumbnailStyle::Framed(), document, page, surface);
        });
}
