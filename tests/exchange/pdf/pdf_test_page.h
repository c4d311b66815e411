// Reading the first page of a hand-written test PDF as it lies on the page, for tests that check
// where the reader puts what it reads.
#pragma once

#include "exchange/pdf/object_importer_pdf.h"
#include "foundation/images/image.h"
#include "objects/object_image.h"
#include "pdf_test_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace marlo::test {

/// Internal units in one point.
constexpr double kPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;

/// The first page's objects where the page puts them; null (and a failed expectation) when the
/// importer declines it.
inline std::unique_ptr<CZM_TalvoObject> ReadInPlace(const TestPdf& pdf)
{
    CZM_TalvoObjectImporterPdf importer;
    auto root
        = importer.ImportPageFromMemory(Bytes(pdf.Build()), 0, CZM_ImportFlags::KeepPlacement, "test.pdf");
    EXPECT_NE(root, nullptr) << importer.GetLastError();
    return root;
}

/// The one picture the page came in as, its stored pixels loaded into `pixels`; null (and a failed
/// expectation) when the page came in as anything else.
inline const CZM_TalvoObjectImage* OnlyPicture(const CZM_TalvoObject& root, CZM_Image& pixels)
{
    std::vector<const CZM_TalvoObject*> leaves;
    std::vector<const CZM_TalvoObject*> open {&root};
    while (!open.empty()) {
        const CZM_TalvoObject* object = open.back();
        open.pop_back();
        if (!object->IsGroup())
            leaves.push_back(object);
        for (const auto& child : object->Children())
            open.push_back(child.get());
    }
    const auto* picture = leaves.size() == 1 ? dynamic_cast<const CZM_TalvoObjectImage*>(leaves[0]) : nullptr;
    if (picture == nullptr || !picture->LoadStoredImage(pixels)) {
        ADD_FAILURE() << "the page is not one picture: " << leaves.size() << " objects";
        return nullptr;
    }
    return picture;
}

}  // namespace marlo::test
