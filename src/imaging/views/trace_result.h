// What the trace dialogs do with a finished trace at OK: the traced outline becomes a shape (or a
// group of colour layers), is sized or laid over the picture it came from, optionally broken
// apart or grouped with the picture, named, and handed to the page as one new layer.
//
// Units: tracers give image pixels, which are internal units (1/96 inch) before any scaling.
#pragma once

#include "document/operations/object_utils_break_apart.h"

#include "foundation/files/file_path.h"
#include "imaging/trace/trace_bitmap4_color.h"
#include "imaging/trace/trace_settings.h"
#include "workspace/document_host.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZM_Image;
class CZM_PackedImage;
class CZM_TalvoObject;
class CZM_TalvoPathList;
class QWidget;

/// Where the traced picture came from.
enum class CZM_TraceSourceKind : int { None = 0, File = 1, Selection = 2 };

/// The trace's picture as OK needs it.
struct ZM_TraceSource {
    CZM_TraceSourceKind kind = CZM_TraceSourceKind::None;
    const CZM_TalvoObject* object = nullptr;  // the selected picture; not owned
    CZM_FilePath imagePath;  // the file that was loaded
    const CZM_PackedImage* image = nullptr;  // the whole picture as loaded; not owned
    double resolutionX = 72.0;  // dots per inch of the file
    double resolutionY = 72.0;
    bool cropOn = false;
    ZM_TraceRect crop;  // image pixels; only read while cropOn
};

/// The choices of the dialog that shape the result.
struct ZM_TraceFinish {
    bool removeInnerPaths = false;
    bool breakApart = false;
    /// In place, the pieces stay together in the placed result; in new layers they become a new
    /// top layer of the page, as Break Apart makes them.
    CZM_BreakMode breakMode = CZM_BreakMode::InPlace;
    bool keepImage = false;
};

/// A shape of the outline, filled and stroked with the colour (0xAABBGGRR); null without paths.
std::unique_ptr<CZM_TalvoObject> MakeTraceShape(const CZM_TalvoPathList* paths, std::uint32_t color);
/// A group of one filled shape per colour layer, bottom layer first; null without layers.
std::unique_ptr<CZM_TalvoObject> MakeColorLayerGroup(const std::vector<CZM_TraceLayer>& layers);

/// Sizes and places the result on the picture, applies the finishing choices and names it.
/// Without a selected picture one image pixel becomes 1/resolution inch; on a selected picture the
/// result (moved by the crop's corner while cropping) takes the picture's full transform. With
/// keepImage the result is grouped after a copy of the picture (the cropped part for a file).
/// `flags` receives how the result is to be placed. Null when the picture copy cannot be made.
std::unique_ptr<CZM_TalvoObject> FinishTraceResult(std::unique_ptr<CZM_TalvoObject> result,
                                                   const ZM_TraceSource& source, const ZM_TraceFinish& finish,
                                                   CZM_PlaceFlags& flags);

/// Names the result after the picture's file, finishes it as FinishTraceResult does and puts it on
/// the page. False when the page does not take it, and false with a message shown over `parent`
/// when the picture copy cannot be made.
[[nodiscard]] bool PlaceTraceResult(CZM_DocumentHost& host, QWidget* parent,
                                    std::unique_ptr<CZM_TalvoObject> result, const ZM_TraceSource& source,
                                    const ZM_TraceFinish& finish);

/// Removes the outlines that lie inside another of the same shape, in the object and in every
/// shape below it: an imported trace arrives as a group around its shape.
void DeleteInnerTracePaths(CZM_TalvoObject& traced);

/// The nodes the result shows: the object's own and all its children's.
int CountTraceNodes(const CZM_TalvoObject* object);
