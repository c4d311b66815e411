// Reading the objects of a loaded PDF file: following references, looking up dictionary keys
// (inherited ones through the page tree), numbers and names, and the decoded bytes of streams.
// Every lookup answers null or a default for what is missing or of the wrong type, so the page
// reader never meets an object it did not expect. PoDoFo may still throw from inside for a damaged
// object; the page reader catches that around each object it reads.
#pragma once

#include "exchange/pdf/pdf_filters.h"
#include "exchange/pdf/pdf_source.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace PoDoFo {
class PdfObject;
class PdfVecObjects;
}  // namespace PoDoFo

class CZM_PdfObjects {
public:
    /// Streams decode to no more than this (256 MB).
    static constexpr std::size_t kMaxStreamBytes = std::size_t {256} << 20;

    /// `file` is the file the objects were loaded from, as the library reads it, when its streams
    /// may be read where they lie (none of it encrypted); empty, the library's reading alone.
    explicit CZM_PdfObjects(const PoDoFo::PdfVecObjects& objects, CZM_PdfSource file = {})
        : objects_(objects)
        , file_(std::move(file))
    { }

    /// The object itself, or the one a reference names; null for a dangling reference.
    const PoDoFo::PdfObject* Resolve(const PoDoFo::PdfObject* object) const;
    /// The dictionary entry, resolved; null when the object is no dictionary or lacks the key.
    const PoDoFo::PdfObject* Key(const PoDoFo::PdfObject* dictionary, const char* key) const;
    /// The key of a page, looked up through its /Parent chain when the page itself lacks it.
    const PoDoFo::PdfObject* InheritedKey(const PoDoFo::PdfObject* page, const char* key) const;

    std::optional<double> Number(const PoDoFo::PdfObject* object) const;
    double NumberOr(const PoDoFo::PdfObject* object, double fallback) const
    {
        return Number(object).value_or(fallback);
    }
    /// The boolean's value; nothing when it is no boolean.
    std::optional<bool> Boolean(const PoDoFo::PdfObject* object) const;
    /// The name's text, empty when it is no name.
    std::string Name(const PoDoFo::PdfObject* object) const;
    bool IsArray(const PoDoFo::PdfObject* object) const;
    std::size_t ArraySize(const PoDoFo::PdfObject* array) const;
    /// The item, resolved; null past the end.
    const PoDoFo::PdfObject* Item(const PoDoFo::PdfObject* array, std::size_t index) const;
    /// The bytes of a string object; nothing when it is no string.
    std::optional<std::string> String(const PoDoFo::PdfObject* object) const;

    /// Whether the object has a stream; one still in the file is not read for the answer.
    bool HasStream(const PoDoFo::PdfObject& object) const;
    /// The stream's bytes through its filters; nothing without a stream, for a filter we cannot
    /// read, or past `limit`.
    std::optional<CZM_PdfDecodedStream> StreamData(const PoDoFo::PdfObject* object,
                                                   std::size_t limit = kMaxStreamBytes) const;
    /// The same bytes for reading at once, JPEG data aside: a stream without filters is read where
    /// memory holds the file or the loaded document keeps it (valid while the document is loaded
    /// and unchanged), or read from the file on disk into `decoded`; any other is decoded into
    /// `decoded`.
    std::optional<std::span<const std::uint8_t>> StreamBytes(const PoDoFo::PdfObject* object,
                                                             std::vector<std::uint8_t>& decoded,
                                                             std::size_t limit = kMaxStreamBytes) const;
    /// The stream's bytes as coded, where they lie: in the file, in memory or on disk, or in the
    /// loaded document's own block (valid while the document is loaded and unchanged). Nothing
    /// without a stream, or when the library would hand them over only as a copy.
    std::optional<CZM_PdfSource> CodedBytes(const PoDoFo::PdfObject* object) const;
    /// The filter chain of a stream dictionary (or an inline image's, under the given keys).
    std::vector<CZM_PdfFilterStep> FilterChain(const PoDoFo::PdfObject* dictionary) const;

private:
    const PoDoFo::PdfVecObjects& objects_;
    CZM_PdfSource file_;
};
