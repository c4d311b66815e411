// The drawing formats of the PostScript interpreter (EPS, PS and Illustrator, whose newer files
// the PDF reader takes when the interpreter refuses them) and the EPS drawing export, entered in
// the format registry.
#pragma once

class CZM_FormatRegistry;

void RegisterPostScriptFormats(CZM_FormatRegistry& registry);
