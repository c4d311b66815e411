// CZM_TalvoRepeatSettings: what the repeat copies pane asks of a cut: the media the copies are
// laid on, how many across and down, and the space between them. ApplyRepeatSettings checks the
// values against the job as the pane's apply does and switches repeating on only when they fit.
//
// Units: inches. Across is the job's side A (its columns), down its side B (its rows).
#pragma once

#include "foundation/strings/string_id.h"

#include <optional>

class CZM_TalvoCutJob;

struct CZM_TalvoRepeatSettings {
    double mediaWidth = 12.0;
    double mediaHeight = 12.0;
    int across = 1;
    int down = 1;
    double gapAcross = 0.1;
    double gapDown = 0.1;
    /// Fit the counts to the media instead of taking `across` and `down`.
    bool fit = false;

    bool operator==(const CZM_TalvoRepeatSettings&) const = default;
};

/// The settings as the job holds them.
CZM_TalvoRepeatSettings RepeatSettingsOf(const CZM_TalvoCutJob& job);
/// Stores the settings in the job and switches repeating on. The first value the job refuses, or
/// copies that run past the media's edge, answers its message and leaves repeating off.
std::optional<StringId> ApplyRepeatSettings(CZM_TalvoCutJob& job, const CZM_TalvoRepeatSettings& settings);
/// The message for copies that run past the media's edge from where the first lands, across
/// first; none when they all land on it.
std::optional<StringId> CopiesPastTheMedia(const CZM_TalvoCutJob& job);
