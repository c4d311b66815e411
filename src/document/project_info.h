// CZM_TalvoProjectInfo: the descriptive data every document carries: title, author, notes and
// the texts a published project shows. The project codec reads and writes it; Clear empties it
// when a document is cleared for a new project.
#pragma once

#include "foundation/strings/string.h"

struct CZM_TalvoProjectInfo {
    CZM_String title;
    CZM_String author;
    CZM_String notes;
    CZM_String category;
    CZM_String keywords;
    CZM_String description;
    CZM_String helpContent;

    void Clear() { *this = CZM_TalvoProjectInfo(); }
};
