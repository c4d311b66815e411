// Placing weed lines: what the weed command does once the weeding dialog closed with OK.
#pragma once

class CZM_DocumentHost;
class CZM_TalvoObjectWeedBox;

/// Turns the box into a plain shape and places it on the current page where it was drawn, as one
/// undo step, leaving it selected. False, with nothing placed and no step recorded, when the box
/// was never set around objects (nothing was selected) or there is no current page.
[[nodiscard]] bool PlaceWeedLines(CZM_DocumentHost& host, const CZM_TalvoObjectWeedBox& box);
