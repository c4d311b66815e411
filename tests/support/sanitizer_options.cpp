// Linked into every test program of a sanitizer build.
//
// Libraries outside our code keep caches for the life of the process and never free them:
// fontconfig's (reached through cairo's and Qt's font set-up) and the web engine's. Those are no
// leaks of ours, so the leak checker passes over them; everything our own code allocates is still
// checked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libQt6WebEngineCore.so\n";
}

// - verify_asan_link_order: device tests re-run themselves under umockdev, which preloads its own
//   library ahead of the checker's runtime; the order does not change what is checked.
// - new_delete_type_mismatch: the web engine frees some of its own objects through a base of
//   another size. Our own code cannot do that unnoticed: deleting through a base without a virtual
//   destructor is a compile error with our warning flags.
extern "C" const char* __asan_default_options()
{
    return "verify_asan_link_order=0:new_delete_type_mismatch=0";
}
