// CZM_Font: a text font description for custom drawing: family, size in points and face bits.
#pragma once

#include <cstdint>
#include <string>

namespace FontFace {
inline constexpr std::uint16_t Bold = 0x1;
inline constexpr std::uint16_t Italic = 0x2;
}  // namespace FontFace

class CZM_Font {
public:
    /// The system's interface font at 12 points.
    CZM_Font();

    void SetSize(int points) { size_ = points; }
    void SetItalic(bool on) { face_ = on ? (face_ | FontFace::Italic) : (face_ & ~FontFace::Italic); }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetName() const { return name_; }
    int GetSize() const { return size_; }
    std::uint16_t GetFace() const { return face_; }

private:
    std::string name_;
    int size_ = 12;
    std::uint16_t face_ = 0;
};
