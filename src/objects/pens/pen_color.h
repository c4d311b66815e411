// CZM_TalvoPenColor: a named drawing pen of one colour, put into the cutter for draw jobs. Pens
// live in pen sets; an object under a pen stroke keeps its own copy of the pen it draws with.
#pragma once

#include <cstdint>

#include "foundation/strings/string.h"

class CZM_XmlNode;

struct CZM_TalvoPenColor {
public:
    /// Tool index 0, colour 0, empty names, set id 0 and the next pen id of the run.
    CZM_TalvoPenColor();
    /// A copy with tool index 0: the tool position belongs to one cutter setup, not to the pen.
    CZM_TalvoPenColor(const CZM_TalvoPenColor& other);
    /// Copies colour, names, pen id and set id; the tool index stays.
    CZM_TalvoPenColor& operator=(const CZM_TalvoPenColor& other);

    /// Equal colour, pen id and names (case counts); set id and tool index are not compared.
    bool operator==(const CZM_TalvoPenColor& other) const;
    bool operator!=(const CZM_TalvoPenColor& other) const { return !(*this == other); }

    /// Packed 0xAABBGGRR; pens read from a file carry 0xFF in the top byte.
    std::uint32_t GetColor() const { return color_; }
    void SetColor(std::uint32_t color) { color_ = color; }
    void SetColorAndName(std::uint32_t color, std::string_view name);
    const CZM_String& GetName() const { return name_; }
    void SetName(std::string_view name) { name_ = CZM_String(name); }
    const CZM_String& GetSetName() const { return setName_; }
    void SetSetName(std::string_view name) { setName_ = CZM_String(name); }
    int GetPenId() const { return penId_; }
    void SetPenId(int id) { penId_ = id; }
    int GetSetId() const { return setId_; }
    void SetSetId(int id) { setId_ = id; }
    int GetToolIndex() const { return toolIndex_; }
    void SetToolIndex(int index) { toolIndex_ = index; }

    /// Reads a `pen` element: colour from `r`, `g`, `b` (a missing one counts as 0, each taken
    /// modulo 256) with 0xFF on top, and the name when `name` is present.
    void ReadXml(const CZM_XmlNode& element);

    /// |dr| + |dg| + |db| over the low three bytes (0 to 765); the top byte is not compared.
    int DistanceTo(std::uint32_t color) const;

    /// The next value of the run's pen counter; the first pen takes 1.
    static int NextPenId();

private:
    int toolIndex_ = 0;
    std::uint32_t color_ = 0;
    CZM_String name_;
    CZM_String setName_;
    int penId_ = 0;
    int setId_ = 0;
};
