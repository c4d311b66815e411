#include "foundation/preferences/preferences.h"

#include "foundation/preferences/preference_secrets.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/strings/ascii_case.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace {

template <typename E> struct EnumText {
    E value;
    std::string_view text;
};

constexpr EnumText<MatUnits> kMatUnitTexts[]
    = {{MatUnits::Inch, "inch"}, {MatUnits::Millimetre, "mm"}, {MatUnits::Centimetre, "cm"}};
constexpr EnumText<MatOrientation> kOrientationTexts[]
    = {{MatOrientation::Horizontal, "h"}, {MatOrientation::Vertical, "v"}};
constexpr EnumText<GripMode> kGripModeTexts[] = {{GripMode::Basic, "basic"}, {GripMode::Advanced, "adv"}};
constexpr EnumText<TraceMode> kTraceModeTexts[]
    = {{TraceMode::SingleColour, "m"}, {TraceMode::Colour, "c"}, {TraceMode::ColourSeparated, "cs"}};
constexpr EnumText<DropperSample> kDropperSampleTexts[]
    = {{DropperSample::FillAndStroke, "sf"}, {DropperSample::Fill, "f"}, {DropperSample::Stroke, "s"}};

constexpr std::size_t kLanguageCodeMaxBytes = 31;
constexpr std::string_view kRecentProjectsBase = "recent_projects";

std::string Key(std::string_view format, std::int32_t n)
{
    std::string key;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '#') {
            key += std::to_string(n);
        } else {
            key += format[i];
        }
    }
    return key;
}

std::string Key(std::string_view format, std::int32_t n, std::int32_t j)
{
    const std::size_t second = format.rfind('#');
    return Key(format.substr(0, second), n) + std::to_string(j) + std::string(format.substr(second + 1));
}

// Reads keys into fields: an absent or unconvertible value leaves the field as it is.
class KeyReader {
public:
    explicit KeyReader(const CZM_PreferenceStore& store)
        : store_(store)
    { }
    void Flag(std::string_view key, bool& field) { store_.GetBool(key, field); }
    void Long(std::string_view key, std::int32_t& field) { store_.GetLong(key, field); }
    void Real(std::string_view key, double& field) { store_.GetDouble(key, field); }
    void Colour(std::string_view key, std::uint32_t& field)
    {
        std::int32_t word = 0;
        if (store_.GetInt32(key, word)) {
            field = static_cast<std::uint32_t>(word);
        }
    }
    void Text(std::string_view key, CZM_String& field) { store_.GetString(key, field); }
    template <typename E, std::size_t N>
    void Enum(std::string_view key, E& field, const EnumText<E> (&texts)[N])
    {
        CZM_String text;
        if (!store_.GetString(key, text)) {
            return;
        }
        for (const auto& entry : texts) {
            if (entry.text == text.str()) {
                field = entry.value;
                return;
            }
        }
    }

private:
    const CZM_PreferenceStore& store_;
};

// Writes fields under their keys; an enumeration value outside its table writes nothing.
class KeyWriter {
public:
    explicit KeyWriter(CZM_PreferenceStore& store)
        : store_(store)
    { }
    void Flag(std::string_view key, bool field) { store_.SetBool(key, field); }
    void Long(std::string_view key, std::int32_t field) { store_.SetLong(key, field); }
    void Real(std::string_view key, double field) { store_.SetDouble(key, field); }
    void Colour(std::string_view key, std::uint32_t field)
    {
        store_.SetInt(key, static_cast<std::int32_t>(field));
    }
    void Text(std::string_view key, const CZM_String& field) { store_.SetString(key, field.str()); }
    template <typename E, std::size_t N>
    void Enum(std::string_view key, E field, const EnumText<E> (&texts)[N])
    {
        for (const auto& entry : texts) {
            if (entry.value == field) {
                store_.SetString(key, entry.text);
                return;
            }
        }
    }

private:
    CZM_PreferenceStore& store_;
};

