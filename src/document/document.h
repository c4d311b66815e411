// CZM_TalvoDocument: the open project: its pages in tab order and the current one, the mat and
// the material laid on it, the mat orientation, display units, tool state, zoom, the insertion
// point for new objects, the cuttable area of the current cutter, title, file path, autosave
// folder and project information. The workspace owns the open documents; project readers fill a
// document, project writers and autosave read it.
//
// Units: mat and material sizes are integers in 1/1000 inch; the cut area, the insertion points
// and every "Inches" accessor are inches.
//
// Ownership: the document owns its pages. The undo manager lives with the undo layer, which
// records through CZM_TalvoUndoRecorder.
#pragma once

#include "document/project_info.h"
#include "document/tool_data.h"
#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"
#include "geometry/math/point.h"
#include "objects/text/font_substitutions.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CZM_TalvoFontManager;
class CZM_TalvoPage;
class CZM_TalvoUndoRecorder;

/// The margins of the current cutter, inches; the cutting layer answers them.
struct CZM_TalvoCutterMargins {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};

/// Answers the current cutter's margins, or nothing when no cutter is chosen. Set once by the
/// shell; unset means no cutter.
using CZM_CutterMarginsSource = std::function<std::optional<CZM_TalvoCutterMargins>()>;

enum class CZM_MatOrientation : int { Horizontal = 0, Vertical = 1 };
enum class CZM_DisplayUnits : int { Inches = 0, Millimetres = 1, Centimetres = 2 };

/// A pair of mat or material values; which is width and which is height is the accessor's.
template <typename T> struct CZM_SizePair {
    T first {};
    T second {};
    friend bool operator==(const CZM_SizePair&, const CZM_SizePair&) = default;
};

class CZM_TalvoDocument {
public:
    static constexpr int kMatMinMilli = 1000;
    static constexpr int kMatMaxMilli = 1200000;
    static constexpr int kPageColorCount = 6;
    static const std::array<std::uint32_t, kPageColorCount>& PageColors();

    static void SetCutterMarginsSource(CZM_CutterMarginsSource source);

    static double ThousandthsToInches(int n) { return n / 1000 + (n % 1000) / 1000.0; }
    static int InchesToThousandths(double inches) { return static_cast<int>(inches * 1000.0); }

    CZM_TalvoDocument();
    ~CZM_TalvoDocument();
    CZM_TalvoDocument(const CZM_TalvoDocument&) = delete;
    CZM_TalvoDocument& operator=(const CZM_TalvoDocument&) = delete;

    /// Back to a new document's mat, material, orientation, units, tool and cut area; every page
    /// is destroyed. Zoom, title, file path, source label and project information stay.
    void Reset();
    /// Page counters back to 1, every page destroyed, project information cleared; mat,
    /// material, orientation, units, zoom, title, file path and tool stay.
    void Clear();
    void DeleteAllPages();

    int GetDocumentNumber() const { return documentNumber_; }

    // ---- Title, file and folders
    const CZM_String& GetTitle() const { return title_; }
    const CZM_FilePath& GetFilePath() const { return filePath_; }
    /// The title becomes the file name without its extension.
    void SetFilePath(const CZM_FilePath& path);
    void ClearFilePath();
    const CZM_String& GetSourceLabel() const { return sourceLabel_; }
    void SetSourceLabel(std::string_view label) { sourceLabel_ = CZM_String(label); }
    /// Empty until SetAutosaveFolder: a document has no folder but the one its undo stack names,
    /// inside the folder that stack holds locked for this run.
    const CZM_FilePath& GetAutosaveFolder() const { return autosaveFolder_; }
    /// The autosave folder becomes this document's own child of `parentFolder`.
    void SetAutosaveFolder(const CZM_FilePath& parentFolder);
    /// The autosave folder outlives the document: the run ends without a clean close, and the
    /// next start offers what the folder holds.
    void KeepAutosaveFolder() { keepAutosaveFolder_ = true; }
    CZM_TalvoProjectInfo& GetProjectInfo() { return projectInfo_; }
    const CZM_TalvoProjectInfo& GetProjectInfo() const { return projectInfo_; }

