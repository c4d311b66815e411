#include "document/document.h"
#include "document/page.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"

#include "foundation/system/in_parts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using drelm_v4::Attribute;
using drelm_v4::AttributeWriter;
using drelm_v4::ForEachChild;
using drelm_v4::TextAttribute;

void CZM_TalvoDrelmV4::WritePage(CZM_TalvoPage& page, CZM_XmlWriter& writer)
{
    WritePageStart(page, writer);
    for (const auto& layer : page.GetRoot().Children())
        WriteObject(*layer, writer);
    WritePageEnd(writer);
}

void CZM_TalvoDrelmV4::WritePageStart(CZM_TalvoPage& page, CZM_XmlWriter& writer)
{
    writer.WriteElementStart("page", false);
    AttributeWriter a(writer, false);
    a.Int("id", page.GetId());
    a.Text("name", page.GetName());
    a.UInt("color", page.GetColor());
    switch (page.GetRegMarkMode()) {
    case CZM_RegMarkMode::Corners: {
        a.Text("regmark", "a");
        const auto& c = page.GetRegMarkCorners();
        a.Real("areg_tlx", c[0].x);
        a.Real("areg_tly", c[0].y);
        a.Real("areg_trx", c[1].x);
        a.Real("areg_try", c[1].y);
        a.Real("areg_blx", c[3].x);
        a.Real("areg_bly", c[3].y);
        a.Real("areg_brx", c[2].x);
        a.Real("areg_bry", c[2].y);
        break;
    }
    case CZM_RegMarkMode::Margins: {
        a.Text("regmark", "r");
        const CZM_EdgeRect& r = page.GetRegMarkRect();
        a.Real("rreg_l", r.left);
        a.Real("rreg_r", r.right);
        a.Real("rreg_t", r.top);
        a.Real("rreg_b", r.bottom);
        break;
    }
    case CZM_RegMarkMode::None:
        a.Text("regmark", "n");
        break;
    default:
        a.Text("regmark", "");
        break;
    }
    writer.WriteText(">\n");
    WriteTiles(page, writer);
    WriteSelection(page.GetSelection(), writer);
    writer.WriteText("<objects>");
}

void CZM_TalvoDrelmV4::WritePageEnd(CZM_XmlWriter& writer)
{
    writer.WriteText("</objects>");
    writer.WriteText("</page>\n");
}

bool CZM_TalvoDrelmV4::ReadPage(CZM_TalvoPage& page, const CZM_XmlNode& element)
{
    const bool insert = HasMode(State().loadMode, CZM_DrelmLoadMode::Insert);
    if (const auto id = Attribute(element, "id")) {
        // An inserted page keeps the fresh id it was made with, so it never meets an open one.
        if (!insert) {
            page.SetId(id->GetInt(0));
            State().NotePageId(page.GetId());
        }
    }
    if (const auto name = TextAttribute(element, "name"))
        page.SetName(*name);
    if (const auto color = Attribute(element, "color"))
        page.SetColor(color->GetUInt(0));
    const auto real = [&element](std::string_view name, double fallback) {
        const auto value = Attribute(element, name);
        return value ? value->GetDouble(0.0) : fallback;
    };
    if (const auto mark = TextAttribute(element, "regmark")) {
        if (*mark == "n") {
            page.SetRegMarkMode(CZM_RegMarkMode::None);
        } else if (*mark == "r") {
            page.SetRegMarkMode(CZM_RegMarkMode::Margins);
            page.SetRegMarkRect(real("rreg_l", 0.0), real("rreg_t", 0.0), real("rreg_r", 0.0),
                                real("rreg_b", 0.0));
        } else if (*mark == "a") {
            page.SetRegMarkMode(CZM_RegMarkMode::Corners);
            auto c = page.GetRegMarkCorners();
            c[0] = {real("areg_tlx", c[0].x), real("areg_tly", c[0].y)};
            c[1] = {real("areg_trx", c[1].x), real("areg_try", c[1].y)};
            c[2] = {real("areg_brx", c[2].x), real("areg_bry", c[2].y)};
            c[3] = {real("areg_blx", c[3].x), real("areg_bly", c[3].y)};
            page.SetRegMarkCorners(c);
        }
    }
    bool ok = true;
    readingPage_ = true;
    // The page's root is the page's own from its making, and each object put in it takes the page
    // with its whole subtree as it is put there: nothing is walked for the page after. At 100,000
    // objects that walk read every object once more, from memory no cache held any longer.
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (!ok)
            return;
        if (name == "selection")
            (void)ReadSelection(page, child);
        else if (name == "objects")
            ok = ReadObjectList(page.GetRoot(), child);
        else if (name == "tiles")
            (void)ReadTiles(page, child);
    });
    readingPage_ = false;
    page.GetRoot().RefreshGeometry(CZM_TransformFlags::None);
    // Stones, lattices and fills are laid out on the outlines where the groups above put them.
    // Only a page whose objects carry some is walked for them again.
    if (decorationsWaiting_)
        BuildReadDecorationsBelow(page.GetRoot());
    decorationsWaiting_ = false;
    State().ApplySelection(page.GetSelection());
    return ok;
}

