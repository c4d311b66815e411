// Runs PostScript text through the interpreter and describes what it left, for the tests.
#pragma once

#include "foundation/images/png_image.h"
#include "objects/object.h"
#include "postscript/object_importer_ps.h"
#include "postscript/postscript_dict.h"
#include "postscript/postscript_vm.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlo::test {

/// A value as the tests write it: 3, 2.5, true, /lit, exec, (text), [1 2], {p}, null, -mark-, -dict-.
inline std::string DescribePs(const CZM_PsRef& object, int depth = 0)
{
    switch (object->GetKind()) {
    case CZM_PsKind::Integer:
        return std::to_string(object->GetInt());
    case CZM_PsKind::Real: {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, object->GetReal());
        std::string text(buffer, result.ptr);
        return text.find_first_of(".en") == std::string::npos ? text + ".0" : text;
    }
    case CZM_PsKind::Boolean:
        return object->GetInt() != 0 ? "true" : "false";
    case CZM_PsKind::Name:
        return (object->IsExecutable() ? "" : "/") + object->Text();
    case CZM_PsKind::String:
        return "(" + object->ToText() + ")";
    case CZM_PsKind::Null:
        return "null";
    case CZM_PsKind::Mark:
        return "-mark-";
    case CZM_PsKind::Dict:
        return "-dict-";
    case CZM_PsKind::Operator:
        return "--" + object->Text() + "--";
    case CZM_PsKind::Array: {
        const auto& array = static_cast<const CZM_PostscriptVM_Object_Array&>(*object);
        std::string text = object->IsExecutable() ? "{" : "[";
        for (std::size_t i = 0; i < array.Size() && depth < 8; ++i) {
            text += (i == 0 ? "" : " ") + DescribePs(array.At(i), depth + 1);
        }
        return text + (object->IsExecutable() ? "}" : "]");
    }
    default:
        return "-other-";
    }
}

inline std::string DescribeStack(const CZM_PostscriptVM_Stack& stack)
{
    std::string text;
    for (const CZM_PsRef& entry : stack.Entries()) {
        text += (text.empty() ? "" : " ") + DescribePs(entry);
    }
    return text;
}

inline std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct PsRun {
    bool ok = false;
    CZM_PsError error = CZM_PsError::None;
    std::string stack;
};

/// Runs the body as a whole file: a header, the body, "%%EOF".
inline PsRun RunPs(std::string_view body, CZM_PostscriptVM_Painter* painter = nullptr)
{
    const std::string file = "%!PS-Adobe-3.0\n%%EndComments\n" + std::string(body) + "\n%%EOF\n";
    CZM_PostscriptVM vm;
    vm.SetPainter(painter);
    PsRun run;
    run.ok = vm.RunStream(AsBytes(file));
    run.error = vm.GetError();
    run.stack = DescribeStack(vm.Operands());
    return run;
}

/// What an imported object reports of its fill and its cut.
inline CZM_FillType FillType(const CZM_TalvoObject& object)
{
    CZM_FillType type {};
    (void)object.GetFillType(type);
    return type;
}

inline CZM_CutDrawType CutDrawType(const CZM_TalvoObject& object)
{
    CZM_CutDrawType type {};
    (void)object.GetCutDrawType(type);
    return type;
}

/// 0xAABBGGRR.
inline std::uint32_t FillColor(const CZM_TalvoObject& object)
{
    std::uint32_t color = 0;
    (void)object.GetFillColor(color);
    return color;
}

/// Ghostscript's picture of an EPS file at 96 pixels per inch unless given, framed by its box;
/// nothing when Ghostscript cannot make it.
inline std::optional<CZM_ImagePng> GhostscriptPicture(const std::filesystem::path& source,
                                                      int pixelsPerInch = 96)
{
    const TempDir dir;
    const auto reference = dir / "reference.png";
    CZM_ImagePng picture;
    if (RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m",
                    "-r" + std::to_string(pixelsPerInch), "-dEPSCrop", "-dTextAlphaBits=4",
                    "-dGraphicsAlphaBits=4", "-sOutputFile=" + reference.string(), source.string()})
            != 0
        || !picture.LoadFile(reference))
        return std::nullopt;
    return picture;
}

/// Imports the EPS file and paints it beside Ghostscript's picture of its box at 96 dpi unless
/// given: the number of objects that came in, and the share of pixels painted apart.
inline void ExpectGhostscriptsPicture(const std::filesystem::path& source, int children,
                                      int pixelsPerInch = 96)
{
    const auto expected = GhostscriptPicture(source, pixelsPerInch);
    ASSERT_TRUE(expected.has_value());
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.Import(source, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    EXPECT_EQ(root->GetChildCount(), children);
    EXPECT_LT(PaintedDifferingShare(*root, *expected, 96, pixelsPerInch), 0.01);
}

}  // namespace marlo::test
