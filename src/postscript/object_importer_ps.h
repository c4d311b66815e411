// CZM_TalvoObjectImporterPs: imports EPS, PostScript and Illustrator files by running them in the
// PostScript interpreter and turning every painted path into a shape of one group, at its true
// size and colour, upright in the program's y-down frame, its top-left corner at the origin.
//
// What a run paints before an error is kept; when the run was stopped at the interpreter's
// limits, or pictures past the picture limit were left out, GetLastNotice says so. Text comes in
// as the outlines of its glyphs, drawn with the fonts the file carries or the installed fonts of
// its font names; strokes keep their caps, joins and dashes; what is painted under a clip comes
// in inside a clip group; pictures give no shapes. An Illustrator file saved as PDF (no
// PostScript header, a PDF one) is read as PDF, page 1. Files that embed a PDF interpreter
// written in PostScript are declined with a message.
#pragma once

#include "exchange/object_importer.h"
#include "geometry/math/bounds.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

class CZM_TalvoStrokeStyleList;

class CZM_TalvoObjectImporterPs : public CZM_TalvoObjectImporter {
public:
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> ImportFromMemory(std::span<const std::uint8_t> bytes,
                                                                    CZM_ImportFlags flags,
                                                                    std::string_view name) override;
    /// A file holding a "%!PS-Adobe" header or opening with a comment, or a PDF header (an
    /// Illustrator file saved as PDF).
    [[nodiscard]] bool Validate(const std::filesystem::path& path) override;

    /// The list dashed strokes take their dash styles from; without one, the program's list.
    void SetStrokeStyleList(CZM_TalvoStrokeStyleList* list) override { strokeStyles_ = list; }
    /// The page the last file kept its placement on, its top-left corner at the origin: the page
    /// size a PostScript page sets or states, or else the bounding box an EPS drawing or an
    /// Illustrator document states; none for a page of no known size.
    const std::optional<CZM_Bounds>& GetPage() const override { return page_; }

protected:
    void MovePage(double dx, double dy) override
    {
        if (page_)
            page_->Translate(dx, dy);
    }

private:
    /// ImportFromMemory, telling `passed` (when given) of the bytes the run has read for good, and
    /// of them all once it ends: the caller who read the file lets them go while the shapes are
    /// made, rather than keep tens of megabytes of text beside them.
    std::unique_ptr<CZM_TalvoObject> ImportBytes(std::span<const std::uint8_t> bytes, CZM_ImportFlags flags,
                                                 std::string_view name,
                                                 const std::function<void(std::size_t offset)>& passed);

    CZM_TalvoStrokeStyleList* strokeStyles_ = nullptr;
    std::optional<CZM_Bounds> page_;
};
