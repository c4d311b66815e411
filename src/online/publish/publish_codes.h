// The codes of publishing, with the values the publish manifest and the design files store.
#pragma once

#include <cstdint>

/// What an item is in the set: the one collection entry, or a design of its own.
enum class CZM_PublishItemType : int { Collection = 0, Individual = 1 };

/// How the store offers a design; stored as the design file's cut type byte.
enum class CZM_PublishCutType : unsigned {
    Cut = 0,
    PrintAndCut = 1,
    Pattern = 2,
    Font = 3,
    Draw = 4,
    Canvas = 5
};

/// What an item was made from.
enum class CZM_PublishSource : unsigned { None = 0, Object = 1, Svg = 2, Image = 3, Font = 4 };

/// The help an item carries: none, a plain text turned into a page, or web files.
enum class CZM_PublishHelpType : int { None = 0, Text = 1, Html = 2 };

/// Whether the set is published as separate designs or as one collection.
enum class CZM_PublishOutputType : int { Individual = 0, Collection = 1 };

/// Why an item or a set cannot be published or packaged.
enum class CZM_PublishError : int {
    None = 0,
    NoTitle = 1,
    TitleTooLong = 2,  // more than kMaxTitleBytes bytes of UTF-8
    NoCategory = 3,
    NoPrice = 4,
    DuplicateTitle = 5,  // two items share a title or the file name made from it, letter case ignored
    WriteFailed = 6,  // a design file, bundle, help page or archive could not be written
};

/// What a click on a preview picture opens.
enum class CZM_PublishClickType : int { Image = 0, Video = 1 };
/// How a video preview is linked.
enum class CZM_PublishVideoType : int { Direct = 0, YouTube = 1 };

/// The store takes titles of 1 to 30 bytes (not characters).
inline constexpr std::uint32_t kMaxPublishTitleBytes = 30;

/// Flags of CZM_TalvoPublishSet::WriteOutput.
enum CZM_PublishOutputFlags : unsigned {
    kPublishTestOutput = 1,  // file names get the prefix "test_"
    kPublishBundle = 2,  // one bundle file instead of separate design files
    kPublishArchive = 4,  // also the upload archive
    // Bits 3 and 4: design-file options of bundle parts, see PublishPartOptions.
};

/// Design-file options of bundle parts: bits 3 and 4 of the output flags.
constexpr unsigned PublishPartOptions(unsigned flags)
{
    return (flags >> 3) & 3;
}
/// The part option that leaves the preview tag out.
inline constexpr unsigned kPublishNoPreviewTag = 2;
