// Reading the first page of a hand-written test PDF as it lies on the page, for tests that check
// where the reader puts what it reads.
#pragma once

#include "exchange/pdf/object_importer_pdf.h"
#include "pdf_test_file.h"

#include <gtest/gtest.h>

#include <memory>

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

}  // namespace marlo::test
