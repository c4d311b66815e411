// CZM_Preferences: every user setting of the program in plain fields, one per preference key,
// loaded and saved as a whole through the preference store. One instance lives for the whole
// process (ThePreferences); the main thread reads and writes its fields directly, workers only
// read them.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/preferences/preference_enums.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/preferences/recent_file_list.h"
#include "foundation/preferences/workspace_layout.h"
#include "foundation/strings/string.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class CZM_PreferenceSecrets;

/// Settings that live above the foundation (the custom mat sizes of the canvas, the cutter
/// registry) but share the preference domain: the preferences call their owner while the store is
/// open, at a fixed place in every load and save.
class CZM_PreferenceSection {
public:
    virtual ~CZM_PreferenceSection() = default;
    virtual void LoadPrefs(CZM_PreferenceStore& store) = 0;
    virtual void SavePrefs(CZM_PreferenceStore& store) = 0;
};

/// The persisted plain settings with their defaults. Mat and material sizes are integers (see
/// each field for its unit), packed colours 32-bit words with alpha in the high byte, other lengths inches.
struct CZM_PreferenceSettings {
    // General and start-up
    bool firstRun = true;
    bool showHints = true;
    bool showFirstCalibrateWarning = true;
    bool shortcutWarn = true;
    bool designStoreStart = true;
    bool recoverCrash = false;
    bool oldFontScan = false;
    bool checkSoftwareUpdates = true;
    bool displayFullSettingsPath = false;
    bool alwaysOverwrite = false;
    bool warnTooManyFonts = true;
    bool disablePlatformImporter = false;
    std::int32_t toolSubmenuDelay = 0;
    bool autoPropertyTabs = true;
    bool cutConnectionCheck = false;
    bool showCutDataSentWindow = true;

    // Canvas, mat and editing
    bool autoScaleMatToFitWindow = true;
    bool showRulers = true;
    bool showGrid = true;
    bool showMatCircleGuides = false;
    double gridDistance = 6.0;
    std::int32_t gridSubdivisions = 6;
    bool outlinesOnly = false;
    bool printOutlinesOnly = false;
    bool fillClosedOnly = true;
    bool keepDragObjectsOnMat = true;
    bool keepMatVisible = true;
    bool rememberLastMatSize = true;
    bool keepProportionsByDefault = true;
    bool keepProportionsFreeTransform = false;
    std::int32_t workspaceAlphaFill = 100;  // percent
    double touchThreshold = 0.0;
    double angleConstrain = 15.0;  // degrees
    double nudgeIncrement = 0.01;
    double arrowKeyIncrement = 0.1;
    double defaultShadowSize = 0.05;
    GripMode gripMode = GripMode::Basic;
    bool snapGrid = false;
    bool snapObjects = true;
    bool snapObjectCentres = true;
    bool snapObjectLines = false;
    bool snapGuides = false;

    // Last mat
    std::int32_t lastMatWidth = 1200;  // hundredths of an inch
    std::int32_t lastMatHeight = 1200;
    std::int32_t lastMaterialWidth = 12000;  // thousandths of an inch
    std::int32_t lastMaterialHeight = 12000;
    bool lastMatOrientation = false;
    double lastMatZoom = 1.0;
    CZM_String lastMatCustom;  // name of the custom mat size in use
    MatUnits lastMatUnits = MatUnits::Inch;

    // Previews and file browsing
    bool showPreviewPenColors = true;
    bool showPreviewRegMarks = true;
    bool showPreviewPrintMargins = false;
    bool showPreviewNodes = false;
    bool showPreviewCut = true;
    bool showPreviewDraw = true;
    bool showPreviewScore = true;
    bool showPreviewPrint = false;
    std::int32_t previewWindowX = -1;  // -1: no saved position
    std::int32_t previewWindowY = -1;
    bool disableOpenPreview = false;
    bool showSvgPreview = true;
    bool showSvgPreviewOutlines = true;
    bool showProjectPreview = true;

    // Simplify, trace and weed
    bool autoSimplify = true;
    std::int32_t autoSimplifyThreshold = 10;
    bool simplifyShowNodes = false;
    std::int32_t simplifyThreshold = 10;
    TraceMode traceMode = TraceMode::SingleColour;
    std::int32_t traceMps = 1;
    double weedBorderOffset = 0.2;

    // Tools
    DropperSample dropperSample = DropperSample::FillAndStroke;
    bool cropSelection = false;
    double freehandSmooth = 20.0;
    std::int32_t brushShape = 0;
    double brushThickness = 0.25;
    std::int32_t eraseShape = 0;
    double eraseThickness = 0.25;
    bool eraseKeepClosed = true;
    double stencilWidth = 0.1;
    bool stencilNegative = true;
    std::int32_t shapeStarPoints = 5;
    double shapeStarRadius = 0.5;
    std::int32_t shapePolygonCorners = 5;
    double shapeRoundRectRadius = 0.25;