void CZM_TalvoDrelmV4::WriteSelection(const CZM_TalvoSelection& selection, CZM_XmlWriter& writer)
{
    // `<select id="N" />` for each object, as an element start and an attribute write it. A
    // selection of a whole large page is 100,000 of them: their text is made in ranges on a few
    // threads (each reading its objects' ids, a cache miss each), and written in order.
    constexpr std::size_t kPerPart = 16384;
    const auto count = static_cast<std::size_t>(std::max(selection.GetCount(), 0));
    const std::size_t parts = PartsFor(count, kPerPart, 4);
    std::vector<std::string> texts(parts);
    InParts(count, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        // Made apart and moved into place, as the undo item's lists of ids are.
        std::string text;
        text.reserve((end - begin) * 20);
        for (std::size_t i = begin; i < end; ++i) {
            if (const CZM_TalvoObject* object = selection.GetAt(static_cast<int>(i))) {
                std::array<char, 24> id {};
                const auto [last, error]
                    = std::to_chars(id.data(), id.data() + id.size(), std::int64_t {object->GetId()});
                text.append("<select id=\"").append(id.data(), last).append("\" />\n");
            }
        }
        texts[part] = std::move(text);
    });
    writer.WriteText("<selection>");
    for (const std::string& text : texts)
        writer.WriteText(text);
    writer.WriteText("</selection>");
}

bool CZM_TalvoDrelmV4::ReadSelection(CZM_TalvoPage&, const CZM_XmlNode& element)
{
    ForEachChild(element, [this](const CZM_XmlNode& child, const std::string& name) {
        if (name == "select")
            ReadSelectionEntry(child);
    });
    return true;
}

void CZM_TalvoDrelmV4::ReadSelectionEntry(const CZM_XmlNode& entry)
{
    if (const auto id = Attribute(entry, "id"))
        State().AddSelectedId(id->GetInt(0));
}

namespace {

const char* SpacingName(CZM_TileSpacing type)
{
    switch (type) {
    case CZM_TileSpacing::Even:
        return "even";
    case CZM_TileSpacing::Fixed:
        return "fixed";
    case CZM_TileSpacing::Custom:
        return "custom";
    }
    return "";
}

std::optional<CZM_TileSpacing> SpacingFromName(std::string_view name)
{
    if (name == "even")
        return CZM_TileSpacing::Even;
    if (name == "fixed")
        return CZM_TileSpacing::Fixed;
    if (name == "custom")
        return CZM_TileSpacing::Custom;
    return std::nullopt;
}

}  // namespace

