// The entries of outside files the library lists: SVG drawings, whose description lives in a
// `talvo_meta` element of the drawing's metadata, and project files.
#pragma once

#include "library/entries/file_entry.h"

/// An SVG or compressed SVG file (kind 3).
class CZM_TalvoFileEntrySvg : public CZM_TalvoFileEntry {
public:
    CZM_TalvoFileEntrySvg();
    ~CZM_TalvoFileEntrySvg() override;
    /// Takes the file and reads its description; false when it is no SVG drawing.
    [[nodiscard]] bool SetPath(const std::filesystem::path& path) override;
    /// A plain drawing keeps a description in its file; a compressed one, which is not rewritten,
    /// in the index as a design file does.
    bool KeepsDescriptionInFile() const override;
    /// The size of the square picture a drawing's preview is drawn into, in pixels.
    static constexpr int kPreviewSize = 200;
    /// Imports the drawing's objects.
    [[nodiscard]] bool LoadContent() override;
    /// The drawing drawn on white.
    [[nodiscard]] bool LoadPreview(CZM_Image& out) override;
    /// Writes the entry's title, artist, category, description and keywords into the drawing's
    /// `talvo_meta` element (made when missing), through the safe writer. Compressed drawings are
    /// not rewritten (false).
    [[nodiscard]] bool WriteDescription() const;
    const char* GetIndexType() const override { return "svg"; }
    const char* GetFavoritesType() const override { return "svg"; }

private:
    /// Reads the title, artist, category, description and keywords the drawing carries; false
    /// when it is no SVG drawing.
    bool ReadDescription();
};

/// A project file (kind 4).
class CZM_TalvoFileEntryDrelm : public CZM_TalvoFileEntry {
public:
    CZM_TalvoFileEntryDrelm();
    /// Takes the file when the project reader recognises it.
    [[nodiscard]] bool SetPath(const std::filesystem::path& path) override;
    /// The preview picture the project file carries.
    [[nodiscard]] bool LoadPreview(CZM_Image& out) override;
    const char* GetIndexType() const override { return "drelm"; }
    const char* GetFavoritesType() const override { return "drelm"; }
};
