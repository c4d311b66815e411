// The drawing formats of the PostScript interpreter (EPS, PS and Illustrator) and the EPS drawing
// export, entered in the format registry.
#pragma once

class CZM_FormatRegistry;

void RegisterPostScriptFormats(CZM_FormatRegistry& registry);
