#include "foundation/progress/talvo_progress.h"
#include "postscript_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using marlo::test::AsBytes;
using marlo::test::RunPs;

struct StackCase {
    const char* source;
    const char* stack;
};

class LeavesOnStack : public testing::TestWithParam<StackCase> { };

TEST_P(LeavesOnStack, AsTheLanguageDefines)
{
    const auto run = RunPs(GetParam().source);
    EXPECT_TRUE(run.ok) << GetParam().source << " error " << static_cast<int>(run.error);
    EXPECT_EQ(run.stack, GetParam().stack) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(
    Scanner, LeavesOnStack,
    testing::Values(StackCase {"1 2.5 -3 16#1F 1e3 abc", "1 2.5 -3 31 1000.0 abc"},
                    // A run of numbers ends at whatever token follows, written close or apart.
                    StackCase {"1 2.5(x)3[4]5{6}-.5 +7 .5e1 8%c\n9 1234567890 -0",
                               "1 2.5 (x) 3 [4] 5 {6} -0.5 7 5.0 8 9 1234567890 0"},
                    StackCase {"99999999999 16#FFFFFFFF", "2147483647 -1"}, StackCase {"[/abc]", "[/abc]"},
                    StackCase {"(a(b)c)", "(a(b)c)"},
                    // A string holds what its backslash sequences stand for; an escaped
                    // backslash before ")" does not hide the closing parenthesis.
                    StackCase {R"((x\\) 1)", R"((x\) 1)"}, StackCase {R"((a\)b))", "(a)b)"},
                    StackCase {R"((a\nb) dup length exch 1 get)", "3 10"},
                    StackCase {R"((\101\60\0610) length)", "4"}, StackCase {R"((\101\60\0610))", "(A010)"},
                    StackCase {"(a\\\nb\\\r\nc\\q) (x\r\ny) length", "(abcq) 3"},
                    StackCase {"<48 65> <414> dup length", "(He) (A@) 2"},
                    StackCase {"{1 {2} 3}", "{1 {2} 3}"},
                    StackCase {"{//moveto //DeviceRGB}", "{--moveto-- DeviceRGB}"},
                    StackCase {"1 % a comment\n2", "1 2"},
                    StackCase {"currentfile 20 string readline\nhello world\npop", "(hello world)"},
                    // `token` reads a string's first token and gives what follows the blank after it.
                    StackCase {"(12 /ab) token () token", "(/ab) 12 true false"},
                    StackCase {"currentfile token\n{3}", "{3} true"}));

// A literal string holds the bytes its escapes stand for, and every operator reads those.
INSTANTIATE_TEST_SUITE_P(
    StringEscapes, LeavesOnStack,
    testing::Values(
        StackCase {R"((\001) 0 get (\\) 0 get (a\)b) length (a\(b) length)", "1 92 3 3"},
        // An escaped backslash before ")" does not hide the closing parenthesis.
        StackCase {R"((x\\) length 1)", "2 1"}, StackCase {R"((\n\r\t\b\f) {} forall)", "10 13 9 8 12"},
        // One to three octal digits; a value past 255 keeps its low eight bits.
        StackCase {R"((\7\101\1012\777) {} forall)", "7 65 65 50 255"},
        // A backslash before an end of line continues the line; before another character it is
        // dropped. An end of line written in the string is one line feed.
        StackCase {"(ab\\\ncd) (ab\\\r\ncd) (ab\\\rcd) (\\q\\%)", "(abcd) (abcd) (abcd) (q%)"},
        StackCase {"(a\r\nb\rc\nd) {} forall", "97 10 98 10 99 10 100"},
        StackCase {R"((\101) (A) eq <41> (\101) eq (\)) (\051) eq)", "true true true"},
        // Names and dictionary keys made from a string take its bytes.
        StackCase {R"((a\)b) cvn /d 1 dict def d (x\171) 5 put d /xy get)", "/a)b 5"},
        StackCase {R"((a\101b) (A) search (\101BC) (AB) anchorsearch)", "(b) (A) (a) true (C) (AB) true"},
        StackCase {R"((\(x\) 7) token (\(1 2 add\) length) cvx exec)", "( 7) (x) true 7"},
        // Strings read from the file, built and copied mix with literal ones byte for byte.
        StackCase {"currentfile 2 string readstring\n\\xpop (\\\\x) eq", "true"},
        StackCase {
            R"(/s 3 string def s 0 (\101\102) putinterval s 2 <43> putinterval s (\060\061) 2 string copy)",
            "(ABC) (01)"}));

// A base-85 string holds the bytes its digits stand for: "z" is four zeros, white space is passed
// over, a last group of n digits gives n - 1 bytes, and the string ends at "~>".
INSTANTIATE_TEST_SUITE_P(Ascii85Strings, LeavesOnStack,
                         testing::Values(StackCase {"<~87cURDZ~> <~88/~> 1", "(Hello) (Hi) 1"},
                                         StackCase {"<~87cU RD\n\tZ~> length <~z@:B~> dup length exch 4 get",
                                                    "5 6 97"},
                                         StackCase {"<~z~> {} forall <~s8W-!~> 3 get", "0 0 0 0 255"},
                                         StackCase {"<~~> length <~ ~> length (Hi) <~88/~> eq", "0 0 true"}));

// The pieces search, anchorsearch, getinterval and token give are intervals of the string they
// read: a put into a piece shows in the string, and the pieces' lengths add up to its length.
// A name runs what the dictionaries hold for it now, the same token or procedure element asked
// again after each kind of change: a definition, a store, an undefinition, a dictionary begun and
// ended, a restore.
INSTANTIATE_TEST_SUITE_P(
    NamesLookedUpAgain, LeavesOnStack,
    testing::Values(StackCase {"/x 1 def x /x 2 def x", "1 2"},
                    StackCase {"/p {x} def /x 1 def p /x 2 def p userdict /x 3 put p", "1 2 3"},
                    StackCase {"/p {x} def /x 1 def p 1 dict begin p /x 4 def p end p", "1 1 4 1"},
                    StackCase {"/x 1 def x userdict /x undef /x where", "1 false"},
                    StackCase {"/p {x} def /x 1 def save /x 2 def p exch restore p", "2 1"},
                    StackCase {"/d 1 dict def d /x 9 put /p {x} def /x 1 def p d begin p end p", "1 9 1"},
                    StackCase {"/x {1} def x /x {2} def x", "1 2"}));

INSTANTIATE_TEST_SUITE_P(
    SharedStrings, LeavesOnStack,
    testing::Values(StackCase {"/s (abcde) def s (cd) search pop 0 88 put 0 89 put 0 90 put s", "(XbYdZ)"},
                    StackCase {"/s (abcde) def s (ab) anchorsearch pop 0 88 put 0 89 put s", "(XbYde)"},
                    StackCase {"(abcde) (cd) search pop length exch length add exch length add", "5"},
                    StackCase {"/s (abcde) def s 1 3 getinterval 1 2 getinterval 0 88 put s", "(abXde)"},
                    StackCase {"/s (12 ab) def s token pop pop 0 88 put s", "(12 Xb)"},
                    StackCase {"/s (abc) def s (x) search exch 0 88 put s", "false (Xbc)"},
                    StackCase {"(abc) () search () (abc) anchorsearch", "(abc) () () true () false"}));

// The device is a printer of 7200 dots an inch: every matrix a program sees or sets maps user space
// onto its dots, while user-space answers stay in points.
INSTANTIATE_TEST_SUITE_P(
    DeviceSpace, LeavesOnStack,
    testing::Values(
        StackCase {"matrix defaultmatrix 2 2 scale initmatrix matrix currentmatrix",
                   "[100.0 0.0 0.0 100.0 0.0 0.0] [100.0 0.0 0.0 100.0 0.0 0.0]"},
        StackCase {"10 20 translate 0 0 transform 0 0 itransform 1 1 dtransform 100 100 idtransform",
                   "1000.0 2000.0 -10.0 -20.0 100.0 100.0 1.0 1.0"},
        StackCase {"[2 0 0 2 5 5] setmatrix matrix currentmatrix 3 3 scale initgraphics 1 1 transform",
                   "[2.0 0.0 0.0 2.0 5.0 5.0] 100.0 100.0"},
        // Snapping to device pixels snaps to the dots, through any user space.
        StackCase {
            "/snap { transform round exch round exch itransform } def 10.123456 20.987654 snap "
            "20.99 sub abs 1e-9 lt exch 10.12 sub abs 1e-9 lt "
            "0.3 0.3 scale 10.01 10.02 snap 0.3 mul 3.01 sub abs 1e-9 lt exch 0.3 mul 3 sub abs 1e-9 lt",
            "true true true true"},
        // A matrix read and set again leaves a path where it was; the page's box stays in points.
        StackCase {"0.3 0.7 scale matrix currentmatrix setmatrix newpath 10 10 moveto 20 20 lineto "
                   "initmatrix pathbbox clippath pathbbox",
                   "3.0 7.0 6.0 14.0 0.0 0.0 612.0 792.0"},
        StackCase {"currentpagedevice /HWResolution get", "[7200.0 7200.0]"}));

INSTANTIATE_TEST_SUITE_P(
    Operators, LeavesOnStack,
    testing::Values(
        StackCase {"true true eq false true eq", "true false"},
        StackCase {"1 1.0 eq /abc (abc) eq [1] dup eq [1] [1] eq", "true true true false"},
        StackCase {"(a) (b) (c) 3 1 roll", "(c) (a) (b)"}, StackCase {"(a) (b) (c) 3 -1 roll", "(b) (c) (a)"},
        StackCase {"(a) (b) (c) 3 4 roll", "(c) (a) (b)"},
        StackCase {"1 2 3 2 copy mark 7 counttomark", "1 2 3 2 3 -mark- 7 1"},
        // Numbers sit on the stack as values until something needs them as objects: the stack
        // operators move and copy them as any other entry, each copy a number of its own.
        StackCase {"1 2.5 3 2 index 1 index exch 4 1 roll count", "1 1 2.5 3 3 5"},
        StackCase {"(a) (b) 1.5 index 5 dup cvx exch xcheck exch xcheck", "(a) (b) (a) false true"},
        StackCase {"[1 2.5 -3] aload pop 3 array astore << /a 4 /b 0.5 >> /b get 2 1 roll", "0.5 [1 2.5 -3]"},
        StackCase {"-7 2 idiv -7 2 mod 2147483647 1 add", "-3 -1 -2147483648"},
        StackCase {"1 -1 atan 2.5 round -2.5 round 7 cvr", "135.0 3.0 -2.0 7.0"},
        StackCase {"(abcde) (cd) search", "(e) (cd) (ab) true"},
        // Conversions write over the string from its start and give back the part that holds the
        // text; one too short grows to the text. A radix other than 10 writes the digits of the
        // integer value as an unsigned 32-bit number.
        StackCase {"255 16 0 string cvrs -1 16 0 string cvrs 8 8 2 string cvrs 5 2 0 string cvrs",
                   "(FF) (FFFFFFFF) (10) (101)"},
        StackCase {"35 36 9 string cvrs 255.9 16 9 string cvrs -2 2 40 string cvrs",
                   "(Z) (FF) (11111111111111111111111111111110)"},
        StackCase {"2.5 10 0 string cvrs 2.5 0 string cvs true 0 string cvs 42 1 string cvs",
                   "(2.5) (2.5) (true) (42)"},
        // A real becomes the shortest text that reads back as the same single-precision number.
        StackCase {"1.0 9 string cvs 0.1 0.2 add 9 string cvs 0.00001 9 string cvs 100000.0 9 string cvs",
                   "(1.0) (0.3) (1.0e-05) (100000.0)"},
        StackCase {"1e6 9 string cvs -0.0001 9 string cvs 1.23456789 9 string cvs 1e30 9 string cvs",
                   "(1.0e+06) (-0.0001) (1.2345679) (1.0e+30)"},
        StackCase {"/s (xxxxx) def 42 s cvs s (abc) cvn 7 cvn type", "(42) (42xxx) /abc /nametype"},
        StackCase {"/b 20 string def /Sans b cvs length dup b exch (-) putinterval 1 add b exch 0 exch "
                   "getinterval cvn",
                   "/Sans-"},
        // A stray operand above the matrix is passed over with what lies between.
        StackCase {"9 [2 0 0 2 5 5] 1 (x) setmatrix 1 1 transform", "9 7.0 7.0"},
        StackCase {"/a [1 2 3 4] def a 1 2 getinterval 0 99 put a", "[1 99 3 4]"},
        // Numeric keys are keys of their own; a name and a string with one text are one key.
        StackCase {"/d 4 dict def d 1 (one) put d 2 (two) put d /k 3 put d (k) 4 put d 1 get d 2 get "
                   "d /k get d length",
                   "(one) (two) 4 3"},
        StackCase {"<< /a 1 /b << /c 2 >> >> dup /b get /c get exch length", "2 2"},
        StackCase {"/Foo << /x 1 >> /ProcSet defineresource pop /Foo /ProcSet findresource /x get", "1"},
        StackCase {"/p {add} bind def /p load 0 get type countdictstack languagelevel", "/operatortype 3 3"},
        // restore puts back the entries of local dictionaries as they stood at its save, through
        // the saves inside it; a dictionary made after the save keeps what it was given.
        StackCase {"/x 1 def save /x 2 def /y 3 def save /x 4 def restore x exch restore x /y where",
                   "2 1 false"},
        StackCase {"/x 1 def save /x 2 def save /x 3 def pop restore x", "1"},
        StackCase {"save 1 dict dup /k 5 put exch restore /k get", "5"},
        // A dictionary that outlived its save is older than the next one.
        StackCase {"save 1 dict exch restore dup /k 1 put save exch dup /k 2 put exch restore /k get", "1"},
        // The brackets a procedure holds are its elements, not marks, when it is taken apart.
        StackCase {"[ {a [b c] d} aload pop ] length mark {[} aload pop counttomark exch pop exch pop",
                   "6 1"},
        // A string made executable runs as program text; `token` reads one token off a string.
        StackCase {"(3 4 add (x) {1}) cvx exec /n (2 dup) cvx def n", "7 (x) {1} 2 2"},
        StackCase {"mark {version cvx exec} stopped {cleartomark (none)} {38 gt exch pop} ifelse", "false"},
        // Prologues ask which interpreter runs them to work around the faults of one they know.
        StackCase {"product (Fancy) search {pop pop pop revision 900 gt} {pop false} ifelse revision 0 ge",
                   "false true"},
        StackCase {"( 12 {a b} rest) token 3 2 roll token ( ) token", "12 true (rest) {a b} true false"},
        // A character map built in a prolog takes its entries and leaves nothing behind.
        StackCase {"/CIDInit /ProcSet findresource begin 5 dict begin begincmap 1 begincodespacerange "
                   "<0000> <ffff> endcodespacerange 1 begincidrange <0000> <ffff> 0 endcidrange endcmap "
                   "end end 9",
                   "9"},
        StackCase {"0.5 setgray currentrgbcolor 0 1 1 sethsbcolor currentrgbcolor",
                   "0.5 0.5 0.5 1.0 0.0 0.0"},
        // Hue, saturation and brightness past their range stand for its ends.
        StackCase {"0.5 -0.2 0.5 sethsbcolor currentrgbcolor 1.3 2 1.5 sethsbcolor currentrgbcolor",
                   "0.5 0.5 0.5 1.0 0.0 0.0"}));

// Each procedure of pathforall names its element: (M) moveto, (L) lineto, (C) curveto, (Z) closepath.
#define PS_ELEMENTS " {(M)} {(L)} {(C)} {(Z)} pathforall"
#define PS_SQUARE_AND_CURVE                                                                                  \
    "newpath 0 0 moveto 10 0 lineto 10 10 lineto closepath 20 20 moveto 30 20 40 30 50 50 curveto "

// Numbers and names are handed out again once nothing holds them; one still held, or one an
// operator changed in place, never is.
INSTANTIATE_TEST_SUITE_P(
    ScannedTokens, LeavesOnStack,
    testing::Values(StackCase {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 count",
                               "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 20"},
                    StackCase {".5 .25 [.125 /a] /b /a a a", "0.5 0.25 [0.125 /a] /b /a a a"},
                    // Enough numbers for every earlier one to be asked for again.
                    StackCase {
                        "1. 2. 3. 4. 5. 6. 7. 8. 9. 10. 11. 12. 13. 14. 15. 16. clear 2.5 readonly pop "
                        "1. 2. 3. 4. 5. 6. 7. 8. 9. 10. 11. 12. 13. 14. 15. clear 2.5 wcheck",
                        "true"},
                    StackCase {"/abc readonly pop /abc wcheck", "true"},
                    StackCase {"/abc 1 def abc abc", "1 1"}));

// The colour space array a program holds, or once held and changed, is never refilled or shared
// by a colour set or a saved state afterwards; each state hands out an array of its own.
INSTANTIATE_TEST_SUITE_P(
    ColourSpaceArrays, LeavesOnStack,
    testing::Values(
        StackCase {".5 .25 1 setrgbcolor currentcolorspace 0 1 0 setrgbcolor currentcolorspace",
                   "[/DeviceRGB 0.5 0.25 1.0] [/DeviceRGB 0.0 1.0 0.0]"},
        StackCase {".5 setgray currentcolorspace 1 1 getinterval .25 setgray", "[0.5]"},
        StackCase {"1 0 0 setrgbcolor currentcolorspace currentcolorspace eq gsave currentcolorspace "
                   "grestore currentcolorspace eq",
                   "true false"},
        StackCase {"1 0 0 setrgbcolor gsave currentcolorspace 1 (x) put grestore currentcolorspace",
                   "[/DeviceRGB 1.0 0.0 0.0]"},
        StackCase {"0 1 0 setrgbcolor gstate currentcolorspace 1 (x) put setgstate currentcolorspace",
                   "[/DeviceRGB 0.0 1.0 0.0]"},
        StackCase {"1 setgray currentcolorspace 0 get readonly pop 0 setgray currentcolorspace 0 get wcheck",
                   "true"},
        StackCase {"1 setgray currentcolorspace readonly pop 0 setgray currentcolorspace wcheck", "true"}));

INSTANTIATE_TEST_SUITE_P(
    PathQueries, LeavesOnStack,
    testing::Values(
        // The line closepath draws back to the start is the closepath element; a line the program
        // drew there itself is a lineto of its own.
        StackCase {
            PS_SQUARE_AND_CURVE PS_ELEMENTS,
            "0.0 0.0 (M) 10.0 0.0 (L) 10.0 10.0 (L) (Z) 20.0 20.0 (M) 30.0 20.0 40.0 30.0 50.0 50.0 (C)"},
        StackCase {"newpath 0 0 moveto 10 0 lineto 0 0 lineto closepath" PS_ELEMENTS,
                   "0.0 0.0 (M) 10.0 0.0 (L) 0.0 0.0 (L) (Z)"},
        // Points come back in the user space of the call, not that of their making.
        StackCase {"newpath 1 2 moveto 3 4 lineto 2 2 scale" PS_ELEMENTS, "0.5 1.0 (M) 1.5 2.0 (L)"},
        // Each subpath runs backwards in its place; a closed one starts at its last point.
        StackCase {
            PS_SQUARE_AND_CURVE "reversepath" PS_ELEMENTS,
            "10.0 10.0 (M) 10.0 0.0 (L) 0.0 0.0 (L) (Z) 50.0 50.0 (M) 40.0 30.0 30.0 20.0 20.0 20.0 (C)"},
        StackCase {"newpath 0 0 moveto 10 0 lineto 10 10 lineto 0 0 lineto closepath reversepath" PS_ELEMENTS,
                   "0.0 0.0 (M) 10.0 10.0 (L) 10.0 0.0 (L) 0.0 0.0 (L) (Z)"},
        // The current point, and the start closepath goes back to, are the reversed path's.
        StackCase {"newpath 0 0 moveto 10 0 lineto 10 10 lineto reversepath currentpoint closepath "
                   "currentpoint",
                   "0.0 0.0 10.0 10.0"},
        StackCase {"newpath 0 0 moveto 10 0 lineto 10 10 lineto closepath reversepath 5 5 lineto" PS_ELEMENTS,
                   "10.0 10.0 (M) 10.0 0.0 (L) 0.0 0.0 (L) (Z) 10.0 10.0 (M) 5.0 5.0 (L)"},
        // A flattened curve is lines only, more of them at a finer flatness (in the device's dots);
        // lines stay as they are.
        StackCase {"newpath 0 0 moveto 0 100 100 100 100 0 curveto 0 100 lineto flattenpath 0 0 "
                   "{pop pop} {pop pop exch 1 add exch} {6 {pop} repeat 1 add} {} pathforall "
                   "newpath 0 0 moveto 0 100 100 100 100 0 curveto 0.2 setflat flattenpath 0 "
                   "{pop pop} {pop pop 1 add} {} {} pathforall "
                   "newpath 0 0 moveto 0 100 100 100 100 0 curveto 100 setflat flattenpath 0 "
                   "{pop pop} {pop pop 1 add} {} {} pathforall",
                   "104 0 231 11"},
        StackCase {"0.1 setflat currentflat 1000 setflat currentflat 5 setflat currentflat", "0.2 100.0 5.0"},
        // exit ends the walk; the path may change under it without changing the walk.
        StackCase {"newpath 0 0 moveto 1 1 lineto 2 2 lineto 3 3 lineto 0 {pop pop newpath} "
                   "{pop pop 1 add dup 2 eq {exit} if} {} {} pathforall 9",
                   "2 9"}));

#undef PS_ELEMENTS
#undef PS_SQUARE_AND_CURVE

INSTANTIATE_TEST_SUITE_P(
    Control, LeavesOnStack,
    testing::Values(StackCase {"0 1 10 {dup 5 eq {exit} if} for", "0 1 2 3 4 5"},
                    // The rest of the procedure after exit does not run.
                    StackCase {"{1 exit 2} loop 3", "1 3"},
                    // An inner loop's exit leaves the outer loop running.
                    StackCase {"0 1 2 {pop {exit} loop 7} for", "7 7 7"},
                    StackCase {"3 {4} repeat 0 0.5 1 {} for", "4 4 4 0.0 0.5 1.0"},
                    StackCase {"{stop} stopped {1} stopped {(s) 1 add} stopped", "true 1 false true"},
                    StackCase {"/x 5 def {/x x 1 sub def x 0 eq {exit} if} loop x", "0"},
                    // A procedure bound to an operator does not call itself under that name.
                    StackCase {"/fill {fill} bind def newpath fill 1", "1"}));

struct ErrorCase {
    const char* source;
    CZM_PsError error;
};

class StopsWith : public testing::TestWithParam<ErrorCase> { };

TEST_P(StopsWith, AnErrorCode)
{
    const auto run = RunPs(GetParam().source);
    EXPECT_FALSE(run.ok) << GetParam().source;
    EXPECT_EQ(run.error, GetParam().error) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StopsWith,
    testing::Values(
        ErrorCase {"1 }", CZM_PsError::SyntaxError}, ErrorCase {"(unclosed", CZM_PsError::SyntaxError},
        ErrorCase {R"((closed by an escape\))", CZM_PsError::SyntaxError},
        // A base-85 string with a stray character, a lone last digit, a "z" inside a group, a
        // group past 32 bits, or no end.
        ErrorCase {"<~88{~>", CZM_PsError::SyntaxError}, ErrorCase {"<~87cUR8~>", CZM_PsError::SyntaxError},
        ErrorCase {"<~88z88~>", CZM_PsError::SyntaxError}, ErrorCase {"<~s8W-\"~>", CZM_PsError::SyntaxError},
        ErrorCase {"<~88~8~>", CZM_PsError::SyntaxError}, ErrorCase {"<~88/", CZM_PsError::SyntaxError},
        ErrorCase {"/abc (b) search", CZM_PsError::TypeCheck},
        ErrorCase {"(abc) 1 anchorsearch", CZM_PsError::TypeCheck}, ErrorCase {"1 ]", CZM_PsError::TypeCheck},
        ErrorCase {"/a {a} def a", CZM_PsError::LimitCheck},
        ErrorCase {"/a {a 1} def a", CZM_PsError::LimitCheck}, ErrorCase {"{} loop", CZM_PsError::LimitCheck},
        ErrorCase {"{1} loop", CZM_PsError::LimitCheck},
        ErrorCase {"{ {} loop } stopped", CZM_PsError::LimitCheck},
        ErrorCase {"/d 1 dict def 0 {dup d exch 100000 array put 1 add} loop", CZM_PsError::LimitCheck},
        ErrorCase {"2000000000 array", CZM_PsError::LimitCheck},
        ErrorCase {"-1 array", CZM_PsError::RangeCheck}, ErrorCase {"-1 string", CZM_PsError::RangeCheck},
        ErrorCase {"1 0 idiv", CZM_PsError::UndefinedResult},
        ErrorCase {"1 0 mod", CZM_PsError::UndefinedResult},
        ErrorCase {"[1 2 3] [0] copy", CZM_PsError::RangeCheck},
        ErrorCase {"(abc) (x) copy", CZM_PsError::RangeCheck},
        ErrorCase {"1 add", CZM_PsError::StackUnderflow}, ErrorCase {"1 moveto", CZM_PsError::StackUnderflow},
        ErrorCase {"1 (s) add", CZM_PsError::TypeCheck}, ErrorCase {"1 quit 2", CZM_PsError::Quit},
        ErrorCase {"exit", CZM_PsError::Exit}, ErrorCase {"1 (x) setmatrix", CZM_PsError::TypeCheck},
        ErrorCase {"[1 2] setmatrix", CZM_PsError::RangeCheck},
        ErrorCase {"5 1 9 string cvrs", CZM_PsError::RangeCheck},
        ErrorCase {"5 37 9 string cvrs", CZM_PsError::RangeCheck},
        ErrorCase {"0 0 moveto {} {} {} 1 pathforall", CZM_PsError::TypeCheck},
        ErrorCase {"0 0 moveto [0 0 0 0 0 0] setmatrix {} {} {} {} pathforall",
                   CZM_PsError::UndefinedResult}));

// Operators whose work grows with their operands count that work, so a loop that repeats them
// ends at the step limit as a loop of cheap operators does.
INSTANTIATE_TEST_SUITE_P(
    CostlyOperatorsInLoops, StopsWith,
    testing::Values(
        ErrorCase {"[ 0 1 100000 {} for ] /a exch def {a aload clear} loop", CZM_PsError::LimitCheck},
        ErrorCase {"0 1 100000 {} for {count copy count 2 idiv {pop} repeat} loop", CZM_PsError::LimitCheck},
        ErrorCase {"/s 100000 string def {s s eq pop} loop", CZM_PsError::LimitCheck},
        ErrorCase {"0 0 moveto 0 1 100000 {dup lineto} for {gsave grestore} loop", CZM_PsError::LimitCheck},
        // Each procedure holds the one before it twice: binding visits 2^60 procedures.
        ErrorCase {"/p {} def 1 1 60 {pop /p [ /p load dup ] cvx def} for /p load bind",
                   CZM_PsError::LimitCheck}));

TEST(PostscriptRun, ArcsWithAnglesBeyondATurnEndAtOnce)
{
    // Adding a turn to -1e308 leaves it unchanged: the sweep is found without counting turns.
    for (const char* arc :
         {"200 150 50 0 -1e308 arc", "200 150 50 0 1e308 arcn", "200 150 50 -1e308 1e308 arc",
          "200 150 50 1e308 -1e308 arcn", "200 150 50 0 -90 arc", "200 150 50 0 90 arcn"}) {
        const auto run = RunPs(std::string(arc) + " pathbbox");
        EXPECT_TRUE(run.ok) << arc;
    }
}

TEST(PostscriptRun, StopsWhenTheJobIsCancelledOrOutOfTime)
{
    struct Cancelled : CZM_TalvoProgress {
        Cancelled() { SetCancelled(true); }
    } cancelled;
    const CZM_WorkLimit limits[]
        = {CZM_WorkLimit(std::chrono::hours(1), &cancelled), CZM_WorkLimit(std::chrono::milliseconds(0))};
    for (const CZM_WorkLimit& limit : limits) {
        CZM_PostscriptVM vm;
        vm.SetWorkLimit(&limit);
        EXPECT_FALSE(vm.RunStream(AsBytes("%!PS-Adobe-3.0\n0 1 1000000 {pop} for\n%%EOF\n")));
        EXPECT_EQ(vm.GetError(), CZM_PsError::LimitCheck);
        EXPECT_TRUE(vm.StoppedByWorkLimit());
        EXPECT_LE(vm.StepsTaken(), 2 * CZM_PostscriptVM::kStepsPerLimitCheck);
    }
}

TEST(PostscriptRun, RunsOnSeveralThreadsAtOnceKeepTheirObjectsApart)
{
    // Each run counts its objects without atomic operations: runs on other threads must share
    // none of them, not even the null that fills every new array.
    const std::string program = "0 1 20000 { pop 8 array dup 0 (x) put 1 get pop } for 3 array aload length";
    std::vector<marlo::test::PsRun> runs(4);
    {
        std::vector<std::jthread> threads;
        for (auto& run : runs)
            threads.emplace_back([&run, &program] { run = RunPs(program); });
    }
    for (const auto& run : runs) {
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(run.stack, "null null null 3");
    }
}

TEST(PostscriptRun, IllustratorOperatorsBelongToIllustratorFilesOnly)
{
    // A plain file's own one-letter names, bound before it defines them, stay its own.
    const char* plain = "/sq {m w 0 l w w l 0 w l h f} bind def\n/m {moveto} def /l {lineto} def "
                        "/h {closepath} def /f {count} def /w 10 def\n0 0 sq";
    EXPECT_EQ(RunPs(plain).stack, "0");
    // Marked as an Illustrator document, the same names are the procedure set's operators.
    for (const char* header :
         {"%!PS-Adobe-3.0\n%AI5_FileFormat 3.0\n", "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n",
          "%!PS-Adobe-2.0\n%%Creator:Adobe Illustrator(TM) 1.0\n"}) {
        CZM_PostscriptVM vm;
        EXPECT_TRUE(vm.RunStream(AsBytes(std::string(header) + "%%EndComments\n0 0 m 5 0 l h\n%%EOF\n")));
        EXPECT_TRUE(vm.IsIllustrator()) << header;
        EXPECT_EQ(marlo::test::DescribeStack(vm.Operands()), "") << header;
    }
    CZM_PostscriptVM vm;
    EXPECT_TRUE(vm.RunStream(AsBytes("%!PS-Adobe-3.0\n%%Creator: hand\n%%EndComments\n0 0 m\n%%EOF\n")));
    EXPECT_FALSE(vm.IsIllustrator());
    EXPECT_EQ(marlo::test::DescribeStack(vm.Operands()), "0 0 m");
}

TEST(PostscriptRun, OperandsOfAFailedOperatorAreConsumed)
{
    EXPECT_EQ(RunPs("1 add").stack, "");
    EXPECT_EQ(RunPs("1 (s) add").stack, "1");
}

TEST(PostscriptRun, FollowsTheStructuringComments)
{
    // A failing set-up is passed over to its end; the page after it still runs.
    EXPECT_EQ(RunPs("%%BeginSetup\n1 add\n2\n%%EndSetup\n3").stack, "3");
    // An embedded file's end is not the end of the file that holds it.
    EXPECT_EQ(RunPs("%%BeginDocument: inner.eps\n1\n%%Trailer\n%%EOF\n%%EndDocument\n2").stack, "1 2");
    EXPECT_EQ(RunPs("1\n%%EOF\n2").stack, "1");
    EXPECT_EQ(RunPs("%AI5_BeginRaster\n1 add\n%AI5_EndRaster\n4").stack, "4");
    EXPECT_EQ(RunPs("%%IncludeResource: procset Pro 1 0\ncountdictstack").stack, "4");
}

TEST(PostscriptRun, NeedsAHeaderAndAnEnd)
{
    CZM_PostscriptVM vm;
    EXPECT_FALSE(vm.RunStream(AsBytes("1 2 add\n%%EOF\n")));
    EXPECT_FALSE(vm.Started());
    // Data before the header is passed over; a file without its end fails but keeps what ran.
    EXPECT_FALSE(vm.RunStream(AsBytes("junk\n%!PS-Adobe-3.0\n1 2 add\n")));
    EXPECT_TRUE(vm.Started());
    EXPECT_EQ(vm.GetError(), CZM_PsError::StackUnderflow);
    EXPECT_EQ(marlo::test::DescribeStack(vm.Operands()), "3");
    // A file that ends inside its header comments holds no drawing.
    CZM_PostscriptVM headerOnly;
    EXPECT_FALSE(headerOnly.RunStream(AsBytes("%!PS-Adobe-3.0\n%%Title: nothing\n%%Pages: 0\n")));
    EXPECT_EQ(headerOnly.GetError(), CZM_PsError::None);
}

TEST(PostscriptRun, PopOnAnEmptyStackEndsTheRunWithoutAnError)
{
    const auto run = RunPs("1 pop pop 2");
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.error, CZM_PsError::None);
    EXPECT_EQ(run.stack, "");
}

TEST(PostscriptRun, AFailingPrologIsPassedOverToItsOwnEndAndTheSetUpStillRuns)
{
    const auto run = RunPs("%%BeginProlog\n/a 1 def 1 (x) add /b 2 def\n%%EndProlog\n"
                           "%%BeginSetup\n/c 3 def\n%%EndSetup\na c");
    EXPECT_TRUE(run.ok);
    // What the prolog defined before its error stands, and so does what the set-up defines.
    EXPECT_TRUE(run.stack.ends_with("1 3")) << run.stack;
}

TEST(PostscriptRun, DeclinesFilesThatCarryAPdfReader)
{
    CZM_PostscriptVM vm;
    EXPECT_FALSE(vm.RunStream(AsBytes("%!PS-Adobe-3.0 EPSF-3.0\n%%BeginProlog\n10 dict dup begin\n"
                                      "/EPS2Write true def\nend\n%%EndProlog\n0 0 moveto\n%%EOF\n")));
    EXPECT_TRUE(vm.Refused());
}

}  // namespace
