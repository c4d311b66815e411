// The order in which the characters of one line of text stand from left to right, where the line
// mixes right-to-left script (Hebrew, Arabic) with left-to-right script and numbers.
//
// The rules are those of bidirectional text for one paragraph without explicit embeddings: the
// line's direction is that of its first strong letter; numbers keep their digits left to right;
// spaces and punctuation between two runs of one direction take that direction, and otherwise the
// line's; spaces at the end of the line stay at its end. The separators and terminators of
// numbers (a decimal point, a per cent sign) are read as punctuation.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace text_bidi {

/// Whether the character reads right to left: a letter of Hebrew or Arabic, an Arabic digit.
bool IsRightToLeft(std::uint16_t code);

/// Whether the character is a mark typed after its letter (an accent, a Hebrew point, a Thai
/// vowel sign), which the font hangs over that letter.
bool IsMark(std::uint16_t code);

/// Whether any character of the line is of a right-to-left script: a line without one stands in
/// reading order and needs no other rule.
bool HasRightToLeft(std::span<const std::uint16_t> codes);

/// The embedding level of each character, in reading order: even levels read left to right, odd
/// ones right to left.
std::vector<int> ResolveLevels(std::span<const std::uint16_t> codes);

/// For each place from the left, the reading-order index of the character that stands there,
/// by the characters' levels. A mark stands right after its letter, whichever way they read: the
/// font hangs it left of where it stands, over the letter before it.
std::vector<int> VisualOrder(std::span<const int> levels, std::span<const std::uint16_t> codes);

}  // namespace text_bidi