// One list of keys serves both directions, so load and save can never drift apart. The
// settings are grouped as the hooks and the special keys need to fall between them.
template <typename Io, typename S> void VisitGeneral(Io& io, S& s)
{
    io.Flag("first_run", s.firstRun);
    io.Flag("show_hints", s.showHints);
    io.Flag("show_first_calibrate_warning", s.showFirstCalibrateWarning);
    io.Flag("shortcut_warn", s.shortcutWarn);
    io.Flag("tundo_start", s.designStoreStart);
    io.Flag("recover_crash", s.recoverCrash);
    io.Flag("old_font_scan", s.oldFontScan);
    io.Flag("check_software_updates", s.checkSoftwareUpdates);
    io.Flag("display_full_settings_path", s.displayFullSettingsPath);
    io.Flag("always_overwrite", s.alwaysOverwrite);
    io.Flag("warn_too_many_fonts", s.warnTooManyFonts);
    io.Flag("disable_quicktime", s.disablePlatformImporter);
    io.Long("tool_submenu_delay", s.toolSubmenuDelay);
    io.Flag("auto_prop_tabs", s.autoPropertyTabs);
    io.Flag("cut_connection_check", s.cutConnectionCheck);
    io.Flag("show_cut_data_sent_window", s.showCutDataSentWindow);
}

template <typename Io, typename S> void VisitCanvas(Io& io, S& s)
{
    io.Flag("auto_scale_mat_to_fit_window", s.autoScaleMatToFitWindow);
    io.Flag("show_rulers", s.showRulers);
    io.Flag("show_grid", s.showGrid);
    io.Flag("show_mat_cake_circles", s.showMatCircleGuides);
    io.Real("user_grid_hdistance", s.gridDistance);
    io.Long("user_grid_hsubdivisions", s.gridSubdivisions);
    io.Flag("outlines_only", s.outlinesOnly);
    io.Flag("print_outlines_only", s.printOutlinesOnly);
    io.Flag("fill_closed_only", s.fillClosedOnly);
    io.Flag("keep_drag_objects_on_mat", s.keepDragObjectsOnMat);
    io.Flag("keep_mat_visible", s.keepMatVisible);
    io.Flag("remember_last_mat_size", s.rememberLastMatSize);
    io.Flag("keep_proportions_by_default", s.keepProportionsByDefault);
    io.Flag("keep_proportions_free_transform", s.keepProportionsFreeTransform);
    io.Long("workspace_alpha_fill", s.workspaceAlphaFill);
    io.Real("touch_thresh", s.touchThreshold);
    io.Real("angle_constrain", s.angleConstrain);
    io.Real("nudge_increment", s.nudgeIncrement);
    io.Real("arrow_key_increment", s.arrowKeyIncrement);
    io.Real("default_shadow_size", s.defaultShadowSize);
    io.Enum("grip_mode", s.gripMode, kGripModeTexts);
}

template <typename Io, typename S> void VisitSnap(Io& io, S& s)
{
    io.Flag("snap_grid", s.snapGrid);
    io.Flag("snap_obj", s.snapObjects);
    io.Flag("snap_objc", s.snapObjectCentres);
    io.Flag("snap_objl", s.snapObjectLines);
    io.Flag("snap_guide", s.snapGuides);
}

template <typename Io, typename S> void VisitLastMat(Io& io, S& s)
{
    io.Long("last_mat_xu", s.lastMatWidth);
    io.Long("last_mat_yu", s.lastMatHeight);
    io.Long("last_material_wu", s.lastMaterialWidth);
    io.Long("last_material_hu", s.lastMaterialHeight);
    io.Flag("last_mat_orientation", s.lastMatOrientation);
    io.Real("last_mat_zoom", s.lastMatZoom);
    io.Enum("last_mat_units", s.lastMatUnits, kMatUnitTexts);
    io.Text("last_mat_custom", s.lastMatCustom);
    io.Text("main_window_geometry", s.mainWindowGeometry);
    io.Text("library_window_geometry", s.libraryWindowGeometry);
    io.Flag("library_window_shown", s.libraryWindowShown);
}

