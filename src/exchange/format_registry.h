// CZM_FormatRegistry: the file formats that Open, Import, Export, file drops and the probe find by
// file extension: drawings, pictures and projects. Each format family adds its entries once at
// start-up through its own Register...Formats function; an import entry says how what it reads
// comes onto the page, so callers never name a concrete importer or exporter for them.
#pragma once

#include "exchange/object_exporter.h"
#include "exchange/object_importer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// How what an import entry reads comes onto the page.
enum class CZM_ImportPlacement : std::uint8_t {
    Drawing,  // the root group at the new-object position
    MarkedDrawing,  // the same; the drawing's registration marks set the page's, none turn them off
    PickPage,  // a file of one page is placed at once; for more the page chooser asks which
    Picture,  // one picture object at the picture's true size
    Trace,  // the picture traced into a black filled outline at its true size
    PrintAndCut,  // a group named after the picture: the picture ("Print") under its traced,
                  // unfilled outline ("Cut")
    Project,  // a project: opened by the project codec in place of the document
    ProjectPages,  // a project whose pages join the current document, each a page of its own
    NotRead,  // left alone: not an error, nothing comes in
};

/// A format that Open and Import read.
struct CZM_ImportFormat {
    std::string label;  // shown in the file chooser, e.g. "DXF Drawing"
    std::vector<std::string> extensions;  // lower case, without the dot: {"dxf"}
    /// The reader of a drawing or picture; empty for a project, which the project codec reads.
    std::function<std::unique_ptr<CZM_TalvoObjectImporter>()> make;
    CZM_ImportPlacement onOpen = CZM_ImportPlacement::Drawing;  // File > Open, drops, the desktop
    CZM_ImportPlacement onImport = CZM_ImportPlacement::Drawing;  // the Import command

    /// True for a format whose importer gives a drawing, as the file choosers list them and the
    /// batch conversion reads them.
    [[nodiscard]] bool IsDrawing() const;
    /// True for a format of the project codec.
    [[nodiscard]] bool IsProject() const { return !make; }
};

/// A format that Export writes.
struct CZM_ExportFormat {
    std::string label;
    std::string extension;  // lower case, without the dot
    std::function<std::unique_ptr<CZM_TalvoObjectExporter>()> make;
    /// Shows the format's own options window before the file is written; false means the user
    /// cancelled. Empty when the format has no options of its own. Set by the window layer.
    std::function<bool(CZM_TalvoExportOptions&)> chooseOptions;
};

class CZM_FormatRegistry {
public:
    /// The program's one registry.
    static CZM_FormatRegistry& Get();

    /// A later entry for an extension that is already known replaces the earlier one, so that
    /// the window layer can add an options window to a format registered below it.
    void AddImporter(CZM_ImportFormat format);
    void AddExporter(CZM_ExportFormat format);

    /// Null when no registered format has the extension (lower case, no dot).
    [[nodiscard]] const CZM_ImportFormat* FindImporter(std::string_view extension) const;
    [[nodiscard]] const CZM_ExportFormat* FindExporter(std::string_view extension) const;
    /// The same for a file's own extension, in any case.
    [[nodiscard]] const CZM_ImportFormat* FindImporterForFile(const std::filesystem::path& path) const;
    [[nodiscard]] const CZM_ExportFormat* FindExporterForFile(const std::filesystem::path& path) const;

    std::span<const CZM_ImportFormat> Importers() const { return importers_; }
    std::span<const CZM_ExportFormat> Exporters() const { return exporters_; }

    /// A path's extension in lower case, without the dot; empty when it has none.
    static std::string LowerExtension(const std::filesystem::path& path);

private:
    std::vector<CZM_ImportFormat> importers_;
    std::vector<CZM_ExportFormat> exporters_;
};
