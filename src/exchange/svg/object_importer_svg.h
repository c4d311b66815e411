// CZM_TalvoObjectImporterSvg: reads SVG and gzip-compressed SVG (SVGZ) into objects at their true
// size. Shapes, paths, groups, use and symbol references, nested svg viewports, transforms,
// presentation attributes, style attributes and style sheets come in; text comes in as the
// program's own text objects, markers as shapes, patterns as pattern fills; cut modes come from id suffixes
// (".SCORE",
// ".DRAW", ".P2CP", ".P2CC", ".PERF"), and objects whose ids end in ".REGMARKS" are kept apart as
// the registration marks. Clip paths become clip groups. Pictures come embedded or from files in
// the drawing's own folder or below it, never from elsewhere. What the object model cannot hold
// (animation) is left out; the rest still comes in.
#pragma once

#include "exchange/object_importer.h"
#include "geometry/math/bounds.h"

#include <optional>

class CZM_TalvoObjectGroup;
class CZM_TalvoStrokeStyleList;
struct CZM_SvgDocument;

/// User units per inch assumed for sizes without units (the import resolution preference: 72, 90,
/// 96, 100 or 300). Main thread only.
void SetSvgImportDpi(double resolution);
double GetSvgImportDpi();

class CZM_TalvoObjectImporterSvg : public CZM_TalvoObjectImporter {
public:
    CZM_TalvoObjectImporterSvg();
    ~CZM_TalvoObjectImporterSvg() override;

    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> ImportFromMemory(std::span<const std::uint8_t> bytes,
                                                                    CZM_ImportFlags flags,
                                                                    std::string_view name) override;
    /// An .svg or .svgz file whose first bytes are XML or gzip.
    [[nodiscard]] bool Validate(const std::filesystem::path& path) override;

    /// Dash patterns of the file become styles of this list (the caller's; styles the list lacks
    /// are added as custom styles). Without one they become styles of the program's list, key 0
    /// of the stroke-style registry; only with neither do dashed lines come in solid.
    void SetStrokeStyleList(CZM_TalvoStrokeStyleList* list) override { strokeStyles_ = list; }

    /// The objects of the last import whose ids end in ".REGMARKS", or null; the importer keeps them.
    CZM_TalvoObjectGroup* GetRegistrationMarks() const override { return registrationMarks_.get(); }

    /// The page of the last import in internal units, in the objects' own coordinates (its width
    /// and height as the file gives them, or its viewBox's); none when the file gives no size.
    const std::optional<CZM_Bounds>& GetPage() const override { return page_; }

protected:
    void MovePage(double dx, double dy) override
    {
        if (page_)
            page_->Translate(dx, dy);
    }

private:
    /// The element tree of the bytes, or null with the error kept.
    std::unique_ptr<CZM_SvgDocument> Parse(std::span<const std::uint8_t> bytes, CZM_ImportFlags flags);
    std::unique_ptr<CZM_TalvoObject> Build(const CZM_SvgDocument& document, CZM_ImportFlags flags,
                                           std::string_view name);

    std::unique_ptr<CZM_TalvoObjectGroup> registrationMarks_;
    CZM_TalvoStrokeStyleList* strokeStyles_ = nullptr;
    std::optional<CZM_Bounds> page_;
    /// The file being imported, whose folder its linked pictures are read from; empty for bytes
    /// read from memory, which have no linked pictures.
    std::filesystem::path file_;
};
