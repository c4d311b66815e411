#include "document/document.h"
#include "document/page.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"

#include <string>

using drelm_v4::Attribute;
using drelm_v4::AttributeWriter;
using drelm_v4::ForEachChild;
using drelm_v4::TextAttribute;

void CZM_TalvoDrelmV4::WritePage(CZM_TalvoPage& page, CZM_XmlWriter& writer)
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
    for (const auto& layer : page.GetRoot().Children())
        WriteObject(*layer, writer);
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
    page.GetRoot().SetPage(&page);
    page.GetRoot().RefreshGeometry(CZM_TransformFlags::None);
    State().ApplySelection(page.GetSelection());
    return ok;
}

void CZM_TalvoDrelmV4::WriteSelection(const CZM_TalvoSelection& selection, CZM_XmlWriter& writer)
{
    writer.WriteText("<selection>");
    for (int i = 0; i < selection.GetCount(); ++i) {
        if (const CZM_TalvoObject* object = selection.GetAt(i)) {
            writer.WriteElementStart("select", false);
            AttributeWriter(writer, false).Int("id", object->GetId());
            writer.WriteText("/>\n");
        }
    }
    writer.WriteText("</selection>");
}

bool CZM_TalvoDrelmV4::ReadSelection(CZM_TalvoPage&, const CZM_XmlNode& element)
{
    ForEachChild(element, [this](const CZM_XmlNode& child, const std::string& name) {
        if (name != "select")
            return;
        if (const auto id = Attribute(child, "id"))
            State().AddSelectedId(id->GetInt(0));
    });
    return true;
}

// The page's tiling record holds the tiles alone; their edges are inches.
void CZM_TalvoDrelmV4::WriteTiles(CZM_TalvoPage& page, CZM_XmlWriter& writer)
{
    writer.WriteText("<tiles >\n");
    for (const CZM_TalvoTile& tile : page.GetTilingData().tiles) {
        writer.WriteElementStart("tile", false);
        AttributeWriter a(writer, false);
        a.Real("l", tile.area.left);
        a.Real("t", tile.area.top);
        a.Real("r", tile.area.right);
        a.Real("b", tile.area.bottom);
        a.Bool("active", tile.selected);
        writer.WriteText("/>\n");
    }
    writer.WriteText("</tiles>");
}

bool CZM_TalvoDrelmV4::ReadTiles(CZM_TalvoPage& page, const CZM_XmlNode& element)
{
    CZM_TalvoTilingData& tiling = page.GetTilingData();
    tiling.ClearTiles();
    ForEachChild(element, [this, &tiling](const CZM_XmlNode& child, const std::string& name) {
        if (name == "tile")
            (void)ReadTile(tiling, child);
    });
    return true;
}

bool CZM_TalvoDrelmV4::ReadTile(CZM_TalvoTilingData& tiling, const CZM_XmlNode& element)
{
    CZM_TalvoTile tile;
    const auto edge = [&element](std::string_view name, double& field) {
        if (const auto value = Attribute(element, name))
            field = value->GetDouble(0.0);
    };
    edge("l", tile.area.left);
    edge("t", tile.area.top);
    edge("r", tile.area.right);
    edge("b", tile.area.bottom);
    if (const auto active = Attribute(element, "active"))
        tile.selected = active->GetBool();
    tiling.tiles.push_back(tile);
    return true;
}
