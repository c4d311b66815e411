// The operator tables: every name a file can call, by family, and the two built-in dictionaries
// they fill ("systemdict" and the Illustrator procedure set "systemai_dict"). Each name gets an
// operator object of its own whose text is that name.
#pragma once

#include "postscript/postscript_object.h"

#include <span>
#include <string_view>

class CZM_PostscriptVM_Object_Dict;

struct CZM_PsOperatorEntry {
    std::string_view name;
    CZM_PsOperatorFn fn;
};

std::span<const CZM_PsOperatorEntry> StackOperators();
std::span<const CZM_PsOperatorEntry> RelationalOperators();
std::span<const CZM_PsOperatorEntry> MathOperators();
std::span<const CZM_PsOperatorEntry> DictOperators();
std::span<const CZM_PsOperatorEntry> ArrayOperators();
std::span<const CZM_PsOperatorEntry> ControlOperators();
std::span<const CZM_PsOperatorEntry> TypeOperators();
std::span<const CZM_PsOperatorEntry> GraphicsStateOperators();
std::span<const CZM_PsOperatorEntry> PathOperators();
std::span<const CZM_PsOperatorEntry> ColorOperators();
std::span<const CZM_PsOperatorEntry> MatrixOperators();
std::span<const CZM_PsOperatorEntry> PaintOperators();
std::span<const CZM_PsOperatorEntry> ResourceOperators();
std::span<const CZM_PsOperatorEntry> FontOperators();
std::span<const CZM_PsOperatorEntry> FileOperators();
std::span<const CZM_PsOperatorEntry> ImageOperators();
std::span<const CZM_PsOperatorEntry> StrokeOperators();
std::span<const CZM_PsOperatorEntry> UserPathOperators();

/// Fills "systemdict": every operator and "languagelevel" (the integer 3).
void PopulateSystemDict(CZM_PostscriptVM_Object_Dict& dict);
/// Fills the "CIDInit" procedure set, a resource rather than part of "systemdict", with the
/// operators that build character maps.
void PopulateCidInitProcSet(CZM_PostscriptVM_Object_Dict& dict);
/// Fills "systemai_dict" with the Illustrator operators.
void PopulateAiDict(CZM_PostscriptVM_Object_Dict& dict);
/// The operator registered under `name` in "systemdict", or null; for the Illustrator table's
/// reuse of standard operators.
CZM_PsOperatorFn FindSystemOperator(std::string_view name);
