// CZM_TalvoDrelmV4: the codec of the current (version 4) project format. This part of it stores
// outlines: every outline is one `path_list` element with one `path` element per path, the nodes
// of a path packed into one point text. The stored coordinates carry offsets derived from seeds
// drawn afresh on every write and stored beside them; the reader removes them again.
#pragma once

#include "projectfile/drelm.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

class CZM_TalvoPath;
class CZM_TalvoPathList;
class CZM_XmlNode;
class CZM_XmlWriter;

/// The em box that travels with an object's outline (1 x 1 for a new object).
struct ZM_EmSize {
    double width = 1.0;
    double height = 1.0;
};

class CZM_TalvoDrelmV4 : public CZM_TalvoDrelm {
public:
    /// A negative variant means the default, 1.
    explicit CZM_TalvoDrelmV4(std::int32_t variant = -1);

    /// Writes the `path_list` element of an outline, its original points in point texts.
    void WritePathList(const CZM_TalvoPathList& paths, const ZM_EmSize& em, CZM_XmlWriter& writer);
    /// Reads the em size and every `path` child into the list. Damage ends only the path it is
    /// in (noted in the state), and a path left unfinished is kept; always true.
    bool ReadPathList(CZM_TalvoPathList& paths, ZM_EmSize& em, const CZM_XmlNode& element);
    /// Reads one `path` element; the new path, or null when it holds no point text or a
    /// malformed one.
    CZM_TalvoPath* ReadPath(CZM_TalvoPathList& paths, const CZM_XmlNode& element, std::uint32_t listSeed);
    /// Builds the nodes of one point text into the list; the path the last "M" started, or null.
    CZM_TalvoPath* ParsePathPoints(CZM_TalvoPathList& paths, std::string_view text, std::uint32_t listSeed,
                                   std::uint32_t pathSeed, std::uint32_t pathNumber);

    /// The point text of a path's nodes, with the offsets of the seeds added.
    static std::string FormatPointText(const CZM_TalvoPath& path, std::uint32_t listSeed,
                                       std::uint32_t pathSeed, std::uint32_t pathNumber);

private:
    struct PointPair {
        double x = 0.0;
        double y = 0.0;
    };

    /// The number pair under the cursor; false (damage noted) for a malformed one.
    bool ReadPointPair(PointPair& pair);
    bool ReadPointNumber(double& value);
    void NoteDamage() { State().damage = CZM_DrelmDamage::PointText; }
    std::uint32_t DrawSeed(std::uint32_t limit);

    std::minstd_rand seeds_;
    std::string_view cursor_;  // the rest of the point text being parsed
};
