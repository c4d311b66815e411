// CZM_TalvoObjectShape: the plain vector object. Everything it is lies in the object base (outline,
// style, transforms); the shape adds the file it was imported from. Drawing tools, importers and
// operations create it for single outlines, and paths, dashes and decorations build on it.
#pragma once

#include "foundation/files/file_path.h"
#include "objects/object.h"

class CZM_TalvoObjectShape : public CZM_TalvoObject {
public:
    CZM_TalvoObjectShape();

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;

    const CZM_FilePath& GetSourceFile() const { return sourceFile_; }
    void SetSourceFile(const CZM_FilePath& path) { sourceFile_ = path; }

private:
    CZM_FilePath sourceFile_;
};
