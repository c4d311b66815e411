// CZM_TalvoPatternRegistry: the process-wide records of the pattern environments, one per key. A
// record lists the sources that open the program's own pattern design files ("talvopat"): pattern
// fills whose caller hands them no source of its own (a project being read, an importer, the
// properties panel) find one here. The libraries make record 0 when they load and list their
// source in it while they live.
//
// Main thread only, like every object.
#pragma once

#include <cstdint>
#include <vector>

class CZM_PatternDesignSource;

class CZM_TalvoPatternRegistry {
public:
    /// The pattern design sources of one key, in the order they were added; not owned.
    class Record {
    public:
        explicit Record(std::int32_t key)
            : key_(key)
        { }
        std::int32_t GetKey() const { return key_; }
        const std::vector<CZM_PatternDesignSource*>& GetSources() const { return sources_; }
        /// Lists the source once; a source already listed is not listed twice.
        void AddSource(CZM_PatternDesignSource& source);
        /// Takes the source out of the list; nothing when it is not listed.
        void RemoveSource(const CZM_PatternDesignSource& source);
        /// The first source, or null when none is listed.
        CZM_PatternDesignSource* GetSource() const { return sources_.empty() ? nullptr : sources_.front(); }

    private:
        std::vector<CZM_PatternDesignSource*> sources_;
        std::int32_t key_;
    };

    /// A new record for the key; null when the key has a record already.
    static Record* Create(std::int32_t key);
    /// The record of the key, or null.
    static Record* Find(std::int32_t key);
    /// The first source of record 0: what a pattern fill uses when its caller gives none. Null
    /// before the libraries load.
    static CZM_PatternDesignSource* DefaultSource();
    /// Forgets every record (tests start from nothing).
    static void DestroyAll();
};
