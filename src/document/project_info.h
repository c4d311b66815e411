// CZM_TalvoProjectInfo: the descriptive data every document carries: title, author, notes and
// the texts a published project shows. The project codec reads and writes it; Clear empties it
// when a document is cleared for a new project.
#pragma once

#include "foundation/strings/string.h"

#include <array>
#include <cstdint>

struct CZM_TalvoProjectInfo {
    CZM_String title;
    CZM_String author;
    CZM_String email;
    CZM_String website;
    CZM_String notes;
    CZM_String category;
    std::array<CZM_String, 4> keywords;
    CZM_String description;
    int cutType = 0;  // 0 cut, 1 print and cut, 2 pattern, 3 font, 4 drawing
    int helpKind = 0;  // 0 none, 1 text, 2 HTML
    CZM_String helpContent;  // the help text, or the packed files of an HTML help
    std::uint32_t id = 0;

    void Clear() { *this = CZM_TalvoProjectInfo(); }

    // The setters the project reader and the project dialogs fill the record through; each copies
    // its argument.
    void SetTitle(const CZM_String& text) { title = text; }
    void SetAuthor(const CZM_String& text) { author = text; }
    void SetCategory(const CZM_String& text) { category = text; }
    void SetKeyword1(const CZM_String& text) { keywords[0] = text; }
    void SetKeyword2(const CZM_String& text) { keywords[1] = text; }
    void SetKeyword3(const CZM_String& text) { keywords[2] = text; }
    void SetKeyword4(const CZM_String& text) { keywords[3] = text; }
    void SetDescription(const CZM_String& text) { description = text; }
    void SetId(std::uint32_t value) { id = value; }
    void SetCutType(int value) { cutType = value; }
    void SetHelpType(int value) { helpKind = value; }
    void SetHelpText(const CZM_String& text) { helpContent = text; }
};
