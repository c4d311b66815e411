// The items of an undo step written into its item file, newest first. A long run of items that
// may be written apart (CZM_UndoActionItem_Talvo::WritesApart: the objects a paste or a placed
// manual brings) is split into ranges of about as many objects, written on a few threads, each
// range with its own codec into text of its own, and the texts go to the file in order: the
// bytes one pass over the items would write. An item of more objects than a few ranges take (the
// group an import is placed in) goes straight to the file as it is written.
#pragma once

#include <memory>
#include <span>

class CZM_TalvoDocument;
class CZM_TalvoDrelmV4;
class CZM_UndoActionItem_Talvo;
class CZM_XmlWriter;

namespace undo_items {

/// Writes each item's element, the last of `items` first, as WriteXml does; the codec takes what
/// went wrong in any range (CZM_TalvoDrelmV4::WriteFailed) and the pictures their text names.
/// The codecs of the ranges are prepared for the document as undo_files::PrepareCodec does.
void WriteNewestFirst(std::span<const std::unique_ptr<CZM_UndoActionItem_Talvo>> items, CZM_XmlWriter& writer,
                      CZM_TalvoDrelmV4& codec, CZM_TalvoDocument& document);

}  // namespace undo_items