template <typename Io, typename S> void VisitPreviewsToEffects(Io& io, S& s)
{
    io.Flag("show_preview_pen_colors", s.showPreviewPenColors);
    io.Flag("show_preview_reg_marks", s.showPreviewRegMarks);
    io.Flag("show_preview_print_margins", s.showPreviewPrintMargins);
    io.Flag("show_preview_nodes", s.showPreviewNodes);
    io.Flag("show_preview_cut", s.showPreviewCut);
    io.Flag("show_preview_draw", s.showPreviewDraw);
    io.Flag("show_preview_score", s.showPreviewScore);
    io.Flag("show_preview_print", s.showPreviewPrint);
    io.Long("preview_window_x", s.previewWindowX);
    io.Long("preview_window_y", s.previewWindowY);
    io.Flag("disable_open_preview", s.disableOpenPreview);
    io.Flag("show_svg_preview", s.showSvgPreview);
    io.Flag("show_svg_preview_outlines", s.showSvgPreviewOutlines);
    io.Flag("show_drelm_preview", s.showProjectPreview);

    io.Flag("auto_simplify", s.autoSimplify);
    io.Long("auto_simplify_thresh", s.autoSimplifyThreshold);
    io.Flag("simplify_show_nodes", s.simplifyShowNodes);
    io.Long("simplify_thresh", s.simplifyThreshold);
    io.Long("trace_mps", s.traceMps);
    io.Real("weed_bo", s.weedBorderOffset);

    io.Enum("dropper_sample", s.dropperSample, kDropperSampleTexts);
    io.Flag("crop_selection", s.cropSelection);
    io.Real("freehand_smooth", s.freehandSmooth);
    io.Long("brush_shape", s.brushShape);
    io.Real("brush_thick", s.brushThickness);
    io.Long("erase_shape", s.eraseShape);
    io.Real("erase_thick", s.eraseThickness);
    io.Flag("erase_keep_closed", s.eraseKeepClosed);
    io.Real("stencil_width", s.stencilWidth);
    io.Flag("stencil_neg", s.stencilNegative);
    io.Long("shape_star_pts", s.shapeStarPoints);
    io.Real("shape_star_radius", s.shapeStarRadius);
    io.Long("shape_poly_corners", s.shapePolygonCorners);
    io.Real("shape_rrect_radius", s.shapeRoundRectRadius);

    // Both keys hold one field; the second read wins when both are stored.
    io.Flag("fx_auto_update_preview", s.fxAutoUpdate);
    io.Flag("fx_auto_update", s.fxAutoUpdate);
    io.Real("fx_wrapper_td", s.fxWrapperTopDiameter);
    io.Real("fx_wrapper_bd", s.fxWrapperBottomDiameter);
    io.Real("fx_wrapper_sh", s.fxWrapperSideHeight);
    io.Real("fx_wrapper_x", s.fxWrapperX);
    io.Real("fx_wrapper_y", s.fxWrapperY);
    io.Real("fx_wrapper_w", s.fxWrapperWidth);
    io.Real("fx_wrapper_h", s.fxWrapperHeight);
    io.Flag("fx_wrapper_at", s.fxWrapperAuto);
    io.Flag("fx_wrapper_kp", s.fxWrapperKeepProportions);
}

template <typename Io, typename S> void VisitExport(Io& io, S& s)
{
    io.Long("svg_dpi", s.svgDpiIndex);
    io.Long("export_dpi", s.exportDpi);
    io.Flag("export_svg_ds", s.exportSvgDs);
    io.Flag("export_reg_marks", s.exportRegMarks);
    io.Flag("export_selection", s.exportSelection);
    io.Flag("export_bg_transparent", s.exportBackgroundTransparent);
    io.Colour("export_bg_color", s.exportBackgroundColor);
    io.Flag("export_crop", s.exportCrop);
    io.Real("export_crop_bx", s.exportCropBorderX);
    io.Real("export_crop_by", s.exportCropBorderY);
    io.Flag("export_drop_shadow", s.exportDropShadow);
    io.Flag("export_drop_shadow_layers", s.exportDropShadowLayers);
    io.Colour("export_drop_shadow_color", s.exportDropShadowColor);
    io.Real("export_drop_shadow_x", s.exportDropShadowX);
    io.Real("export_drop_shadow_y", s.exportDropShadowY);
    io.Real("export_drop_shadow_blur", s.exportDropShadowBlur);
    io.Real("export_drop_shadow_opacity", s.exportDropShadowOpacity);
    io.Flag("server_pass", s.serverAsksPassword);
    io.Flag("autostart_server", s.autostartServer);
}