    // Effects
    bool fxAutoUpdate = false;
    double fxWrapperTopDiameter = 2.25;
    double fxWrapperBottomDiameter = 1.5;
    double fxWrapperSideHeight = 2.25;
    double fxWrapperX = 0.0;
    double fxWrapperY = 0.0;
    double fxWrapperWidth = 1.0;
    double fxWrapperHeight = 1.0;
    bool fxWrapperAuto = true;
    bool fxWrapperKeepProportions = true;

    // Import and export
    std::int32_t svgDpiIndex = 0;  // see GetSvgImportResolution
    std::int32_t exportDpi = 72;
    bool exportSvgDs = false;
    bool exportRegMarks = false;
    bool exportSelection = false;
    bool exportBackgroundTransparent = false;
    std::uint32_t exportBackgroundColor = 0xFFFFFFFF;
    bool exportCrop = false;
    double exportCropBorderX = 0.0;
    double exportCropBorderY = 0.0;
    bool exportDropShadow = false;
    bool exportDropShadowLayers = false;
    std::uint32_t exportDropShadowColor = 0xFF000000;
    double exportDropShadowX = 0.1;
    double exportDropShadowY = 0.1;
    double exportDropShadowBlur = 5.0;
    double exportDropShadowOpacity = 0.5;

    // Local network server
    bool serverAsksPassword = false;
    bool autostartServer = false;

    /// The workspace in use: values from 100 name the user layout at index value - 100.
    std::int32_t currentWorkspace = 1;
    /// Where the main and library windows were when the program last ended, in the window
    /// system's own encoding (Base64); empty until then.
    CZM_String mainWindowGeometry;
    CZM_String libraryWindowGeometry;
    /// Whether the library window showed when the program last ended: a built-in layout shows
    /// it at start only then, so that a window the user closed stays closed.
    bool libraryWindowShown = true;

    // Run-time values that no key keeps; their owners change them during the run.
    std::int32_t referencePoint = 0;  // 0..8: row x 3 + column of the selection's reference point
    bool alignToMat = false;  // align to the page rather than the selection
    std::int32_t distributeReference = 0;  // 0 the mat, 1 the selection's bounds, 2 the first selected
    bool showRegistrationMarks = false;
    std::int32_t currentUnits = 0;  // display units of the current document: 0 in, 1 mm, 2 cm
    std::int32_t objectDisplayMode = 0;  // the view menu's three-way object display
    std::int32_t patternChooserUnits = 0;  // 0 in, 1 mm, 2 cm
    bool fontPreviewsInMenus = true;
    double spiralTurns = 3.0;
    double spiralGrowth = 1.0;
    double spiralInnerRadius = 0.0;  // inches
    bool spiralClockwise = true;
    std::int32_t duplicateColumns = 1;
    std::int32_t duplicateRows = 1;
    double duplicateSpacingX = 1.0;
    double duplicateSpacingY = 1.0;
    bool duplicateKeepSpacing = true;
    double effectsDialogValues[6] = {0.625, 0.625, 0.625, 0.625, 20.0, 0.5};
    double gridSnapStep = 0.0;  // cleared at every load
    std::int32_t gridSnapCount = 0;
    double nodeHitDistance = 1.8;  // storage units (1/96 in), used above zoom 1
    double segmentHitDistance = 1.8;

    friend bool operator==(const CZM_PreferenceSettings&, const CZM_PreferenceSettings&) = default;
};

class CZM_Preferences : public CZM_PreferenceSettings {
public:
    /// Preferences at their defaults; the first-run flag is set.
    CZM_Preferences();
    ~CZM_Preferences();
    CZM_Preferences(const CZM_Preferences&) = delete;
    CZM_Preferences& operator=(const CZM_Preferences&) = delete;

    /// Every setting and folder back to its default (the two base folders are created when
    /// missing), no favourite fonts, no password, no sharing account. The recent list, the
    /// workspace layouts and the language code stay.
    void SetDefaults();
    /// SetDefaults, and the recent list emptied too.
    void ResetToDefaults();
    /// Empties the recent list, the workspace layouts and the favourite fonts.
    void FreeLists();
    void ClearWorkspaceLayouts() { workspaceLayouts.clear(); }
    void ClearShareAccount();
    void AddFavouriteFont(std::string_view name) { favouriteFonts.emplace_back(name); }

    /// The first layout of that name, ASCII case ignored; null when none.
    CZM_WorkspaceLayout* FindWorkspaceLayout(std::string_view name) const;
    /// The layout at the index; null out of range.
    CZM_WorkspaceLayout* GetWorkspaceLayout(std::ptrdiff_t index) const;
    /// A layout with the same name as an existing one overwrites that one's values (the caller
    /// keeps the given record); otherwise the record is appended and becomes the current
    /// workspace. False for null.
    bool AddWorkspaceLayout(std::unique_ptr<CZM_WorkspaceLayout> layout);
    /// Removes and deletes that very record; false when it is not in the list.
    bool RemoveWorkspaceLayout(const CZM_WorkspaceLayout* layout);