// The grid settings as attributes, then one element per tile (edges in 1/96 inch).
void CZM_TalvoDrelmV4::WriteTiles(CZM_TalvoPage& page, CZM_XmlWriter& writer)
{
    const CZM_TalvoTilingData& tiling = page.GetTilingData();
    writer.WriteText("<tiles");
    AttributeWriter a(writer, true);
    a.Text("col_type", SpacingName(tiling.GetColumnType()));
    a.Text("row_type", SpacingName(tiling.GetRowType()));
    a.Int("col_even", tiling.GetColumnCount());
    a.Int("row_even", tiling.GetRowCount());
    a.Real("col_fixed", tiling.GetColumnWidth());
    a.Real("row_fixed", tiling.GetRowHeight());
    a.Bool("col_overlap", tiling.GetColumnOverlapOn());
    a.Real("col_overlap_inch", tiling.GetColumnOverlap());
    a.Bool("row_overlap", tiling.GetRowOverlapOn());
    a.Real("row_overlap_inch", tiling.GetRowOverlap());
    // Written only when on, so that files of pages cut whole stay as they were.
    if (tiling.GetCutInTiles())
        a.Bool("cut_in_tiles", true);
    writer.WriteText(" >\n");
    for (int i = 0; i < tiling.GetTileCount(); ++i) {
        const CZM_TalvoTilingData_Tile& tile = *tiling.GetTile(i);
        writer.WriteText("<tile");
        AttributeWriter t(writer, true);
        t.Int("l", tile.rect.left);
        t.Int("t", tile.rect.top);
        t.Int("r", tile.rect.right);
        t.Int("b", tile.rect.bottom);
        t.Bool("active", tile.active);
        writer.WriteText(" />\n");
    }
    writer.WriteText("</tiles>");
}

bool CZM_TalvoDrelmV4::ReadTiles(CZM_TalvoPage& page, const CZM_XmlNode& element)
{
    CZM_TalvoTilingData& tiling = page.GetTilingData();
    // The settings are taken as stored, without building a grid from them: the tiles follow.
    CZM_TileSpacing columnType = tiling.GetColumnType();
    CZM_TileSpacing rowType = tiling.GetRowType();
    if (const auto text = TextAttribute(element, "col_type"))
        columnType = SpacingFromName(*text).value_or(columnType);
    if (const auto text = TextAttribute(element, "row_type"))
        rowType = SpacingFromName(*text).value_or(rowType);
    const auto integer = [&element](std::string_view name, int fallback) {
        const auto value = Attribute(element, name);
        return value ? value->GetInt(0) : fallback;
    };
    const auto real = [&element](std::string_view name, double fallback) {
        const auto value = Attribute(element, name);
        return value ? value->GetDouble(0.0) : fallback;
    };
    tiling.ReadSettings(columnType, rowType, integer("col_even", tiling.GetColumnCount()),
                        integer("row_even", tiling.GetRowCount()), real("col_fixed", tiling.GetColumnWidth()),
                        real("row_fixed", tiling.GetRowHeight()));
    if (const auto value = Attribute(element, "col_overlap"))
        tiling.SetColumnOverlapOn(value->GetBool());
    tiling.SetColumnOverlap(real("col_overlap_inch", tiling.GetColumnOverlap()));
    if (const auto value = Attribute(element, "row_overlap"))
        tiling.SetRowOverlapOn(value->GetBool());
    tiling.SetRowOverlap(real("row_overlap_inch", tiling.GetRowOverlap()));
    const auto cutInTiles = Attribute(element, "cut_in_tiles");
    tiling.SetCutInTiles(cutInTiles && cutInTiles->GetBool());
    tiling.ClearTiles();
    ForEachChild(element, [this, &tiling](const CZM_XmlNode& child, const std::string& name) {
        if (name == "tile")
            (void)ReadTile(tiling, child);
    });
    return true;
}

bool CZM_TalvoDrelmV4::ReadTile(CZM_TalvoTilingData& tiling, const CZM_XmlNode& element)
{
    CZM_TileRectI rect;
    const auto edge = [&element](std::string_view name, int& field) {
        if (const auto value = Attribute(element, name))
            field = value->GetInt(0);
    };
    edge("l", rect.left);
    edge("t", rect.top);
    edge("r", rect.right);
    edge("b", rect.bottom);
    CZM_TalvoTilingData_Tile* tile = tiling.AddTile(rect);
    if (const auto active = Attribute(element, "active"))
        tile->active = active->GetBool();
    return true;
}