template <typename Io, typename L> void VisitLayout(Io& io, std::int32_t n, L& layout)
{
    io.Text(Key("w#_name", n), layout.name);
    io.Enum(Key("w#_matUnits", n), layout.matUnits, kMatUnitTexts);
    io.Enum(Key("w#_matOrientation", n), layout.matOrientation, kOrientationTexts);
    io.Long(Key("w#_shapesx", n), layout.shapesFrame.x);
    io.Long(Key("w#_shapesy", n), layout.shapesFrame.y);
    io.Long(Key("w#_shapesw", n), layout.shapesFrame.width);
    io.Long(Key("w#_shapesh", n), layout.shapesFrame.height);
    io.Flag(Key("w#_shapesVisible", n), layout.shapesVisible);
    io.Long(Key("w#_mainx", n), layout.mainFrame.x);
    io.Long(Key("w#_mainy", n), layout.mainFrame.y);
    io.Long(Key("w#_mainw", n), layout.mainFrame.width);
    io.Long(Key("w#_mainh", n), layout.mainFrame.height);
    io.Flag(Key("w#_mainmax", n), layout.mainMaximised);
}

// Every key a stored layout may have, for removing a layout that is no longer in the list.
void RemoveLayoutKeys(CZM_PreferenceStore& store, std::int32_t n)
{
    std::int32_t splits = 0;
    store.GetLong(Key("w#_propsplits", n), splits);
    for (std::int32_t j = 0; j < splits; ++j) {
        store.RemoveValue(Key("w#_propi#", n, j));
        store.RemoveValue(Key("w#_proph#", n, j));
    }
    for (const char* format :
         {"w#_id", "w#_name", "w#_matUnits", "w#_matOrientation", "w#_matWU", "w#_matHU", "w#_matW",
          "w#_matH", "w#_shapesx", "w#_shapesy", "w#_shapesw", "w#_shapesh", "w#_shapesVisible", "w#_mainx",
          "w#_mainy", "w#_mainw", "w#_mainh", "w#_mainmax", "w#_propsplits"}) {
        store.RemoveValue(Key(format, n));
    }
}

// Older keys held sizes in inches; today's hold hundredths, rounded so that 12.34 stays 1234.
std::int32_t InchesToHundredths(double inches)
{
    const double hundredths = std::round(inches * 100.0);
    if (std::isnan(hundredths)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp<double>(hundredths, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
}

CZM_FilePath FolderIn(const CZM_FilePath& base, std::string_view name)
{
    CZM_FilePath folder;
    folder.SetToChild(name, base);
    return folder;
}

// The program's own folders are private to the user. A folder that cannot be made is left to the
// code that stores into it, which reports the failure where it happens.
CZM_FilePath CreatedFolder(CZM_FilePath folder)
{
    (void)folder.CreateFolder();
    return folder;
}

}  // namespace

CZM_Preferences::CZM_Preferences()
{
    SetDefaults();
}

CZM_Preferences::~CZM_Preferences()
{
    FreeLists();
}

void CZM_Preferences::SetDefaults()
{
    static_cast<CZM_PreferenceSettings&>(*this) = CZM_PreferenceSettings {};
    favouriteFonts.clear();
    serverPassword.Clear();
    shareUserName.Clear();
    shareToken.Clear();
    SetDefaultFolders();
}

void CZM_Preferences::SetDefaultFolders()
{
    CZM_FilePath documents;
    documents.SetToSpecialFolderFile("Vel Mara", SpecialFolder::Documents);
    documents = CreatedFolder(documents);
    CZM_FilePath shared;
    shared.SetToSpecialFolderFile("VelMara", SpecialFolder::SharedData);
    shared = CreatedFolder(shared);

    CZM_FilePath::SetToApplicationFolder(applicationPath);
    CZM_FilePath import;
    (void)import.SetToTempFile("Import", true);
    importFolder = CreatedFolder(import);
    userLibraryFolder = FolderIn(shared, "Library");
    userArtworkFolder = FolderIn(shared, "Artwork");
    myDesignsFolder = FolderIn(documents, "My Designs");
    myProjectsFolder = FolderIn(documents, "My Projects");
    myPatternsFolder = FolderIn(documents, "My Patterns");
    myMatsFolder = FolderIn(documents, "My Mats");
    designDownloadsFolder = FolderIn(documents, "Design Downloads");
    fontDownloadsFolder = FolderIn(documents, "Font Downloads");
    patternDownloadsFolder = FolderIn(documents, "Pattern Downloads");
    projectDownloadsFolder = FolderIn(documents, "Project Downloads");
}

void CZM_Preferences::ResetToDefaults()
{
    SetDefaults();
    recentProjects.Clear();
    ClearShareAccount();
}

void CZM_Preferences::FreeLists()
{
    recentProjects.Clear();
    workspaceLayouts.clear();
    favouriteFonts.clear();
}

void CZM_Preferences::ClearShareAccount()
{
    shareUserName.Clear();
    shareToken.Clear();
}

CZM_WorkspaceLayout* CZM_Preferences::FindWorkspaceLayout(std::string_view name) const
{
    const CZM_String wanted(name);
    for (const auto& layout : workspaceLayouts) {
        if (layout->name.IsEqual(wanted, false)) {
            return layout.get();
        }
    }
    return nullptr;
}

CZM_WorkspaceLayout* CZM_Preferences::GetWorkspaceLayout(std::ptrdiff_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= workspaceLayouts.size()) {
        return nullptr;
    }
    return workspaceLayouts[static_cast<std::size_t>(index)].get();
}

