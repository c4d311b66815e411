// Mending a PDF file whose cross-reference does not say where its objects are: a `startxref` a
// few bytes off, a table whose offsets were shifted by a changed line ending, a table cut off. The
// objects are found where they truly begin, by scanning the file, and a new cross-reference is
// written after the file, as PDF readers do on opening such a file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

/// The file with a cross-reference of its objects appended; nothing when it holds no objects or no
/// catalog to start from.
std::optional<std::vector<std::uint8_t>> RebuildPdfCrossReference(std::span<const std::uint8_t> bytes);
