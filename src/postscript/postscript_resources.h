// The resource store of one run (CZM_PostscriptVM_ResourceTable: categories of instances that the
// file itself defined; nothing is loaded from disk) and the fixed halftone answer
// (CZM_PostscriptVM_HalftoneStack).
#pragma once

#include "postscript/postscript_dict.h"

#include <map>
#include <string>
#include <string_view>

class CZM_PostscriptVM_ResourceTable {
public:
    /// Creates the 33 standard categories and the "Generic" instance of "Category".
    void Init();
    /// Empties every category first: an instance may hold its own category.
    void Clear();

    CZM_PsDictRef AddCategory(std::string_view name);
    CZM_PostscriptVM_Object_Dict* GetCategory(std::string_view name) const;
    /// The instance, or null.
    CZM_PsRef FindResource(std::string_view category, std::string_view key) const;
    /// Stores the instance; false (nothing stored) for a category the table lacks.
    bool DefineResource(std::string_view category, std::string_view key, const CZM_PsRef& instance);
    void UndefineResource(std::string_view category, std::string_view key);

private:
    std::map<std::string, CZM_PsDictRef, std::less<>> categories_;
};

/// The interpreter has no screen: `currenthalftone` answers with a fixed dictionary whose
/// entries report neutral values.
class CZM_PostscriptVM_HalftoneStack {
public:
    void Init();
    /// Empties the dictionaries first: a file may have stored one in itself.
    void Clear();
    const CZM_PsDictRef& Current() const { return current_; }

private:
    CZM_PsDictRef default_;
    CZM_PsDictRef current_;
};