bool CZM_Preferences::AddWorkspaceLayout(std::unique_ptr<CZM_WorkspaceLayout> layout)
{
    if (!layout) {
        return false;
    }
    if (CZM_WorkspaceLayout* existing = FindWorkspaceLayout(layout->name.str())) {
        existing->CopyFrom(layout.get());
        return true;
    }
    workspaceLayouts.push_back(std::move(layout));
    currentWorkspace = 100 + static_cast<std::int32_t>(workspaceLayouts.size() - 1);
    return true;
}

bool CZM_Preferences::RemoveWorkspaceLayout(const CZM_WorkspaceLayout* layout)
{
    const auto found = std::find_if(workspaceLayouts.begin(), workspaceLayouts.end(),
                                    [&](const auto& held) { return held.get() == layout; });
    if (!layout || found == workspaceLayouts.end()) {
        return false;
    }
    workspaceLayouts.erase(found);
    return true;
}

std::int32_t CZM_Preferences::GetSvgImportResolution() const
{
    constexpr std::int32_t kResolutions[] = {72, 90, 96, 100, 300};
    if (svgDpiIndex < 0 || svgDpiIndex >= static_cast<std::int32_t>(std::size(kResolutions))) {
        return 72;
    }
    return kResolutions[svgDpiIndex];
}

double CZM_Preferences::GetGridSpacing() const
{
    // A grid without subdivisions is spaced by its whole distance.
    return gridSubdivisions > 0 ? gridDistance / gridSubdivisions : gridDistance;
}

bool CZM_Preferences::LoadLanguageCode()
{
    CZM_PreferenceStore store;
    if (!store.Open()) {
        return false;
    }
    CZM_String code;
    if (store.GetString("lang_code", code) && code.str().size() <= kLanguageCodeMaxBytes) {
        languageCode = code;
    }
    return true;
}

bool CZM_Preferences::ReadLanguageFile(const CZM_FilePath& file)
{
    if (!file.Exists()) {
        return false;
    }
    const auto bytes = file.ReadWholeFile();
    CZM_FilePath doomed(file);
    (void)doomed.Delete();
    if (!bytes) {
        return false;
    }
    std::string code;
    for (std::uint8_t byte : *bytes) {
        if (byte == ';' || code.size() == 4) {
            break;
        }
        code += static_cast<char>(AsciiToUpper(byte));
    }
    languageCode = CZM_String(std::move(code));
    return true;
}