    // ---- Pages (0-based indexes)
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    CZM_TalvoPage* GetPageAt(int index) const;
    int IndexOfPage(const CZM_TalvoPage* page) const;
    CZM_TalvoPage* FindPageById(int id) const;
    CZM_TalvoPage* GetCurrentPage() const { return currentPage_; }
    /// 0 without a current page or when it is not in the list.
    int GetCurrentPageIndex() const;
    void SetCurrentPage(CZM_TalvoPage* page) { currentPage_ = page; }
    void SetCurrentPageIndex(int index);
    /// A new empty page of this document, not yet in the list.
    std::unique_ptr<CZM_TalvoPage> CreatePage();
    /// Appends and makes it current. Null: false.
    bool AppendPage(std::unique_ptr<CZM_TalvoPage> page);
    /// Every page in order adds the fonts of the texts below its root to the manager's fonts in
    /// use.
    void ApplyToAllRoots(CZM_TalvoFontManager& fonts) const;
    /// Every text of every page sets the glyphs of each font named in the table in the font it
    /// maps to; true when a text changed.
    bool ReplaceFontsInAllPages(const CZM_FontSubstitutions& table);
    /// Puts `page` back at `index` (clamped to the list); undo of a page deletion.
    bool InsertPageAt(std::unique_ptr<CZM_TalvoPage> page, int index);
    /// The new page takes the place of the first page with the id, which is destroyed.
    bool ReplacePageById(std::unique_ptr<CZM_TalvoPage> page, int id);
    bool DeletePageAt(int index);
    /// Removes one of the document's pages; with a recorder the page is kept for undo. Deleting
    /// the only page with a recorder leaves a new empty page in its place.
    bool DeletePage(CZM_TalvoPage* page, CZM_TalvoUndoRecorder* undo);
    /// Takes the page out of the list without destroying it (undo of a page addition).
    std::unique_ptr<CZM_TalvoPage> TakePage(CZM_TalvoPage* page);
    /// Moves the page at `from` before the page standing at drop position `to` (count: last).
    bool MovePage(int from, int to);

    // ---- Page numbering
    int NextPageId(bool advance);
    std::uint32_t NextPageColor(bool advance);
    void NextPageName(CZM_String& out, bool advance);
    void SetPageNameNumber(int number) { pageNameNumber_ = number; }
    int GetPageNameNumber() const { return pageNameNumber_; }
    /// Raises the page-id counter so that it hands out ids above `id` (pages read from files).
    void RaiseNextPageId(int id);
    /// Names and colours the next new page after the pages held, as in a project opened from its
    /// file, whatever pages were made and dropped before (pages read aside).
    void CountPagesFromThoseHeld();

    CZM_SizePair<int> GetMatSizeMilliWH() const { return {matWidth_, matHeight_}; }
    CZM_SizePair<int> GetMatSizeMilli() const { return {matHeight_, matWidth_}; }
    CZM_SizePair<double> GetMatSizeInches() const;
    CZM_SizePair<double> GetMatSizeSwapped() const;
    CZM_SizePair<double> GetMatSizeOriented() const { return GetMatSizeOrientedInches(); }
    CZM_SizePair<double> GetMatSizeOrientedInches() const;
    CZM_PointD GetMatCenter() const;
    CZM_SizePair<int> GetMaterialSizeMilli() const { return {materialWidth_, materialHeight_}; }
    CZM_SizePair<double> GetMaterialSizeInches() const;
    CZM_SizePair<double> GetMaterialSizeOriented() const;
    CZM_SizePair<int> GetMaterialOffsetMilli() const { return {materialX_, materialY_}; }
    void SetMaterialOffsetMilli(int x, int y);
    /// Also sets the material to the mat size and recomputes the cut area.
    [[nodiscard]] bool SetMatSizeMilli(int width, int height);
    [[nodiscard]] bool SetMatSizeMilliSwapped(int height, int width)
    {
        return SetMatSizeMilli(width, height);
    }
    [[nodiscard]] bool SetMatSizeInches(double width, double height);
    /// From 1000 up to the mat size on each side.
    [[nodiscard]] bool SetMaterialSizeMilli(int width, int height);

