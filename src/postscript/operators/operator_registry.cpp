/*
 * Walks one list of operator tables for two uses: filling a dictionary with a new operator object
 * per entry, and finding a bare function by name.
 */
#include "postscript/operators/operator_registry.h"

#include "postscript/postscript_dict.h"

#include <string>
#include <unordered_map>

namespace {

using Family = std::span<const CZM_PsOperatorEntry> (*)();

// A family left out here is missing from both the dictionary and the lookup.
constexpr Family kFamilies[] = {
    StackOperators,   RelationalOperators, MathOperators,          DictOperators, ArrayOperators,
    ControlOperators, TypeOperators,       GraphicsStateOperators, PathOperators, ColorOperators,
    MatrixOperators,  PaintOperators,      ResourceOperators,      FontOperators, FileOperators,
    ImageOperators,   StrokeOperators,     UserPathOperators,
};

}  // namespace

void PopulateSystemDict(CZM_PostscriptVM_Object_Dict& dict)
{
    for (const Family family : kFamilies) {
        for (const CZM_PsOperatorEntry& entry : family()) {
            dict.PutText(entry.name,
                         MakePsShared<CZM_PostscriptVM_Object_Operator>(entry.fn, std::string(entry.name)));
        }
    }
    // A plain integer, not an operator, so FindSystemOperator("languagelevel") gives null.
    dict.PutText("languagelevel", MakePsInt(3));
}

CZM_PsOperatorFn FindSystemOperator(std::string_view name)
{
    // Built once, on the first call; the keys only view the entries' names, so that text must
    // outlive the map.
    static const std::unordered_map<std::string_view, CZM_PsOperatorFn> table = [] {
        std::unordered_map<std::string_view, CZM_PsOperatorFn> map;
        for (const Family family : kFamilies) {
            for (const CZM_PsOperatorEntry& entry : family()) {
                // For a repeated name emplace keeps the first entry, in kFamilies order.
                map.emplace(entry.name, entry.fn);
            }
        }
        return map;
    }();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}