bool CZM_Preferences::Load()
{
    CZM_PreferenceStore store;
    if (!store.Open()) {
        return false;
    }
    KeyReader reader(store);
    VisitGeneral(reader, *this);
    CZM_String code;
    if (store.GetString("lang_code", code) && code.str().size() <= kLanguageCodeMaxBytes) {
        languageCode = code;
    }
    VisitCanvas(reader, *this);

    std::int32_t oldWidth = 0;
    std::int32_t oldHeight = 0;
    if (store.GetLong("last_mat_x", oldWidth) && store.GetLong("last_mat_y", oldHeight)) {
        lastMatWidth = oldWidth * 100;
        lastMatHeight = oldHeight * 100;
    }
    VisitLastMat(reader, *this);
    if (customMatSizes_) {
        customMatSizes_->LoadPrefs(store);
    }

    VisitPreviewsToEffects(reader, *this);
    // Any unknown trace mode falls back to single colour, unlike the other enumerations.
    CZM_String trace;
    if (store.GetString("trace_m", trace)) {
        traceMode = TraceMode::SingleColour;
        reader.Enum("trace_m", traceMode, kTraceModeTexts);
    }
    VisitExport(reader, *this);
    reader.Text("share_username", shareUserName);
    LoadSecrets(store, CZM_PreferenceSecrets());
    recentProjects.LoadPrefs(store, kRecentProjectsBase);

    snapGrid = false;
    gridSnapStep = 0.0;
    gridSnapCount = 0;
    VisitSnap(reader, *this);
    if (cutterRegistry_) {
        cutterRegistry_->LoadPrefs(store);
    }

    LoadFavouriteFonts(store);
    LoadWorkspaceLayouts(store);
    reader.Long("current_workspace", currentWorkspace);

    CZM_String storedApplication;
    CZM_String storedImport;
    store.GetString("app_path", storedApplication);
    store.GetString("import_path", storedImport);
    CZM_String folder;
    if (store.GetString("user_library_path", folder)) {
        userLibraryFolder.SetPath(folder.str());
    }
    if (store.GetString("user_art_path", folder)) {
        userArtworkFolder.SetPath(folder.str());
    }
    store.Close();

    // What this copy holds now counts as unchanged: only what it changes from here on is saved.
    // A damaged domain has nothing to keep: the next save writes it whole, so that it reads.
    savedServerPassword_ = serverPassword;
    savedShareToken_ = shareToken;
    baseline_.clear();
    CZM_PreferenceStore dryRun;
    if (!store.FoundDamage() && dryRun.Open()) {
        dryRun.RecordOnly();
        WriteSettings(dryRun);
        baseline_ = dryRun.GetWrites();
    }

    if (applicationPath.IsDifferentPath(CZM_FilePath(storedApplication.str()))
        || importFolder.IsDifferentPath(CZM_FilePath(storedImport.str()))) {
        SaveFolderPaths();
    }
    return true;
}

bool CZM_Preferences::Save()
{
    CZM_PreferenceStore store;
    if (!store.Open()) {
        return false;
    }
    store.KeepOthersChanges(&baseline_);
    WriteSettings(store);
    SaveSecrets(store, CZM_PreferenceSecrets());
    if (store.IsDirty() && !store.Close()) {
        return false;
    }
    baseline_ = store.GetWrites();
    savedServerPassword_ = serverPassword;
    savedShareToken_ = shareToken;
    return true;
}

void CZM_Preferences::NoteSectionLoaded(CZM_PreferenceSection& section)
{
    CZM_PreferenceStore store;
    if (!store.Open()) {
        return;
    }
    store.RecordOnly();
    section.SavePrefs(store);
    for (const auto& [key, value] : store.GetWrites()) {
        baseline_.insert_or_assign(key, value);
    }
}

void CZM_Preferences::WriteSettings(CZM_PreferenceStore& store) const
{
    KeyWriter writer(store);
    VisitGeneral(writer, *this);
    store.SetString("lang_code", languageCode.str());
    VisitCanvas(writer, *this);
    VisitLastMat(writer, *this);
    VisitPreviewsToEffects(writer, *this);
    writer.Enum("trace_m", traceMode, kTraceModeTexts);
    VisitExport(writer, *this);
    recentProjects.SavePrefs(store, kRecentProjectsBase);
    if (customMatSizes_) {
        customMatSizes_->SavePrefs(store);
    }
    writer.Text("share_username", shareUserName);
    VisitSnap(writer, *this);
    if (cutterRegistry_) {
        cutterRegistry_->SavePrefs(store);
    }
    SaveFavouriteFonts(store);
    SaveWorkspaceLayouts(store);
    writer.Long("current_workspace", currentWorkspace);
    store.SetString("app_path", applicationPath.GetText());
    store.SetString("import_path", importFolder.GetText());
    store.SetString("user_library_path", userLibraryFolder.GetText());
    store.SetString("user_art_path", userArtworkFolder.GetText());
}

