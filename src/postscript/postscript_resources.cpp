/*
 * Keeps resource instances in one dictionary per category and answers halftone queries from fixed
 * dictionaries. Init builds the tables; DefineResource, FindResource and UndefineResource then go
 * through GetCategory to reach a category's dictionary, where instances lie beside the built-in
 * entries. Dictionaries are counted references that may come to hold themselves, so Clear empties
 * their contents before it lets the references go.
 */
#include "postscript/postscript_resources.h"

#include "postscript/operators/operator_registry.h"
#include "postscript/postscript_vm.h"

namespace {

/// A category dictionary: its built-in entries and, beside them, the instances a file defines.
CZM_PsDictRef MakeCategory()
{
    auto dict = MakePsShared<CZM_PostscriptVM_Object_Dict>(" ");
    auto procedure = [](std::string_view name) {
        const CZM_PsOperatorFn fn = FindSystemOperator(name);
        CZM_PostscriptVM_Object_Array::Storage body;
        // An operator the registry lacks leaves an empty procedure, so the entry exists either
        // way.
        if (fn != nullptr) {
            body.push_back(MakePsShared<CZM_PostscriptVM_Object_Operator>(fn, std::string()));
        }
        return MakePsShared<CZM_PostscriptVM_Object_Array>(std::move(body), true);
    };
    dict->PutText("DefineResource", procedure("defineresource"));
    dict->PutText("UndefineResource", procedure("undefineresource"));
    dict->PutText("FindResource", procedure("findresource"));
    dict->PutText("ResourceStatus", procedure("resourcestatus"));
    dict->PutText("ResourceForAll", procedure("resourceforall"));
    dict->PutText("Category", MakePsName("Category"));
    dict->PutText("InstanceType", MakePsName("InstanceType"));
    dict->PutText(
        "ResourceFileName",
        MakePsShared<CZM_PostscriptVM_Object_Array>(CZM_PostscriptVM_Object_Array::Storage {}, true));
    return dict;
}

/// Executing an entry of the halftone dictionary reports a neutral value.
bool PushOne(CZM_PostscriptVM& vm)
{
    vm.Push(MakePsInt(1));
    return true;
}

bool Nothing(CZM_PostscriptVM&)
{
    return true;
}

CZM_PsDictRef MakeHalftone(std::string name)
{
    auto dict = MakePsShared<CZM_PostscriptVM_Object_Dict>(std::move(name));
    for (std::string_view key : {"HalftoneType", "Frequency", "Angle"}) {
        dict->PutText(key, MakePsShared<CZM_PostscriptVM_Object_Operator>(PushOne, std::string(key)));
    }
    dict->PutText("SpotFunction", MakePsShared<CZM_PostscriptVM_Object_Operator>(Nothing, "SpotFunction"));
    return dict;
}

}  // namespace

void CZM_PostscriptVM_ResourceTable::Init()
{
    categories_.clear();
    static constexpr std::string_view names[] = {
        "Category",         "Font",        "CIDFont",      "CMap",
        "FontSet",          "Encoding",    "Form",         "Pattern",
        "ProcSet",          "ColorSpace",  "Halftone",     "ColorRendering",
        "IdiomSet",         "InkParams",   "TrapParams",   "OutputDevice",
        "Localization",     "PDL",         "HWOptions",    "Filter",
        "ColorSpaceFamily", "Emulator",    "IODevice",     "ColorRenderingType",
        "FMapType",         "FontType",    "FormType",     "HalftoneType",
        "ImageType",        "PatternType", "FunctionType", "ShadingType",
        "TrappingType",
    };
    for (std::string_view name : names) {
        (void)AddCategory(name);
    }
    // "Category" and "ProcSet" have to stay in the list above: for a missing name operator[] would
    // make a null reference, which is dereferenced at once.
    categories_["Category"]->PutText("Generic", MakeCategory());
    auto cidInit = MakePsShared<CZM_PostscriptVM_Object_Dict>("CIDInit");
    PopulateCidInitProcSet(*cidInit);
    categories_["ProcSet"]->PutText("CIDInit", std::move(cidInit));
}

void CZM_PostscriptVM_ResourceTable::Clear()
{
    // The built-in dictionaries are emptied too: a file may have stored them in themselves.
    for (auto& [name, dict] : categories_) {
        for (std::string_view builtIn : {"Generic", "CIDInit"}) {
            // The inner dictionaries are emptied while the category still leads to them. A file
            // may have put another kind of object under either name; it fails the AsPsDict test
            // and is passed over.
            if (const CZM_PsRef* found = dict->Lookup(builtIn)) {
                if (auto* inner = AsPsDict(*found)) {
                    inner->Clear();
                }
            }
        }
        dict->Clear();
    }
    // The references are dropped last: a font that holds the Font category would keep both counts
    // above zero if the contents had stayed.
    categories_.clear();
}

CZM_PsDictRef CZM_PostscriptVM_ResourceTable::AddCategory(std::string_view name)
{
    CZM_PsDictRef dict = MakeCategory();
    // A category of the same name is replaced by the fresh dictionary, so its earlier instances
    // are no longer found here.
    categories_[std::string(name)] = dict;
    return dict;
}

CZM_PostscriptVM_Object_Dict* CZM_PostscriptVM_ResourceTable::GetCategory(std::string_view name) const
{
    // Unlike operator[], find adds nothing for an unknown name. The pointer is borrowed and lasts
    // only while the table or another holder keeps the dictionary.
    const auto found = categories_.find(name);
    return found == categories_.end() ? nullptr : found->second.get();
}

CZM_PsRef CZM_PostscriptVM_ResourceTable::FindResource(std::string_view category, std::string_view key) const
{
    const CZM_PostscriptVM_Object_Dict* dict = GetCategory(category);
    if (dict == nullptr) {
        return nullptr;
    }
    const CZM_PsRef* value = dict->Lookup(key);
    // The caller gets a counted reference, so the instance outlives a later UndefineResource.
    return value != nullptr ? *value : nullptr;
}

bool CZM_PostscriptVM_ResourceTable::DefineResource(std::string_view category, std::string_view key,
                                                    const CZM_PsRef& instance)
{
    CZM_PostscriptVM_Object_Dict* dict = GetCategory(category);
    // A null instance is refused too, as FindResource uses null to say that nothing was found.
    if (dict == nullptr || !instance) {
        return false;
    }
    dict->PutText(key, instance);
    return true;
}

void CZM_PostscriptVM_ResourceTable::UndefineResource(std::string_view category, std::string_view key)
{
    if (CZM_PostscriptVM_Object_Dict* dict = GetCategory(category)) {
        (void)dict->Remove(key);
    }
}

void CZM_PostscriptVM_HalftoneStack::Init()
{
    default_ = MakeHalftone("default");
    current_ = MakeHalftone("current");
}

void CZM_PostscriptVM_HalftoneStack::Clear()
{
    for (CZM_PsDictRef* dict : {&default_, &current_}) {
        // The test lets Clear run before Init or twice. Afterwards Current gives a null reference
        // until Init runs again.
        if (*dict) {
            (*dict)->Clear();
        }
        dict->reset();
    }
}
