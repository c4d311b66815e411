// The CAD and cutter formats (DXF, PLT, FCM, WPC, GSD), entered in the format registry.
#pragma once

class CZM_FormatRegistry;

void RegisterCadFormats(CZM_FormatRegistry& registry);