    // ---- Other settings
    CZM_MatOrientation GetMatOrientation() const { return orientation_; }
    /// Turns every layer of every page with the mat when `rotateContents` asks for it.
    void SetMatOrientation(CZM_MatOrientation orientation, bool rotateContents);
    CZM_DisplayUnits GetUnits() const { return units_; }
    void SetUnits(CZM_DisplayUnits units) { units_ = units; }
    const CZM_TalvoToolData& GetToolData() const { return toolData_; }
    CZM_TalvoToolData& GetToolData() { return toolData_; }
    void SetCurrentTool(CZM_ToolKind kind) { toolData_.currentTool = kind; }
    double GetZoom() const { return zoom_; }
    /// 0.01 < zoom < 100; publishes it as the objects' view zoom.
    [[nodiscard]] bool SetZoom(double zoom);
    CZM_PointD GetInsertionPoint() const { return insertionPoint_; }
    void SetInsertionPoint(double x, double y) { insertionPoint_ = {x, y}; }
    CZM_PointD GetUndoInsertionPoint() const { return undoInsertionPoint_; }
    void SetUndoInsertionPoint(double x, double y) { undoInsertionPoint_ = {x, y}; }
    int GetCutterFamily() const { return cutterFamily_; }
    void SetCutterFamily(int code) { cutterFamily_ = code; }
    /// What the current cutter asks of opened files (its open flags); 0 without a cutter.
    int GetOpenFlags() const { return openFlags_; }
    void SetOpenFlags(int flags) { openFlags_ = flags; }

    double GetCutAreaLeft() const { return cutLeft_; }
    double GetCutAreaRight() const { return cutRight_; }
    double GetCutAreaTop() const { return cutTop_; }
    double GetCutAreaBottom() const { return cutBottom_; }
    /// From the current cutter's margins and the unswapped mat size.
    void UpdateCutArea();

private:
    static CZM_TalvoCutterMargins CurrentMargins();
    void ResetPageCounters();

    std::vector<std::unique_ptr<CZM_TalvoPage>> pages_;
    CZM_TalvoPage* currentPage_ = nullptr;
    int documentNumber_;
    int matPreset_ = 1;
    int matWidth_ = 12000;
    int matHeight_ = 12000;
    int materialX_ = 0;
    int materialY_ = 0;
    int materialWidth_ = 12000;
    int materialHeight_ = 12000;
    CZM_MatOrientation orientation_ = CZM_MatOrientation::Vertical;
    CZM_DisplayUnits units_ = CZM_DisplayUnits::Inches;
    CZM_TalvoToolData toolData_;
    int cutterFamily_ = 0;
    int openFlags_ = 0;
    CZM_FilePath autosaveFolder_;
    bool keepAutosaveFolder_ = false;
    CZM_TalvoProjectInfo projectInfo_;
    CZM_PointD insertionPoint_ {0.0, 0.0};
    double cutLeft_ = 0.0;
    double cutRight_ = 0.0;
    double cutTop_ = 0.0;
    double cutBottom_ = 0.0;
    CZM_PointD undoInsertionPoint_ {0.0, 0.0};
    double zoom_ = 1.0;
    CZM_String sourceLabel_;
    CZM_String title_ {"Untitled"};
    CZM_FilePath filePath_;
    int nextPageId_ = 1;
    int pageNameNumber_ = 1;
    int pageColorIndex_ = 0;
};