bool CZM_Preferences::SaveFolderPaths()
{
    CZM_PreferenceStore store;
    if (!store.Open()) {
        return false;
    }
    store.SetString("app_path", applicationPath.GetText());
    store.SetString("import_path", importFolder.GetText());
    return store.Close();
}

void CZM_Preferences::LoadSecrets(CZM_PreferenceStore& store, const CZM_PreferenceSecrets& secrets)
{
    if (const auto sealed = store.GetData("wi_val")) {
        if (auto text = secrets.OpenText(*sealed)) {
            serverPassword = CZM_String(std::move(*text));
        }
    }
    if (const auto sealed = store.GetData("stoken")) {
        if (auto text = secrets.OpenText(*sealed)) {
            shareToken = CZM_String(std::move(*text));
        }
    }
}

void CZM_Preferences::SaveSecrets(CZM_PreferenceStore& store, const CZM_PreferenceSecrets& secrets) const
{
    // An emptied secret is removed, never left behind to come back at the next start; one that
    // cannot be sealed is removed too rather than kept stale or written in the clear. A secret
    // this copy did not change is left as the domain holds it (another copy may have signed in).
    const auto keep = [&](std::string_view key, const CZM_String& text, const CZM_String& saved) {
        if (text.str() == saved.str()) {
            return;
        }
        const auto sealed = text.IsEmpty() ? std::nullopt : secrets.SealText(text.str());
        if (sealed) {
            store.SetData(key, *sealed);
        } else {
            store.RemoveValue(key);
        }
    };
    keep("wi_val", serverPassword, savedServerPassword_);
    keep("stoken", shareToken, savedShareToken_);
}

bool CZM_Preferences::SetShareAccount(std::string_view userName, std::string_view token,
                                      std::span<const std::uint8_t> signInReply)
{
    CZM_PreferenceStore store;
    if (!store.Open()) {
        return false;
    }
    if (signInReply.empty() || userName.empty() || token.empty()) {
        ClearShareAccount();
        store.RemoveValue("user_ds");
        store.RemoveValue("stoken");
        store.RemoveValue("share_username");
        savedShareToken_ = shareToken;
        return store.Close();
    }
    shareUserName = CZM_String(userName);
    shareToken = CZM_String(token);
    store.SetString("share_username", userName);
    // Without a key to seal them, the token and the reply live for this run only.
    const CZM_PreferenceSecrets secrets;
    const auto sealedToken = secrets.SealText(token);
    const auto sealedReply = secrets.Seal(signInReply);
    if (sealedToken && sealedReply) {
        store.SetData("stoken", *sealedToken);
        store.SetData("user_ds", *sealedReply);
        savedShareToken_ = shareToken;
    } else {
        store.RemoveValue("stoken");
        store.RemoveValue("user_ds");
    }
    return store.Close();
}

void CZM_Preferences::LoadFavouriteFonts(CZM_PreferenceStore& store)
{
    favouriteFonts.clear();
    std::int32_t count = 0;
    store.GetLong("favorite_fonts", count);
    for (std::int32_t i = 0; i < count; ++i) {
        CZM_String name;
        if (store.GetString(Key("favfont#", i), name)) {
            favouriteFonts.push_back(std::move(name));
        }
    }
}

void CZM_Preferences::SaveFavouriteFonts(CZM_PreferenceStore& store) const
{
    const auto count = static_cast<std::int32_t>(favouriteFonts.size());
    store.SetLong("favorite_fonts", count);
    for (std::int32_t i = 0; i < count; ++i) {
        store.SetString(Key("favfont#", i), favouriteFonts[static_cast<std::size_t>(i)].str());
    }
    for (std::int32_t i = count; store.HasValue(Key("favfont#", i)); ++i) {
        store.RemoveValue(Key("favfont#", i));
    }
}

