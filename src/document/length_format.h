// Lengths in the document's units, for everything that lists or shows one: menus of sizes, the
// sizes a menu offers and the lengths a document starts with. One place writes "25 mm" or
// "12 × 12 in", so no window spells a unit by hand. Lengths come and go in inches.
#pragma once

#include <array>
#include <string>
#include <string_view>

enum class CZM_DisplayUnits : int;

/// "in", "mm" or "cm".
std::string_view UnitSymbol(CZM_DisplayUnits units);
/// How many of the unit make an inch: 1, 25.4 or 2.54.
double UnitsPerInch(CZM_DisplayUnits units);
/// "1.5 in", "25 mm", "2.5 cm": at most two decimals (one in millimetres), trailing zeros left out.
std::string FormatLength(double inches, CZM_DisplayUnits units);
/// "12 × 12 in", "305 × 305 mm", "30.5 × 30.5 cm": a sheet's sides, as sheets are told.
std::string FormatSheetSize(double widthInches, double heightInches, CZM_DisplayUnits units);
/// The ten text sizes the Font Size menu offers, smallest first, in inches: whole inches, or
/// round millimetre and centimetre sizes.
std::array<double, 10> MenuTextSizes(CZM_DisplayUnits units);
/// A length a new setting starts with, given in inches: as it is in inches, else the nearest round
/// length of the unit (1, 2, 2.5 or 5 times a power of ten), in inches.
double RoundLength(double inches, CZM_DisplayUnits units);
