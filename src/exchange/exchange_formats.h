// The drawing formats of this layer (SVG, SVGZ and PDF), entered in the format registry.
#pragma once

class CZM_FormatRegistry;

void RegisterExchangeFormats(CZM_FormatRegistry& registry);