    /// User units per inch of SVG import: 72, 90, 96, 100 or 300; 72 for an unknown index.
    std::int32_t GetSvgImportResolution() const;
    /// Grid distance over its subdivisions; the whole distance when there are none.
    double GetGridSpacing() const;

    /// Reads the language code alone; true when the domain opened.
    bool LoadLanguageCode();
    /// Takes the language code from the install's language file (up to its first ";", at most
    /// four characters, upper case) and deletes the file, also when it could not be read.
    bool ReadLanguageFile(const CZM_FilePath& file);
    /// Reads every key; false (nothing changed) when the domain cannot be opened. A missing or
    /// unreadable value leaves its field as it was.
    /// A domain found damaged is read as far as it goes (see CZM_PreferenceStore::Open), and the
    /// next Save writes every setting afresh.
    bool Load();
    /// Writes the settings this copy of the program changed since it loaded or last saved them,
    /// the sections' included, in one write-through; every other key stays as the domain holds
    /// it, so that what another running copy saved meanwhile is kept. False when the domain
    /// cannot be opened or written.
    bool Save();
    /// Counts the section's settings, loaded after Load, as unchanged by this copy.
    void NoteSectionLoaded(CZM_PreferenceSection& section);
    /// Writes the current application path and import folder, from which the next load tells
    /// whether the program moved.
    bool SaveFolderPaths();
    /// With a sign-in reply and a non-empty user name and token: keeps and stores the account
    /// (token and reply sealed). Otherwise forgets it, in the fields and in the domain. False only
    /// when the domain cannot be opened or written.
    bool SetShareAccount(std::string_view userName, std::string_view token,
                         std::span<const std::uint8_t> signInReply);

    /// Owners above the foundation hook their settings into load and save here; null unhooks.
    void SetCustomMatSizesSection(CZM_PreferenceSection* section) { customMatSizes_ = section; }
    void SetCutterRegistrySection(CZM_PreferenceSection* section) { cutterRegistry_ = section; }

    CZM_String languageCode;  // upper-case letters such as "EN"; empty for the default
    CZM_String serverPassword;  // the local-network connection password
    CZM_String shareUserName;
    CZM_String shareToken;

    CZM_RecentFileList recentProjects;  // oldest first
    std::vector<CZM_String> favouriteFonts;
    std::vector<std::unique_ptr<CZM_WorkspaceLayout>> workspaceLayouts;

    CZM_FilePath applicationPath;  // the folder holding the program
    CZM_FilePath importFolder;
    CZM_FilePath userLibraryFolder;
    CZM_FilePath userArtworkFolder;
    CZM_FilePath myDesignsFolder;
    CZM_FilePath myProjectsFolder;
    CZM_FilePath myPatternsFolder;
    CZM_FilePath myMatsFolder;
    CZM_FilePath designDownloadsFolder;
    CZM_FilePath fontDownloadsFolder;
    CZM_FilePath patternDownloadsFolder;
    CZM_FilePath projectDownloadsFolder;

private:
    void SetDefaultFolders();
    void LoadWorkspaceLayouts(CZM_PreferenceStore& store);
    void SaveWorkspaceLayouts(CZM_PreferenceStore& store) const;
    void LoadFavouriteFonts(CZM_PreferenceStore& store);
    void SaveFavouriteFonts(CZM_PreferenceStore& store) const;
    void LoadSecrets(CZM_PreferenceStore& store, const CZM_PreferenceSecrets& secrets);
    void SaveSecrets(CZM_PreferenceStore& store, const CZM_PreferenceSecrets& secrets) const;
    /// Every key Save writes but the secrets, which are sealed anew at each write.
    void WriteSettings(CZM_PreferenceStore& store) const;

    CZM_PreferenceSection* customMatSizes_ = nullptr;
    // What Save would write for the settings as this copy loaded or last saved them, and the
    // secrets' texts then, so that a save can tell this copy's changes from another copy's.
    CZM_PreferenceWrites baseline_;
    CZM_String savedServerPassword_;
    CZM_String savedShareToken_;
    CZM_PreferenceSection* cutterRegistry_ = nullptr;
};

/// The one preferences object of the process.
CZM_Preferences& ThePreferences();

/// The help page in the user's language: "name_CODE.html" in the folder when the language is not
/// English and that page exists, else "name.html".
void GetLocalizedHelpPage(const CZM_Preferences& preferences, std::string_view pageName,
                          const CZM_FilePath& folder, CZM_FilePath& out);
