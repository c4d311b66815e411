// The bytes a string operand stands for. The scanner keeps a literal string's backslash sequences
// as written; the operators that read a string as bytes (character codes, packed numbers and
// operator codes) decode them here.
#pragma once

#include <string>

class CZM_PostscriptVM_Object;

/// A hexadecimal string's bytes as they stand, another string's backslash sequences read.
std::string StringBytes(const CZM_PostscriptVM_Object& string);