void CZM_Preferences::LoadWorkspaceLayouts(CZM_PreferenceStore& store)
{
    std::int32_t total = 0;
    store.GetLong("total_workspaces", total);
    KeyReader reader(store);
    for (std::int32_t n = 0; n < total && store.HasValue(Key("w#_id", n)); ++n) {
        auto layout = std::make_unique<CZM_WorkspaceLayout>();
        VisitLayout(reader, n, *layout);
        std::int32_t width = 0;
        std::int32_t height = 0;
        double oldWidth = 0;
        double oldHeight = 0;
        if (store.GetLong(Key("w#_matWU", n), width) && store.GetLong(Key("w#_matHU", n), height)) {
            layout->matWidth = width;
            layout->matHeight = height;
        } else if (store.GetDouble(Key("w#_matW", n), oldWidth)
                   && store.GetDouble(Key("w#_matH", n), oldHeight)) {
            layout->matWidth = InchesToHundredths(oldWidth);
            layout->matHeight = InchesToHundredths(oldHeight);
        }
        std::int32_t splits = 0;
        if (store.GetLong(Key("w#_propsplits", n), splits)) {
            layout->sectionIds.clear();
            layout->sectionHeights.clear();
            for (std::int32_t j = 0; j < splits; ++j) {
                std::int32_t value = 0;
                if (store.GetLong(Key("w#_propi#", n, j), value)) {
                    layout->sectionIds.push_back(value);
                }
                if (store.GetLong(Key("w#_proph#", n, j), value)) {
                    layout->sectionHeights.push_back(value);
                }
            }
        }
        workspaceLayouts.push_back(std::move(layout));
    }
}

void CZM_Preferences::SaveWorkspaceLayouts(CZM_PreferenceStore& store) const
{
    // Every layout is written at its present index and the keys of removed ones go, so that the
    // stored list always matches the one in memory.
    const auto total = static_cast<std::int32_t>(workspaceLayouts.size());
    store.SetLong("total_workspaces", total);
    KeyWriter writer(store);
    for (std::int32_t n = 0; n < total; ++n) {
        const CZM_WorkspaceLayout& layout = *workspaceLayouts[static_cast<std::size_t>(n)];
        std::int32_t oldSplits = 0;
        store.GetLong(Key("w#_propsplits", n), oldSplits);
        store.SetLong(Key("w#_id", n), n);
        VisitLayout(writer, n, layout);
        store.SetLong(Key("w#_matWU", n), layout.matWidth);
        store.SetLong(Key("w#_matHU", n), layout.matHeight);
        store.RemoveValue(Key("w#_matW", n));
        store.RemoveValue(Key("w#_matH", n));
        // Lists of unequal length cannot be paired into sections: the stored ones stay.
        if (layout.sectionIds.size() != layout.sectionHeights.size()) {
            continue;
        }
        const auto splits = static_cast<std::int32_t>(layout.sectionIds.size());
        store.SetLong(Key("w#_propsplits", n), splits);
        for (std::int32_t j = 0; j < std::max(splits, oldSplits); ++j) {
            if (j < splits) {
                store.SetLong(Key("w#_propi#", n, j), layout.sectionIds[static_cast<std::size_t>(j)]);
                store.SetLong(Key("w#_proph#", n, j), layout.sectionHeights[static_cast<std::size_t>(j)]);
            } else {
                store.RemoveValue(Key("w#_propi#", n, j));
                store.RemoveValue(Key("w#_proph#", n, j));
            }
        }
    }
    for (std::int32_t n = total; store.HasValue(Key("w#_id", n)); ++n) {
        RemoveLayoutKeys(store, n);
    }
}

CZM_Preferences& ThePreferences()
{
    static CZM_Preferences preferences;
    return preferences;
}

void GetLocalizedHelpPage(const CZM_Preferences& preferences, std::string_view pageName,
                          const CZM_FilePath& folder, CZM_FilePath& out)
{
    const std::string plain = std::string(pageName) + ".html";
    const CZM_String& code = preferences.languageCode;
    if (code.IsEmpty() || code.str() == "EN") {
        out.SetToChild(plain, folder);
        return;
    }
    out.SetToChild(std::string(pageName) + "_" + code.str() + ".html", folder);
    if (!out.Exists()) {
        out.SetToChild(plain, folder);
    }
}
